// frame_view.h - the frame's view in the window: the frame enlarged pixel
// for pixel at the zoom, scrolled both ways where it does not fit, painted
// where the passes drew anew, with the mouse areas' outlines when they are
// shown; and the mouse over it, given to the session at the gauge pixels
// under the pointer.
#pragma once

#include <windows.h>

#include <functional>

#include "../../engine/live/live_session.h"
#include "../../engine/live/window_layout.h"
#include "offscreen_paint.h"
#include "pointer_shapes.h"

namespace gaugeview {

class FrameView {
  public:
    explicit FrameView(LiveSession& session);
    void create(HWND window, HINSTANCE instance); // its scroll bars

    // Where the layout puts the view; the scroll is kept within its range.
    void place(const WindowLayout& layout);
    // A zoom from `zoom` to `new_zoom` keeps the middle of the view where
    // it was (the window is laid out afresh after it).
    void rezoom(int zoom, int new_zoom);

    // A scroll bar's message: false when the bar is none of the view's.
    bool on_scroll(HWND bar, WPARAM wp);
    // Over the view or its bars.
    bool under(POINT client) const;
    // A wheel's turn (WHEEL_DELTA a notch): down, or sideways.
    void on_wheel(int delta, bool sideways);
    void on_mouse(UINT msg, LPARAM lp);
    void set_cursor();

    // The parts of the frame the passes drew anew, marked for painting
    // where the view shows them.
    void invalidate_changes();
    // The whole view marked for painting.
    void invalidate_all();
    // A mouse message's point as a pixel of the gauge area, (-1, -1) off
    // the view.
    POINT point_of(LPARAM lp) const { return gauge_point(short(LOWORD(lp)), short(HIWORD(lp))); }
    // Drawn over the frame's part after it: the DC, the gauge area's pixel
    // at the DC's (0, 0), the zoom.
    void set_overlay(std::function<void(HDC, int, int, int)> overlay) {
        overlay_ = std::move(overlay);
    }
    // The frame's part in `box` (client pixels).
    void paint(HDC dc, RECT box, HFONT font) const;

    int scroll_x() const { return scroll_x_; }
    int scroll_y() const { return scroll_y_; }
    // True once after a scroll, for the log.
    bool take_scrolled();

  private:
    void scroll_to(int x, int y);
    // A client pixel as a pixel of the gauge area (the frame at the zoom),
    // or (-1, -1) off the view.
    POINT gauge_point(int cx, int cy) const;

    LiveSession& session_;
    PointerShapes pointers_;
    HWND window_ = nullptr;
    HWND hbar_ = nullptr, vbar_ = nullptr;
    Box view_, hbar_box_, vbar_box_;
    Size range_;                      // how far it scrolls each way
    int scroll_x_ = 0, scroll_y_ = 0; // the gauge area's pixel at the view's top-left
    bool scrolled_ = false;
    mutable PaintBuffer buffer_; // what paint() paints in before the window
    std::function<void(HDC, int, int, int)> overlay_;
};

} // namespace gaugeview
