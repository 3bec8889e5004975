// quantise.h - turns a painted picture into colour-table indices.
//
// Pictures are painted in full colour; each then needs a table of at most 256
// colours. The colours the design names are kept exactly, the shades between
// them (anti-aliased edges, gradients) are chosen by median cut, and a painted
// pixel never ends up as pure black, which the panel system treats as
// see-through.
#pragma once

#include <cstdint>
#include <vector>

#include "indexed_image.h"
#include "surface.h"

namespace artwork {

// A full-colour picture: an RGB value and a painted flag for every pixel.
struct ColourImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> rgb;
    std::vector<std::uint8_t> painted;

    ColourImage(int w, int h)
        : width(w), height(h), rgb(std::size_t(w) * h), painted(rgb.size(), 0) {}
    Rgb& at(int x, int y) { return rgb[std::size_t(y) * width + x]; }
    const Rgb& at(int x, int y) const { return rgb[std::size_t(y) * width + x]; }
    bool is_painted(int x, int y) const { return painted[std::size_t(y) * width + x] != 0; }
    void paint(int x, int y, Rgb c) {
        at(x, y) = c;
        painted[std::size_t(y) * width + x] = 1;
    }
};

// Rounds a surface sample (colour over black) to 8 bits.
Rgb over_black(const Sample& s);

// Copies a surface: pixels whose coverage is at least `min_alpha` are painted,
// with their colour composited over black.
ColourImage from_surface(const Surface& surface, double min_alpha = 0.5);

// The darkest colour a painted pixel may take; anything darker becomes it.
inline constexpr Rgb NEAR_BLACK_FLOOR{2, 2, 2};

struct Quantised {
    std::vector<Rgb> colours;       // exact colours first, then the chosen shades
    std::vector<std::uint32_t> use; // pixels of each colour
    std::vector<int> index;         // per pixel: into `colours`, or -1 when not painted
};

// Chooses at most `budget` colours for the painted pixels: every colour of
// `exact` (kept even if unused), then shades by median cut. Pixels whose colour
// is one of `exact`, or within 3 of it in every channel, take it exactly;
// others take the nearest colour. No
// chosen colour is (0,0,0).
Quantised quantise(const ColourImage& image, const std::vector<Rgb>& exact, int budget);

// Drops colours no pixel uses (exact ones too when `keep_exact` is false) and
// renumbers the pixels.
void drop_unused(Quantised& q, std::size_t exact_count, bool keep_exact);

// Builds the usual picture. With `see_through` slot 0 is (0,0,0) for the
// unpainted pixels and the quantised colours follow; without it (a picture
// drawn opaque, every pixel painted) they start at slot 0. The remaining slots
// hold `filler`.
IndexedImage to_indexed(const ColourImage& image, const Quantised& q, bool see_through,
                        Rgb filler = {255, 255, 255});

} // namespace artwork
