// live_gauge.h - the live window's view of one gauge: a library loaded
// afresh at each start, its gauge run by a ScenarioPlayer, a scenario's
// lines a pass at a time and then passes flown by hand. A reload opens the
// library afresh and reads the scenario file anew, and plays the scenario
// from its start.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/host/loaded_module.h"
#include "engine/live/block_memo.h"
#include "engine/live/live_view.h"
#include "engine/live/pace_clock.h"
#include "engine/scenario/scenario.h"
#include "engine/scenario/scenario_runner.h"

namespace gaugeview {

struct LiveGaugeOptions {
    // Opens the library afresh (a copy of its own each time, so that a
    // build can overwrite the file); throws HostError naming it when it
    // cannot.
    std::function<std::shared_ptr<const LoadedModule>()> open;
    std::string library;              // its path, the scenario's file when there is none
    std::optional<Scenario> scenario; // read from scenario->file, which a reload reads anew
    PanelHost::Options panel;         // panel picture, the gauge's place on it, trace
    std::string out_dir;
    int zoom = 1;
    // Called each time the library has been loaded and checked (--info).
    std::function<void(const PanelHost&)> loaded;
};

class LiveGauge final : public LiveView {
  public:
    LiveGauge(LiveGaugeOptions options, LiveLog log, const TimeSource& time);
    ~LiveGauge() override;

    void load() override;
    void unload() override;
    bool loaded() const override { return host_ != nullptr; }
    std::vector<std::string> watched_files() const override;
    std::optional<std::string> reload() override;
    std::string reload_note() const override;
    bool keeps_variables() const override { return !options_.scenario; }
    std::unique_ptr<LiveView> with_scenario(Scenario scenario) const override;
    const Picture* frame() const override;
    std::string title() const override;
    int place_x() const override { return host_ ? host_->gauge_x() : 0; }
    int place_y() const override { return host_ ? host_->gauge_y() : 0; }

    std::optional<ClickReport> click(int fx, int fy, std::uint32_t action,
                                     const char* name) override;
    int hold(int fx, int fy) override;
    std::optional<PointedArea> area_at(int fx, int fy) const override;
    void pass() override;
    void refresh() override;

    double variable(std::uint32_t token) const override;
    void set_variable(std::uint32_t token, double value) override;

    std::vector<Outline> outlines() const override;
    std::string size_line(int zoom) const override;
    const char* running_word() const override;
    std::vector<std::string> about_lines() const override;
    std::vector<std::vector<ReadoutLine>> gauge_blocks() const override;
    void log_changes() override;
    // The scenario's failed expectations, each naming its line.
    std::vector<Problem> problems() const override;
    Problem problem_of(const std::string& message) const override;

    void closing() const override;
    int exit_status() const override;

  private:
    // Runs `host` of `module` from the scenario's start.
    void start(std::shared_ptr<const LoadedModule> module, std::unique_ptr<PanelHost> host);
    // The scenario's next pass: false once it has ended (its summary logged).
    bool scenario_pass();

    LiveGaugeOptions options_;
    const TimeSource& time_;
    Scenario scenario_;
    RunOptions run_options_;
    std::shared_ptr<const LoadedModule> module_;
    std::unique_ptr<PanelHost> host_;
    std::unique_ptr<ScenarioPlayer> player_;
    RunResult result_; // kept once the player is gone
    bool scenario_done_ = false;
    GaugeLogState logged_;
    mutable BlockMemo block_; // the gauge's readout block
};

} // namespace gaugeview
