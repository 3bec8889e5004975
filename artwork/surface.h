// surface.h - a Cairo drawing surface the pictures are painted on, and the
// straight colour that the quantiser reads back from it.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace artwork {

// Colour with coverage: rgb composited over black (premultiplied), a in 0..1.
struct Sample {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
};

// An ARGB32 image surface with its drawing context; transparent when made.
class Surface {
  public:
    Surface(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* raw() const { return surface_; }

    // Reads pixel (x, y), flushing pending drawing first.
    Sample sample(int x, int y) const;

  private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// An 8-bit coverage mask (CAIRO_FORMAT_A8) with its drawing context.
class Mask {
  public:
    Mask(int width, int height);
    ~Mask();
    Mask(const Mask&) = delete;
    Mask& operator=(const Mask&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* raw() const { return surface_; }
    std::uint8_t at(int x, int y) const;
    void set(int x, int y, std::uint8_t v);
    void clear();

  private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Paths used by several pictures.
void circle_path(cairo_t* cr, double cx, double cy, double radius);
void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, double radius);
void set_rgb(cairo_t* cr, int r, int g, int b, double alpha = 1.0);

} // namespace artwork
