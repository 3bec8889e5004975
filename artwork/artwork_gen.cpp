// artwork_gen.cpp - draws every picture of the three gauges and writes them as
// .bmp files into the folder named on the command line.
//
// Placeholder pictures: right sizes and formats, plain shapes.

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "indexed_image.h"

using artwork::IndexedImage;
using artwork::Rgb;

namespace {

IndexedImage filled(int w, int h, Rgb colour, bool transparent_frame) {
    IndexedImage image(w, h);
    image.palette[0] = Rgb{0, 0, 0};
    image.palette[1] = colour;
    image.palette[2] = Rgb{4, 4, 4};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            image.at(x, y) = edge ? (transparent_frame ? 0 : 2) : 1;
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    try {
        artwork::write_bmp(filled(302, 302, {15, 20, 22}, true), dir + "/vexlo_dial.bmp");
        artwork::write_bmp(filled(125, 49, {160, 160, 160}, true), dir + "/vexlo_pointer_needle.bmp");
        artwork::write_bmp(filled(125, 49, {0, 0, 0}, true), dir + "/vexlo_blank_needle.bmp");
        artwork::write_bmp(filled(128, 17, {150, 170, 0}, true), dir + "/vexlo_dh_marker.bmp");
        artwork::write_bmp(filled(19, 19, {100, 200, 0}, false), dir + "/vexlo_green_lamp.bmp");
        artwork::write_bmp(filled(19, 19, {170, 85, 0}, false), dir + "/vexlo_orange_lamp.bmp");
        artwork::write_bmp(filled(37, 15, {8, 34, 8}, true), dir + "/flap_lamps_unlit.bmp");
        artwork::write_bmp(filled(37, 15, {15, 63, 15}, true), dir + "/flap_lamps_lit.bmp");
        IndexedImage pedestal = filled(800, 600, {2, 2, 2}, true);
        pedestal.colours_used_field = 0;
        artwork::write_bmp(pedestal, dir + "/pedestal_overlay.bmp");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artwork_gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
