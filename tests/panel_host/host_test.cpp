// host_test.cpp - the panel host on a small gauge of the test's own: loading
// checks, the extent record, variables, drawing and mouse dispatch.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/host/panel_host.h"
#include "tests/support/test_gauge.h"

namespace gaugeview {
namespace {

using test_gauge::FACE;
using test_gauge::LAMP;
using test_gauge::NEEDLE;

// The colour of the panel around the gauge: a pixel that still has it after a draw was not painted
// by the gauge.
constexpr Pixel PANEL = rgb(90, 90, 200);

// An install that hands the mouse service image_ref itself, not 4 bytes into it.
void GAUGE_CALL install_without_offset(std::uint32_t arg) {
    // This call must come first: it sets root.image_ref, which the next statement reads and hands
    // on.
    test_gauge::svc()->install_elements(test_gauge::root_ref, arg);
    test_gauge::svc()->install_mouse_rects(test_gauge::rects, &test_gauge::header,
                                           test_gauge::root.image_ref);
}

// A query that calls a table entry no gauge of ours uses.
void GAUGE_CALL call_unknown_service() {
    using Entry = void(GAUGE_CALL*)(std::uint32_t);
    Entry entry = nullptr;
    // Fetches the table entry by its byte offset, the same offset the error message must name.
    // memcpy needs no named member and makes no demand on alignment.
    std::memcpy(&entry, reinterpret_cast<const std::uint8_t*>(test_gauge::svc()) + 0x8C,
                sizeof entry);
    entry(1);
}

// The test gauge lives in globals that the host and the gauge's routines both write to, and many
// tests alter them on purpose. The bitmaps belong to the fixture, which googletest builds anew for
// each test.
class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Undoes whatever the test before changed in the shared gauge, so the tests can run in any
        // order.
        test_gauge::reset();
        test_gauge::add_pictures(bitmaps);
    }

    // Builds a host without running the gauge's start, install or initialize routines, so a test
    // can still alter the gauge before them. The 20 by 12 gauge at (2, 1) in a 24 by 14 panel
    // leaves a border of two columns at each side and one row above and below.
    std::unique_ptr<PanelHost> load(bool with_panel = true) {
        PanelHost::Options options;
        if (with_panel) {
            options.panel = Picture(24, 14, PANEL);
            options.gauge_x = 2;
            options.gauge_y = 1;
        }
        return std::make_unique<PanelHost>(test_gauge::loaded_module(bitmaps), std::move(options));
    }

    // Takes the gauge through its routines in the order module start, install, initialize. Install
    // is what registers the elements and the mouse list; update fails without it.
    std::unique_ptr<PanelHost> installed() {
        auto host = load();
        host->module_start();
        host->install();
        host->initialize();
        return host;
    }

    // Gives the text of the refusal, or "(loaded)" when there was none, so that a test looking for
    // a message fails with a readable text. The host is dropped at once.
    std::string load_error() {
        try {
            load();
        } catch (const HostError& e) {
            return e.what();
        }
        return "(loaded)";
    }

    testing::MapBitmaps bitmaps;
};

TEST_F(HostTest, WritesItsServiceTableIntoTheImportTableAtLoad) {
    auto host = load();
    ASSERT_NE(test_gauge::imports.entries[0].supplied, nullptr);
    EXPECT_EQ(test_gauge::imports.entries[1].supplied, nullptr); // the end entry is left alone
    EXPECT_EQ(host->gauge_name(), "test gauge");
    EXPECT_EQ(host->gauge_width(), 20);
    EXPECT_EQ(host->gauge_height(), 12);
    // The root counts as element 0, the needle as 1 and the icon as 2; the refusal messages below
    // use the same numbers.
    ASSERT_EQ(host->elements().size(), 3u);
    EXPECT_EQ(host->elements()[1], &test_gauge::needle.header);
}

TEST_F(HostTest, RefusesLibrariesThatAreNoGauges) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers; they reach the
        // gauge through its globals.
        void (*spoil)();
        const char* message;
    } cases[] = {
        {"module kind", [] { test_gauge::linkage.module_kind = 0x12; },
         "test.gau: not a gauge library: Linkage gives module kind 0x12, a gauge library has 0x13"},
        {"no gauge", [] { test_gauge::linkage.gauges[0] = nullptr; }, "Linkage lists no gauge"},
        {"format version", [] { test_gauge::header.format_version = 600; },
         "the gauge header gives format version 600; gaugeview reads version 610"},
        {"no service request", [] { test_gauge::imports.entries[0].requested_id = 0x0E; },
         "ImportTable does not ask for the panel services (no entry 0xF)"},
        {"missing routine", [] { test_gauge::header.draw_fn = nullptr; },
         "the gauge's draw routine is missing"},
        {"root kind", [] { test_gauge::root_ref = &test_gauge::icon.header; },
         "the gauge's root element is of kind 4; a gauge's root is a static image (kind 0)"},
        {"element kind", [] { test_gauge::icon.header.kind = 2; },
         "element 2: kind 2 is not one gaugeview draws"},
        {"loop", [] { test_gauge::children[1] = &test_gauge::root.header; },
         "element 2: the element tree comes back to an element it already holds"},
        {"table order", [] { test_gauge::table[2].value = 10.0; },
         "element 1: scale row 3 (value 10.000000) does not rise above row 2"},
        {"rows without table", [] { test_gauge::needle.scale_table = nullptr; },
         "element 1: it gives 3 scale rows but no table"},
        {"missing bitmap", [] { test_gauge::icon.header.bitmap_id = 0x2222; },
         "element 2 (icon) names bitmap 0x2222, which the library does not hold"},
        {"pivot", [] { test_gauge::needle.header.pivot_x = 5; },
         "element 1 (needle): its pivot (5, 1) lies outside its 5 by 3 bitmap 0x2000"},
    };
    for (const Case& c : cases) {
        // Clears the damage of the case before, so that each load meets a single fault and the
        // message can be laid to it.
        test_gauge::reset();
        c.spoil();
        const std::string error = load_error();
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // rfind from position 0 can match only at the very start, so this asks that the message
        // begin with the library's file name.
        EXPECT_EQ(error.rfind("test.gau: ", 0), 0u) << c.what << ": " << error;
        // A refused library must be left as it was: the service table may be written into it only
        // after the checks have passed.
        EXPECT_EQ(test_gauge::imports.entries[0].supplied, nullptr) << c.what;
    }
}

TEST_F(HostTest, RefusesABitmapThatIsNotEightBit) {
    // The depth is 24 bits a pixel here, where the host takes 8. The change is to the fixture's
    // own bitmaps, so it needs no undoing.
    bitmaps.add(0x2001, testing::encode(testing::solid(2, 2, LAMP), 24));
    const std::string error = load_error();
    EXPECT_NE(error.find("test.gau bitmap 0x2001"), std::string::npos) << error;
}

TEST_F(HostTest, ImageRefPointsAtAnExtentRecordThatMouseInstallReads) {
    auto host = installed();
    // Install has set image_ref to the start of a record that holds the width at byte 4 and the
    // height at byte 8. The mouse service expects the address 4 bytes in, that of the width.
    const auto* record = static_cast<const ExtentRecord*>(test_gauge::root.image_ref);
    ASSERT_NE(record, nullptr);
    std::int32_t width = 0, height = 0;
    std::memcpy(&width, reinterpret_cast<const std::uint8_t*>(record) + 4, 4);
    std::memcpy(&height, reinterpret_cast<const std::uint8_t*>(record) + 8, 4);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 12);
    EXPECT_TRUE(host->mouse_active());
}

TEST_F(HostTest, MouseInstallRefusesAnAddressThatIsNotFromInstallElements) {
    auto host = load();
    // Swapped after the load, which shows that the host takes the routine from the header when it
    // calls it.
    test_gauge::header.install_fn = install_without_offset;
    try {
        host->install();
        FAIL() << "install went through";
    } catch (const HostError& e) {
        EXPECT_NE(std::string(e.what()).find("which is not 4 bytes into a record"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(HostTest, DeliversVariablesByTokenBeforeTheValueCallback) {
    auto host = installed();
    host->set_variable(test_gauge::NEEDLE_TOKEN, 2.5);
    host->set_variable(test_gauge::LAMP_TOKEN, 4.0);
    host->update();
    const auto reading = host->needle(&test_gauge::needle.header);
    // Stops the test when there is no reading, before the lines below look inside it.
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->value, 5.0);      // the callback doubled the delivered 2.5
    EXPECT_EQ(reading->direction, 45.0); // halfway from up (0) to right (10)
    EXPECT_EQ(test_gauge::lamp_var.value, 4.0);
    // Unset variables read as 0.
    host->set_variable(test_gauge::NEEDLE_TOKEN, 0.0);
    // No variable was ever set under this token. The lamp still holds 4.0 from the update before,
    // so reading 0.0 proves that a zero was written and the old value not just left in place.
    test_gauge::lamp_var.token = 1234;
    host->update();
    EXPECT_EQ(test_gauge::lamp_var.value, 0.0);
}

TEST_F(HostTest, TokenZeroLeavesTheSourceToTheCallback) {
    auto host = installed();
    test_gauge::needle.source.token = 0;
    // Written straight into the source, where the callback doubles it to 6.0. Had the host
    // delivered the 100.0 set for token 0, the 3.0 would have been overwritten.
    test_gauge::needle.source.value = 3.0;
    host->set_variable(0, 100.0);
    host->update();
    EXPECT_EQ(host->needle(&test_gauge::needle.header)->value, 6.0);
}

TEST_F(HostTest, RecordsEveryServiceCallInOrder) {
    auto host = installed();
    // Drops the calls recorded during install and initialize, so the list below holds those of
    // update and kill alone.
    host->clear_calls();
    host->update();
    host->kill();
    std::vector<std::string> names;
    for (const ServiceCall& c : host->calls()) {
        // The arrow marks a call from the host into the gauge. value_fn stands after
        // update_elements because that service runs it, and read_variable after it is the
        // callback's own request.
        names.push_back(std::string(c.callback ? "-> " : "") + c.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"update_elements", "-> value_fn", "read_variable",
                                               "kill_elements", "unregister_mouse_rects"}));
}

TEST_F(HostTest, DrawsTheRootAndThenItsChildrenOverThePanel) {
    auto host = installed();
    host->set_variable(test_gauge::NEEDLE_TOKEN, 5.0); // value 10: pointing right
    host->set_variable(test_gauge::LAMP_TOKEN, 5.0);   // lamp shown
    host->update();
    host->draw();
    // A reference, so the checks after the second draw see the new picture without fetching it
    // again.
    const Picture& f = host->panel_picture();
    // The gauge's place in the panel as load() sets it; adding it turns gauge coordinates into
    // panel coordinates.
    const int gx = 2, gy = 1;
    EXPECT_EQ(f.at(0, 0), PANEL);           // outside the gauge
    EXPECT_EQ(f.at(gx + 0, gy + 0), PANEL); // see-through corner of the face
    EXPECT_EQ(f.at(gx + 1, gy + 0), test_gauge::NEAR_BLACK);
    EXPECT_EQ(f.at(gx + 5, gy + 8), FACE);
    // The bitmap is 5 wide with its pivot in column 1, so with the pivot at x = 10 it covers 10 -
    // 1 = 9 to 9 + 4 = 13.
    for (int x = 9; x <= 13; ++x) { // needle row 1 from its pivot (1, 1) at (10, 5)
        EXPECT_EQ(f.at(gx + x, gy + 5), NEEDLE) << x;
    }
    EXPECT_EQ(f.at(gx + 9, gy + 4), FACE); // the needle's see-through corner
    EXPECT_EQ(f.at(gx + 16, gy + 1), LAMP);
    EXPECT_EQ(f.at(gx + 17, gy + 2), LAMP);

    host->set_variable(test_gauge::LAMP_TOKEN, 0.0);    // lamp hidden
    host->set_variable(test_gauge::NEEDLE_TOKEN, 10.0); // value 20: pointing down
    host->update();
    host->draw();
    EXPECT_EQ(f.at(gx + 16, gy + 1), FACE);
    // Each draw must start from a fresh face, or the needle would leave its earlier positions
    // behind.
    EXPECT_EQ(f.at(gx + 13, gy + 5), FACE); // the old needle is gone
    // A quarter turn about the same pivot puts the row upright: one pixel above y = 5 and three
    // below it, so 4 to 8.
    for (int y = 4; y <= 8; ++y) {
        EXPECT_EQ(f.at(gx + 10, gy + y), NEEDLE) << y;
    }
}

TEST_F(HostTest, HidingTheRootHidesTheWholeGauge) {
    auto host = installed();
    // The children keep their own flags, so their absence from the picture must come from the
    // root's flag alone.
    test_gauge::root.header.image_flags |= NOT_DRAWN;
    host->draw();
    for (Pixel p : host->panel_picture().pixels()) {
        ASSERT_EQ(p, PANEL);
    }
}

TEST_F(HostTest, WithoutAPanelTheGaugeLiesOnAGreyGrid) {
    auto host = load(false);
    EXPECT_EQ(host->panel_picture().width(), 20);
    EXPECT_EQ(host->panel_picture().height(), 12);
    // No draw has run yet: the grid is there from loading. (0, 0) lies on a darker grid line and
    // (5, 5) inside a square.
    EXPECT_EQ(host->panel_picture().at(0, 0), rgb(110, 110, 110));
    EXPECT_EQ(host->panel_picture().at(5, 5), rgb(128, 128, 128));
}

TEST_F(HostTest, ClickGoesToTheFirstChildInListOrderWhoseMaskHasTheAction) {
    auto host = installed();
    struct Case {
        int x, y;
        std::uint32_t action;
        // The place of the rectangle that took the click, or 0 when none did. In this list 2, 3
        // and 4 are the rectangles whose functions record into clicks_a, clicks_b and clicks_c.
        int entry;
    } cases[] = {
        {2, 2, MOUSE_LEFT_PRESS, 2},  {7, 2, MOUSE_LEFT_PRESS, 2}, // overlap: the first
        {12, 2, MOUSE_LEFT_PRESS, 3}, {15, 5, MOUSE_LEFT_HELD, 3},
        {16, 2, MOUSE_LEFT_PRESS, 0}, // just right of b's box
        {5, 8, MOUSE_LEFT_PRESS, 0},  // c takes only the held bit
        {5, 8, MOUSE_LEFT_HELD, 4},   {5, 2, MOUSE_RIGHT_PRESS, 0},
        {-1, 2, MOUSE_LEFT_PRESS, 0}, {25, 2, MOUSE_LEFT_PRESS, 0}, // outside the parent
        {5, 12, MOUSE_LEFT_HELD, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host->click(c.x, c.y, c.action).entry, c.entry)
            << "(" << c.x << ", " << c.y << ") action " << std::hex << c.action;
    }
    // The counts match the table's hits, two for entry 2, two for entry 3 and one for entry 4, so
    // the clicks that gave 0 ran none of these functions.
    EXPECT_EQ(test_gauge::clicks_a.size(), 2u);
    EXPECT_EQ(test_gauge::clicks_b.size(), 2u);
    ASSERT_EQ(test_gauge::clicks_c.size(), 1u);
}

TEST_F(HostTest, MouseFunctionsReceiveThePointAndTheAction) {
    auto host = installed();
    const ClickOutcome outcome = host->click(11, 9, MOUSE_LEFT_HELD);
    ASSERT_EQ(test_gauge::clicks_c.size(), 1u);
    // The point travels in one 32-bit value, y in the high half and x in the low: (11, 9) becomes
    // 9 * 65536 + 11 = 589835.
    EXPECT_EQ(test_gauge::clicks_c[0].point, (9u << 16) | 11u);
    EXPECT_EQ(test_gauge::clicks_c[0].action, MOUSE_LEFT_HELD);
    EXPECT_EQ(outcome.result, 7u);
}

TEST_F(HostTest, NoClickReachesAListAfterItIsUnregistered) {
    auto host = installed();
    // Kill runs the gauge's own routine, which calls unregister_mouse_rects; from then on the same
    // point that hit entry 2 finds nothing.
    host->kill();
    EXPECT_FALSE(host->mouse_active());
    EXPECT_EQ(host->click(2, 2, MOUSE_LEFT_PRESS).entry, 0);
    EXPECT_TRUE(test_gauge::clicks_a.empty());
    host->install(); // a new install registers it again
    EXPECT_EQ(host->click(2, 2, MOUSE_LEFT_PRESS).entry, 2);
}

TEST_F(HostTest, ServicesCalledOutOfTurnAreReportedAfterTheRoutine) {
    auto host = load();
    try {
        // The message must name both the routine that was running and the service it called too
        // early, and it is compared in full.
        host->update(); // never installed
        FAIL() << "update went through";
    } catch (const HostError& e) {
        EXPECT_STREQ(e.what(), "test.gau: during the gauge's update routine: update_elements was "
                               "called before install_elements");
    }
}

TEST_F(HostTest, InstallAndGenerateArgumentsAreRecordedUnchanged) {
    auto host = load();
    host->install(0xDEADBEEF);
    host->generate(0);
    // Ends the test on a shorter list, since front and back need an element to read.
    ASSERT_GE(host->calls().size(), 2u);
    // args[1] is the second argument of the service, the place where install passes on its own
    // argument after the root. The odd value would show any change made on the way.
    EXPECT_EQ(host->calls().front().args[1], 0xDEADBEEFu);
    EXPECT_EQ(host->calls().back().args[1], 0u);
}

TEST_F(HostTest, UnknownServiceStopsTheRunNamingItsOffset) {
    test_gauge::header.query_fn = call_unknown_service;
    // The host ends the process here instead of throwing, so googletest runs the block in a child
    // process. It expects exit status 3 and matches the text as a pattern against the child's
    // standard error.
    EXPECT_EXIT(
        {
            auto host = load();
            host->query();
        },
        ::testing::ExitedWithCode(3),
        "test.gau: the gauge called the panel service at offset 0x8C");
}

} // namespace
} // namespace gaugeview
