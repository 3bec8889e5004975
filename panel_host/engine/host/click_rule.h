// click_rule.h - which child rectangle of a mouse list a mouse action
// reaches, and the two words its mouse function is given. Every panel of ours
// dispatches through this, so a test panel cannot disagree with gaugeview.
//
// The rule: nothing outside the parent area (0, 0, width, height); otherwise
// the first child rectangle, in list order, between a parent entry and its
// end, that holds the point (box_x <= x < box_x + box_width, likewise y), has
// a mouse function and whose event_mask has the action's bit. The function
// receives first the point as (y << 16) | (x & 0xFFFF) in gauge pixels, then
// the action's bit.
#pragma once

#include <cstdint>

#include "frame/gauge_records.h"

namespace gaugeview {

struct ClickTarget {
    int index = -1; // place of the child in the list, from 0; -1 when none is reached
    ClickFn routine = nullptr;
    std::uint32_t point = 0;  // the first word
    std::uint32_t action = 0; // the second word
    explicit operator bool() const { return routine != nullptr; }
};

// `count` entries before the end-of-list entry; `width` by `height` the
// parent area.
inline ClickTarget click_target(const MouseRect* rects, int count, std::int32_t width,
                                std::int32_t height, std::int32_t x, std::int32_t y,
                                std::uint32_t action) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return ClickTarget{};
    }
    bool in_parent = false;
    for (int i = 0; i < count; ++i) {
        const MouseRect& r = rects[i];
        if (r.role == RECT_PARENT) {
            in_parent = true;
        } else if (r.role == RECT_END_OF_PARENT) {
            in_parent = false;
        } else if (r.role == RECT_CHILD && in_parent && (r.event_mask & action) != 0 &&
                   r.click_fn != nullptr && x >= r.box_x &&
                   std::int64_t(x) - r.box_x < r.box_width && y >= r.box_y &&
                   std::int64_t(y) - r.box_y < r.box_height) {
            const std::uint32_t point = (std::uint32_t(y) << 16) | (std::uint32_t(x) & 0xFFFF);
            return ClickTarget{i, r.click_fn, point, action};
        }
    }
    return ClickTarget{};
}

// For a panel that takes a mouse list as the gauge handed it: the entries up
// to the end-of-list entry, the parent area from the two words (width, then
// height) at `extent`, the address install_mouse_rects was given.
inline ClickTarget click_target(const MouseRect* rects, const void* extent, std::int32_t x,
                                std::int32_t y, std::uint32_t action) {
    if (rects == nullptr || extent == nullptr) {
        return ClickTarget{};
    }
    int count = 0;
    while (rects[count].role != RECT_END_OF_LIST) {
        ++count;
    }
    const auto* area = static_cast<const std::int32_t*>(extent);
    return click_target(rects, count, area[0], area[1], x, y, action);
}

// The same, calling the routine reached; returns its place in the list, or -1.
inline int send_click(const MouseRect* rects, const void* extent, std::int32_t x, std::int32_t y,
                      std::uint32_t action) {
    const ClickTarget target = click_target(rects, extent, x, y, action);
    if (target) {
        target.routine(target.point, target.action);
    }
    return target.index;
}

} // namespace gaugeview
