// gif_animation_test.cpp - the animation of --animate, natively: the passes
// kept, the frame times, the colour tables and the GIF as giflib reads it
// back, frame by frame laid over the frames before as a viewer shows it.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/pictures/colour_table.h"
#include "engine/pictures/gif_file.h"
#include "engine/scenario/animation.h"
#include "tests/support/gif_decode.h"

namespace gaugeview {
namespace {

using testing::decode_gif;
using testing::Decoded;

// ------------------------------------------------------------ frames

TEST(Animation, FrameTimesFollowTheEighteenPassesASecond) {
    std::vector<int> once, four;
    int sum = 0;
    for (int k = 0; k < 18; ++k) {
        once.push_back(frame_delay(k, 1));
        sum += once.back();
    }
    EXPECT_EQ(once, (std::vector<int>{6, 5, 6, 5, 6, 5, 6, 5, 6, 6, 5, 6, 5, 6, 5, 6, 5, 6}));
    EXPECT_EQ(sum, 100);
    for (int k = 0; k < 9; ++k) {
        four.push_back(frame_delay(k, 4));
    }
    EXPECT_EQ(four, (std::vector<int>{22, 22, 23, 22, 22, 22, 23, 22, 22}));
    EXPECT_EQ(frame_delay(0, 18), 100);
    // No drift over an hour of passes.
    int hour = 0;
    for (int k = 0; k < 18 * 3600; ++k) {
        hour += frame_delay(k, 1);
    }
    EXPECT_EQ(hour, 360000);
}

TEST(Animation, KeepsOnlyWhatChanged) {
    std::vector<Pixel> picture(5 * 4, 0x102030);
    Animation a(2);
    a.add(1, picture.data(), 5, 4);
    picture[1 * 5 + 3] = 0xFF0000; // (3, 1)
    picture[2 * 5 + 1] = 0x00FF00; // (1, 2)
    a.add(3, picture.data(), 5, 4);
    a.add(5, picture.data(), 5, 4); // no change
    EXPECT_EQ(a.width(), 5);
    EXPECT_EQ(a.height(), 4);
    EXPECT_EQ(a.every(), 2);
    ASSERT_EQ(a.frames().size(), 3u);
    EXPECT_EQ(a.frames()[0].width, 5);
    EXPECT_EQ(a.frames()[0].height, 4);
    EXPECT_EQ(a.frames()[0].pixels, std::vector<Pixel>(20, 0x102030));
    const AnimationFrame& f = a.frames()[1];
    EXPECT_EQ(f.pass, 3);
    EXPECT_EQ(f.x, 1);
    EXPECT_EQ(f.y, 1);
    EXPECT_EQ(f.width, 3);
    EXPECT_EQ(f.height, 2);
    EXPECT_EQ(f.pixels,
              (std::vector<Pixel>{0x102030, 0x102030, 0xFF0000, 0x00FF00, 0x102030, 0x102030}));
    EXPECT_EQ(a.frames()[2].width, 0);
    EXPECT_EQ(a.frames()[2].pass, 5);
}

TEST(Animation, RefusesFramesOfAnotherSizeAndNoPace) {
    Animation a(1);
    std::vector<Pixel> small(6), wide(8);
    a.add(1, small.data(), 3, 2);
    EXPECT_THROW(a.add(2, wide.data(), 4, 2), AnimationError);
    EXPECT_THROW(Animation(0), AnimationError);
}

TEST(Animation, RefusesMoreThanItCanHold) {
    // Each frame of this size changes every pixel; the limit is reached
    // after a known number of frames, with a message saying what to do.
    const int side = 4096;
    const std::size_t frame = std::size_t(side) * side;
    std::vector<Pixel> picture(frame, 1);
    Animation a(1);
    int pass = 0;
    try {
        for (; pass < 100; ++pass) {
            std::fill(picture.begin(), picture.end(), Pixel(pass));
            a.add(pass + 1, picture.data(), side, side);
        }
        ADD_FAILURE() << "no limit";
    } catch (const AnimationError& e) {
        EXPECT_EQ(std::size_t(pass), MAX_ANIMATION_PIXELS / frame);
        EXPECT_NE(std::string(e.what()).find("--animate-every"), std::string::npos) << e.what();
    }
}

// ------------------------------------------------------------ colour tables

int channel_error(Pixel a, Pixel b) {
    return std::max({std::abs(int(red(a)) - int(red(b))), std::abs(int(green(a)) - int(green(b))),
                     std::abs(int(blue(a)) - int(blue(b)))});
}

TEST(ColourTable, ExactTablesHoldEveryColourOnce) {
    ColourTable t = ColourTable::exact({0x30, 0x10, 0x30, 0xFFFFFF, 0x10});
    EXPECT_EQ(t.colours(), (std::vector<Pixel>{0x10, 0x30, 0xFFFFFF}));
    EXPECT_EQ(t.index(0x10), 0);
    EXPECT_EQ(t.index(0x30), 1);
    EXPECT_EQ(t.index(0xFFFFFF), 2);
    EXPECT_EQ(t.index(0xF0F0F0), 2); // not in it: the nearest
    std::vector<Pixel> too_many(257);
    for (std::size_t i = 0; i < too_many.size(); ++i) {
        too_many[i] = Pixel(i);
    }
    EXPECT_THROW(ColourTable::exact(too_many), std::length_error);
}

TEST(ColourTable, ReducedTablesKeepTheCommonColoursAndStayClose) {
    // Spread over the whole colour cube, 256 boxes are some 40 values wide a
    // side, and a colour lies within about half of that of its box's colour:
    // no colour may move more than an eighth of the range.
    struct Case {
        const char* what;
        int levels;      // colours on a grid of levels^3
        int worst_error; // the most any colour may move
    };
    // clang-format off
    const Case cases[] = {
        {"216 colours: all kept",               6, 0},
        {"4096 colours into 256",              16, 32},
        {"32768 colours into 256",             32, 32},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unordered_map<Pixel, std::uint64_t> histogram;
        const int step = 255 / (c.levels - 1);
        for (int r = 0; r < c.levels; ++r) {
            for (int g = 0; g < c.levels; ++g) {
                for (int b = 0; b < c.levels; ++b) {
                    histogram[rgb(r * step, g * step, b * step)] = 1 + (r + g + b) % 3;
                }
            }
        }
        // A colour covering most of the picture, as a gauge's face does,
        // keeps its exact value, whatever else the table must stand for.
        const Pixel face = rgb(101, 53, 7);
        histogram[face] = 1000000;
        ColourTable table = ColourTable::reduced(histogram);
        EXPECT_LE(table.colours().size(), MAX_TABLE_COLOURS);
        EXPECT_EQ(table.colours()[table.index(face)], face);
        int worst = 0;
        for (const auto& [colour, count] : histogram) {
            worst = std::max(worst, channel_error(colour, table.colours()[table.index(colour)]));
        }
        EXPECT_LE(worst, c.worst_error);
    }
}

TEST(ColourTable, TheSameColoursGiveTheSameTableInAnyOrder) {
    std::vector<std::pair<Pixel, std::uint64_t>> histogram;
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        histogram.emplace_back(Pixel(random() & 0xFFFFFF), 1 + random() % 50);
    }
    std::sort(histogram.begin(), histogram.end());
    histogram.erase(std::unique(histogram.begin(), histogram.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    histogram.end());
    const std::vector<Pixel> first = cut_colours(histogram, 256);
    EXPECT_EQ(first.size(), 256u);
    std::shuffle(histogram.begin(), histogram.end(), random);
    EXPECT_EQ(cut_colours(histogram, 256), first);
}

// ------------------------------------------------------------ GIF

// The GIF of an animation, as --animate and Record GIF write it.
std::vector<std::uint8_t> gif_of(const Animation& a) {
    return encode_gif(a.width(), a.height(), a.gif_frames());
}

// A 40 x 30 picture of one colour with a square of another at (x, y).
std::vector<Pixel> square_at(int x, int y, Pixel ground, Pixel square) {
    std::vector<Pixel> p(40 * 30, ground);
    for (int row = y; row < y + 5; ++row) {
        std::fill_n(p.begin() + row * 40 + x, 5, square);
    }
    return p;
}

TEST(GifFile, FewColoursShareOneExactTable) {
    std::vector<std::vector<Pixel>> passes = {
        square_at(0, 0, 0x808080, 0xFF8000), square_at(10, 5, 0x808080, 0xFF8000),
        square_at(10, 5, 0x808080, 0xFF8000), square_at(30, 20, 0x808080, 0x00FF00)};
    Animation a(3);
    for (std::size_t k = 0; k < passes.size(); ++k) {
        a.add(int(1 + 3 * k), passes[k].data(), 40, 30);
    }
    const Decoded d = decode_gif(gif_of(a));
    EXPECT_EQ(d.width, 40);
    EXPECT_EQ(d.height, 30);
    EXPECT_TRUE(d.global_table);
    EXPECT_TRUE(d.loops);
    EXPECT_EQ(d.local_tables, std::vector<bool>(4, false));
    EXPECT_EQ(d.delays, (std::vector<int>{17, 16, 17, 17})); // every third pass
    ASSERT_EQ(d.pictures.size(), passes.size());
    for (std::size_t k = 0; k < passes.size(); ++k) {
        EXPECT_EQ(d.pictures[k], passes[k]) << "frame " << k;
    }
}

TEST(GifFile, ManyColoursAreReducedWhereTheyMustBeOnly) {
    // Frame 1 holds 1200 colours: it is drawn from a reduced table. Frame 2
    // paints over all of it with three colours: exact, in a table of its own.
    std::vector<Pixel> many(40 * 30);
    for (std::size_t i = 0; i < many.size(); ++i) {
        many[i] = rgb(unsigned(i % 40) * 6, unsigned(i / 40) * 8, unsigned(i % 7) * 30);
    }
    many[0] = 0x123456;
    std::vector<Pixel> few = square_at(3, 4, 0x202020, 0xE0E000);
    few[0] = 0x0000FF;
    Animation a(1);
    a.add(1, many.data(), 40, 30);
    a.add(2, few.data(), 40, 30);
    const Decoded d = decode_gif(gif_of(a));
    ASSERT_EQ(d.pictures.size(), 2u);
    EXPECT_TRUE(d.global_table);
    EXPECT_EQ(d.local_tables, (std::vector<bool>{false, true}));
    int worst = 0;
    for (std::size_t i = 0; i < many.size(); ++i) {
        worst = std::max(worst, channel_error(many[i], d.pictures[0][i]));
    }
    EXPECT_LE(worst, 32); // as for any spread of colours (ColourTable above)
    EXPECT_EQ(d.pictures[1], few);
}

TEST(GifFile, AnUnchangedPassIsOnePixelShownAgain) {
    const std::vector<Pixel> p = square_at(1, 1, 0x445566, 0x665544);
    Animation a(1);
    a.add(1, p.data(), 40, 30);
    a.add(2, p.data(), 40, 30);
    const Decoded d = decode_gif(gif_of(a));
    ASSERT_EQ(d.pictures.size(), 2u);
    EXPECT_EQ(d.pictures[1], p);
    EXPECT_EQ(d.delays, (std::vector<int>{6, 5}));
}

TEST(GifFile, NoFrameNoGif) {
    EXPECT_THROW(gif_of(Animation(1)), GifError);
}

TEST(GifFile, RefusesFramesThatDoNotFitThePicture) {
    const std::vector<Pixel> four(4, 0x102030);
    struct Case {
        const char* what;
        int width, height; // of the GIF
        GifFrame frame;
    };
    // clang-format off
    const Case cases[] = {
        {"past the right edge",    3, 3, {2, 0, 2, 2, four, 5}},
        {"past the bottom edge",   3, 3, {0, 2, 2, 2, four, 5}},
        {"left of the picture",    3, 3, {-1, 0, 2, 2, four, 5}},
        {"fewer pixels than room", 3, 3, {0, 0, 3, 2, four, 5}},
        {"an empty picture",       0, 0, {0, 0, 0, 0, {}, 5}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(encode_gif(c.width, c.height, std::span(&c.frame, 1)), GifError);
    }
    const GifFrame fits{1, 1, 2, 2, four, 5};
    EXPECT_EQ(decode_gif(encode_gif(3, 3, std::span(&fits, 1))).pictures.size(), 1u);
}

} // namespace
} // namespace gaugeview
