// pedestal_lights_gauge.h - the pedestal overlay's records, for the tests and
// tools that inspect the module from outside.
#pragma once

#include "../frame/gauge_frame.h"

namespace pedestal_lights {

extern GaugeHeader gauge_header;
extern ElementHeader* gauge_root;
extern StaticImageElement pedestal_overlay;
extern MouseRect mouse_rects[3];

} // namespace pedestal_lights
