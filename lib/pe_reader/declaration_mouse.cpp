// declaration_mouse.cpp - the mouse list a gauge's install routine passes
// to the panel: its entries up to the end entry, and each one's mouse function.

#include "declaration_internal.h"

#include "frame/panel_codes.h"

namespace pe::detail {

// Reads the list at `va` if it starts with a parent entry.
bool GaugeReader::mouse_list(GaugeDeclaration& g, std::uint32_t va) {
    const auto first = data_record<MouseRect>(va);
    if (!first || first->role != RECT_PARENT)
        return false;
    for (std::uint32_t i = 0;; ++i) {
        const std::string what = "mouse list entry " + std::to_string(i + 1);
        if (i >= limits::MOUSE_ENTRIES)
            r_.fail("mouse list at " + hex(va) + " has no end within " +
                    std::to_string(limits::MOUSE_ENTRIES) + " entries");
        const std::uint32_t at = va + i * std::uint32_t(sizeof(MouseRect));
        const auto m = r_.record<MouseRect>(at, what);
        if (m.role > RECT_END_OF_PARENT)
            r_.fail(what + " at " + hex(at) + " has role " + std::to_string(m.role) +
                    ", not 0 to 3");
        g.mouse.push_back(m);
        // The panel calls no function of the list's end entry.
        if (m.role == RECT_END_OF_LIST)
            break;
        r_.routine(address_of(m.click_fn), what + ": its mouse function", true);
    }
    g.mouse_address = va;
    known_.push_back(span_of<MouseRect>(va, g.mouse.size()));
    return true;
}

} // namespace pe::detail
