// recording_panel.cpp - the recording service routines behind RecordingPanel.

#include "recording_panel.h"

#include "panel_host/engine/host/click_rule.h"
#include "panel_host/engine/host/service_filler.h"

namespace recording {
namespace {

// Stands in for the host's services: each routine notes its call in the live RecordingPanel, and
// some also set state there. The services are static functions with no panel argument, so they
// find it through this pointer. The constructor sets it and the destructor clears it; a service
// must run only between the two, with one panel alive at a time.
RecordingPanel* active = nullptr;

// The call is stored before the hook runs, so `during` already finds it last in `calls`.
void record(int table, const char* service, std::vector<std::uint32_t> args) {
    active->calls.push_back(Call{service, std::move(args), table});
    if (active->during) {
        active->during(service);
    }
}

// Table T's services; the filler gives them the gauges' calling convention.
template <int T> struct Services {
    static void query_elements(ElementHeader* root) { record(T, "query_elements", {word(root)}); }
    static void install_elements(ElementHeader* root, std::uint32_t arg) {
        // Set before recording, so the hook sees the reference in place. The cast checks nothing:
        // root must be a StaticImageElement.
        reinterpret_cast<StaticImageElement*>(root)->image_ref = active->image_ref_value;
        record(T, "install_elements", {word(root), arg});
    }
    static void initialize_elements(ElementHeader* root) {
        record(T, "initialize_elements", {word(root)});
    }
    static void update_elements(ElementHeader* root) { record(T, "update_elements", {word(root)}); }
    static void generate_elements(ElementHeader* root, std::uint32_t arg) {
        record(T, "generate_elements", {word(root), arg});
    }
    static void draw_elements(ElementHeader* root) { record(T, "draw_elements", {word(root)}); }
    static void kill_elements(ElementHeader* root) { record(T, "kill_elements", {word(root)}); }
    static void install_mouse_rects(MouseRect* rects, GaugeHeader* gauge, void* extent) {
        active->mouse_list = rects;
        active->mouse_extent = extent;
        record(T, "install_mouse_rects", {word(rects), word(gauge), word(extent)});
    }
    static void register_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
        // The extent stays as the last install_mouse_rects left it; installing alone does not make
        // clicks deliverable.
        active->mouse_list = rects;
        active->mouse_registered = true;
        record(T, "register_mouse_rects", {word(rects), word(gauge)});
    }
    static void unregister_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
        active->mouse_registered = false;
        record(T, "unregister_mouse_rects", {word(rects), word(gauge)});
    }
    static void send_key_event(std::uint32_t event, std::uint32_t value) {
        record(T, "send_key_event", {event, value});
    }
    static void bind_variable(ModuleVar* var) { record(T, "bind_variable", {word(var)}); }
    static void read_variable(ModuleVar* var) {
        // The value comes from the panel's variable_value for this token and is written before the
        // hook runs.
        var->value = active->variable_value(var->token);
        record(T, "read_variable", {word(var)});
    }
};

} // namespace

std::ostream& operator<<(std::ostream& out, const Call& call) {
    out << call.service << "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        // Back to decimal after each argument, so the table number isn't hex: arguments 16 and 1
        // on table 0 end as "(0x10, 0x1) via table 0".
        out << (i ? ", " : "") << "0x" << std::hex << call.args[i] << std::dec;
    }
    return out << ") via table " << call.table;
}

RecordingPanel::RecordingPanel(ImportTableRecord& imports) : imports_(imports) {
    // Each table gets its own instantiation, so the routine itself carries the table number it
    // records.
    gaugeview::fill_services<Services<0>>(tables_[0]);
    gaugeview::fill_services<Services<1>>(tables_[1]);
    // Must come before use_table, which overwrites this entry.
    previous_ = imports_.entries[0].supplied;
    active = this;
    use_table(0);
}

RecordingPanel::~RecordingPanel() {
    // Puts back the entry found at construction, so the module no longer points at this panel's
    // tables.
    imports_.entries[0].supplied = previous_;
    active = nullptr;
}

void RecordingPanel::use_table(int which) {
    // `which` must be 0 or 1, unchecked. Only calls made through the entry afterwards use the new
    // table.
    imports_.entries[0].supplied = &tables_[which];
}

int RecordingPanel::click(std::int32_t x, std::int32_t y, std::uint32_t action) {
    // Gives -1, sending nothing, unless rects are currently registered.
    return mouse_registered ? gaugeview::send_click(mouse_list, mouse_extent, x, y, action) : -1;
}

} // namespace recording
