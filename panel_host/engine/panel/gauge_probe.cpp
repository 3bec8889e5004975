// gauge_probe.cpp - a library's gauge checked once for a window's lines.

#include "gauge_probe.h"

namespace gaugeview {

// Checks a library at its first asking and answers later askings from the stored result. Entries
// are found by the module's address, so a LoadedModule must stay in place while its entry is in
// use.
ProbedGauge GaugeProbes::probe(const LoadedModule& module) {
    if (const ProbedGauge* probed = find(module)) {
        return *probed;
    }
    CheckedGauge checked = check_module(module);
    ProbedGauge gauge;
    gauge.width = checked.width;
    gauge.height = checked.height;
    gauge.name = checked.gauge->display_name;
    gauge.pictures = std::move(checked.pictures);
    // Reached only when check_module did not throw, so a failed check leaves no entry behind.
    probed_.emplace_back(&module, gauge);
    return gauge;
}

SharedPictures GaugeProbes::pictures(const LoadedModule& module) const {
    const ProbedGauge* probed = find(module);
    return probed != nullptr ? probed->pictures : nullptr;
}

const ProbedGauge* GaugeProbes::find(const LoadedModule& module) const {
    for (const auto& [library, gauge] : probed_) {
        if (library == &module) {
            return &gauge;
        }
    }
    return nullptr;
}

} // namespace gaugeview
