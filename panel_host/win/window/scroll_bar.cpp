// scroll_bar.cpp - the parts' scroll bars.

#include "scroll_bar.h"

namespace gaugeview {

// Wraps the system's scroll bar control for views measured in pixels. A bar is made hidden and
// without size, then place_scroll_bar() gives it range, page and position and shows it.
// scrolled_position() only works out where a message would lead: it neither moves the bar nor
// limits the result, so the caller must clamp it and set the bar.
HWND make_scroll_bar(HWND window, HINSTANCE instance, bool vertical) {
    return CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | (vertical ? SBS_VERT : SBS_HORZ), 0, 0, 0,
                           0, window, nullptr, instance, nullptr);
}

void place_scroll_bar(HWND bar, const Box& box, int page, int range, int position) {
    if (box.width <= 0 || box.height <= 0) {
        ShowWindow(bar, SW_HIDE);
        return;
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The control's furthest position is nMax - nPage + 1: page 400 and range 100 give nMax 499
    // and a last position of 100.
    info.nMax = page + range - 1;
    info.nPage = UINT(page);
    info.nPos = position;
    SetScrollInfo(bar, SB_CTL, &info, FALSE);
    MoveWindow(bar, box.x, box.y, box.width, box.height, TRUE);
    ShowWindow(bar, SW_SHOWNA);
}

std::optional<int> scrolled_position(HWND bar, WPARAM wp, int step) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &info);
    switch (LOWORD(wp)) {
    case SB_LINEUP:
        return info.nPos - step;
    case SB_LINEDOWN:
        return info.nPos + step;
    case SB_PAGEUP:
        return info.nPos - int(info.nPage);
    case SB_PAGEDOWN:
        return info.nPos + int(info.nPage);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // Taken from the control because the message itself carries only 16 bits of position.
        return info.nTrackPos;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        // This lies past the last position and relies on the caller's clamping.
        return info.nMax;
    case SB_ENDSCROLL:
        SetFocus(GetParent(bar)); // the keys stay the window's, as after a slider's drag
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace gaugeview
