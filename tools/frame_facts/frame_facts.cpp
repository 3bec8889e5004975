// frame_facts - prints, as JSON, what the scripts that read or run a gauge
// library from outside need to know of the records: the 32-bit records' sizes
// and field offsets, the numbers a gauge and the panel agree on (variable
// tokens, mouse bits, element kinds, rectangle roles), the service table's
// slots in order with each service's argument count, and the radar
// altimeter's key event and lamp pictures, and how far a walk of the records
// goes; and the tools' own facts the packing scripts print (tool_facts.cpp).
// Built 32-bit (-m32) from the
// module headers themselves, whose static_asserts pin the offsets to those of
// the Windows target, so a script never keeps a copy of its own.
//
//   frame_facts [out.json]     (standard output without an argument)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "facts_json.h"
#include "frame/gauge_records.h"
#include "frame/panel_codes.h"
#include "gauge_facts/picture_table.h"
#include "lib/formats/record_limits.h"
#include "radar_altimeter/vexlo_gauge.h"

using frame_facts::Json;
using frame_facts::tool_facts;

namespace {

// A service's argument count, from the type of its slot.
template <class R, class... Args> constexpr int argument_count(R(GAUGE_CALL*)(Args...)) {
    return sizeof...(Args);
}

#define FIELD(record, field) json.number(#field, offsetof(record, field))
#define SERVICE(slot)                                                                              \
    json.service(#slot, offsetof(PanelServices, slot),                                             \
                 argument_count(decltype(PanelServices::slot){}))
#define CONSTANT(name) json.number(#name, name)

// Each record as {"size": n, "field": offset, ...}.
void records(Json& json) {
    json.begin("LinkageRecord", '{');
    json.number("size", sizeof(LinkageRecord));
    FIELD(LinkageRecord, module_kind);
    FIELD(LinkageRecord, gauges);
    json.end('}');
    json.begin("ImportEntry", '{');
    json.number("size", sizeof(ImportEntry));
    FIELD(ImportEntry, requested_id);
    FIELD(ImportEntry, supplied);
    json.end('}');
    json.begin("GaugeHeader", '{');
    json.number("size", sizeof(GaugeHeader));
    FIELD(GaugeHeader, format_version);
    FIELD(GaugeHeader, display_name);
    FIELD(GaugeHeader, root_ref);
    FIELD(GaugeHeader, install_fn);
    FIELD(GaugeHeader, update_fn);
    FIELD(GaugeHeader, draw_fn);
    json.end('}');
    json.begin("ModuleVar", '{');
    json.number("size", sizeof(ModuleVar));
    FIELD(ModuleVar, token);
    FIELD(ModuleVar, value);
    json.end('}');
    json.begin("ElementHeader", '{');
    json.number("size", sizeof(ElementHeader));
    FIELD(ElementHeader, kind);
    FIELD(ElementHeader, bitmap_id);
    FIELD(ElementHeader, children);
    FIELD(ElementHeader, image_flags);
    json.end('}');
    json.begin("StaticImageElement", '{');
    json.number("size", sizeof(StaticImageElement));
    FIELD(StaticImageElement, image_ref);
    json.end('}');
    json.begin("NonlinearityPoint", '{');
    json.number("size", sizeof(NonlinearityPoint));
    FIELD(NonlinearityPoint, value);
    json.end('}');
    json.begin("NeedleElement", '{');
    json.number("size", sizeof(NeedleElement));
    FIELD(NeedleElement, source);
    FIELD(NeedleElement, value_fn);
    FIELD(NeedleElement, scale_table);
    FIELD(NeedleElement, scale_rows);
    json.end('}');
    json.begin("MouseRect", '{');
    json.number("size", sizeof(MouseRect));
    FIELD(MouseRect, role);
    FIELD(MouseRect, box_x);
    FIELD(MouseRect, box_y);
    FIELD(MouseRect, box_width);
    FIELD(MouseRect, box_height);
    FIELD(MouseRect, pointer_shape);
    FIELD(MouseRect, event_mask);
    FIELD(MouseRect, click_fn);
    json.end('}');
}

void codes(Json& json) {
    CONSTANT(MODULE_KIND);
    CONSTANT(PANEL_SERVICES_ID);
    CONSTANT(ELEMENT_STATIC_IMAGE);
    CONSTANT(ELEMENT_NEEDLE);
    CONSTANT(ELEMENT_ICON);
    CONSTANT(NOT_DRAWN);
    CONSTANT(RECT_END_OF_LIST);
    CONSTANT(RECT_PARENT);
    CONSTANT(RECT_CHILD);
    CONSTANT(RECT_END_OF_PARENT);
    CONSTANT(NO_POINTER);
    CONSTANT(NO_TOKEN);
    CONSTANT(ALTITUDE_TOKEN);
    CONSTANT(GROUND_ELEVATION_TOKEN);
    CONSTANT(FLAP_TOKEN);
    CONSTANT(MOUSE_LEFT_PRESS);
    CONSTANT(MOUSE_LEFT_HELD);
    CONSTANT(MOUSE_RIGHT_PRESS);
    json.number("VEXLO_ALERT_KEY_EVENT", vexlo::ALERT_KEY_EVENT);
    json.number("VEXLO_DIAL_WIDTH", gauge_pictures::VEXLO_DIAL.width);
    json.number("VEXLO_DIAL_HEIGHT", gauge_pictures::VEXLO_DIAL.height);
    json.number("VEXLO_ORANGE_LAMP_BITMAP", gauge_pictures::VEXLO_ORANGE_LAMP.id);
    json.number("VEXLO_GREEN_LAMP_BITMAP", gauge_pictures::VEXLO_GREEN_LAMP.id);
    // How far a walk of the records goes before it takes them as damaged.
    json.number("CHILDREN_LIMIT", record_limits::CHILDREN);
    json.number("MOUSE_ENTRIES_LIMIT", record_limits::MOUSE_ENTRIES);
}

void services(Json& json) {
    json.number("service_table_size", sizeof(PanelServices));
    json.begin("services", '[');
    SERVICE(query_elements);
    SERVICE(install_elements);
    SERVICE(initialize_elements);
    SERVICE(update_elements);
    SERVICE(generate_elements);
    SERVICE(draw_elements);
    SERVICE(kill_elements);
    SERVICE(install_mouse_rects);
    SERVICE(register_mouse_rects);
    SERVICE(unregister_mouse_rects);
    SERVICE(send_key_event);
    SERVICE(bind_variable);
    SERVICE(read_variable);
    json.end(']');
}

} // namespace

int main(int argc, char** argv) {
    Json json;
    json.begin("records", '{');
    records(json);
    json.end('}');
    json.begin("codes", '{');
    codes(json);
    json.end('}');
    services(json);
    tool_facts(json);
    std::string text = json.whole() + "\n}\n";

    if (argc > 2) {
        std::fprintf(stderr, "usage: frame_facts [out.json]\n");
        return 2;
    }
    std::FILE* out = argc == 2 ? std::fopen(argv[1], "wb") : stdout;
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if ((argc == 2 && std::fclose(out) != 0) || !written) {
        std::fprintf(stderr, "frame_facts: %s: cannot write\n", argc == 2 ? argv[1] : "stdout");
        return 1;
    }
    return 0;
}
