// turned_rows.cpp - the rows of a turned picture, shared by its drawing and
// by the search for what a turned needle touched.

#include "turned_rows.h"

#include <algorithm>
#include <cmath>

#include "engine/pictures/dirty_region.h"

namespace gaugeview {

namespace {

constexpr double ONE = 65536.0;

// floor and ceil to an int; the library's versions cost more than a whole
// row of pixels on 32-bit x86. A coordinate far outside any picture (a
// row's bound where the slope is nearly flat) is held at +-1.5 * 2^30,
// which lies outside every picture as surely, instead of overflowing the
// int; a 16.16 position inside the largest picture (16384 pixels a side)
// stays below it.
constexpr double FAR_OUT = 1610612736.0;
double held(double v) {
    return v < -FAR_OUT ? -FAR_OUT : (v > FAR_OUT ? FAR_OUT : v);
}
int floor_int(double v) {
    v = held(v);
    const int i = static_cast<int>(v);
    return i - (v < i ? 1 : 0);
}
int ceil_int(double v) {
    v = held(v);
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

// The pixels reached by the source rectangle [u0, u1) x [v0, v1) (pixel
// edges, the pivot pixel's centre at 0) turned by (c, s) about the place.
Clip turned_area(double u0, double u1, double v0, double v1, int place_x, int place_y, double c,
                 double s) {
    double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    for (double cx : {u0, u1}) {
        for (double cy : {v0, v1}) {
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

// How far, in source pixels, stepping in 16.16 can stray from the exact
// position along a row (far less than this for any picture gaugeview
// holds), and the least slope along which the visible part is cut by
// columns; along a flatter one a row is only dropped whole.
constexpr double STRAY = 2.0;
constexpr double LEAST_SLOPE = 0.25;

// Cuts [x_begin, x_end) to the columns whose source coordinate
// s(X) = s0 + slope * (X - x0) can lie in [from, to), give or take STRAY.
void cut(double s0, double slope, int x0, int from, int to, int& x_begin, int& x_end) {
    if (std::fabs(slope) >= LEAST_SLOPE) {
        double a = x0 + (from - STRAY - s0) / slope;
        double b = x0 + (to + STRAY - s0) / slope;
        if (a > b) {
            std::swap(a, b);
        }
        x_begin = std::max(x_begin, floor_int(a) - 1);
        x_end = std::min(x_end, ceil_int(b) + 1);
        return;
    }
    const double first = s0 + slope * (x_begin - x0);
    const double last = s0 + slope * (x_end - x0);
    if (std::max(first, last) < from - STRAY || std::min(first, last) >= to + STRAY) {
        x_end = x_begin;
    }
}

} // namespace

Clip turned_box(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y, double c,
                double s) {
    return turned_area(-pivot_x - 0.5, src.width() - pivot_x - 0.5, -pivot_y - 0.5,
                       src.height() - pivot_y - 0.5, place_x, place_y, c, s);
}

TurnedRows::TurnedRows(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y,
                       double turn_degrees, bool transparent) {
    reset(src, place_x, place_y, pivot_x, pivot_y, turn_degrees, transparent);
}

void TurnedRows::reset(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y,
                       double turn_degrees, bool transparent) {
    place_x_ = place_x;
    place_y_ = place_y;
    pivot_u_ = pivot_x + 0.5;
    pivot_v_ = pivot_y + 0.5;
    width_ = src.width();
    height_ = src.height();
    src_ = &src;
    transparent_ = transparent;
    visible_only_ = false;
    visible_ = Clip{};
    rows_.clear();
    const double turn = turn_degrees * (3.14159265358979323846 / 180.0);
    c_ = std::cos(turn);
    s_ = std::sin(turn);
    whole_ = turned_box(src, place_x, place_y, pivot_x, pivot_y, c_, s_);
    box_ = whole_;
    du_ = static_cast<std::int32_t>(std::lround(c_ * ONE));
    dv_ = static_cast<std::int32_t>(std::lround(-s_ * ONE));
    if (transparent) {
        if (!src.has_visible_pixels()) {
            box_ = Clip{};
            return;
        }
        visible_only_ = finite();
        visible_ = src.visible_box();
        if (visible_only_) {
            const Clip reach = this->reach(visible_, pivot_x, pivot_y);
            // One pixel more each way for the stray of the stepping.
            box_ =
                intersection(whole_, Clip{reach.x0 - 1, reach.y0 - 1, reach.x1 + 1, reach.y1 + 1});
        }
    }
}

bool TurnedRows::row(int y, Span& span) const {
    return row(y, box_.x0, box_.x1, span);
}

bool TurnedRows::row(int y, int x0, int x1, Span& span) const {
    if (y < box_.y0 || y >= box_.y1) {
        return false;
    }
    const Kept& r = kept(y);
    // Cutting to [x0, x1) only narrows the columns; the position at the new
    // first column is the one stepping from the row's first column reaches.
    const int x_begin = std::max(x0, int(r.x_begin));
    const int x_end = std::min(x1, int(r.x_end));
    if (x_begin >= x_end) {
        return false;
    }
    const std::int64_t skip = x_begin - r.x_begin;
    span.x_begin = x_begin;
    span.x_end = x_end;
    span.fu = std::int32_t(r.fu + skip * du_);
    span.fv = std::int32_t(r.fv + skip * dv_);
    return true;
}

bool TurnedRows::drawn(int y, int& x0, int& x1) const {
    if (y < box_.y0 || y >= box_.y1) {
        return false;
    }
    const Kept& r = kept(y);
    if (r.drawn_begin == UNKNOWN) {
        find_drawn(const_cast<Kept&>(r));
    }
    if (r.drawn_begin >= r.drawn_end) {
        return false;
    }
    x0 = r.drawn_begin;
    x1 = r.drawn_end;
    return true;
}

const TurnedRows::Kept& TurnedRows::first_kept(int y) const {
    if (rows_.empty()) {
        // Room for the rows of any turn at once (a turned picture is at
        // most its width and height high, and a few rows of margin), so
        // the rows turned again reuse it.
        const std::size_t rows = std::size_t(box_.y1 - box_.y0);
        rows_.reserve(std::max(rows, std::size_t(std::ceil(std::hypot(width_, height_))) + 4));
        rows_.resize(rows);
    }
    Kept& r = rows_[std::size_t(y - box_.y0)];
    if (r.x_begin == UNKNOWN) {
        work_out(y, r);
    }
    return r;
}

void TurnedRows::work_out(int y, Kept& r) const {
    r = Kept{0, 0, 0, 0, 0, 0}; // none, until found otherwise
    // A destination pixel (X, Y) shows the source pixel under its centre,
    // turned back: (u, v) = R(-turn) (X - place_x, Y - place_y), offset by
    // the pivot pixel's centre. Along a row u and v change linearly; they
    // are stepped in 16.16 fixed point from the row's first column.
    const int box_x0 = whole_.x0;
    const double dy = y - place_y_;
    const double dx0 = box_x0 - place_x_;
    const double su0 = pivot_u_ + c_ * dx0 + s_ * dy;
    const double sv0 = pivot_v_ - s_ * dx0 + c_ * dy;
    double lo = box_x0;
    double hi = whole_.x1;
    narrow(su0, c_, box_x0, width_, lo, hi);
    narrow(sv0, -s_, box_x0, height_, lo, hi);
    const int row_begin = std::max(box_x0, floor_int(lo));
    int x_begin = std::max(box_.x0, row_begin);
    int x_end = std::min({box_.x1, whole_.x1, ceil_int(hi)});
    if (x_begin >= x_end) {
        return;
    }
    if (visible_only_) {
        cut(su0, c_, box_x0, visible_.x0, visible_.x1, x_begin, x_end);
        cut(sv0, -s_, box_x0, visible_.y0, visible_.y1, x_begin, x_end);
        if (x_begin >= x_end) {
            return;
        }
    }
    const double start = row_begin - box_x0;
    const std::int64_t skip = x_begin - row_begin;
    r.x_begin = x_begin;
    r.x_end = x_end;
    r.fu = std::int32_t(floor_int((su0 + c_ * start) * ONE) + skip * du_);
    r.fv = std::int32_t(floor_int((sv0 - s_ * start) * ONE) + skip * dv_);
    r.drawn_begin = UNKNOWN;
}

void TurnedRows::find_drawn(Kept& r) const {
    // The first and the last pixel the drawing writes, stepped as the
    // drawing steps from the row's start (forward from the first column,
    // back from the last).
    const int x_begin = r.x_begin;
    const int x_end = r.x_end;
    const unsigned w = unsigned(src_->width());
    const unsigned h = unsigned(src_->height());
    const Pixel* const source = src_->pixels().data();
    const auto writes = [&](std::int32_t fu, std::int32_t fv) {
        return turned_sample(source, w, h, fu, fv, transparent_) != UNDRAWN;
    };
    std::int32_t fu = r.fu;
    std::int32_t fv = r.fv;
    int first = x_begin;
    while (first < x_end && !writes(fu, fv)) {
        ++first;
        fu += du_;
        fv += dv_;
    }
    int last = x_end;
    if (first < x_end) {
        fu = std::int32_t(r.fu + std::int64_t(x_end - 1 - x_begin) * du_);
        fv = std::int32_t(r.fv + std::int64_t(x_end - 1 - x_begin) * dv_);
        while (last > first + 1 && !writes(fu, fv)) {
            --last;
            fu -= du_;
            fv -= dv_;
        }
    }
    r.drawn_begin = first;
    r.drawn_end = last;
}

void add_turned_cover(Region& region, const Picture& src, int place_x, int place_y, int pivot_x,
                      int pivot_y, double turn_degrees, bool transparent, Clip clip) {
    const TurnedRows rows(src, place_x, place_y, pivot_x, pivot_y, turn_degrees, transparent);
    add_turned_cover(region, rows, clip);
}

void add_turned_cover(Region& region, const TurnedRows& rows, Clip clip) {
    // Row by row, the columns the drawing writes.
    add_row_spans(region, intersection(rows.box(), clip),
                  [&](int y, int& x0, int& x1) { return rows.drawn(y, x0, x1); });
}

Clip TurnedRows::reach(Clip part, int pivot_x, int pivot_y) const {
    return turned_area(part.x0 - pivot_x - 0.5, part.x1 - pivot_x - 0.5, part.y0 - pivot_y - 0.5,
                       part.y1 - pivot_y - 0.5, place_x_, place_y_, c_, s_);
}

} // namespace gaugeview
