// module_records.h - every static record of each module, by name: what the
// tests snapshot as the library was loaded and compare against after a step.
// Each function is only usable in a program linked with its module.
#pragma once

#include <vector>

#include "flap_lights/flap_lights_gauge.h"
#include "pedestal_lights/pedestal_lights_gauge.h"
#include "radar_altimeter/vexlo_gauge.h"
#include "tests/support/record_snapshot.h"

namespace recording {

// Builds lists of named address ranges over the static records of three gauge modules, for
// RecordSnapshot to copy, compare and restore. The ranges point at the live records, so a snapshot
// holds whatever state they have when it is constructed. A record missing from a list is neither
// compared nor restored. The strings are the keys RecordSnapshot::allow looks up, and an unlisted
// name makes it throw.
inline std::vector<RecordRange> vexlo_records() {
    using namespace vexlo;
    return {range("Linkage", Linkage),
            range("ImportTable", ImportTable),
            range("gauge_header", gauge_header),
            range("gauge_root", gauge_root),
            range("altimeter_dial", altimeter_dial),
            range("altitude_needle", altitude_needle),
            range("ground_needle", ground_needle),
            range("dh_marker", dh_marker),
            range("armed_lamp", armed_lamp),
            range("alert_lamp", alert_lamp),
            range("dial_children", dial_children),
            range("altimeter_failures", altimeter_failures),
            range("mouse_rects", mouse_rects),
            range("altitude_scale", altitude_scale),
            range("dh_scale", dh_scale),
            range("decision_height_ft", decision_height_ft),
            range("dh_armed", dh_armed),
            range("ground_elevation_m", ground_elevation_m),
            range("radar_altitude_m", radar_altitude_m)};
}

inline std::vector<RecordRange> flap_lights_records() {
    using namespace flap_lights;
    // Ranges take their size from the referenced object, so an array such as lamps_children is
    // covered whole, not as a pointer. List order decides which change first_violation reports
    // first.
    return {range("Linkage", Linkage),
            range("ImportTable", ImportTable),
            range("gauge_header", gauge_header),
            range("gauge_root", gauge_root),
            range("lamps_unlit", lamps_unlit),
            range("lamps_lit", lamps_lit),
            range("lamps_children", lamps_children),
            range("lamp_var", lamp_var)};
}

inline std::vector<RecordRange> pedestal_lights_records() {
    using namespace pedestal_lights;
    // Names such as mouse_rects also occur in another module; the using directive inside the
    // function picks this module's.
    return {range("Linkage", Linkage),
            range("ImportTable", ImportTable),
            range("gauge_header", gauge_header),
            range("gauge_root", gauge_root),
            range("pedestal_overlay", pedestal_overlay),
            range("mouse_rects", mouse_rects)};
}

} // namespace recording
