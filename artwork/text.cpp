// text.cpp - FreeType faces and box-fitted text.

#include "text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

namespace artwork {
namespace {

// Outlines without hinting: the text is scaled freely, so grid fitting would
// only distort it, and the result must not depend on a renderer's defaults.
constexpr int LOAD_FLAGS = FT_LOAD_NO_HINTING;

// The part of the mask a fitted text can reach: its box and a margin.
PixelBox reach(const Mask& mask, PixelBox box) {
    constexpr int MARGIN = 8;
    // Clamped so that the scans stay inside the mask: a box starting at column 3 gives max(0, -5)
    // = 0.
    return PixelBox{std::max(0, box.x0 - MARGIN), std::max(0, box.y0 - MARGIN),
                    std::min(mask.width() - 1, box.x1 + MARGIN),
                    std::min(mask.height() - 1, box.y1 + MARGIN)};
}

PixelBox ink_box(const Mask& mask, PixelBox area, std::uint8_t threshold, bool& any) {
    // Starts inside out, so the first pixel found sets all four edges. With no ink it is returned
    // that way, and `any` is false.
    PixelBox b{mask.width(), mask.height(), -1, -1};
    any = false;
    for (int y = area.y0; y <= area.y1; ++y) {
        for (int x = area.x0; x <= area.x1; ++x) {
            if (mask.at(x, y) >= threshold) {
                any = true;
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
        }
    }
    return b;
}

} // namespace

Font::Font(const std::string& path) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        throw std::runtime_error("cannot start FreeType");
    }
    library_ = lib;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
        // The destructor does not run when a constructor throws, so the library is released by
        // hand.
        FT_Done_FreeType(lib);
        throw std::runtime_error(path + ": cannot load the font (install fonts-liberation2)");
    }
    ft_face_ = face;
    // Cairo's face only refers to the FreeType face and does not own it, so both are kept as
    // members.
    cairo_face_ = cairo_ft_font_face_create_for_ft_face(face, LOAD_FLAGS);
}

Font::~Font() {
    // Released in reverse order of creation, as each object depends on the one made before it.
    cairo_font_face_destroy(cairo_face_);
    FT_Done_Face(static_cast<FT_Face>(ft_face_));
    FT_Done_FreeType(static_cast<FT_Library>(library_));
}

const Font& sans_font() {
    // Loaded on the first call and kept until the program ends; if loading throws, the next call
    // tries again.
    static const Font font("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    return font;
}

void fit_text(Mask& mask, const Font& font, const std::string& text, PixelBox box,
              std::uint8_t threshold) {
    // Trials are drawn on a mask of the same size, so coordinates match and a failed fit leaves
    // `mask` untouched.
    Mask scratch(mask.width(), mask.height());
    cairo_t* cr = scratch.cr();
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_font_face(cr, font.face());
    cairo_set_font_size(cr, 100.0);

    // The outline's own ink box at size 100.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, text.c_str());
    double ex0 = 0, ey0 = 0, ex1 = 0, ey1 = 0;
    // These extents come from the outline, not from pixels. The baseline is at y = 0 and y grows
    // downwards, so ey0 is negative for ordinary letters.
    cairo_fill_extents(cr, &ex0, &ey0, &ex1, &ey1);
    cairo_new_path(cr);
    // Empty text or only spaces ends here, before the scales below would divide by zero.
    if (ex1 <= ex0 || ey1 <= ey0) {
        throw std::runtime_error("text \"" + text + "\" has no ink");
    }

    // Insets of the outline from the box's outer pixel edges, adjusted until
    // the thresholded ink lands exactly on the box.
    const PixelBox area = reach(mask, box);
    double left = 0.3, right = 0.3, top = 0.3, bottom = 0.3;
    constexpr double STEP = 0.04;
    for (int round = 0; round < 200; ++round) {
        // The box is inclusive, hence the + 1. Columns 10 to 19 with insets of 0.3 give 10.3 to
        // 19.7; an outline 47 units wide is then scaled by 0.2.
        const double tx0 = box.x0 + left, tx1 = box.x1 + 1 - right;
        const double ty0 = box.y0 + top, ty1 = box.y1 + 1 - bottom;
        const double sx = (tx1 - tx0) / (ex1 - ex0), sy = (ty1 - ty0) / (ey1 - ey0);
        scratch.clear();
        cairo_save(cr);
        // Puts the outline's corner (ex0, ey0) on (tx0, ty0). The offset is in pixels, so it must
        // come before the scale.
        cairo_translate(cr, tx0 - sx * ex0, ty0 - sy * ey0);
        cairo_scale(cr, sx, sy);
        cairo_move_to(cr, 0, 0);
        cairo_text_path(cr, text.c_str());
        // The path survives the restore, already in pixel coordinates; the fill then empties it
        // for the next round.
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
        bool any = false;
        const PixelBox got = ink_box(scratch, area, threshold, any);
        if (any && got == box) {
            for (int y = area.y0; y <= area.y1; ++y) {
                for (int x = area.x0; x <= area.x1; ++x) {
                    const std::uint8_t v = scratch.at(x, y);
                    // Keeps the stronger coverage where texts overlap, so nothing already in the
                    // mask gets fainter.
                    if (v >= threshold && v > mask.at(x, y)) {
                        mask.set(x, y, v);
                    }
                }
            }
            return;
        }
        // Each edge is corrected on its own: ink starting at column 9 for a box at 10 raises
        // `left` from 0.3 to 0.34. If no ink was found, the inside-out box shrinks all four
        // insets, which enlarges the text.
        left += got.x0 < box.x0 ? STEP : got.x0 > box.x0 ? -STEP : 0;
        right += got.x1 > box.x1 ? STEP : got.x1 < box.x1 ? -STEP : 0;
        top += got.y0 < box.y0 ? STEP : got.y0 > box.y0 ? -STEP : 0;
        bottom += got.y1 > box.y1 ? STEP : got.y1 < box.y1 ? -STEP : 0;
    }
    // Reached after 200 rounds, in which an inset can move by 8 pixels at most. A box reaching
    // past the mask always ends here, since ink is only looked for inside it.
    throw std::runtime_error("text \"" + text + "\" cannot be fitted to its box");
}

} // namespace artwork
