// picture.cpp - drawing one picture on another, straight or turned.

#include "picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/pictures/layers.h"
#include "engine/pictures/turned_rows.h"
#include "lib/dib/dib_reader.h"

namespace gaugeview {

// Takes 64-bit sizes so that a caller can pass a zoomed side without overflow. A side of 0 is
// accepted, as an empty picture.
std::optional<std::string> picture_size_problem(std::int64_t width, std::int64_t height) {
    const std::string size = std::to_string(width) + " by " + std::to_string(height) + " pixels";
    if (width < 0 || height < 0) {
        return size + " is not a size";
    }
    // The sides are tested first, so the product is only formed from sides of at most 16384 and
    // cannot overflow. 16384 by 2048 is exactly the 33,554,432 allowed; 16384 by 2049 is refused.
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
        width * height > MAX_PICTURE_PIXELS) {
        return size + " is more than gaugeview makes: at most " +
               std::to_string(MAX_PICTURE_PIXELS) + " pixels in all and " +
               std::to_string(MAX_PICTURE_SIDE) + " to a side";
    }
    return std::nullopt;
}

namespace {

// Called while pixels_ is being initialised, so a refused size throws before its memory is asked
// for.
std::size_t checked_area(int width, int height) {
    if (const auto problem = picture_size_problem(width, height)) {
        throw PictureError(*problem);
    }
    return std::size_t(width) * std::size_t(height);
}

} // namespace

Picture::Picture(int width, int height, Pixel fill)
    : width_(width), height_(height), pixels_(checked_area(width, height), fill) {}

Picture Picture::from_bitmap(const dib::Bitmap& bitmap) {
    Picture picture(bitmap.width, bitmap.rows());
    for (int y = 0; y < picture.height_; ++y) {
        for (int x = 0; x < picture.width_; ++x) {
            const dib::Rgb c = bitmap.pixel(x, y);
            picture.at(x, y) = rgb(c.r, c.g, c.b);
        }
    }
    // Must follow the last pixel written, since the runs are not updated by at(); the picture is
    // then ready for transparent drawing.
    picture.index_runs();
    return picture;
}

// Rebuilds everything from the pixels, so it may be called again after a change. A row 0, 5, 5, 0,
// 7 yields the runs {1, 2} and {4, 1}, each a start and a length.
void Picture::index_runs() {
    runs_.clear();
    // One entry more than there are rows, so the end of the last row can be looked up like that of
    // any other.
    row_runs_.assign(std::size_t(height_) + 1, 0);
    visible_pixels_ = 0;
    // Starts inside out, so the first run found sets all four sides through min and max.
    visible_box_ = Clip{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y) {
        row_runs_[y] = static_cast<std::uint32_t>(runs_.size());
        const Pixel* p = row(y);
        int x = 0;
        while (x < width_) {
            while (x < width_ && p[x] == TRANSPARENT_COLOUR) {
                ++x;
            }
            const int start = x;
            while (x < width_ && p[x] != TRANSPARENT_COLOUR) {
                ++x;
            }
            // A row that ends in black, or is all black, reaches this point with x equal to start
            // and adds no run.
            if (x > start) {
                runs_.push_back(Run{start, x - start});
                visible_pixels_ += std::size_t(x - start);
                visible_box_ = Clip{std::min(visible_box_.x0, start), std::min(visible_box_.y0, y),
                                    std::max(visible_box_.x1, x), std::max(visible_box_.y1, y + 1)};
            }
        }
    }
    row_runs_[height_] = static_cast<std::uint32_t>(runs_.size());
    // Without a run the box is still inside out; it becomes the plain empty one.
    if (visible_pixels_ == 0) {
        visible_box_ = Clip{};
    }
}

namespace {

// Keeps the drawing inside dst's memory whatever clip the caller gives. The result can be inside
// out when the two do not meet, so callers test for that before drawing.
Clip intersect(Clip a, const Picture& dst) {
    return Clip{std::max(a.x0, 0), std::max(a.y0, 0), std::min(a.x1, dst.width()),
                std::min(a.y1, dst.height())};
}

} // namespace

void draw_straight(Picture& dst, const Picture& src, int x, int y, bool transparent, Clip clip) {
    clip = intersect(clip, dst);
    const int y_begin = std::max(clip.y0, y);
    const int y_end = std::min(clip.y1, y + src.height());
    const int x_begin = std::max(clip.x0, x);
    const int x_end = std::min(clip.x1, x + src.width());
    if (y_begin >= y_end || x_begin >= x_end) {
        return;
    }
    for (int dy = y_begin; dy < y_end; ++dy) {
        const int sy = dy - y;
        Pixel* out = dst.row(dy);
        const Pixel* in = src.row(sy);
        if (!transparent) {
            // The source offset makes up for what the clip cuts off on the left: with x = -3 and
            // x_begin 0, the copy starts at source pixel 3.
            copy_pixels(out + x_begin, in + (x_begin - x), x_end - x_begin);
            continue;
        }
        for (const Picture::Run* run = src.runs_begin(sy); run != src.runs_end(sy); ++run) {
            // The run is moved into dst coordinates and cut to the clip. With x = 10, a run at 2
            // of length 5 covers 12 to 17; if x_begin is 14, the three pixels from 14 are copied,
            // read from source pixel 4.
            const int a = std::max(x + run->start, x_begin);
            const int b = std::min(x + run->start + run->length, x_end);
            if (a < b) {
                copy_pixels(out + a, in + (a - x), b - a);
            }
        }
    }
}

Clip turned_bounds(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y,
                   double turn_degrees) {
    const double turn = turn_degrees * (3.14159265358979323846 / 180.0);
    return turned_box(src, place_x, place_y, pivot_x, pivot_y, std::cos(turn), std::sin(turn));
}

void draw_turned(Picture& dst, const Picture& src, int place_x, int place_y, int pivot_x,
                 int pivot_y, double turn_degrees, bool transparent, Clip clip) {
    // The count comes from index_runs(), so a picture never indexed counts as having nothing
    // visible and is not drawn.
    if (transparent && !src.has_visible_pixels()) {
        return;
    }
    draw_turned_rows(dst, src,
                     TurnedRows(src, place_x, place_y, pivot_x, pivot_y, turn_degrees, transparent),
                     transparent, clip);
}

// rows must have been made from this same src and transparent setting, since its steps and spans
// are applied directly to src's pixels here.
void draw_turned_rows(Picture& dst, const Picture& src, const TurnedRows& rows, bool transparent,
                      Clip clip) {
    clip = intersect(clip, dst);
    const Clip box = rows.box();
    const int y_begin = std::max(clip.y0, box.y0);
    const int y_end = std::min(clip.y1, box.y1);
    if (y_begin >= y_end || std::max(clip.x0, box.x0) >= std::min(clip.x1, box.x1)) {
        return;
    }
    const std::int32_t du = rows.du();
    const std::int32_t dv = rows.dv();
    const unsigned w = unsigned(src.width());
    const unsigned h = unsigned(src.height());
    const Pixel* const source = src.pixels().data();
    for (int y = y_begin; y < y_end; ++y) {
        TurnedRows::Span span;
        if (!rows.row(y, clip.x0, clip.x1, span)) {
            continue;
        }
        std::int32_t fu = span.fu;
        std::int32_t fv = span.fv;
        // __restrict promises that the row written is not also read through source, so dst and src
        // must be different pictures.
        Pixel* __restrict out = dst.row(y) + span.x_begin;
        const int n = span.x_end - span.x_begin;
        // The source position advances by a constant step for each destination pixel, so no sine
        // or cosine is needed within a row.
        for (int i = 0; i < n; ++i, fu += du, fv += dv) {
            const Pixel p = turned_sample(source, w, h, fu, fv, transparent);
            if (p != UNDRAWN) {
                out[i] = p;
            }
        }
    }
}

void add_area(std::vector<Clip>& areas, Clip area) {
    if (empty(area)) {
        return;
    }
    // Shared edges count as touching: 0 to 4 and 4 to 8 are merged although they have no pixel in
    // common.
    const auto touch = [](Clip a, Clip b) {
        return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
    };
    for (std::size_t i = 0; i < areas.size();) {
        if (touch(areas[i], area)) {
            area = bounding(area, areas[i]);
            areas.erase(areas.begin() + std::ptrdiff_t(i));
            // The grown rectangle may reach an area already passed, so the search starts over.
            // With (0,0)-(2,2) and (3,0)-(5,4) held, adding (0,4)-(3,6) misses the first but joins
            // the second into (0,0)-(5,6), which now covers the first. Each merge removes an area,
            // so this ends.
            i = 0;
        } else {
            ++i;
        }
    }
    areas.push_back(area);
}

} // namespace gaugeview
