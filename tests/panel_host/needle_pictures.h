// needle_pictures.h - random needle-like pictures and turns for the tests
// of turned drawing: see-through margins round a slanting bar of colours,
// with see-through holes; now and then one without any margin (and, when
// asked, one without any visible pixel).
#pragma once

#include <algorithm>
#include <random>

#include "engine/pictures/picture.h"

namespace gaugeview::test_needles {

inline Picture needle_like(std::mt19937& random, bool now_and_then_blank = false) {
    std::uniform_int_distribution<int> side(1, 60);
    const int w = side(random), h = std::max(1, side(random) / 2);
    Picture p(w, h, TRANSPARENT_COLOUR);
    if (now_and_then_blank && random() % 25 == 0) {
        p.index_runs();
        return p;
    }
    const bool full = random() % 5 == 0;
    const int x0 = full ? 0 : int(random() % unsigned(w)),
              y0 = full ? 0 : int(random() % unsigned(h));
    const int x1 = full ? w : x0 + 1 + int(random() % unsigned(w - x0));
    const int y1 = full ? h : y0 + 1 + int(random() % unsigned(h - y0));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (random() % 7 != 0) {
                p.at(x, y) =
                    rgb(unsigned(x * 3 + 1), unsigned(y * 5 + 1), unsigned(random() % 256));
            }
        }
    }
    p.index_runs();
    return p;
}

inline double some_turn(std::mt19937& random) {
    static const double special[] = {0.0,  90.0,   180.0, 270.0, -90.0,   45.0,   1e-9,
                                     89.9, 90.001, 359.9, 720.0, 1e6 + 3, -1234.5};
    if (random() % 3 == 0) {
        return special[random() % (sizeof special / sizeof special[0])];
    }
    return std::uniform_real_distribution<double>(-400.0, 400.0)(random);
}

} // namespace gaugeview::test_needles
