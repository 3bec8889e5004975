// cost_driver.cpp - runs the radar altimeter's update pass many times under
// the counting panel, for an instruction count of the module's own code in
// one pass (the alert test and the three value callbacks):
//   cost_driver <disarmed|armed> <passes>
// scripts/cost-report.sh runs it under callgrind, collecting only inside
// run_passes(), and adds up the cost of the module's functions alone.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "counting_panel.h"
#include "radar_altimeter/vexlo_gauge.h"

namespace {

double altitude = 0.0;
double ground_raw = 0.0;

// A descent from 1100 m over ground that rises and falls, so both sides of
// the 762 m limit and every step of the callbacks are taken.
__attribute__((noinline)) void run_passes(long passes) {
    GaugeHeader& gauge = hardening::CountingPanel::gauge();
    for (long i = 0; i < passes; ++i) {
        altitude = 1100.0 - static_cast<double>(i % 1000) * 1.05;
        ground_raw = static_cast<double>((i * 7) % 40) * 256.0 + 17.0;
        gauge.update_fn();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 ||
        (std::strcmp(argv[1], "armed") != 0 && std::strcmp(argv[1], "disarmed") != 0)) {
        std::fprintf(stderr, "usage: %s <disarmed|armed> <passes>\n", argv[0]);
        return 2;
    }
    const long passes = std::atol(argv[2]);
    hardening::CountingPanel panel;
    panel.sim_value = [](std::uint32_t token) {
        return token == ALTITUDE_TOKEN           ? altitude
               : token == GROUND_ELEVATION_TOKEN ? ground_raw
                                                 : 0.0;
    };
    GaugeHeader& gauge = hardening::CountingPanel::gauge();
    gauge.install_fn(0);
    if (std::strcmp(argv[1], "armed") == 0) {
        // Armed with a setting of 0 ft once a first pass has stored a height
        // well above the ground: the test then runs in full on every pass and
        // never fires, since the heights stay above the ground.
        altitude = 1100.0;
        gauge.update_fn();
        vexlo::dh_arm_fn(0, 0);
    }
    run_passes(passes);
    gauge.kill_fn();
    std::printf("%ld passes, %s, %zu key events\n", passes, argv[1], panel.key_events.size());
    // An alert would have disarmed the test: the armed figure would be wrong.
    return std::strcmp(argv[1], "armed") == 0 && !panel.key_events.empty() ? 1 : 0;
}
