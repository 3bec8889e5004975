// panel_window_cli.h - `gaugeview --panel-cfg <panel.cfg> ...`: one panel
// window of an aircraft's panel.cfg drawn into a PNG, its gauges loaded
// from the simulator's Gauges folder (or one given) with the Windows loader.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../engine/live/live_view.h"

namespace gaugeview {

// True when the command line (without the program name) asks for a panel
// window.
bool wants_panel_window(const std::vector<std::string>& args);

// Runs it and gives the exit status: 0 when every gauge was drawn; 1 when
// the frame was written but a gauge or the background could not be drawn
// (each listed, with its line); 2 for bad input, with no frame written.
int run_panel_window(const std::vector<std::string>& args);

// A panel.cfg in the live window, not yet loaded, shown as `show` says:
// its gauges from `gauges` or else from its simulator's Gauges folder, the
// outside view from `view`. Throws what --panel-cfg refuses as bad input.
struct LivePanelFiles {
    std::string cfg;
    std::optional<std::string> gauges;
    std::optional<std::string> view;
    int zoom = 1;
    bool trace = false;
};
std::unique_ptr<LiveView> live_panel_view(const LivePanelFiles& files, const PanelShow& show);

} // namespace gaugeview
