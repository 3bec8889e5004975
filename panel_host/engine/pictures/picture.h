// picture.h - pictures as the panel draws them, and the two ways it puts one
// picture on another: straight (static images, icons) and turned about a
// point (needles).
//
// A pixel is packed 0x00RRGGBB. Transparency goes by colour: with it asked
// for, pure black (0,0,0) is left undrawn. Turned pictures are sampled at
// the nearest source pixel, so every drawn pixel keeps an exact colour of
// its bitmap (no blended fringes, and pure black never leaks as a shade).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/tool_base/error.h"

namespace dib {
struct Bitmap;
}

namespace gaugeview {

using Pixel = std::uint32_t;

constexpr Pixel rgb(unsigned r, unsigned g, unsigned b) {
    return (Pixel(r & 0xFF) << 16) | (Pixel(g & 0xFF) << 8) | Pixel(b & 0xFF);
}
constexpr unsigned red(Pixel p) {
    return (p >> 16) & 0xFF;
}
constexpr unsigned green(Pixel p) {
    return (p >> 8) & 0xFF;
}
constexpr unsigned blue(Pixel p) {
    return p & 0xFF;
}

inline constexpr Pixel TRANSPARENT_COLOUR = 0; // pure black
// What a gauge drawn on its own leaves where it draws nothing, for a panel
// window to lay the gauge over what lies beneath: no colour of a bitmap
// has a top byte.
inline constexpr Pixel UNDRAWN = 0xFF000000;

// The largest picture gaugeview makes, holds or writes. A 32-bit program has
// 2 GiB of memory, and a frame exists several times over at once (panel,
// frame, the written rows and their compressed copy), so the bound keeps the
// largest run well inside it: 33,554,432 pixels in all, 16384 to a side.
inline constexpr std::int64_t MAX_PICTURE_PIXELS = 33'554'432;
inline constexpr std::int64_t MAX_PICTURE_SIDE = 16384;

// The largest zoom a frame is drawn at, written or shown (--zoom, the live
// window's zoom); the size limits above can bind it lower.
inline constexpr int MOST_ZOOM = 16;

class PictureError : public Error {
  public:
    using Error::Error;
};

// What is wrong with a picture of this size ("19200 by 14400 pixels is more
// than ..."), or nothing when gaugeview can make it.
std::optional<std::string> picture_size_problem(std::int64_t width, std::int64_t height);

// A half-open rectangle of destination pixels that drawing may touch.
struct Clip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class Picture {
  public:
    Picture() = default;
    // Throws PictureError for a size that picture_size_problem refuses.
    Picture(int width, int height, Pixel fill = 0);

    // Colours of an 8-bit bitmap, top row first.
    static Picture from_bitmap(const dib::Bitmap& bitmap);

    int width() const { return width_; }
    int height() const { return height_; }
    Pixel at(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
    Pixel& at(int x, int y) { return pixels_[std::size_t(y) * width_ + x]; }
    const Pixel* row(int y) const { return pixels_.data() + std::size_t(y) * width_; }
    Pixel* row(int y) { return pixels_.data() + std::size_t(y) * width_; }
    const std::vector<Pixel>& pixels() const { return pixels_; }

    // The runs of pixels in each row that are not the transparent colour,
    // worked out once so a transparent draw is a few copies per row. Call
    // after the last change to the pixels.
    void index_runs();
    bool has_visible_pixels() const { return visible_pixels_ > 0; }
    // The smallest rectangle of the picture holding every pixel that is
    // not the transparent colour, as index_runs() found (empty for none).
    Clip visible_box() const { return visible_box_; }

    struct Run {
        std::int32_t start;
        std::int32_t length;
    };
    // Runs of row y: [row_runs_[y], row_runs_[y + 1]) in runs_.
    const Run* runs_begin(int y) const { return runs_.data() + row_runs_[y]; }
    const Run* runs_end(int y) const { return runs_.data() + row_runs_[y + 1]; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
    std::vector<Run> runs_;
    std::vector<std::uint32_t> row_runs_;
    std::size_t visible_pixels_ = 0;
    Clip visible_box_;
};

// Copies `src` with its top-left pixel at (x, y) of `dst`, within `clip`.
// With `transparent`, pure-black pixels of `src` are skipped (needs
// index_runs() on `src`).
void draw_straight(Picture& dst, const Picture& src, int x, int y, bool transparent, Clip clip);

// Draws `src` turned `turn_degrees` clockwise (as seen, y down) about its
// pixel (pivot_x, pivot_y), which lands on the pixel (place_x, place_y) of
// `dst`. A turn of 0 is a straight copy with the pivot on the place.
void draw_turned(Picture& dst, const Picture& src, int place_x, int place_y, int pivot_x,
                 int pivot_y, double turn_degrees, bool transparent, Clip clip);

// The pixels draw_turned can touch for that picture, place, pivot and turn.
Clip turned_bounds(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y,
                   double turn_degrees);

// Whether a rectangle holds nothing (x0 >= x1 or y0 >= y1); the smallest
// rectangle holding both; the common part. Inline: the drawing asks them
// of every row it draws.
inline bool empty(Clip a) {
    return a.x0 >= a.x1 || a.y0 >= a.y1;
}
inline Clip bounding(Clip a, Clip b) {
    if (empty(a)) {
        return b;
    }
    if (empty(b)) {
        return a;
    }
    return Clip{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                std::max(a.y1, b.y1)};
}
inline Clip intersection(Clip a, Clip b) {
    return Clip{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                std::min(a.y1, b.y1)};
}
// Adds `area` to `areas`, which stay apart: merged with every area it
// touches into their bounding rectangle, until none does.
void add_area(std::vector<Clip>& areas, Clip area);

} // namespace gaugeview
