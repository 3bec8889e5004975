// flap_lamps.cpp - the flap lights' two pictures (37 x 15): two round lamps,
// unlit and lit. Both are set pixel by pixel from one layout and use the same
// colour-table slots for the same pixels, so the lit picture lies exactly over
// the unlit one; only the star of light in the middle of each lit lens differs.

#include <array>
#include <cstdlib>

#include "pictures.h"

namespace artwork {
namespace {

constexpr int W = 37, H = 15;
constexpr int LAMP_LEFT[2] = {0, 22};

// Lamp columns of each row, from the lamp's left edge.
struct Span {
    int x0, x1;
};
constexpr Span LAMP_ROWS[H] = {
    {5, 9},  {3, 11}, {2, 12}, {1, 13}, {1, 13}, {0, 14}, {0, 14}, {0, 14},
    {0, 14}, {0, 14}, {1, 13}, {1, 13}, {2, 12}, {3, 11}, {5, 9},
};

enum Slot : std::uint8_t { CLEAR = 0, OUTLINE = 1, DARK = 2, LIGHT = 3, SHINE = 4 };

// The highlight arc along the upper left, just inside the outline.
constexpr int ARC[9][2] = {{6, 1}, {5, 1}, {4, 1}, {3, 2}, {2, 3}, {2, 4}, {1, 5}, {1, 6}, {1, 7}};

using Layout = std::array<std::array<Slot, W>, H>;

Layout unlit_layout() {
    Layout px{};
    for (int lamp = 0; lamp < 2; ++lamp) {
        const int left = LAMP_LEFT[lamp];
        for (int y = 0; y < H; ++y) {
            for (int x = LAMP_ROWS[y].x0; x <= LAMP_ROWS[y].x1; ++x) {
                const int dx = x - 7, dy = y - 7;
                const int d2 = dx * dx + dy * dy;
                Slot s = DARK;
                if (y == 0 || y == H - 1 || x == LAMP_ROWS[y].x0 || x == LAMP_ROWS[y].x1) {
                    s = OUTLINE;
                } else if (d2 > 12 && d2 <= 30) {
                    s = LIGHT; // the ring between the dark middle and the dark edge
                }
                px[std::size_t(y)][std::size_t(left + x)] = s;
            }
        }
        for (const auto& p : ARC) {
            px[std::size_t(p[1])][std::size_t(left + p[0])] = SHINE;
        }
    }
    return px;
}

// The star of light in a lit lens, within its middle 9 x 9 pixels: a core,
// four long straight rays and four shorter, broader diagonal ones. `variant`
// moves a few pixels so the two lamps do not look stamped.
bool in_star(int dx, int dy, int variant) {
    const int ax = std::abs(dx), ay = std::abs(dy);
    bool on = ax + ay <= 2 || (dx == 0 && ay <= 4) || (dy == 0 && ax <= 4) ||
              (ax == ay && ax <= 3) || (ax == 2 && ay == 3) || (ax == 3 && ay == 2);
    if (variant == 0 && ((dx == 3 && dy == 2) || (dx == -2 && dy == -3))) {
        on = false;
    }
    if (variant == 0 && dx == 1 && dy == 4) {
        on = true;
    }
    if (variant == 1 && ((dx == -3 && dy == 3) || (dx == 4 && dy == 0))) {
        on = false;
    }
    if (variant == 1 && dx == -1 && dy == -3) {
        on = true;
    }
    return on;
}

Layout lit_layout() {
    Layout px = unlit_layout();
    for (int lamp = 0; lamp < 2; ++lamp) {
        const int left = LAMP_LEFT[lamp];
        Layout star = px;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                if (in_star(dx, dy, lamp)) {
                    star[std::size_t(7 + dy)][std::size_t(left + 7 + dx)] = SHINE;
                }
            }
        }
        // Between the rays the dark middle brightens to the lighter green.
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                auto& cell = star[std::size_t(7 + dy)][std::size_t(left + 7 + dx)];
                if (cell == DARK && dx * dx + dy * dy <= 12) {
                    cell = LIGHT;
                }
            }
        }
        px = star;
    }
    return px;
}

IndexedImage to_image(const Layout& px, Rgb outline, Rgb dark, Rgb light, Rgb shine) {
    IndexedImage image(W, H);
    image.palette.fill(Rgb{255, 255, 255});
    image.palette[CLEAR] = Rgb{0, 0, 0};
    image.palette[OUTLINE] = outline;
    image.palette[DARK] = dark;
    image.palette[LIGHT] = light;
    image.palette[SHINE] = shine;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            image.at(x, y) = px[std::size_t(y)][std::size_t(x)];
        }
    }
    return image;
}

} // namespace

IndexedImage draw_flap_lamps_unlit() {
    return to_image(unlit_layout(), {13, 13, 13}, {8, 34, 8}, {11, 45, 11}, {63, 76, 42});
}

IndexedImage draw_flap_lamps_lit() {
    return to_image(lit_layout(), {24, 24, 24}, {15, 63, 15}, {20, 84, 20}, {123, 148, 82});
}

} // namespace artwork
