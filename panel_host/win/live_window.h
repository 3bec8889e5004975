// live_window.h - gaugeview's live window: a LiveView (one gauge, or a
// whole panel window of a panel.cfg) in a real Win32 window, run at the
// panel's pace, flown by hand with the mouse and the keyboard. The keys and
// controls are described in panel_host/README.md.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "../engine/live/live_view.h"
#include "../engine/live/pace_clock.h"

namespace gaugeview {

// The system's clock, for the window's pace and a view's times.
const TimeSource& system_time();

// Where the window writes its pictures: `pictures` (--pictures) when given,
// else the gaugeview folder of the user's Pictures folder ("" when the user
// has none: a save then says so).
std::string window_pictures_folder(const std::optional<std::string>& pictures);

// The window's files: where Save frame and Record GIF write (--pictures;
// by default the gaugeview folder of the user's Pictures folder), what the
// views opened in it take from the command line, and a file opened once
// the window is open (a scenario dropped on the program's icon).
struct WindowFiles {
    std::optional<std::string> pictures;
    bool trace = false;
    std::string out_dir; // for a scenario's draw lines (--out-dir, else the pictures)
    std::string open_first;
    // Started from the program's icon: the window opens as it was left.
    bool as_left = false;
};

// Loads the view (what it throws is bad input, thrown before any window
// opens), then opens the window and runs until it is closed. Returns the
// exit status of the view last open (LiveView::exit_status).
int run_live_window(std::unique_ptr<LiveView> view, int zoom, int rate,
                    const WindowFiles& files = {});

} // namespace gaugeview
