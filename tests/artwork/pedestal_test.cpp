// pedestal_test.cpp - the pedestal overlay (800 x 600): its colour table slot
// by slot, every see-through area, the spans of the slanted column and its
// base, and the painted details whose place is given.

#include "gau_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

const dib::Bitmap& pedestal() {
    return art::picture(gauge_pictures::PEDESTAL_OVERLAY);
}

constexpr int TRANSPARENT_SLOT = 196;

bool see_through(const dib::Bitmap& b, int x, int y) {
    return b.index(x, y) == TRANSPARENT_SLOT;
}

TEST(PedestalPalette, FixedSlotsHoldTheWindowsColoursAndSlot196IsBlack) {
    const dib::Bitmap& b = pedestal();
    const std::pair<int, dib::Rgb> fixed[] = {
        {0, {2, 2, 2}},         {1, {128, 0, 0}},       {2, {0, 128, 0}},
        {3, {128, 128, 0}},     {4, {0, 0, 128}},       {5, {128, 0, 128}},
        {6, {0, 128, 128}},     {7, {192, 192, 192}},   {8, {192, 220, 192}},
        {9, {166, 202, 240}},   {246, {255, 251, 240}}, {247, {160, 160, 164}},
        {248, {128, 128, 128}}, {249, {255, 0, 0}},     {250, {0, 255, 0}},
        {251, {255, 255, 0}},   {252, {0, 0, 255}},     {253, {255, 0, 255}},
        {254, {0, 255, 255}},   {255, {255, 255, 255}}, {195, {247, 82, 16}},
        {196, {0, 0, 0}},       {197, {255, 82, 16}},
    };
    for (auto [slot, colour] : fixed) {
        EXPECT_EQ(b.palette[std::size_t(slot)], colour) << "slot " << slot;
    }
    for (int slot = 205; slot <= 245; ++slot) {
        EXPECT_EQ(b.palette[std::size_t(slot)], (dib::Rgb{255, 255, 255})) << "slot " << slot;
    }
    for (int slot = 0; slot < 256; ++slot) {
        if (slot != TRANSPARENT_SLOT) {
            EXPECT_NE(b.palette[std::size_t(slot)], art::BLACK) << "slot " << slot;
        }
    }
}

TEST(PedestalPalette, PixelsUse127SlotsWithSlot0TheMostCommonPaint) {
    const dib::Bitmap& b = pedestal();
    std::array<long, 256> count{};
    for (std::uint8_t v : b.indices) {
        ++count[v];
    }
    int used = 0;
    for (int slot = 0; slot < 256; ++slot) {
        if (count[std::size_t(slot)] > 0) {
            ++used;
            EXPECT_TRUE(slot == 0 || (slot >= 10 && slot <= 204)) << "slot " << slot << " is used";
        }
    }
    EXPECT_EQ(used, 127);
    for (int slot = 1; slot < 256; ++slot) {
        if (slot != TRANSPARENT_SLOT) {
            EXPECT_GT(count[0], count[std::size_t(slot)]) << "slot " << slot;
        }
    }
    // The own colours run from dark tints to the brightest amber.
    EXPECT_NE(std::find(b.palette.begin() + 10, b.palette.begin() + 205, dib::Rgb{16, 8, 0}),
              b.palette.begin() + 205);
    EXPECT_EQ(b.palette[204], (dib::Rgb{255, 165, 33}));
}

// Screen window rows step in by these at their rounded corners.
constexpr int STEPS[9] = {9, 7, 5, 4, 3, 2, 2, 1, 1};

struct Rect {
    int x0, y0, x1, y1;
};
constexpr Rect WINDOWS[] = {
    {0, 350, 82, 363},  {88, 350, 181, 363}, {204, 354, 221, 366}, {66, 387, 103, 399},
    {33, 408, 50, 420}, {76, 406, 93, 418},  {116, 408, 133, 420}, {162, 408, 179, 420},
};

bool in_screen(int x, int y) {
    if (y >= 454 && y <= 576) {
        const int step = y - 454 < 9 ? STEPS[y - 454] : 576 - y < 9 ? STEPS[576 - y] : 0;
        return x >= 12 + step && x <= 135 - step;
    }
    if (y >= 597) {
        const int step = STEPS[y - 597];
        return x >= 12 + step && x <= 135 - step;
    }
    return false;
}

// Painted columns of the slanted column and its base in row y: the pixels
// between the open area on the left (if the row has one) and the one on the
// right. Fails the test if the row's see-through pixels are not those areas.
std::pair<int, int> column_span(const dib::Bitmap& b, int y) {
    int left = 0;
    if (y >= 107 && y <= 292) {
        while (left < 224 && see_through(b, left, y)) {
            ++left;
        }
        EXPECT_GT(left, 0) << "row " << y << " has no open area left of the column";
    }
    int right = 223;
    if (y >= 104 && y <= 329) {
        while (right >= 0 && see_through(b, right, y)) {
            --right;
        }
        EXPECT_LT(right, 223) << "row " << y << " has no open area right of the column";
    }
    return {left, right};
}

TEST(PedestalShape, SeeThroughAreasAreExactlyTheListedOnes) {
    const dib::Bitmap& b = pedestal();
    for (int y = 0; y < 600; ++y) {
        const auto [left, right] = column_span(b, y);
        for (int x = 0; x < 800; ++x) {
            bool open = x >= 224 || x < left || x > right || in_screen(x, y);
            for (const Rect& w : WINDOWS) {
                open = open || (x >= w.x0 && x <= w.x1 && y >= w.y0 && y <= w.y1);
            }
            ASSERT_EQ(see_through(b, x, y), open) << "(" << x << "," << y << ")";
        }
    }
}

TEST(PedestalShape, ColumnLeansLeftAndItsBaseWidensToTheGivenSpans) {
    const dib::Bitmap& b = pedestal();
    const std::tuple<int, int, int> spans[] = {
        {124, 62, 150}, {280, 24, 88}, {304, 0, 126}, {316, 0, 198}};
    for (auto [y, x0, x1] : spans) {
        EXPECT_EQ(column_span(b, y), std::make_pair(x0, x1)) << "row " << y;
    }
    // Straight edges leaning left: each row's span starts and ends no further
    // right than the row above, from row 107 to row 280.
    std::pair<int, int> prev = column_span(b, 107);
    for (int y = 108; y <= 280; ++y) {
        const auto span = column_span(b, y);
        EXPECT_LE(span.first, prev.first) << "row " << y;
        EXPECT_LE(span.second, prev.second) << "row " << y;
        prev = span;
    }
    // The open areas stop short of row 330, which is painted across.
    for (int x = 0; x < 224; ++x) {
        EXPECT_FALSE(see_through(b, x, 330)) << "column " << x;
        EXPECT_FALSE(see_through(b, x, 103)) << "column " << x;
    }
    EXPECT_TRUE(see_through(b, 223, 329));
    EXPECT_TRUE(see_through(b, 0, 292));
    EXPECT_FALSE(see_through(b, 0, 293));
    EXPECT_TRUE(see_through(b, 223, 104));
    EXPECT_FALSE(see_through(b, 0, 106));
    EXPECT_TRUE(see_through(b, 0, 107));
}

TEST(PedestalPaint, ButtonsGlowOnRow497AndTheApertureIsANearBlackDisc) {
    const dib::Bitmap& b = pedestal();
    for (auto [x0, x1] : {std::pair{167, 181}, {182, 197}, {203, 217}}) {
        for (int x = x0; x <= x1; ++x) {
            EXPECT_EQ(b.pixel(x, 497), (dib::Rgb{255, 165, 33})) << "button glow at column " << x;
        }
    }
    auto dark_tint = [](dib::Rgb c) {
        return std::max({c.r, c.g, c.b}) <= 40 && c.g <= c.r && std::abs(int(c.r) - c.b) <= 4;
    };
    for (int i = 160; i <= 214; ++i) {
        EXPECT_TRUE(dark_tint(b.pixel(i, 543))) << "aperture at (" << i << ",543)";
        EXPECT_TRUE(dark_tint(b.pixel(187, i + 356))) << "aperture at (187," << i + 356 << ")";
    }
    EXPECT_FALSE(dark_tint(b.pixel(159, 543)));
    EXPECT_FALSE(dark_tint(b.pixel(215, 543)));
    EXPECT_FALSE(dark_tint(b.pixel(187, 515)));
    EXPECT_FALSE(dark_tint(b.pixel(187, 571)));
    EXPECT_EQ(b.pixel(187, 543), (dib::Rgb{8, 0, 8}));
}

TEST(PedestalPaint, DarkSurfacesAreTheNearBlackOfSlot0) {
    const dib::Bitmap& b = pedestal();
    // Samples of the block, the column, the strip and the screen frame.
    for (auto [x, y] : {std::pair{110, 2}, {100, 200}, {150, 340}, {5, 500}, {60, 590}}) {
        EXPECT_EQ(b.index(x, y), 0) << "(" << x << "," << y << ")";
    }
}

} // namespace
