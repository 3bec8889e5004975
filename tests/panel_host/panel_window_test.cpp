// panel_window_test.cpp - a panel window composed natively, with the flap
// lights module linked in as the one library there is: places, scaling,
// see-through pixels, the outline of a missing gauge, a missing background.

#include <gtest/gtest.h>

#include <string>

#include "engine/panel/marker.h"
#include "engine/panel/panel_window.h"
#include "flap_lights/flap_lights_gauge.h"
#include "frame/panel_codes.h"
#include "tests/support/test_bitmaps.h"

namespace gaugeview {
namespace {

constexpr Pixel UNLIT = rgb(8, 34, 8);
constexpr Pixel LIT = rgb(15, 63, 15);

// The flap lights for the name ferrow_LE_lights, nothing else.
class LinkedLibraries final : public GaugeLibraries {
  public:
    // The gauge's size: that of its pictures.
    explicit LinkedLibraries(int width = 37, int height = 15) {
        // Unlit lamps with their ten left columns pure black (see-through).
        testing::IndexedPicture unlit = testing::solid(width, height, UNLIT);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < 10; ++x) {
                unlit.indices[std::size_t(y) * width + x] = 0;
            }
        }
        bitmaps_.add(0x1000, unlit);
        bitmaps_.add(0x2000, testing::solid(width, height, LIT));
        module_.file = "ferrow_LE_lights.gau";
        module_.linkage = &Linkage;
        module_.import_table = &ImportTable;
        module_.bitmaps = &bitmaps_;
    }
    ~LinkedLibraries() override { ImportTable.entries[0].supplied = nullptr; }
    const LoadedModule& open(const PanelGaugeLine& line) override {
        ++opened;
        if (line.library != "ferrow_LE_lights") {
            throw GaugeMissing("no gauge library " + line.library + ".gau in the test");
        }
        return module_;
    }
    int opened = 0;

  private:
    testing::MapBitmaps bitmaps_;
    LoadedModule module_;
};

// The grid panel a window without its background is drawn on, outlined and
// labelled as not read.
Picture unread_background(const PanelWindow& window, int width, int height) {
    Picture p = default_panel(width, height);
    draw_marker(p, 0, 0, width, height, background_label(window));
    return p;
}

TEST(PanelWindow, GaugesAtTheirPlacesScaledAndOutlinedOverTheGridWithoutBackground) {
    flap_lights::lamps_lit.header.image_flags = 7;
    const PanelWindow window =
        parse_panel_window("[Window00]\n"
                           "file=no_such_background.bmp\n"
                           "gauge00=ferrow_LE_lights, 10, 5\n"
                           "gauge01=ferrow_LE_lights!Ferrow_LE_flap_lights, 40, 20, 74, 30\n"
                           "gauge02=nothing, 0, 44\n"
                           "gauge03=ferrow_LE_lights!Another, 100, 2, 10, 10\n",
                           FRAMES_DIR "/window.cfg", "Window00");
    LinkedLibraries libraries;
    const WindowFrame result = compose_window(window, libraries);
    ASSERT_EQ(result.problems.size(), 3u);
    EXPECT_EQ(result.problems[0], FRAMES_DIR "/window.cfg:2: file=no_such_background.bmp: no "
                                             "such bitmap beside the panel.cfg (" FRAMES_DIR
                                             "/no_such_background.bmp)");
    EXPECT_EQ(result.problems[1], FRAMES_DIR "/window.cfg:5: gauge02=nothing, 0, 44: no gauge "
                                             "library nothing.gau in the test");
    EXPECT_EQ(result.problems[2],
              FRAMES_DIR "/window.cfg:6: gauge03=ferrow_LE_lights!Another, 100, 2, 10, 10: "
                         "ferrow_LE_lights.gau holds the gauge \"Ferrow_LE_flap_lights\", not "
                         "\"Another\"");
    EXPECT_EQ(result.gauges_drawn, 2);

    // As large as the gauges reach: the outline of the missing gauge, as wide
    // as its label, by 44 + 13, at least 64 a side.
    const Picture& f = result.frame;
    ASSERT_EQ(f.width(), marker_width("nothing - NOT FOUND"));
    ASSERT_EQ(f.width(), 119);
    ASSERT_EQ(f.height(), 64);
    const int label_width = marker_width("nothing - NOT FOUND");
    const Picture background = unread_background(window, f.width(), f.height());
    for (int y = 0; y < f.height(); ++y) {
        for (int x = 0; x < f.width(); ++x) {
            Pixel want = background.at(x, y);
            if (x >= 10 && x < 47 && y >= 5 && y < 20 && x >= 20) {
                want = UNLIT; // the lamps at their own size; ten columns see-through
            }
            if (x >= 40 && x < 114 && y >= 20 && y < 50 && (x - 40) * 37 / 74 >= 10) {
                want = UNLIT; // twice the size, the see-through columns too
            }
            const bool in_outline = x < label_width && y >= 44 && y < 57;
            const bool on_edge = x == 0 || x == label_width - 1 || y == 44 || y == 56;
            if (in_outline && on_edge) {
                want = MARKER_COLOUR;
            }
            if (x >= 100 && x < 110 && y >= 2 && y < 12 &&
                (x == 100 || x == 109 || y == 2 || y == 11)) {
                want = MARKER_COLOUR; // a gauge of another name: the size given
            }
            if (in_outline && !on_edge) {
                const Pixel p = f.at(x, y);
                EXPECT_TRUE(y < 55 ? p == MARKER_COLOUR || p == MARKER_FILL
                                   : p == background.at(x, y))
                    << x << "," << y;
                continue;
            }
            if (x > 100 && x < 109 && y > 2 && y < 11) {
                continue; // the label inside the small outline
            }
            ASSERT_EQ(f.at(x, y), want) << x << "," << y;
        }
    }
}

TEST(RunningWindow, PassesFollowTheSharedVariablesAndMapTheScaledGaugesPixels) {
    flap_lights::lamps_lit.header.image_flags = 7;
    const PanelWindow window = parse_panel_window("[Window00]\n"
                                                  "gauge00=ferrow_LE_lights, 10, 5\n"
                                                  "gauge01=ferrow_LE_lights, 40, 20, 74, 30\n",
                                                  FRAMES_DIR "/running.cfg", "Window00");
    LinkedLibraries libraries;
    // The one frame of compose_window is the first pass.
    const Picture composed = compose_window(window, libraries).frame;
    RunningWindow running(window, libraries);
    running.start();
    running.pass();
    EXPECT_EQ(running.frame().pixels(), composed.pixels());
    EXPECT_EQ(running.frame().at(20, 10), UNLIT);
    EXPECT_EQ(running.frame().at(40 + 20, 20 + 10), UNLIT);

    // One simulation: the flap variable set once lights both at the next pass.
    running.set_variable(FLAP_TOKEN, 8191);
    for (const WindowGauge& g : running.gauges()) {
        EXPECT_EQ(g.host->variable(FLAP_TOKEN), 8191);
    }
    EXPECT_EQ(running.frame().at(20, 10), UNLIT);
    running.pass();
    for (int y = 0; y < running.frame().height(); ++y) {
        for (int x = 0; x < running.frame().width(); ++x) {
            const bool first = x >= 10 && x < 47 && y >= 5 && y < 20;
            const bool second = x >= 40 && x < 114 && y >= 20 && y < 50;
            if (first || second) {
                ASSERT_EQ(running.frame().at(x, y), LIT) << x << ", " << y;
            }
        }
    }
    running.set_variable(FLAP_TOKEN, 8190);
    running.pass();
    EXPECT_EQ(running.frame().at(70, 30), UNLIT);

    // A window pixel of the gauge drawn at twice its size is the gauge pixel
    // it shows; the gauge's columns [3, 5) are the window's [6, 10) from its place.
    const WindowGauge& scaled = running.gauges()[1];
    int gx = -1, gy = -1;
    ASSERT_TRUE(scaled.gauge_point(40 + 73, 20 + 29, gx, gy));
    EXPECT_EQ(gx, 36);
    EXPECT_EQ(gy, 14);
    ASSERT_TRUE(scaled.gauge_point(40 + 7, 20, gx, gy));
    EXPECT_EQ(gx, 3);
    EXPECT_FALSE(scaled.gauge_point(40 + 74, 20, gx, gy));
    EXPECT_FALSE(scaled.gauge_point(39, 20, gx, gy));
    EXPECT_EQ(scaled.window_span(3, 5, true), (std::pair<int, int>{6, 10}));
    // The flap lights take no clicks: nothing is reached anywhere.
    EXPECT_FALSE(running.reach(20, 10, MOUSE_LEFT_PRESS).has_value());
    EXPECT_FALSE(running.click(50, 30, MOUSE_LEFT_PRESS).has_value());
    running.stop();
    EXPECT_EQ(running.gauges_drawn(), 2);
    // The window has no background, and nothing else went wrong.
    ASSERT_EQ(running.problems().size(), 1u);
    EXPECT_NE(running.problems()[0].find("has no file= line"), std::string::npos);
}

TEST(RunningWindow, AWindowWhoseGaugesWouldHoldTooManyPixelsIsRefusedAtTheLineThatPassesTheLimit) {
    // Three gauges of 4000 by 3000: the third passes 33,554,432 pixels.
    const PanelWindow window = parse_panel_window("[Window00]\n"
                                                  "gauge00=ferrow_LE_lights, 0, 0\n"
                                                  "gauge01=ferrow_LE_lights, 10, 10\n"
                                                  "gauge02=nothing, 0, 0\n"
                                                  "gauge03=ferrow_LE_lights, 20, 20\n",
                                                  FRAMES_DIR "/big.cfg", "Window00");
    LinkedLibraries libraries(4000, 3000);
    try {
        RunningWindow running(window, libraries);
        FAIL() << "a window of 36,000,000 gauge pixels was taken";
    } catch (const PanelCfgError& error) {
        EXPECT_STREQ(error.what(), FRAMES_DIR "/big.cfg:5: gauge03=ferrow_LE_lights, 20, 20: "
                                              "with this gauge the window's gauges hold 36000000 "
                                              "pixels of their own, more than the 33554432 a "
                                              "window's gauges may hold together");
    }
}

TEST(RunningWindow, EachPassComposesOnlyWhatChangedAndGivesTheWholeWindow) {
    flap_lights::lamps_lit.header.image_flags = 7;
    // The scaled gauge lies over part of the first one.
    const PanelWindow window = parse_panel_window("[Window00]\n"
                                                  "gauge00=ferrow_LE_lights, 10, 5\n"
                                                  "gauge01=ferrow_LE_lights, 30, 12, 74, 30\n",
                                                  FRAMES_DIR "/dirty.cfg", "Window00");
    LinkedLibraries libraries;
    RunningWindow running(window, libraries);
    running.start();
    const Picture background =
        unread_background(window, running.frame().width(), running.frame().height());
    const auto expected = [&](int x, int y, bool lit) {
        if (x >= 30 && x < 104 && y >= 12 && y < 42 && (lit || (x - 30) * 37 / 74 >= 10)) {
            return lit ? LIT : UNLIT;
        }
        if (x >= 10 && x < 47 && y >= 5 && y < 20 && (lit || x >= 20)) {
            return lit ? LIT : UNLIT;
        }
        return background.at(x, y);
    };
    const auto in_changed = [&](int x, int y) {
        for (const Clip& c : running.changed()) {
            if (x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1) {
                return true;
            }
        }
        return false;
    };
    struct Step {
        double flaps;
        bool lit;
        bool changes;
    } steps[] = {{0, false, true},    {8191, true, true}, {8191, true, false},
                 {8190, false, true}, {0, false, false},  {9000, true, true}};
    Picture before;
    for (const Step& step : steps) {
        running.set_variable(FLAP_TOKEN, step.flaps);
        running.pass();
        const Picture& f = running.frame();
        EXPECT_EQ(!running.changed().empty(), step.changes) << step.flaps;
        for (int y = 0; y < f.height(); ++y) {
            for (int x = 0; x < f.width(); ++x) {
                ASSERT_EQ(f.at(x, y), expected(x, y, step.lit))
                    << x << ", " << y << ", flaps " << step.flaps;
                if (before.width() > 0 && before.at(x, y) != f.at(x, y)) {
                    ASSERT_TRUE(in_changed(x, y)) << x << ", " << y << ", flaps " << step.flaps;
                }
            }
        }
        for (std::size_t i = 0; i < running.changed().size(); ++i) {
            for (std::size_t j = i + 1; j < running.changed().size(); ++j) {
                const Clip a = running.changed()[i], b = running.changed()[j];
                EXPECT_TRUE(empty(intersection(a, b))) << "changed areas overlap";
            }
        }
        before = f;
    }
    // The gauges hold pictures of their own size, not the window's.
    for (const WindowGauge& g : running.gauges()) {
        EXPECT_EQ(g.host->panel_picture().width(), 37);
        EXPECT_EQ(g.host->panel_picture().height(), 15);
    }
    running.stop();
    EXPECT_TRUE(running.changed().empty());
}

} // namespace
} // namespace gaugeview
