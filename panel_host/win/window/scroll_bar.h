// scroll_bar.h - the scroll bars of the window's parts (the frame's view
// both ways, the readout up and down): each a control of its own, set to
// its part's view and read back when it is moved.
#pragma once

#include <windows.h>

#include <optional>

#include "../../engine/live/window_layout.h"

namespace gaugeview {

HWND make_scroll_bar(HWND window, HINSTANCE instance, bool vertical);

// The bar at `box` showing a view `page` long of `page + range`, scrolled
// to `position`; hidden when `box` is empty.
void place_scroll_bar(HWND bar, const Box& box, int page, int range, int position);

// Where a bar's message (WM_HSCROLL or WM_VSCROLL, its `wp`) moves the
// view, an arrow moving it `step` pixels; nothing when it moves nothing.
// At the end of a drag the keys go back to the window.
std::optional<int> scrolled_position(HWND bar, WPARAM wp, int step);

} // namespace gaugeview
