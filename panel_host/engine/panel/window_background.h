// window_background.h - a panel window's background bitmap (file=), looked
// up in the panel.cfg's folder without regard to case, as the simulator
// looks it up.
#pragma once

#include <optional>
#include <string>

#include "engine/panel/panel_cfg.h"
#include "engine/pictures/picture.h"

namespace gaugeview {

// The background, or why it cannot be read (in `problem`, "<panel.cfg>:
// <line>: ..."); `file` is the bitmap read or looked for, when the name
// leads to one.
std::optional<Picture> read_background(const PanelWindow& window, std::string& problem,
                                       std::string& file);

} // namespace gaugeview
