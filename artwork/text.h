// text.h - numerals and legends: a font file loaded directly with FreeType, and
// text placed so that its anti-aliased ink fills a given pixel box exactly.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "surface.h"

namespace artwork {

// Inclusive pixel box: columns x0..x1, rows y0..y1.
struct PixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// A typeface read from a font file, independent of any font configuration.
class Font {
  public:
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    cairo_font_face_t* face() const { return cairo_face_; }

  private:
    void* library_ = nullptr; // FT_Library
    void* ft_face_ = nullptr; // FT_Face
    cairo_font_face_t* cairo_face_ = nullptr;
};

// The sans-serif of every legend on the gauges.
const Font& sans_font();

// Adds `text` to `mask`: its outline is scaled (a little differently across
// and down where the box asks for it) and placed so that the pixels it covers
// by at least `threshold` are exactly `box`; fainter pixels are left out.
// Throws if the text cannot be made to fit.
void fit_text(Mask& mask, const Font& font, const std::string& text, PixelBox box,
              std::uint8_t threshold = 40);

} // namespace artwork
