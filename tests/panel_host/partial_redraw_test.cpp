// partial_redraw_test.cpp - drawing only what changed, held to whole
// redraws: the radar altimeter linked in, with pictures that have
// see-through margins and tapered needles, run through random heights,
// knob clicks and reloads, alone and as overlapping gauges of a window;
// every frame is compared, pixel for pixel, with the gauge drawn whole
// from its element tree by the whole-box turning. And what the host counts:
// a gauge whose elements did not change draws nothing, a needle's step
// redraws only about the needle.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "engine/host/needle_dial.h"
#include "engine/panel/marker.h"
#include "engine/panel/panel_window.h"
#include "gauge_facts/dial_scales.h"
#include "gauge_facts/picture_table.h"
#include "radar_altimeter/vexlo_gauge.h"
#include "reference_turn.h"
#include "tests/support/test_bitmaps.h"
#include "tests/support/vexlo_host.h"

namespace gaugeview {
namespace {

using testing::IndexedPicture;

// The hole in the test dial under the lamps, inside the lamps' 19 by 19
// pixels clear of their black corner, in the gauge's pixels.
constexpr Clip LAMP_HOLE{vexlo_scales::LAMP_PLACE_X + 3, vexlo_scales::LAMP_PLACE_Y + 3,
                         vexlo_scales::LAMP_PLACE_X + 17, vexlo_scales::LAMP_PLACE_Y + 17};

// A palette of 255 colours after pure black in slot 0.
std::vector<Pixel> palette() {
    std::vector<Pixel> colours(256, 0);
    for (unsigned i = 1; i < 256; ++i) {
        colours[i] = rgb(i, 255 - i, (i * 7) % 256 + 1);
    }
    return colours;
}

// Each picture of the library: the dial a disc with a hole under the lamps
// (a gauge drawn alone shows nothing there while both are off), the needles
// and the marker tapering bars along their bitmaps' middle row, the blank
// needle all see-through, the lamps with a black corner; colours vary by
// place.
IndexedPicture picture_for(const gauge_pictures::Picture& p) {
    IndexedPicture out(p.width, p.height, palette(), 0);
    const bool blank = p.id == gauge_pictures::VEXLO_BLANK_NEEDLE.id;
    const bool bar = p.id == gauge_pictures::VEXLO_POINTER_NEEDLE.id ||
                     p.id == gauge_pictures::VEXLO_DH_MARKER.id;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            bool shown = !blank && !(x < 3 && y < 3);
            if (p.id == gauge_pictures::VEXLO_DIAL.id) {
                const int dx = x - p.width / 2, dy = y - p.height / 2;
                shown = dx * dx + dy * dy < 140 * 140 && !(x >= LAMP_HOLE.x0 && x < LAMP_HOLE.x1 &&
                                                           y >= LAMP_HOLE.y0 && y < LAMP_HOLE.y1);
            } else if (bar) {
                const int half = 1 + (p.width - x) * (p.height / 3) / p.width;
                shown = std::abs(y - p.height / 2) <= half && x > 2;
            }
            out.at(x, y) = shown ? std::uint8_t(1 + (x * 3 + y * 5) % 255) : 0;
        }
    }
    return out;
}

class Pictures {
  public:
    Pictures() {
        for (const auto& p : gauge_pictures::ALL) {
            if (std::string(p.library) == "Vexlo.gau") {
                bitmaps_.add(p.id, picture_for(p));
            }
        }
        module_.file = "Vexlo.gau";
        module_.linkage = &Linkage;
        module_.import_table = &ImportTable;
        module_.bitmaps = &bitmaps_;
    }
    const LoadedModule& module() const { return module_; }

  private:
    testing::MapBitmaps bitmaps_;
    LoadedModule module_;
};

// The gauge drawn whole from its tree, as the host drew every pass before
// it drew only what changed.
void draw_whole(Picture& out, const PanelHost& host, const ElementHeader* e) {
    if ((e->image_flags & NOT_DRAWN) != 0) {
        return;
    }
    const Picture& p = *find_picture(host.bitmaps(), e->bitmap_id);
    const bool transparent = (e->image_flags & TRANSPARENT_BIT) != 0;
    const Clip all{0, 0, out.width(), out.height()};
    if (e->kind == ELEMENT_NEEDLE) {
        reference::draw_turned(out, p, e->place_x, e->place_y, e->pivot_x, e->pivot_y,
                               turn_for_direction(host.needle(e)->direction), transparent, all);
    } else {
        draw_straight(out, p, e->place_x - e->pivot_x, e->place_y - e->pivot_y, transparent, all);
    }
    for (ElementHeader** child = e->children; child != nullptr && *child != nullptr; ++child) {
        draw_whole(out, host, *child);
    }
}

Picture whole(const PanelHost& host) {
    Picture out(host.gauge_width(), host.gauge_height(), UNDRAWN);
    draw_whole(out, host, host.elements().front());
    return out;
}

// One random step: a 10 ft step or a jump of the height, the ground moved,
// or a press somewhere on the knob and buttons (clicks that miss included).
template <typename Target> void random_step(std::mt19937& random, Target& target, double& feet) {
    const unsigned roll = random() % 100;
    if (roll < 55) {
        feet += (random() % 2 ? 10.0 : -10.0);
    } else if (roll < 70) {
        feet = double(random() % 3000);
    } else if (roll < 80) {
        target.set_variable(GROUND_ELEVATION_TOKEN, double(random() % 40) * 256.0);
    } else {
        target.click(int(random() % 75), 205 + int(random() % 90), MOUSE_LEFT_PRESS);
    }
    target.set_variable(ALTITUDE_TOKEN, feet / vexlo::FEET_PER_METRE);
}

struct AloneGauge {
    explicit AloneGauge(const LoadedModule& module) {
        PanelHost::Options options;
        options.alone = true;
        host = std::make_unique<PanelHost>(module, std::move(options));
        host->module_start();
        host->install(0);
        host->initialize();
    }
    ~AloneGauge() {
        host->kill();
        ImportTable.entries[0].supplied = nullptr;
    }
    void set_variable(std::uint32_t token, double value) { host->set_variable(token, value); }
    void click(int x, int y, std::uint32_t action) { host->click(x, y, action); }
    std::unique_ptr<PanelHost> host;
};

TEST(PartialRedraw, EveryFrameOfAGaugeIsItsWholeRedraw) {
    testing::reset_vexlo();
    const Pictures pictures;
    std::mt19937 random(302);
    auto gauge = std::make_unique<AloneGauge>(pictures.module());
    double feet = 500;
    for (int step = 0; step < 600; ++step) {
        if (random() % 40 == 0) {
            gauge.reset();
            gauge = std::make_unique<AloneGauge>(pictures.module());
        }
        random_step(random, *gauge, feet);
        const Picture before = gauge->host->panel_picture();
        gauge->host->update();
        gauge->host->draw();
        const Picture& now = gauge->host->panel_picture();
        ASSERT_EQ(now.pixels(), whole(*gauge->host).pixels()) << "step " << step;
        // And nothing changed outside the rectangles it names.
        for (int y = 0; y < now.height(); ++y) {
            for (int x = 0; x < now.width(); ++x) {
                if (before.width() > 0 && now.at(x, y) != before.at(x, y)) {
                    bool named = false;
                    for (const Clip& c : gauge->host->last_changes()) {
                        named |= x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                    }
                    ASSERT_TRUE(named) << "step " << step << ": " << x << ", " << y;
                }
            }
        }
    }
}

// A window of gauges drawn whole, each over the ones before it, on the grid
// panel its missing background leaves.
Picture whole(const RunningWindow& running, const PanelWindow& window) {
    const Picture& frame = running.frame();
    Picture expected = default_panel(frame.width(), frame.height());
    draw_marker(expected, 0, 0, frame.width(), frame.height(), background_label(window));
    for (const WindowGauge& g : running.gauges()) {
        const Picture mine = whole(*g.host);
        for (int y = 0; y < mine.height(); ++y) {
            for (int x = 0; x < mine.width(); ++x) {
                if (mine.at(x, y) != UNDRAWN) {
                    expected.at(g.x + x, g.y + y) = mine.at(x, y);
                }
            }
        }
    }
    return expected;
}

class VexloLibraries final : public GaugeLibraries {
  public:
    const LoadedModule& open(const PanelGaugeLine&) override { return pictures.module(); }
    Pictures pictures;
};

TEST(PartialRedraw, EveryFrameOfAWindowOfOverlappingGaugesIsItsWholeRedraw) {
    testing::reset_vexlo();
    const PanelWindow window = parse_panel_window("[Window00]\n"
                                                  "gauge00=Vexlo, 0, 0\n"
                                                  "gauge01=Vexlo, 97, 13\n"
                                                  "gauge02=Vexlo, 40, 120\n"
                                                  "gauge03=Vexlo, 150, 150\n"
                                                  // its lamps' hole over the needles of the first
                                                  "gauge04=Vexlo, 7, 11\n",
                                                  "redraw.cfg", "Window00");
    VexloLibraries libraries;
    std::mt19937 random(1998);
    auto running = std::make_unique<RunningWindow>(window, libraries);
    running->start();
    double feet = 800;
    for (int step = 0; step < 300; ++step) {
        if (random() % 50 == 0) {
            running->stop();
            running = std::make_unique<RunningWindow>(window, libraries);
            running->start();
        }
        random_step(random, *running, feet);
        const Picture before = running->frame();
        running->pass();
        const Picture& frame = running->frame();
        // Nothing changed outside the rectangles it names (what the screen
        // is given).
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                if (frame.at(x, y) != before.at(x, y)) {
                    bool named = false;
                    for (const Clip& c : running->changed()) {
                        named |= x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                    }
                    ASSERT_TRUE(named) << "step " << step << ": " << x << ", " << y;
                }
            }
        }
        ASSERT_EQ(frame.pixels(), whole(*running, window).pixels()) << "step " << step;
    }
    running->stop();
    ImportTable.entries[0].supplied = nullptr;
}

// A gauge's change that a gauge above hides is left out of the window's
// composition only while that gauge's picture is drawn there: here the top
// gauge's lamps fill the hole in its dial when the window starts, and the
// hole opens over the needle of the gauge beneath once they go out.
TEST(PartialRedraw, AChangeHiddenByAGaugeAboveShowsOnceThatGaugeOpens) {
    testing::reset_vexlo();
    const PanelWindow window = parse_panel_window("[Window00]\n"
                                                  "gauge00=Vexlo, 0, 0\n"
                                                  "gauge01=Vexlo, 7, 11\n",
                                                  "hidden.cfg", "Window00");
    VexloLibraries libraries;
    {
        RunningWindow arming(window, libraries);
        arming.start();
        arming.set_variable(ALTITUDE_TOKEN, 2000.0 / vexlo::FEET_PER_METRE);
        arming.pass();
        ASSERT_TRUE(arming.click(7 + 40, 11 + 280, MOUSE_LEFT_PRESS)); // the arm button
        arming.stop();
    }
    RunningWindow running(window, libraries);
    running.start();
    running.set_variable(ALTITUDE_TOKEN, 2000.0 / vexlo::FEET_PER_METRE);
    running.pass();
    running.pass(); // the parts are found from the second composition on
    const Clip hole{7 + LAMP_HOLE.x0, 11 + LAMP_HOLE.y0, 7 + LAMP_HOLE.x1, 11 + LAMP_HOLE.y1};
    ASSERT_NE(running.frame().at(hole.x0, hole.y0),
              whole(*running.gauges()[0].host).at(hole.x0, hole.y0))
        << "the lamp is lit over the hole";
    ASSERT_TRUE(running.click(7 + 50, 11 + 262, MOUSE_LEFT_PRESS)); // disarm: both lamps out
    int shown_in_hole = 0;
    for (int feet = 2000; feet >= 0; feet -= 10) {
        running.set_variable(ALTITUDE_TOKEN, feet / vexlo::FEET_PER_METRE);
        const Picture before = running.frame();
        running.pass();
        ASSERT_EQ(running.frame().pixels(), whole(running, window).pixels()) << feet << " ft";
        for (int y = hole.y0; y < hole.y1; ++y) {
            for (int x = hole.x0; x < hole.x1; ++x) {
                shown_in_hole += running.frame().at(x, y) != before.at(x, y);
            }
        }
    }
    EXPECT_GT(shown_in_hole, 0) << "the needle beneath never crossed the hole";
    running.stop();
    ImportTable.entries[0].supplied = nullptr;
}

TEST(PartialRedraw, AnUnchangedGaugeDrawsNothingAndANeedlesStepOnlyAboutTheNeedle) {
    testing::reset_vexlo();
    const Pictures pictures;
    AloneGauge gauge(pictures.module());
    PanelHost& host = *gauge.host;
    const Picture& needle = *find_picture(host.bitmaps(), vexlo::altitude_needle.header.bitmap_id);
    const ElementHeader& e = vexlo::altitude_needle.header;
    const auto turned_box = [&] {
        return turned_bounds(needle, e.place_x, e.place_y, e.pivot_x, e.pivot_y,
                             turn_for_direction(host.needle(&e)->direction));
    };
    for (const double feet : {45.0, 320.0, 1130.0, 2210.0}) {
        host.set_variable(ALTITUDE_TOKEN, feet / vexlo::FEET_PER_METRE);
        host.update();
        host.draw();
        // Passes that change nothing draw nothing, by the host's count.
        const std::uint64_t redraws = host.redraws(), pixels = host.pixels_redrawn();
        for (int pass = 0; pass < 3; ++pass) {
            host.update();
            host.draw();
        }
        EXPECT_EQ(host.redraws(), redraws) << feet;
        EXPECT_EQ(host.pixels_redrawn(), pixels) << feet;
        EXPECT_TRUE(host.last_changes().empty());
        // One 10 ft step: only within the needle's box, where it lay and lies.
        const Clip was = turned_box();
        host.set_variable(ALTITUDE_TOKEN, (feet + 10.0) / vexlo::FEET_PER_METRE);
        host.update();
        host.draw();
        const Clip box = bounding(was, turned_box());
        EXPECT_EQ(host.redraws(), redraws + 1) << feet;
        ASSERT_FALSE(host.last_changes().empty()) << feet;
        for (const Clip& c : host.last_changes()) {
            EXPECT_TRUE(c.x0 >= box.x0 && c.y0 >= box.y0 && c.x1 <= box.x1 && c.y1 <= box.y1)
                << feet << " ft: " << c.x0 << ", " << c.y0 << " to " << c.x1 << ", " << c.y1;
        }
        const std::uint64_t box_area = std::uint64_t(box.x1 - box.x0) * (box.y1 - box.y0);
        EXPECT_LT(host.pixels_redrawn() - pixels, box_area * 2 / 3) << feet;
    }
}

} // namespace
} // namespace gaugeview
