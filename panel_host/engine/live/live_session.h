// live_session.h - the live window's run, apart from the window itself: a
// LiveView run at its pace (PaceClock), the mouse and keys given in client
// pixels and variable steps, the readout to paint and the "window:" lines
// of what changed. The window (win/window/) only turns messages into
// these calls and paints what they give.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/sim_variables.h"
#include "engine/live/file_watch.h"
#include "engine/live/gif_recording.h"
#include "engine/live/live_view.h"
#include "engine/live/pace_clock.h"
#include "engine/live/problem_list.h"
#include "engine/live/window_files.h"

namespace gaugeview {

// What the readout shows, top to bottom.
struct Readout {
    std::vector<ReadoutLine> head;          // HEAD_LINES lines, or two when nothing is loaded
    bool controls = false;                  // the gauges' lines and what follows are shown
    std::vector<std::string> slider_labels; // one per sim_variables() row
    std::vector<std::vector<ReadoutLine>> gauges;
    std::vector<ReadoutLine> not_drawn;
    std::string mouse;
    std::string pictures; // where Save frame and Record GIF write, below the keys
    // The problems of what is open: a heading with their count, then a
    // row each (problem_list.h); none when there are none.
    std::vector<ReadoutLine> problems;

    static constexpr int HEAD_LINES = 6;
};

// Where the window lies, for its "opened" and "laid out" log lines.
struct WindowPlace {
    long screen_x = 0, screen_y = 0; // the client area's top-left on the screen
    int client_width = 0, client_height = 0;
    int readout_x = 0, readout_y = 0; // the readout's view, when shown
    // The part of the gauge area (the frame at the zoom) shown: the view's
    // box in the client area, scrolled to (scroll_x, scroll_y) of the most
    // (range_x, range_y).
    int view_x = 0, view_y = 0, view_width = 0, view_height = 0;
    int scroll_x = 0, scroll_y = 0, range_x = 0, range_y = 0;
    bool readout_shown = true;
    int readout_width = 0, readout_height = 0, readout_scroll = 0, readout_range = 0;
    struct Slider {
        const char* name;
        long screen_x, screen_y, width, height; // on the screen
        long positions;
        bool shown = true; // false: scrolled out of the readout's view
    };
    std::vector<Slider> sliders;
    // The rows of each problem listed in the readout, on the screen (shown
    // false: not all of them in view).
    std::vector<Slider> problem_rows;
};

// Makes the view of a gauge library or a panel.cfg that the window opens
// (File > Open, a drop), not yet loaded; throws a message naming the file
// when it cannot.
using ViewMaker = std::function<std::unique_ptr<LiveView>(FileKind kind, const std::string& path)>;

class LiveSession {
  public:
    LiveSession(std::unique_ptr<LiveView> view, LiveLog log, const TimeSource& time, int zoom,
                int rate);

    // Loads the view; what it throws is bad input, before any window opens.
    void load();
    // The window opened: it is logged and the pace starts.
    void opened(const WindowPlace& place);
    // The window was laid out anew (resized, zoomed, scrolled, the readout
    // shown or hidden): its new places are logged as at its opening.
    void laid_out(const WindowPlace& place) const;
    // Called after every change shown, before the changes are logged (the
    // window follows the variables with its sliders and repaints).
    void on_change(std::function<void()> repaint) { repaint_ = std::move(repaint); }

    // A timer tick: the passes due, then one repaint.
    void tick();
    // Mouse, in pixels of the gauge area (the frame at the zoom, unscrolled;
    // the window gives a point off its frame view as (-1, -1)). press() is
    // true when it lands on the frame (the window then takes the mouse
    // until release()).
    bool press(int cx, int cy);
    bool release(); // true when the button was down on the frame
    void right_press(int cx, int cy);
    void move(int cx, int cy);
    // The pointer's shape over (cx, cy): the area a left press would reach
    // (-1 over none); a change is logged.
    int pointer(int cx, int cy);
    static const char* pointer_name(int shape);

    // A key's step of a variable (feet for a length) and a slider's position.
    void nudge(const SimVariable& variable, double step);
    void slide(const SimVariable& variable, int position);
    void toggle_pause();
    // Opens or closes a window of a whole panel, as Shift and its number does.
    void toggle_window(int number) {
        if (view_->loaded() && number < view_->window_count()) {
            view_->toggle_window(number);
            show(false);
        }
    }
    // A panel.cfg shown another way: the whole screen at a size (the View
    // menu's screens), or the window the screen shows on top alone and back
    // (the Window menu). The flown variables are kept; a panel that does
    // not load is refused and shown, and what ran runs on.
    void show_panel(const PanelShow& show);
    void show_screen(ScreenSize size);
    void toggle_alone();
    bool screen_shown(ScreenSize size) const;
    bool shows_panel() const { return view_->panel_show().has_value(); }
    bool shows_alone() const;
    void step();
    void restart();
    // Loads the view's files afresh, keeping the flown variables (unless
    // the view plays a scenario, which starts over); a build that does not
    // load or fails its checks is refused and shown, and what ran runs on.
    // Ticks do it by themselves when the files are rewritten; the files
    // watched then are those the view names after it.
    void reload();
    bool toggle_outlines(); // true when they are now shown
    // Shows the frame `zoom` times enlarged, logged; `zoom` is kept within
    // 1 to largest_zoom() of the frame. False when it stays as it was.
    bool set_zoom(int zoom);
    int largest_zoom() const;
    void readout_toggled(bool shown) const; // logs it
    // What the window opens files with, and the folder Save frame and
    // Record GIF write into (made when missing).
    void set_view_maker(ViewMaker make) { make_view_ = std::move(make); }
    void set_pictures_folder(std::string folder) { pictures_ = std::move(folder); }
    const std::string& pictures_folder() const { return pictures_; }
    // Opens the file by its kind (file_kind): a gauge library or a panel.cfg
    // replaces what runs, a scenario plays on the gauge open. What does not
    // load is refused and shown, and what ran runs on.
    void open(const std::string& path);
    // The folder of the file open, for an open dialog ("" when none).
    std::string open_folder() const;
    // Writes the frame as shown (at the zoom) to the first free
    // frame-NNN.png of the pictures folder, and logs and shows its name or
    // why it could not.
    void save_frame();
    // Starts recording the passes drawn, or stops and writes them to the
    // first free recording-NNN.gif of the pictures folder. True when it now
    // records.
    bool toggle_recording();
    bool recording() const { return recording_.has_value(); }

    // The window is closing: the pace stops being measured.
    // A recording going on is written.
    void close();
    // Stops the view and returns the run's exit status.
    int finish();

    const LiveView& view() const { return *view_; }
    LiveView& view() { return *view_; }
    // The files a rewrite of which reloads the view (none before the window opens).
    std::vector<std::string> watched_files() const {
        return watch_ ? watch_->files() : std::vector<std::string>{};
    }
    const LiveLog& log() const { return log_; }
    int zoom() const { return zoom_; }
    int frame_width() const { return frame_w_; }
    int frame_height() const { return frame_h_; }
    bool outlines_shown() const { return outlines_; }
    std::vector<Outline> outlines() const;
    Readout readout() const;
    // The problems of what is open (the view's, an open or a reload refused,
    // a stop), taken afresh after every change and logged when they change
    // (live_session_problems.cpp).
    const ProblemList& problems() const { return problems_; }
    // A click on problem `index` (from 0) of the readout's list: selected,
    // logged with what it names, and that part of the frame outlined.
    void select_problem(std::size_t index);
    // The outline of what the selected problem names, in frame pixels.
    std::optional<Outline> selection() const;
    // The parts of the frame changed since the last call (frame pixels).
    std::vector<Clip> take_frame_changes() { return std::exchange(frame_changes_, {}); }
    // How long until the next tick has something to do (a pass due, a look
    // at the files watched), in seconds: the window sleeps until then.
    double next_tick_in() const;

  private:
    void follow_problems();
    std::vector<ReadoutLine> problem_lines() const;
    void log_problem_rows(const WindowPlace& place) const;
    bool frame_point(int cx, int cy, int& fx, int& fy) const;
    void log_places(const WindowPlace& place) const;
    void click(int cx, int cy, std::uint32_t action, const char* name);
    void pass();
    void after_change();
    void show(bool redraw); // the repaint and the log, the frame drawn afresh first
    void set_variable(const SimVariable& variable, double value, const char* how);
    std::string mouse_line() const;
    std::string pictures_line() const;
    void notify(std::string line, bool alert); // the readout's line of the last file action
    void take_frame_size();
    void replace_view(std::unique_ptr<LiveView> view, const std::string& opened);
    void finish_recording();

    std::unique_ptr<LiveView> view_;
    LiveLog log_;
    const TimeSource& time_;
    std::optional<FileWatch> watch_; // from the window's opening
    ReadoutLine notice_;             // a reload or an open refused, a frame saved, ...
    ViewMaker make_view_;
    std::string pictures_;
    std::string opened_; // the file last opened in the window
    std::optional<GifRecording> recording_;
    PaceClock clock_;
    std::vector<Clip> frame_changes_; // shown, not yet taken by the window
    int zoom_;
    int frame_w_ = 0, frame_h_ = 0; // the frame, unzoomed
    std::function<void()> repaint_;
    bool outlines_ = false;
    ProblemList problems_;
    std::vector<Problem> logged_problems_; // the view's, as last logged

    bool left_down_ = false;
    int mouse_x_ = 0, mouse_y_ = 0; // client pixels
    long held_actions_ = 0;
    long passes_not_shown_ = 0; // run by a tick before its last pass
    int held_entry_ = 0;
    std::optional<ClickReport> last_click_;
    std::optional<std::pair<int, std::string>> pointed_; // entry (0: none) and owner logged
};

} // namespace gaugeview
