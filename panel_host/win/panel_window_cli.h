// panel_window_cli.h - `gaugeview --panel-cfg <panel.cfg> ...`: one panel
// window of an aircraft's panel.cfg drawn into a PNG, its gauges loaded
// from the simulator's Gauges folder (or one given) with the Windows loader.
#pragma once

#include <string>
#include <vector>

namespace gaugeview {

// True when the command line (without the program name) asks for a panel
// window.
bool wants_panel_window(const std::vector<std::string>& args);

// Runs it and gives the exit status: 0 when every gauge was drawn; 1 when
// the frame was written but a gauge or the background could not be drawn
// (each listed, with its line); 2 for bad input, with no frame written.
int run_panel_window(const std::vector<std::string>& args);

} // namespace gaugeview
