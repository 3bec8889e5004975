// layers_test.cpp - a row composed from the top layer down against the
// plain loop that lays each layer over the one below it, bottom first; two
// rows compared four pixels at a time.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/pictures/layers.h"

namespace gaugeview {
namespace {

// Some pixels undrawn, some pure black, the rest colours.
std::vector<Pixel> layer(std::mt19937& random, int width) {
    std::vector<Pixel> row{};
    row.resize(std::size_t(width));
    for (Pixel& p : row) {
        const unsigned pick = random() % 4;
        p = pick == 0   ? UNDRAWN
            : pick == 1 ? TRANSPARENT_COLOUR
                        : rgb(random(), random(), random());
    }
    return row;
}

struct Case {
    const char* what;
    int width; // of the row and of every unscaled layer
    int layers;
    int source_width; // a scaled layer's own width, 0 for unscaled layers
    bool black_through;
};

// clang-format off
const Case CASES[] = {
    {"one pixel, one layer", 1, 1, 0, false},
    {"a run shorter than four", 3, 2, 0, false},
    {"runs of four and a tail", 11, 3, 0, false},
    {"black shows through", 37, 4, 0, true},
    {"many layers, a long row", 301, 10, 0, false},
    {"scaled up", 50, 3, 17, true},
    {"scaled down", 40, 3, 93, false},
};
// clang-format on

TEST(Layers, TopDownGivesTheRowOfTheLayersLaidBottomFirst) {
    std::mt19937 random(7);
    for (const Case& c : CASES) {
        for (int round = 0; round < 20; ++round) {
            const int src_width = c.source_width ? c.source_width : c.width;
            std::vector<std::vector<Pixel>> layers;
            for (int i = 0; i < c.layers; ++i) {
                layers.push_back(layer(random, src_width));
            }
            const std::vector<Pixel> background = layer(random, c.width);
            std::vector<Pixel> expected = background;
            for (const auto& l : layers) {
                for (int x = 0; x < c.width; ++x) {
                    const Pixel p = l[std::size_t(std::int64_t(x) * src_width / c.width)];
                    if (p != UNDRAWN && !(c.black_through && p == TRANSPARENT_COLOUR)) {
                        expected[std::size_t(x)] = p;
                    }
                }
            }
            std::vector<Pixel> row(std::size_t(c.width), UNDRAWN);
            int open = c.width;
            for (auto l = layers.rbegin(); l != layers.rend(); ++l) {
                open -= c.source_width ? lay_under_scaled(row.data(), l->data(), 0, c.width,
                                                          src_width, c.width, c.black_through)
                                       : lay_under(row.data(), l->data(), c.width, c.black_through);
            }
            int undrawn = 0;
            for (const Pixel p : row) {
                undrawn += p == UNDRAWN;
            }
            EXPECT_EQ(open, undrawn) << c.what;
            fill_undrawn(row.data(), background.data(), c.width);
            EXPECT_EQ(row, expected) << c.what << ", round " << round;
        }
    }
}

TEST(SamePixels, CountsUpToTheFirstDifferenceWhereverItLies) {
    // Every place of the first difference, in and past the runs of four,
    // and rows of every length up to a few runs.
    for (int count = 0; count <= 13; ++count) {
        for (int at = 0; at <= count; ++at) {
            std::vector<Pixel> a(std::size_t(count) + 1, rgb(1, 2, 3)), b = a;
            if (at < count) {
                b[std::size_t(at)] = rgb(1, 2, 4);
            }
            b[std::size_t(count)] = 0; // past the end: never looked at
            EXPECT_EQ(same_pixels(a.data(), b.data(), count), at) << count << ", " << at;
        }
    }
}

} // namespace
} // namespace gaugeview
