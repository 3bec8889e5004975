// drawn_part.cpp - the wholly drawn part of a picture.

#include "drawn_part.h"

#include <algorithm>

namespace gaugeview {

bool all_drawn(const Picture& picture, Clip area) {
    for (int y = area.y0; y < area.y1; ++y) {
        const Pixel* row = picture.row(y);
        if (std::find(row + area.x0, row + area.x1, UNDRAWN) != row + area.x1) {
            return false;
        }
    }
    return true;
}

Clip drawn_square(const Picture& picture) {
    const int cx = picture.width() / 2;
    const int cy = picture.height() / 2;
    const Clip whole{0, 0, picture.width(), picture.height()};
    const auto square = [&](int half) {
        return intersection(Clip{cx - half, cy - half, cx + half + 1, cy + half + 1}, whole);
    };
    if (empty(whole) || picture.at(cx, cy) == UNDRAWN) {
        return Clip{};
    }
    // A larger square holds every smaller one: the largest is searched by
    // halves, the square of `low` always wholly drawn.
    int low = 0;
    int high = std::max(picture.width(), picture.height());
    while (low < high) {
        const int half = low + (high - low + 1) / 2;
        if (all_drawn(picture, square(half))) {
            low = half;
        } else {
            high = half - 1;
        }
    }
    return square(low);
}

void DrawnPart::follow(const Picture& picture, const std::vector<Clip>& changes) {
    for (const Clip& c : changes) {
        const Clip part = intersection(c, area_);
        if (!empty(part) && !all_drawn(picture, part)) {
            area_ = Clip{};
            wait_ = WAIT;
            return;
        }
    }
    if (empty(area_) && wait_-- <= 0) {
        area_ = drawn_square(picture);
        wait_ = empty(area_) ? WAIT : 0;
    }
}

} // namespace gaugeview
