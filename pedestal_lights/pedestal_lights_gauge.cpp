// pedestal_lights_gauge.cpp - the lit centre pedestal laid over the panel: one
// transparent picture, no variable, no state; every routine only forwards.

#include "pedestal_lights_gauge.h"

#include "gauge_facts/picture_table.h"

namespace pedestal_lights {
namespace {

constexpr std::uint32_t PEDESTAL_BITMAP = gauge_pictures::PEDESTAL_OVERLAY.id;
constexpr std::uint32_t OVERLAY_FLAGS = 0x5;

// One routine serves as both module start and module stop.
void GAUGE_CALL module_start_stop() {}

using Forward = frame::ElementRoutines<&gauge_root>;
using Mouse = frame::MouseRoutines<&gauge_root, mouse_rects, &gauge_header>;

void GAUGE_CALL install(std::uint32_t arg) {
    Forward::install(arg);
    Mouse::install();
}

// The mouse list goes before the element tree it was installed against.
void GAUGE_CALL kill() {
    Mouse::unregister();
    Forward::kill();
}

} // namespace

constinit GaugeHeader gauge_header = frame::gauge_header(
    "Ostrel_PedestalLights by Tavimak", &gauge_root, Forward::query, install, Forward::initialize,
    Forward::update, Forward::generate, Forward::draw, kill, 800);

constinit ElementHeader* gauge_root = &pedestal_overlay.header;

constinit StaticImageElement pedestal_overlay = frame::static_image(frame::element_header(
    ELEMENT_STATIC_IMAGE, PEDESTAL_BITMAP, {}, &gauge_header, nullptr, nullptr, OVERLAY_FLAGS));

constinit MouseRect mouse_rects[3] = {
    frame::rect_marker(RECT_PARENT),
    frame::rect_marker(RECT_END_OF_PARENT),
    frame::rect_marker(RECT_END_OF_LIST),
};

} // namespace pedestal_lights

extern "C" {
constinit LinkageRecord Linkage =
    frame::linkage(pedestal_lights::module_start_stop, pedestal_lights::module_start_stop,
                   &pedestal_lights::gauge_header);
}
