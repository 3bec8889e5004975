// radar_lamps_test.cpp - the radar altimeter's green and orange lamps: a
// round lens filling the 19 x 19 square, its widest and narrowest rows, its
// colours, and dark corners with no pure black anywhere.

#include "gau_pictures.h"

#include <gtest/gtest.h>

namespace {

struct Lamp {
    const gauge_pictures::Picture* picture;
    dib::Rgb body, highlight, edge_light, edge_dark;
    int hl_y0, hl_y1, hl_x0, hl_x1;
};

void PrintTo(const Lamp& l, std::ostream* os) {
    *os << l.picture->file;
}

// The corners are shades of grey; the lens is coloured.
bool lens(dib::Rgb c) {
    return !(c.r == c.g && c.g == c.b);
}

class RadarLamp : public testing::TestWithParam<Lamp> {};

TEST_P(RadarLamp, LensFillsTheSquareWithTheGivenRows) {
    const dib::Bitmap& b = art::picture(*GetParam().picture);
    for (int y = 5; y <= 12; ++y) {
        for (int x = 0; x < 19; ++x) {
            EXPECT_TRUE(lens(b.pixel(x, y))) << "row " << y << " column " << x;
        }
    }
    for (int y : {0, 18}) {
        for (int x = 0; x < 19; ++x) {
            EXPECT_EQ(lens(b.pixel(x, y)), x >= 5 && x <= 13) << "row " << y << " column " << x;
        }
    }
    // Round: every other row is narrower than the widest, wider than the ends.
    for (int y = 1; y < 18; ++y) {
        int n = 0;
        for (int x = 0; x < 19; ++x) {
            n += lens(b.pixel(x, y));
        }
        if (y < 5 || y > 12) {
            EXPECT_GT(n, 9) << "row " << y;
            EXPECT_LT(n, 19) << "row " << y;
        }
    }
}

TEST_P(RadarLamp, ColoursOfBodyHighlightEdgeAndCorners) {
    const Lamp& l = GetParam();
    const dib::Bitmap& b = art::picture(*l.picture);
    bool body = false, highlight = false, edge_light = false, edge_dark = false;
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 19; ++x) {
            const dib::Rgb c = b.pixel(x, y);
            body = body || c == l.body;
            edge_light = edge_light || c == l.edge_light;
            edge_dark = edge_dark || c == l.edge_dark;
            if (c == l.highlight) {
                highlight = true;
                EXPECT_TRUE(y >= l.hl_y0 && y <= l.hl_y1 && x >= l.hl_x0 && x <= l.hl_x1)
                    << "highlight outside the middle at (" << x << "," << y << ")";
            }
            if (!lens(c)) {
                EXPECT_GE(c.r, 4) << "corner (" << x << "," << y << ")";
                EXPECT_LE(c.r, 20) << "corner (" << x << "," << y << ")";
            }
        }
    }
    EXPECT_TRUE(body) << art::describe(l.body);
    EXPECT_TRUE(highlight) << art::describe(l.highlight);
    EXPECT_TRUE(edge_light) << art::describe(l.edge_light);
    EXPECT_TRUE(edge_dark) << art::describe(l.edge_dark);
    EXPECT_EQ(b.pixel(0, 0), (dib::Rgb{4, 4, 4}));
    EXPECT_EQ(b.pixel(18, 18), (dib::Rgb{4, 4, 4}));
    // Where the corners meet the lens they brighten to (20,20,20).
    EXPECT_EQ(b.pixel(4, 0), (dib::Rgb{20, 20, 20}));
    const dib::Rgb middle = b.pixel(9, 9);
    EXPECT_TRUE(middle == l.body || middle == l.highlight) << art::describe(middle);
}

// clang-format off
const Lamp LAMPS[] = {
    {&gauge_pictures::VEXLO_GREEN_LAMP,  {100, 200, 0}, {0, 255, 0},   {23, 107, 23}, {3, 11, 3}, 3, 15, 5, 14},
    {&gauge_pictures::VEXLO_ORANGE_LAMP, {170, 85, 0},  {255, 128, 0}, {84, 20, 28},  {11, 3, 4}, 4, 13, 5, 13},
};
// clang-format on

std::string lamp_name(const testing::TestParamInfo<Lamp>& info) {
    return info.param.picture == &gauge_pictures::VEXLO_GREEN_LAMP ? "green" : "orange";
}

INSTANTIATE_TEST_SUITE_P(GreenAndOrange, RadarLamp, testing::ValuesIn(LAMPS), lamp_name);

} // namespace
