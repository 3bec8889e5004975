// pointer_shapes.h - the pointer over the frame takes the shape of the
// mouse area a left press would reach: 1 (raise, arm) the system's up
// arrow, 2 (lower, disarm) a down arrow of our own, any other number a
// hand, -1 (no area) the arrow.
#pragma once

#include <windows.h>

namespace gaugeview {

class PointerShapes {
  public:
    // The system's cursors, and ours; the arrow stands in for one missing.
    void load();
    HCURSOR for_shape(int shape) const;

  private:
    HCURSOR arrow_ = nullptr, up_arrow_ = nullptr, down_arrow_ = nullptr, hand_ = nullptr;
};

} // namespace gaugeview
