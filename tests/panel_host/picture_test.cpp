// picture_test.cpp - drawing pictures straight and turned, with transparency
// by colour.

#include <gtest/gtest.h>

#include "engine/pictures/picture.h"
#include "lib/dib/dib_reader.h"
#include "tests/support/test_bitmaps.h"

namespace gaugeview {
namespace {

constexpr Pixel PANEL = rgb(50, 60, 70);
constexpr Pixel PAINT = rgb(200, 10, 10);
constexpr Pixel NEAR_BLACK = rgb(2, 2, 2);

Picture decoded(const testing::IndexedPicture& p) {
    const auto bytes = testing::encode(p);
    return Picture::from_bitmap(dib::decode(bytes, "test picture"));
}

// Pure black sits in slot 7 and the near-black in slot 0, as in a picture
// whose see-through colour is not in the first slot.
Picture mixed() {
    std::vector<Pixel> palette(8, rgb(9, 9, 9));
    palette[0] = NEAR_BLACK;
    palette[3] = PAINT;
    palette[7] = 0;
    testing::IndexedPicture p(3, 2, palette, 3);
    p.at(0, 0) = 7;
    p.at(1, 0) = 0;
    return decoded(p);
}

TEST(Picture, TransparencyGoesByColourNotBySlot) {
    Picture panel(4, 3, PANEL);
    draw_straight(panel, mixed(), 1, 1, true, Clip{0, 0, 4, 3});
    EXPECT_EQ(panel.at(1, 1), PANEL);      // pure black: the panel shows
    EXPECT_EQ(panel.at(2, 1), NEAR_BLACK); // slot 0, near-black: drawn
    EXPECT_EQ(panel.at(3, 1), PAINT);
    EXPECT_EQ(panel.at(1, 2), PAINT);
    EXPECT_EQ(panel.at(0, 0), PANEL); // outside the picture
}

TEST(Picture, WithoutTheTransparencyBitBlackIsDrawn) {
    Picture panel(4, 3, PANEL);
    draw_straight(panel, mixed(), 1, 1, false, Clip{0, 0, 4, 3});
    EXPECT_EQ(panel.at(1, 1), rgb(0, 0, 0));
    EXPECT_EQ(panel.at(2, 1), NEAR_BLACK);
}

TEST(Picture, DrawingStaysInsideTheClip) {
    Picture panel(6, 6, PANEL);
    draw_straight(panel, Picture(6, 6, PAINT), -2, -2, false, Clip{1, 1, 3, 3});
    int painted = 0;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(panel.at(x, y), inside ? PAINT : PANEL) << x << "," << y;
            painted += inside;
        }
    }
    EXPECT_EQ(painted, 4);
}

// A 5 by 1 needle with a distinct colour per pixel, pivot at its pixel 1.
Picture ruler() {
    Picture p(5, 1);
    for (int x = 0; x < 5; ++x) {
        p.at(x, 0) = rgb(10 + x, 100, 100);
    }
    p.index_runs();
    return p;
}

TEST(Picture, TurnedPicturePutsItsPivotOnThePlace) {
    struct Case {
        double turn;
        int step_x, step_y; // where pixel pivot+k lands: place + k * step
    } cases[] = {{0, 1, 0}, {90, 0, 1}, {180, -1, 0}, {270, 0, -1}, {-90, 0, -1}};
    for (const Case& c : cases) {
        Picture panel(11, 11, PANEL);
        draw_turned(panel, ruler(), 5, 5, 1, 0, c.turn, true, Clip{0, 0, 11, 11});
        for (int k = -1; k <= 3; ++k) {
            EXPECT_EQ(panel.at(5 + k * c.step_x, 5 + k * c.step_y), rgb(11 + k, 100, 100))
                << "turn " << c.turn << ", pixel " << k;
        }
        int drawn = 0;
        for (Pixel p : panel.pixels()) {
            drawn += p != PANEL;
        }
        EXPECT_EQ(drawn, 5) << "turn " << c.turn;
    }
}

TEST(Picture, ATurnedPictureDrawnInPiecesIsThePictureDrawnWhole) {
    // Drawing cut by clips (a window composed only where it changed) gives
    // every pixel the drawing in one gives, whatever the turn.
    std::vector<Pixel> palette(64);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = rgb(unsigned(4 * i), unsigned(255 - 3 * i), 77);
    }
    testing::IndexedPicture p(13, 9, palette, 0);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 13; ++x) {
            p.at(x, y) = std::uint8_t((x * 5 + y * 3) % 64);
        }
    }
    const Picture source = decoded(p);
    for (const double turn : {0.0, 7.3, 45.0, 90.0, 133.7, 200.1, 271.9, 359.99}) {
        Picture whole(41, 37, PANEL);
        draw_turned(whole, source, 19, 17, 3, 4, turn, false, Clip{2, 1, 40, 36});
        Picture pieces(41, 37, PANEL);
        for (const Clip c : {Clip{2, 1, 11, 36}, Clip{11, 1, 23, 20}, Clip{11, 20, 23, 36},
                             Clip{23, 1, 40, 19}, Clip{23, 19, 40, 36}}) {
            draw_turned(pieces, source, 19, 17, 3, 4, turn, false, c);
        }
        ASSERT_EQ(pieces.pixels(), whole.pixels()) << "turn " << turn;
    }
}

TEST(Picture, TurnedPictureKeepsExactColoursAndItsTransparency) {
    Picture needle(9, 3, PAINT);
    needle.at(0, 0) = 0;
    needle.at(8, 2) = 0;
    needle.index_runs();
    Picture panel(21, 21, PANEL);
    draw_turned(panel, needle, 10, 10, 1, 1, 33.0, true, Clip{0, 0, 21, 21});
    int drawn = 0;
    for (Pixel p : panel.pixels()) {
        EXPECT_TRUE(p == PANEL || p == PAINT);
        drawn += p == PAINT;
    }
    // About the 25 painted source pixels, give or take the resampling.
    EXPECT_GT(drawn, 19);
    EXPECT_LT(drawn, 31);
}

TEST(Picture, AllBlackPictureLeavesNoTrace) {
    Picture blank(125, 49, 0);
    blank.index_runs();
    EXPECT_FALSE(blank.has_visible_pixels());
    Picture panel(302, 302, PANEL);
    for (double turn = 0; turn < 360; turn += 17) {
        draw_turned(panel, blank, 151, 151, 24, 24, turn, true, Clip{0, 0, 302, 302});
    }
    for (Pixel p : panel.pixels()) {
        ASSERT_EQ(p, PANEL);
    }
}

} // namespace
} // namespace gaugeview
