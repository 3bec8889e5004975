// needle_dial.h - how the panel turns a needle's value into a direction.
//
// Directions are degrees clockwise from twelve o'clock, as seen (y down), in
// [0, 360). Needle bitmaps are drawn pointing to the right of their pivot,
// so a needle at direction d is its bitmap turned by d - 90 degrees.
//
// With a scale table: each row names a point that the needle points through
// (from its place) for the row's value. A value between two rows takes the
// direction interpolated linearly, by value, between the directions of those
// two rows; the step between two rows is taken in the direction in which the
// whole table walks (clockwise or anticlockwise, from the sum of the short
// turns between successive rows), so a dense table turns the short way. A
// value below the first row rests at the first row, above the last row at
// the last row; a value that is not a number rests at the first row.
//
// Without a table: the value is the direction itself, in degrees clockwise
// from twelve o'clock (90 shows the bitmap as drawn); a value that is not
// finite leaves the bitmap as drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/gauge_records.h"

namespace gaugeview {

// Direction of the point (x, y) seen from (from_x, from_y).
double direction_to(double from_x, double from_y, double x, double y);

// Brings any angle into [0, 360).
double wrap_degrees(double degrees);

double table_direction(const NonlinearityPoint* rows, std::uint32_t count, double place_x,
                       double place_y, double value);

double free_needle_direction(double value);

// table_direction for one needle, with the directions of its rows worked
// out once: kept with a copy of the rows and the place they were worked out
// for, and worked out again when any of them changes.
class ScaleDirections {
  public:
    double direction(const NonlinearityPoint* rows, std::uint32_t count, double place_x,
                     double place_y, double value);

  private:
    std::vector<NonlinearityPoint> rows_;
    double place_x_ = 0.0, place_y_ = 0.0;
    std::vector<double> directions_;
};

// The turn of a needle bitmap, drawn pointing right, for a direction.
inline double turn_for_direction(double direction) {
    return direction - 90.0;
}

} // namespace gaugeview
