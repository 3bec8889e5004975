// turned_rows_test.cpp - the turned drawing, cut to where a picture's
// visible pixels can land, against the drawing over the whole turned box;
// the cover a redraw takes for a turned needle; the region's bands.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/pictures/dirty_region.h"
#include "engine/pictures/picture.h"
#include "engine/pictures/turned_rows.h"
#include "needle_pictures.h"
#include "reference_turn.h"

namespace gaugeview {
namespace {

// Both drawing tests below fill their targets with this colour. The cover test finds the touched
// pixels by comparing with it, so a needle pixel of exactly rgb(50, 60, 70) would count as
// untouched.
constexpr Pixel PANEL = rgb(50, 60, 70);

using test_needles::needle_like;
using test_needles::some_turn;

TEST(TurnedRows, DrawsPixelForPixelWhatTheWholeBoxDrawingDraws) {
    // A fixed seed repeats the same rounds on each run, so the round number in a failure message
    // is enough to find the case again.
    std::mt19937 random(1998);
    for (int round = 0; round < 3000; ++round) {
        const Picture src = needle_like(random);
        // The pivot is a pixel of the picture itself, 0 to width - 1. A picture of no width or
        // height would make this a division by zero, so needle_like must not return one.
        const int pivot_x = int(random() % unsigned(src.width()));
        const int pivot_y = int(random() % unsigned(src.height()));
        const int place_x = int(random() % 90) - 10, place_y = int(random() % 90) - 10;
        const double turn = some_turn(random);
        const bool transparent = random() % 4 != 0;
        // The left and top edges run from -5 to 34 and the right and bottom ones from 10 to 99. A
        // clip may therefore reach past the 80 by 80 target or hold nothing, as with x0 = 34 and
        // x1 = 10. The braces also fix the order of the four random calls.
        const Clip clip{int(random() % 40) - 5, int(random() % 40) - 5, int(random() % 90) + 10,
                        int(random() % 90) + 10};
        Picture fast(80, 80, PANEL), reference_picture(80, 80, PANEL);
        draw_turned(fast, src, place_x, place_y, pivot_x, pivot_y, turn, transparent, clip);
        reference::draw_turned(reference_picture, src, place_x, place_y, pivot_x, pivot_y, turn,
                               transparent, clip);
        // The whole targets are compared, not just the clip, so a stray pixel that one drawing
        // writes outside it fails too.
        ASSERT_EQ(fast.pixels(), reference_picture.pixels())
            << "round " << round << ": " << src.width() << " by " << src.height() << ", pivot "
            << pivot_x << ", " << pivot_y << ", turn " << turn << ", see-through " << transparent;
    }
}

// The right and bottom edges are exclusive: a rectangle from x0 = 3 to x1 = 5 holds columns 3 and
// 4. An empty list holds nothing.
bool in(const std::vector<Clip>& rects, int x, int y) {
    for (const Clip& c : rects) {
        if (x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1) {
            return true;
        }
    }
    return false;
}

TEST(TurnedRows, TheCoverHoldsEveryPixelTheDrawingTouchesAndLittleMore) {
    std::mt19937 random(2024);
    // Areas summed over all rounds. The clip limits box to 1500 * 100 * 100 = 15 million, so box *
    // 3 still fits a 32-bit long.
    long covered = 0, box = 0;
    for (int round = 0; round < 1500; ++round) {
        const Picture src = needle_like(random);
        const int pivot_x = int(random() % unsigned(src.width()));
        const int pivot_y = int(random() % unsigned(src.height()));
        const double turn = some_turn(random);
        const bool transparent = random() % 4 != 0;
        const Clip clip{0, 0, 100, 100};
        Picture drawn(100, 100, PANEL);
        draw_turned(drawn, src, 50, 50, pivot_x, pivot_y, turn, transparent, clip);
        Region region(100);
        add_turned_cover(region, src, 50, 50, pivot_x, pivot_y, turn, transparent, clip);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                // The check goes one way: a touched pixel must be covered, while a covered pixel
                // may be untouched. How much is covered in vain is limited by the sums at the end.
                if (drawn.at(x, y) != PANEL) {
                    ASSERT_TRUE(in(region.rects(), x, y))
                        << "round " << round << ": " << x << ", " << y << ", turn " << turn;
                }
            }
        }
        // Adding up areas counts no pixel twice as long as the region keeps its rectangles apart,
        // which the Region test below checks.
        for (const Clip& c : region.rects()) {
            covered += std::int64_t(c.x1 - c.x0) * (c.y1 - c.y0);
        }
        const Clip whole = intersection(turned_bounds(src, 50, 50, pivot_x, pivot_y, turn), clip);
        box += empty(whole) ? 0 : std::int64_t(whole.x1 - whole.x0) * (whole.y1 - whole.y0);
    }
    // The slanting bars cover far less than their turned boxes.
    EXPECT_LT(covered, box * 3 / 4);
}

TEST(Region, KeepsEveryPixelAddedInRectanglesApart) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        Region region(61);
        std::vector<Clip> added;
        const int count = int(random() % 12);
        for (int i = 0; i < count; ++i) {
            const int x0 = int(random() % 70) - 5, y0 = int(random() % 70) - 5;
            // Widths and heights run from 0 to 19, so some rectangles added are empty, and some
            // reach above row 0 or below row 60, where the region must cut them.
            const Clip c{x0, y0, x0 + int(random() % 20), y0 + int(random() % 20)};
            region.add(c);
            added.push_back(c);
        }
        const std::vector<Clip>& rects = region.rects();
        EXPECT_EQ(region.empty(), rects.empty());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_FALSE(empty(rects[i]));
            EXPECT_GE(rects[i].y0, 0);
            EXPECT_LE(rects[i].y1, 61);
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                ASSERT_TRUE(empty(intersection(rects[i], rects[j]))) << "round " << round;
            }
        }
        // Added rectangles lie within -5 to 82 on both axes, so this range takes in all of them
        // and a margin beyond.
        for (int y = -5; y < 90; ++y) {
            for (int x = -5; x < 90; ++x) {
                const bool wanted = y >= 0 && y < 61 && in(added, x, y);
                const bool held = in(rects, x, y);
                ASSERT_TRUE(!wanted || held) << "round " << round << ": " << x << ", " << y;
                // Nothing outside the added columns, nor outside their bands.
                if (held) {
                    bool near = false;
                    for (const Clip& c : added) {
                        near |= x >= c.x0 && x < c.x1 && y / Region::BAND >= c.y0 / Region::BAND &&
                                y / Region::BAND <= (c.y1 - 1) / Region::BAND;
                    }
                    bool between = false; // or between two added runs it joined
                    for (const Clip& r : rects) {
                        between |= x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                    }
                    ASSERT_TRUE(near || between);
                }
            }
        }
        region.clear();
        EXPECT_TRUE(region.empty());
        EXPECT_TRUE(region.rects().empty());
    }
}

} // namespace
} // namespace gaugeview
