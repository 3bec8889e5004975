// turned_sprite_test.cpp - a needle turned once and copied: pixel for pixel
// the turned drawing, whole and cut to clips; the changes found between two
// turns hold every pixel that differs; the cache shares a turn and keeps its
// memory.

#include <gtest/gtest.h>

#include <random>

#include "engine/pictures/turned_cache.h"
#include "engine/pictures/turned_sprite.h"
#include "needle_pictures.h"

namespace gaugeview {
namespace {

constexpr Pixel PANEL = rgb(50, 60, 70);

using test_needles::needle_like;
using test_needles::some_turn;

struct Needle {
    Picture src;
    int pivot_x, pivot_y, place_x, place_y;
    bool transparent;
};

Needle some_needle(std::mt19937& random) {
    Needle n{needle_like(random, true), 0, 0, int(random() % 90) - 10, int(random() % 90) - 10,
             random() % 4 != 0};
    n.pivot_x = int(random() % unsigned(n.src.width()));
    n.pivot_y = int(random() % unsigned(n.src.height()));
    return n;
}

TEST(TurnedSprite, DrawsPixelForPixelWhatTheTurnedDrawingDraws) {
    std::mt19937 random(1998);
    for (int round = 0; round < 3000; ++round) {
        const Needle n = some_needle(random);
        const double turn = some_turn(random);
        const Clip clip{int(random() % 40) - 5, int(random() % 40) - 5, int(random() % 90) + 10,
                        int(random() % 90) + 10};
        Picture turned(80, 80, PANEL), copied(80, 80, PANEL);
        draw_turned(turned, n.src, n.place_x, n.place_y, n.pivot_x, n.pivot_y, turn, n.transparent,
                    clip);
        const TurnedSprite sprite(n.src, n.place_x, n.place_y, n.pivot_x, n.pivot_y, turn,
                                  n.transparent);
        sprite.draw(copied, clip);
        ASSERT_EQ(turned.pixels(), copied.pixels())
            << "round " << round << ": " << n.src.width() << " by " << n.src.height() << ", pivot "
            << n.pivot_x << ", " << n.pivot_y << ", turn " << turn << ", see-through "
            << n.transparent;
        // Made again in the memory of another turn, it is the same.
        TurnedSprite again(n.src, n.place_x, n.place_y, n.pivot_x, n.pivot_y, turn + 77.0,
                           n.transparent);
        TurnedRows work;
        again.make(n.src, n.place_x, n.place_y, n.pivot_x, n.pivot_y, turn, n.transparent, work);
        Picture remade(80, 80, PANEL);
        again.draw(remade, clip);
        ASSERT_EQ(turned.pixels(), remade.pixels()) << "round " << round;
        ASSERT_LE(sprite.box().y1 - sprite.box().y0,
                  int(std::ceil(std::hypot(n.src.width(), n.src.height()))) + 8);
    }
}

bool in(const std::vector<Clip>& rects, int x, int y) {
    for (const Clip& c : rects) {
        if (x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1) {
            return true;
        }
    }
    return false;
}

TEST(TurnedSprite, TheChangesBetweenTwoTurnsHoldEveryPixelThatDiffers) {
    std::mt19937 random(2027);
    std::vector<Pixel> lines;
    long changes = 0, differing = 0;
    for (int round = 0; round < 1500; ++round) {
        const Needle n = some_needle(random);
        const double from = some_turn(random);
        // Mostly a small step, as a needle moves pass to pass.
        const double to =
            random() % 3 == 0 ? some_turn(random) : from + 0.5 + (random() % 40) / 10.0;
        const Clip clip{0, 0, 100, 100};
        const TurnedSprite a(n.src, 50, 50, n.pivot_x, n.pivot_y, from, n.transparent);
        const TurnedSprite b(n.src, 50, 50, n.pivot_x, n.pivot_y, to, n.transparent);
        Picture was(100, 100, PANEL), now(100, 100, PANEL);
        a.draw(was, clip);
        b.draw(now, clip);
        std::vector<Clip> runs{Clip{-9, -9, -8, -8}}; // what was there stays
        ASSERT_TRUE(sprite_changes(a, b, clip, 6, 100000, runs, lines));
        ASSERT_EQ(runs.front().x0, -9);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                if (was.at(x, y) != now.at(x, y)) {
                    ++differing;
                    ASSERT_TRUE(in(runs, x, y)) << "round " << round << ": " << x << ", " << y
                                                << ", turns " << from << " to " << to;
                }
            }
        }
        for (std::size_t i = 1; i < runs.size(); ++i) {
            const Clip& c = runs[i];
            ASSERT_FALSE(empty(c));
            ASSERT_LE(c.y1 - c.y0, 8);
            changes += std::int64_t(c.x1 - c.x0) * (c.y1 - c.y0);
        }
        // Too many rectangles: none added, and the caller draws both whole.
        std::vector<Clip> few;
        if (runs.size() > 3) {
            EXPECT_FALSE(sprite_changes(a, b, clip, 6, 1, few, lines));
            EXPECT_TRUE(few.empty());
        }
    }
    // The changes are the differing pixels and a few joined to them.
    EXPECT_LT(changes, differing * 4);
}

TEST(TurnedCache, OneTurnIsMadeOnceForEveryoneAndItsMemoryIsKept) {
    Picture src(40, 9, TRANSPARENT_COLOUR);
    for (int x = 0; x < 40; ++x) {
        for (int y = 3; y < 6; ++y) {
            src.at(x, y) = rgb(200, unsigned(x), 10);
        }
    }
    src.index_runs();
    const auto owner = std::make_shared<int>(0);
    TurnedCache cache;
    const auto first = cache.sprite(owner, src, 50, 50, 4, 4, 30.0, true);
    const auto again = cache.sprite(owner, src, 50, 50, 4, 4, 30.0, true);
    EXPECT_EQ(first, again);
    EXPECT_EQ(cache.sprites_made(), 1u);
    // Another place or turn is another sprite.
    EXPECT_NE(cache.sprite(owner, src, 51, 50, 4, 4, 30.0, true), first);
    EXPECT_NE(cache.sprite(owner, src, 50, 50, 4, 4, 30.5, true), first);
    EXPECT_EQ(cache.sprites_made(), 3u);

    // The changes of one step are found once for all who ask.
    const auto next = cache.sprite(owner, src, 50, 50, 4, 4, 31.0, true);
    const Clip clip{0, 0, 100, 100};
    const std::vector<Clip>* moved = cache.changes(*first, *next, clip);
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(moved->empty());
    EXPECT_EQ(cache.changes(*first, *next, clip), moved);
    EXPECT_EQ(cache.changes_found(), 1u);

    // A needle turning on and on, shown by one gauge at a time, turns in
    // the memory of the turns no longer shown.
    TurnedCache::Sprite shown = first;
    const TurnedSprite* seen[64] = {};
    for (int step = 0; step < 64; ++step) {
        shown = cache.sprite(owner, src, 50, 50, 4, 4, 100.0 + step, true);
        seen[step] = shown.get();
    }
    int distinct = 0;
    for (int i = 0; i < 64; ++i) {
        bool before = false;
        for (int j = 0; j < i; ++j) {
            before = before || seen[j] == seen[i];
        }
        distinct += before ? 0 : 1;
    }
    EXPECT_LE(distinct, 8);
}

} // namespace
} // namespace gaugeview
