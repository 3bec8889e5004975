// gauge_places.h - where a window's gauge lies, told in the panel.cfg's
// units and in the background's pixels, for the readout and --info.
#pragma once

#include <string>
#include <vector>

#include "engine/panel/panel_window.h"

namespace gaugeview {

// "at (100, 50), 302 by 302" when a unit is a pixel; else "at (100, 50)
// units, (200, 100) pixels; 302 by 302 units, 604 by 604 pixels"; then
// the gauge's own size, "(its own 302 by 302)".
std::string place_text(const WindowGauge& gauge, const WindowUnits& units);

// The window's units and one line a gauge: "gauge00=<line>: <place_text>",
// with ", not drawn: <why>" for a gauge that is not drawn.
std::vector<std::string> window_place_lines(const RunningWindow& window);

} // namespace gaugeview
