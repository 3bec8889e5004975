// pixel_test.cpp - measures the frames that the Wine tests had gaugeview.exe
// draw from the real libraries: needle and marker directions, lamp colours,
// and the panel showing exactly where the pictures are see-through. The
// facts checked are those the pictures are drawn to (the dial's geometry,
// the needle's and marker's colours, the lamps' and the overlay's areas).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "artwork/pedestal_shape.h"
#include "engine/host/needle_dial.h"
#include "engine/host/panel_host.h"
#include "engine/pictures/png_io.h"
#include "gauge_facts/dial_scales.h"
#include "test_panel.h"

namespace gaugeview {
namespace {

constexpr double CENTRE = 151.0;
constexpr Pixel SHAFT = rgb(160, 160, 160);
constexpr Pixel MARKER = rgb(150, 170, 0);
constexpr Pixel SOCKET = rgb(25, 25, 25);

Picture frame(const std::string& name) {
    return read_png(std::string(FRAMES_DIR) + "/" + name);
}

double signed_turn(double from, double to) {
    const double d = wrap_degrees(to - from);
    return d >= 180.0 ? d - 360.0 : d;
}

struct Measured {
    double direction = 0.0; // median, degrees clockwise from twelve
    double reach = 0.0;     // farthest pixel from the dial centre
    std::size_t pixels = 0;
};

// Direction of the pixels of one colour between two radii from the dial
// centre, as the median of their directions about a guess.
Measured measure(const Picture& f, Pixel colour, double r0, double r1, double guess) {
    std::vector<double> turns;
    Measured m;
    for (int y = 0; y < f.height(); ++y) {
        for (int x = 0; x < f.width(); ++x) {
            const double r = std::hypot(x - CENTRE, y - CENTRE);
            if (f.at(x, y) != colour || r < r0 || r > r1) {
                continue;
            }
            turns.push_back(signed_turn(guess, direction_to(CENTRE, CENTRE, x, y)));
            m.reach = std::max(m.reach, r);
        }
    }
    m.pixels = turns.size();
    if (!turns.empty()) {
        std::nth_element(turns.begin(), turns.begin() + turns.size() / 2, turns.end());
        m.direction = wrap_degrees(guess + turns[turns.size() / 2]);
    }
    return m;
}

double row_direction(const vexlo_scales::ScalePoint& p) {
    return direction_to(CENTRE, CENTRE, p.x, p.y);
}

// ------------------------------------------------------------ radar altimeter

TEST(VexloPixels, PointerRestsOnEachAltitudeMarkWithinADegree) {
    for (int i = 0; i < vexlo_scales::ALTITUDE_ROWS; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "vexlo_needle_%02d.png", i);
        const Picture f = frame(name);
        const double want = row_direction(vexlo_scales::altitude_points[i]);
        // The shaft, from beyond the hub to short of the tip.
        const Measured m = measure(f, SHAFT, 50.0, 101.0, want);
        ASSERT_GT(m.pixels, 100u) << name;
        EXPECT_LE(std::fabs(signed_turn(want, m.direction)), 1.0)
            << name << ": the needle points at " << m.direction << ", the mark at " << want;
        // The tip reaches the inner ends of the long marks, 99 pixels out.
        EXPECT_NEAR(m.reach, 99.0, 1.5) << name;
    }
}

TEST(VexloPixels, MarkerCoversTheOuterEndOfItsMarkAt0And2500Feet) {
    struct Case {
        const char* name;
        int row;
    } cases[] = {{"vexlo_marker_0.png", 0}, {"vexlo_marker_2500.png", vexlo_scales::DH_ROWS - 1}};
    for (const Case& c : cases) {
        const Picture f = frame(c.name);
        const double want = row_direction(vexlo_scales::dh_points[c.row]);
        const Measured m = measure(f, MARKER, 100.0, 130.0, want);
        ASSERT_GT(m.pixels, 50u) << c.name;
        EXPECT_LE(std::fabs(signed_turn(want, m.direction)), 1.0) << c.name << ": " << m.direction;
        // Along the mark's ray, between the apex (111 out) and the base (127 out),
        // clear of the smoothed apex.
        const double a = want * 3.14159265358979323846 / 180.0;
        for (double r = 117.0; r <= 125.0; r += 2.0) {
            const int x = int(std::lround(CENTRE + r * std::sin(a)));
            const int y = int(std::lround(CENTRE - r * std::cos(a)));
            EXPECT_EQ(f.at(x, y), MARKER) << c.name << " at " << r << " pixels out";
        }
    }
}

bool looks_green(Pixel p) {
    return green(p) >= 150 && green(p) > red(p) + 40 && blue(p) < 60;
}
bool looks_orange(Pixel p) {
    return red(p) >= 150 && green(p) >= 60 && green(p) <= 140 && blue(p) < 40;
}

TEST(VexloPixels, LampColourAtTheSocketCentreInEachAlertState) {
    struct Case {
        const char* name;
        const char* state;
        bool (*looks)(Pixel);
    } cases[] = {
        {"vexlo_lamps_load.png", "both shown: green drawn last", looks_green},
        {"vexlo_lamps_out.png", "both hidden: the socket", [](Pixel p) { return p == SOCKET; }},
        {"vexlo_lamps_armed.png", "armed: orange", looks_orange},
        {"vexlo_lamps_alert.png", "alert: green", looks_green},
        {"vexlo_lamps_rearmed.png", "armed after an alert: green over orange", looks_green},
    };
    for (const Case& c : cases) {
        const Pixel p = frame(c.name).at(224, 139);
        EXPECT_TRUE(c.looks(p)) << c.name << " (" << c.state << "): (" << red(p) << ", " << green(p)
                                << ", " << blue(p) << ")";
    }
}

TEST(VexloPixels, ThePanelShowsOutsideTheFace) {
    const Picture f = frame("vexlo_lamps_load.png");
    const Picture panel = default_panel(302, 302);
    int checked = 0;
    for (int y = 0; y < 302; ++y) {
        for (int x = 0; x < 302; ++x) {
            if (std::hypot(x - CENTRE, y - CENTRE) > 135.5) {
                ASSERT_EQ(f.at(x, y), panel.at(x, y)) << x << ", " << y;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 30000);
}

// ------------------------------------------------------------ flap lights

constexpr int FLAP_X = 100, FLAP_Y = 50; // --at of the flap lights run

// Columns of one lamp's row, from its left edge.
std::pair<int, int> lamp_span(int row) {
    static const std::pair<int, int> spans[15] = {{5, 9},  {3, 11}, {2, 12}, {1, 13}, {1, 13},
                                                  {0, 14}, {0, 14}, {0, 14}, {0, 14}, {0, 14},
                                                  {1, 13}, {1, 13}, {2, 12}, {3, 11}, {5, 9}};
    return spans[row];
}

void check_flap(const char* name, const std::vector<Pixel>& colours) {
    const Picture f = frame(name);
    int lamp_pixels = 0;
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 37; ++x) {
            const int left = x < 15 ? 0 : x >= 22 ? 22 : -1;
            const auto [a, b] = lamp_span(y);
            const bool in_lamp = left >= 0 && x - left >= a && x - left <= b;
            const Pixel got = f.at(FLAP_X + x, FLAP_Y + y);
            if (in_lamp) {
                ++lamp_pixels;
                EXPECT_NE(std::find(colours.begin(), colours.end(), got), colours.end())
                    << name << ": lamp pixel " << x << ", " << y << " is (" << red(got) << ", "
                    << green(got) << ", " << blue(got) << ")";
            } else {
                EXPECT_EQ(got, testing::test_panel_pixel(FLAP_X + x, FLAP_Y + y))
                    << name << ": the panel should show at " << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(lamp_pixels, 2 * 177);
}

TEST(FlapPixels, UnlitLampsAtExactly8190) {
    check_flap("flap_unlit.png",
               {rgb(13, 13, 13), rgb(8, 34, 8), rgb(11, 45, 11), rgb(63, 76, 42)});
}

TEST(FlapPixels, LitLampsCoverEveryUnlitPixelJustAbove8190) {
    check_flap("flap_lit.png",
               {rgb(24, 24, 24), rgb(15, 63, 15), rgb(20, 84, 20), rgb(123, 148, 82)});
}

// ------------------------------------------------------------ pedestal overlay

namespace shape = artwork::pedestal;

bool in_rect(const shape::Rect& r, int x, int y) {
    return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
}

// Where the overlay is see-through, exactly: right of the painted columns, the
// windows of the control strip, and the rounded screen windows, whose corners
// step in on their first and last rows (the picture's bottom edge cuts the
// second one off).
bool see_through(int x, int y) {
    if (x >= shape::PAINTED_WIDTH) {
        return true;
    }
    for (const shape::Rect& w : shape::STRIP_WINDOWS) {
        if (in_rect(w, x, y)) {
            return true;
        }
    }
    constexpr int STEPS = int(sizeof shape::CORNER_STEPS / sizeof shape::CORNER_STEPS[0]);
    for (const shape::Rect& w : shape::SCREEN_WINDOWS) {
        if (y < w.y0 || y > w.y1) {
            continue;
        }
        const int in = y - w.y0 < STEPS   ? shape::CORNER_STEPS[y - w.y0]
                       : w.y1 - y < STEPS ? shape::CORNER_STEPS[w.y1 - y]
                                          : 0;
        if (x >= w.x0 + in && x <= w.x1 - in) {
            return true;
        }
    }
    return false;
}

// Rows whose see-through areas beside the slanted column are given only
// about, and the row below them: left out of the exact check.
bool uncertain(int x, int y) {
    return x < shape::PAINTED_WIDTH && y >= shape::RIGHT_OPEN_FIRST &&
           y <= shape::RIGHT_OPEN_LAST + 1;
}

TEST(PedestalPixels, ThePanelShowsExactlyInTheSeeThroughAreas) {
    const Picture f = frame("pedestal_over_panel.png");
    ASSERT_EQ(f.width(), 800);
    ASSERT_EQ(f.height(), 600);
    int panel_shown = 0, painted = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (uncertain(x, y)) {
                continue;
            }
            const bool shows_panel = f.at(x, y) == testing::test_panel_pixel(x, y);
            if (see_through(x, y)) {
                ASSERT_TRUE(shows_panel) << "the panel should show at " << x << ", " << y;
                ++panel_shown;
            } else {
                ASSERT_FALSE(shows_panel)
                    << "the pedestal should hide the panel at " << x << ", " << y;
                ++painted;
            }
        }
    }
    EXPECT_GT(painted, 224 * 250);
    EXPECT_GT(panel_shown, 576 * 600);
}

TEST(PedestalPixels, TheSlantedColumnHasThePanelOnBothSides) {
    const Picture f = frame("pedestal_over_panel.png");
    struct Row {
        int y;
        int left_end;    // see-through from 0 up to here (a pixel inside the column's edge)
        int right_start; // and from here to 223
        int column_from, column_to; // painted
    } rows[] = {{124, 59, 153, 64, 148}, {280, 21, 91, 26, 86}};
    for (const Row& r : rows) {
        for (int x = 0; x < 224; ++x) {
            const bool shows_panel = f.at(x, r.y) == testing::test_panel_pixel(x, r.y);
            if (x <= r.left_end || x >= r.right_start) {
                EXPECT_TRUE(shows_panel) << x << ", " << r.y;
            } else if (x >= r.column_from && x <= r.column_to) {
                EXPECT_FALSE(shows_panel) << x << ", " << r.y;
            }
        }
    }
}

} // namespace
} // namespace gaugeview
