// surface.cpp - Cairo surfaces for painting and reading back the pictures.

#include "surface.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace artwork {

Surface::Surface(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    // cairo_create never returns null: a surface that could not be made, say for a negative size,
    // hands its error on to the context, so this one check covers both calls.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot create a drawing surface");
    }
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
}

Surface::~Surface() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Sample Surface::sample(int x, int y) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // ARGB32 is one native-endian 32-bit word per pixel, premultiplied.
    std::uint32_t v = 0;
    // Rows are stride bytes apart, and memcpy reads the word without casting the byte pointer. x
    // and y are not checked here, so they must lie inside the surface.
    std::memcpy(&v, data + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * 4, 4);
    // Only alpha is scaled to 0..1; the channels stay in 0..255. The word 0x80808080, white at
    // half coverage, gives r = g = b = 128 and a of about 0.502.
    return Sample{double((v >> 16) & 0xFF), double((v >> 8) & 0xFF), double(v & 0xFF),
                  double(v >> 24) / 255.0};
}

Mask::Mask(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height)),
      cr_(cairo_create(surface_)) {
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot create a coverage mask");
    }
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
}

Mask::~Mask() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

std::uint8_t Mask::at(int x, int y) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // A8 holds one byte per pixel, but Cairo pads its rows to multiples of four: a mask 19 wide
    // has rows 20 bytes apart, so width cannot replace the stride.
    return data[std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface_) + x];
}

void Mask::set(int x, int y, std::uint8_t v) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    data[std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface_) + x] = v;
    // Cairo must be told of bytes written behind its back, or later drawing may work from stale
    // contents.
    cairo_surface_mark_dirty(surface_);
}

void Mask::clear() {
    cairo_save(cr_);
    // CLEAR zeroes coverage whatever the source is; the restore brings back the previous operator,
    // without which later fills would erase too.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void circle_path(cairo_t* cr, double cx, double cy, double radius) {
    // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
    // the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
}

void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    // Each arc is joined to the end of the one before by a straight line, which makes the right,
    // bottom and left sides; closing the path makes the top. The radius should not exceed half the
    // shorter side.
    cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, pi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, pi / 2, pi);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void set_rgb(cairo_t* cr, int r, int g, int b, double alpha) {
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, alpha);
}

} // namespace artwork
