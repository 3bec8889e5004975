// sim_variables.cpp - the table of simulated variables and their units.

#include "sim_variables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "frame/panel_codes.h"

namespace gaugeview {

namespace {

// clang-format off
constexpr std::array<SimVariable, 3> VARIABLES = {{
    // name        token                   shown    meaning                          per m  unit       keys: plain shift ctrl  keys          slider: positions step page tick
    {"altitude", ALTITUDE_TOKEN,         "0x49", "altitude, metres",              1.0,   "m",       10.0,  100.0,  1.0, "Up/Down",    15000 / 10, 10,  10,  100},
    {"ground",   GROUND_ELEVATION_TOKEN, "2",    "ground elevation, 1/256 metre", 256.0, "1/256 m", 10.0,  100.0,  1.0, "PgUp/PgDn",  10000 / 10, 10,  10,  100},
    {"flaps",    FLAP_TOKEN,             "330",  "flap variable",                 0.0,   "",        100.0, 1000.0, 1.0, "Right/Left", 16383,      1,   1024, 1024},
}};
// clang-format on

std::string text(const char* format, auto... values) {
    char buffer[256];
    // Output past 255 characters is cut, not overrun. The values pass through C varargs, so each
    // must match its specifier: a double for %f or %g, a C string for %s.
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

} // namespace

std::span<const SimVariable> sim_variables() {
    return VARIABLES;
}

const SimVariable* sim_variable(std::uint32_t token) {
    const auto found = std::find_if(VARIABLES.begin(), VARIABLES.end(),
                                    [&](const SimVariable& v) { return v.token == token; });
    // Points into the constant table, so the row stays valid for the whole run; an unknown token
    // gives null.
    return found == VARIABLES.end() ? nullptr : &*found;
}

const SimVariable* sim_variable(const std::string& name) {
    const auto found = std::find_if(VARIABLES.begin(), VARIABLES.end(),
                                    [&](const SimVariable& v) { return name == v.name; });
    return found == VARIABLES.end() ? nullptr : &*found;
}

double stepped(const SimVariable& variable, double value, double step) {
    if (!variable.is_length()) {
        return value + step;
    }
    // Rounding in feet stops the error of the metre conversion from piling up over repeated steps:
    // 91.44 m is 300 ft, a step of 10 gives 310 ft, kept as 94.488 m. Adding 0.0 turns a rounded
    // -0.0 into plain 0.0, which would otherwise print with a minus sign.
    const double feet = std::round((variable.feet(value) + step) * 1000.0) / 1000.0 + 0.0;
    return variable.from_feet(feet);
}

int slider_position(const SimVariable& variable, double value) {
    double position = (variable.is_length() ? variable.feet(value) : value) / variable.slider_step;
    // NaN is replaced before the clamp, since converting it to int is undefined.
    position = std::isnan(position) ? 0.0 : std::round(position);
    // Clamped while still a double, so an infinite or huge value ends at the last position instead
    // of overflowing the int. An altitude of 91.44 m is 300 ft, at 10 ft a position: 30.
    return int(std::clamp(position, 0.0, double(variable.slider_positions)));
}

double slider_value(const SimVariable& variable, int position) {
    // The position is taken as given, without a range check. Ground position 1 is 10 ft, or 3.048
    // m, which is kept as 780.288 units, fraction included.
    const double shown = double(position) * variable.slider_step;
    return variable.is_length() ? variable.from_feet(shown) : shown;
}

std::string logged_value(const SimVariable& variable, double value) {
    if (!variable.is_length()) {
        return text("%s %.0f", variable.name, value);
    }
    // The exact comparison holds because per_metre is a literal from the table, not a computed
    // figure.
    if (variable.per_metre == 1.0) {
        return text("%s %.1f ft (%.2f m)", variable.name, variable.feet(value), value);
    }
    return text("%s %.1f ft (%.2f m, %.0f in %s)", variable.name, variable.feet(value),
                variable.metres(value), value, variable.unit_shown);
}

std::string listed_value(const SimVariable& variable, double value) {
    const std::string label = "  " + variable.label() + ": ";
    if (!variable.is_length()) {
        // Seventeen digits tell any two doubles apart, so a fraction that the log's %.0f rounds
        // away still shows here.
        return label + text("%.17g", value);
    }
    if (variable.per_metre == 1.0) {
        return label + text("%.2f m = %.1f ft", value, variable.feet(value));
    }
    return label +
           text("%.0f = %.2f m = %.1f ft", value, variable.metres(value), variable.feet(value));
}

std::string slider_label(const SimVariable& variable, double value) {
    const std::string keys = std::string("   [") + variable.keys + "]";
    if (!variable.is_length()) {
        return variable.label() + text(": %.0f", value) + keys;
    }
    return variable.label() +
           text(": %.1f ft = %.2f m", variable.feet(value), variable.metres(value)) + keys;
}

} // namespace gaugeview
