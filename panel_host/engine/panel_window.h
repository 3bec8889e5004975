// panel_window.h - one panel window composed as the panel system composes
// it: the window's background bitmap, then each gauge of its panel.cfg
// section, in the order of the gauges' numbers, installed, updated once and
// drawn at its place (scaled to the size the line gives, if it gives one).
//
// The panel host runs one gauge at a time, so the gauges run in turn: each
// is drawn over the window as the gauges before it left it. A gauge given a
// size is drawn at its own size over pure black and scaled to the size
// given, nearest pixel, pure black left see-through as the gauge's own
// drawing leaves it (so a pure-black pixel of an element drawn without
// transparency shows the window beneath, a scaled gauge's one difference).
//
// A gauge that cannot be drawn (no such library, a library that is no
// gauge, a gauge of another name, a fault while it runs) is listed with its
// line and shown as a labelled outline at its place; so is a background
// that cannot be read, the window then being a grey panel with a grid.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "loaded_module.h"
#include "panel_cfg.h"
#include "panel_host.h"
#include "picture.h"

namespace gaugeview {

// A library that is not where the line says.
class GaugeMissing : public HostError {
  public:
    using HostError::HostError;
};

// Opens the library a gauge line names. Throws GaugeMissing when there is
// no such file, HostError when it is there but cannot be loaded.
class GaugeLibraries {
  public:
    virtual ~GaugeLibraries() = default;
    virtual const LoadedModule& open(const PanelGaugeLine& line) = 0;
};

struct WindowFrame {
    Picture frame;
    std::vector<std::string> problems; // "<panel.cfg>:<line>: ..." each
    int gauges_drawn = 0;
};

// Composes the window. The background is looked up beside the panel.cfg
// without regard to case.
WindowFrame compose_window(const PanelWindow& window, GaugeLibraries& libraries,
                           std::FILE* trace = nullptr);

// The simulator's own gauge folder for `<sim>/Aircraft/<aircraft>/<panel>/
// panel.cfg`: `<sim>/Gauges`, its parts found without regard to case.
// Throws PanelCfgError when the panel.cfg does not lie so or there is no
// such folder.
std::filesystem::path simulator_gauges_folder(const std::string& cfg_path);

} // namespace gaugeview
