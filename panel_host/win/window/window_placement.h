// window_placement.h - the window's size and place on the screen: the size
// that shows all it lays out (engine/window_layout), or the work area's when
// that is less (its parts then scroll), never smaller than LEAST_CLIENT,
// and kept within the work area of its monitor.
#pragma once

#include <windows.h>

#include "../../engine/live/window_layout.h"

namespace gaugeview {

inline constexpr DWORD WINDOW_STYLE = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
inline constexpr Size LEAST_CLIENT{240, 160};

// The window's size (frame and all) that shows `needs`, on the monitor of
// `window` (the main one while it is nullptr).
Size fitted_window_size(HWND window, const LayoutNeeds& needs);

// The window sized to show `needs`, unless it is maximised or minimised,
// and kept in the work area.
void fit_window(HWND window, const LayoutNeeds& needs);

// A window that reaches past the work area is moved into it.
void keep_in_work_area(HWND window);

// WM_GETMINMAXINFO: no smaller than LEAST_CLIENT.
void take_least_size(MINMAXINFO& info, HWND window);

} // namespace gaugeview
