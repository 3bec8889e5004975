// panel_scenario_play.h - a scenario played headless on a panel window or
// on the whole panel's screen: the scenario read, the output folder made,
// the passes kept for --animate, the run's summary and its exit status.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "../engine/scenario/scenario.h"
#include "../engine/scenario/scenario_runner.h"
#include "lib/tool_base/input_file.h"

namespace gaugeview {

struct PanelScenarioFiles {
    std::optional<std::string> out_dir;
    std::optional<std::string> animate;
    int animate_every = 1;
    int zoom = 1;
};

// The scenario is read from `scenario`; `play` opens what the scenario runs on and plays it with
// the options given; `report` then lists that run's problems and warnings and says whether there
// were problems. The exit status: 0 when every expectation held and everything was drawn, 1 when
// not, 2 for an animation not written.
int play_panel_scenario(const InputFile& scenario, const PanelScenarioFiles& files,
                        const std::function<RunResult(const Scenario&, const RunOptions&)>& play,
                        const std::function<bool()>& report);

} // namespace gaugeview
