// panel_scenario_play.cpp - a scenario on a panel window or screen, headless.

#include "panel_scenario_play.h"

#include <cstdio>

#include "../engine/base/exit_status.h"
#include "../engine/base/file_names.h"
#include "../engine/scenario/animation.h"
#include "../engine/scenario/run_report.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

// Loads the scenario before it touches the output folder, then hands it with the filled-in options
// to `play`. `report` is called after `play` has returned, so it may read whatever `play` created.
// An animation that cannot be written ends the run with EXIT_BAD_INPUT before the summary is
// printed.
int play_panel_scenario(const InputFile& scenario_file, const PanelScenarioFiles& files,
                        const std::function<RunResult(const Scenario&, const RunOptions&)>& play,
                        const std::function<bool()>& report) {
    const Scenario scenario = load_scenario(scenario_file);
    if (files.out_dir) {
        make_folders(*files.out_dir);
    }
    RunOptions options;
    options.out_dir = files.out_dir.value_or("");
    options.zoom = files.zoom;
    options.log = stdout;
    options.errors = stderr;
    std::optional<PassRecorder> recorder;
    if (files.animate) {
        refuse_unusable_name(*files.animate, "the animation");
        recorder.emplace(files.animate_every, files.zoom);
        // The recorder is captured by reference, which holds because it outlives the call to
        // `play` below.
        options.on_drawn_pass = [&recorder](const Picture& frame) { (*recorder)(frame); };
    }
    const RunResult result = play(scenario, options);
    // Flushed first so that lines `report` sends to stderr come after the run's own output.
    std::fflush(stdout);
    const bool problems = report();
    if (recorder && !write_animation(*recorder, *files.animate, scenario.file, stdout, stderr)) {
        return EXIT_BAD_INPUT;
    }
    report_scenario(scenario, result, stdout, stderr);
    return result.failures > 0 || problems ? EXIT_NOT_ALL_DRAWN : 0;
}

} // namespace gaugeview
