// drawn_part.h - a part of a picture drawn in every pixel (no UNDRAWN one),
// kept true as the picture is drawn again: where a gauge laid over a
// window hides whatever lies beneath it.
#pragma once

#include <vector>

#include "engine/pictures/picture.h"

namespace gaugeview {

// The largest square about the picture's middle holding no UNDRAWN pixel
// (empty when the middle pixel is one).
Clip drawn_square(const Picture& picture);
// Whether `area` (within the picture) holds no UNDRAWN pixel.
bool all_drawn(const Picture& picture, Clip area);

class DrawnPart {
  public:
    // The part, in the picture's pixels; empty until found, and after a
    // draw left an UNDRAWN pixel in it.
    Clip area() const { return area_; }

    // After each draw of `picture`, with the rectangles it changed: the
    // part is checked where they touch it and dropped when it no longer
    // holds; it is looked for anew when none is known, at most once in
    // WAIT + 1 calls, so a picture that keeps breaking it costs little.
    void follow(const Picture& picture, const std::vector<Clip>& changes);
    static constexpr int WAIT = 64;

  private:
    Clip area_;
    int wait_ = 0;
};

} // namespace gaugeview
