// cost_driver.cpp - runs the radar altimeter's pass many times under the
// counting panel, for an instruction count of the module's own code in one
// pass of the native build, the whole pass as the panel runs it (the update
// routine with the alert test, the three value callbacks, the draw routine):
//   cost_driver <quiet|armed|firing> <passes>
// The passes are those scripts/gau_cost.py measures on the shipped library:
// 150 m over 10 m of ground, disarmed (quiet) or armed with a decision height
// of 200 ft (armed); 60 m over 10 m, armed again before every pass, so that
// each pass finds the 50 m of the one before and fires (firing).
// scripts/cost-report.sh runs it under callgrind, collecting only inside the
// update routine, the callbacks and the draw routine.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "radar_altimeter/vexlo_gauge.h"
#include "tests/support/counting_panel.h"

namespace {

double altitude = 150.0;
constexpr double GROUND_RAW = 10.0 * 256.0;

__attribute__((noinline)) void run_passes(long passes, bool rearm) {
    GaugeHeader& gauge = hardening::CountingPanel::gauge();
    for (long i = 0; i < passes; ++i) {
        if (rearm) {
            vexlo::dh_arm_fn(0, 0);
        }
        gauge.update_fn();
        gauge.draw_fn();
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool known =
        argc == 3 && (std::strcmp(argv[1], "quiet") == 0 || std::strcmp(argv[1], "armed") == 0 ||
                      std::strcmp(argv[1], "firing") == 0);
    const long passes = known ? std::atol(argv[2]) : 0;
    if (!known || passes <= 0) {
        std::fprintf(stderr, "usage: %s <quiet|armed|firing> <passes>\n", argv[0]);
        return 2;
    }
    const bool firing = std::strcmp(argv[1], "firing") == 0;
    hardening::CountingPanel panel;
    panel.sim_value = [](std::uint32_t token) {
        return token == ALTITUDE_TOKEN           ? altitude
               : token == GROUND_ELEVATION_TOKEN ? GROUND_RAW
                                                 : 0.0;
    };
    GaugeHeader& gauge = hardening::CountingPanel::gauge();
    gauge.install_fn(0);
    for (int i = 0; i < 15; ++i) {
        vexlo::dh_up_fn(0, 0); // 10 ft steps to 100, then 20 ft steps to 200
    }
    gauge.update_fn(); // the ground elevation arrives one pass late
    if (firing) {
        altitude = 60.0;
        gauge.update_fn();
    } else if (std::strcmp(argv[1], "armed") == 0) {
        vexlo::dh_arm_fn(0, 0);
    }
    run_passes(passes, firing);
    gauge.kill_fn();
    const std::size_t keys = panel.key_events.size();
    const bool drawn = panel.counts.draw == static_cast<std::uint64_t>(passes);
    std::printf("%ld passes, %s, decision height %d ft, %zu key events\n", passes, argv[1],
                static_cast<int>(vexlo::decision_height_ft), keys);
    // A pass that did not do what its name says would make its figure wrong.
    const std::size_t expected = firing ? static_cast<std::size_t>(passes) : 0;
    return vexlo::decision_height_ft == 200 && keys == expected && drawn ? 0 : 1;
}
