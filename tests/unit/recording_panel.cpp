// recording_panel.cpp - the recording service routines behind RecordingPanel.

#include "recording_panel.h"

namespace recording {
namespace {

RecordingPanel* active = nullptr;

void record(int table, const char* service, std::vector<std::uint32_t> args) {
    active->calls.push_back(Call{service, std::move(args), table});
    if (active->during) {
        active->during(service);
    }
}

template <int T> void GAUGE_CALL query_elements(ElementHeader* root) {
    record(T, "query_elements", {word(root)});
}
template <int T> void GAUGE_CALL install_elements(ElementHeader* root, std::uint32_t arg) {
    reinterpret_cast<StaticImageElement*>(root)->image_ref = active->image_ref_value;
    record(T, "install_elements", {word(root), arg});
}
template <int T> void GAUGE_CALL initialize_elements(ElementHeader* root) {
    record(T, "initialize_elements", {word(root)});
}
template <int T> void GAUGE_CALL update_elements(ElementHeader* root) {
    record(T, "update_elements", {word(root)});
}
template <int T> void GAUGE_CALL generate_elements(ElementHeader* root, std::uint32_t arg) {
    record(T, "generate_elements", {word(root), arg});
}
template <int T> void GAUGE_CALL draw_elements(ElementHeader* root) {
    record(T, "draw_elements", {word(root)});
}
template <int T> void GAUGE_CALL kill_elements(ElementHeader* root) {
    record(T, "kill_elements", {word(root)});
}
template <int T>
void GAUGE_CALL install_mouse_rects(MouseRect* rects, GaugeHeader* gauge, void* extent) {
    record(T, "install_mouse_rects", {word(rects), word(gauge), word(extent)});
}
template <int T> void GAUGE_CALL register_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
    record(T, "register_mouse_rects", {word(rects), word(gauge)});
}
template <int T> void GAUGE_CALL unregister_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
    record(T, "unregister_mouse_rects", {word(rects), word(gauge)});
}
template <int T> void GAUGE_CALL send_key_event(std::uint32_t event, std::uint32_t value) {
    record(T, "send_key_event", {event, value});
}
template <int T> void GAUGE_CALL bind_variable(ModuleVar* var) {
    record(T, "bind_variable", {word(var)});
}
template <int T> void GAUGE_CALL read_variable(ModuleVar* var) {
    var->value = active->variable_value(var->token);
    record(T, "read_variable", {word(var)});
}

template <int T> PanelServices make_table() {
    PanelServices t{};
    t.query_elements = query_elements<T>;
    t.install_elements = install_elements<T>;
    t.initialize_elements = initialize_elements<T>;
    t.update_elements = update_elements<T>;
    t.generate_elements = generate_elements<T>;
    t.draw_elements = draw_elements<T>;
    t.kill_elements = kill_elements<T>;
    t.install_mouse_rects = install_mouse_rects<T>;
    t.register_mouse_rects = register_mouse_rects<T>;
    t.unregister_mouse_rects = unregister_mouse_rects<T>;
    t.send_key_event = send_key_event<T>;
    t.bind_variable = bind_variable<T>;
    t.read_variable = read_variable<T>;
    return t;
}

} // namespace

std::ostream& operator<<(std::ostream& out, const Call& call) {
    out << call.service << "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        out << (i ? ", " : "") << "0x" << std::hex << call.args[i] << std::dec;
    }
    return out << ") via table " << call.table;
}

RecordingPanel::RecordingPanel() {
    tables_[0] = make_table<0>();
    tables_[1] = make_table<1>();
    previous_ = ImportTable.entries[0].supplied;
    active = this;
    use_table(0);
}

RecordingPanel::~RecordingPanel() {
    ImportTable.entries[0].supplied = previous_;
    active = nullptr;
}

void RecordingPanel::use_table(int which) { ImportTable.entries[0].supplied = &tables_[which]; }

} // namespace recording
