// flap_lamps_test.cpp - the flap lights' unlit and lit pictures: every pixel
// span of the two lamps, the four colours of each picture, the shared slots,
// and the star of light that only the lit lenses hold.

#include "gau_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Compares the unlit and lit pictures of a pair of lamps pixel by pixel, against tables written
// out here and against each other. SPAN and LEFT give the shape, and UNLIT and LIT give the four
// colours of each state. The first tests check each picture alone for shape, outline and colours.
// The later ones compare palette slots, within one picture or between the two, so they can tell a
// change of slot from a change of shade.
const dib::Bitmap& unlit() {
    return art::picture(gauge_pictures::FLAP_LAMPS_UNLIT);
}
const dib::Bitmap& lit() {
    return art::picture(gauge_pictures::FLAP_LAMPS_LIT);
}

// Lamp columns of each row, from the lamp's left edge.
constexpr int SPAN[15][2] = {{5, 9},  {3, 11}, {2, 12}, {1, 13}, {1, 13}, {0, 14}, {0, 14}, {0, 14},
                             {0, 14}, {0, 14}, {1, 13}, {1, 13}, {2, 12}, {3, 11}, {5, 9}};
constexpr int LEFT[2] = {0, 22};

// y must be 0 to 14, since it indexes SPAN directly. Columns 15 to 21 belong to neither lamp: x =
// 18 is 18 from the left lamp's edge and -4 from the right one's, outside every span.
bool in_lamp(int x, int y) {
    for (int left : LEFT) {
        if (x - left >= SPAN[y][0] && x - left <= SPAN[y][1]) {
            return true;
        }
    }
    return false;
}

struct Colours {
    dib::Rgb outline, dark, light, highlight;
};
constexpr Colours UNLIT{{13, 13, 13}, {8, 34, 8}, {11, 45, 11}, {63, 76, 42}};
constexpr Colours LIT{{24, 24, 24}, {15, 63, 15}, {20, 84, 20}, {123, 148, 82}};

TEST(FlapLamps, BothPicturesPaintExactlyTheTwoLamps) {
    for (const dib::Bitmap* b : {&unlit(), &lit()}) {
        // These sizes are fatal checks because the loops below use 37 and 15 as fixed bounds; 37
        // is the right lamp's offset 22 plus its 15 columns.
        ASSERT_EQ(b->width, 37);
        ASSERT_EQ(b->rows(), 15);
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 37; ++x) {
                // Comparing two truth values tests both ways: a hole inside a lamp fails just as a
                // stray pixel outside it does.
                EXPECT_EQ(b->pixel(x, y) != art::BLACK, in_lamp(x, y))
                    << "(" << x << "," << y << ")";
            }
        }
    }
}

TEST(FlapLamps, OutlineIsTheEndsOfEveryRowAndTheTopAndBottomRows) {
    for (auto [b, c] : {std::pair{&unlit(), UNLIT}, {&lit(), LIT}}) {
        for (int left : LEFT) {
            for (int y = 0; y < 15; ++y) {
                for (int x = SPAN[y][0]; x <= SPAN[y][1]; ++x) {
                    const bool outline = y == 0 || y == 14 || x == SPAN[y][0] || x == SPAN[y][1];
                    // The outline colour must be on the edge and nowhere else in the lamp. In row
                    // 1, for example, only columns 3 and 11 may hold it.
                    EXPECT_EQ(b->pixel(left + x, y) == c.outline, outline)
                        << "(" << left + x << "," << y << ")";
                }
            }
        }
    }
}

TEST(FlapLamps, EachPictureUsesOnlyItsFourColoursAndTheSeeThroughBlack) {
    for (auto [b, c] : {std::pair{&unlit(), UNLIT}, {&lit(), LIT}}) {
        // Tuples supply the ordering that std::set needs.
        const std::set<std::tuple<int, int, int>> allowed = {
            {0, 0, 0},
            {c.outline.r, c.outline.g, c.outline.b},
            {c.dark.r, c.dark.g, c.dark.b},
            {c.light.r, c.light.g, c.light.b},
            {c.highlight.r, c.highlight.g, c.highlight.b}};
        std::set<std::tuple<int, int, int>> used;
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 37; ++x) {
                const dib::Rgb p = b->pixel(x, y);
                used.insert({p.r, p.g, p.b});
            }
        }
        // Set equality also fails when a listed colour is never painted, not only when an extra
        // one turns up.
        EXPECT_EQ(used, allowed);
    }
}

TEST(FlapLamps, UnlitLampsAreIdenticalWithTheirArcOfNinePixels) {
    const dib::Bitmap& b = unlit();
    int arc = 0;
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x) {
            // Slots are compared, not colours, so the arc needs counting in the left lamp only;
            // the right one repeats it.
            EXPECT_EQ(b.index(x, y), b.index(22 + x, y)) << "(" << x << "," << y << ")";
            if (b.pixel(x, y) == UNLIT.highlight) {
                ++arc;
                EXPECT_TRUE(y >= 1 && y <= 7 && x <= 7) << "arc pixel (" << x << "," << y << ")";
            }
        }
    }
    EXPECT_EQ(arc, 9);
    // Dark middle, lighter ring, dark again along the edge.
    EXPECT_EQ(b.pixel(7, 7), UNLIT.dark);
    EXPECT_EQ(b.pixel(12, 7), UNLIT.light);
    EXPECT_EQ(b.pixel(13, 7), UNLIT.dark);
}

TEST(FlapLamps, LitPictureDiffersOnlyByAStarInTheMiddleOfEachLens) {
    const dib::Bitmap& off = unlit();
    const dib::Bitmap& on = lit();
    for (int lamp = 0; lamp < 2; ++lamp) {
        int to_highlight = 0, to_light = 0;
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 15; ++x) {
                const int px = LEFT[lamp] + x;
                // Slots are compared because the shades differ between the pictures even where the
                // lamp part is the same. This relies on both palettes giving a slot the same part,
                // which the last test checks.
                if (on.index(px, y) == off.index(px, y)) {
                    continue;
                }
                EXPECT_TRUE(y >= 3 && y <= 11 && x >= 3 && x <= 11)
                    << "change outside the middle at (" << px << "," << y << ")";
                if (on.pixel(px, y) == LIT.highlight) {
                    ++to_highlight;
                } else if (on.pixel(px, y) == LIT.light && off.pixel(px, y) == UNLIT.dark) {
                    ++to_light;
                } else {
                    ADD_FAILURE() << "unexpected change at (" << px << "," << y << ")";
                }
            }
        }
        // The tolerance allows 32 to 42 highlight pixels and 11 to 21 light ones in each lamp.
        EXPECT_NEAR(to_highlight, 37, 5) << "lamp " << lamp;
        EXPECT_NEAR(to_light, 16, 5) << "lamp " << lamp;
    }
    bool differ = false;
    for (int y = 3; y <= 11; ++y) {
        for (int x = 3; x <= 11; ++x) {
            // One differing pixel is enough. Only the middle 9 by 9 block is searched, as changes
            // elsewhere fail above.
            differ = differ || on.index(x, y) != on.index(22 + x, y);
        }
    }
    EXPECT_TRUE(differ) << "the two lit stars should not be identical";
}

// The lit picture uses the same slot for the same part of the lamp, holding
// the lit shade of the unlit colour.
TEST(FlapLamps, SharedSlotsHoldTheUnlitAndLitShadeOfOnePart) {
    const dib::Bitmap& off = unlit();
    const dib::Bitmap& on = lit();
    const std::pair<dib::Rgb, dib::Rgb> parts[] = {{art::BLACK, art::BLACK},
                                                   {UNLIT.outline, LIT.outline},
                                                   {UNLIT.dark, LIT.dark},
                                                   {UNLIT.light, LIT.light},
                                                   {UNLIT.highlight, LIT.highlight}};
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 37; ++x) {
            // Slots are gathered from both pictures, so one used only by the lit star is checked
            // too. Palette slots that no pixel uses are not looked at.
            for (const dib::Bitmap* b : {&off, &on}) {
                const std::uint8_t slot = b->index(x, y);
                // The same slot is read in both palettes: one holding (8,34,8) unlit must hold
                // (15,63,15) lit, and pairing it with another part's shade fails.
                const std::pair<dib::Rgb, dib::Rgb> pair{off.palette[slot], on.palette[slot]};
                EXPECT_NE(std::find(std::begin(parts), std::end(parts), pair), std::end(parts))
                    << "slot " << int(slot) << " at (" << x << "," << y << ")";
            }
        }
    }
}

} // namespace
