// layout_mode.h - the live window's layout mode: the mouse and keys over
// the frame given to the panel window's layout editor (engine/live/
// layout_editor.h) instead of the gauges, its outlines, handles and rubber
// band drawn over the frame, and the questions it asks before unsaved
// changes would be lost (closing, opening another file, a reload, the
// panel.cfg changed on the disk).
#pragma once

#include <windows.h>

#include <functional>

#include "../../engine/live/layout_editor.h"
#include "../../engine/live/live_session.h"
#include "frame_view.h"
#include "gauge_list.h"

namespace gaugeview {

class LayoutMode {
  public:
    // `changed` repaints the frame and the readout after a change.
    LayoutMode(LiveSession& session, FrameView& frame, std::function<void()> changed)
        : session_(session), frame_(frame), changed_(std::move(changed)) {}
    void set_window(HWND window) { window_ = window; }

    bool on() const { return editor() != nullptr; }
    // On, or off (asking first about unsaved changes).
    void toggle();
    void undo();
    void redo();

    // The mouse and the keys while the mode is on: true when taken.
    bool on_mouse(UINT msg, WPARAM wp, LPARAM lp);
    bool on_key(WPARAM key);
    // Its marks over the frame's part painted into `memory`, whose (0, 0)
    // is the gauge area's pixel (x0, y0).
    void paint(HDC memory, int x0, int y0, int zoom) const;

    // Before what would drop unsaved changes (`doing`: "closing"): asks
    // whether to save them, drop them or stay; true to go on.
    bool may_leave(const char* doing);
    // The gauge list opened (Insert), each library of the Gauges folder
    // drawn once; Enter there adds one at the pointer.
    void open_list();
    // Each tick: the panel.cfg rewritten by another program over unsaved
    // changes is told, with the choice to reload or keep them.
    void on_tick();

  private:
    LayoutEditor* editor() const { return session_.view().layout(); }
    void done(); // a change shown

    LiveSession& session_;
    FrameView& frame_;
    std::function<void()> changed_;
    HWND window_ = nullptr;
    bool asking_ = false; // a question is open: the ticks go on under it
    GaugeList list_;
};

} // namespace gaugeview
