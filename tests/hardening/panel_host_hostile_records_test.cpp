// panel_host_hostile_records_test.cpp - the panel host engine given a gauge
// whose records pass its load checks but carry extreme numbers: places,
// pivots and mouse boxes at the ends of the 32-bit range, needle callbacks
// that return NaN, infinities and 1e300. Installing, updating, drawing,
// clicking and killing must either run or stop with a HostError, never
// crash or run into undefined behaviour (the sanitizer build checks that).

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <iterator>
#include <limits>

#include "engine/host/panel_host.h"
#include "tests/support/test_gauge.h"

namespace {

using gaugeview::HostError;
using gaugeview::PanelHost;

constexpr std::int32_t LOW = INT_MIN;
constexpr std::int32_t HIGH = INT_MAX;

struct Case {
    const char* name;
    std::function<void()> spoil;
};

// Runs the gauge through a whole life on the host; "" when it ran or was
// refused with a HostError, else what escaped.
std::string run_gauge(double needle_input) {
    gaugeview::testing::MapBitmaps bitmaps;
    test_gauge::add_pictures(bitmaps);
    try {
        PanelHost host(test_gauge::loaded_module(bitmaps), PanelHost::Options{});
        host.set_variable(test_gauge::NEEDLE_TOKEN, needle_input);
        host.set_variable(test_gauge::LAMP_TOKEN, 2.0);
        host.module_start();
        host.install();
        host.initialize();
        for (int pass = 0; pass < 2; ++pass) {
            host.update();
            host.draw();
        }
        for (const int x : {0, 5, 7, 19, -1, 20, HIGH, LOW}) {
            for (const int y : {0, 3, 8, 11, -1, 12, HIGH, LOW}) {
                host.click(x, y, MOUSE_LEFT_PRESS);
                host.click(x, y, MOUSE_LEFT_HELD);
            }
        }
        host.kill();
        host.module_stop();
    } catch (const HostError&) {
        // A refusal with a message is a fine answer to a broken library.
    } catch (const std::exception& e) {
        return std::string("escaped: ") + e.what();
    }
    return "";
}

// Extreme numbers the host reads but does not add to coordinates.
const Case value_cases[] = {
    {"records as built", [] {}},
    {"mouse box at the top end",
     [] {
         test_gauge::rects[2].box_x = HIGH;
         test_gauge::rects[2].box_width = HIGH;
         test_gauge::rects[2].box_y = HIGH;
         test_gauge::rects[2].box_height = HIGH;
     }},
    {"mouse box of negative size",
     [] {
         test_gauge::rects[3].box_width = LOW;
         test_gauge::rects[3].box_height = LOW;
     }},
    {"needle without a table",
     [] {
         test_gauge::needle.scale_table = nullptr;
         test_gauge::needle.scale_rows = 0;
     }},
    {"scale rows at the ends",
     [] {
         test_gauge::table[0].x = LOW;
         test_gauge::table[0].y = HIGH;
         test_gauge::table[2].x = HIGH;
         test_gauge::table[2].y = LOW;
     }},
    {"scale table with one row", [] { test_gauge::needle.scale_rows = 1; }},
};

// Places, pivots and mouse boxes that the host adds to its own
// coordinates when it draws and dispatches the mouse.
const Case coordinate_cases[] = {
    {"needle placed at the top end",
     [] {
         test_gauge::needle.header.place_x = HIGH;
         test_gauge::needle.header.place_y = HIGH;
     }},
    {"needle placed at the bottom end",
     [] {
         test_gauge::needle.header.place_x = LOW;
         test_gauge::needle.header.place_y = LOW;
     }},
    {"icon placed at the top end",
     [] {
         test_gauge::icon.header.place_x = HIGH;
         test_gauge::icon.header.place_y = HIGH;
     }},
    {"icon placed at the bottom end",
     [] {
         test_gauge::icon.header.place_x = LOW;
         test_gauge::icon.header.place_y = LOW;
     }},
    {"root placed far away",
     [] {
         test_gauge::root.header.place_x = HIGH;
         test_gauge::root.header.place_y = LOW;
     }},
    {"icon pivot at the ends",
     [] {
         test_gauge::icon.header.pivot_x = LOW;
         test_gauge::icon.header.pivot_y = HIGH;
     }},
    {"root pivot at the ends",
     [] {
         test_gauge::root.header.pivot_x = HIGH;
         test_gauge::root.header.pivot_y = LOW;
     }},
    {"mouse box from the bottom end",
     [] {
         test_gauge::rects[1].box_x = LOW;
         test_gauge::rects[1].box_width = HIGH;
         test_gauge::rects[1].box_y = LOW;
         test_gauge::rects[1].box_height = HIGH;
     }},
};

// What the needle's callback returns (it doubles its input).
const double needle_inputs[] = {
    0.0,
    5.0,
    std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    1e300,
    -1e300,
    2147483648.0,
    -2147483649.0,
    std::numeric_limits<double>::denorm_min(),
};

void run_cases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        for (const double input : needle_inputs) {
            SCOPED_TRACE(std::string(c->name) + ", needle input " + std::to_string(input));
            test_gauge::reset();
            c->spoil();
            EXPECT_EQ(run_gauge(input), "");
        }
    }
    test_gauge::reset();
}

TEST(PanelHostHostileRecords, ExtremeValuesAndTablesRunOrAreRefused) {
    run_cases(std::begin(value_cases), std::end(value_cases));
}

// Places, pivots and mouse boxes at the ends of the 32-bit range: the host
// works coordinates out in 64 bits, so none of these may overflow.
TEST(PanelHostHostileRecords, ExtremePlacesPivotsAndBoxesRunWithoutOverflow) {
    run_cases(std::begin(coordinate_cases), std::end(coordinate_cases));
}

} // namespace
