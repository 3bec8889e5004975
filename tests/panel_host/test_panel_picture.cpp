// test_panel_picture.cpp - writes the coloured panel that the Wine tests lay
// gauges over: every pixel a bright colour that no gauge picture uses and
// that differs from its neighbours, so that a frame pixel equal to the panel
// pixel at the same place can only be the panel showing through.
//   test_panel_picture <out.png> [width height]

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/pictures/png_io.h"
#include "test_panel.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s <out.png> [width height]\n", argv[0]);
        return 2;
    }
    const int width = argc == 4 ? std::atoi(argv[2]) : 800;
    const int height = argc == 4 ? std::atoi(argv[3]) : 600;
    try {
        gaugeview::write_png(gaugeview::testing::test_panel(width, height), argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
