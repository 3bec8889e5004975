// turned_rows.h - the rows of a picture turned about a point, as the panel
// draws a needle: for each destination row, the columns the picture can
// reach and where stepping through its source starts. draw_turned draws
// from these rows, and a redraw finds from the same rows the pixels a
// needle can have touched, so the two never disagree.
//
// Each row is worked out from the whole picture's box (not from a clip), so
// a drawing cut into pieces gives, pixel for pixel, the drawing made in one.
// For a see-through draw the columns are cut further to where the
// picture's visible pixels can land (Picture::visible_box), which leaves
// every pixel drawn as it was: only see-through ones are skipped.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/pictures/picture.h"

namespace gaugeview {

// Each row is worked out once, when it is first asked for, and kept: a
// needle that has not moved is drawn and redrawn from the rows it had. The
// rows refer to `src`, which must outlive them.
class TurnedRows {
  public:
    TurnedRows() = default; // reaches nothing
    TurnedRows(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y,
               double turn_degrees, bool transparent);
    // The rows of another turn (or picture), in the memory of these.
    void reset(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y,
               double turn_degrees, bool transparent);

    // The pixels the picture can reach (empty when it draws nothing).
    Clip box() const { return box_; }

    // Row y's columns [x_begin, x_end) that may be drawn, and the 16.16
    // source position of the pixel at x_begin; false when none may be.
    struct Span {
        int x_begin = 0;
        int x_end = 0;
        std::int32_t fu = 0;
        std::int32_t fv = 0;
    };
    bool row(int y, Span& span) const;
    // The same, with the columns cut to [x0, x1).
    bool row(int y, int x0, int x1, Span& span) const;
    // The columns [x0, x1) of row y that the drawing writes: from the first
    // to the last pixel landing on a source pixel it draws (a visible one,
    // for a see-through draw); false when it writes none in that row.
    bool drawn(int y, int& x0, int& x1) const;

    // The pixels the source rectangle `part` can reach (without the stray
    // of the stepping); whether the turn is a number at all.
    Clip reach(Clip part, int pivot_x, int pivot_y) const;
    bool finite() const { return std::isfinite(c_) && std::isfinite(s_); }

    // The source steps from one destination column to the next.
    std::int32_t du() const { return du_; }
    std::int32_t dv() const { return dv_; }

  private:
    // Row y worked out: its columns before any cut to a clip and the 16.16
    // position at the first (the source position at the row's start is
    // taken from the exact value, so that it rounds as it always has, and
    // stepped from there), the columns drawn. Not yet worked out while
    // x_begin is UNKNOWN; none while x_begin >= x_end.
    static constexpr std::int32_t UNKNOWN = INT32_MIN;
    struct Kept {
        std::int32_t x_begin = UNKNOWN, x_end = 0;
        std::int32_t fu = 0, fv = 0;
        std::int32_t drawn_begin = UNKNOWN, drawn_end = 0; // found on the first asking
    };
    // Row y, worked out on the first asking (inline: asked of every row a
    // draw or a cover takes).
    const Kept& kept(int y) const {
        if (!rows_.empty()) {
            Kept& r = rows_[std::size_t(y - box_.y0)];
            if (r.x_begin != UNKNOWN) {
                return r;
            }
        }
        return first_kept(y);
    }
    const Kept& first_kept(int y) const;
    void work_out(int y, Kept& row) const;
    void find_drawn(Kept& row) const;

    Clip whole_; // what the whole bitmap reaches: the rows' frame of reference
    int place_x_ = 0, place_y_ = 0;
    double pivot_u_ = 0.0, pivot_v_ = 0.0; // the pivot pixel's centre
    double c_ = 1.0, s_ = 0.0;
    Clip box_;
    double width_ = 0.0, height_ = 0.0;
    bool visible_only_ = false;
    Clip visible_; // the source's visible pixels, for a see-through draw
    std::int32_t du_ = 0, dv_ = 0;
    const Picture* src_ = nullptr;
    bool transparent_ = false;
    mutable std::vector<Kept> rows_; // by row of box_, made on the first asking
};

// What a turned drawing writes where its stepping stands at the 16.16
// source position (fu, fv) of a w by h source: the source pixel there, or
// UNDRAWN where that lies outside the source or is see-through.
inline Pixel turned_sample(const Pixel* source, unsigned w, unsigned h, std::int32_t fu,
                           std::int32_t fv, bool transparent) {
    const unsigned sx = unsigned(fu >> 16);
    const unsigned sy = unsigned(fv >> 16);
    if (sx >= w || sy >= h) {
        return UNDRAWN;
    }
    const Pixel p = source[sy * w + sx];
    return transparent && p == TRANSPARENT_COLOUR ? UNDRAWN : p;
}

// The pixels the whole of `src` can reach, turned by (c, s) = (cos, sin).
Clip turned_box(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y, double c,
                double s);

// Adds to `region` every pixel, within `clip`, that draw_turned writes for
// this picture, place, pivot, turn and see-through flag: in each row, from
// the first pixel it writes to the last.
class Region;
void add_turned_cover(Region& region, const Picture& src, int place_x, int place_y, int pivot_x,
                      int pivot_y, double turn_degrees, bool transparent, Clip clip);
// The same, for rows already worked out.
void add_turned_cover(Region& region, const TurnedRows& rows, Clip clip);
// Draws src through rows worked out for it (see draw_turned).
void draw_turned_rows(Picture& dst, const Picture& src, const TurnedRows& rows, bool transparent,
                      Clip clip);

} // namespace gaugeview
