// live_window.h - gaugeview's live window: one gauge, or a whole panel
// window of a panel.cfg, in a real Win32 window, run at the panel's pace,
// flown by hand with the mouse and the keyboard, one gauge optionally
// following a scenario. The keys and controls are described in
// panel_host/README.md.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "../engine/panel_host.h"
#include "../engine/panel_window.h"
#include "../engine/scenario.h"

namespace gaugeview {

struct LiveWindowOptions {
    std::string library;
    std::optional<Scenario> scenario;
    PanelHost::Options panel; // panel picture, the gauge's place on it, trace
    int zoom = 1;
    int rate = 18; // update passes a second
    std::string out_dir;
    // Called each time the library has been loaded and checked (--info).
    void (*loaded)(const PanelHost& host) = nullptr;
    // A panel window instead of one gauge (`library`, `scenario` and `panel`
    // then unused): the section read from its panel.cfg, and what opens its
    // gauge libraries, afresh for each restart.
    const PanelWindow* panel_window = nullptr;
    std::function<std::unique_ptr<GaugeLibraries>()> open_libraries{};
    std::FILE* trace = nullptr; // the panel window's --trace
};

// Loads and checks the library and starts its gauge as the headless run does
// (a fault there is thrown before any window opens), then opens the window
// and runs until it is closed. Returns the exit status of the headless run:
// 0 when every expectation carried out held, 1 when one failed, 2 when a
// scenario line could not be carried out or the gauge faulted. For a panel
// window, that of --panel-cfg: 0 when every gauge ran to the end, 1 when one
// could not be drawn or faulted (each listed on the console).
int run_live_window(LiveWindowOptions options);

} // namespace gaugeview
