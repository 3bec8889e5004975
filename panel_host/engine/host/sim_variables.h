// sim_variables.h - the simulator variables gaugeview simulates, one row
// each: the word scenarios use, the token gauges read, the unit the value
// is kept in, the steps the live window's keys move it by and its slider's
// range. The scenario reader, --info, the live window's keys, sliders,
// readout and log all read this table; lengths are converted here alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace gaugeview {

inline constexpr double METRES_PER_FOOT = 0.3048;

struct SimVariable {
    const char* name; // the scenario's word, and the live window's
    std::uint32_t token;
    const char* token_shown; // as the documents write the token: "0x49", "330"
    const char* meaning;     // the unit the value is kept in, for --info
    // Units of the value per metre: 1 for metres, 256 for 1/256 metre, 0 for
    // a variable that is no length (its units are then shown as they are).
    double per_metre;
    const char* unit_shown; // the kept unit in the log when it is not metres
    // A key moves it by these, in feet for a length, units otherwise.
    double key_step, shift_step, ctrl_step;
    const char* keys; // the keys that move it, as the readout names them
    // The slider: positions 0 to slider_positions, each slider_step feet
    // (units); page_size and tick_every in positions.
    int slider_positions;
    int slider_step;
    int page_size;
    int tick_every;

    bool is_length() const { return per_metre != 0.0; }
    double metres(double value) const { return value / per_metre; }
    double feet(double value) const { return metres(value) / METRES_PER_FOOT; }
    double from_metres(double metres) const { return metres * per_metre; }
    double from_feet(double feet) const { return from_metres(feet * METRES_PER_FOOT); }
    // The readout's label, "altitude (0x49)".
    std::string label() const { return std::string(name) + " (" + token_shown + ")"; }
};

// Every simulated variable, in the order the live window shows them.
std::span<const SimVariable> sim_variables();
// The row of a token or scenario word, if there is one.
const SimVariable* sim_variable(std::uint32_t token);
const SimVariable* sim_variable(const std::string& name);

// A key's step from `value`: feet for a length (kept to a thousandth of a
// foot, so that steps add up to round figures), units otherwise.
double stepped(const SimVariable& variable, double value, double step);
// The slider position showing `value` (rounded, NaN at 0, within the range)
// and the value a position sets.
int slider_position(const SimVariable& variable, double value);
double slider_value(const SimVariable& variable, int position);

// The value as the log prints it after a change: "altitude 300.0 ft
// (91.44 m)", "ground 10.0 ft (3.05 m, 780 in 1/256 m)", "flaps 8190".
std::string logged_value(const SimVariable& variable, double value);
// As the readout lists it beside the gauge ("  altitude (0x49): 91.44 m =
// 300.0 ft") and as it labels the slider ("altitude (0x49): 300.0 ft =
// 91.44 m   [Up/Down]").
std::string listed_value(const SimVariable& variable, double value);
std::string slider_label(const SimVariable& variable, double value);

} // namespace gaugeview
