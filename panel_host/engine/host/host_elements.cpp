// host_elements.cpp - the panel host's services for the element tree (its
// install, the needles' readings each update) and for key events and the
// variables a gauge binds or reads.

#include <string>

#include "engine/host/host_text.h"
#include "engine/host/needle_dial.h"
#include "engine/host/panel_host.h"
#include "engine/host/routine_call.h"

namespace gaugeview {

using host_text::address;
using host_text::word;

// ------------------------------------------------------------ element services

bool PanelHost::take_root(const char* service, ElementHeader* root) {
    // The pointer is only compared, not followed, so a wrong root is refused before anything is
    // read through it. The caller must stop when this returns false.
    if (root != root_) {
        fault(std::string(service) + " was given " + address(root) +
              ", which is not the gauge's root element " + address(root_));
        return false;
    }
    return true;
}

void PanelHost::query_elements(ElementHeader* root) {
    record("query_elements", false, {word(root)});
    take_root("query_elements", root);
}

void PanelHost::install_elements(ElementHeader* root, std::uint32_t arg) {
    record("install_elements", false, {word(root), arg});
    if (!take_root("install_elements", root)) {
        return;
    }
    // The states are a flat list, so the tree's child pointers are not walked here.
    for (ElementState& state : states_) {
        ElementHeader* e = state.element;
        state.picture = picture_for(e->bitmap_id);
        if (e->kind == ELEMENT_STATIC_IMAGE) {
            state.extent = ExtentRecord{EXTENT_TAG, state.picture->width(), state.picture->height(),
                                        e->bitmap_id};
            // The element keeps the address of the extent inside this state, so the states must
            // stay where they are while the gauge uses it. install_mouse_rects later accepts a
            // parent area only by matching such an address.
            reinterpret_cast<StaticImageElement*>(e)->image_ref = &state.extent;
        } else if (e->kind == ELEMENT_NEEDLE) {
            // Without the call back, no gauge routine runs during the install: the needle's first
            // reading comes from the value already in its source.
            update_needle(state, false);
        }
    }
    installed_ = true;
}

void PanelHost::initialize_elements(ElementHeader* root) {
    record("initialize_elements", false, {word(root)});
    take_root("initialize_elements", root);
}

void PanelHost::update_elements(ElementHeader* root) {
    record("update_elements", false, {word(root)});
    if (!take_root("update_elements", root)) {
        return;
    }
    if (!installed_) {
        fault("update_elements was called before install_elements");
        return;
    }
    for (ElementState& state : states_) {
        if (state.element->kind == ELEMENT_NEEDLE) {
            update_needle(state, true);
            // The first fault ends the pass, so no further value routine is called after it.
            if (!fault_.empty()) {
                return;
            }
        }
    }
}

// Works out one needle's value and the direction it points, which the next draw turns into a
// picture. With call_back the value is fetched afresh; without it the stored one is used.
void PanelHost::update_needle(ElementState& state, bool call_back) {
    auto* needle = reinterpret_cast<NeedleElement*>(state.element);
    double value = needle->source.value;
    if (call_back) {
        // Token 0 names no variable: source.value then stays as the library left it. The refresh
        // comes before the value routine, which is handed the source and may read it.
        if (needle->source.token != 0) {
            needle->source.value = variable(needle->source.token);
        }
        if (needle->value_fn != nullptr) {
            record("value_fn", true, {word(&needle->source)});
            GaugeCall call = routine_call(needle->value_fn, "value routine of element", 1,
                                          word(&needle->source));
            call.returns = GaugeCall::Returns::real;
            // The state's place in the list, counted from 0, so a fault in the third state's
            // routine is told as "value routine of element 2".
            call.number = int(&state - states_.data());
            // The routine's return value is what the needle shows; source.value serves only as its
            // input here.
            value = caller_->call(call).real;
        } else {
            value = needle->source.value;
        }
    }
    state.reading.value = value;
    const double px = needle->header.place_x;
    const double py = needle->header.place_y;
    // A needle with scale rows gets its direction from the table and its own place; one with none
    // gets it from the value alone.
    state.reading.direction =
        needle->scale_rows > 0
            ? state.scale.direction(needle->scale_table, needle->scale_rows, px, py, value)
            : free_needle_direction(value);
}

void PanelHost::generate_elements(ElementHeader* root, std::uint32_t arg) {
    record("generate_elements", false, {word(root), arg});
    take_root("generate_elements", root);
}

void PanelHost::kill_elements(ElementHeader* root) {
    record("kill_elements", false, {word(root)});
    // Only the flag is cleared. A later update or draw then reports a fault until install_elements
    // has been called again.
    if (take_root("kill_elements", root)) {
        installed_ = false;
    }
}

// ------------------------------------------------------------ key events and variables

void PanelHost::send_key_event(std::uint32_t event, std::uint32_t value) {
    record("send_key_event", false, {event, value});
    key_events_.push_back(KeyEvent{event, value});
}

void PanelHost::bind_variable(ModuleVar* var) {
    record("bind_variable", false, {word(var)});
    // The range is checked before the pointer is kept, because tokens_read later follows each
    // bound pointer.
    if (!memory_->holds(var, sizeof(ModuleVar))) {
        fault("bind_variable was given " + address(var) + ", outside the library");
        return;
    }
    // Binding the same variable again is harmless: the list holds each address once, in the order
    // first bound.
    for (const ModuleVar* bound : bound_) {
        if (bound == var) {
            return;
        }
    }
    bound_.push_back(var);
}

void PanelHost::read_variable(ModuleVar* var) {
    record("read_variable", false, {word(var)});
    if (!memory_->holds(var, sizeof(ModuleVar))) {
        fault("read_variable was given " + address(var) + ", outside the library");
        return;
    }
    // Lying in the library is not enough here: the value is written back into the record, and a
    // write to a read-only part would fault in the panel itself.
    if (!memory_->writable(var, sizeof(ModuleVar))) {
        fault("read_variable was given " + address(var) +
              ", in a read-only part of the library, for the panel to write the value into");
        return;
    }
    var->value = variable(var->token);
}

} // namespace gaugeview
