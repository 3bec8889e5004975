// live_screen.cpp - the whole panel in the live window.

#include "live_screen.h"

#include <algorithm>

#include "engine/base/exit_status.h"
#include "engine/live/window_layout.h"
#include "engine/panel/gauge_places.h"
#include "engine/scenario/scenario.h"
#include "lib/formats/text_escape.h"

namespace gaugeview {

// The panel is moved out of options_ into cfg_, so options_.cfg is spent from here on: read the
// panel through cfg_, which reload() replaces.
LiveScreen::LiveScreen(LiveScreenOptions options, LiveLog log)
    : RunningView(log), options_(std::move(options)),
      cfg_(std::make_shared<const PanelScreenCfg>(std::move(options_.cfg))) {}

// The running gauges go before the libraries they run from.
LiveScreen::~LiveScreen() {
    // running_ belongs to the base class, which is destroyed after this class's own members;
    // without the reset libraries_ would go first.
    running_.reset();
}

// "Window01 gauge00 Vexlo".
std::string LiveScreen::name_of(int window, const WindowGauge& gauge) const {
    // Needs a loaded screen and a valid window index, since the section is read from the running
    // window.
    return running_->window(window).window().section + " " + gauge.line->key + " " +
           gauge.line->library;
}

// The engine plays a scenario on the whole screen only headless, its
// frames written as it goes.
std::unique_ptr<LiveView> LiveScreen::with_scenario(Scenario scenario) const {
    throw HostError(scenario.file +
                    ": a scenario plays on one gauge in the live window, not on "
                    "a whole panel (gaugeview --panel-cfg <panel.cfg> --screen <W>x<H> "
                    "<scenario> plays it on the whole screen, headless)");
}

// Builds a whole screen beside the one running and touches no member, so a throw leaves the view
// as it was. The screen is built on *opened.cfg and *opened.libraries; moving Opened moves just
// the pointers, so both stay at their addresses.
LiveScreen::Opened LiveScreen::open(std::shared_ptr<const PanelScreenCfg> cfg) const {
    Opened opened;
    opened.cfg = std::move(cfg);
    opened.libraries = options_.source->open_libraries();
    RunningScreen::Options screen;
    screen.size = options_.size;
    screen.view = options_.source->view;
    screen.trace = options_.source->trace;
    opened.running = std::make_unique<RunningScreen>(*opened.cfg, *opened.libraries, screen);
    return opened;
}

// A screen too large for the zoom is refused with the zoom that fits.
void LiveScreen::load() {
    // Checked before any library is opened. reload() needs no such check, as size and zoom come
    // from options_, which a reload does not change.
    if (const auto problem = zoom_problem({options_.size.width, options_.size.height},
                                          options_.source->zoom, "screen")) {
        throw HostError(*problem);
    }
    start(open(cfg_));
}

// Shared by load() and reload(). Whatever ran before must already be unloaded: cfg_ and libraries_
// are replaced ahead of running_, which would take them from under a screen still running.
void LiveScreen::start(Opened opened) {
    cfg_ = std::move(opened.cfg);
    libraries_ = std::move(opened.libraries);
    running_ = std::move(opened.running);
    // An index into this screen's own problems() list, so it starts over with each new screen.
    problems_reported_ = 0;
    // Warnings are logged as problems but leave problems_ alone, so they do not change the exit
    // status.
    for (const std::string& warning : running_->warnings()) {
        log_.problem(warning);
    }
    running_->start();
    // One pass is run before the report, so that problems from the start and from the first pass
    // are logged together; passes_ is zeroed afterwards and does not count it.
    running_->pass();
    report_problems();
    frame_changed_all();
    passes_ = 0;
    // One row per window and one state per gauge, undrawn gauges included, so that log_changes()
    // can use the same two indices. The states are taken after the first pass.
    logged_.assign(std::size_t(running_->windows()), {});
    for (int w = 0; w < running_->windows(); ++w) {
        const auto& gauges = running_->window(w).gauges();
        logged_[std::size_t(w)].assign(gauges.size(), GaugeLogState{});
        for (std::size_t i = 0; i < gauges.size(); ++i) {
            if (gauges[i].running()) {
                logged_[std::size_t(w)][i].reset(*gauges[i].host);
            }
        }
    }
}

// The panel read afresh runs once it is read and opened, with the values
// flown so far; a panel.cfg that cannot be read leaves the one running.
std::optional<std::string> LiveScreen::reload() {
    // Reading and opening come first, while the old screen still runs; a failure here returns the
    // message with nothing changed.
    Opened fresh;
    try {
        fresh = open(std::make_shared<const PanelScreenCfg>(load_panel_screen(cfg_->cfg_file)));
    } catch (const std::exception& error) {
        return user_message(error);
    }
    // Copied out now because unload() destroys the screen that holds them. A token listed by two
    // windows is set twice below, the later window's value last. With nothing loaded both lists
    // stay empty.
    std::vector<std::pair<std::uint32_t, double>> flown;
    std::vector<bool> shown;
    if (running_) {
        for (int w = 0; w < running_->windows(); ++w) {
            shown.push_back(running_->shown(w));
            for (const auto& [token, value] : running_->window(w).variables()) {
                flown.emplace_back(token, value);
            }
        }
    }
    for (const auto& [token, value] : flown) {
        fresh.running->set_variable(token, value);
    }
    // The windows open stay open, those closed closed.
    for (int w = 0; w < fresh.running->windows() && w < int(shown.size()); ++w) {
        // Windows are matched by index, not by section name: going from 3 windows to 5, windows 0
        // to 2 take over the old state and 3 and 4 keep the one they were opened with.
        fresh.running->show(w, shown[std::size_t(w)]);
    }
    // The order matters: unload() may still report problems of the old screen and set problems_,
    // so the flag is cleared after it, and before start(), which may set it for the new one.
    unload();
    clear_stop();
    problems_ = false;
    start(std::move(fresh));
    return std::nullopt;
}

// The panel.cfg is listed even with nothing loaded, so a change to it can still be noticed.
std::vector<std::string> LiveScreen::watched_files() const {
    std::vector<std::string> files = {cfg_->cfg_file};
    if (!running_) {
        return files;
    }
    for (int w = 0; w < running_->windows(); ++w) {
        const std::string& background = running_->window(w).background_file();
        // A window without a background has an empty name here, and a picture shared by several
        // windows is listed once.
        if (!background.empty() &&
            std::find(files.begin(), files.end(), background) == files.end()) {
            files.push_back(background);
        }
    }
    for (const std::string& library : libraries_->files()) {
        files.push_back(library);
    }
    return files;
}

std::string LiveScreen::reload_note() const {
    return running_ ? formatted(", %d windows, %d gauges drawn", running_->windows(),
                                running_->gauges_drawn())
                    : std::string();
}

// Problems are reported after stop() and before the reset, since the list goes with the screen.
// The gauges go before their libraries. cfg_ stays, so load() can run the same panel again; a
// second call finds nothing to stop.
void LiveScreen::unload() {
    if (running_) {
        running_->stop();
        report_problems();
    }
    running_.reset();
    libraries_.reset();
}

// Logs what was added since the last call: with 2 reported and 3 in the list, just the third is
// logged. This relies on problems() growing at its end, and on running_ being set. problems_ then
// stays set until a reload.
void LiveScreen::report_problems() {
    const std::vector<std::string> problems = running_->problems();
    for (; problems_reported_ < problems.size(); ++problems_reported_) {
        problems_ = true;
        log_.problem(problems[problems_reported_]);
        log_.say("not drawn: %s", problems[problems_reported_].c_str());
    }
}

// The picture belongs to running_, so the pointer is good until the next unload or reload.
const Picture* LiveScreen::frame() const {
    return running_ ? &running_->frame() : nullptr;
}

std::string LiveScreen::title() const {
    std::string file = cfg_->cfg_file;
    // Either separator counts, so "sim/panel\panel.cfg" gives "panel.cfg"; a name without one is
    // kept whole.
    const auto slash = file.find_last_of("/\\");
    if (slash != std::string::npos) {
        file = file.substr(slash + 1);
    }
    return "the panel of " + file +
           formatted(", %d by %d", options_.size.width, options_.size.height);
}

void LiveScreen::log_places() const {
    // Needs a loaded screen. Closed windows and undrawn gauges are listed too, each marked as
    // such.
    for (int w = 0; w < running_->windows(); ++w) {
        const ScreenPlace& p = running_->place(w);
        const RunningWindow& window = running_->window(w);
        log_.say("%s at (%d, %d), %d by %d on the screen%s", window.window().section.c_str(), p.x,
                 p.y, p.width, p.height, running_->shown(w) ? "" : ", closed");
        for (const WindowGauge& g : window.gauges()) {
            log_.say("%s %s%s", name_of(w, g).c_str(), place_text(g, window.units()).c_str(),
                     g.running() ? "" : ", not drawn");
        }
    }
}

std::optional<ClickReport> LiveScreen::click(int fx, int fy, std::uint32_t action,
                                             const char* name) {
    // Nothing is returned when the click could not be played: no screen, a stopped one, or a gauge
    // failing on it. A click that hits no mouse area does return a report, with entry 0 and no
    // owner.
    if (!running_ || stopped()) {
        return std::nullopt;
    }
    std::optional<RunningScreen::Reach> reached;
    try {
        reached = running_->click(fx, fy, action);
    } catch (const HostError&) {
        report_problems();
        return std::nullopt;
    }
    if (!reached) {
        log_.say("click at screen (%d, %d) %s: no mouse area", fx, fy, name);
        return ClickReport{0, fx, fy, ""};
    }
    const RunningWindow& window = running_->window(reached->window);
    const std::string owner =
        name_of(reached->window, window.gauges()[std::size_t(reached->in.gauge)]);
    log_.say("click at screen (%d, %d) %s: %s at gauge (%d, %d): mouse list entry %d", fx, fy, name,
             owner.c_str(), reached->in.x, reached->in.y, reached->in.area.entry);
    return ClickReport{reached->in.area.entry, fx, fy, owner};
}

// The held button's counterpart of click(), without log lines. A miss, a stopped screen and a
// failing gauge all give 0; problems added meanwhile wait for the next report_problems().
int LiveScreen::hold(int fx, int fy) {
    if (!running_ || stopped()) {
        return 0;
    }
    try {
        const auto reached = running_->click(fx, fy, MOUSE_LEFT_HELD);
        return reached ? reached->in.area.entry : 0;
    } catch (const HostError&) {
        return 0;
    }
}

std::optional<PointedArea> LiveScreen::area_at(int fx, int fy) const {
    if (!running_) {
        return std::nullopt;
    }
    // reach() looks up the area a left press would hit without playing the click, so pointing
    // leaves the gauges alone. A stopped screen still answers.
    const auto reached = running_->reach(fx, fy, MOUSE_LEFT_PRESS);
    if (!reached) {
        return std::nullopt;
    }
    const RunningWindow& window = running_->window(reached->window);
    return PointedArea{reached->in.area,
                       name_of(reached->window, window.gauges()[std::size_t(reached->in.gauge)])};
}

// Each open window's gauges' areas where the screen shows them, labelled
// with the window's and the gauge's numbers and the entry ("01:0:3").
std::vector<Outline> LiveScreen::outlines() const {
    std::vector<Outline> outlines;
    if (!running_) {
        return outlines;
    }
    for (const int w : running_->order()) {
        if (!running_->shown(w)) {
            continue;
        }
        const ScreenPlace& p = running_->place(w);
        const RunningWindow& window = running_->window(w);
        // 64-bit, so that the products below are not computed in int.
        const std::int64_t fw = window.frame().width(), fh = window.frame().height();
        // The first screen pixel showing window pixel `v`, as the screen
        // scales the window.
        const auto across = [&](int v) {
            // Rounds up. A window 640 wide shown 320 wide at x 100 puts window pixel 3 at 100 +
            // (960 + 639) / 640 = 102: screen pixel 101 still shows window pixel 2.
            return p.x + int((v * std::int64_t(p.width) + fw - 1) / fw);
        };
        const auto down = [&](int v) {
            return p.y + int((v * std::int64_t(p.height) + fh - 1) / fh);
        };
        for (const WindowGauge& g : window.gauges()) {
            if (!g.running()) {
                continue;
            }
            for (const MouseArea& a : g.host->mouse_areas()) {
                // The spans are relative to the gauge's corner, hence g.x and g.y added below. The
                // far edges are exclusive.
                const auto [x0, x1] = g.window_span(a.x, a.x + a.width, true);
                const auto [y0, y1] = g.window_span(a.y, a.y + a.height, false);
                // substr(6) drops "Window" from a section such as "Window01", leaving "01"; the
                // section must have at least six characters.
                const Outline o{across(g.x + x0), down(g.y + y0), across(g.x + x1), down(g.y + y1),
                                window.window().section.substr(6) + ":" +
                                    std::to_string(g.line->number) + ":" + std::to_string(a.entry)};
                // An area can shrink to nothing: at half size, window pixels 3 to 4 both map to
                // offset 2, and no outline is made.
                if (o.right > o.left && o.bottom > o.top) {
                    outlines.push_back(o);
                }
            }
        }
    }
    return outlines;
}

std::string LiveScreen::size_line(int zoom) const {
    // Counts the undrawn gauges as well, to set against gauges_drawn().
    int gauges = 0;
    for (int w = 0; w < running_->windows(); ++w) {
        gauges += int(running_->window(w).gauges().size());
    }
    return formatted("%d windows, %d of %d gauges drawn, zoom %d, screen %d by %d",
                     running_->windows(), running_->gauges_drawn(), gauges, zoom,
                     running_->frame().width(), running_->frame().height());
}

std::vector<std::string> LiveScreen::about_lines() const {
    return {"the whole panel: Shift+1 to Shift+9 open and close its windows",
            problems_ ? "not all drawn: the console lists why" : ""};
}

// By window, then by gauge; closed windows' gauges run on, as the
// simulator runs them, and are listed too.
std::vector<std::vector<ReadoutLine>> LiveScreen::gauge_blocks() const {
    std::vector<std::vector<ReadoutLine>> blocks;
    for (int w = 0; w < running_->windows(); ++w) {
        const RunningWindow& window = running_->window(w);
        for (const WindowGauge& g : window.gauges()) {
            // Gauges skipped here have no block; not_drawn_lines() lists them instead, by the
            // opposite test.
            if (g.running()) {
                blocks.push_back(
                    gauge_block(*g.host, name_of(w, g) + (running_->shown(w) ? "" : " (closed)") +
                                             ": " + formats::escaped(g.host->gauge_name()) + ", " +
                                             place_text(g, window.units())));
            }
        }
    }
    return blocks;
}

std::vector<ReadoutLine> LiveScreen::not_drawn_lines() const {
    std::vector<ReadoutLine> lines;
    for (int w = 0; w < running_->windows(); ++w) {
        for (const WindowGauge& g : running_->window(w).gauges()) {
            if (!g.running()) {
                lines.push_back({name_of(w, g) + ": " + g.label, true});
            }
        }
    }
    return lines;
}

void LiveScreen::log_changes() {
    if (!running_) {
        return;
    }
    for (int w = 0; w < running_->windows(); ++w) {
        auto& gauges = running_->window(w).gauges();
        for (std::size_t i = 0; i < gauges.size(); ++i) {
            if (gauges[i].running()) {
                // The indices fit because start() sized logged_ from this same screen.
                logged_[std::size_t(w)][i].log_changes(*gauges[i].host,
                                                       name_of(w, gauges[i]) + ": ", log_);
            }
        }
    }
}

int LiveScreen::exit_status() const {
    // A stop outranks undrawn gauges when both apply.
    return stopped() ? EXIT_BAD_INPUT : problems_ ? EXIT_NOT_ALL_DRAWN : EXIT_ALL_HELD;
}

int LiveScreen::window_count() const {
    return running_ ? running_->windows() : int(cfg_->windows.size());
}

// Read from cfg_, so it answers before loading too. A window without a title goes by its section,
// and a number out of range gives an empty string.
std::string LiveScreen::window_title(int number) const {
    if (number < 0 || number >= int(cfg_->windows.size())) {
        return {};
    }
    const PanelWindow& w = cfg_->windows[std::size_t(number)];
    return w.title ? formats::escaped(*w.title) : w.section;
}

bool LiveScreen::window_open(int number) const {
    return running_ && number >= 0 && number < running_->windows() && running_->shown(number);
}

void LiveScreen::toggle_window(int number) {
    if (!running_ || number < 0 || number >= running_->windows()) {
        return;
    }
    const bool open = !running_->shown(number);
    running_->show(number, open);
    // Closing a window leaves last_opened_ as it is; panel_show() checks that the window is still
    // open before using it.
    last_opened_ = open ? number : last_opened_;
    frame_changed(running_->changed());
    log_.say("%s %s", running_->window(number).window().section.c_str(),
             open ? "opened" : "closed");
}

// Picks the window to show alone: the one last opened by hand if it is still open, else the open
// one nearest the end of order(). With nothing loaded or all closed, the section of window 0
// stands.
std::optional<PanelShow> LiveScreen::panel_show() const {
    PanelShow show{options_.size, false, window_section_name(0)};
    if (!running_) {
        return show;
    }
    int alone =
        last_opened_ >= 0 && last_opened_ < running_->windows() && running_->shown(last_opened_)
            ? last_opened_
            : -1;
    // With order 0, 1, 2 and window 2 closed, the first step leaves alone at -1, the second sets
    // it to 1 and the loop ends.
    for (auto w = running_->order().rbegin(); alone < 0 && w != running_->order().rend(); ++w) {
        alone = running_->shown(*w) ? *w : -1;
    }
    if (alone >= 0) {
        show.section = running_->window(alone).window().section;
    }
    return show;
}

std::unique_ptr<LiveView> LiveScreen::shown_as(const PanelShow& show) const {
    return panel_view(options_.source, show, log_);
}

} // namespace gaugeview
