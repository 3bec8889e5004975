// vexlo_gauge.h - the radar altimeter's records and callbacks, for the tests
// and tools that inspect the module from outside.
#pragma once

#include "../frame/gauge_frame.h"

namespace vexlo {

inline constexpr std::uint32_t ALERT_KEY_EVENT = 0x1002C;
inline constexpr double FEET_PER_METRE = 3.28083989501312;
inline constexpr double ALTITUDE_LIMIT_M = 762.0;
inline constexpr std::int32_t DH_MAX_FT = 2500;

extern GaugeHeader gauge_header;
extern ElementHeader* gauge_root;
extern StaticImageElement altimeter_dial;
extern NeedleElement altitude_needle;
extern NeedleElement ground_needle;
extern NeedleElement dh_marker;
extern IconElement armed_lamp;
extern IconElement alert_lamp;
extern ElementHeader* dial_children[6];
extern FailureRecord altimeter_failures[3];
extern MouseRect mouse_rects[7];
extern frame::ScaleTable<11> altitude_scale;
extern frame::ScaleTable<51> dh_scale;

extern std::int32_t decision_height_ft;
extern std::int32_t dh_armed;
extern std::int32_t ground_elevation_m;
extern std::int32_t radar_altitude_m;

double GAUGE_CALL radar_altitude_fn(ModuleVar* source);
double GAUGE_CALL ground_elevation_fn(ModuleVar* source);
double GAUGE_CALL decision_height_fn(ModuleVar* source);
std::uint32_t GAUGE_CALL dh_up_fn(std::uint32_t, std::uint32_t);
std::uint32_t GAUGE_CALL dh_down_fn(std::uint32_t, std::uint32_t);
std::uint32_t GAUGE_CALL dh_arm_fn(std::uint32_t, std::uint32_t);
std::uint32_t GAUGE_CALL dh_disarm_fn(std::uint32_t, std::uint32_t);

// True when the stored height, in feet, has come down to the decision height.
bool alert_due(std::int32_t height_m, std::int32_t decision_height);

} // namespace vexlo
