// live_panel.cpp - a panel window in the live window.

#include "live_panel.h"

#include <algorithm>

#include "engine/base/exit_status.h"
#include "engine/base/file_names.h"
#include "engine/live/window_layout.h"
#include "engine/panel/gauge_places.h"
#include "engine/pictures/picture.h"
#include "engine/scenario/scenario.h"
#include "lib/formats/text_escape.h"

namespace gaugeview {

// Shows a whole panel window live: the window as read, the libraries it names and the running
// gauges are built together as one Opened and then taken over by start(). A reload builds the new
// set beside the running one and replaces it only after the zoom and lost() have raised no
// objection; otherwise the old panel runs on and the refused files are watched too. A fault in one
// gauge is listed as a problem and the others go on, unlike a stop, which ends clicks on the whole
// window. running_ must go before libraries_, while window_ stays after an unload for the title,
// the problems and the next load.
LivePanel::LivePanel(LivePanelOptions options, LiveLog log)
    : RunningView(log), options_(std::move(options)),
      window_(std::make_shared<const PanelWindow>(std::move(options_.window))) {}

// The running gauges go before the libraries they run from.
LivePanel::~LivePanel() {
    running_.reset();
}

// The name the log, outlines and problem lines share, such as "gauge00 Vexlo".
std::string LivePanel::name_of(const WindowGauge& gauge) {
    return gauge.line->key + " " + gauge.line->library;
}

// A window too large for the zoom is refused with the zoom that fits.
void LivePanel::check_zoom(const RunningWindow& running) const {
    // Takes the window as an argument rather than reading running_, so a new one can be refused
    // before it replaces anything.
    if (const auto problem = zoom_problem({running.frame().width(), running.frame().height()},
                                          options_.source->zoom, "window")) {
        throw HostError(*problem);
    }
}

// The engine plays a scenario on a whole window only headless, its frames
// written as it goes.
std::unique_ptr<LiveView> LivePanel::with_scenario(Scenario scenario) const {
    throw HostError(scenario.file +
                    ": a scenario plays on one gauge in the live window, not on "
                    "a panel window (gaugeview --panel-cfg <panel.cfg> <scenario> plays it on the "
                    "whole window, headless)");
}

// Changes nothing in this view, so a throw at any step leaves the running panel alone. The window
// and the libraries are held by pointer: moving the Opened about does not move the objects the
// RunningWindow was built on.
LivePanel::Opened LivePanel::open(std::shared_ptr<const PanelWindow> window) const {
    Opened opened;
    opened.window = std::move(window);
    opened.libraries = options_.source->open_libraries();
    opened.running =
        std::make_unique<RunningWindow>(*opened.window, *opened.libraries, options_.source->trace);
    return opened;
}

// A restart runs the panel that runs now afresh, a reload's as well as the
// first.
void LivePanel::load() {
    // Uses the window already read, not the panel.cfg on the disk. A throw here or from the zoom
    // check leaves the members as they were.
    Opened opened = open(window_);
    check_zoom(*opened.running);
    start(std::move(opened));
    take_up_layout();
}

void LivePanel::start(Opened opened) {
    // What ran before must be unloaded by now, as replace_with() does: libraries_ is replaced
    // ahead of running_, which would take the libraries from under gauges still running.
    window_ = std::move(opened.window);
    libraries_ = std::move(opened.libraries);
    running_ = std::move(opened.running);
    // The count is an index into the running window's own list. Left at 3 from an old window, it
    // would hide the first three problems of the new one.
    problems_reported_ = 0;
    for (const std::string& warning : running_->warnings()) {
        // Logged without setting problems_, so a warning alone does not change the exit status.
        log_.problem(warning); // a gauge wholly outside the window
    }
    running_->start();
    // One pass at once, so that the first frame shown is drawn and problems found by starting and
    // by flying are reported together. It is not counted: passes_ is set to 0 below.
    running_->pass();
    report_problems();
    frame_changed_all();
    passes_ = 0;
    // One state per gauge, at the gauge's index, which log_changes() relies on. The old states are
    // dropped, not reused.
    logged_.assign(running_->gauges().size(), GaugeLogState{});
    blocks_.clear();
    for (std::size_t i = 0; i < logged_.size(); ++i) {
        // The host is read only for a gauge that runs; the others keep an empty state.
        if (running_->gauges()[i].running()) {
            logged_[i].reset(*running_->gauges()[i].host);
        }
    }
}

// The new panel is read and its libraries opened and checked beside the
// panel running; it replaces that one only when nothing it had is lost.
// What it lacks from the start (a library never found) does not hold it
// back: it is drawn as its outline, as at the first load.
std::optional<std::string> LivePanel::reload() {
    // With the layout mode on, the reload takes a path of its own; otherwise the panel.cfg is read
    // from the disk again for the same section.
    if (layout_) {
        return reload_laid_out();
    }
    return replace_with([&] { return load_panel_window(window_->cfg_file, window_->section); });
}

// The reading is passed in as a function so that it runs inside the try below, and an unreadable
// panel.cfg is refused like any other failure. A message returned means the old panel runs on.
std::optional<std::string> LivePanel::replace_with(const std::function<PanelWindow()>& read) {
    refused_files_.clear();
    Opened fresh;
    try {
        fresh = open(std::make_shared<const PanelWindow>(read()));
        check_zoom(*fresh.running);
    } catch (const std::exception& error) {
        // Set only when open() got through, so it was the zoom check that threw. After an earlier
        // throw, fresh is still empty and has no files to list.
        if (fresh.running) {
            refused_files_ = files_of(*fresh.window, *fresh.running, *fresh.libraries);
        }
        return user_message(error);
    }
    if (const auto problem = lost(*fresh.running)) {
        // The refused panel may name files the running one does not. Watching them lets a change
        // to one of them be noticed as well.
        refused_files_ = files_of(*fresh.window, *fresh.running, *fresh.libraries);
        return problem;
    }
    for (const std::string& warning : fresh.window->warnings) {
        log_.problem(warning);
    }
    // The gauges install with the values flown so far, as they run on.
    if (running_) {
        // Has to stand before unload(), which drops running_ and its variables, and before
        // start(), which starts the new gauges.
        for (const auto& [token, value] : running_->variables()) {
            fresh.running->set_variable(token, value);
        }
    }
    unload();
    clear_stop();
    // Cleared between the two calls on purpose: unload() may report last problems of the old
    // window and set it, and start() sets it again for the new window's own.
    problems_ = false;
    start(std::move(fresh));
    return std::nullopt;
}

// Tells what the new window lacks that the old one had, as the first such problem found. Gauges
// whose lines were taken out are not looked for, so removing one is no loss.
std::optional<std::string> LivePanel::lost(const RunningWindow& fresh) const {
    if (!running_) {
        return std::nullopt;
    }
    // A background that was already missing does not hold the reload back; one that was fine and
    // now fails does.
    if (!running_->background_problem() && fresh.background_problem()) {
        return fresh.background_problem();
    }
    for (const WindowGauge& g : fresh.gauges()) {
        if (g.module != nullptr) {
            continue;
        }
        const auto& old = running_->gauges();
        // Matched by library, not by number, so a renumbered line still counts as the same gap. If
        // Vexlo had no module before, it may lack one again; a line just added for a library that
        // can't be opened matches nothing old and refuses the reload.
        const bool never_drawn = std::any_of(old.begin(), old.end(), [&](const WindowGauge& o) {
            return o.module == nullptr && same_name(o.line->library, g.line->library);
        });
        if (!never_drawn) {
            return g.problem;
        }
    }
    return std::nullopt;
}

// Takes its window as arguments because it serves both the running panel and a refused one.
std::vector<std::string> LivePanel::files_of(const PanelWindow& window,
                                             const RunningWindow& running,
                                             const GaugeLibraries& libraries) {
    std::vector<std::string> files = {window.cfg_file};
    if (!running.background_file().empty()) {
        files.push_back(running.background_file());
    }
    for (const std::string& library : libraries.files()) {
        files.push_back(library);
    }
    return files;
}

std::vector<std::string> LivePanel::watched_files() const {
    // With nothing running, the panel.cfg alone is known, and watching it is enough to notice an
    // edit.
    std::vector<std::string> files = running_ ? files_of(*window_, *running_, *libraries_)
                                              : std::vector<std::string>{window_->cfg_file};
    for (const std::string& file : refused_files_) {
        // The two sets can overlap, so a file in both is listed once.
        if (std::find(files.begin(), files.end(), file) == files.end()) {
            files.push_back(file);
        }
    }
    return files;
}

std::string LivePanel::reload_note() const {
    return running_ ? formatted(", %d of %zu gauges drawn", running_->gauges_drawn(),
                                running_->gauges().size())
                    : std::string();
}

void LivePanel::unload() {
    if (running_) {
        // Stopping can turn up further problems. They are reported before running_ goes, since the
        // list goes with it.
        running_->stop();
        report_problems();
    }
    // Gauges first, then the libraries whose code they run.
    running_.reset();
    libraries_.reset();
}

// The window's problems as they are found, on the console as --panel-cfg
// lists them.
void LivePanel::report_problems() {
    const auto& problems = running_->problems();
    // Goes on from where the last call ended: with two reported and three in the list, only the
    // third is logged. Needs running_ to be set.
    for (; problems_reported_ < problems.size(); ++problems_reported_) {
        problems_ = true;
        log_.problem(problems[problems_reported_]);
        log_.say("not drawn: %s", problems[problems_reported_].c_str());
    }
}

const Picture* LivePanel::frame() const {
    return running_ ? &running_->frame() : nullptr;
}

// Its name in the panel.cfg, or its section and the panel.cfg's file name.
std::string LivePanel::title() const {
    // Unsaved changes of the layout show as a star.
    const char* star = layout_ && layout_->modified() ? " *" : "";
    if (window_->title) {
        return formats::escaped_controls(*window_->title) + star;
    }
    std::string file = window_->cfg_file;
    // Either kind of slash ends the folder part, and a name without one is kept whole: section
    // Window00 of "a/b/panel.cfg" gives "[Window00] of panel.cfg", with a star while the layout
    // has unsaved changes.
    const auto slash = file.find_last_of("/\\");
    if (slash != std::string::npos) {
        file = file.substr(slash + 1);
    }
    return "[" + window_->section + "] of " + file + star;
}

void LivePanel::log_places() const {
    for (const WindowGauge& g : running_->gauges()) {
        log_.say("%s %s%s", name_of(g).c_str(), place_text(g, running_->units()).c_str(),
                 g.running() ? "" : ", not drawn");
    }
}

std::optional<ClickReport> LivePanel::click(int fx, int fy, std::uint32_t action,
                                            const char* name) {
    if (!running_ || stopped()) {
        return std::nullopt;
    }
    std::optional<RunningWindow::Reach> reached;
    try {
        reached = running_->click(fx, fy, action);
    } catch (const HostError&) {
        report_problems(); // the gauge is listed and outlined; the others go on
        return std::nullopt;
    }
    // Off every mouse area there is still a report, with entry 0 and no owner. An empty return
    // means the click was not carried out.
    if (!reached) {
        log_.say("click at window (%d, %d) %s: no mouse area", fx, fy, name);
        return ClickReport{0, fx, fy, ""};
    }
    const std::string owner = name_of(running_->gauges()[std::size_t(reached->gauge)]);
    log_.say("click at window (%d, %d) %s: %s at gauge (%d, %d): mouse list entry %d", fx, fy, name,
             owner.c_str(), reached->x, reached->y, reached->area.entry);
    // The report keeps the window's coordinates; the gauge's own appear only in the log line
    // above.
    return ClickReport{reached->area.entry, fx, fy, owner};
}

int LivePanel::hold(int fx, int fy) {
    if (!running_ || stopped()) {
        return 0;
    }
    try {
        const auto reached = running_->click(fx, fy, MOUSE_LEFT_HELD);
        return reached ? reached->area.entry : 0;
    } catch (const HostError&) {
        return 0; // listed with the gauge's line at the pass; the others go on
    }
}

std::optional<PointedArea> LivePanel::area_at(int fx, int fy) const {
    if (!running_) {
        return std::nullopt;
    }
    // reach() finds the area without clicking it, so a stopped window can still be pointed at.
    const auto reached = running_->reach(fx, fy, MOUSE_LEFT_PRESS);
    if (!reached) {
        return std::nullopt;
    }
    return PointedArea{reached->area, name_of(running_->gauges()[std::size_t(reached->gauge)])};
}

// Each gauge's areas where the window shows them, labelled with the gauge's
// number and the entry ("0:3").
std::vector<Outline> LivePanel::outlines() const {
    std::vector<Outline> outlines;
    if (!running_) {
        return outlines;
    }
    for (const WindowGauge& g : running_->gauges()) {
        if (!g.running()) {
            continue;
        }
        for (const MouseArea& a : g.host->mouse_areas()) {
            const auto [x0, x1] = g.window_span(a.x, a.x + a.width, true);
            const auto [y0, y1] = g.window_span(a.y, a.y + a.height, false);
            // An area left with no width or height in the window is not outlined.
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            // The spans count from the gauge's corner, so its place is added: a span of 15 to 35
            // in a gauge at x 200 runs from 215 to 235.
            outlines.push_back({g.x + x0, g.y + y0, g.x + x1, g.y + y1,
                                std::to_string(g.line->number) + ":" + std::to_string(a.entry)});
        }
    }
    return outlines;
}

std::string LivePanel::size_line(int zoom) const {
    return formatted("%d of %zu gauges drawn, zoom %d, frame %d by %d", running_->gauges_drawn(),
                     running_->gauges().size(), zoom, running_->frame().width(),
                     running_->frame().height());
}

std::vector<std::string> LivePanel::about_lines() const {
    // Two lines in either case; the second is empty while all is drawn.
    return {"panel window: flown by hand, one simulation for all",
            problems_ ? "not all drawn: the problems below say why" : ""};
}

std::vector<std::vector<ReadoutLine>> LivePanel::gauge_blocks() const {
    std::vector<std::vector<ReadoutLine>> blocks;
    if (layout_) {
        blocks.emplace_back();
        for (const std::string& line : layout_->readout()) {
            // The line that repeats the editor's problem is flagged, as not_drawn_lines() flags
            // its own.
            blocks.back().push_back({line, line == layout_->problem()});
        }
    }
    const auto& gauges = running_->gauges();
    // Memos are kept per gauge, not per block shown. If the second of three gauges does not run,
    // two blocks come out, from memos 0 and 2, and no memo changes its gauge.
    blocks_.resize(gauges.size());
    for (std::size_t i = 0; i < gauges.size(); ++i) {
        const WindowGauge& g = gauges[i];
        if (g.running()) {
            blocks.push_back(blocks_[i].block(
                *g.host, name_of(g) + ": " + formats::escaped(g.host->gauge_name()) + ", " +
                             place_text(g, running_->units())));
        }
    }
    return blocks;
}

// The other half of gauge_blocks(): a gauge is in one or the other, depending on whether it runs.
std::vector<ReadoutLine> LivePanel::not_drawn_lines() const {
    std::vector<ReadoutLine> lines;
    for (const WindowGauge& g : running_->gauges()) {
        if (!g.running()) {
            lines.push_back({name_of(g) + ": " + g.label, true});
        }
    }
    return lines;
}

// The panel.cfg's warnings, then what the window found, in the order of
// their lines.
std::vector<Problem> LivePanel::problems() const {
    std::vector<Problem> problems;
    for (const std::string& warning : window_->warnings) {
        problems.push_back(problem_of(warning));
    }
    if (running_) {
        // Problems before warnings, an order that lasts only among messages of the same line once
        // they are sorted.
        for (const auto* list : {&running_->problems(), &running_->warnings()}) {
            for (const std::string& text : *list) {
                problems.push_back(problem_of(text));
            }
        }
    }
    // A stable sort, so messages of one line keep the order they were gathered in. Those without a
    // line have 0 and come first.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return problems;
}

Problem LivePanel::problem_of(const std::string& message) const {
    Problem problem{.text = message, .line = message_line(message, window_->cfg_file)};
    // A message that names no line of this panel.cfg is left without a gauge or background, and
    // place_of() then finds no place for it.
    if (problem.line > 0) {
        problem.background = problem.line == window_->background_line;
        for (const PanelGaugeLine& g : window_->gauges) {
            if (g.line == problem.line) {
                problem.gauge = g.number;
            }
        }
    }
    return problem;
}

std::optional<Outline> LivePanel::place_of(const Problem& problem) const {
    if (!running_) {
        return std::nullopt;
    }
    // Tests whether a number is there, not its value, so gauge 0 is found too. It is the number
    // from the panel.cfg, not an index, hence the search.
    if (problem.gauge) {
        for (const WindowGauge& g : running_->gauges()) {
            if (g.line->number == *problem.gauge) {
                const Clip c = g.place();
                return Outline{c.x0, c.y0, c.x1, c.y1, name_of(g)};
            }
        }
    }
    if (problem.background) {
        return Outline{0, 0, running_->frame().width(), running_->frame().height(), "background"};
    }
    return std::nullopt;
}

void LivePanel::log_changes() {
    if (!running_) {
        return;
    }
    for (std::size_t i = 0; i < running_->gauges().size(); ++i) {
        WindowGauge& g = running_->gauges()[i];
        if (g.running()) {
            // The gauge's name goes in front because the gauges share one log.
            logged_[i].log_changes(*g.host, name_of(g) + ": ", log_);
        }
    }
}

int LivePanel::exit_status() const {
    // A stop comes first, then anything not drawn. problems_ outlasts unload(), so the status
    // still holds when asked after it.
    return stopped() ? EXIT_BAD_INPUT : problems_ ? EXIT_NOT_ALL_DRAWN : EXIT_ALL_HELD;
}

std::optional<PanelShow> LivePanel::panel_show() const {
    return PanelShow{options_.screen, true, window_->section};
}

// Makes a new view from the same source and log; this one is left as it is.
std::unique_ptr<LiveView> LivePanel::shown_as(const PanelShow& show) const {
    return panel_view(options_.source, show, log_);
}

} // namespace gaugeview
