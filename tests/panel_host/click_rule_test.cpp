// click_rule_test.cpp - one mouse list clicked through each panel of the
// project: gaugeview's engine, the unit tests' recording panel and the
// hardening tests' counting panel. Each must send every action to the same
// child routine with the same two words, or to none, so that a module tested
// on a test panel behaves the same under gaugeview.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/host/panel_host.h"
#include "recording_panel.h"
#include "tests/hardening/counting_panel.h"
#include "tests/support/test_gauge.h"

namespace {

// What a click reached: the routine ('a', 'b', 'c' for the gauge's three, '-'
// for none), its place in the list and the two words it was given.
struct Reached {
    char routine = '-';
    int index = -1;
    std::uint32_t point = 0;
    std::uint32_t action = 0;
    friend bool operator==(const Reached&, const Reached&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Reached& r) {
        return out << r.routine << " (entry " << r.index << ", words 0x" << std::hex << r.point
                   << ", 0x" << r.action << std::dec << ")";
    }
};

struct Case {
    std::int32_t x, y;
    std::uint32_t action;
    Reached reached;
};

// The test gauge's list, with child b widened past the 20 by 12 parent area:
// a (0, 0, 10, 6) and b (6, 0, 20, 6) take press and held, c (0, 6, 20, 6)
// only held.
const Case CASES[] = {
    {2, 2, MOUSE_LEFT_PRESS, {'a', 1, 0x00020002, MOUSE_LEFT_PRESS}},
    {7, 3, MOUSE_LEFT_PRESS, {'a', 1, 0x00030007, MOUSE_LEFT_PRESS}}, // overlap: the first
    {12, 5, MOUSE_LEFT_HELD, {'b', 2, 0x0005000C, MOUSE_LEFT_HELD}},
    {19, 0, MOUSE_LEFT_PRESS, {'b', 2, 0x00000013, MOUSE_LEFT_PRESS}}, // last column of the area
    {20, 0, MOUSE_LEFT_PRESS, {}},                                     // in b, past the area
    {24, 3, MOUSE_LEFT_HELD, {}},
    {5, 8, MOUSE_LEFT_PRESS, {}}, // c takes only the held bit
    {5, 8, MOUSE_LEFT_HELD, {'c', 3, 0x00080005, MOUSE_LEFT_HELD}},
    {19, 11, MOUSE_LEFT_HELD, {'c', 3, 0x000B0013, MOUSE_LEFT_HELD}},
    {3, 3, MOUSE_RIGHT_PRESS, {}},
    {-1, 3, MOUSE_LEFT_PRESS, {}},
    {3, -1, MOUSE_LEFT_PRESS, {}},
    {3, 12, MOUSE_LEFT_HELD, {}},
};

constexpr int AREA_WIDTH = 20;
constexpr int AREA_HEIGHT = 12;

void set_up_gauge() {
    test_gauge::reset();
    test_gauge::rects[2].box_width = 20;
}

// Clicks each case through `click`, which returns the list place it reports
// (-1 for none), and notes which routine took the call with which words.
std::vector<Reached> reached_by(const std::function<int(const Case&)>& click) {
    std::vector<Reached> all;
    for (const Case& c : CASES) {
        const std::size_t before[] = {test_gauge::clicks_a.size(), test_gauge::clicks_b.size(),
                                      test_gauge::clicks_c.size()};
        Reached r;
        r.index = click(c);
        const std::vector<test_gauge::Click>* logs[] = {
            &test_gauge::clicks_a, &test_gauge::clicks_b, &test_gauge::clicks_c};
        int calls = 0;
        for (int k = 0; k < 3; ++k) {
            if (logs[k]->size() != before[k]) {
                calls += int(logs[k]->size() - before[k]);
                r.routine = char('a' + k);
                r.point = logs[k]->back().point;
                r.action = logs[k]->back().action;
            }
        }
        EXPECT_LE(calls, 1) << "one click called " << calls << " routines";
        all.push_back(r);
    }
    return all;
}

void expect_cases(const std::vector<Reached>& reached, const char* panel) {
    ASSERT_EQ(reached.size(), std::size(CASES));
    for (std::size_t i = 0; i < reached.size(); ++i) {
        const Case& c = CASES[i];
        EXPECT_EQ(reached[i], c.reached)
            << panel << ": (" << c.x << ", " << c.y << ") action 0x" << std::hex << c.action;
    }
}

TEST(ClickRule, GaugeviewSendsEachClickToTheChildAndWordsOfTheRule) {
    set_up_gauge();
    gaugeview::testing::MapBitmaps bitmaps;
    test_gauge::add_pictures(bitmaps);
    gaugeview::PanelHost host(test_gauge::loaded_module(bitmaps), {});
    host.install();
    ASSERT_EQ(host.gauge_width(), AREA_WIDTH);
    ASSERT_EQ(host.gauge_height(), AREA_HEIGHT);
    expect_cases(
        reached_by([&](const Case& c) { return host.click(c.x, c.y, c.action).entry - 1; }),
        "gaugeview");
}

TEST(ClickRule, TheRecordingPanelAgreesWithGaugeview) {
    set_up_gauge();
    recording::RecordingPanel panel(test_gauge::imports);
    panel.extent_record[1] = AREA_WIDTH;
    panel.extent_record[2] = AREA_HEIGHT;
    test_gauge::header.install_fn(0);
    ASSERT_TRUE(panel.mouse_registered);
    expect_cases(reached_by([&](const Case& c) { return panel.click(c.x, c.y, c.action); }),
                 "recording panel");
}

TEST(ClickRule, TheCountingPanelAgreesWithGaugeview) {
    set_up_gauge();
    hardening::CountingPanel panel(test_gauge::imports);
    panel.image_record[1] = AREA_WIDTH;
    panel.image_record[2] = AREA_HEIGHT;
    test_gauge::header.install_fn(0);
    ASSERT_TRUE(panel.mouse_registered);
    expect_cases(reached_by([&](const Case& c) { return panel.click(c.x, c.y, c.action); }),
                 "counting panel");
}

// An unregistered list takes no click in any panel.
TEST(ClickRule, NoPanelSendsAClickToAKilledGauge) {
    set_up_gauge();
    {
        gaugeview::testing::MapBitmaps bitmaps;
        test_gauge::add_pictures(bitmaps);
        gaugeview::PanelHost host(test_gauge::loaded_module(bitmaps), {});
        host.install();
        host.kill();
        EXPECT_EQ(host.click(2, 2, MOUSE_LEFT_PRESS).entry, 0);
    }
    {
        recording::RecordingPanel panel(test_gauge::imports);
        test_gauge::header.install_fn(0);
        test_gauge::header.kill_fn();
        EXPECT_EQ(panel.click(2, 2, MOUSE_LEFT_PRESS), -1);
    }
    {
        hardening::CountingPanel panel(test_gauge::imports);
        test_gauge::header.install_fn(0);
        test_gauge::header.kill_fn();
        EXPECT_EQ(panel.click(2, 2, MOUSE_LEFT_PRESS), -1);
    }
    EXPECT_TRUE(test_gauge::clicks_a.empty());
}

} // namespace
