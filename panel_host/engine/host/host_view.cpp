// host_view.cpp - what a live view of the panel asks of the host without
// running any gauge code: the mouse areas (for outlines and the pointer
// shape) and the variables the gauge reads (for the readout).

#include "engine/host/panel_host.h"

#include <algorithm>

#include "engine/host/click_rule.h"

namespace gaugeview {

namespace {

MouseArea area_of(const MouseRect& r, int entry) {
    return MouseArea{entry,        r.box_x,         r.box_y,     r.box_width,
                     r.box_height, r.pointer_shape, r.event_mask};
}

} // namespace

std::vector<MouseArea> PanelHost::mouse_areas() const {
    std::vector<MouseArea> areas;
    for (const MouseList& list : mouse_lists_) {
        if (!list.registered) {
            continue;
        }
        bool in_parent = false;
        for (int i = 0; i < list.count; ++i) {
            const MouseRect& r = list.rects[i];
            if (r.role == RECT_PARENT) {
                in_parent = true;
            } else if (r.role == RECT_END_OF_PARENT) {
                in_parent = false;
            } else if (r.role == RECT_CHILD && in_parent && r.click_fn != nullptr) {
                areas.push_back(area_of(r, i + 1));
            }
        }
    }
    return areas;
}

// The rule click() follows, without calling the routine.
std::optional<MouseArea> PanelHost::area_at(int x, int y, std::uint32_t action) const {
    const MouseHit hit = mouse_hit(x, y, action);
    if (hit.list == nullptr) {
        return std::nullopt;
    }
    return area_of(hit.list->rects[hit.target.index], hit.target.index + 1);
}

std::vector<std::uint32_t> PanelHost::tokens_read() const {
    std::vector<std::uint32_t> tokens;
    auto add = [&](std::uint32_t token) {
        if (token != 0 && std::find(tokens.begin(), tokens.end(), token) == tokens.end()) {
            tokens.push_back(token);
        }
    };
    for (const ElementHeader* e : elements_) {
        if (e->kind == ELEMENT_NEEDLE) {
            add(reinterpret_cast<const NeedleElement*>(e)->source.token);
        }
    }
    for (const ModuleVar* var : bound_) {
        add(var->token);
    }
    return tokens;
}

} // namespace gaugeview
