// scenario_runner.cpp - a scenario played on a gauge or a panel window:
// whole, or a step at a time by a ScenarioPlayer. The run itself is
// detail::Runner (scenario_run.h).

#include "scenario_runner.h"

#include "engine/scenario/scenario_run.h"

namespace gaugeview {

struct ScenarioPlayer::Impl : detail::Runner {
    using Runner::Runner;
};

ScenarioPlayer::ScenarioPlayer(PanelHost& host, const Scenario& scenario, const RunOptions& options)
    : impl_(std::make_unique<Impl>(host, scenario, options)) {}
ScenarioPlayer::~ScenarioPlayer() = default;
void ScenarioPlayer::start() {
    impl_->start();
}
bool ScenarioPlayer::advance() {
    return impl_->advance();
}
void ScenarioPlayer::live_pass() {
    impl_->live_pass();
}
void ScenarioPlayer::finish() {
    impl_->finish();
}
bool ScenarioPlayer::finished() const {
    return impl_->finished();
}
int ScenarioPlayer::line() const {
    return impl_->line();
}
const RunResult& ScenarioPlayer::result() const {
    return impl_->result();
}

namespace {

// A whole window's or screen's run, headless: started, every line, stopped.
template <typename Panel>
RunResult run_panel(Panel& panel, const Scenario& scenario, const RunOptions& options) {
    detail::Runner runner(panel, scenario, options);
    runner.start();
    while (runner.advance()) {
    }
    runner.finish();
    return runner.result();
}

} // namespace

RunResult run_window_scenario(RunningWindow& window, const Scenario& scenario,
                              const RunOptions& options) {
    return run_panel(window, scenario, options);
}

RunResult run_screen_scenario(RunningScreen& screen, const Scenario& scenario,
                              const RunOptions& options) {
    return run_panel(screen, scenario, options);
}

RunResult run_scenario(PanelHost& host, const Scenario& scenario, const RunOptions& options) {
    ScenarioPlayer player(host, scenario, options);
    player.start();
    while (player.advance()) {
    }
    player.finish();
    return player.result();
}

} // namespace gaugeview
