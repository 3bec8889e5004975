// run_report.h - what a scenario run prints at its end, the same for one
// gauge and for a panel window: the animation written, the summary of the
// expectations, a warning for a scenario that checked nothing.
#pragma once

#include <cstdio>
#include <string>

#include "engine/scenario/animation.h"
#include "engine/scenario/scenario.h"
#include "engine/scenario/scenario_runner.h"

namespace gaugeview {

// Writes the kept passes as the GIF `path` and says so on `log`; false (with
// a message on `errors`) when the run drew no pass to animate.
bool write_animation(const PassRecorder& recorder, const std::string& path,
                     const std::string& scenario_file, std::FILE* log, std::FILE* errors);

// "<scenario>: n of m expectations met, k frames written"; for a scenario
// that states no expectation, the warning that it checked nothing instead.
std::string scenario_summary(const std::string& file, const RunResult& result);

// The summary on `log`, or the warning on `errors` for a scenario with
// commands but no expectation (an empty one was warned of when read).
void report_scenario(const Scenario& scenario, const RunResult& result, std::FILE* log,
                     std::FILE* errors);

} // namespace gaugeview
