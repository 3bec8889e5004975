// needles.cpp - the pictures that turn about the dial centre: the pointer
// needle (hub, ring, cap and pointed shaft), the blank needle that only reads
// a variable, and the decision-height marker triangle.
//
// The shaft and the marker are set row by row from their given extents; Cairo
// supplies only the shading of the pixels that an ideal outline cuts, so the
// row ends stay exactly where they are given at every anti-aliasing level.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pictures.h"
#include "quantise.h"
#include "surface.h"

namespace artwork {
namespace {

constexpr Rgb HUB{20, 28, 31};
constexpr Rgb RING{8, 8, 8};
constexpr Rgb STEEL{160, 160, 160};
constexpr Rgb CAP_SHINE{247, 247, 247};
constexpr Rgb OLIVE{150, 170, 0};

// Edge pixels keep at least this share of their colour, so they stay painted.
constexpr double MIN_SHADE = 0.4;

Rgb scaled(Rgb c, double f) {
    auto s = [f](std::uint8_t v) { return std::uint8_t(std::lround(v * f)); };
    return Rgb{s(c.r), s(c.g), s(c.b)};
}

// Last painted column of each shaft row, rows 19..29.
constexpr int SHAFT_FIRST_ROW = 19;
constexpr int SHAFT_START = 48;
constexpr int SHAFT_END[11] = {111, 115, 117, 119, 121, 123, 121, 119, 117, 115, 111};

// First painted column of each marker row, rows 0..16; all run to column 127.
constexpr int MARKER_START[17] = {126, 124, 122, 120, 118, 116, 114, 112, 111,
                                  112, 114, 116, 118, 120, 122, 124, 126};

} // namespace

IndexedImage draw_pointer_needle() {
    constexpr int W = 125, H = 49;
    constexpr double P = 24.5; // centre of the pivot pixel (24,24)
    Surface hub(W, H);
    cairo_t* cr = hub.cr();
    set_rgb(cr, HUB.r, HUB.g, HUB.b);
    circle_path(cr, P, P, 24.5);
    cairo_fill(cr);
    set_rgb(cr, RING.r, RING.g, RING.b);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    circle_path(cr, P, P, 11.5);
    circle_path(cr, P, P, 9.5);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // A faint shadow ring just inside the dark ring gives the cap some depth.
    set_rgb(cr, 14, 19, 21);
    cairo_set_line_width(cr, 1.0);
    circle_path(cr, P, P, 9.0);
    cairo_stroke(cr);
    set_rgb(cr, STEEL.r, STEEL.g, STEEL.b);
    circle_path(cr, P, P, 4.5);
    cairo_fill(cr);
    // Light from the upper left picks out the cap's edge.
    cairo_save(cr);
    circle_path(cr, P, P, 4.5);
    cairo_clip(cr);
    cairo_pattern_t* shine = cairo_pattern_create_linear(P - 3.5, P - 3.5, P + 1.5, P + 1.5);
    cairo_pattern_add_color_stop_rgba(shine, 0, CAP_SHINE.r / 255.0, CAP_SHINE.g / 255.0,
                                      CAP_SHINE.b / 255.0, 1.0);
    cairo_pattern_add_color_stop_rgba(shine, 1, STEEL.r / 255.0, STEEL.g / 255.0, STEEL.b / 255.0,
                                      0.0);
    cairo_set_source(cr, shine);
    cairo_set_line_width(cr, 1.6);
    cairo_arc(cr, P, P, 3.9, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
    cairo_pattern_destroy(shine);
    cairo_restore(cr);

    ColourImage image = from_surface(hub);
    // The glint where the light strikes the cap's edge most squarely.
    image.paint(22, 21, CAP_SHINE);
    image.paint(21, 22, CAP_SHINE);

    // Shaft: the ideal outline runs through the outer edge of each row's last
    // pixel at the row's middle, which gives the end pixels their shading.
    Mask outline(W, H);
    cairo_t* m = outline.cr();
    cairo_move_to(m, SHAFT_START, SHAFT_FIRST_ROW);
    for (int i = 0; i < 11; ++i) {
        const double y = SHAFT_FIRST_ROW + i + 0.5;
        if (i == 0) {
            cairo_line_to(m, SHAFT_END[i] + 1.0 - 0.5, SHAFT_FIRST_ROW);
        }
        cairo_line_to(m, SHAFT_END[i] + 1.0, y);
        if (i == 10) {
            cairo_line_to(m, SHAFT_END[i] + 1.0 - 0.5, SHAFT_FIRST_ROW + 11);
        }
    }
    cairo_line_to(m, SHAFT_START, SHAFT_FIRST_ROW + 11);
    cairo_close_path(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    for (int i = 0; i < 11; ++i) {
        const int y = SHAFT_FIRST_ROW + i;
        for (int x = SHAFT_START; x <= SHAFT_END[i]; ++x) {
            const double cover = std::max(MIN_SHADE, outline.at(x, y) / 255.0);
            image.paint(x, y, cover >= 0.999 ? STEEL : scaled(STEEL, cover));
        }
    }

    Quantised q = quantise(image, {HUB, RING, STEEL, CAP_SHINE}, 255);
    drop_unused(q, 4, true);
    return to_indexed(image, q, true);
}

IndexedImage draw_blank_needle() {
    IndexedImage image(125, 49);
    image.palette.fill(Rgb{255, 255, 255});
    image.palette[0] = Rgb{0, 0, 0}; // every pixel: nothing of it is ever drawn
    return image;
}

IndexedImage draw_dh_marker() {
    constexpr int W = 128, H = 17;
    Mask outline(W, H);
    cairo_t* m = outline.cr();
    cairo_move_to(m, 128.0, 0.0);
    cairo_line_to(m, 110.6, 8.5);
    cairo_line_to(m, 128.0, 17.0);
    cairo_close_path(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);

    ColourImage image(W, H);
    for (int y = 0; y < H; ++y) {
        for (int x = MARKER_START[y]; x < W; ++x) {
            const double cover = std::max(MIN_SHADE, outline.at(x, y) / 255.0);
            image.paint(x, y, cover >= 0.999 ? OLIVE : scaled(OLIVE, cover));
        }
    }
    Quantised q = quantise(image, {OLIVE}, 255);
    drop_unused(q, 1, true);
    return to_indexed(image, q, true);
}

} // namespace artwork
