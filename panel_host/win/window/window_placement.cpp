// window_placement.cpp - the window's size and place on the screen.

#include "window_placement.h"

#include <algorithm>

#include "screen_dpi.h"

namespace gaugeview {

namespace {

// The work area of the window's monitor (of the main one before it opens):
// the screen less the task bar.
RECT work_area(HWND window) {
    // The full main screen is the fallback, which stays in force if the work area query below
    // fails.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (window != nullptr &&
        GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        work = monitor.rcWork;
    } else {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    }
    return work;
}

} // namespace

Size fitted_window_size(HWND window, const LayoutNeeds& needs) {
    // Framing an empty client area leaves just the border: edges of -8, -31, 8, 8 mean 16 by 39.
    RECT frame{0, 0, 0, 0};
    add_window_frame(frame, WINDOW_STYLE, window_dpi(window));
    const Size border{frame.right - frame.left, frame.bottom - frame.top};
    const RECT work = work_area(window);
    // The largest client area that fits: a work area of 1920 by 1040 with that border leaves 1904
    // by 1001.
    const Size most{std::max<int>(work.right - work.left - border.width, LEAST_CLIENT.width),
                    std::max<int>(work.bottom - work.top - border.height, LEAST_CLIENT.height)};
    const Size client = natural_client(needs, most);
    return {std::max(client.width, LEAST_CLIENT.width) + border.width,
            std::max(client.height, LEAST_CLIENT.height) + border.height};
}

void fit_window(HWND window, const LayoutNeeds& needs) {
    if (!IsZoomed(window) && !IsIconic(window)) {
        const Size size = fitted_window_size(window, needs);
        // SWP_NOMOVE ignores the two zeros, so the window grows right and down and may pass the
        // work area; the next call moves it back.
        SetWindowPos(window, nullptr, 0, 0, size.width, size.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        keep_in_work_area(window);
    }
}

void keep_in_work_area(HWND window) {
    const RECT work = work_area(window);
    RECT r;
    GetWindowRect(window, &r);
    // With a work area 0 to 1920, an 800 wide window at 1500 moves to 1120. The left limit is
    // applied last, so a window wider than the work area keeps its left edge visible.
    const int x = std::max<int>(std::min<int>(r.left, work.right - (r.right - r.left)), work.left);
    const int y = std::max<int>(std::min<int>(r.top, work.bottom - (r.bottom - r.top)), work.top);
    if (x != r.left || y != r.top) {
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void take_least_size(MINMAXINFO& info, HWND window) {
    RECT least{0, 0, LEAST_CLIENT.width, LEAST_CLIENT.height};
    add_window_frame(least, WINDOW_STYLE, window_dpi(window));
    // Windows expects the whole window's size here, so the frame is included: 240 by 160 with a 16
    // by 39 border becomes 256 by 199.
    info.ptMinTrackSize = {least.right - least.left, least.bottom - least.top};
}

} // namespace gaugeview
