// artwork_gen.cpp - draws every picture of the three gauges and writes them as
// .bmp files into the folder named on the command line.

#include <cstdio>
#include <exception>
#include <string>

#include "pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    try {
        for (const artwork::PictureInfo& p : artwork::all_pictures()) {
            artwork::write_bmp(p.draw(), dir + "/" + p.file);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artwork_gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
