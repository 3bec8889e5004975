// drawn_part.cpp - the wholly drawn part of a picture.

#include "drawn_part.h"

#include <algorithm>

#include "engine/pictures/layers.h"

namespace gaugeview {

bool all_drawn(const Picture& picture, Clip area) {
    const int width = area.x1 - area.x0;
    // An area of no width or no height counts as drawn. drawn_square relies on this for the sides
    // that can grow no further.
    if (width <= 0) {
        return true;
    }
    for (int y = area.y0; y < area.y1; ++y) {
        if (drawn_pixels(picture.row(y) + area.x0, width) != width) {
            return false;
        }
    }
    return true;
}

Clip drawn_square(const Picture& picture) {
    const int cx = picture.width() / 2;
    const int cy = picture.height() / 2;
    const Clip whole{0, 0, picture.width(), picture.height()};
    // The size is tested first, so the middle pixel is not read in a picture that has none.
    if (empty(whole) || picture.at(cx, cy) == UNDRAWN) {
        return Clip{};
    }
    // Grown a ring at a time, each pixel looked at once, until a ring holds
    // an UNDRAWN pixel or the square is the whole picture.
    Clip square{cx, cy, cx + 1, cy + 1};
    // In a 4 by 4 picture the square goes from {2, 2, 3, 3} to {1, 1, 4, 4} to {0, 0, 4, 4}: a
    // side at the picture's edge stays there while the others go on.
    for (;;) {
        const Clip next =
            intersection(Clip{square.x0 - 1, square.y0 - 1, square.x1 + 1, square.y1 + 1}, whole);
        const bool grows = next.x0 < square.x0 || next.y0 < square.y0 || next.x1 > square.x1 ||
                           next.y1 > square.y1;
        // The top and bottom strips take in the corners, the left and right ones only the rows
        // between. One UNDRAWN pixel refuses the whole ring.
        if (!grows || !all_drawn(picture, Clip{next.x0, next.y0, next.x1, square.y0}) ||
            !all_drawn(picture, Clip{next.x0, square.y1, next.x1, next.y1}) ||
            !all_drawn(picture, Clip{next.x0, square.y0, square.x0, square.y1}) ||
            !all_drawn(picture, Clip{square.x1, square.y0, next.x1, square.y1})) {
            return square;
        }
        square = next;
    }
}

// Looks only at the pixels of `changes` inside the part, so every changed pixel must be covered by
// them, or the part may be kept when it no longer holds.
void DrawnPart::follow(const Picture& picture, const std::vector<Clip>& changes) {
    for (const Clip& c : changes) {
        const Clip part = intersection(c, area_);
        if (!empty(part) && !all_drawn(picture, part)) {
            area_ = Clip{};
            wait_ = WAIT;
            return;
        }
    }
    // After a drop or a vain search the next 64 calls only count down and the 65th searches. While
    // a part is known the counter is not touched.
    if (empty(area_) && wait_-- <= 0) {
        area_ = drawn_square(picture);
        wait_ = empty(area_) ? WAIT : 0;
    }
}

} // namespace gaugeview
