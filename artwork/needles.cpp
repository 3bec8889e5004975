// needles.cpp - the pictures that turn about the dial centre: the pointer
// needle (hub, ring, cap and pointed shaft), the blank needle that only reads
// a variable, and the decision-height marker triangle.
//
// The hub disc, the shaft and the marker are set pixel by pixel from their
// given extents in their one colour, with no shading at their edges: the rows
// end exactly where they are given, and nothing lies beyond them. Only the
// hub's ring and cap are smoothed, by Cairo, against the hub.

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

// The hub disc, 49 pixels across (columns and rows 0..48): every pixel whose
// centre lies within this distance of the pivot pixel's centre.
constexpr double HUB_RADIUS = 24.5;

// Last painted column of each shaft row, rows 19..29. The shaft starts at the
// hub's edge, column 48, which the hub disc also reaches on rows 20..28: the
// shaft is painted over it, so each shaft row is one run of steel.
constexpr int SHAFT_FIRST_ROW = 19;
constexpr int SHAFT_START = 48;
constexpr int SHAFT_END[11] = {111, 115, 117, 119, 121, 123, 121, 119, 117, 115, 111};

// First painted column of each marker row, rows 0..16; all run to column 127.
constexpr int MARKER_START[17] = {126, 124, 122, 120, 118, 116, 114, 112, 111,
                                  112, 114, 116, 118, 120, 122, 124, 126};

} // namespace

IndexedImage draw_pointer_needle() {
    constexpr int W = 125, H = 49;
    // Centre of the pivot pixel, (24,24): the hub is drawn about it.
    constexpr double P = gauge_pictures::VEXLO_POINTER_NEEDLE.pivot_x + 0.5;
    static_assert(gauge_pictures::VEXLO_POINTER_NEEDLE.pivot_x ==
                  gauge_pictures::VEXLO_POINTER_NEEDLE.pivot_y);
    Surface hub(W, H);
    cairo_t* cr = hub.cr();
    // Hub colour everywhere first, so that the ring and cap shade into it;
    // the disc's edge is cut pixel by pixel below.
    set_rgb(cr, HUB.r, HUB.g, HUB.b);
    cairo_paint(cr);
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
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (std::hypot(x + 0.5 - P, y + 0.5 - P) >= HUB_RADIUS) {
                image.painted[std::size_t(y) * W + x] = 0;
            }
        }
    }
    // The glint where the light strikes the cap's edge most squarely.
    image.paint(22, 21, CAP_SHINE);
    image.paint(21, 22, CAP_SHINE);

    for (int i = 0; i < 11; ++i) {
        for (int x = SHAFT_START; x <= SHAFT_END[i]; ++x) {
            image.paint(x, SHAFT_FIRST_ROW + i, STEEL);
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
    ColourImage image(W, H);
    for (int y = 0; y < H; ++y) {
        for (int x = MARKER_START[y]; x < W; ++x) {
            image.paint(x, y, OLIVE);
        }
    }
    Quantised q = quantise(image, {OLIVE}, 255);
    drop_unused(q, 1, true);
    return to_indexed(image, q, true);
}

} // namespace artwork
