// message_loop.cpp - the live window's messages: each turned into a call of
// the part it is for, the session or a command; the timer's tick runs the
// session's passes.

#include "gauge_window.h"

#include <algorithm>
#include <cmath>

#include "file_drops.h"
#include "screen_dpi.h"
#include "window_placement.h"

namespace gaugeview {

void GaugeWindow::run_messages() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK GaugeWindow::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<GaugeWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    if (self->hwnd_ == nullptr) {
        self->hwnd_ = hwnd;
    }
    return self->handle(msg, wp, lp);
}

LRESULT GaugeWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        if (wp == TICK_TIMER) {
            on_tick();
        }
        return 0;
    case WM_SIZE:
        if (wp != SIZE_MINIMIZED) {
            relayout();
        }
        return 0;
    case DPI_CHANGED_MESSAGE:
        on_dpi_changed(LOWORD(wp), reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_GETMINMAXINFO:
        take_least_size(*reinterpret_cast<MINMAXINFO*>(lp), hwnd_);
        return 0;
    case WM_HSCROLL:
        if (!frame_.on_scroll(reinterpret_cast<HWND>(lp), wp)) {
            readout_.sliders().on_scroll(reinterpret_cast<HWND>(lp), wp);
        }
        return 0;
    case WM_VSCROLL:
        if (!frame_.on_scroll(reinterpret_cast<HWND>(lp), wp)) {
            readout_.on_scroll(reinterpret_cast<HWND>(lp), wp);
        }
        return 0;
    case WM_MOUSEWHEEL:
        on_wheel(wp, lp);
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_KEYDOWN:
        if (layout_mode_.on_key(wp)) {
            return 0;
        }
        // Esc closes the window only as a fresh press in it: not the Esc
        // that closed a menu or a dialog, still down, nor its repeats.
        if (wp == VK_ESCAPE && (escape_taken_ || (lp & (1 << 30)) != 0)) {
            return 0;
        }
        CommandMenu::on_key(wp, *this);
        menu_.follow(hwnd_, *this);
        return 0;
    case WM_KEYUP:
        if (wp == VK_ESCAPE) {
            escape_taken_ = false;
        }
        break;
    case WM_INITMENUPOPUP:
        menu_.follow_recent(*this);
        break;
    case WM_EXITMENULOOP:
        take_escape();
        break;
    case WM_COMMAND:
        if (lp == 0) {
            CommandMenu::on_command(LOWORD(wp), *this);
            menu_.follow(hwnd_, *this);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        if (readout_on_ && readout_.on_click({short(LOWORD(lp)), short(HIWORD(lp))})) {
            return 0; // a problem's row selects it
        }
        [[fallthrough]];
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_CAPTURECHANGED:
        if (!layout_mode_.on_mouse(msg, wp, lp)) {
            frame_.on_mouse(msg, lp);
        }
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT && reinterpret_cast<HWND>(wp) == hwnd_) {
            if (layout_mode_.on()) {
                SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_SIZEALL)));
                return TRUE;
            }
            frame_.set_cursor();
            return TRUE;
        }
        break;
    case WM_DROPFILES:
        if (const auto file = dropped_file(reinterpret_cast<HDROP>(wp), session_)) {
            if (layout_mode_.may_leave("opening another file")) {
                habits_.open(*file);
            }
        }
        return 0;
    case WM_CLOSE:
        if (layout_mode_.may_leave("closing")) {
            on_close();
        }
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd_, TICK_TIMER);
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

void GaugeWindow::on_tick() {
    if (display_window_gone()) {
        session_.log().say("the window was destroyed from outside: closing");
        PostMessageA(hwnd_, WM_CLOSE, 0, 0);
        return;
    }
    // Each part's scroll, and a drag's many sizes, are logged once a tick.
    const bool frame_scrolled = frame_.take_scrolled();
    const bool readout_scrolled = readout_.take_scrolled();
    place_changed_ = place_changed_ || frame_scrolled || readout_scrolled;
    if (place_changed_ && opened_) {
        place_changed_ = false;
        session_.laid_out(place());
    }
    ticking_ = true;
    session_.tick();
    ticking_ = false;
    layout_mode_.on_tick();
    arm_tick();
}

// The window sleeps until the next pass is due (or the next look at the
// files watched): no tick runs that has nothing to do.
void GaugeWindow::arm_tick() {
    // A millisecond more than the wait: a timer the system rounds early
    // would find nothing due and tick again at once.
    const double wait_ms = std::ceil(session_.next_tick_in() * 1000.0) + 1.0;
    SetTimer(hwnd_, TICK_TIMER, UINT(std::clamp(wait_ms, 1.0, 1000.0)), nullptr);
}

// The wheel scrolls the part under the pointer: the readout, or the frame
// (sideways with Shift); elsewhere the readout.
void GaugeWindow::on_wheel(WPARAM wp, LPARAM lp) {
    POINT p{short(LOWORD(lp)), short(HIWORD(lp))};
    ScreenToClient(hwnd_, &p);
    const int delta = GET_WHEEL_DELTA_WPARAM(wp);
    if (frame_.under(p) || !readout_on_) {
        frame_.on_wheel(delta, (GET_KEYSTATE_WPARAM(wp) & MK_SHIFT) != 0);
    } else {
        readout_.on_wheel(delta);
    }
}

// The pace is measured to here: hiding and destroying a window can take a
// while on some displays.
void GaugeWindow::on_close() {
    KillTimer(hwnd_, TICK_TIMER);
    habits_.keep(hwnd_, readout_on_);
    session_.close();
    DestroyWindow(hwnd_);
}

// Under Wine the window is shown in an X window of its own, whose id Wine
// keeps in this property. When something outside destroys that X window (a
// window manager's or xdotool's close), Wine only drops the property: the
// Win32 window lives on, unseen, and its passes would run forever.
bool GaugeWindow::display_window_gone() {
    // Asked of the system a few times a second, not at every tick.
    const DWORD now = GetTickCount();
    if (now - display_looked_at_ < DISPLAY_LOOK_MS) {
        return false;
    }
    display_looked_at_ = now;
    const bool shown = GetPropA(hwnd_, "__wine_x11_whole_window") != nullptr;
    seen_display_window_ = seen_display_window_ || shown;
    return seen_display_window_ && !shown;
}

} // namespace gaugeview
