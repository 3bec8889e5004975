// needles_test.cpp - the pictures that turn about the dial centre: the
// pointer needle's hub, ring, cap and shaft rows, the blank needle, and the
// decision-height marker's rows. Shaft, hub colour and marker are checked on
// every pixel; only the ring and cap are smoothed.

#include "gau_pictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr dib::Rgb HUB{20, 28, 31};
constexpr dib::Rgb RING{8, 8, 8};
constexpr dib::Rgb STEEL{160, 160, 160};
constexpr dib::Rgb OLIVE{150, 170, 0};

// Last column of each shaft row, rows 19..29; every row starts at column 48.
constexpr int SHAFT_END[11] = {111, 115, 117, 119, 121, 123, 121, 119, 117, 115, 111};

bool on_shaft(int x, int y) {
    return y >= 19 && y <= 29 && x >= 48 && x <= SHAFT_END[y - 19];
}

TEST(PointerNeedle, EveryPixelIsShaftSteelHubColourOrSeeThrough) {
    const dib::Bitmap& b = art::picture(gauge_pictures::VEXLO_POINTER_NEEDLE);
    ASSERT_EQ(b.width, 125);
    ASSERT_EQ(b.rows(), 49);
    for (int y = 0; y < 49; ++y) {
        for (int x = 0; x < 125; ++x) {
            const dib::Rgb c = b.pixel(x, y);
            const double d = std::hypot(x - 24.0, y - 24.0);
            if (on_shaft(x, y)) {
                ASSERT_EQ(c, STEEL) << "shaft (" << x << "," << y << ")";
            } else if (d > 25.0) {
                ASSERT_EQ(c, art::BLACK) << "outside hub and shaft (" << x << "," << y << ")";
            } else if (d >= 24.0) {
                // The hub disc's edge: hub colour or see-through, never a shade.
                ASSERT_TRUE(c == HUB || c == art::BLACK)
                    << "hub edge (" << x << "," << y << ") is " << art::describe(c);
            } else if (d >= 12.5) {
                ASSERT_EQ(c, HUB) << "hub around the ring (" << x << "," << y << ")";
            } else {
                ASSERT_NE(c, art::BLACK) << "ring or cap (" << x << "," << y << ")";
            }
        }
    }
}

TEST(PointerNeedle, HubRingAndCapAreCentredOnThePivot) {
    const dib::Bitmap& b = art::picture(gauge_pictures::VEXLO_POINTER_NEEDLE);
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

TEST(BlankNeedle, EveryPixelIsTheTransparentBlack) {
    const dib::Bitmap& b = art::picture(gauge_pictures::VEXLO_BLANK_NEEDLE);
    ASSERT_EQ(b.width, 125);
    ASSERT_EQ(b.rows(), 49);
    for (int y = 0; y < 49; ++y) {
        for (int x = 0; x < 125; ++x) {
            ASSERT_EQ(b.pixel(x, y), art::BLACK) << "(" << x << "," << y << ")";
        }
    }
}

TEST(DhMarker, TriangleIsSolidOliveOnItsRowsAndEverythingElseSeeThrough) {
    const dib::Bitmap& b = art::picture(gauge_pictures::VEXLO_DH_MARKER);
    ASSERT_EQ(b.width, 128);
    ASSERT_EQ(b.rows(), 17);
    // First filled column of each row, rows 0..16; every row runs to 127.
    const int first[17] = {126, 124, 122, 120, 118, 116, 114, 112, 111,
                           112, 114, 116, 118, 120, 122, 124, 126};
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 128; ++x) {
            ASSERT_EQ(b.pixel(x, y), x >= first[y] ? OLIVE : art::BLACK)
                << "(" << x << "," << y << ")";
        }
    }
}

} // namespace
