// vexlo_fixture.h - the radar altimeter's records for the shared fixture.
#pragma once

#include "module_fixture.h"
#include "radar_altimeter/vexlo_gauge.h"

struct VexloRecords {
    static std::vector<recording::RecordRange> records() {
        using recording::range;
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
};

using VexloTest = recording::ModuleTest<VexloRecords>;
