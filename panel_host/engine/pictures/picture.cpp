// picture.cpp - drawing one picture on another, straight or turned.

#include "picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lib/dib/dib_reader.h"

namespace gaugeview {

std::optional<std::string> picture_size_problem(std::int64_t width, std::int64_t height) {
    const std::string size = std::to_string(width) + " by " + std::to_string(height) + " pixels";
    if (width < 0 || height < 0) {
        return size + " is not a size";
    }
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
        width * height > MAX_PICTURE_PIXELS) {
        return size + " is more than gaugeview makes: at most " +
               std::to_string(MAX_PICTURE_PIXELS) + " pixels in all and " +
               std::to_string(MAX_PICTURE_SIDE) + " to a side";
    }
    return std::nullopt;
}

namespace {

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
    picture.index_runs();
    return picture;
}

void Picture::index_runs() {
    runs_.clear();
    row_runs_.assign(std::size_t(height_) + 1, 0);
    visible_pixels_ = 0;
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
            if (x > start) {
                runs_.push_back(Run{start, x - start});
                visible_pixels_ += std::size_t(x - start);
            }
        }
    }
    row_runs_[height_] = static_cast<std::uint32_t>(runs_.size());
}

namespace {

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
            std::memcpy(out + x_begin, in + (x_begin - x), std::size_t(x_end - x_begin) * 4);
            continue;
        }
        for (const Picture::Run* run = src.runs_begin(sy); run != src.runs_end(sy); ++run) {
            const int a = std::max(x + run->start, x_begin);
            const int b = std::min(x + run->start + run->length, x_end);
            if (a < b) {
                std::memcpy(out + a, in + (a - x), std::size_t(b - a) * 4);
            }
        }
    }
}

namespace {

// floor and ceil for coordinates well inside the int range; the library's
// versions cost more than a whole row of pixels on 32-bit x86.
int floor_int(double v) {
    const int i = static_cast<int>(v);
    return i - (v < i ? 1 : 0);
}
int ceil_int(double v) {
    const int i = static_cast<int>(v);
    return i + (v > i ? 1 : 0);
}

// The destination columns [lo, hi) of one row for which a source coordinate
// s(X) = s0 + slope * (X - x0) lies in [0, limit); conservative by a pixel on
// each side, the exact test is made per pixel.
void narrow(double s0, double slope, int x0, double limit, double& lo, double& hi) {
    if (std::fabs(slope) < 1e-12) {
        if (s0 < 0.0 || s0 >= limit) {
            hi = lo; // empty
        }
        return;
    }
    double a = x0 + (0.0 - s0) / slope;
    double b = x0 + (limit - s0) / slope;
    if (a > b) {
        std::swap(a, b);
    }
    lo = std::max(lo, a - 1.0);
    hi = std::min(hi, b + 1.0);
}

// The pixels a turned picture can reach (cos and sin of its turn).
Clip turned_box(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y, double c,
                double s) {
    // Turn the picture's corners about the pivot.
    double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    const double corner_x[2] = {-pivot_x - 0.5, src.width() - pivot_x - 0.5};
    const double corner_y[2] = {-pivot_y - 0.5, src.height() - pivot_y - 0.5};
    for (double cx : corner_x) {
        for (double cy : corner_y) {
            const double tx = c * cx - s * cy;
            const double ty = s * cx + c * cy;
            min_x = std::min(min_x, tx);
            max_x = std::max(max_x, tx);
            min_y = std::min(min_y, ty);
            max_y = std::max(max_y, ty);
        }
    }
    return Clip{place_x + floor_int(min_x) - 1, place_y + floor_int(min_y) - 1,
                place_x + ceil_int(max_x) + 2, place_y + ceil_int(max_y) + 2};
}

} // namespace

Clip turned_bounds(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y,
                   double turn_degrees) {
    const double turn = turn_degrees * (3.14159265358979323846 / 180.0);
    return turned_box(src, place_x, place_y, pivot_x, pivot_y, std::cos(turn), std::sin(turn));
}

void draw_turned(Picture& dst, const Picture& src, int place_x, int place_y, int pivot_x,
                 int pivot_y, double turn_degrees, bool transparent, Clip clip) {
    if (transparent && !src.has_visible_pixels()) {
        return;
    }
    clip = intersect(clip, dst);
    const double turn = turn_degrees * (3.14159265358979323846 / 180.0);
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    const Clip box = turned_box(src, place_x, place_y, pivot_x, pivot_y, c, s);
    const int y_begin = std::max(clip.y0, box.y0);
    const int y_end = std::min(clip.y1, box.y1);
    // Each row is worked out from the whole picture's box, not the clip's,
    // and only then cut to the clip: a drawing cut into pieces by several
    // clips gives, pixel for pixel, the drawing made in one.
    const int box_x0 = box.x0;
    const int box_x1 = box.x1;
    if (y_begin >= y_end || std::max(clip.x0, box_x0) >= std::min(clip.x1, box_x1)) {
        return;
    }

    // A destination pixel (X, Y) shows the source pixel under its centre,
    // turned back: (u, v) = R(-turn) (X - place_x, Y - place_y), offset by
    // the pivot pixel's centre. Along a row u and v change linearly; they
    // are stepped in 16.16 fixed point.
    constexpr double ONE = 65536.0;
    const std::int32_t du = static_cast<std::int32_t>(std::lround(c * ONE));
    const std::int32_t dv = static_cast<std::int32_t>(std::lround(-s * ONE));
    const unsigned w = unsigned(src.width());
    const unsigned h = unsigned(src.height());
    const Pixel* const source = src.pixels().data();
    for (int y = y_begin; y < y_end; ++y) {
        const double dy = y - place_y;
        const double dx0 = box_x0 - place_x;
        const double su0 = pivot_x + 0.5 + c * dx0 + s * dy;
        const double sv0 = pivot_y + 0.5 - s * dx0 + c * dy;
        double lo = box_x0;
        double hi = box_x1;
        narrow(su0, c, box_x0, src.width(), lo, hi);
        narrow(sv0, -s, box_x0, src.height(), lo, hi);
        const int row_begin = std::max(box_x0, floor_int(lo));
        const int x_begin = std::max(clip.x0, row_begin);
        const int x_end = std::min({clip.x1, box_x1, ceil_int(hi)});
        if (x_begin >= x_end) {
            continue;
        }
        const double start = row_begin - box_x0;
        const std::int64_t skip = x_begin - row_begin;
        std::int32_t fu = std::int32_t(floor_int((su0 + c * start) * ONE) + skip * du);
        std::int32_t fv = std::int32_t(floor_int((sv0 - s * start) * ONE) + skip * dv);
        Pixel* __restrict out = dst.row(y) + x_begin;
        const int n = x_end - x_begin;
        if (transparent) {
            for (int i = 0; i < n; ++i, fu += du, fv += dv) {
                const unsigned sx = unsigned(fu >> 16);
                const unsigned sy = unsigned(fv >> 16);
                if (sx < w && sy < h) {
                    const Pixel p = source[sy * w + sx];
                    if (p != TRANSPARENT_COLOUR) {
                        out[i] = p;
                    }
                }
            }
        } else {
            for (int i = 0; i < n; ++i, fu += du, fv += dv) {
                const unsigned sx = unsigned(fu >> 16);
                const unsigned sy = unsigned(fv >> 16);
                if (sx < w && sy < h) {
                    out[i] = source[sy * w + sx];
                }
            }
        }
    }
}

void copy_area(Picture& dst, const Picture& src, Clip clip) {
    clip = intersect(clip, dst);
    if (clip.x0 >= clip.x1) {
        return;
    }
    for (int y = clip.y0; y < clip.y1; ++y) {
        std::memcpy(dst.row(y) + clip.x0, src.row(y) + clip.x0, std::size_t(clip.x1 - clip.x0) * 4);
    }
}

void fill_area(Picture& dst, Clip clip, Pixel fill) {
    clip = intersect(clip, dst);
    for (int y = clip.y0; y < clip.y1; ++y) {
        std::fill(dst.row(y) + clip.x0, dst.row(y) + std::max(clip.x0, clip.x1), fill);
    }
}

bool empty(Clip a) {
    return a.x0 >= a.x1 || a.y0 >= a.y1;
}

Clip bounding(Clip a, Clip b) {
    if (empty(a)) {
        return b;
    }
    if (empty(b)) {
        return a;
    }
    return Clip{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                std::max(a.y1, b.y1)};
}

Clip intersection(Clip a, Clip b) {
    return Clip{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                std::min(a.y1, b.y1)};
}

void add_area(std::vector<Clip>& areas, Clip area) {
    if (empty(area)) {
        return;
    }
    const auto touch = [](Clip a, Clip b) {
        return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
    };
    for (std::size_t i = 0; i < areas.size();) {
        if (touch(areas[i], area)) {
            area = bounding(area, areas[i]);
            areas.erase(areas.begin() + std::ptrdiff_t(i));
            i = 0;
        } else {
            ++i;
        }
    }
    areas.push_back(area);
}

} // namespace gaugeview
