// window_units_test.cpp - gauges placed and sized in the window's own
// units: size_mm of them across the background's width. Each case's frame
// is checked pixel for pixel against a composition made here from the
// background's pixels and the gauge's own picture scaled nearest-pixel.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/panel/panel_window.h"
#include "lib/formats/dib_format.h"
#include "tests/panel_host/flap_library.h"

namespace gaugeview {
namespace {

using testing::FlapLibrary;

constexpr int GAUGE_W = testing::FLAP_W, GAUGE_H = testing::FLAP_H;
constexpr int BG_W = 80, BG_H = 40;

// The gauge's own picture: the unlit lamps, their ten left columns pure
// black (see-through).
Pixel gauge_pixel(int gx, int) {
    return testing::flap_pixel(gx);
}

// A background with no two neighbours alike and no pure black.
Pixel background_pixel(int x, int y) {
    return rgb(x * 3 + 1, y * 5 + 1, 100);
}

// The background in a folder of the test's own (the cases run at once).
std::string write_background(const std::string& name) {
    const std::string folder = FRAMES_DIR "/window_units_" + name;
    std::filesystem::create_directories(folder);
    std::vector<dib::format::ColourEntry> pixels;
    for (int y = 0; y < BG_H; ++y) {
        for (int x = 0; x < BG_W; ++x) {
            const Pixel p = background_pixel(x, y);
            pixels.push_back(dib::format::colour(std::uint8_t(red(p)), std::uint8_t(green(p)),
                                                 std::uint8_t(blue(p))));
        }
    }
    const auto bytes = dib::format::encode_file(dib::format::Picture24{BG_W, BG_H, pixels});
    std::ofstream(folder + "/panel.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return folder;
}

// A gauge line in units, as the test composes it.
struct Placed {
    int x, y, w, h;
};

// Units to pixels, written out: the pixel where the unit begins.
int to_pixels(int units, int size_mm) {
    const int p = units * BG_W;
    return p >= 0 ? p / size_mm : -((-p + size_mm - 1) / size_mm);
}

Picture expected_frame(int size_mm, const std::vector<Placed>& gauges) {
    Picture f(BG_W, BG_H, 0);
    for (int y = 0; y < BG_H; ++y) {
        for (int x = 0; x < BG_W; ++x) {
            f.at(x, y) = background_pixel(x, y);
        }
    }
    for (const Placed& g : gauges) {
        const int x0 = to_pixels(g.x, size_mm), x1 = to_pixels(g.x + g.w, size_mm);
        const int y0 = to_pixels(g.y, size_mm), y1 = to_pixels(g.y + g.h, size_mm);
        for (int y = std::max(y0, 0); y < std::min(y1, BG_H); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, BG_W); ++x) {
                const Pixel p =
                    gauge_pixel((x - x0) * GAUGE_W / (x1 - x0), (y - y0) * GAUGE_H / (y1 - y0));
                if (p != 0) {
                    f.at(x, y) = p;
                }
            }
        }
    }
    return f;
}

struct UnitsCase {
    const char* name;
    const char* size_mm; // the line, or none
    int units;           // size_mm as the test counts it
    bool sized;          // the gauge lines give a size
};

TEST(WindowUnits, GaugesLieAndSpanInTheWindowsUnitsOnTheBackground) {
    flap_lights::lamps_lit.header.image_flags = 7;
    const std::string folder = write_background("places");
    const UnitsCase cases[] = {
        {"no size_mm", nullptr, BG_W, false},
        {"no size_mm, sized", nullptr, BG_W, true},
        {"equal to the width", "size_mm=80", BG_W, false},
        {"equal, sized", "size_mm=80", BG_W, true},
        {"half the width", "size_mm=40", BG_W / 2, false},
        {"half, sized", "size_mm=40", BG_W / 2, true},
        {"twice the width", "size_mm=160", BG_W * 2, false},
        {"twice, sized", "size_mm=160 ; with a comment", BG_W * 2, true},
    };
    for (const UnitsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The second gauge reaches past the right edge, the third begins left of it.
        std::vector<Placed> gauges = {
            {3, 2, GAUGE_W, GAUGE_H}, {c.units - 20, 9, 0, 0}, {-5, c.units / 4, 0, 0}};
        std::string text = "[Window00]\nfile=panel.bmp\n";
        if (c.size_mm) {
            text += std::string(c.size_mm) + "\n";
        }
        for (std::size_t i = 0; i < gauges.size(); ++i) {
            Placed& g = gauges[i];
            text += "gauge0" + std::to_string(i) + "=ferrow_LE_lights, " + std::to_string(g.x) +
                    ", " + std::to_string(g.y);
            if (c.sized && i > 0) {
                g.w = 11 + 7 * int(i);
                g.h = 3 + 5 * int(i);
                text += ", " + std::to_string(g.w) + ", " + std::to_string(g.h);
            } else {
                g.w = GAUGE_W;
                g.h = GAUGE_H;
            }
            text += "\n";
        }
        const PanelWindow window = parse_panel_window(text, folder + "/panel.cfg", "Window00");
        FlapLibrary library;
        const WindowFrame result = compose_window(window, library);
        ASSERT_TRUE(result.problems.empty()) << result.problems[0];
        EXPECT_TRUE(result.warnings.empty()) << result.warnings[0];
        const Picture want = expected_frame(c.units, gauges);
        ASSERT_EQ(result.frame.width(), BG_W);
        ASSERT_EQ(result.frame.height(), BG_H);
        for (int y = 0; y < BG_H; ++y) {
            for (int x = 0; x < BG_W; ++x) {
                ASSERT_EQ(result.frame.at(x, y), want.at(x, y)) << x << ", " << y;
            }
        }
        // The places in both counts, as the readout gives them.
        RunningWindow running(window, library);
        const WindowGauge& second = running.gauges()[1];
        EXPECT_EQ(second.unit_x, c.units - 20);
        EXPECT_EQ(second.x, to_pixels(c.units - 20, c.units));
        EXPECT_EQ(second.unit_width, gauges[1].w);
        EXPECT_EQ(second.width,
                  to_pixels(gauges[1].x + gauges[1].w, c.units) - to_pixels(gauges[1].x, c.units));
    }
}

TEST(WindowUnits, UnitsThatCannotBeMeantOrCannotBeMeasuredAreWarnedOf) {
    flap_lights::lamps_lit.header.image_flags = 7;
    const std::string folder = write_background("warnings");
    struct Case {
        const char* text;
        const char* warning; // the one warning, after "<cfg>:2: warning: "
    };
    const Case cases[] = {
        {"size_mm=1\nfile=panel.bmp\n",
         "size_mm=1: the background is 80 pixels wide, so each unit is more than 64 pixels; "
         "gaugeview draws it so (size_mm is the window's width in its own units, most often "
         "the background's width in pixels)"},
        {"size_mm=6000\nfile=panel.bmp\n",
         "size_mm=6000: the background is 80 pixels wide, so each unit is less than 1/64 of a "
         "pixel; gaugeview draws it so (size_mm is the window's width in its own units, most "
         "often the background's width in pixels)"},
        {"size_mm=40\nfile=missing.bmp\n",
         "size_mm=40: the background was not read, so its width is not known; gaugeview takes "
         "one unit for one pixel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string cfg = folder + "/warned.cfg";
        const PanelWindow window = parse_panel_window(std::string("[Window00]\n") + c.text +
                                                          "gauge00=ferrow_LE_lights, 0, 0\n",
                                                      cfg, "Window00");
        FlapLibrary library;
        RunningWindow running(window, library);
        ASSERT_EQ(running.warnings().size(), 1u);
        EXPECT_EQ(running.warnings()[0], cfg + ":2: warning: " + c.warning);
    }
}

} // namespace
} // namespace gaugeview
