// layout_mode.cpp - the layout mode's mouse, keys, marks and questions.

#include "layout_mode.h"

#include <string>

namespace gaugeview {

namespace {

// Scaled marks take these colours. A selected gauge's yellow edge is drawn after its blue one and
// covers it where both have the same rectangle.
constexpr COLORREF GAUGE_EDGE = RGB(0, 200, 255);
constexpr COLORREF SELECTED_EDGE = RGB(255, 255, 0);
constexpr COLORREF HANDLE_FILL = RGB(255, 255, 0);
constexpr COLORREF BAND_EDGE = RGB(255, 255, 255);

// GetKeyState sets the high bit of its SHORT while a key is down, which makes the value negative.
// It gives the state as of the message being handled, not of this instant.
bool held(int key) {
    return GetKeyState(key) < 0;
}

// Scales the rectangle by z, then shifts it by the painted part's origin: x from 10 to 20 at zoom
// 2 with x0 = 5 gives 15 to 35. FrameRect leaves out the right and bottom edge, so the last column
// drawn is 34.
void frame_rect(HDC dc, const LayoutRect& r, int x0, int y0, int z, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT box{r.x0 * z - x0, r.y0 * z - y0, r.x1 * z - x0, r.y1 * z - y0};
    FrameRect(dc, &box, brush);
    DeleteObject(brush);
}

} // namespace

// Ends each change. The editor may be gone by now, as after the mode is turned off, yet the
// repaint is still needed to clear its marks.
void LayoutMode::done() {
    if (LayoutEditor* e = editor()) {
        e->set_zoom(session_.zoom());
    }
    frame_.invalidate_all();
    changed_();
}

void LayoutMode::toggle() {
    if (on()) {
        if (!may_leave("leaving the layout mode")) {
            return;
        }
        // Picking from the list adds to the editor, so the list is closed before the editor goes.
        list_.close();
        session_.view().set_layout(false);
    } else if (const auto why = session_.view().set_layout(true)) {
        MessageBoxA(window_, why->c_str(), "Layout mode", MB_OK | MB_ICONINFORMATION);
    } else if (const auto& read_only = editor()->file().not_saveable()) {
        const std::string text = "The layout can be changed, but not saved: " + *read_only + ".";
        MessageBoxA(window_, text.c_str(), "Layout mode", MB_OK | MB_ICONWARNING);
    }
    // Asks on() again rather than assuming success: a refused start is logged as off.
    session_.log().say("layout mode %s", on() ? "on" : "off");
    done();
}

void LayoutMode::undo() {
    if (LayoutEditor* e = editor()) {
        e->undo();
        session_.log().say("layout: undo: %s", e->readout().at(1).c_str());
        done();
    }
}

void LayoutMode::redo() {
    if (LayoutEditor* e = editor()) {
        e->redo();
        session_.log().say("layout: redo: %s", e->readout().at(1).c_str());
        done();
    }
}

// While the mode is on this returns true for whatever message it is given, so GaugeWindow::handle
// passes none of them to the gauges.
bool LayoutMode::on_mouse(UINT msg, WPARAM wp, LPARAM lp) {
    LayoutEditor* e = editor();
    if (e == nullptr) {
        return false;
    }
    const POINT p = frame_.point_of(lp);
    const int z = session_.zoom();
    // The sign is tested before dividing because integer division rounds toward zero: at zoom 2, 7
    // gives pixel 3, but -1 would give 0, a place inside the frame.
    const int x = p.x < 0 ? -1 : e->unit_at(p.x / z), y = p.y < 0 ? -1 : e->unit_at(p.y / z);
    // Mouse messages carry Shift and Ctrl in wp but have no flag for Alt, so that one is read from
    // the key state.
    const bool shift = (wp & MK_SHIFT) != 0, ctrl = (wp & MK_CONTROL) != 0, alt = held(VK_MENU);
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetFocus(window_);
        if (p.x >= 0) {
            e->press(x, y, ctrl);
            // With the capture, the moves and the button's release still arrive when the pointer
            // leaves the window during a drag.
            SetCapture(window_);
        }
        break;
    case WM_MOUSEMOVE:
        // Off the frame's view a drag stays where it last was.
        if (p.x >= 0 && e->dragging()) {
            e->drag(x, y, shift, alt);
        } else if (p.x >= 0) {
            e->pointer(x, y);
        }
        break;
    case WM_LBUTTONUP:
        if (e->dragging()) {
            if (p.x >= 0) {
                e->drag(x, y, shift, alt);
            }
            // The drag ends before the capture is let go, since ReleaseCapture sends
            // WM_CAPTURECHANGED back into this method at once.
            e->release();
            session_.log().say("layout: %s", e->readout().at(1).c_str());
        }
        if (GetCapture() == window_) {
            ReleaseCapture();
        }
        break;
    case WM_CAPTURECHANGED:
        // Here lp is the window gaining the capture. If it is another one, the button's release
        // may never arrive, so the drag ends where it last was.
        if (e->dragging() && reinterpret_cast<HWND>(lp) != window_) {
            e->release();
        }
        break;
    default:
        return true; // the right button does nothing here
    }
    done();
    return true;
}

// False hands the key on to the command table, as for Ctrl+G or a plain S; true ends its handling
// in the window.
bool LayoutMode::on_key(WPARAM key) {
    LayoutEditor* e = editor();
    if (e == nullptr) {
        return false;
    }
    const bool shift = held(VK_SHIFT), ctrl = held(VK_CONTROL);
    switch (key) {
    case VK_LEFT:
        e->nudge(-1, 0, shift);
        break;
    case VK_RIGHT:
        e->nudge(1, 0, shift);
        break;
    case VK_UP:
        e->nudge(0, -1, shift);
        break;
    case VK_DOWN:
        e->nudge(0, 1, shift);
        break;
    case VK_TAB:
        e->select_next(shift);
        break;
    case VK_DELETE:
        e->remove_selected();
        break;
    case VK_INSERT:
        open_list();
        // Nothing has changed yet: the list's callback logs and repaints once a gauge is picked.
        return true;
    case VK_PRIOR:
        e->reorder_selected(+1);
        break;
    case VK_NEXT:
        e->reorder_selected(-1);
        break;
    case 'G':
        if (ctrl) {
            return false;
        }
        e->toggle_snap();
        break;
    case 'Z':
    case 'Y':
        if (!ctrl) {
            return false;
        }
        if (key == 'Z') {
            undo();
        } else {
            redo();
        }
        // Undo and redo have already logged and repainted, so the common ending is skipped.
        return true;
    case 'S':
        if (!ctrl) {
            return false;
        }
        if (e->save()) {
            session_.log().say("layout: saved %s", e->file().path().c_str());
        } else {
            MessageBoxA(window_, e->problem().c_str(), "Save panel.cfg", MB_OK | MB_ICONERROR);
        }
        break;
    default:
        return false;
    }
    if (key != 'S') {
        session_.log().say("layout: %s", e->readout().at(1).c_str());
    }
    done();
    return true;
}

void LayoutMode::paint(HDC memory, int x0, int y0, int zoom) const {
    const LayoutEditor* e = editor();
    if (e == nullptr) {
        return;
    }
    // Later marks lie over earlier ones: all edges, then the selected ones, the handles, and the
    // rubber band on top.
    const LayoutMarks m = e->marks();
    for (const LayoutRect& r : m.gauges) {
        frame_rect(memory, r, x0, y0, zoom, GAUGE_EDGE);
    }
    for (const LayoutRect& r : m.selected) {
        frame_rect(memory, r, x0, y0, zoom, SELECTED_EDGE);
    }
    HBRUSH fill = CreateSolidBrush(HANDLE_FILL);
    for (const LayoutRect& r : m.handles) {
        const RECT box{r.x0 * zoom - x0, r.y0 * zoom - y0, r.x1 * zoom - x0, r.y1 * zoom - y0};
        FillRect(memory, &box, fill);
    }
    DeleteObject(fill);
    if (m.band) {
        frame_rect(memory, *m.band, x0, y0, zoom, BAND_EDGE);
    }
}

// Needs the mode on, as the editor is used without a test; on_key has made that test before
// calling.
void LayoutMode::open_list() {
    LayoutEditor* e = editor();
    std::vector<CatalogueEntry> entries = e->gauge_list(GaugeList::THUMBNAIL);
    // Counted now because the entries are moved into the list below.
    const std::size_t count = entries.size();
    list_.open(window_, std::move(entries), [this](const std::string& library) {
        // This runs later, when a library is picked, so the editor is asked for anew instead of
        // keeping the pointer from above.
        if (LayoutEditor* editor = this->editor()) {
            editor->add_gauge(library);
            session_.log().say("layout: added: %s", editor->readout().at(1).c_str());
            // The keys back to the window, where the new gauge is moved.
            SetActiveWindow(window_);
            SetFocus(window_);
            done();
        }
    });
    const RECT r = list_.place();
    session_.log().say("layout: gauge list of %zu libraries at (%ld, %ld), %ld by %ld on the "
                       "screen",
                       count, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// With unsaved changes, Yes goes on only if the save succeeds, No reloads the file and goes on,
// and Cancel stays with the changes kept.
bool LayoutMode::may_leave(const char* doing) {
    LayoutEditor* e = editor();
    if (e == nullptr || !e->modified() || asking_) {
        return true;
    }
    // The message box runs its own message loop, so timer ticks still arrive; the flag keeps
    // on_tick from opening a second question over this one.
    asking_ = true;
    session_.log().say("layout: unsaved changes: asking before %s", doing);
    const std::string text = std::string("The layout of ") + e->file().path() +
                             " has unsaved changes. Save them before " + doing + "?";
    const int answer =
        MessageBoxA(window_, text.c_str(), "Layout mode", MB_YESNOCANCEL | MB_ICONQUESTION);
    asking_ = false;
    if (answer == IDCANCEL) {
        return false;
    }
    if (answer == IDYES && !e->save()) {
        MessageBoxA(window_, e->problem().c_str(), "Save panel.cfg", MB_OK | MB_ICONERROR);
        return false;
    }
    if (answer == IDNO) {
        e->reload(); // the changes dropped: the window shows the file again
        done();
    }
    return true;
}

void LayoutMode::on_tick() {
    LayoutEditor* e = editor();
    // The disk is asked about last, so the file is looked at only when there are unsaved changes
    // to lose.
    if (e == nullptr || asking_ || !e->modified() || !e->file().changed_on_disk()) {
        return;
    }
    asking_ = true;
    session_.log().say("layout: %s changed on the disk over unsaved changes",
                       e->file().path().c_str());
    const std::string text = e->file().path() +
                             " was changed on the disk by another program, and the layout has "
                             "unsaved changes.\n\nYes: reload it, dropping the changes.\nNo: keep "
                             "them (a save then writes over the other program's edit).";
    const int answer = MessageBoxA(window_, text.c_str(), "Layout mode", MB_YESNO | MB_ICONWARNING);
    asking_ = false;
    if (answer == IDYES) {
        e->reload();
    } else {
        // Takes the disk's present state as known; the changes remain unsaved, so the next tick
        // would otherwise ask about the same edit again.
        e->file().accept_disk();
    }
    session_.log().say("layout: %s", answer == IDYES ? "reloaded, the changes dropped"
                                                     : "changes kept over the disk's");
    done();
}

} // namespace gaugeview
