// gauge_places.cpp - a window's gauges' places in both counts.

#include "gauge_places.h"

namespace gaugeview {

namespace {

// Tells in words where a window's gauges lie. window_place_lines writes a heading with the
// window's size, then a line for each gauge from place_text, and both ask the window's units
// whether one count is enough or units and pixels must both be given.
std::string pair(int a, int b, const char* between) {
    return std::to_string(a) + between + std::to_string(b);
}

} // namespace

std::string place_text(const WindowGauge& g, const WindowUnits& units) {
    std::string text;
    if (units.one_to_one()) {
        text = "at (" + pair(g.x, g.y, ", ") + "), " + pair(g.width, g.height, " by ");
    } else {
        text = "at (" + pair(g.unit_x, g.unit_y, ", ") + ") units, (" + pair(g.x, g.y, ", ") +
               ") pixels; " + pair(g.unit_width, g.unit_height, " by ") + " units, " +
               pair(g.width, g.height, " by ") + " pixels";
    }
    return text + " (its own " + pair(g.native_width, g.native_height, " by ") + ")";
}

std::vector<std::string> window_place_lines(const RunningWindow& window) {
    const WindowUnits& units = window.units();
    std::vector<std::string> lines;
    const PanelWindow& w = window.window();
    lines.push_back(
        "[" + w.section + "]: " + pair(window.frame().width(), window.frame().height(), " by ") +
        " pixels" +
        (units.one_to_one() ? std::string(", a unit a pixel")
                            : ", " + std::to_string(units.units) + " units across (size_mm)"));
    for (const WindowGauge& g : window.gauges()) {
        // A gauge without a module or with a fault keeps its line, its label following as the
        // reason, so the list still matches the window's gauges one for one.
        lines.push_back("  " + g.line->key + "=" + g.line->text + ": " + place_text(g, units) +
                        (g.module == nullptr || g.faulted ? ", not drawn: " + g.label : ""));
    }
    return lines;
}

} // namespace gaugeview
