// vexlo_guard.h - the radar altimeter's static records as loaded, with the
// changes allowed at run time: the lamps' NOT_DRAWN bits, the needles' source
// values, the root's image_ref (the panel's) and the ImportTable address (the
// panel's). The four state integers are kept too, so restore() reloads them.
#pragma once

#include <cstddef>

#include "tests/support/module_records.h"

namespace hardening {

inline recording::RecordSnapshot& vexlo_load_state() {
    static recording::RecordSnapshot records = [] {
        using namespace vexlo;
        recording::RecordSnapshot g(recording::vexlo_records());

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
