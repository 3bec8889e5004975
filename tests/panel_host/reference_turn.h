// reference_turn.h - the turned drawing as the panel host first drew it,
// row by row over the whole turned box, kept for the tests to hold the
// faster drawing to it pixel for pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/pictures/picture.h"

namespace gaugeview::reference {

// floor and ceil for coordinates well inside the int range; the library's
// versions cost more than a whole row of pixels on 32-bit x86.
// Held at +-1.5 * 2^30 as the drawing holds them, so that a bound far
// outside every picture does not overflow the int.
inline double held(double v) {
    constexpr double FAR_OUT = 1610612736.0;
    return v < -FAR_OUT ? -FAR_OUT : (v > FAR_OUT ? FAR_OUT : v);
}
inline int floor_int(double v) {
    v = held(v);
    const int i = static_cast<int>(v);
    return i - (v < i ? 1 : 0);
}
inline int ceil_int(double v) {
    v = held(v);
    const int i = static_cast<int>(v);
    return i + (v > i ? 1 : 0);
}

// The destination columns [lo, hi) of one row for which a source coordinate
// s(X) = s0 + slope * (X - x0) lies in [0, limit); conservative by a pixel on
// each side, the exact test is made per pixel.
inline void narrow(double s0, double slope, int x0, double limit, double& lo, double& hi) {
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
inline Clip old_turned_box(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y,
                           double c, double s) {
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

inline Clip turned_bounds(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y,
                          double turn_degrees) {
    const double turn = turn_degrees * (3.14159265358979323846 / 180.0);
    return old_turned_box(src, place_x, place_y, pivot_x, pivot_y, std::cos(turn), std::sin(turn));
}

inline void draw_turned(Picture& dst, const Picture& src, int place_x, int place_y, int pivot_x,
                        int pivot_y, double turn_degrees, bool transparent, Clip clip) {
    if (transparent && !src.has_visible_pixels()) {
        return;
    }
    clip = Clip{std::max(clip.x0, 0), std::max(clip.y0, 0), std::min(clip.x1, dst.width()),
                std::min(clip.y1, dst.height())};
    const double turn = turn_degrees * (3.14159265358979323846 / 180.0);
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    const Clip box = old_turned_box(src, place_x, place_y, pivot_x, pivot_y, c, s);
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

} // namespace gaugeview::reference
