// screen_dpi.h - the DPI of the screen a window is on, asked of whatever
// the running Windows offers: GetDpiForWindow (Windows 10), else
// GetDpiForMonitor (8.1), else the screen's own pixels an inch. Each is
// looked up when first needed, so that older Windows still runs the
// program. Under Wine, and on a screen at 100 %, it is 96.
#pragma once

#include <windows.h>

namespace gaugeview {

// The DPI `window` is drawn at; with no window, the screen's (the system's).
int window_dpi(HWND window);
// The DPI the stock objects and GetSystemMetrics measure in.
int system_dpi();
// A system measure (SM_CXVSCROLL, ...) at `dpi`.
int system_metric(int index, int dpi);
// AdjustWindowRectEx for a window of `style` (with a menu bar) at `dpi`:
// its frame and menu bar as Windows draws them there.
void add_window_frame(RECT& client, DWORD style, int dpi);

// WM_DPICHANGED, which older headers lack.
inline constexpr UINT DPI_CHANGED_MESSAGE = 0x02E0;

} // namespace gaugeview
