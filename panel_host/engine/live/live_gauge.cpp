// live_gauge.cpp - one gauge in the live window, with its scenario player.

#include "live_gauge.h"

#include "engine/base/counted.h"
#include "engine/base/exit_status.h"
#include "engine/scenario/run_report.h"
#include "lib/formats/text_escape.h"

namespace gaugeview {

// Runs one gauge for the live window: a library is opened, a host built on it, and a scenario
// player steps the host one pass at a time, first through the scenario's lines, then by hand.
// load() and reload() both end in start(), which sets up the module, host and player; unload()
// takes them down in the opposite order. Calls that run the gauge's code go through guarded() once
// it is started, and stopped() keeps later ones out. Results come from the player while there is
// one, and from the copy kept in result_ after that.
LiveGauge::LiveGauge(LiveGaugeOptions options, LiveLog log, const TimeSource& time)
    : LiveView(log), options_(std::move(options)), time_(time) {
    run_options_.out_dir = options_.out_dir;
    run_options_.zoom = options_.zoom;
    run_options_.log = log.out();
    run_options_.errors = stderr;
    run_options_.paced = true;
    // Without a scenario an empty one stands in, named after the library, so start() can build a
    // player either way. Whether a scenario was given is told by options_.scenario, not by
    // scenario_.
    scenario_ = options_.scenario ? *options_.scenario : Scenario{options_.library, {}};
}

// Members go in the reverse of their order in the class: player_, then host_, then module_. Moving
// module_ below host_ there would drop the library before the host built on it. finish() is not
// run here; that is unload()'s work.
LiveGauge::~LiveGauge() = default;

void LiveGauge::load() {
    auto module = options_.open();
    // An exception from this line or the one before reaches the caller with module_, host_ and
    // player_ as they were, since start() has not been entered.
    auto host = std::make_unique<PanelHost>(*module, PanelHost::Options(options_.panel));
    start(std::move(module), std::move(host));
}

std::vector<std::string> LiveGauge::watched_files() const {
    std::vector<std::string> files = {options_.library};
    if (options_.scenario) {
        files.push_back(options_.scenario->file);
    }
    return files;
}

// The new build is opened and checked, and the scenario read, beside the
// one running; only when both are sound do they replace it.
std::optional<std::string> LiveGauge::reload() {
    std::optional<Scenario> scenario;
    std::shared_ptr<const LoadedModule> module;
    std::unique_ptr<PanelHost> host;
    try {
        if (options_.scenario) {
            // The scenario is read first, so a bad scenario file is reported without the library
            // being opened.
            scenario = load_scenario(options_.scenario->file);
        }
        module = options_.open();
        host = std::make_unique<PanelHost>(*module, PanelHost::Options(options_.panel));
    } catch (const std::exception& error) {
        return user_message(error);
    }
    // unload() has to come before clear_stop(): it asks stopped() whether the old player may still
    // finish, and a cleared stop would run a gauge that had already been stopped.
    unload();
    clear_stop();
    if (scenario) {
        // Copied here and moved on the next line; the other way round, options_ would be given a
        // scenario already emptied by the move.
        options_.scenario = scenario;
        scenario_ = std::move(*scenario);
    }
    try {
        start(std::move(module), std::move(host));
    } catch (const std::exception& error) {
        // The old gauge is gone by now, so a failure can't be answered by keeping it. It becomes a
        // stop of the new one, and the caller still gets no message back because the replacement
        // did take place.
        stop(user_message(error), true);
    }
    return std::nullopt;
}

std::string LiveGauge::reload_note() const {
    return options_.scenario ? ", scenario " + scenario_.file + " from its start" : std::string();
}

// Works on a copy of the options, so this view and its gauge are untouched. The new view is not
// loaded yet, and it shares the time source by reference, which must outlive both.
std::unique_ptr<LiveView> LiveGauge::with_scenario(Scenario scenario) const {
    LiveGaugeOptions options = options_;
    options.scenario = std::move(scenario);
    return std::make_unique<LiveGauge>(std::move(options), log_, time_);
}

void LiveGauge::start(std::shared_ptr<const LoadedModule> module, std::unique_ptr<PanelHost> host) {
    // A gauge still running must be unloaded before this, as reload() does: module_ is replaced
    // ahead of host_, so the old host would lose this hold on its library.
    module_ = std::move(module);
    host_ = std::move(host);
    // The callback may be empty, and calling an empty std::function throws. It sees the host
    // before the player has started it.
    if (options_.loaded) {
        options_.loaded(*host_);
    }
    player_ = std::make_unique<ScenarioPlayer>(*host_, scenario_, run_options_);
    player_->start();
    // Drawn once before any pass, so the window has a picture to show as soon as the load is over.
    host_->draw();
    frame_changed_all();
    passes_ = 0;
    scenario_done_ = false;
    result_ = {};
    loaded_at_ = time_.now();
    logged_.reset(*host_);
}

void LiveGauge::unload() {
    if (player_) {
        result_ = player_->result();
        // A stopped gauge is not run again, not even to finish. A second unload() finds no player
        // and leaves result_ alone.
        if (!stopped()) {
            guarded([&] { player_->finish(); });
        }
    }
    // The player works on the host and the host on the module, so they go in that order.
    player_.reset();
    host_.reset();
    module_.reset();
}

const Picture* LiveGauge::frame() const {
    return host_ ? &host_->panel_picture() : nullptr;
}

std::string LiveGauge::title() const {
    return host_ ? formats::escaped(host_->gauge_name()) : std::string();
}

// Frame pixels become the gauge's own by taking off its place: with the gauge at (100, 40), a
// click at (130, 50) is (30, 10). No report means the click did not go through (nothing loaded,
// stopped, or the call failed); a report with entry 0 means it went through and met no mouse area.
std::optional<ClickReport> LiveGauge::click(int fx, int fy, std::uint32_t action,
                                            const char* name) {
    if (!host_ || stopped()) {
        return std::nullopt;
    }
    const int gx = fx - host_->gauge_x();
    const int gy = fy - host_->gauge_y();
    ClickOutcome outcome;
    if (!guarded([&] { outcome = host_->click(gx, gy, action); })) {
        return std::nullopt;
    }
    if (outcome.entry != 0) {
        log_.say("click at gauge (%d, %d) %s: mouse list entry %d", gx, gy, name, outcome.entry);
    } else {
        log_.say("click at gauge (%d, %d) %s: no mouse area", gx, gy, name);
    }
    return ClickReport{outcome.entry, gx, gy, ""};
}

int LiveGauge::hold(int fx, int fy) {
    // Stays 0 when nothing is loaded, the gauge is stopped or the call fails, so the caller can't
    // tell these from a place without an area.
    int entry = 0;
    if (host_ && !stopped()) {
        guarded([&] {
            entry =
                host_->click(fx - host_->gauge_x(), fy - host_->gauge_y(), MOUSE_LEFT_HELD).entry;
        });
    }
    return entry;
}

// Looks up without clicking, so it goes on answering for a stopped gauge.
std::optional<PointedArea> LiveGauge::area_at(int fx, int fy) const {
    if (!host_) {
        return std::nullopt;
    }
    const auto area =
        host_->area_at(fx - host_->gauge_x(), fy - host_->gauge_y(), MOUSE_LEFT_PRESS);
    return area ? std::optional<PointedArea>(PointedArea{*area, ""}) : std::nullopt;
}

void LiveGauge::pass() {
    if (!host_ || stopped()) {
        return;
    }
    guarded([&] {
        // The pass that finds the scenario's end (at once, with none) is a
        // pass flown by hand, so that every pass runs the gauge's update.
        if ((scenario_done_ || !scenario_pass()) && host_->installed()) {
            // Reached when the scenario is over or has just ended. With a scenario of three
            // passes, calls 1 to 3 return true from scenario_pass(); call 4 finds the end and
            // flies by hand, making passes_ 4; later calls skip scenario_pass() altogether.
            player_->live_pass();
            ++passes_;
        }
        // Asked again because the pass just run may have left the gauge no longer installed.
        if (host_->installed()) {
            host_->draw();
        }
    });
    // With the scenario's own draws.
    frame_changed(host_->take_changes());
}

// The scenario's next pass; its summary once the last line has run.
bool LiveGauge::scenario_pass() {
    if (player_->advance()) {
        ++passes_;
        return true;
    }
    // Set before the summary and tested by pass(), so the summary is logged once per start.
    // passes_ holds the scenario's passes alone here, as the first hand-flown one is counted after
    // this returns.
    scenario_done_ = true;
    if (options_.scenario) {
        const RunResult& r = player_->result();
        std::fprintf(log_.out(), "%s\n", scenario_summary(scenario_.file, r).c_str());
        log_.say("scenario finished after %.2f s (%s)", time_.now() - loaded_at_,
                 counted(passes_, "pass", "passes").c_str());
    }
    return false;
}

void LiveGauge::refresh() {
    // Redraws without a pass: neither the scenario nor passes_ moves on.
    if (host_ && host_->installed() && !stopped()) {
        guarded([&] { host_->draw(); });
        frame_changed(host_->take_changes());
    }
}

// Reads 0 when nothing is loaded, the same as a variable that is 0; set_variable() then drops the
// value.
double LiveGauge::variable(std::uint32_t token) const {
    return host_ ? host_->variable(token) : 0.0;
}

void LiveGauge::set_variable(std::uint32_t token, double value) {
    if (host_) {
        host_->set_variable(token, value);
    }
}

std::vector<Outline> LiveGauge::outlines() const {
    std::vector<Outline> outlines;
    if (host_) {
        for (const MouseArea& a : host_->mouse_areas()) {
            // From the gauge's pixels to the frame's: with the gauge at (100, 40), an area at (10,
            // 5) of 20 by 8 is outlined from (110, 45) to (130, 53).
            const int left = host_->gauge_x() + a.x;
            const int top = host_->gauge_y() + a.y;
            outlines.push_back(
                {left, top, left + a.width, top + a.height, std::to_string(a.entry)});
        }
    }
    return outlines;
}

std::string LiveGauge::size_line(int zoom) const {
    const Picture& f = host_->panel_picture();
    return formatted("%d by %d pixels, zoom %d, frame %d by %d", host_->gauge_width(),
                     host_->gauge_height(), zoom, f.width(), f.height());
}

const char* LiveGauge::running_word() const {
    return host_ && !host_->installed() ? "gauge killed" : "running";
}

std::vector<std::string> LiveGauge::about_lines() const {
    if (!options_.scenario) {
        return {"no scenario: flown by hand", ""};
    }
    // Counts so far while the player lives, the kept ones after unload(). Ten expectations with
    // two failures read "8 of 10 met, 2 failed".
    const RunResult& r = player_ ? player_->result() : result_;
    const std::string file = scenario_.file;
    return {scenario_done_ || !player_
                ? formatted("scenario %s: finished", file.c_str())
                : formatted("scenario %s: line %d", file.c_str(), player_->line()),
            formatted("expectations: %d of %d met, %d failed", r.expectations - r.failures,
                      r.expectations, r.failures)};
}

std::vector<std::vector<ReadoutLine>> LiveGauge::gauge_blocks() const {
    if (!host_) {
        return {};
    }
    return {block_.block(*host_, "")};
}

void LiveGauge::log_changes() {
    if (host_) {
        logged_.log_changes(*host_, "", log_);
    }
}

std::vector<Problem> LiveGauge::problems() const {
    std::vector<Problem> problems;
    if (options_.scenario) {
        // Failures stay listed after an unload, through result_.
        for (const std::string& failed : (player_ ? player_->result() : result_).failed) {
            problems.push_back(problem_of(failed));
        }
    }
    return problems;
}

Problem LiveGauge::problem_of(const std::string& message) const {
    return {.text = message, .line = options_.scenario ? message_line(message, scenario_.file) : 0};
}

void LiveGauge::closing() const {
    // A finished scenario has logged its summary already. This needs the player for its line, so
    // it must be called before unload().
    if (player_ && options_.scenario && !scenario_done_ && !stopped()) {
        const RunResult& r = player_->result();
        std::fprintf(log_.out(), "%s: closed at line %d: %d of %d expectations met so far\n",
                     scenario_.file.c_str(), player_->line(), r.expectations - r.failures,
                     r.expectations);
    }
}

int LiveGauge::exit_status() const {
    // A stop outweighs the expectations: even with all of them met so far, the run counts as bad
    // input.
    if (stopped()) {
        return EXIT_BAD_INPUT;
    }
    const RunResult& r = player_ ? player_->result() : result_;
    return r.failures == 0 ? EXIT_ALL_HELD : EXIT_EXPECTATION_FAILED;
}

} // namespace gaugeview
