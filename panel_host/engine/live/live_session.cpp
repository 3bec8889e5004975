// live_session.cpp - the live window's run: passes at the pace, the mouse,
// the keys' and sliders' variables, the readout and the log of changes.

#include "live_session.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/counted.h"
#include "engine/base/file_names.h"
#include "engine/live/window_layout.h"
#include "engine/scenario/scenario.h"
#include "frame/panel_codes.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

// The time source is kept by reference, so it must outlive the session. No file is watched until
// opened() makes the watch.
LiveSession::LiveSession(std::unique_ptr<LiveView> view, LiveLog log, const TimeSource& time,
                         int zoom, int rate)
    : view_(std::move(view)), log_(log), time_(time), clock_(time, rate), zoom_(zoom) {}

// What the view's load throws passes straight through, before the frame size, the clock or the
// last click are touched. restart() catches it and turns it into a stop. The size can be read only
// after the load, from the frame the view then gives.
void LiveSession::load() {
    view_->load();
    frame_w_ = view_->frame()->width();
    frame_h_ = view_->frame()->height();
    clock_.start_afresh();
    last_click_.reset();
}

void LiveSession::opened(const WindowPlace& place) {
    // The gauge area is the frame times the zoom: a frame of 200 by 100 at zoom 3 is logged as 600
    // by 300.
    log_.say("opened \"%s\": client area at (%ld, %ld) on the screen, %d by %d; gauge area %d by "
             "%d (frame %d by %d, zoom %d, gauge at %d,%d of it); readout at (%d, %d); %d passes "
             "a second",
             view_->title().c_str(), place.screen_x, place.screen_y, place.client_width,
             place.client_height, frame_w_ * zoom_, frame_h_ * zoom_, frame_w_, frame_h_, zoom_,
             view_->place_x(), view_->place_y(), place.readout_x, place.readout_y, clock_.rate());
    view_->log_places();
    log_.say("%s", pictures_line().c_str());
    follow_problems();
    log_places(place);
    view_->log_changes();
    // Until this line watch_ is empty, and tick(), restart() and reload() pass over it.
    watch_.emplace(time_, view_->watched_files());
    clock_.begin();
}

void LiveSession::laid_out(const WindowPlace& place) const {
    const std::string readout =
        place.readout_shown ? formatted("readout at (%d, %d)", place.readout_x, place.readout_y)
                            : "readout hidden";
    log_.say("laid out: client area at (%ld, %ld) on the screen, %d by %d; gauge area %d by %d "
             "(frame %d by %d, zoom %d, gauge at %d,%d of it); %s",
             place.screen_x, place.screen_y, place.client_width, place.client_height,
             frame_w_ * zoom_, frame_h_ * zoom_, frame_w_, frame_h_, zoom_, view_->place_x(),
             view_->place_y(), readout.c_str());
    log_places(place);
}

// The frame's view, the readout's and the sliders, after the window's line.
void LiveSession::log_places(const WindowPlace& place) const {
    const std::string readout =
        place.readout_shown
            ? formatted("readout at (%d, %d), %d by %d, scrolled to %d of %d", place.readout_x,
                        place.readout_y, place.readout_width, place.readout_height,
                        place.readout_scroll, place.readout_range)
            : "readout hidden";
    log_.say("frame view at (%d, %d), %d by %d, scrolled to (%d, %d) of (%d, %d); %s", place.view_x,
             place.view_y, place.view_width, place.view_height, place.scroll_x, place.scroll_y,
             place.range_x, place.range_y, readout.c_str());
    for (const WindowPlace::Slider& s : place.sliders) {
        if (!s.shown) {
            log_.say("slider %s out of view", s.name);
            continue;
        }
        log_.say("slider %s at (%ld, %ld) on the screen, %ld by %ld, positions 0 to %ld", s.name,
                 s.screen_x, s.screen_y, s.width, s.height, s.positions);
    }
    log_problem_rows(place);
}

void LiveSession::tick() {
    // A stopped view is watched too: the next good build runs again.
    if (watch_ && watch_->changed()) {
        reload();
    }
    // Asked after the reload, so a reload that ends a stop gets its due passes in this same tick,
    // and one that stops at its start gets none.
    if (view_->stopped()) {
        return;
    }
    const double start = clock_.now();
    const int due = clock_.take_due();
    // pass() asks again whether the view is stopped: if the second of four passes stops it, the
    // last two do nothing.
    for (int i = 0; i < due; ++i) {
        pass();
    }
    if (due > 0) {
        // The passes drew their frames: the last is shown, the ones before
        // it in the same tick are not.
        passes_not_shown_ += due - 1;
        // With 4 passes due, 3 have been added to the passes not shown. No fresh draw is asked
        // for, as the passes drew already. With none due, the tick neither shows nor repaints.
        show(false);
        clock_.count_tick_cost(clock_.now() - start);
    }
}

// A stopped view has no passes to wait for, so only the next look at the files counts. Otherwise
// the window wakes for whichever comes first, and a pass far off never delays the look.
double LiveSession::next_tick_in() const {
    const double look = FileWatch::LOOK_EVERY_S;
    return view_->stopped() ? look : std::min(clock_.next_due_in(), look);
}

// A pass: a held button's action once it repeats, then the view's pass.
void LiveSession::pass() {
    if (!view_->loaded() || view_->stopped()) {
        return;
    }
    int fx = 0, fy = 0;
    // The point is the one move() last stored, so a held button acts on what lies under the mouse
    // now, not where it was pressed. Off the frame nothing is done, but the button still counts as
    // down and acts again once the mouse is back.
    if (left_down_ && clock_.held_repeats() && frame_point(mouse_x_, mouse_y_, fx, fy)) {
        const int entry = view_->hold(fx, fy);
        // Entry 0 means the hold reached nothing. Only real actions are counted, and release()
        // logs their number with the last entry reached.
        if (entry != 0) {
            ++held_actions_;
            held_entry_ = entry;
        }
    }
    view_->pass();
    clock_.count_pass();
    // Each pass adds its frame here, also those a tick never shows. When the recording takes no
    // more, its reason is logged before finish_recording() is called, while recording_ still holds
    // it.
    if (recording_ && !recording_->add(*view_->frame())) {
        log_.say("recording GIF stopped: %s", recording_->full()->c_str());
        finish_recording();
    }
}

// After anything that may change what is shown: the frame drawn afresh (so
// a lamp a click switched shows at once), the window repainted, what
// changed logged.
void LiveSession::after_change() {
    show(true);
}

// A frame is counted as shown when its picture changed: a pass that drew
// nothing new shows nothing new.
void LiveSession::show(bool redraw) {
    if (redraw) {
        view_->refresh();
    }
    // The view's changes are added to those the window has not yet fetched with
    // take_frame_changes(), so several shows between two paints lose no area.
    const std::vector<Clip> changed = view_->take_changes();
    for (const Clip& area : changed) {
        add_area(frame_changes_, area);
    }
    if (!changed.empty()) {
        clock_.count_frame();
    }
    follow_problems();
    if (repaint_) {
        repaint_();
    }
    view_->log_changes();
}

// Turns client pixels into frame pixels by whole division: for a frame 200 wide at zoom 3, cx 599
// gives 199 and 600 is refused. Negative points must be refused first, because -1 / 3 is 0 in C++
// and would land on the frame's edge. On false, fx and fy are left as they were.
bool LiveSession::frame_point(int cx, int cy, int& fx, int& fy) const {
    if (!view_->loaded() || cx < 0 || cy < 0 || cx >= frame_w_ * zoom_ || cy >= frame_h_ * zoom_) {
        return false;
    }
    fx = cx / zoom_;
    fy = cy / zoom_;
    return true;
}

void LiveSession::click(int cx, int cy, std::uint32_t action, const char* name) {
    int fx = 0, fy = 0;
    if (!frame_point(cx, cy, fx, fy) || view_->stopped()) {
        return;
    }
    // A click the view gives no report for leaves the last one in the readout. The frame is drawn
    // afresh in either case.
    if (const auto report = view_->click(fx, fy, action, name)) {
        last_click_ = report;
    }
    after_change();
}

bool LiveSession::press(int cx, int cy) {
    // The point is stored first, even for a press off the frame, because pass() takes the held
    // button's place from it.
    move(cx, cy);
    int fx = 0, fy = 0;
    if (!frame_point(cx, cy, fx, fy)) {
        return false;
    }
    // Set before the click and whatever the click does: on a stopped view the click is passed
    // over, yet press() returns true and the later release() is logged.
    left_down_ = true;
    clock_.press();
    held_actions_ = 0;
    click(cx, cy, MOUSE_LEFT_PRESS, "left");
    return true;
}

bool LiveSession::release() {
    // A press that missed the frame never set left_down_, so its release logs nothing and returns
    // false.
    if (!left_down_) {
        return false;
    }
    left_down_ = false;
    if (held_actions_ > 0) {
        log_.say("held for %s: mouse list entry %d",
                 counted(held_actions_, "pass", "passes").c_str(), held_entry_);
    }
    // The last line of a click: a script waits for it before its next input.
    log_.say("left button released");
    return true;
}

void LiveSession::right_press(int cx, int cy) {
    click(cx, cy, MOUSE_RIGHT_PRESS, "right");
}

void LiveSession::move(int cx, int cy) {
    mouse_x_ = cx;
    mouse_y_ = cy;
}

// Any shape other than -1, 1 and 2 is named a hand, 0 included.
const char* LiveSession::pointer_name(int shape) {
    return shape == -1 ? "arrow" : shape == 1 ? "up arrow" : shape == 2 ? "down arrow" : "hand";
}

int LiveSession::pointer(int cx, int cy) {
    std::optional<PointedArea> area;
    int fx = 0, fy = 0;
    if (frame_point(cx, cy, fx, fy)) {
        area = view_->area_at(fx, fy);
    }
    const int shape = area ? area->area.pointer_shape : -1;
    const std::pair<int, std::string> pointed{area ? area->area.entry : 0, area ? area->owner : ""};
    // An empty pointed_ equals no pair, so the first call after it is reset logs a line even over
    // no area, where the pair is (0, ""). After that, moves within the same entry of the same
    // owner log nothing.
    if (pointed_ == pointed) {
        return shape;
    }
    pointed_ = pointed;
    if (!area) {
        log_.say("pointer over no mouse area: arrow");
    } else if (!area->owner.empty()) {
        log_.say("pointer over %s mouse list entry %d: shape %d, %s", area->owner.c_str(),
                 area->area.entry, shape, pointer_name(shape));
    } else {
        log_.say("pointer over mouse list entry %d: shape %d, %s", area->area.entry, shape,
                 pointer_name(shape));
    }
    return shape;
}

void LiveSession::set_variable(const SimVariable& variable, double value, const char* how) {
    if (!view_->loaded()) {
        return;
    }
    view_->set_variable(variable.token, value);
    log_.say("%s %s", logged_value(variable, value).c_str(), how);
    after_change();
}

void LiveSession::nudge(const SimVariable& variable, double step) {
    if (view_->loaded()) {
        set_variable(variable, stepped(variable, view_->variable(variable.token), step), "(key)");
    }
}

// A position whose value the variable already has sets, logs and repaints nothing.
void LiveSession::slide(const SimVariable& variable, int position) {
    const double value = slider_value(variable, position);
    if (view_->loaded() && view_->variable(variable.token) != value) {
        set_variable(variable, value, "(slider)");
    }
}

void LiveSession::toggle_pause() {
    if (clock_.paused()) {
        clock_.resume();
    } else {
        clock_.pause();
    }
    log_.say("%s at pass %ld", clock_.paused() ? "paused" : "running", view_->passes());
    after_change();
}

// Leaves the pace paused, whether or not it was before. On a stopped view it still pauses but runs
// no pass.
void LiveSession::step() {
    if (!clock_.paused()) {
        clock_.pause();
        log_.say("paused at pass %ld", view_->passes());
    }
    if (!view_->stopped()) {
        pass();
        log_.say("stepped to pass %ld", view_->passes());
        show(false);
    }
}

void LiveSession::restart() {
    if (watch_) {
        // Whatever is on disk now is about to be loaded, so it must not set off a reload at the
        // next tick as well.
        watch_->take_as_seen();
    }
    notice_ = {};
    log_.say("restart: the gauge is killed, the module stopped and the library loaded afresh");
    // Unlike reload(), this lets go of the running view before the new load, so there is nothing
    // to fall back on. Nor does it put the flown variables back.
    view_->unload();
    view_->clear_stop();
    try {
        load();
    } catch (const std::exception& error) {
        // A failed load becomes a stop rather than an exception: the window stays open with the
        // message, and tick() goes on watching the files.
        view_->stop(user_message(error), false);
    }
    after_change();
}

// The view's frame, perhaps of another size: the zoom kept within what it
// takes.
void LiveSession::take_frame_size() {
    // Both sizes are set before the zoom is looked at, as largest_zoom() works from them.
    frame_w_ = view_->frame()->width();
    frame_h_ = view_->frame()->height();
    if (zoom_ > largest_zoom()) { // a larger frame than the zoom was chosen for
        zoom_ = largest_zoom();
        log_.say("zoom %d", zoom_);
    }
}

void LiveSession::reload() {
    // Taken before the files are read: a write after this is seen as a
    // change, even one the reload's read caught half done.
    if (watch_) {
        watch_->take_as_seen();
    }
    // The values must be read before the view reloads and are put back only once it has. They stay
    // empty for a view that does not keep its variables, which then begins with its own.
    std::vector<std::pair<const SimVariable*, double>> flown;
    if (view_->loaded() && view_->keeps_variables()) {
        for (const SimVariable& v : sim_variables()) {
            flown.emplace_back(&v, view_->variable(v.token));
        }
    }
    const auto refused = view_->reload();
    // The files of the new panel.cfg, or also those a refused one names.
    if (watch_) {
        watch_->follow(view_->watched_files());
    }
    // A refusal returns before the frame size, clock, variables and last click are touched, so
    // what ran goes on undisturbed.
    if (refused) {
        log_.say("reload refused: %s", refused->c_str());
        notify("reload refused: " + *refused, true);
        return;
    }
    notice_ = {};
    // A reload that was not refused may still leave the view unloaded. It then has no frame to
    // measure and no variables to set, and the former size stays.
    if (view_->loaded()) {
        take_frame_size();
        for (const auto& [variable, value] : flown) {
            view_->set_variable(variable->token, value);
        }
    }
    clock_.start_afresh();
    last_click_.reset();
    log_.say("reloaded \"%s\": frame %d by %d%s%s", view_->title().c_str(), frame_w_, frame_h_,
             view_->reload_note().c_str(), view_->stopped() ? ", stopped at its start" : "");
    after_change();
}

bool LiveSession::toggle_outlines() {
    outlines_ = !outlines_;
    log_.say("outlines %s", outlines_ ? "on" : "off");
    return outlines_;
}

int LiveSession::largest_zoom() const {
    // The qualified name reaches the free function; without it the lookup would stop at this
    // member, which takes no argument.
    return gaugeview::largest_zoom({frame_w_, frame_h_});
}

bool LiveSession::set_zoom(int zoom) {
    // The range is applied before the comparison: asking for 0 at zoom 1 gives 1, which is logged
    // as unchanged and returns false. std::clamp needs largest_zoom() to be at least 1.
    zoom = std::clamp(zoom, 1, largest_zoom());
    if (zoom == zoom_) {
        log_.say("zoom %d, unchanged (1 to %d)", zoom_, largest_zoom());
        return false;
    }
    zoom_ = zoom;
    log_.say("zoom %d", zoom_);
    after_change(); // the readout names the zoom
    return true;
}

void LiveSession::readout_toggled(bool shown) const {
    log_.say("readout %s", shown ? "shown" : "hidden");
}
void LiveSession::notify(std::string line, bool alert) {
    notice_ = {std::move(line), alert};
    after_change();
}

void LiveSession::open(const std::string& path) {
    const FileKind kind = file_kind(path);
    std::unique_ptr<LiveView> view;
    try {
        // Checked inside the try, so a bad name is logged and shown like any other refusal.
        refuse_unusable_name(path, "the file to open");
        if (kind == FileKind::unknown) {
            throw FileError(path + ": gaugeview opens gauge libraries (.gau), panel.cfg files "
                                   "(.cfg) and scenarios (.txt)");
        }
        if (kind == FileKind::scenario) {
            // A scenario is played on a view made from the one now open; the other kinds get
            // theirs from the view maker.
            view = view_->with_scenario(load_scenario(path));
        } else if (make_view_) {
            view = make_view_(kind, path);
        } else {
            throw FileError(path + ": this window opens no other " + file_kind_word(kind));
        }
        // Loaded while the old view is still in place, so for a while both exist. If this throws,
        // the new view is dropped and view_ has not been touched.
        view->load();
    } catch (const std::exception& error) {
        log_.say("open refused: %s", user_message(error).c_str());
        notify("open refused: " + user_message(error), true);
        return;
    }
    replace_view(std::move(view), std::string(file_kind_word(kind)) + " " + path);
    // A scenario leaves opened_ as it was, so open_folder() goes on naming the folder of the gauge
    // or panel file.
    opened_ = kind == FileKind::scenario ? opened_ : path;
}

// The new view is loaded and sound: what ran is let go as closing the
// window lets it go, and the window follows the new one afresh.
void LiveSession::replace_view(std::unique_ptr<LiveView> view, const std::string& opened) {
    // Finished first, so that no frame of the new view, perhaps of another size, is added to the
    // old view's recording.
    finish_recording();
    view_->closing();
    view_->unload();
    view_ = std::move(view);
    take_frame_size();
    clock_.start_afresh();
    last_click_.reset();
    pointed_.reset();
    // A button still down belonged to the old view: it must not act on the new one, and its
    // release() will return false and log nothing.
    left_down_ = false;
    held_actions_ = 0;
    // Before the window opens there is no watch to replace; opened() makes it from whichever view
    // is then in place.
    if (watch_) {
        watch_.emplace(time_, view_->watched_files());
    }
    log_.say("opened %s", opened.c_str());
    view_->log_places();
    notice_ = {};
    after_change();
}

std::string LiveSession::open_folder() const {
    std::string file = opened_;
    if (file.empty()) {
        const std::vector<std::string> watched = view_->watched_files();
        file = watched.empty() ? "" : watched.front();
    }
    return shown(file_path(file).parent_path());
}

void LiveSession::close() {
    // Paused before the recording is written, so that the writing does not count as running time.
    // finish() neither pauses nor writes a recording, so close() has to come before it.
    clock_.pause();
    finish_recording();
}

int LiveSession::finish() {
    const double running = clock_.running_time();
    // Guards the division for a session closed before it ran. As an example, 1800 timer passes in
    // 100 s are logged as 18.00 a second.
    const double rate = running > 0 ? clock_.timer_passes() / running : 0.0;
    log_.say("closed after %s, %.2f s running: %.2f passes a second held (asked %d), %ld "
             "dropped; the passes of a tick with their draw and the paint took %.3f ms on "
             "average, %.3f ms at most; %s shown (%.2f a second), %s not shown",
             counted(clock_.passes(), "pass", "passes").c_str(), running, rate, clock_.rate(),
             clock_.dropped(), 1000.0 * clock_.tick_cost_mean(), 1000.0 * clock_.tick_cost_max(),
             counted(clock_.frames_shown(), "frame", "frames").c_str(),
             running > 0 ? clock_.frames_shown() / running : 0.0,
             counted(passes_not_shown_, "pass", "passes").c_str());
    // Remembered before the unload, so that only a stop arising while the gauge is shut down is
    // logged as a fault there.
    const bool stopped = view_->stopped();
    view_->closing();
    view_->unload();
    if (view_->stopped() && !stopped) {
        log_.say("the gauge faulted while it was stopped");
    }
    // A null argument flushes every open output stream, so the last log lines are out before the
    // exit status is returned.
    std::fflush(nullptr);
    return view_->exit_status();
}

std::vector<Outline> LiveSession::outlines() const {
    return outlines_ ? view_->outlines() : std::vector<Outline>{};
}

std::string LiveSession::mouse_line() const {
    if (!last_click_) {
        return "mouse: no click yet";
    }
    const ClickReport& c = *last_click_;
    if (c.entry == 0) {
        return formatted("mouse: (%d, %d) reached no area", c.x, c.y);
    }
    if (!c.owner.empty()) {
        return formatted("mouse: (%d, %d) reached %s entry %d", c.x, c.y, c.owner.c_str(), c.entry);
    }
    return formatted("mouse: (%d, %d) reached entry %d", c.x, c.y, c.entry);
}

Readout LiveSession::readout() const {
    Readout r;
    const bool stopped = view_->stopped();
    ReadoutLine stop_line =
        stopped ? ReadoutLine{"stopped: " + view_->stop_message(), true} : notice_;
    // Only the text is replaced, so the line keeps the alert of the notice it carries along:
    // "recording GIF: 12 frames (Ctrl+G stops); " and then the notice. When stopped, the stop
    // message has the line to itself.
    if (recording_ && !stopped) {
        stop_line.text = "recording GIF: " + counted(recording_->frames(), "frame", "frames") +
                         " (Ctrl+G stops)" + (notice_.text.empty() ? "" : "; " + notice_.text);
    }
    // Filled before the loaded check, so the sliders have their labels even when nothing is open.
    for (const SimVariable& v : sim_variables()) {
        r.slider_labels.push_back(slider_label(v, view_->variable(v.token)));
    }
    if (!view_->loaded()) {
        r.head = {{"nothing loaded: File, Open (Ctrl+O a gauge, Ctrl+P a panel.cfg), or drop "
                   "a file here"},
                  stop_line};
        return r;
    }
    // A stop takes precedence over a pause, and the view's own word appears only when neither
    // holds.
    const char* state = stopped ? "STOPPED" : clock_.paused() ? "PAUSED" : view_->running_word();
    const std::vector<std::string> about = view_->about_lines();
    // These are the HEAD_LINES lines, the last one present even when its text is empty. The view
    // must give at least two about lines, as at() throws on fewer.
    r.head = {{view_->title()},
              {view_->size_line(zoom_)},
              {formatted("pass %ld, %.1f passes a second (pace %d), %.1f frames shown a "
                         "second, %s not shown  %s",
                         view_->passes(), clock_.pace_held(), clock_.rate(), clock_.frames_held(),
                         counted(passes_not_shown_, "pass", "passes").c_str(), state)},
              {about.at(0)},
              {about.at(1)},
              stop_line};
    r.controls = true;
    r.gauges = view_->gauge_blocks();
    r.not_drawn = view_->not_drawn_lines();
    r.mouse = mouse_line();
    r.pictures = pictures_line();
    r.problems = problem_lines();
    return r;
}

} // namespace gaugeview
