// gauge_window.h - the live window made of its parts: the frame's view at
// the client area's top-left, the readout column with its sliders to its
// right (or below it when the window is too narrow), each scrolled where it
// does not fit (engine/window_layout), the menus and keys of the command
// table, the dialogs and dropped files. It lays its parts out, follows what
// the session shows (a new title, frame size or zoom) and runs the
// commands; what runs in it, at what pace, and what its readout and log
// say is the engine's LiveSession. Everything runs on the window's one
// thread, as the panel system runs its gauges.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "../../engine/live/live_session.h"
#include "../../engine/live/window_commands.h"
#include "command_menu.h"
#include "dialogs.h"
#include "frame_view.h"
#include "layout_mode.h"
#include "readout_pane.h"
#include "window_habits.h"

namespace gaugeview {

class GaugeWindow final : public CommandTarget {
  public:
    // `as_left`: it opens with the place, size, zoom and readout it was
    // last closed with (started from the program's icon).
    explicit GaugeWindow(LiveSession& session, bool as_left = false);
    ~GaugeWindow() override;
    GaugeWindow(const GaugeWindow&) = delete;
    GaugeWindow& operator=(const GaugeWindow&) = delete;
    // Opens the window (throws when there is no display).
    void create();
    // Runs until the window is closed (message_loop.cpp).
    void run_messages();

    // The commands (engine/window_commands.h).
    void open_by_dialog(FileKind kind) override;
    // Opens a file as a drop does, remembered as recent when it opens.
    void open(const std::string& path) { habits_.open(path); }
    std::vector<std::string> recent_files() const override { return habits_.recent_files(); }
    void open_recent(std::size_t index) override {
        if (layout_mode_.may_leave("opening another file")) {
            habits_.open_recent(index);
        }
    }
    void register_open_with() override { habits_.register_open_with(); }
    void unregister_open_with() override { habits_.unregister_open_with(); }
    void reload() override {
        if (layout_mode_.may_leave("reloading")) {
            session_.reload();
        }
    }
    void save_frame() override { session_.save_frame(); }
    void copy_frame() override;
    void toggle_recording() override { session_.toggle_recording(); }
    bool recording() const override { return session_.recording(); }
    void close() override { PostMessageA(hwnd_, WM_CLOSE, 0, 0); }
    void zoom_by(int step) override { session_.set_zoom(session_.zoom() + step); }
    void fit_zoom() override;
    void toggle_outlines() override;
    bool outlines_shown() const override { return session_.outlines_shown(); }
    void toggle_readout() override;
    bool readout_shown() const override { return readout_on_; }
    void show_keys() override {
        gaugeview::show_keys(hwnd_, session_.pictures_folder());
        take_escape();
    }
    void show_about() override {
        gaugeview::show_about(hwnd_);
        take_escape();
    }
    void toggle_pause() override { session_.toggle_pause(); }
    void step() override { session_.step(); }
    void restart() override { session_.restart(); }
    void toggle_window(int number) override { session_.toggle_window(number); }
    bool window_open(int number) const override { return session_.view().window_open(number); }
    bool window_there(int number) const override { return number < session_.view().window_count(); }
    std::string window_title(int number) const override {
        return session_.view().window_title(number);
    }
    void show_screen(int size) override { session_.show_screen(LIVE_SCREEN_SIZES[size]); }
    bool screen_shown(int size) const override {
        return session_.screen_shown(LIVE_SCREEN_SIZES[size]);
    }
    void toggle_alone() override { session_.toggle_alone(); }
    bool alone_shown() const override { return session_.shows_alone(); }
    bool panel_shown() const override { return session_.shows_panel(); }
    void toggle_layout() override { layout_mode_.toggle(); }
    bool layout_on() const override { return layout_mode_.on(); }
    void nudge(const SimVariable& variable, double step) override {
        session_.nudge(variable, step);
    }

  private:
    static constexpr const wchar_t* CLASS_NAME = L"gaugeview_live";
    static constexpr UINT_PTR TICK_TIMER = 1;

    // The messages (message_loop.cpp).
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    void on_tick();
    // The timer set for when the session next has something to do.
    void arm_tick();
    void on_wheel(WPARAM wp, LPARAM lp);
    void on_close();
    // WM_DPICHANGED (and a window opened on a screen of another DPI than
    // the system's): the readout at the new DPI, the window at the size
    // Windows suggests, then fitted.
    void on_dpi_changed(int dpi, const RECT* suggested);
    bool display_window_gone();

    void register_class();
    // Where the window and its parts lie on the screen, for the log.
    WindowPlace place() const;
    LayoutNeeds needs() const;
    // The parts placed for the client area as it is now; all repainted.
    void relayout();
    // The window sized to what it lays out, then laid out.
    void fit();
    void fit_again(const std::vector<PlacedLine>& lines);
    void follow_view(const std::vector<PlacedLine>& lines);
    void repaint();
    void paint();
    void paint_rest(HDC dc, RECT box) const;

    LiveSession& session_;
    WindowHabits habits_;
    FrameView frame_;
    LayoutMode layout_mode_;
    ReadoutPane readout_;
    CommandMenu menu_;
    HWND hwnd_ = nullptr;
    HINSTANCE instance_ = nullptr;
    std::string title_; // as the window shows it
    bool controls_made_ = false;
    bool seen_display_window_ = false;
    int dpi_ = 0; // the window's DPI, the readout measured for it

    // The layout as it is: for this client area, frame, zoom and readout.
    WindowLayout layout_;
    Size client_;
    bool readout_on_ = true;
    int laid_out_w_ = 0, laid_out_h_ = 0, laid_out_zoom_ = 0; // the frame the layout is for
    bool keep_size_ = false; // a zoom that fits the window: it keeps its size
    bool opened_ = false;
    bool place_changed_ = false; // logged at the next tick
    bool ticking_ = false;       // in a tick, which sets the timer once done
    static constexpr DWORD DISPLAY_LOOK_MS = 250;
    DWORD display_looked_at_ = 0; // GetTickCount at the last look for the display's window
    // The Esc key is down since a menu or a dialog closed: its key-down is
    // theirs, not the window's Exit.
    bool escape_taken_ = false;
    void take_escape(); // after a menu or a dialog
};

} // namespace gaugeview
