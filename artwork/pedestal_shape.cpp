// pedestal_shape.cpp - edges of the pedestal's column and its see-through areas.

#include "pedestal_shape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace artwork::pedestal {
namespace {

// Decides for each pixel whether the panel behind shows, from two column edges and two lists of
// windows. see_through compares the pixel's centre with column_left and column_right, which follow
// a straight line down to y 280.5 and a curve through the base knots below it. The windows come
// last and are tested in whole pixel coordinates.
struct Knot {
    double y, x;
};

// Monotone piecewise-cubic interpolation (Fritsch-Carlson): smooth, and it
// never overshoots between knots, so the outline has no wobble.
double monotone_curve(const std::vector<Knot>& k, double y) {
    // Knots must rise strictly in y, or a slope below divides by zero. Beyond either end the end
    // value holds, so the interval search further down cannot run past the last knot.
    if (y <= k.front().y) {
        return k.front().x;
    }
    if (y >= k.back().y) {
        return k.back().x;
    }
    const std::size_t n = k.size();
    std::vector<double> slope(n - 1), tangent(n);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        slope[i] = (k[i + 1].x - k[i].x) / (k[i + 1].y - k[i].y);
    }
    tangent[0] = slope[0];
    tangent[n - 1] = slope[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // A turning point gets a flat tangent: RIGHT_BASE goes 89, 86.6, 89, so the dip does not
        // go below 86.6.
        tangent[i] = slope[i - 1] * slope[i] <= 0 ? 0 : (slope[i - 1] + slope[i]) / 2;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (slope[i] == 0) {
            tangent[i] = tangent[i + 1] = 0;
            continue;
        }
        const double a = tangent[i] / slope[i], b = tangent[i + 1] / slope[i];
        const double s = a * a + b * b;
        // Steep tangents are scaled back to radius 3 to keep the curve monotone. In RIGHT_BASE's
        // second interval, slope 0.4 with tangents 0 and 1.283 gives b = 3.21, so the second
        // tangent drops to 1.2.
        if (s > 9) {
            const double t = 3 / std::sqrt(s);
            tangent[i] = t * a * slope[i];
            tangent[i + 1] = t * b * slope[i];
        }
    }
    std::size_t i = 0;
    while (k[i + 1].y < y) {
        ++i;
    }
    const double h = k[i + 1].y - k[i].y, t = (y - k[i].y) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * k[i].x + (t3 - 2 * t2 + t) * h * tangent[i] +
           (-2 * t3 + 3 * t2) * k[i + 1].x + (t3 - t2) * h * tangent[i + 1];
}

// The column leans down to the left: columns 62..150 at row 124, 24..88 at
// row 280 (pixel centres 0.5 inside the edges).
double left_line(double y) {
    return 62.0 + (y - 124.5) * (24.0 - 62.0) / 156.0;
}
double right_line(double y) {
    return 151.0 + (y - 124.5) * (89.0 - 151.0) / 156.0;
}

// Where the domed base widens: to the left edge by row 293, and on the right
// through columns 126 at row 304 and 198 at row 316.
const std::vector<Knot> LEFT_BASE = {{280.5, 24.0}, {286.5, 22.5}, {289.5, 19.5}, {291.5, 12.0},
                                     {292.5, 4.0},  {293.5, -2.0}, {295.5, -12.0}};
const std::vector<Knot> RIGHT_BASE = {
    {280.5, 89.0},  {286.5, 86.6},  {292.5, 89.0},  {298.5, 102.0}, {304.5, 127.0},
    {310.5, 166.0}, {316.5, 199.0}, {322.5, 213.5}, {329.5, 220.5}, {330.5, 221.0}};

bool in_rect(const Rect& r, int x, int y) {
    return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
}

bool in_screen_window(const Rect& r, int x, int y) {
    if (!in_rect(r, x, y)) {
        return false;
    }
    const int from_top = y - r.y0, from_bottom = r.y1 - y;
    int step = 0;
    // Both screen windows are taller than 18 rows, so no row lies in a top and a bottom corner at
    // once. Row 454 steps in by 9, which leaves columns 21 to 126.
    if (from_top < 9) {
        step = CORNER_STEPS[from_top];
    } else if (from_bottom < 9) {
        step = CORNER_STEPS[from_bottom];
    }
    return x >= r.x0 + step && x <= r.x1 - step;
}

} // namespace

double column_left(double y) {
    // The line and the first knot both give 24 at 280.5, so the edge has no jump there; move one
    // and the other must follow.
    return y <= 280.5 ? left_line(y) : monotone_curve(LEFT_BASE, y);
}

double column_right(double y) {
    return y <= 280.5 ? right_line(y) : monotone_curve(RIGHT_BASE, y);
}

bool see_through(int x, int y) {
    if (x >= PAINTED_WIDTH) {
        return true;
    }
    const double cx = x + 0.5, cy = y + 0.5;
    // At row 124 the edge is 151: column 150, with its centre at 150.5, stays and column 151 is
    // open.
    if (y >= RIGHT_OPEN_FIRST && y <= RIGHT_OPEN_LAST && cx > column_right(cy)) {
        return true;
    }
    if (y >= LEFT_OPEN_FIRST && y <= LEFT_OPEN_LAST && cx < column_left(cy)) {
        return true;
    }
    for (const Rect& r : STRIP_WINDOWS) {
        if (in_rect(r, x, y)) {
            return true;
        }
    }
    for (const Rect& r : SCREEN_WINDOWS) {
        if (in_screen_window(r, x, y)) {
            return true;
        }
    }
    return false;
}

} // namespace artwork::pedestal
