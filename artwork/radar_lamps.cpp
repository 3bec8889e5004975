// radar_lamps.cpp - the radar altimeter's two lamps (19 x 19, drawn opaque):
// a round lens, darkening to a deep rim, with scattered bright pixels in the
// middle, set in near-black corners that brighten where they meet the lens.

#include <algorithm>
#include <cmath>

#include "pictures.h"
#include "quantise.h"

namespace artwork {
namespace {

constexpr int SIZE = 19;

// Lens columns of each row. Rows 5 to 12 are the widest; rows 0 and 18 span
// columns 5 to 13; the rows between follow a round outline.
struct Span {
    int x0, x1;
};
constexpr Span LENS_ROWS[SIZE] = {
    {5, 13}, {3, 15}, {2, 16}, {1, 17}, {1, 17}, {0, 18}, {0, 18}, {0, 18}, {0, 18}, {0, 18},
    {0, 18}, {0, 18}, {0, 18}, {1, 17}, {2, 16}, {2, 16}, {3, 15}, {4, 14}, {5, 13},
};

bool in_lens(int x, int y) {
    return y >= 0 && y < SIZE && x >= LENS_ROWS[y].x0 && x <= LENS_ROWS[y].x1;
}

// Distance from a pixel to the nearest pixel on the other side of the lens
// outline (pixels beyond the square count as outside).
double distance_across(int x, int y) {
    const bool inside = in_lens(x, y);
    double best = 99;
    for (int v = -6; v < SIZE + 6; ++v) {
        for (int u = -6; u < SIZE + 6; ++u) {
            if (in_lens(u, v) != inside) {
                best = std::min(best, std::hypot(double(u - x), double(v - y)));
            }
        }
    }
    return best;
}

struct LampColours {
    Rgb body;
    Rgb highlight;
    Rgb edge_inner; // the lens edge's lightest shade
    Rgb edge_outer; // its darkest, on the outline
    int hl_y0, hl_y1, hl_x0, hl_x1; // where highlight pixels may fall
};

Rgb mix(Rgb a, Rgb b, double t) {
    auto m = [t](std::uint8_t p, std::uint8_t q) {
        return std::uint8_t(std::lround(p + (double(q) - p) * t));
    };
    return Rgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// 4 x 4 ordered-dither thresholds, so the bright pixels scatter evenly.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

IndexedImage draw_lamp(const LampColours& c) {
    constexpr Rgb CORNER_FAR{4, 4, 4}, CORNER_MID{8, 8, 8}, CORNER_NEAR{20, 20, 20};
    ColourImage image(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const double d = distance_across(x, y);
            if (!in_lens(x, y)) {
                image.paint(x, y, d <= 1.0 ? CORNER_NEAR : d <= 2.0 ? CORNER_MID : CORNER_FAR);
                continue;
            }
            Rgb colour;
            if (d <= 1.0) {
                colour = c.edge_outer;
            } else if (d <= 1.5) {
                colour = mix(c.edge_outer, c.edge_inner, 0.45);
            } else if (d <= 2.3) {
                colour = c.edge_inner;
            } else if (d <= 3.3) {
                colour = mix(c.edge_inner, c.body, 0.55);
            } else {
                colour = c.body;
            }
            // Light falls from the upper left onto the lens's glass.
            const double gx = x + 0.5 - 8.6, gy = y + 0.5 - 8.4;
            const double glow = std::max(0.0, 1.0 - std::hypot(gx, gy) / 5.2);
            const bool in_hl = y >= c.hl_y0 && y <= c.hl_y1 && x >= c.hl_x0 && x <= c.hl_x1;
            if (in_hl && glow * 16.0 > BAYER[y % 4][x % 4] + 1) {
                colour = c.highlight;
            }
            image.paint(x, y, colour);
        }
    }
    Quantised q = quantise(image, {CORNER_FAR, CORNER_MID, CORNER_NEAR, c.body, c.highlight,
                                   c.edge_inner, c.edge_outer},
                           256);
    drop_unused(q, 7, true);
    return to_indexed(image, q, false, CORNER_FAR);
}

} // namespace

IndexedImage draw_green_lamp() {
    return draw_lamp({{100, 200, 0}, {0, 255, 0}, {23, 107, 23}, {3, 11, 3}, 3, 15, 5, 14});
}

IndexedImage draw_orange_lamp() {
    return draw_lamp({{170, 85, 0}, {255, 128, 0}, {84, 20, 28}, {11, 3, 4}, 4, 13, 5, 13});
}

} // namespace artwork
