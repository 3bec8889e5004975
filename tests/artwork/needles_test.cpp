// needles_test.cpp - the pictures that turn about the dial centre: the
// pointer needle's hub, ring, cap and shaft rows, the blank needle, and the
// decision-height marker's rows.

#include "gau_pictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr dib::Rgb HUB{20, 28, 31};
constexpr dib::Rgb RING{8, 8, 8};
constexpr dib::Rgb STEEL{160, 160, 160};
constexpr dib::Rgb OLIVE{150, 170, 0};

TEST(PointerNeedle, HubRingAndCapAreCentredOnThePivot) {
    const dib::Bitmap& b = art::picture("Vexlo.gau", 0x2000);
    for (int y = 0; y < 49; ++y) {
        for (int x = 0; x < 49; ++x) {
            const double d = std::hypot(x - 24.0, y - 24.0);
            if (d < 24.0) {
                ASSERT_NE(b.pixel(x, y), art::BLACK) << "hub pixel (" << x << "," << y << ")";
            }
            if (d > 25.0 && !(y >= 19 && y <= 29)) {
                ASSERT_EQ(b.pixel(x, y), art::BLACK) << "outside the hub (" << x << "," << y << ")";
            }
        }
    }
    // The hub spans columns and rows 0 to 48.
    EXPECT_NE(b.pixel(0, 24), art::BLACK);
    EXPECT_NE(b.pixel(24, 0), art::BLACK);
    EXPECT_NE(b.pixel(24, 48), art::BLACK);
    EXPECT_EQ(b.pixel(0, 0), art::BLACK);
    EXPECT_EQ(b.pixel(5, 24), HUB);
    EXPECT_EQ(b.pixel(24, 40), HUB);
    // Ring 23 across (13..35), cap 9 across (20..28) with a brighter edge.
    for (auto [x, y] : {std::pair{13, 24}, {35, 24}, {24, 13}, {24, 35}}) {
        EXPECT_EQ(b.pixel(x, y), RING) << "ring at (" << x << "," << y << ")";
    }
    EXPECT_EQ(b.pixel(12, 24), HUB);
    EXPECT_EQ(b.pixel(36, 24), HUB);
    EXPECT_EQ(b.pixel(24, 24), STEEL);
    EXPECT_EQ(b.pixel(27, 24), STEEL);
    for (auto [x, y] : {std::pair{20, 24}, {28, 24}, {24, 20}, {24, 28}}) {
        EXPECT_GE(b.pixel(x, y).r, 120) << "cap edge at (" << x << "," << y << ")";
    }
    for (auto [x, y] : {std::pair{19, 24}, {29, 24}, {24, 19}, {24, 29}}) {
        EXPECT_LT(b.pixel(x, y).r, 60) << "outside the cap at (" << x << "," << y << ")";
    }
    int brightest = 0;
    for (int y = 20; y <= 28; ++y) {
        for (int x = 20; x <= 28; ++x) {
            brightest = std::max(brightest, int(b.pixel(x, y).r));
        }
    }
    EXPECT_EQ(brightest, 247) << "the cap's edge is picked out up to (247,247,247)";
}

TEST(PointerNeedle, ShaftRowsEndWhereGivenAndTheTipIsRow24) {
    const dib::Bitmap& b = art::picture("Vexlo.gau", 0x2000);
    const int last[11] = {111, 115, 117, 119, 121, 123, 121, 119, 117, 115, 111};
    for (int i = 0; i < 11; ++i) {
        const int y = 19 + i;
        for (int x = 48; x <= last[i]; ++x) {
            ASSERT_NE(b.pixel(x, y), art::BLACK) << "shaft pixel (" << x << "," << y << ")";
        }
        for (int x = last[i] + 1; x < 125; ++x) {
            ASSERT_EQ(b.pixel(x, y), art::BLACK) << "beyond the shaft (" << x << "," << y << ")";
        }
        for (int x = 50; x <= last[i] - 4; ++x) {
            ASSERT_EQ(b.pixel(x, y), STEEL) << "shaft (" << x << "," << y << ")";
        }
    }
    for (int y : {18, 30}) {
        for (int x = 49; x < 125; ++x) {
            ASSERT_EQ(b.pixel(x, y), art::BLACK) << "beside the shaft (" << x << "," << y << ")";
        }
    }
}

TEST(BlankNeedle, EveryPixelIsTheTransparentBlack) {
    const dib::Bitmap& b = art::picture("Vexlo.gau", 0x2003);
    ASSERT_EQ(b.width, 125);
    ASSERT_EQ(b.rows(), 49);
    for (int y = 0; y < 49; ++y) {
        for (int x = 0; x < 125; ++x) {
            ASSERT_EQ(b.pixel(x, y), art::BLACK) << "(" << x << "," << y << ")";
        }
    }
}

TEST(DhMarker, TriangleRowsRunFromTheGivenColumnToTheRightEdge) {
    const dib::Bitmap& b = art::picture("Vexlo.gau", 0x2006);
    const int first[17] = {126, 124, 122, 120, 118, 116, 114, 112, 111,
                           112, 114, 116, 118, 120, 122, 124, 126};
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 128; ++x) {
            const bool inside = x >= first[y];
            EXPECT_EQ(b.pixel(x, y) != art::BLACK, inside) << "(" << x << "," << y << ")";
        }
        if (y > 0 && y < 16) {
            EXPECT_EQ(b.pixel(127, y), OLIVE) << "row " << y;
        }
    }
    for (int x = 113; x < 128; ++x) {
        EXPECT_EQ(b.pixel(x, 8), OLIVE) << "middle row, column " << x;
    }
}

} // namespace
