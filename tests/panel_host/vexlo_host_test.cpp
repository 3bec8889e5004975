// vexlo_host_test.cpp - the radar altimeter module, linked in, on the panel
// host: the knob through the mouse, the alert on an approach, and where the
// host points the needles.

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "engine/host/needle_dial.h"
#include "engine/scenario/gauge_info.h"
#include "gauge_facts/dial_scales.h"
#include "radar_altimeter/vexlo_gauge.h"
#include "tests/support/vexlo_host.h"

namespace gaugeview {
namespace {

using testing::ModuleHost;

using testing::reset_vexlo;
using testing::vexlo_pictures;

// The module is linked into the test program and keeps its state in globals such as
// vexlo::decision_height_ft, which outlive a test. The fixture therefore resets them and builds a
// new host for each test.
class VexloHost : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_vexlo();
        // Built after the reset, so that the host starts from the module's initial state and not
        // from what the last test left.
        host = std::make_unique<ModuleHost>(vexlo_pictures());
    }
    void TearDown() override { host.reset(); }

    // The first star reaches the ModuleHost, its arrow the PanelHost behind it, and the outer star
    // the reading. The reading is taken unchecked, so this suits only an element for which the
    // host has one.
    NeedleReading marker() { return *(*host)->needle(&vexlo::dh_marker.header); }
    NeedleReading pointer() { return *(*host)->needle(&vexlo::altitude_needle.header); }

    // The direction from the needles' common centre to a scale row's point on the dial. The centre
    // (151, 151) is the middle of the 302 by 302 gauge.
    static double row_direction(const vexlo_scales::ScalePoint& p) {
        return direction_to(151, 151, p.x, p.y);
    }

    std::unique_ptr<ModuleHost> host;
};

// Points on the knob that belong to one half each: the lowering area spans x 0 to 32 and the
// raising area x 30 to 62, both y 210 to 254.
constexpr int RAISE_X = 50, KNOB_Y = 230, LOWER_X = 10;

// Checks the partial redraw in two ways: each changed pixel must lie in the reported change, and
// each picture must equal one drawn from nothing. The second check catches old needle pixels left
// behind.
TEST_F(VexloHost, ADrawWorksOnlyWhereTheNeedlesMovedAndGivesTheWholeDrawsPicture) {
    struct Step {
        double altitude_ft;
        // Whether the draw should report a change. Going from 2600 to 2700 ft reports none,
        // because the pointer stops at 762 m, which is 2500 ft.
        bool changes;
    } steps[] = {{0, true},    {0, false},    {35, true}, {1200, true},
                 {2600, true}, {2700, false}, {500, true}};
    std::vector<Picture> drawn;
    Picture before;
    for (const Step& step : steps) {
        (*host)->set_variable(ALTITUDE_TOKEN, step.altitude_ft / vexlo::FEET_PER_METRE);
        (*host)->update();
        (*host)->draw();
        const auto& change = (*host)->last_change();
        const Picture& now = (*host)->panel_picture();
        // A width of 0 means nothing has been drawn yet, and a first draw reports a change
        // whatever the step says.
        EXPECT_EQ(change.has_value(), step.changes || before.width() == 0) << step.altitude_ft;
        if (before.width() == 0) {
            ASSERT_TRUE(change);
            EXPECT_EQ(change->x1 - change->x0, 302);
            EXPECT_EQ(change->y1 - change->y0, 302);
        } else {
            // Compares pixel by pixel with the draw before. If a pixel differs although no change
            // was reported, the assertion fails as well. A change larger than needed passes.
            for (int y = 0; y < now.height(); ++y) {
                for (int x = 0; x < now.width(); ++x) {
                    if (now.at(x, y) != before.at(x, y)) {
                        ASSERT_TRUE(change && x >= change->x0 && x < change->x1 &&
                                    y >= change->y0 && y < change->y1)
                            << x << ", " << y << " at " << step.altitude_ft << " ft";
                    }
                }
            }
        }
        // Kept as a copy, since now refers to the host's own picture and the next draw alters it.
        before = now;
        drawn.push_back(now);
    }
    // Each picture is the one a first draw, which draws everything, makes.
    host.reset();
    // The fixture's host is gone by now, so the fresh hosts have the module's globals to
    // themselves, one after another.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        reset_vexlo();
        ModuleHost fresh(vexlo_pictures());
        fresh->set_variable(ALTITUDE_TOKEN, steps[i].altitude_ft / vexlo::FEET_PER_METRE);
        fresh->update();
        fresh->draw();
        ASSERT_EQ(fresh->panel_picture().pixels(), drawn[i].pixels()) << steps[i].altitude_ft;
    }
}

// Walks up from the first row to the last, once more against the upper stop, and down again. With
// the marker's 51 rows that is 50 presses up, one without effect and 50 down.
TEST_F(VexloHost, KnobClicksWalkTheMarkerThroughEveryMark) {
    PanelHost& h = **host;
    h.update();
    EXPECT_EQ(marker().value, 0.0);
    for (int i = 1; i < vexlo_scales::DH_ROWS; ++i) {
        EXPECT_EQ(h.click(RAISE_X, KNOB_Y, MOUSE_LEFT_PRESS).entry, 3);
        // The click changes the decision height, and the marker is read after the next update has
        // carried it to the needle.
        h.update();
        EXPECT_EQ(marker().value, vexlo_scales::dh_points[i].value) << "raise " << i;
        EXPECT_NEAR(marker().direction, row_direction(vexlo_scales::dh_points[i]), 1e-9);
    }
    // One press beyond the last row must leave the marker at 2500.
    h.click(RAISE_X, KNOB_Y, MOUSE_LEFT_PRESS);
    h.update();
    EXPECT_EQ(marker().value, 2500.0);
    // Starts one row below the top: the press against the stop must not be remembered, or the
    // first lowering would appear to do nothing.
    for (int i = vexlo_scales::DH_ROWS - 2; i >= 0; --i) {
        EXPECT_EQ(h.click(LOWER_X, KNOB_Y, MOUSE_LEFT_PRESS).entry, 2);
        h.update();
        EXPECT_EQ(marker().value, vexlo_scales::dh_points[i].value) << "lower to row " << i;
    }
}

TEST_F(VexloHost, TheKnobHalvesOverlapAndTheLeftHalfComesFirst) {
    PanelHost& h = **host;
    h.click(RAISE_X, KNOB_Y, MOUSE_LEFT_PRESS); // 10
    // Columns 30 to 32 belong to both halves, and the lowering area wins as the earlier one in the
    // list. The first click takes the height from 10 to 0, and the other two must leave it at 0
    // and not go below.
    for (int x : {30, 31, 32}) {
        EXPECT_EQ(h.click(x, KNOB_Y, MOUSE_LEFT_PRESS).entry, 2) << x;
    }
    EXPECT_EQ(vexlo::decision_height_ft, 0);
    // Column 33 is the first one past the lowering area, so the click raises.
    EXPECT_EQ(h.click(33, KNOB_Y, MOUSE_LEFT_PRESS).entry, 3);
    EXPECT_EQ(vexlo::decision_height_ft, 10);
    // The knob also answers the held button; a right press reaches nothing.
    EXPECT_EQ(h.click(RAISE_X, KNOB_Y, MOUSE_LEFT_HELD).entry, 3);
    // Entry 0 means that no area took the click. The height of 20 checked next comes from the held
    // button alone.
    EXPECT_EQ(h.click(RAISE_X, KNOB_Y, MOUSE_RIGHT_PRESS).entry, 0);
    EXPECT_EQ(vexlo::decision_height_ft, 20);
}

// Flies one approach with the alert armed and looks for a single key event, sent low in the
// descent, and for the lamps that go with it.
TEST_F(VexloHost, TheAlertFiresOnceOnTheWayDown) {
    PanelHost& h = **host;
    // The marks are not evenly spaced: the first press gives 10 ft, yet fifteen give 200 and not
    // 150.
    for (int i = 0; i < 15; ++i) {
        h.click(RAISE_X, KNOB_Y, MOUSE_LEFT_PRESS);
    }
    ASSERT_EQ(vexlo::decision_height_ft, 200);
    // Armed on the ground the alert would fire at once: arm in the air.
    h.set_variable(ALTITUDE_TOKEN, 914.4);
    // Needed before arming, so that the module already works with 914.4 m, which is 3000 ft, and
    // not with the height of 0 it started from.
    h.update();
    EXPECT_EQ(h.click(40, 280, MOUSE_LEFT_PRESS).entry, 4); // arm
    EXPECT_EQ(vexlo::dh_armed, 1);

    // From 3000 ft down to the ground, which rises from 0 to 100 m.
    const int passes = 400;
    // -1 stands for not fired yet. The loop keeps the first pass with an event and goes on to the
    // ground, so that a second event would show in the count afterwards.
    int fired_at = -1;
    for (int k = 0; k <= passes; ++k) {
        // The variable counts in 1/256 metre, hence the factor. Halfway, at k = 200, the ground is
        // at 50 m and the aircraft at 507.2 m, about 457 m or 1500 ft above it.
        h.set_variable(GROUND_ELEVATION_TOKEN, 256.0 * 100.0 * k / passes);
        h.set_variable(ALTITUDE_TOKEN, 914.4 + (100.0 - 914.4) * k / passes);
        h.update();
        if (fired_at < 0 && !h.key_events().empty()) {
            fired_at = k;
            // The height that fired it: at or below 200 ft.
            EXPECT_LE(vexlo::radar_altitude_m * vexlo::FEET_PER_METRE, 200.0);
        }
    }
    ASSERT_EQ(h.key_events().size(), 1u);
    EXPECT_EQ(h.key_events()[0].event, 0x1002Cu);
    EXPECT_EQ(h.key_events()[0].value, 0u);
    // The height falls by about 2.29 m a pass and 200 ft is 60.96 m, so the alert is due around
    // pass 374. An alert before pass 301 would have come far too high.
    EXPECT_GT(fired_at, 300);
    h.update(); // the last ground elevation reaches the height one pass late
    // The two lamp checks are opposites: a set NOT_DRAWN flag hides a lamp. After the alert the
    // armed lamp must be hidden and the alert lamp shown.
    EXPECT_NE(vexlo::armed_lamp.header.image_flags & NOT_DRAWN, 0u);
    EXPECT_EQ(vexlo::alert_lamp.header.image_flags & NOT_DRAWN, 0u);
    EXPECT_EQ(pointer().value, 0.0);
}

// Checks both ends of the scale against the table, then the direction of travel between them,
// which would reveal a row out of order or a turn the wrong way round.
TEST_F(VexloHost, ThePointerFollowsTheAltitudeScale) {
    PanelHost& h = **host;
    const auto& rows = vexlo_scales::altitude_points;
    h.set_variable(ALTITUDE_TOKEN, 0.0);
    h.update();
    EXPECT_NEAR(pointer().direction, row_direction(rows[0]), 1e-9);
    h.set_variable(ALTITUDE_TOKEN, 5000.0); // limited to 762 m, the last row
    h.update();
    EXPECT_EQ(pointer().value, 762.0);
    // Row 10 is the last of the 11 altitude rows, so a height beyond the scale rests exactly on
    // its end.
    EXPECT_NEAR(pointer().direction, row_direction(rows[10]), 1e-9);
    // Whole metres between the rows turn the needle clockwise all the way.
    double previous = -1.0;
    for (int m = 1; m <= 762; ++m) {
        h.set_variable(ALTITUDE_TOKEN, m);
        h.update();
        // Adding 10 moves the jump from 360 to 0 out of the needle's path: 356 becomes 6 and 2
        // becomes 12, so a clockwise turn gives rising numbers throughout.
        const double d = wrap_degrees(pointer().direction + 10.0); // row 1 lies at about 356
        // Strictly greater, so a needle that stands still between two neighbouring metres fails
        // too.
        EXPECT_GT(d, previous) << m;
        previous = d;
    }
}

TEST_F(VexloHost, TheGroundNeedleIsReadEveryPassAndLagsOnePass) {
    PanelHost& h = **host;
    // 256 * 50 units of 1/256 metre are a ground elevation of 50 m.
    h.set_variable(GROUND_ELEVATION_TOKEN, 256.0 * 50.0);
    h.set_variable(ALTITUDE_TOKEN, 80.0);
    h.update();
    EXPECT_EQ(pointer().value, 80.0); // the ground of the pass before: 0
    h.update();
    // The second pass subtracts the ground read in the first: 80 - 50 = 30. A test that needs the
    // height over new ground must therefore update twice.
    EXPECT_EQ(pointer().value, 30.0);
    EXPECT_EQ((*host)->needle(&vexlo::ground_needle.header)->value, 50.0);
}

// After kill the same click that raises the height in the other tests must reach no area and leave
// the height at 0.
TEST_F(VexloHost, KillUnregistersTheKnob) {
    PanelHost& h = **host;
    h.kill();
    EXPECT_EQ(h.click(RAISE_X, KNOB_Y, MOUSE_LEFT_PRESS).entry, 0);
    EXPECT_EQ(vexlo::decision_height_ft, 0);
}

// --info: the whole declaration, with the numbers scenarios use. Addresses
// depend on where the module lies, so they are compared as ADDR.
TEST_F(VexloHost, InfoListsElementsMouseEntriesVariablesAndBitmaps) {
    std::FILE* sink = std::tmpfile();
    print_gauge_info(**host, sink);
    // The stream was just written to, and C requires a repositioning before it may be read.
    std::rewind(sink);
    std::string text;
    char line[512];
    // A line longer than the buffer arrives in pieces, which the appending joins again without
    // loss.
    while (std::fgets(line, sizeof line, sink) != nullptr) {
        text += line;
    }
    std::fclose(sink);
    // Matches just "at" followed by eight hex digits. Positions such as "at (151, 151)", bitmap
    // ids and event masks stay as they are and are compared in full.
    text = std::regex_replace(text, std::regex("at 0x[0-9A-F]{8}"), "at ADDR");
    // The text is compared as a whole, so a change to the module's declaration or to the wording
    // of the listing has to be repeated here. The boxes listed for entries 2 to 4 are the ones the
    // click positions in the tests above depend on.
    EXPECT_EQ(text,
              "gauge \"Pemry Brannic Vexlo Radar Altimeter\", 302 by 302 pixels, default size 57\n"
              "elements (drawing order, root first; a scenario names them 'element N'):\n"
              "  element 0: static image, bitmap 0x1000 at (0, 0), pivot (0, 0), flags 0x5 "
              "(shown), 5 children\n"
              "  element 1: needle, bitmap 0x2000 at (151, 151), pivot (24, 24), flags 0x7 "
              "(shown), variable altitude (0x49), value routine at ADDR, 11 scale rows at "
              "ADDR\n"
              "  element 2: needle, bitmap 0x2003 at (151, 151), pivot (24, 24), flags 0x7 "
              "(shown), variable ground (2), value routine at ADDR, no scale table\n"
              "  element 3: needle, bitmap 0x2006 at (151, 151), pivot (0, 8), flags 0x7 (shown), "
              "no variable (token 0), value routine at ADDR, 51 scale rows at ADDR\n"
              "  element 4: icon, bitmap 0x2012 at (215, 130), pivot (0, 0), flags 0x6 (shown)\n"
              "  element 5: icon, bitmap 0x2009 at (215, 130), pivot (0, 0), flags 0x6 (shown)\n"
              "mouse list at ADDR, 7 entries, parent area 302 by 302\n"
              "  (entries are numbered from 1 in list order, as 'expect reached' gives them;\n"
              "  entry 1 is the parent, so the first clickable area is entry 2; a click goes\n"
              "  to the first area in list order that holds it and takes its action)\n"
              "  entry 1: parent, box (0, 0) 0 by 0, pointer shape none (-1), event mask 0x0, "
              "no routine\n"
              "  entry 2: area, box (0, 210) 33 by 45 (x 0 to 32, y 210 to 254), pointer shape "
              "2, event mask 0x20200000 (left, held), routine at ADDR\n"
              "  entry 3: area, box (30, 210) 33 by 45 (x 30 to 62, y 210 to 254), pointer "
              "shape 1, event mask 0x20200000 (left, held), routine at ADDR\n"
              "  entry 4: area, box (30, 276) 26 by 15 (x 30 to 55, y 276 to 290), pointer "
              "shape 1, event mask 0x20200000 (left, held), routine at ADDR\n"
              "  entry 5: area, box (43, 258) 26 by 15 (x 43 to 68, y 258 to 272), pointer "
              "shape 2, event mask 0x20200000 (left, held), routine at ADDR\n"
              "  entry 6: end of parent, box (0, 0) 0 by 0, pointer shape none (-1), event mask "
              "0x0, no routine\n"
              "  entry 7: end of list, box (0, 0) 0 by 0, pointer shape none (-1), event mask "
              "0x0, no routine\n"
              "variables read (by token; a scenario sets them by name or token):\n"
              "  token 0x49 altitude (altitude, metres): the source of element 1 (needle)\n"
              "  token 0x2 ground (ground elevation, 1/256 metre): the source of element 2 "
              "(needle)\n"
              "bitmaps (resource id: size):\n"
              "  0x1000: 302 by 302 pixels, shown by element 0\n"
              "  0x2000: 125 by 49 pixels, shown by element 1\n"
              "  0x2003: 125 by 49 pixels, shown by element 2\n"
              "  0x2006: 128 by 17 pixels, shown by element 3\n"
              "  0x2012: 19 by 19 pixels, shown by element 4\n"
              "  0x2009: 19 by 19 pixels, shown by element 5\n");
}

} // namespace
} // namespace gaugeview

namespace gaugeview {
namespace {

// A library's gauges share the pictures decoded for its first; a list that
// is not the one the gauge names is decoded afresh, never drawn from.
TEST(SharedPictures, ACheckTakesTheDecodedPicturesOnlyWhenTheyAreTheGaugesOwn) {
    // Declared before loaded, which keeps a pointer to it, so that it is destroyed after it.
    testing::MapBitmaps bitmaps;
    for (const testing::PictureSize& p : testing::vexlo_pictures()) {
        bitmaps.add(p.id, testing::solid(p.width, p.height, p.colour));
    }
    LoadedModule loaded;
    loaded.file = "module under test";
    loaded.linkage = &Linkage;
    loaded.import_table = &ImportTable;
    loaded.bitmaps = &bitmaps;
    // With no list given, the check decodes the pictures itself. This result is the standard that
    // the cases below are measured against.
    const SharedPictures first = check_module(loaded).pictures;
    ASSERT_FALSE(first->empty());

    struct Case {
        const char* what;
        // Spoils a copy of the list in one respect. A plain function pointer is enough, since the
        // lambdas capture nothing.
        void (*change)(PictureList&);
        bool shared;
    };
    // clang-format off
    const Case cases[] = {
        {"the same pictures", [](PictureList&) {}, true},
        {"one of another id", [](PictureList& l) { l.back().first += 1000; }, false},
        {"one of another size", [](PictureList& l) { l.back().second = Picture(1, 1, 0); }, false},
        {"one fewer", [](PictureList& l) { l.pop_back(); }, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A fresh copy for each case, so that a change reaches neither first nor the next case.
        auto given = std::make_shared<PictureList>(*first);
        c.change(*given);
        const SharedPictures taken = check_module(loaded, given).pictures;
        // Compares the pointers and not the contents: sharing means getting back the very list
        // that was given.
        EXPECT_EQ(taken == given, c.shared) << c.what;
        // The sizes must agree before the loop indexes both lists. When the given list was turned
        // down, the result must still hold the right ids and pixels, which shows that nothing of
        // the altered list was taken over.
        ASSERT_EQ(taken->size(), first->size()) << c.what;
        for (std::size_t i = 0; i < first->size(); ++i) {
            EXPECT_EQ((*taken)[i].first, (*first)[i].first) << c.what;
            EXPECT_EQ((*taken)[i].second.pixels(), (*first)[i].second.pixels()) << c.what;
        }
    }
}

} // namespace
} // namespace gaugeview
