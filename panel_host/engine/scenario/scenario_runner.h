// scenario_runner.h - plays a scenario on a loaded gauge: the gauge is
// started, installed and initialized, the commands run in order, and at the
// end the gauge is killed (if still installed) and the module stopped.
//
// A failed expectation is reported ("file:line: ...") and the run goes on,
// so one run shows every mismatch; a command that cannot be carried out,
// or a fault of the gauge, stops the run with a ScenarioError.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/panel_host.h"
#include "engine/panel/panel_screen.h"
#include "engine/panel/panel_window.h"
#include "engine/scenario/scenario.h"

namespace gaugeview {

struct RunOptions {
    std::string out_dir;         // folder for relative frame paths; empty: as given
    int zoom = 1;                // frames are written zoom times larger
    std::FILE* log = nullptr;    // progress lines ("wrote ..."); null for none
    std::FILE* errors = nullptr; // failed expectations; null for none
    // When set, every update pass is drawn, as the panel draws each pass,
    // and the frame handed here (so `expect calls` after an update also
    // sees draw_elements).
    std::function<void(const Picture&)> on_drawn_pass;
    bool paced = false; // `update <n>` is n calls of ScenarioPlayer::advance
    // Called once the gauge is installed and initialized, before the first
    // command (gaugeview prints --info here, when the mouse lists are known).
    std::function<void(const PanelHost&)> on_installed;
};

struct RunResult {
    int expectations = 0;
    int failures = 0;
    int frames = 0;
    // The failed expectations as reported ("file:line: expected ..."), the
    // first MOST_FAILURES_KEPT of them.
    std::vector<std::string> failed;
};

inline constexpr std::size_t MOST_FAILURES_KEPT = 1000;

// A scenario carried out a step at a time, for a live view that runs it at
// the panel's pace: start, advance until it returns false, finish. Each
// advance carries out lines up to and including one update pass.
class ScenarioPlayer {
  public:
    ScenarioPlayer(PanelHost& host, const Scenario& scenario, const RunOptions& options);
    ~ScenarioPlayer();
    ScenarioPlayer(const ScenarioPlayer&) = delete;
    ScenarioPlayer& operator=(const ScenarioPlayer&) = delete;

    void start();     // module start, install, initialize
    bool advance();   // false once every line has been carried out
    void live_pass(); // one update pass beyond the scenario's lines (ramps go on)
    void finish();    // kill (if installed), module stop
    bool finished() const;
    int line() const; // the line being carried out; 0 before the first and after the last
    const RunResult& result() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

RunResult run_scenario(PanelHost& host, const Scenario& scenario, const RunOptions& options);

// The same on a whole panel window, its gauges started and stopped by the
// window: `set`, `ramp`, `update`, `draw` and `expect pixel` and `expect var`
// are for the window (its shared simulation, its frame), a `click` without
// gaugeNN at a window pixel; a line beginning with gaugeNN (`gauge00 click
// 50 230`, `gauge00 expect needle ...`) is for that gauge, in its pixels.
RunResult run_window_scenario(RunningWindow& window, const Scenario& scenario,
                              const RunOptions& options);

// The same on the whole panel's screen: lines for the screen (a `click`
// at a screen pixel, `draw` of the whole screen), `window NN show|hide` and
// `key shift+N` to open and close windows, `window NN` before a line for
// that window (`window 01 click 20 30` at its pixels), and `window NN
// gaugeNN` before one for a gauge of it.
RunResult run_screen_scenario(RunningScreen& screen, const Scenario& scenario,
                              const RunOptions& options);

} // namespace gaugeview
