// flap_lights_gauge.h - the leading-edge flap lights' records, for the tests
// and tools that inspect the module from outside.
#pragma once

#include "../frame/gauge_frame.h"

namespace flap_lights {

inline constexpr double LIGHT_THRESHOLD = 8190.0;

extern GaugeHeader gauge_header;
extern ElementHeader* gauge_root;
extern StaticImageElement lamps_unlit;
extern IconElement lamps_lit;
extern ElementHeader* lamps_children[2];
extern ModuleVar lamp_var;

// Lit strictly above the threshold; equal, below and NaN all leave them dark.
bool lamps_on(double value);

} // namespace flap_lights
