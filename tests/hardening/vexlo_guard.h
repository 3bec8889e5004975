// vexlo_guard.h - the radar altimeter's static records as loaded, with the
// changes allowed at run time: the lamps' NOT_DRAWN bits, the needles' source
// values, the root's image_ref (the panel's) and the ImportTable address (the
// panel's). The four state integers are kept too, so restore() reloads them.
#pragma once

#include <cstddef>

#include "guarded_records.h"
#include "radar_altimeter/vexlo_gauge.h"

namespace hardening {

inline GuardedRecords& vexlo_load_state() {
    static GuardedRecords records = [] {
        using namespace vexlo;
        GuardedRecords g;
        g.add("Linkage", Linkage);
        g.add("ImportTable", ImportTable);
        g.add("gauge_header", gauge_header);
        g.add("gauge_root", gauge_root);
        g.add("altimeter_dial", altimeter_dial);
        g.add("altitude_needle", altitude_needle);
        g.add("ground_needle", ground_needle);
        g.add("dh_marker", dh_marker);
        g.add("armed_lamp", armed_lamp);
        g.add("alert_lamp", alert_lamp);
        g.add("dial_children", dial_children);
        g.add("altimeter_failures", altimeter_failures);
        g.add("mouse_rects", mouse_rects);
        g.add("altitude_scale", altitude_scale);
        g.add("dh_scale", dh_scale);
        g.add("decision_height_ft", decision_height_ft);
        g.add("dh_armed", dh_armed);
        g.add("ground_elevation_m", ground_elevation_m);
        g.add("radar_altitude_m", radar_altitude_m);

        constexpr std::size_t value_at =
            offsetof(NeedleElement, source) + offsetof(ModuleVar, value);
        constexpr std::size_t flags_at = offsetof(ElementHeader, image_flags);
        g.allow("ImportTable", offsetof(ImportEntry, supplied), ~0ull, 4);
        g.allow("altimeter_dial", offsetof(StaticImageElement, image_ref), ~0ull, 4);
        g.allow("altitude_needle", value_at, ~0ull, 8);
        g.allow("ground_needle", value_at, ~0ull, 8);
        g.allow("dh_marker", value_at, ~0ull, 8);
        g.allow("armed_lamp", flags_at, NOT_DRAWN, 4);
        g.allow("alert_lamp", flags_at, NOT_DRAWN, 4);
        g.allow("decision_height_ft", 0, ~0ull, 4);
        g.allow("dh_armed", 0, ~0ull, 4);
        g.allow("ground_elevation_m", 0, ~0ull, 4);
        g.allow("radar_altitude_m", 0, ~0ull, 4);
        return g;
    }();
    return records;
}

} // namespace hardening
