// host_mouse.cpp - the panel host's mouse services: the lists a gauge
// installs and registers, and a mouse action sent to the child it reaches.

#include <string>

#include "engine/host/click_rule.h"
#include "engine/host/host_text.h"
#include "engine/host/panel_host.h"
#include "engine/host/routine_call.h"
#include "lib/formats/record_limits.h"

namespace gaugeview {

using host_text::address;
using host_text::word;

// ------------------------------------------------------------ mouse services

PanelHost::MouseList* PanelHost::mouse_list(MouseRect* rects) {
    for (MouseList& list : mouse_lists_) {
        if (list.rects == rects) {
            return &list;
        }
    }
    return nullptr;
}

void PanelHost::install_mouse_rects(MouseRect* rects, GaugeHeader* gauge, void* extent) {
    record("install_mouse_rects", false, {word(rects), word(gauge), word(extent)});
    if (gauge != gauge_) {
        fault("install_mouse_rects was given " + address(gauge) +
              ", which is not the gauge's header " + address(gauge_));
        return;
    }
    // The gauge passes a pointer 4 bytes into an extent record, so for a record at 0x1000 the
    // address 0x1004 matches. It is compared with the host's own records and never followed.
    const ExtentRecord* area = nullptr;
    for (const ElementState& state : states_) {
        if (extent == reinterpret_cast<const std::uint8_t*>(&state.extent) + 4 &&
            state.extent.tag == EXTENT_TAG) {
            area = &state.extent;
        }
    }
    if (area == nullptr) {
        fault("install_mouse_rects was given " + address(extent) +
              " for the parent area, which is not 4 bytes into a record that "
              "install_elements gave out");
        return;
    }
    int count = 0;
    // Each entry is checked to lie in the library before it is read. At the end, count leaves out
    // the end entry: parent, child, end of parent, end gives 3.
    for (;; ++count) {
        // The end entry must come at an index below MOUSE_ENTRIES, which also bounds the walk
        // through a list that has none.
        if (count == int(record_limits::MOUSE_ENTRIES) ||
            !memory_->holds(rects + count, sizeof(MouseRect))) {
            fault("the mouse list at " + address(rects) + " has no end entry within the library");
            return;
        }
        const MouseRect& r = rects[count];
        if (r.role == RECT_END_OF_LIST) {
            break;
        }
        if (r.role != RECT_PARENT && r.role != RECT_CHILD && r.role != RECT_END_OF_PARENT) {
            // Messages count entries from 1, as click() does, so index 0 is told as entry 1.
            fault("mouse list entry " + std::to_string(count + 1) + " has role " +
                  std::to_string(r.role) + " (1 parent, 2 child, 3 end of parent, 0 end)");
            return;
        }
        // A null mouse function is allowed; one that is set must point into code, since a click
        // will call it.
        if (r.click_fn != nullptr &&
            !memory_->holds_code(reinterpret_cast<const void*>(r.click_fn))) {
            fault("mouse list entry " + std::to_string(count + 1) +
                  " names a mouse function outside the library's code");
            return;
        }
    }
    MouseList* list = mouse_list(rects);
    // Installing a list again reuses its slot, so it keeps its place in the search order, but it
    // starts unregistered and must be registered anew.
    if (list == nullptr) {
        mouse_lists_.push_back(MouseList{});
        list = &mouse_lists_.back();
    }
    *list = MouseList{rects, gauge, count, area->width, area->height, false};
}

void PanelHost::register_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
    record("register_mouse_rects", false, {word(rects), word(gauge)});
    MouseList* list = mouse_list(rects);
    if (list == nullptr) {
        fault("register_mouse_rects was given a mouse list that install_mouse_rects never saw");
        return;
    }
    list->registered = true;
}

void PanelHost::unregister_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
    record("unregister_mouse_rects", false, {word(rects), word(gauge)});
    MouseList* list = mouse_list(rects);
    if (list == nullptr) {
        fault("unregister_mouse_rects was given a mouse list that was never installed");
        return;
    }
    // The list stays installed, so it can be registered again without another install; until then
    // mouse_hit passes over it.
    list->registered = false;
}

// Lists are tried in the order they were first installed, and the first registered one with a
// target for this point and action wins. Nothing is called, so area_at can share the search with
// click().
PanelHost::MouseHit PanelHost::mouse_hit(int x, int y, std::uint32_t action) const {
    for (const MouseList& list : mouse_lists_) {
        if (!list.registered) {
            continue;
        }
        const ClickTarget target =
            click_target(list.rects, list.count, list.width, list.height, x, y, action);
        if (target) {
            return MouseHit{&list, target};
        }
    }
    return MouseHit{};
}

ClickOutcome PanelHost::click(int x, int y, std::uint32_t action) {
    // Where no target is found, an empty outcome is returned and no gauge code runs.
    const ClickTarget target = mouse_hit(x, y, action).target;
    if (!target) {
        return ClickOutcome{};
    }
    ClickOutcome outcome{target.index + 1, 0};
    // The mouse function takes two words, the point and then the action. The point goes in with
    // the call, and the action has to be filled in separately before the routine is run.
    GaugeCall call = routine_call(target.routine, "mouse function of entry", 2, target.point);
    call.args[1] = target.action;
    call.returns = GaugeCall::Returns::word;
    call.number = outcome.entry;
    outcome.result = run_routine("mouse", call, "click_fn").word;
    return outcome;
}

} // namespace gaugeview
