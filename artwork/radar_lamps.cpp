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
    Rgb edge_inner;                 // the lens edge's lightest shade
    Rgb edge_outer;                 // its darkest, on the outline
    int hl_y0, hl_y1, hl_x0, hl_x1; // where highlight pixels may fall
};

Rgb mix(Rgb a, Rgb b, double t) {
    auto m = [t](std::uint8_t p, std::uint8_t q) {
        return std::uint8_t(std::lround(p + (double(q) - p) * t));
    };
    return Rgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// A fixed pseudo-random value in [0,1) for a pixel, so the bright pixels
// scatter like sparkle in the glass and are the same on every build.
double sparkle(int x, int y) {
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ 0x5bd1e995u;
    h ^= h >> 13;
    h *= 0x85ebca6bu;
    h ^= h >> 16;
    return double(h & 0xFFFF) / 65536.0;
}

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
            // Light from the upper left: the lens's rim is thinner there and
            // deeper at the lower right, as on a domed glass.
            const double lx = x + 0.5 - 9.5, ly = y + 0.5 - 9.5;
            const double lit = -(lx + ly) / (std::hypot(lx, ly) + 1e-9);
            const double depth = d + 0.45 * lit * std::min(1.0, std::hypot(lx, ly) / 6.0);
            Rgb colour;
            if (d <= 1.0) {
                colour = c.edge_outer;
            } else if (depth <= 2.0) {
                colour = mix(c.edge_outer, c.edge_inner, std::clamp(depth - 1.0, 0.0, 1.0));
            } else if (depth <= 4.2) {
                colour = mix(c.edge_inner, c.body, (depth - 2.0) / 2.2);
            } else {
                colour = c.body;
            }
            // Sparkle of the filament behind the lens, densest in the middle.
            const double r = std::hypot(x + 0.5 - 9.6, y + 0.5 - 9.2);
            const double chance = std::pow(std::clamp(1.1 - r / 5.5, 0.0, 1.0), 1.3);
            const bool in_hl = y >= c.hl_y0 && y <= c.hl_y1 && x >= c.hl_x0 && x <= c.hl_x1;
            if (in_hl && sparkle(x, y) < chance) {
                colour = c.highlight;
            }
            image.paint(x, y, colour);
        }
    }
    Quantised q = quantise(
        image,
        {CORNER_FAR, CORNER_MID, CORNER_NEAR, c.body, c.highlight, c.edge_inner, c.edge_outer},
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
