// run_report.cpp - the end of a scenario run, as gaugeview prints it.

#include "run_report.h"

#include "engine/base/counted.h"
#include "engine/pictures/gif_file.h"

namespace gaugeview {

// Prints the end of a scenario run: the animation of the passes a recorder kept, and one line on
// how the expectations went. Results go to `log`, while a run with nothing to animate or nothing
// checked is reported on `errors`. scenario_summary only builds the text; report_scenario picks
// the stream from the same expectation count, so the tests in the two must agree.
bool write_animation(const PassRecorder& recorder, const std::string& path,
                     const std::string& scenario_file, std::FILE* log, std::FILE* errors) {
    const Animation& animation = recorder.animation();
    if (animation.frames().empty()) {
        std::fprintf(errors, "gaugeview: %s: no update pass, so nothing to animate\n",
                     scenario_file.c_str());
        return false;
    }
    const int frames = int(animation.frames().size());
    std::fprintf(log, "animation: %s drawn, %d kept\n",
                 counted(recorder.passes(), "pass", "passes").c_str(), frames);
    write_gif(path, animation.width(), animation.height(), animation.gif_frames());
    const int n = animation.every();
    // The tens digit is tested first because 11, 12 and 13 take "th": 12 % 100 / 10 is 1, so
    // "12th", while 22 falls through to "22nd" and 112 is "112th" again.
    const char* suffix = n % 100 / 10 == 1 ? "th"
                         : n % 10 == 1     ? "st"
                         : n % 10 == 2     ? "nd"
                         : n % 10 == 3     ? "rd"
                                           : "th";
    const std::string which = n == 1 ? "every" : "every " + std::to_string(n) + suffix;
    std::fprintf(log, "wrote %s: %s, %d by %d pixels, %s pass at %d passes a second\n",
                 path.c_str(), counted(frames, "frame", "frames").c_str(), animation.width(),
                 animation.height(), which.c_str(), PANEL_PASSES_PER_SECOND);
    return true;
}

// Met is the total less the failures, so 5 expectations with 2 failures read "3 of 5"; `failures`
// must count failed expectations only, or the figure comes out too low.
std::string scenario_summary(const std::string& file, const RunResult& result) {
    if (result.expectations == 0) {
        return file + " states no expectations: it checked nothing" +
               (result.frames > 0 ? " (look at its frames)" : "");
    }
    return file + ": " + std::to_string(result.expectations - result.failures) + " of " +
           std::to_string(result.expectations) + " expectations met, " +
           counted(result.frames, "frame", "frames") + " written";
}

void report_scenario(const Scenario& scenario, const RunResult& result, std::FILE* log,
                     std::FILE* errors) {
    if (result.expectations > 0) {
        std::fprintf(log, "%s\n", scenario_summary(scenario.file, result).c_str());
    } else if (!scenario.commands.empty()) {
        // An empty scenario has had its own warning when it was read.
        std::fflush(log);
        std::fprintf(errors, "gaugeview: warning: %s\n",
                     scenario_summary(scenario.file, result).c_str());
    }
}

} // namespace gaugeview
