// live_opener.h - the views the live window opens from files (File, Open
// and a file dropped on it): a gauge library through the Windows loader, a
// panel.cfg's whole screen with its simulator's gauges.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "../engine/host/loaded_module.h"
#include "../engine/live/live_session.h"
#include "../engine/live/panel_shows.h"

namespace gaugeview {

// Opens the library at `path` afresh, from a private copy each time, so that
// a build can overwrite the file while the window runs it.
std::function<std::shared_ptr<const LoadedModule>()> library_opener(const std::string& path);

// What the views opened in the window take from the command line.
struct OpenSettings {
    int zoom = 1;
    bool trace = false;
    std::string out_dir;                     // for a scenario's draw lines
    ScreenSize screen = DEFAULT_LIVE_SCREEN; // a panel.cfg's, as first shown
};

ViewMaker window_view_maker(OpenSettings settings);

} // namespace gaugeview
