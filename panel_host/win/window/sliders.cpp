// sliders.cpp - the readout's sliders.

#include "sliders.h"

#include <commctrl.h>

#include <algorithm>

namespace gaugeview {

// Keeps one trackbar for each simulation variable and carries values both ways between the
// trackbars and the session. The list is filled here, and create() must run before the controls
// can be placed or read. on_scroll() passes a moved slider to the session, and sync() brings the
// sliders back to the session's values, skipping one that the user is holding. The field followed
// remembers the position last taken from the session.
Sliders::Sliders(LiveSession& session) : session_(session) {
    for (const SimVariable& v : sim_variables()) {
        sliders_.push_back({&v});
    }
}

void Sliders::create(HWND window, HINSTANCE instance) {
    window_ = window;
    for (Slider& s : sliders_) {
        s.control = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | TBS_HORZ, 0, 0, 0, 0, window,
                                    nullptr, instance, nullptr);
        SendMessageA(s.control, TBM_SETRANGEMIN, FALSE, 0);
        SendMessageA(s.control, TBM_SETRANGEMAX, TRUE, s.variable->slider_positions);
        SendMessageA(s.control, TBM_SETLINESIZE, 0, 1);
        SendMessageA(s.control, TBM_SETPAGESIZE, 0, s.variable->page_size);
        SendMessageA(s.control, TBM_SETTICFREQ, s.variable->tick_every, 0);
    }
    // Gives the new controls their first positions if the session's view is already loaded;
    // otherwise a later sync() does.
    sync();
}

// One not wholly in the readout's view is hidden: it would lie over the
// frame or the bars.
void Sliders::place(const Box& readout, int top, const ReadoutText& text, bool shown) {
    const ReadoutMeasures& m = text.measures();
    // A column narrower than its two margins gives 0, not a negative width, and the sliders are
    // then hidden.
    const int width = std::max(0, std::min(m.width, readout.width) - 2 * m.margin);
    for (std::size_t i = 0; i < sliders_.size(); ++i) {
        // The control sits one row below the y that the text gives for it, leaving that row
        // uncovered.
        const int y = top + text.slider_y(i) + text.line_height();
        const bool in_view =
            shown && width > 0 && y >= readout.y && y + m.slider_height <= readout.bottom();
        if (in_view) {
            MoveWindow(sliders_[i].control, readout.x + m.margin, y, width, m.slider_height, TRUE);
        }
        ShowWindow(sliders_[i].control, in_view ? SW_SHOWNA : SW_HIDE);
    }
}

void Sliders::sync() {
    if (!session_.view().loaded()) {
        return;
    }
    for (Slider& s : sliders_) {
        const LPARAM p = slider_position(*s.variable, session_.view().variable(s.variable->token));
        // An unchanged position is passed over without asking the control, and a slider holding
        // the mouse capture is left alone so that it does not jump during a drag.
        if (s.control == nullptr || p == s.followed || GetCapture() == s.control) {
            continue;
        }
        // The control may already stand there after the user's own move, and then it needs no
        // redraw.
        if (SendMessageA(s.control, TBM_GETPOS, 0, 0) != p) {
            SendMessageA(s.control, TBM_SETPOS, TRUE, p);
        }
        s.followed = p;
    }
}

void Sliders::on_scroll(HWND control, WPARAM wp) {
    for (Slider& s : sliders_) {
        if (s.control == control) {
            // Dragged between two positions of one value, it is put back
            // once let go.
            s.followed = -1;
            // The position is asked of the control because the message carries it only for thumb
            // moves, not for keys or clicks in the channel.
            session_.slide(*s.variable, int(SendMessageA(control, TBM_GETPOS, 0, 0)));
        }
    }
    // Either code marks the end of a movement; during the drag itself the focus stays where it is.
    if (LOWORD(wp) == TB_ENDTRACK || LOWORD(wp) == TB_THUMBPOSITION) {
        SetFocus(window_); // the keys stay the window's
    }
}

std::vector<WindowPlace::Slider> Sliders::places() const {
    std::vector<WindowPlace::Slider> places;
    for (const Slider& s : sliders_) {
        RECT r;
        // These are screen coordinates, as problem_row_places() gives for its rows. A hidden
        // slider is listed too, with its last rectangle and marked as not shown.
        GetWindowRect(s.control, &r);
        places.push_back({s.variable->name, r.left, r.top, r.right - r.left, r.bottom - r.top,
                          long(SendMessageA(s.control, TBM_GETRANGEMAX, 0, 0)),
                          IsWindowVisible(s.control) != FALSE});
    }
    return places;
}

} // namespace gaugeview
