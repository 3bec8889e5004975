// live_view.h - what the live window shows and drives, whichever it runs:
// one gauge with its scenario player (LiveGauge), or a panel window of a
// panel.cfg (LivePanel). The window asks a LiveView for its frame, sends it
// clicks in frame pixels, runs its passes and lists its readout; no caller
// asks which kind it has.
//
// Everything a view shows that changes is also printed on the console, one
// line each, beginning "window:" (LiveLog), for tests and users to follow.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/panel_host.h"
#include "engine/live/panel_shows.h"
#include "engine/live/problem_list.h"
#include "engine/pictures/picture.h"
#include "lib/tool_base/error.h"

namespace gaugeview {

struct Scenario;
class LayoutEditor;

// The "window: ..." lines on the console, and problems on the error output
// after what the console holds.
class LiveLog {
  public:
    explicit LiveLog(std::FILE* out, std::FILE* errors = stderr) : out_(out), errors_(errors) {}
    [[gnu::format(gnu_printf, 2, 3)]] void say(const char* format, ...) const;
    // A line of the error output, as is.
    void problem(const std::string& line) const;
    std::FILE* out() const { return out_; }

  private:
    std::FILE* out_;
    std::FILE* errors_;
};

// printf into a string.
[[gnu::format(gnu_printf, 1, 2)]] std::string formatted(const char* format, ...);

struct ReadoutLine {
    std::string text;
    bool alert = false; // shown in red
    bool operator==(const ReadoutLine&) const = default;
};

// A mouse area's outline, in frame pixels, [left, right) by [top, bottom).
struct Outline {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string label;
};

// The mouse area a left press would reach, and whose it is: in a panel
// window "gauge00 Vexlo", for one gauge "".
struct PointedArea {
    MouseArea area;
    std::string owner;
};

// A click, as the readout shows the last one.
struct ClickReport {
    int entry = 0; // the mouse list entry reached; 0 for none
    int x = 0, y = 0;
    std::string owner; // as PointedArea's
};

class LiveView {
  public:
    explicit LiveView(LiveLog log) : log_(log) {}
    virtual ~LiveView() = default;
    LiveView(const LiveView&) = delete;
    LiveView& operator=(const LiveView&) = delete;

    // Loads and starts what the view runs and draws its first frame; throws
    // (HostError, ScenarioError, ...) when that cannot be done.
    virtual void load() = 0;
    // Stops it as the end of a headless run does (not a gauge that faulted).
    virtual void unload() = 0;
    virtual bool loaded() const = 0;
    // The files whose rewrite reload() picks up; none when it cannot.
    virtual std::vector<std::string> watched_files() const { return {}; }
    // Loads what the view runs afresh from its files, as load() does, once
    // they have proved sound: when they do not, what runs now runs on and
    // the message is returned.
    virtual std::optional<std::string> reload() { return "nothing to reload"; }
    // What the "reloaded" line adds about what runs now (", ..."), if anything.
    virtual std::string reload_note() const { return {}; }
    // Whether a reload keeps the variables flown so far; a view that plays
    // a scenario plays it from its start instead, on the values a fresh
    // start gives, so that its expectations hold as in a headless run.
    virtual bool keeps_variables() const { return true; }
    // The same gauge playing `scenario` from its start, as a new view not
    // yet loaded (the window's Open scenario); throws HostError saying why
    // when this view plays none.
    virtual std::unique_ptr<LiveView> with_scenario(Scenario scenario) const;
    virtual const Picture* frame() const = 0;
    virtual std::string title() const = 0;
    // Where the gauge's top-left lies on the frame (0, 0 for a panel window).
    virtual int place_x() const { return 0; }
    virtual int place_y() const { return 0; }
    // Log lines after the window's "opened" line (a panel window's places).
    virtual void log_places() const {}

    // Frame pixel (fx, fy): a mouse action, logged; nothing when the view
    // is stopped or nothing is loaded.
    virtual std::optional<ClickReport> click(int fx, int fy, std::uint32_t action,
                                             const char* name) = 0;
    // The held action at (fx, fy) in a pass: the entry reached, 0 for none.
    virtual int hold(int fx, int fy) = 0;
    virtual std::optional<PointedArea> area_at(int fx, int fy) const = 0;
    // One update pass: the gauge's update (or the scenario's next pass), and
    // the frame drawn afresh.
    virtual void pass() = 0;
    // Draws the frame afresh after a change by hand, as the next pass would.
    virtual void refresh() = 0;

    virtual double variable(std::uint32_t token) const = 0;
    virtual void set_variable(std::uint32_t token, double value) = 0;

    // The layout mode, a panel window's: its editor while it is on.
    virtual LayoutEditor* layout() { return nullptr; }
    // Turns it on or off; the message when it cannot be turned on.
    virtual std::optional<std::string> set_layout(bool on);

    virtual std::vector<Outline> outlines() const = 0;
    // The readout: the frame's size line, the word for a running view, two
    // lines about what runs, the blocks of each gauge, and lines of gauges
    // not drawn.
    virtual std::string size_line(int zoom) const = 0;
    virtual const char* running_word() const { return "running"; }
    virtual std::vector<std::string> about_lines() const = 0;
    virtual std::vector<std::vector<ReadoutLine>> gauge_blocks() const = 0;
    virtual std::vector<ReadoutLine> not_drawn_lines() const { return {}; }
    // What is wrong with what the view runs, as the console lists it: a
    // panel.cfg's warnings and what is not drawn, a scenario's failed
    // expectations.
    virtual std::vector<Problem> problems() const { return {}; }
    // A message of the view's files ("<file>:<line>: ...", a reload
    // refused) as a problem: the line and the gauge it names.
    virtual Problem problem_of(const std::string& message) const { return {.text = message}; }
    // The part of the frame a problem names (a gauge's place, the window of
    // a background), in frame pixels; nothing when it names none.
    virtual std::optional<Outline> place_of(const Problem&) const { return std::nullopt; }
    // What changed since the last call, on the log.
    virtual void log_changes() = 0;

    // The windows of a whole panel (none for one gauge or one window), by
    // number, 0 for Window00: how many, the title of one, whether it is open;
    // toggle_window() opens or closes it, as Shift and its number does.
    virtual int window_count() const { return 0; }
    virtual std::string window_title(int) const { return {}; }
    virtual bool window_open(int) const { return false; }
    virtual void toggle_window(int) {}
    // A panel.cfg's view: how it shows the panel (none for one gauge), and
    // the same panel shown as `show`, a new view not yet loaded.
    virtual std::optional<PanelShow> panel_show() const { return std::nullopt; }
    virtual std::unique_ptr<LiveView> shown_as(const PanelShow&) const { return nullptr; }

    // The window closes: where a scenario stopped, if it did not finish.
    virtual void closing() const {}
    // The exit status of the run so far: 2 when stopped by a fault.
    virtual int exit_status() const = 0;

    // The parts of frame() changed since the last call (all of it after a
    // load), apart from one another, for a window to repaint.
    std::vector<Clip> take_changes();

    long passes() const { return passes_; }
    bool stopped() const { return fault_; }
    const std::string& stop_message() const { return fault_message_; }
    // A line that cannot be carried out, or a fault: the passes stop and it
    // is shown until the window closes.
    void stop(const std::string& message, bool logged);
    void clear_stop();

  protected:
    // Runs gauge code; a throw stops the view (see stop()).
    template <typename Body> bool guarded(Body body) {
        try {
            body();
            return true;
        } catch (const std::exception& error) {
            stop(user_message(error), true);
            return false;
        }
    }

    // The frame changed in `area`, or all of it (a new frame).
    void frame_changed(Clip area) { add_area(changes_, area); }
    void frame_changed_all() { whole_changed_ = true; }
    // The areas a panel's composition changed, handed on as the screen
    // paints them best.
    void frame_changed(const std::vector<Clip>& areas);

    LiveLog log_;
    long passes_ = 0; // since loading
    double loaded_at_ = 0.0;

  private:
    bool fault_ = false;
    std::string fault_message_;
    std::vector<Clip> changes_;
    bool whole_changed_ = true;
};

// What a view's log has shown of one gauge, so that only changes are logged.
class GaugeLogState {
  public:
    void reset(const PanelHost& host);
    // Elements shown or hidden, needle values, key events; each line starts
    // with `prefix` ("gauge00 Vexlo: " in a panel window).
    void log_changes(PanelHost& host, const std::string& prefix, const LiveLog& log);

  private:
    std::vector<double> needles_;
    std::vector<int> shown_;
    std::size_t keys_ = 0;
};

// The readout's block for one gauge: (its name, if `name` is given) the
// variables it reads, its elements with the needles' values, its key events.
std::vector<ReadoutLine> gauge_block(PanelHost& host, const std::string& name);

} // namespace gaugeview
