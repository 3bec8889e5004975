// panel_shows.h - the two ways the live window shows a panel.cfg: the
// whole screen (every window the simulator creates, placed and sized on a
// screen of a chosen size), or one window alone, as a panel window is drawn
// headless. Both views are made from the same files and libraries, so the
// window turns one into the other without asking for them again.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/panel/panel_window.h"
#include "engine/panel/screen_layout.h"
#include "engine/pictures/picture.h"

namespace gaugeview {

class LiveView;
class LiveLog;

// The screens the View menu offers, the era's common sizes. A panel.cfg
// opens on 1024 by 768: the size most panels of the time were drawn for,
// and one that shows whole beside the readout on today's displays.
inline constexpr ScreenSize LIVE_SCREEN_SIZES[] = {
    {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
inline constexpr ScreenSize DEFAULT_LIVE_SCREEN = LIVE_SCREEN_SIZES[2];

inline bool same_size(ScreenSize a, ScreenSize b) {
    return a.width == b.width && a.height == b.height;
}

// How a panel.cfg is shown: the whole screen at `screen`, or the window of
// `section` alone. A whole screen's `section` is the window that "alone"
// would show; a window alone's `screen` the one it goes back to.
struct PanelShow {
    ScreenSize screen = DEFAULT_LIVE_SCREEN;
    bool alone = false;
    std::string section = "Window00";
};

// What every view of one panel.cfg is made of.
struct PanelSource {
    std::string cfg_file;
    // The panel's gauge libraries, opened afresh for each start, each from
    // a copy of its own so that a build can overwrite the file.
    std::function<std::unique_ptr<GaugeLibraries>()> open_libraries;
    // The names of the libraries the Gauges folder holds, for the layout's
    // gauge list (none when not given).
    std::function<std::vector<std::string>()> list_libraries;
    std::optional<Picture> view; // behind the whole screen; none: a plain sky and ground
    std::FILE* trace = nullptr;
    int zoom = 1; // the zoom the first frame is checked against
};

// The panel.cfg read afresh and shown as `show` says, not yet loaded; its
// warnings go to the log's error output. Throws what reading it refuses.
std::unique_ptr<LiveView> panel_view(std::shared_ptr<const PanelSource> source,
                                     const PanelShow& show, LiveLog log);

} // namespace gaugeview
