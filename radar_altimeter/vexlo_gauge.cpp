// vexlo_gauge.cpp - the radar altimeter gauge: its records, the height and
// decision-height callbacks, the knob and the armable decision-height alert.

#include "vexlo_gauge.h"

#include "../frame/conversions.h"
#include "gauge_facts/dial_scales.h"
#include "gauge_facts/picture_table.h"

namespace vexlo {
namespace {

constexpr std::uint32_t DIAL_BITMAP = gauge_pictures::VEXLO_DIAL.id;
constexpr std::uint32_t POINTER_NEEDLE_BITMAP = gauge_pictures::VEXLO_POINTER_NEEDLE.id;
constexpr std::uint32_t BLANK_NEEDLE_BITMAP = gauge_pictures::VEXLO_BLANK_NEEDLE.id;
constexpr std::uint32_t DH_MARKER_BITMAP = gauge_pictures::VEXLO_DH_MARKER.id;
constexpr std::uint32_t GREEN_LAMP_BITMAP = gauge_pictures::VEXLO_GREEN_LAMP.id;
constexpr std::uint32_t ORANGE_LAMP_BITMAP = gauge_pictures::VEXLO_ORANGE_LAMP.id;

constexpr std::uint32_t STATIC_IMAGE_FLAGS = 5;
constexpr std::uint32_t NEEDLE_FLAGS = 7;
constexpr std::uint32_t LAMP_FLAGS = 6;

constexpr std::int32_t ALTITUDE_LIMIT = static_cast<std::int32_t>(ALTITUDE_LIMIT_M);
static_assert(ALTITUDE_LIMIT == ALTITUDE_LIMIT_M, "the limit is a whole number of metres");

// An integer just stored, as a double loaded from where it was stored. The x87
// converts integers only from memory: without the reload the compiler would
// copy the value to a stack slot of its own, and align the frame for it.
[[gnu::always_inline]] inline double reloaded(const std::int32_t& stored) {
    asm("" ::: "memory");
    return stored;
}

// The needles turn about the dial's centre, each about its picture's pivot.
using gauge_pictures::VEXLO_DH_MARKER;
using gauge_pictures::VEXLO_POINTER_NEEDLE;
using vexlo_scales::DIAL_CENTRE_X;
using vexlo_scales::DIAL_CENTRE_Y;
constexpr frame::Placement DIAL_CENTRE_NEEDLE{
    DIAL_CENTRE_X, DIAL_CENTRE_Y, VEXLO_POINTER_NEEDLE.pivot_x, VEXLO_POINTER_NEEDLE.pivot_y};
constexpr frame::Placement DIAL_CENTRE_MARKER{DIAL_CENTRE_X, DIAL_CENTRE_Y, VEXLO_DH_MARKER.pivot_x,
                                              VEXLO_DH_MARKER.pivot_y};
static_assert(gauge_pictures::VEXLO_BLANK_NEEDLE.pivot_x == DIAL_CENTRE_NEEDLE.pivot_x &&
                  gauge_pictures::VEXLO_BLANK_NEEDLE.pivot_y == DIAL_CENTRE_NEEDLE.pivot_y,
              "both needles turn about the same hub");
constexpr frame::Placement LAMP_PLACE{vexlo_scales::LAMP_PLACE_X, vexlo_scales::LAMP_PLACE_Y, 0, 0};

void GAUGE_CALL module_start() {}
void GAUGE_CALL module_stop() {}

using Forward = frame::ElementRoutines<&gauge_root>;
using Mouse = frame::MouseRoutines<&gauge_root, mouse_rects, &gauge_header>;

void GAUGE_CALL install(std::uint32_t arg) {
    Forward::install(arg);
    Mouse::install();
}

// The alert rule (see alert_due) on two integers in memory, each converted
// from there.
[[gnu::always_inline]] inline bool at_or_below(const std::int32_t& height_m,
                                               const std::int32_t& decision_height) {
    if (height_m >= ALTITUDE_LIMIT) {
        return false;
    }
    return reloaded(height_m) * FEET_PER_METRE <= static_cast<double>(decision_height);
}

// Out of line, so that the update routine keeps a plain frame (a conversion of
// its own would want an aligned one) on the passes that test nothing.
[[gnu::noinline]] bool alert_reached() {
    return at_or_below(radar_altitude_m, decision_height_ft);
}

void GAUGE_CALL update() {
    if (dh_armed == 1 && alert_reached()) {
        frame::services()->send_key_event(ALERT_KEY_EVENT, 0);
        frame::set_not_drawn(armed_lamp.header);
        frame::clear_not_drawn(alert_lamp.header);
        dh_armed = 0;
    }
    Forward::update();
}

void GAUGE_CALL kill() {
    Forward::kill();
    Mouse::unregister();
}

} // namespace

// ------------------------------------------------------------ records

constinit GaugeHeader gauge_header =
    frame::gauge_header("Pemry Brannic Vexlo Radar Altimeter", &gauge_root, Forward::query, install,
                        Forward::initialize, update, Forward::generate, Forward::draw, kill, 57);

constinit ElementHeader* gauge_root = &altimeter_dial.header;

constinit FailureRecord altimeter_failures[3] = {{1, 1}, {0, 0}, {0, 0}};

constinit frame::ScaleTable<11> altitude_scale = frame::scale_table(vexlo_scales::altitude_points);
constinit frame::ScaleTable<51> dh_scale = frame::scale_table(vexlo_scales::dh_points);

constinit ElementHeader* dial_children[6] = {&altitude_needle.header, &ground_needle.header,
                                             &dh_marker.header,       &armed_lamp.header,
                                             &alert_lamp.header,      nullptr};

constinit StaticImageElement altimeter_dial = frame::static_image(
    frame::element_header(ELEMENT_STATIC_IMAGE, DIAL_BITMAP, {}, &gauge_header, dial_children,
                          altimeter_failures, STATIC_IMAGE_FLAGS));

constinit NeedleElement altitude_needle =
    frame::needle(frame::element_header(ELEMENT_NEEDLE, POINTER_NEEDLE_BITMAP, DIAL_CENTRE_NEEDLE,
                                        &gauge_header, nullptr, altimeter_failures, NEEDLE_FLAGS),
                  ALTITUDE_TOKEN, radar_altitude_fn, altitude_scale);

constinit NeedleElement ground_needle =
    frame::needle(frame::element_header(ELEMENT_NEEDLE, BLANK_NEEDLE_BITMAP, DIAL_CENTRE_NEEDLE,
                                        &gauge_header, nullptr, altimeter_failures, NEEDLE_FLAGS),
                  GROUND_ELEVATION_TOKEN, ground_elevation_fn);

constinit NeedleElement dh_marker =
    frame::needle(frame::element_header(ELEMENT_NEEDLE, DH_MARKER_BITMAP, DIAL_CENTRE_MARKER,
                                        &gauge_header, nullptr, altimeter_failures, NEEDLE_FLAGS),
                  NO_TOKEN, decision_height_fn, dh_scale);

constinit IconElement armed_lamp =
    frame::icon(frame::element_header(ELEMENT_ICON, ORANGE_LAMP_BITMAP, LAMP_PLACE, &gauge_header,
                                      nullptr, altimeter_failures, LAMP_FLAGS));

constinit IconElement alert_lamp =
    frame::icon(frame::element_header(ELEMENT_ICON, GREEN_LAMP_BITMAP, LAMP_PLACE, &gauge_header,
                                      nullptr, altimeter_failures, LAMP_FLAGS));

// The arm area lies below the disarm area, level with the right knob half's
// x, so the controls read as one group at the dial's lower left; there every
// pixel of it is outside the round face, where the panel's own picture of a
// button shows through (just above the knob it would lie on the face).
constinit MouseRect mouse_rects[7] = {
    frame::rect_marker(RECT_PARENT),
    frame::rect_child(0, 210, 33, 45, 2, dh_down_fn),
    frame::rect_child(30, 210, 33, 45, 1, dh_up_fn),
    frame::rect_child(30, 276, 26, 15, 1, dh_arm_fn),
    frame::rect_child(43, 258, 26, 15, 2, dh_disarm_fn),
    frame::rect_marker(RECT_END_OF_PARENT),
    frame::rect_marker(RECT_END_OF_LIST),
};

constinit std::int32_t decision_height_ft = 0;
constinit std::int32_t dh_armed = 0;
constinit std::int32_t ground_elevation_m = 0;
constinit std::int32_t radar_altitude_m = 0;

// ------------------------------------------------------------ height callbacks

double GAUGE_CALL ground_elevation_fn(ModuleVar* source) {
    // The value is in 1/256 metre: truncating it with 8 binary places is
    // truncating the value divided by 256.0.
    ground_elevation_m = frame::truncate_scaled_to_int32<8>(source->value);
    return reloaded(ground_elevation_m);
}

// The difference of two 32-bit integers is a whole number within the 32-bit
// range, exact as a double: limiting it as an integer and converting it once
// gives the same value, stored and returned, as limiting the double and
// truncating it back.
double GAUGE_CALL radar_altitude_fn(ModuleVar* source) {
    const std::int32_t altitude_m = frame::truncate_to_int32(source->value);
    std::int32_t height_m = frame::saturating_sub(altitude_m, ground_elevation_m);
    if (height_m > ALTITUDE_LIMIT) {
        height_m = ALTITUDE_LIMIT;
    }
    radar_altitude_m = height_m;
    source->value = reloaded(radar_altitude_m);
    return source->value;
}

// ------------------------------------------------------------ decision height

double GAUGE_CALL decision_height_fn(ModuleVar* source) {
    source->value = decision_height_ft;
    return source->value;
}

// Steps grow with the height; the lowering thresholds sit one raising step
// higher so that each lower undoes the raise that led to the value.
std::uint32_t GAUGE_CALL dh_up_fn(std::uint32_t, std::uint32_t) {
    const std::int32_t step = decision_height_ft < 100 ? 10 : decision_height_ft < 500 ? 20 : 100;
    const std::int32_t raised = decision_height_ft + step;
    decision_height_ft = raised > DH_MAX_FT ? DH_MAX_FT : raised;
    return 0;
}

std::uint32_t GAUGE_CALL dh_down_fn(std::uint32_t, std::uint32_t) {
    const std::int32_t step = decision_height_ft < 120 ? 10 : decision_height_ft < 600 ? 20 : 100;
    const std::int32_t lowered = decision_height_ft - step;
    decision_height_ft = lowered < 0 ? 0 : lowered;
    return 0;
}

// ------------------------------------------------------------ alert

std::uint32_t GAUGE_CALL dh_arm_fn(std::uint32_t, std::uint32_t) {
    frame::clear_not_drawn(armed_lamp.header);
    dh_armed = 1;
    return 0;
}

std::uint32_t GAUGE_CALL dh_disarm_fn(std::uint32_t, std::uint32_t) {
    frame::set_not_drawn(armed_lamp.header);
    frame::set_not_drawn(alert_lamp.header);
    dh_armed = 0;
    return 0;
}

// A stored height of 762 m is the limit, and means "762 m or higher": it must
// never count as having come down to a setting of 2500 ft (762 m is 2499.99...
// ft through the factor, so a plain comparison would fire at any altitude).
bool alert_due(std::int32_t height_m, std::int32_t decision_height) {
    return at_or_below(height_m, decision_height);
}

} // namespace vexlo

extern "C" {
constinit LinkageRecord Linkage =
    frame::linkage(vexlo::module_start, vexlo::module_stop, &vexlo::gauge_header);
}
