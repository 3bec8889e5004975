// panel_screen_cli.h - `gaugeview --panel-cfg <panel.cfg> --screen WxH`:
// every window of the panel.cfg on one screen, drawn into a PNG or played
// through a scenario.
#pragma once

#include <optional>
#include <string>

#include "../engine/panel/panel_window.h"
#include "../engine/panel/screen_layout.h"
#include "lib/tool_base/input_file.h"

namespace gaugeview {

// "800x600" read as a screen size; throws UsageError for anything else.
ScreenSize parse_screen_size(const std::string& text);

struct ScreenRunArguments {
    std::string cfg;
    ScreenSize size;
    std::optional<std::string> view; // the outside view's bitmap
    std::optional<std::string> out;  // without a scenario; default screen.png
    std::optional<std::string> scenario;
    std::optional<std::string> out_dir;
    std::optional<std::string> animate;
    int animate_every = 1;
    int zoom = 1;
    bool trace = false;
    bool info = false;
};

// Runs it and gives the exit status, as a run of one window does.
int run_panel_screen(const ScreenRunArguments& a, const InputFile& cfg, GaugeLibraries& libraries);

} // namespace gaugeview
