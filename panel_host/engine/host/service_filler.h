// service_filler.h - fills a PanelServices table for any panel of ours: the
// stand-in panel system and the panels the tests drive modules with.
//
// A panel gives a type whose static functions carry the names and arguments
// of the thirteen entries a gauge calls, as plain functions; the table gets
// trampolines with the calling convention gauges use, so no panel spells that
// out, nor the list of entries. Entries no gauge calls are left as they were.
#pragma once

#include <cstdint>

#include "frame/gauge_records.h"

namespace gaugeview {

template <typename Panel> struct ServiceTrampolines {
    static void GAUGE_CALL query_elements(ElementHeader* root) { Panel::query_elements(root); }
    static void GAUGE_CALL install_elements(ElementHeader* root, std::uint32_t arg) {
        Panel::install_elements(root, arg);
    }
    static void GAUGE_CALL initialize_elements(ElementHeader* root) {
        Panel::initialize_elements(root);
    }
    static void GAUGE_CALL update_elements(ElementHeader* root) { Panel::update_elements(root); }
    static void GAUGE_CALL generate_elements(ElementHeader* root, std::uint32_t arg) {
        Panel::generate_elements(root, arg);
    }
    static void GAUGE_CALL draw_elements(ElementHeader* root) { Panel::draw_elements(root); }
    static void GAUGE_CALL kill_elements(ElementHeader* root) { Panel::kill_elements(root); }
    static void GAUGE_CALL install_mouse_rects(MouseRect* rects, GaugeHeader* gauge, void* extent) {
        Panel::install_mouse_rects(rects, gauge, extent);
    }
    static void GAUGE_CALL register_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
        Panel::register_mouse_rects(rects, gauge);
    }
    static void GAUGE_CALL unregister_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
        Panel::unregister_mouse_rects(rects, gauge);
    }
    static void GAUGE_CALL send_key_event(std::uint32_t event, std::uint32_t value) {
        Panel::send_key_event(event, value);
    }
    static void GAUGE_CALL bind_variable(ModuleVar* var) { Panel::bind_variable(var); }
    static void GAUGE_CALL read_variable(ModuleVar* var) { Panel::read_variable(var); }
};

template <typename Panel> void fill_services(PanelServices& table) {
    using T = ServiceTrampolines<Panel>;
    table.query_elements = T::query_elements;
    table.install_elements = T::install_elements;
    table.initialize_elements = T::initialize_elements;
    table.update_elements = T::update_elements;
    table.generate_elements = T::generate_elements;
    table.draw_elements = T::draw_elements;
    table.kill_elements = T::kill_elements;
    table.install_mouse_rects = T::install_mouse_rects;
    table.register_mouse_rects = T::register_mouse_rects;
    table.unregister_mouse_rects = T::unregister_mouse_rects;
    table.send_key_event = T::send_key_event;
    table.bind_variable = T::bind_variable;
    table.read_variable = T::read_variable;
}

} // namespace gaugeview
