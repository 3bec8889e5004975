// live_window.h - gaugeview's live window: a LiveView (one gauge, or a
// whole panel window of a panel.cfg) in a real Win32 window, run at the
// panel's pace, flown by hand with the mouse and the keyboard. The keys and
// controls are described in panel_host/README.md.
#pragma once

#include <memory>

#include "../engine/live_view.h"
#include "../engine/pace_clock.h"

namespace gaugeview {

// The system's clock, for the window's pace and a view's times.
const TimeSource& system_time();

// Loads the view (what it throws is bad input, thrown before any window
// opens), then opens the window and runs until it is closed. Returns the
// view's exit status (LiveView::exit_status).
int run_live_window(std::unique_ptr<LiveView> view, int zoom, int rate);

} // namespace gaugeview
