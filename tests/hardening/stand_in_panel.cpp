// stand_in_panel.cpp - the service routines behind StandInPanel.

#include "stand_in_panel.h"

#include <cstdlib>
#include <cstring>

namespace hardening {
namespace {

// Plays the panel's side of a gauge's service calls: each routine counts its call, and some also
// record arguments or feed values back. The routines carry no context argument, so they reach
// their panel through this one pointer, which the constructor sets and the destructor clears. A
// service called while no panel exists would dereference null. Simulator values come from the
// panel's sim_value, and clicks travel the other way, from click() into the gauge's own callbacks.
StandInPanel* active = nullptr;

void GAUGE_CALL query_elements(ElementHeader*) {
    ++active->counts.query;
}

void GAUGE_CALL install_elements(ElementHeader* root, std::uint32_t) {
    // The cast holds only for a root that is a static image element; the gauge then sees this
    // panel's image record through it.
    ++active->counts.install;
    reinterpret_cast<StaticImageElement*>(root)->image_ref = active->image_record;
}

void GAUGE_CALL initialize_elements(ElementHeader*) {
    ++active->counts.initialize;
}

// As the panel does at every pass: for each child needle in list order, the
// variable's current value goes into the source, then the callback is asked.
void GAUGE_CALL update_elements(ElementHeader* root) {
    ++active->counts.update;
    // The list ends at a null entry, and a root without children may have a null list.
    ElementHeader** children = root->children;
    for (int i = 0; children != nullptr && children[i] != nullptr; ++i) {
        if (children[i]->kind != ELEMENT_NEEDLE) {
            continue;
        }
        auto* needle = reinterpret_cast<NeedleElement*>(children[i]);
        if (needle->source.token != 0) {
            needle->source.value = active->sim_value(needle->source.token);
            if (i < 16) {
                // Copied before the callback runs, since a callback may overwrite its source;
                // copying bytes keeps a NaN's exact bits.
                std::memcpy(&active->delivered[i], &needle->source.value, sizeof(double));
            }
        }
        if (needle->value_fn != nullptr && i < 16) {
            // Results are filed by child position, not by needle count: a needle after two other
            // children lands in slot 2.
            active->child_values[i] = needle->value_fn(&needle->source);
        }
    }
}

void GAUGE_CALL generate_elements(ElementHeader*, std::uint32_t) {
    ++active->counts.generate;
}
void GAUGE_CALL draw_elements(ElementHeader*) {
    ++active->counts.draw;
}
void GAUGE_CALL kill_elements(ElementHeader*) {
    ++active->counts.kill;
}

void GAUGE_CALL install_mouse_rects(MouseRect* rects, GaugeHeader*, void* extent) {
    ++active->counts.install_mouse;
    // Storing the list does not enable clicks; click() returns -1 until the register routine sets
    // the flag.
    active->mouse_list = rects;
    active->mouse_extent = extent;
}

void GAUGE_CALL register_mouse_rects(MouseRect* rects, GaugeHeader*) {
    ++active->counts.register_mouse;
    active->mouse_list = rects;
    active->mouse_registered = true;
}

void GAUGE_CALL unregister_mouse_rects(MouseRect*, GaugeHeader*) {
    ++active->counts.unregister_mouse;
    // The list pointer stays, so this flag alone stops later clicks.
    active->mouse_registered = false;
}

void GAUGE_CALL send_key_event(std::uint32_t event, std::uint32_t value) {
    ++active->counts.key_event;
    active->key_events.push_back(KeyEvent{event, value});
}

void GAUGE_CALL bind_variable(ModuleVar* var) {
    ++active->counts.bind;
    active->bound_variable = var;
}

void GAUGE_CALL read_variable(ModuleVar* var) {
    ++active->counts.read;
    var->value = active->sim_value(var->token);
    std::memcpy(&active->last_read, &var->value, sizeof(double));
}

} // namespace

StandInPanel::StandInPanel() {
    if (active != nullptr) {
        std::abort(); // services carry no context: two panels would share them
    }
    table.query_elements = query_elements;
    table.install_elements = install_elements;
    table.initialize_elements = initialize_elements;
    table.update_elements = update_elements;
    table.generate_elements = generate_elements;
    table.draw_elements = draw_elements;
    table.kill_elements = kill_elements;
    table.install_mouse_rects = install_mouse_rects;
    table.register_mouse_rects = register_mouse_rects;
    table.unregister_mouse_rects = unregister_mouse_rects;
    table.send_key_event = send_key_event;
    table.bind_variable = bind_variable;
    table.read_variable = read_variable;
    active = this;
    // The gauge gets the address of this object's own table, so the panel must stay in place while
    // the gauge can call it.
    ImportTable.entries[0].supplied = &table;
}

StandInPanel::~StandInPanel() {
    ImportTable.entries[0].supplied = nullptr;
    active = nullptr;
}

// Returns the list index of the first child rectangle hit, or -1. Left and top edges count, right
// and bottom do not: box_x 10 with width 5 takes x from 10 to 14.
int StandInPanel::click(std::int32_t x, std::int32_t y) {
    if (!mouse_registered || mouse_list == nullptr) {
        return -1;
    }
    for (int i = 0; mouse_list[i].role != RECT_END_OF_LIST; ++i) {
        const MouseRect& r = mouse_list[i];
        if (r.role != RECT_CHILD || r.click_fn == nullptr) {
            continue;
        }
        // 64-bit sums: a hostile box must not wrap the test's own arithmetic.
        const bool inside = x >= r.box_x && std::int64_t{x} < std::int64_t{r.box_x} + r.box_width &&
                            y >= r.box_y && std::int64_t{y} < std::int64_t{r.box_y} + r.box_height;
        if (inside) {
            r.click_fn(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            return i;
        }
    }
    return -1;
}

} // namespace hardening
