// flap_lights_gauge.cpp - the leading-edge flap lights: two lamps lit while the
// panel variable 330 is above 8190.

#include "flap_lights_gauge.h"

#include "gauge_facts/picture_table.h"

namespace flap_lights {
namespace {

constexpr std::uint32_t UNLIT_BITMAP = gauge_pictures::FLAP_LAMPS_UNLIT.id;
constexpr std::uint32_t LIT_BITMAP = gauge_pictures::FLAP_LAMPS_LIT.id;
constexpr std::uint32_t UNLIT_FLAGS = 0x1;
constexpr std::uint32_t LIT_FLAGS = 0x7;

void GAUGE_CALL module_start() {}
void GAUGE_CALL module_stop() {}

using Forward = frame::ElementRoutines<&gauge_root>;

void GAUGE_CALL install(std::uint32_t arg) {
    Forward::install(arg);
    // Binds the variable once at install, so that each update has only to read it.
    frame::services()->bind_variable(&lamp_var);
}

// Decided afresh from the value read in this very update; no history.
void GAUGE_CALL update() {
    Forward::update();
    frame::services()->read_variable(&lamp_var);
    // One branch or the other runs on every update, so the flag always follows the latest value.
    // Only the lit picture is switched; the unlit one beneath it is left alone.
    if (lamps_on(lamp_var.value)) {
        frame::clear_not_drawn(lamps_lit.header);
    } else {
        frame::set_not_drawn(lamps_lit.header);
    }
}

} // namespace

// Takes the address of gauge_root, not its value, as the root is defined further down. With
// constinit, these records that point at each other are complete before any code runs.
constinit GaugeHeader gauge_header = frame::gauge_header(
    "Ferrow_LE_flap_lights", &gauge_root, Forward::query, install, Forward::initialize, update,
    Forward::generate, Forward::draw, Forward::kill, 36);

constinit ElementHeader* gauge_root = &lamps_unlit.header;

// The null entry ends the list of children.
constinit ElementHeader* lamps_children[2] = {&lamps_lit.header, nullptr};

constinit StaticImageElement lamps_unlit = frame::static_image(frame::element_header(
    ELEMENT_STATIC_IMAGE, UNLIT_BITMAP, {}, &gauge_header, lamps_children, nullptr, UNLIT_FLAGS));

constinit IconElement lamps_lit = frame::icon(frame::element_header(
    ELEMENT_ICON, LIT_BITMAP, {}, &gauge_header, nullptr, nullptr, LIT_FLAGS));

constinit ModuleVar lamp_var = frame::module_var(FLAP_TOKEN);

bool lamps_on(double value) {
    // Strictly above: a value equal to the threshold leaves the lamps dark, and so does NaN.
    return value > LIGHT_THRESHOLD;
}

} // namespace flap_lights

extern "C" {
// C linkage keeps the plain, unmangled name `Linkage` for this record.
constinit LinkageRecord Linkage =
    frame::linkage(flap_lights::module_start, flap_lights::module_stop, &flap_lights::gauge_header);
}
