// drawn_part_test.cpp - the wholly drawn part of a picture: the square
// found about its middle, and the part dropped as soon as a draw leaves an
// UNDRAWN pixel in it, found again later.

#include <gtest/gtest.h>

#include <random>

#include "engine/pictures/drawn_part.h"

namespace gaugeview {
namespace {

constexpr Pixel INK = rgb(10, 200, 30);

// A disc of ink on UNDRAWN, as a dial drawn alone leaves it.
Picture disc(int width, int height, int radius) {
    Picture p(width, height, UNDRAWN);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x - width / 2, dy = y - height / 2;
            if (dx * dx + dy * dy <= radius * radius) {
                p.at(x, y) = INK;
            }
        }
    }
    return p;
}

Clip grown(Clip c) {
    return Clip{c.x0 - 1, c.y0 - 1, c.x1 + 1, c.y1 + 1};
}

TEST(DrawnPart, TheSquareIsWhollyDrawnAndTheNextOneIsNot) {
    struct Case {
        int width, height, radius;
    } cases[] = {{302, 302, 140}, {61, 40, 25}, {9, 9, 0}, {1, 1, 0}, {100, 30, 200}, {2, 7, 1}};
    for (const Case& c : cases) {
        const Picture p = disc(c.width, c.height, c.radius);
        const Clip square = drawn_square(p);
        ASSERT_FALSE(empty(square)) << c.width << " by " << c.height;
        EXPECT_TRUE(all_drawn(p, square));
        const Clip whole{0, 0, p.width(), p.height()};
        const Clip next = intersection(grown(square), whole);
        const bool whole_picture = next.x0 == square.x0 && next.y0 == square.y0 &&
                                   next.x1 == square.x1 && next.y1 == square.y1;
        EXPECT_TRUE(whole_picture || !all_drawn(p, next)) << c.width << " by " << c.height;
    }
    // A middle left undrawn: no part.
    Picture ring = disc(50, 50, 20);
    ring.at(25, 25) = UNDRAWN;
    EXPECT_TRUE(empty(drawn_square(ring)));
    EXPECT_TRUE(empty(drawn_square(Picture())));
}

TEST(DrawnPart, IsDroppedWhenADrawBreaksItAndFoundAgainLater) {
    Picture p = disc(80, 80, 35);
    DrawnPart part;
    part.follow(p, {Clip{0, 0, 80, 80}});
    const Clip found = part.area();
    ASSERT_FALSE(empty(found));
    // Changes that leave it drawn keep it, wherever they lie.
    p.at(40, 40) = rgb(1, 2, 3);
    part.follow(p, {Clip{40, 40, 41, 41}, Clip{0, 0, 5, 5}});
    EXPECT_EQ(part.area().x0, found.x0);
    EXPECT_EQ(part.area().x1, found.x1);
    // An UNDRAWN pixel in it, in a change that reaches it: dropped at once.
    p.at(found.x0, found.y1 - 1) = UNDRAWN;
    part.follow(p, {Clip{found.x0 - 3, found.y1 - 1, found.x0 + 1, found.y1}});
    EXPECT_TRUE(empty(part.area()));
    // Looked for again only after WAIT more draws, then smaller.
    for (int i = 0; i < DrawnPart::WAIT; ++i) {
        part.follow(p, {});
        EXPECT_TRUE(empty(part.area())) << i;
    }
    part.follow(p, {});
    ASSERT_FALSE(empty(part.area()));
    EXPECT_TRUE(all_drawn(p, part.area()));
    EXPECT_LT(part.area().x1 - part.area().x0, found.x1 - found.x0);
}

} // namespace
} // namespace gaugeview
