// vexlo_host.h - the radar altimeter module, linked in, for the tests that run
// it on the panel host: its pictures as plain colours, and its static state
// put back as the library holds it at load, since one test program runs many
// gauges of the one module in turn.
#pragma once

#include <vector>

#include "gauge_facts/picture_table.h"
#include "radar_altimeter/vexlo_gauge.h"
#include "tests/support/module_host.h"

namespace gaugeview::testing {

inline std::vector<PictureSize> vexlo_pictures() {
    using namespace gauge_pictures;
    return {solid_picture(VEXLO_DIAL, rgb(15, 20, 22)),
            solid_picture(VEXLO_POINTER_NEEDLE, rgb(160, 160, 160)),
            solid_picture(VEXLO_BLANK_NEEDLE, 0),
            solid_picture(VEXLO_DH_MARKER, rgb(150, 170, 0)),
            solid_picture(VEXLO_GREEN_LAMP, rgb(100, 200, 0)),
            solid_picture(VEXLO_ORANGE_LAMP, rgb(170, 85, 0))};
}

inline void reset_vexlo() {
    vexlo::decision_height_ft = 0;
    vexlo::dh_armed = 0;
    vexlo::ground_elevation_m = 0;
    vexlo::radar_altitude_m = 0;
    vexlo::armed_lamp.header.image_flags = 6;
    vexlo::alert_lamp.header.image_flags = 6;
}

} // namespace gaugeview::testing
