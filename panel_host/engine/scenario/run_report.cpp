// run_report.cpp - the end of a scenario run, as gaugeview prints it.

#include "run_report.h"

#include "engine/pictures/gif_file.h"

namespace gaugeview {

bool write_animation(const PassRecorder& recorder, const std::string& path,
                     const std::string& scenario_file, std::FILE* log, std::FILE* errors) {
    const Animation& animation = recorder.animation();
    if (animation.frames().empty()) {
        std::fprintf(errors, "gaugeview: %s: no update pass, so nothing to animate\n",
                     scenario_file.c_str());
        return false;
    }
    const int frames = int(animation.frames().size());
    std::fprintf(log, "animation: %d passes drawn, %d kept\n", recorder.passes(), frames);
    write_gif(path, animation.width(), animation.height(), animation.gif_frames());
    const int n = animation.every();
    const char* suffix = n % 100 / 10 == 1 ? "th"
                         : n % 10 == 1     ? "st"
                         : n % 10 == 2     ? "nd"
                         : n % 10 == 3     ? "rd"
                                           : "th";
    const std::string which = n == 1 ? "every" : "every " + std::to_string(n) + suffix;
    std::fprintf(log, "wrote %s: %d frames, %d by %d pixels, %s pass at %d passes a second\n",
                 path.c_str(), frames, animation.width(), animation.height(), which.c_str(),
                 PANEL_PASSES_PER_SECOND);
    return true;
}

void report_scenario(const Scenario& scenario, const RunResult& result, std::FILE* log,
                     std::FILE* errors) {
    std::fprintf(log, "%s: %d of %d expectations met, %d frame%s written\n", scenario.file.c_str(),
                 result.expectations - result.failures, result.expectations, result.frames,
                 result.frames == 1 ? "" : "s");
    if (result.expectations == 0 && !scenario.commands.empty()) {
        std::fflush(log);
        std::fprintf(errors,
                     "gaugeview: warning: %s states no expectations: it checked nothing%s\n",
                     scenario.file.c_str(), result.frames > 0 ? " (look at its frames)" : "");
    }
}

} // namespace gaugeview
