// scenario_fuzz.cpp - feeds arbitrary text to the scenario parser of the panel
// host. A text it cannot read must give a ScenarioError naming file and line.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "panel_host/engine/scenario/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = "fuzz.scenario";
    try {
        const gaugeview::Scenario scenario =
            gaugeview::parse_scenario(std::string(reinterpret_cast<const char*>(data), size), file);
        for (const gaugeview::Command& command : scenario.commands) {
            if (command.line <= 0) {
                fuzz::defect("a command without a line number");
            }
        }
    } catch (const gaugeview::ScenarioError& error) {
        fuzz::check_names_input(error.what(), file + ":");
    }
    return 0;
}
