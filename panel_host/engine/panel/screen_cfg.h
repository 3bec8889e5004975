// screen_cfg.h - every window of a panel.cfg that the simulator creates:
// [Window00], [Window01], ... up to the first number that has no section
// or no title in [Window Titles]. A window section past that number is
// warned of, as one the simulator never creates.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/panel/panel_cfg.h"

namespace gaugeview {

// At most this many windows on one screen (Window00 to Window99).
inline constexpr int MAX_SCREEN_WINDOWS = 100;

struct PanelScreenCfg {
    std::string cfg_file;
    std::vector<PanelWindow> windows; // Window00 first, in number order
    // The panel.cfg's warnings: those of each window, then those of the
    // windows that are not created, "<file>:<line>: warning: ...".
    std::vector<std::string> warnings;
};

// Throws PanelCfgError when there is no [Window00], or for what
// parse_panel_window refuses in a window that is created.
PanelScreenCfg parse_panel_screen(std::string_view text, const std::string& cfg_file);
PanelScreenCfg load_panel_screen(const InputFile& cfg);
PanelScreenCfg load_panel_screen(const std::string& cfg_path);

// "Window07" for 7.
std::string window_section_name(int number);

} // namespace gaugeview
