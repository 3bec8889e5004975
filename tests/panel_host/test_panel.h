// test_panel.h - the coloured test panel, the same for the program that
// writes it and the tests that compare frames with it.
#pragma once

#include "engine/pictures/picture.h"

namespace gaugeview::testing {

// Magenta-to-cyan bands with a blue that steps with x + y: red and blue
// never both fall below 100, so no pixel is near-black or any gauge paint.
inline Pixel test_panel_pixel(int x, int y) {
    const unsigned r = 100 + unsigned(x * 7 + y * 3) % 156;
    const unsigned g = unsigned(x * 5 + y * 11) % 256;
    const unsigned b = 100 + unsigned(x + y) % 156;
    return rgb(r, g, b);
}

inline Picture test_panel(int width, int height) {
    Picture panel(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            panel.at(x, y) = test_panel_pixel(x, y);
        }
    }
    return panel;
}

} // namespace gaugeview::testing
