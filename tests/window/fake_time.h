// fake_time.h - a clock the test sets by hand, for the live window's pace.
#pragma once

#include "engine/live/pace_clock.h"

namespace gaugeview::testing {

class FakeTime final : public TimeSource {
  public:
    double now() const override { return t; }
    double t = 100.0; // seconds; binary fractions added to it stay exact
};

} // namespace gaugeview::testing
