// frame_view.cpp - the frame's view: scrolling, painting and the mouse.

#include "frame_view.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "changed_region.h"
#include "offscreen_paint.h"
#include "problem_rows.h"
#include "scroll_bar.h"

namespace gaugeview {

namespace {

// Shows the session's frame at the zoom in a scrolled view, and passes the mouse to the session.
// Three kinds of pixel meet here: client pixels, gauge area pixels (client less the view's corner
// plus the scroll) and frame pixels (gauge area divided by the zoom). place() sets the view and
// range that the other methods reckon with, so it must follow create() and each new layout. Once
// laid out, scrolling goes through scroll_to(), which moves the pixels on screen and has the
// uncovered strip painted by way of the window's update region.
constexpr COLORREF OUTLINE = RGB(255, 0, 255);
constexpr int SCROLL_STEP = 32; // pixels a scroll-bar arrow or wheel notch moves

RECT rect(const Box& box) {
    return {box.x, box.y, box.right(), box.bottom()};
}

} // namespace

FrameView::FrameView(LiveSession& session) : session_(session) {
    pointers_.load();
}

void FrameView::create(HWND window, HINSTANCE instance) {
    window_ = window;
    hbar_ = make_scroll_bar(window, instance, false);
    vbar_ = make_scroll_bar(window, instance, true);
}

void FrameView::place(const WindowLayout& layout) {
    view_ = layout.frame_view;
    hbar_box_ = layout.frame_hbar;
    vbar_box_ = layout.frame_vbar;
    range_ = layout.frame_range;
    // Clamped again because a new layout can shorten the range, as when the window grows; the bars
    // are then placed with the corrected scroll.
    scroll_x_ = clamped_scroll(scroll_x_, range_.width);
    scroll_y_ = clamped_scroll(scroll_y_, range_.height);
    place_scroll_bar(hbar_, hbar_box_, view_.width, range_.width, scroll_x_);
    place_scroll_bar(vbar_, vbar_box_, view_.height, range_.height, scroll_y_);
}

// Reckons with the view's size from the last place(), so it runs before the new layout is placed.
// The result is not clamped here; place() does that.
void FrameView::rezoom(int zoom, int new_zoom) {
    scroll_x_ = zoomed_scroll(scroll_x_, view_.width, zoom, new_zoom);
    scroll_y_ = zoomed_scroll(scroll_y_, view_.height, zoom, new_zoom);
}

bool FrameView::on_scroll(HWND bar, WPARAM wp) {
    if (bar != hbar_ && bar != vbar_) {
        return false;
    }
    // Without a new position nothing moves, yet the message still counts as handled, since the bar
    // is the view's own.
    if (const auto position = scrolled_position(bar, wp, SCROLL_STEP)) {
        if (bar == hbar_) {
            scroll_to(*position, scroll_y_);
        } else {
            scroll_to(scroll_x_, *position);
        }
    }
    return true;
}

bool FrameView::under(POINT p) const {
    return view_.contains(p.x, p.y) || vbar_box_.contains(p.x, p.y) || hbar_box_.contains(p.x, p.y);
}

void FrameView::on_wheel(int delta, bool sideways) {
    // A positive delta lowers the scroll: one notch of 120 gives -32 pixels, a quarter notch of 30
    // gives -8.
    const int by = -delta * SCROLL_STEP / WHEEL_DELTA;
    if (sideways) {
        scroll_to(scroll_x_ + by, scroll_y_);
    } else {
        scroll_to(scroll_x_, scroll_y_ + by);
    }
}

void FrameView::scroll_to(int x, int y) {
    x = clamped_scroll(x, range_.width);
    y = clamped_scroll(y, range_.height);
    // A scroll already at its end stops here, with nothing painted and scrolled_ left as it was.
    if (x == scroll_x_ && y == scroll_y_) {
        return;
    }
    // Old less new, as the picture moves against the scroll: from 0 to 32 down gives dy = -32, and
    // the pixels move up.
    const int dx = scroll_x_ - x, dy = scroll_y_ - y;
    scroll_x_ = x;
    scroll_y_ = y;
    SetScrollPos(hbar_, SB_CTL, x, TRUE);
    SetScrollPos(vbar_, SB_CTL, y, TRUE);
    // What stays in view moves with the scroll, pixels as they were; only
    // what comes into view is painted.
    const RECT r = rect(view_);
    // The view is both the area moved and the clip, so the scroll bars and the readout stay where
    // they are. The new scroll must be stored before this, because the painting it leads to reads
    // it.
    ScrollWindowEx(window_, dx, dy, &r, &r, nullptr, nullptr, SW_INVALIDATE);
    UpdateWindow(window_);
    scrolled_ = true;
}

bool FrameView::take_scrolled() {
    return std::exchange(scrolled_, false);
}

POINT FrameView::gauge_point(int cx, int cy) const {
    if (!view_.contains(cx, cy)) {
        return {-1, -1};
    }
    return {cx - view_.x + scroll_x_, cy - view_.y + scroll_y_};
}

// The mouse, in client pixels given to the session as the gauge area's;
// the window holds the mouse from a left press on the frame to its release.
void FrameView::on_mouse(UINT msg, LPARAM lp) {
    // The cast to short keeps the sign: while the mouse is held, a point left of or above the
    // client area is negative.
    const POINT p = gauge_point(short(LOWORD(lp)), short(HIWORD(lp)));
    if (msg == WM_LBUTTONDOWN) {
        SetFocus(window_);
        if (session_.press(p.x, p.y)) {
            SetCapture(window_);
        }
    } else if (msg == WM_LBUTTONUP) {
        // ReleaseCapture brings a WM_CAPTURECHANGED naming no window, so when that is passed on
        // here, release() is called a second time with nothing pressed.
        if (session_.release() && GetCapture() == window_) {
            ReleaseCapture();
        }
    } else if (msg == WM_RBUTTONDOWN) {
        session_.right_press(p.x, p.y);
    } else if (msg == WM_MOUSEMOVE) {
        session_.move(p.x, p.y);
    } else if (msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lp) != window_) {
        // The mouse went to another window, so the button's release may never arrive here; the
        // press is ended now.
        session_.release();
    }
}

void FrameView::set_cursor() {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(window_, &p);
    const POINT g = gauge_point(p.x, p.y);
    SetCursor(pointers_.for_shape(session_.pointer(g.x, g.y)));
}

void FrameView::invalidate_changes() {
    const int z = session_.zoom();
    const RECT shown = rect(view_);
    // The changes as one region, handed to the system in one call.
    ChangedRegion changed;
    for (const Clip& c : session_.take_frame_changes()) {
        // From frame pixels to client pixels: x0 = 10 at zoom 3, with the view at 5 and a scroll
        // of 12, gives 5 + 30 - 12 = 23.
        const RECT r{view_.x + c.x0 * z - scroll_x_, view_.y + c.y0 * z - scroll_y_,
                     view_.x + c.x1 * z - scroll_x_, view_.y + c.y1 * z - scroll_y_};
        RECT part;
        // Cut to the view, so that a change scrolled out of sight does not mark the bars or the
        // readout beside it.
        if (IntersectRect(&part, &r, &shown)) {
            changed.add(part);
        }
    }
    changed.invalidate(window_);
}

void FrameView::invalidate_all() {
    const RECT shown = rect(view_);
    InvalidateRect(window_, &shown, FALSE);
}

void FrameView::paint(HDC dc, RECT box, HFONT font) const {
    const Picture* frame = session_.view().frame();
    RECT part;
    const RECT shown = rect(view_);
    if (frame == nullptr || !IntersectRect(&part, &box, &shown)) {
        return;
    }
    const int z = session_.zoom();
    // The frame pixels under the part, whole: the view's edges can cut one.
    const int ax0 = part.left - view_.x + scroll_x_, ay0 = part.top - view_.y + scroll_y_;
    const int ax1 = part.right - view_.x + scroll_x_, ay1 = part.bottom - view_.y + scroll_y_;
    // The start is rounded down and the end up, then held to the frame. At zoom 3, gauge area
    // pixels 4 to 11 take frame pixels 1 to 4 (end not included), which cover 3 to 12.
    const int fx0 = ax0 / z, fy0 = ay0 / z;
    const int fx1 = std::min((ax1 + z - 1) / z, frame->width());
    const int fy1 = std::min((ay1 + z - 1) / z, frame->height());
    // Empty where the part lies wholly beyond a frame smaller than its view.
    if (fx0 >= fx1 || fy0 >= fy1) {
        return;
    }
    const int x0 = fx0 * z, y0 = fy0 * z; // in the gauge area
    const int width = (fx1 - fx0) * z, height = (fy1 - fy0) * z;
    // Pixels are 0x00RRGGBB, which is what a 32-bit top-down DIB holds. The
    // DIB given is the frame's rows fy0 to fy1 only, so its first row is
    // the first source row whichever way the system counts them.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = frame->width();
    info.bmiHeader.biHeight = -(fy1 - fy0);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    const std::vector<Outline> outlines = session_.outlines();
    const auto selected = session_.selection();
    const int left = view_.x + x0 - scroll_x_, top = view_.y + y0 - scroll_y_;
    const int saved = SaveDC(dc);
    // Whole frame pixels can reach past the part, by up to zoom - 1 on a side; the clip keeps them
    // off what lies beside it.
    IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
    if (outlines.empty() && !selected) {
        // One layer: straight onto the window, nothing to flicker.
        SetStretchBltMode(dc, COLORONCOLOR);
        // The source starts at column fx0 but row 0: the rows are given at full width, while the
        // pointer already stands at row fy0.
        StretchDIBits(dc, left, top, width, height, fx0, 0, fx1 - fx0, fy1 - fy0, frame->row(fy0),
                      &info, DIB_RGB_COLORS, SRCCOPY);
        if (overlay_) {
            POINT origin;
            // Puts (0, 0) at the painted part's corner, so the overlay draws with the same
            // coordinates here as in the offscreen picture.
            SetViewportOrgEx(dc, left, top, &origin);
            overlay_(dc, x0, y0, z);
            SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
        }
    } else if (OffscreenPaint paint(buffer_, dc, left, top, width, height); paint.dc() != nullptr) {
        // Nothing below copies the picture to the window: that is left to `paint`, which ends with
        // this branch, before RestoreDC, while the clip still holds.
        HDC memory = paint.dc();
        SetStretchBltMode(memory, COLORONCOLOR);
        StretchDIBits(memory, 0, 0, width, height, fx0, 0, fx1 - fx0, fy1 - fy0, frame->row(fy0),
                      &info, DIB_RGB_COLORS, SRCCOPY);
        HBRUSH brush = CreateSolidBrush(OUTLINE);
        HGDIOBJ old_font = SelectObject(memory, font);
        SetBkMode(memory, TRANSPARENT);
        SetTextColor(memory, OUTLINE);
        for (const Outline& o : outlines) {
            RECT r{o.left * z - x0, o.top * z - y0, o.right * z - x0, o.bottom * z - y0};
            FrameRect(memory, &r, brush);
            TextOutA(memory, r.left + 2, r.top + 1, o.label.c_str(), int(o.label.size()));
        }
        // The font is the caller's and goes back out of the DC; the brush was made here and is
        // deleted here.
        SelectObject(memory, old_font);
        DeleteObject(brush);
        // Drawn after the outlines and before the overlay, so each later layer lies on top.
        if (selected) {
            paint_selection(memory, *selected, z, x0, y0);
        }
        if (overlay_) {
            overlay_(memory, x0, y0, z);
        }
    }
    RestoreDC(dc, saved);
}

} // namespace gaugeview
