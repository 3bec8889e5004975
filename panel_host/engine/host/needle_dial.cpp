// needle_dial.cpp - needle value to direction through a scale table.

#include "needle_dial.h"

#include <cmath>
#include <cstring>

namespace gaugeview {

double wrap_degrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) {
        d += 360.0;
    }
    return d >= 360.0 ? 0.0 : d;
}

double direction_to(double from_x, double from_y, double x, double y) {
    const double deg = std::atan2(x - from_x, from_y - y) * (180.0 / 3.14159265358979323846);
    return wrap_degrees(deg);
}

namespace {

// The short turn from a to b, in (-180, 180].
double short_turn(double a, double b) {
    double d = wrap_degrees(b - a);
    return d > 180.0 ? d - 360.0 : d;
}

} // namespace

namespace {

// The direction for `value` through the rows, each row's own direction
// given by row_direction(i).
template <typename RowDirection>
double through_rows(const NonlinearityPoint* rows, std::uint32_t count, double value,
                    const RowDirection& row_direction) {
    if (std::isnan(value) || value <= rows[0].value || count == 1) {
        return row_direction(0);
    }
    if (value >= rows[count - 1].value) {
        return row_direction(count - 1);
    }

    double walk = 0.0;
    for (std::uint32_t i = 1; i < count; ++i) {
        walk += short_turn(row_direction(i - 1), row_direction(i));
    }
    const bool clockwise = walk >= 0.0;

    // Last row whose value is at or below `value` (rows strictly increase).
    std::uint32_t lo = 0;
    std::uint32_t hi = count - 1;
    while (hi - lo > 1) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (rows[mid].value <= value) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const double a = row_direction(lo);
    double step = wrap_degrees(row_direction(hi) - a);
    if (!clockwise && step != 0.0) {
        step -= 360.0;
    }
    const double t = (value - rows[lo].value) / (rows[hi].value - rows[lo].value);
    return wrap_degrees(a + t * step);
}

} // namespace

double table_direction(const NonlinearityPoint* rows, std::uint32_t count, double place_x,
                       double place_y, double value) {
    if (count == 0) {
        return free_needle_direction(value);
    }
    return through_rows(rows, count, value, [&](std::uint32_t i) {
        return direction_to(place_x, place_y, rows[i].x, rows[i].y);
    });
}

double ScaleDirections::direction(const NonlinearityPoint* rows, std::uint32_t count,
                                  double place_x, double place_y, double value) {
    if (count == 0) {
        return free_needle_direction(value);
    }
    // The library may change its table or its needle's place at any time:
    // the rows' directions are worked out again when it has.
    const bool same = rows_.size() == count && place_x_ == place_x && place_y_ == place_y &&
                      std::memcmp(rows_.data(), rows, count * sizeof(NonlinearityPoint)) == 0;
    if (!same) {
        rows_.assign(rows, rows + count);
        place_x_ = place_x;
        place_y_ = place_y;
        directions_.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            directions_[i] = direction_to(place_x, place_y, rows[i].x, rows[i].y);
        }
    }
    return through_rows(rows_.data(), count, value,
                        [&](std::uint32_t i) { return directions_[i]; });
}

double free_needle_direction(double value) {
    if (!std::isfinite(value)) {
        return 90.0;
    }
    return wrap_degrees(value);
}

} // namespace gaugeview
