// dial_test.cpp - the radar altimeter's dial (0x1000): the face, rim and
// socket discs, the 51 marks on the rays through the marker's scale points,
// the two exact bars, the blank centre, and the extents of every numeral and
// legend.

#include "gau_pictures.h"
#include "gauge_facts/dial_scales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr dib::Rgb FACE{15, 20, 22};
constexpr dib::Rgb RIM{170, 170, 170};
constexpr dib::Rgb MARK{204, 204, 204};
constexpr dib::Rgb MINOR_MARK{144, 144, 144};
constexpr dib::Rgb SOCKET{25, 25, 25};
// The dial point (151,151) as a pixel centre.
constexpr double CX = 151.5, CY = 151.5;

struct TextBox {
    const char* text;
    int x0, y0, x1, y1;
};

constexpr TextBox TEXTS[] = {
    {"0", 147, 54, 155, 66},      {"100", 209, 83, 231, 95},   {"200", 219, 113, 244, 125},
    {"300", 218, 184, 242, 196},  {"400", 190, 220, 215, 232}, {"500", 147, 238, 173, 250},
    {"1000", 107, 232, 141, 244}, {"2000", 80, 210, 114, 222}, {"2500", 63, 187, 97, 199},
    {"OFF", 115, 47, 140, 56},    {"RADAR", 125, 88, 180, 99}, {"ALTITUDE", 115, 107, 193, 118},
    {"FEET", 137, 198, 176, 209}, {"NO", 45, 146, 62, 156},    {"TRACK", 33, 162, 77, 171},
};

bool near_text(int x, int y) {
    for (const TextBox& t : TEXTS) {
        if (x >= t.x0 - 1 && x <= t.x1 + 1 && y >= t.y0 - 1 && y <= t.y1 + 1) {
            return true;
        }
    }
    return false;
}

const dib::Bitmap& dial() {
    return art::picture(gauge_pictures::VEXLO_DIAL);
}

double deg(double rad) {
    return rad * 180.0 / std::numbers::pi;
}

// Angle clockwise from twelve o'clock of a pixel centre about the dial point.
double angle_of(double px, double py) {
    double a = deg(std::atan2(px - CX, CY - py));
    return a < 0 ? a + 360 : a;
}

bool is_long(double feet) {
    return std::find(std::begin(vexlo_scales::long_mark_feet),
                     std::end(vexlo_scales::long_mark_feet),
                     int(feet)) != std::end(vexlo_scales::long_mark_feet);
}

TEST(Dial, FaceIsA268PixelDiscAndEverythingOutsideIsSeeThrough) {
    const dib::Bitmap& b = dial();
    int x0 = 999, y0 = 999, x1 = -1, y1 = -1;
    for (int y = 0; y < 302; ++y) {
        for (int x = 0; x < 302; ++x) {
            const double d = std::hypot(x + 0.5 - 151.0, y + 0.5 - 151.0);
            const bool painted = b.pixel(x, y) != art::BLACK;
            if (d < 133.5) {
                ASSERT_TRUE(painted) << "face pixel (" << x << "," << y << ") is see-through";
            }
            if (d > 134.5) {
                ASSERT_FALSE(painted) << "pixel (" << x << "," << y << ") outside the face";
            }
            if (d >= 133.5) {
                // The face's edge is not smoothed: face colour or see-through.
                ASSERT_TRUE(b.pixel(x, y) == FACE || !painted)
                    << "face edge (" << x << "," << y << ") is " << art::describe(b.pixel(x, y));
            }
            if (painted) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x),
                y1 = std::max(y1, y);
            }
        }
    }
    EXPECT_EQ(x0, 17);
    EXPECT_EQ(y0, 17);
    EXPECT_EQ(x1, 284);
    EXPECT_EQ(y1, 284);
    // The knob and button areas in the lower-left corner are see-through.
    EXPECT_EQ(b.pixel(0, 301), art::BLACK);
    EXPECT_EQ(b.pixel(5, 250), art::BLACK);
}

// Distance of a pixel's centre from the centre of the face and rim circles,
// the corner between pixels 150 and 151.
double from_face_centre(int x, int y) {
    return std::hypot(x + 0.5 - 151.0, y + 0.5 - 151.0);
}

std::vector<std::pair<int, int>> rim_pixels(const dib::Bitmap& b) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < 302; ++y) {
        for (int x = 0; x < 302; ++x) {
            if (b.pixel(x, y) == RIM) {
                out.emplace_back(x, y);
            }
        }
    }
    return out;
}

TEST(Dial, RimIsAOnePixelCircle264AcrossInItsGrey) {
    const dib::Bitmap& b = dial();
    const auto rim = rim_pixels(b);
    ASSERT_FALSE(rim.empty());
    int x0 = 999, y0 = 999, x1 = -1, y1 = -1;
    for (auto [x, y] : rim) {
        // Every pixel of the rim's grey is on the circle, within half a pixel.
        const double d = from_face_centre(x, y);
        ASSERT_TRUE(d >= 131.0 && d <= 132.0) << "(" << x << "," << y << ") " << d << " out";
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        // One pixel wide, no spurs: each has exactly two neighbours on the rim.
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                neighbours += (dx != 0 || dy != 0) && b.pixel(x + dx, y + dy) == RIM;
            }
        }
        ASSERT_EQ(neighbours, 2) << "rim pixel (" << x << "," << y << ")";
    }
    EXPECT_EQ(x0, 19);
    EXPECT_EQ(y0, 19);
    EXPECT_EQ(x1, 282);
    EXPECT_EQ(y1, 282);
    for (int m : {150, 151}) {
        for (auto [x, y] : {std::pair{19, m}, {282, m}, {m, 19}, {m, 282}}) {
            EXPECT_EQ(b.pixel(x, y), RIM) << "rim on the axis at (" << x << "," << y << ")";
        }
    }
    // All of it one 8-connected loop.
    std::set<std::pair<int, int>> left(rim.begin(), rim.end());
    std::vector<std::pair<int, int>> todo{rim.front()};
    left.erase(rim.front());
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (left.erase({x + dx, y + dy}) != 0) {
                    todo.emplace_back(x + dx, y + dy);
                }
            }
        }
    }
    EXPECT_TRUE(left.empty()) << left.size() << " rim pixels apart from the rest";
}

TEST(Dial, RimIsClosedAtEveryAngle) {
    // Spreading from the centre to side neighbours only, over everything
    // that is not rim, stays inside the circle: there is no gap at any angle.
    const dib::Bitmap& b = dial();
    std::vector<std::uint8_t> seen(302 * 302, 0);
    std::vector<std::pair<int, int>> todo{{151, 151}};
    seen[151 * 302 + 151] = 1;
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        ASSERT_LE(from_face_centre(x, y), 132.0) << "reached (" << x << "," << y << ")";
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (seen[std::size_t(ny) * 302 + nx] == 0 && b.pixel(nx, ny) != RIM) {
                seen[std::size_t(ny) * 302 + nx] = 1;
                todo.emplace_back(nx, ny);
            }
        }
    }
}

TEST(Dial, FaceColourLiesDirectlyInsideTheRimAndTwoPixelsDeepOutsideIt) {
    const dib::Bitmap& b = dial();
    for (auto [x, y] : rim_pixels(b)) {
        // Step along the axis on which the pixel lies farther from the centre.
        const double ox = x + 0.5 - 151.0, oy = y + 0.5 - 151.0;
        const bool across = std::abs(ox) >= std::abs(oy);
        const int sx = across ? (ox > 0 ? 1 : -1) : 0, sy = across ? 0 : (oy > 0 ? 1 : -1);
        EXPECT_EQ(b.pixel(x - sx, y - sy), FACE) << "inside rim pixel (" << x << "," << y << ")";
        for (int k : {1, 2}) {
            EXPECT_EQ(b.pixel(x + k * sx, y + k * sy), FACE)
                << k << " outside rim pixel (" << x << "," << y << ")";
        }
    }
}

TEST(Dial, ZeroAnd500MarksAreTheExactBars) {
    const dib::Bitmap& b = dial();
    struct Bar {
        int y0, y1;
    };
    for (Bar bar : {Bar{28, 52}, Bar{252, 274}}) {
        for (int y = bar.y0 - 1; y <= bar.y1 + 1; ++y) {
            for (int x = 147; x <= 155; ++x) {
                const bool inside = x >= 149 && x <= 153 && y >= bar.y0 && y <= bar.y1;
                if (inside) {
                    EXPECT_EQ(b.pixel(x, y), MARK) << "bar pixel (" << x << "," << y << ")";
                } else {
                    EXPECT_EQ(b.pixel(x, y), FACE) << "beside the bar (" << x << "," << y << ")";
                }
            }
        }
    }
}

// Brightness of a pixel above the face: how much mark or text paint it holds.
double ink(const dib::Bitmap& b, int x, int y) {
    const dib::Rgb c = b.pixel(x, y);
    return std::max(0.0, double(c.r) - FACE.r);
}

TEST(Dial, EachOfThe51MarksLiesOnTheRayThroughItsScalePoint) {
    const dib::Bitmap& b = dial();
    const auto& pts = vexlo_scales::dh_points;
    for (int i = 0; i < vexlo_scales::DH_ROWS; ++i) {
        const auto& p = pts[i];
        const double ray = angle_of(p.x + 0.5, p.y + 0.5);
        // Look no further than halfway to the neighbouring marks.
        double half_gap = 3;
        for (int j : {i - 1, i + 1}) {
            if (j >= 0 && j < vexlo_scales::DH_ROWS) {
                half_gap = std::min(half_gap,
                                    std::abs(angle_of(pts[j].x + 0.5, pts[j].y + 0.5) - ray) / 2);
            }
        }
        double sum = 0, weight = 0;
        for (int y = 20; y < 282; ++y) {
            for (int x = 20; x < 282; ++x) {
                const double r = std::hypot(x + 0.5 - CX, y + 0.5 - CY);
                if (r < 110 || r > 121) {
                    continue;
                }
                double off = angle_of(x + 0.5, y + 0.5) - ray;
                off = off > 180 ? off - 360 : off < -180 ? off + 360 : off;
                if (std::abs(off) < half_gap) {
                    sum += off * ink(b, x, y);
                    weight += ink(b, x, y);
                }
            }
        }
        ASSERT_GT(weight, 0) << "no mark for " << p.value << " ft";
        EXPECT_NEAR(sum / weight, 0.0, 0.5) << "mark for " << p.value << " ft, ray at " << ray;

        // The mark's colour, and its outer end at the scale point.
        const double u = (p.x - 151.0) / std::hypot(p.x - 151.0, p.y - 151.0);
        const double v = (p.y - 151.0) / std::hypot(p.x - 151.0, p.y - 151.0);
        const dib::Rgb expected = is_long(p.value) || p.value < 500 ? MARK : MINOR_MARK;
        const int mx = int(std::floor(CX + 115 * u)), my = int(std::floor(CY + 115 * v));
        EXPECT_EQ(b.pixel(mx, my), expected) << "mark for " << p.value << " ft";
        EXPECT_GE(ink(b, p.x, p.y), 0.35 * (expected.r - FACE.r))
            << "outer end of the mark for " << p.value << " ft";
        const int ox = int(std::floor(p.x + 0.5 + 2.0 * u)),
                  oy = int(std::floor(p.y + 0.5 + 2.0 * v));
        EXPECT_EQ(b.pixel(ox, oy), FACE) << "beyond the mark for " << p.value << " ft";

        // Long marks reach in to about 99 pixels, short ones to about 108.
        const double inner = is_long(p.value) ? 102 : 111;
        const int ix = int(std::floor(CX + inner * u)), iy = int(std::floor(CY + inner * v));
        EXPECT_GT(ink(b, ix, iy), 100) << "inner part of the mark for " << p.value << " ft";
        const double before = is_long(p.value) ? 96 : 105;
        const int bx = int(std::floor(CX + before * u)), by = int(std::floor(CY + before * v));
        if (!near_text(bx, by)) {
            EXPECT_EQ(b.pixel(bx, by), FACE) << "inside the mark for " << p.value << " ft";
        }
    }
}

TEST(Dial, NoMarksOnTheArcFrom2500BackToZeroButTheLegends) {
    const dib::Bitmap& b = dial();
    // Between the 2500 mark (about 244 degrees) and OFF, and between OFF and
    // the zero mark, the scale band is bare face.
    for (int y = 20; y < 282; ++y) {
        for (int x = 20; x < 282; ++x) {
            const double r = std::hypot(x + 0.5 - CX, y + 0.5 - CY);
            const double a = angle_of(x + 0.5, y + 0.5);
            if (r >= 98 && r <= 125 && ((a > 247 && a < 338) || (a > 355 && a < 358.3))) {
                if (!near_text(x, y)) {
                    ASSERT_EQ(b.pixel(x, y), FACE) << "(" << x << "," << y << ") at " << a;
                }
            }
        }
    }
}

TEST(Dial, NothingIsPaintedNearTheCentre) {
    const dib::Bitmap& b = dial();
    for (int y = 110; y < 194; ++y) {
        for (int x = 110; x < 194; ++x) {
            if (std::hypot(x - 151.0, y - 151.0) <= 32.0) {
                ASSERT_EQ(b.pixel(x, y), FACE) << "(" << x << "," << y << ")";
            }
        }
    }
}

TEST(Dial, LampSocketIsA21PixelDiscCentredOn224_139) {
    const dib::Bitmap& b = dial();
    for (int y = 127; y <= 151; ++y) {
        for (int x = 212; x <= 236; ++x) {
            const bool inside = std::hypot(x - 224.0, y - 139.0) < 10.5;
            EXPECT_EQ(b.pixel(x, y), inside ? SOCKET : FACE) << "(" << x << "," << y << ")";
        }
    }
}

void PrintTo(const TextBox& t, std::ostream* os) {
    *os << t.text;
}

class DialText : public testing::TestWithParam<TextBox> {};

// Within a mark's own strip (along its ray, inside its width) paint belongs
// to the mark, not to a numeral that ends next to it.
bool on_a_mark(int x, int y) {
    for (const auto& p : vexlo_scales::dh_points) {
        const double len = std::hypot(p.x - 151.0, p.y - 151.0);
        const double u = (p.x - 151.0) / len, v = (p.y - 151.0) / len;
        const double dx = x + 0.5 - CX, dy = y + 0.5 - CY;
        const double along = dx * u + dy * v, across = std::abs(dx * v - dy * u);
        if (along > 98.0 && along < len + 1.5 && across < 3.5) {
            return true;
        }
    }
    return false;
}

TEST_P(DialText, InkFillsItsBoxWithinAPixel) {
    const TextBox& t = GetParam();
    const dib::Bitmap& b = dial();
    int x0 = 999, y0 = 999, x1 = -1, y1 = -1;
    bool full_colour = false;
    for (int y = t.y0 - 4; y <= t.y1 + 4; ++y) {
        for (int x = t.x0 - 4; x <= t.x1 + 4; ++x) {
            if (b.pixel(x, y) == FACE || b.pixel(x, y) == SOCKET || on_a_mark(x, y)) {
                continue;
            }
            full_colour = full_colour || b.pixel(x, y) == MARK;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    EXPECT_TRUE(full_colour) << "no pixel of the text in " << art::describe(MARK);
    EXPECT_NEAR(x0, t.x0, 1) << "left edge";
    EXPECT_NEAR(x1, t.x1, 1) << "right edge";
    EXPECT_NEAR(y0, t.y0, 1) << "top edge";
    EXPECT_NEAR(y1, t.y1, 1) << "bottom edge";
}

INSTANTIATE_TEST_SUITE_P(NumeralsAndLegends, DialText, testing::ValuesIn(TEXTS),
                         [](const testing::TestParamInfo<TextBox>& info) {
                             return std::string("_") + info.param.text;
                         });

TEST(Dial, NoPaintOnTheFaceButRimMarksNumeralsLegendsAndSocket) {
    const dib::Bitmap& b = dial();
    for (int y = 0; y < 302; ++y) {
        for (int x = 0; x < 302; ++x) {
            const dib::Rgb c = b.pixel(x, y);
            const bool socket = x >= 212 && x <= 236 && y >= 127 && y <= 151;
            if (c == art::BLACK || c == RIM || socket || on_a_mark(x, y) || near_text(x, y)) {
                continue; // each has its own test
            }
            ASSERT_EQ(c, FACE) << "(" << x << "," << y << ")";
        }
    }
}

} // namespace
