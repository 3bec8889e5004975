// scenario_run.h - the run of one scenario, shared by the units that carry
// it out: the stepping through its lines and the calls each command made
// (scenario_run.cpp), the gauge or window a line is for and the passes of
// the simulation (scenario_target.cpp), the commands that act
// (scenario_commands.cpp) and the expectations (scenario_expectations.cpp).
// What the rest of the engine uses is scenario_runner.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/panel_host.h"
#include "engine/panel/panel_screen.h"
#include "engine/panel/panel_window.h"
#include "engine/scenario/scenario.h"
#include "engine/scenario/scenario_runner.h"

namespace gaugeview::detail {

struct Ramp {
    std::uint32_t token;
    double from;
    double to;
    int updates;
    int done;
};

class Runner {
  public:
    Runner(PanelHost& host, const Scenario& scenario, const RunOptions& options)
        : host_(&host), scenario_(scenario), options_(options) {}
    // A whole panel window: lines for the window, or for one of its gauges
    // where they begin with its gaugeNN.
    Runner(RunningWindow& window, const Scenario& scenario, const RunOptions& options)
        : window_(&window), scenario_(scenario), options_(options) {}
    // The whole panel on one screen: lines for the screen, or for one window
    // where they begin with `window NN`, or one of its gauges after that.
    Runner(RunningScreen& screen, const Scenario& scenario, const RunOptions& options)
        : screen_(&screen), scenario_(scenario), options_(options) {}

    void start();
    // Carries out lines up to and including the next update pass. Paced, an
    // `update <n>` is n calls of this, one pass each.
    bool advance();
    // A pass of the panel beyond the scenario's lines: ramps go on stepping.
    void live_pass();
    void finish();

    bool finished() const { return next_ >= scenario_.commands.size() && pending_updates_ == 0; }
    int line() const { return command_ == nullptr ? 0 : command_->line; }
    const RunResult& result() const { return result_; }

  private:
    // The run of the lines, the calls each command made: scenario_run.cpp.

    std::size_t calls_to_keep(std::size_t i) const;
    static bool is_expectation(const Action& action);
    std::string where() const;
    [[noreturn]] void fail(const std::string& problem) const;
    template <typename Body> void guard(Body body);
    void begin_command(std::size_t index);
    template <typename Body> void collect(Body body);

    // What a line is for, the passes and ramps: scenario_target.cpp.

    void select(const Command& c);
    void select_window(const Command& c);
    bool panel() const { return window_ != nullptr || screen_ != nullptr; }
    void for_the_window(const char* what) const;
    void for_a_gauge(const char* what) const;
    void need_installed(const char* doing) const;
    void set_var(std::uint32_t token, double value);
    double var(std::uint32_t token) const;
    const Picture& frame() const;
    void update_pass();
    void drop_ramp(std::uint32_t token);
    ElementHeader* element(const Selector& s) const;
    static std::string describe(const Selector& s);

    // The commands that act: scenario_commands.cpp.

    void carry_out(const SetCommand& c);
    void carry_out(const RampCommand& c);
    void carry_out(const UpdateCommand& c);
    void carry_out(const ClickCommand& c);
    void carry_out(const CallCommand& c);
    void carry_out(const DrawCommand& c);
    void carry_out(const ShowWindowCommand& c);

    // The expectations: scenario_expectations.cpp.

    void check(bool ok, const std::string& what);
    void carry_out(const ExpectVariable& e);
    void carry_out(const ExpectNeedle& e);
    void carry_out(const ExpectShown& e);
    void carry_out(const ExpectKey& e);
    void carry_out(const ExpectCalls& e);
    void carry_out(const ExpectReached& e);
    void carry_out(const ExpectPixel& e);

    PanelHost* host_ = nullptr;       // the gauge the line is for; none: the window
    RunningWindow* window_ = nullptr; // a panel window's run, or the screen's window of a line
    RunningScreen* screen_ = nullptr; // the whole panel's run
    const Scenario& scenario_;
    const RunOptions& options_;
    const Command* command_ = nullptr;
    std::vector<Ramp> ramps_;
    ClickOutcome last_click_;
    bool drawn_ = false;
    RunResult result_;
    std::size_t next_ = 0;
    int pending_updates_ = 0;
    bool passed_ = false;
    std::map<const PanelHost*, std::size_t> keys_used_by_; // key events expected, per gauge
    std::vector<ServiceCall> command_calls_;
    std::size_t keep_ = 0;
    std::size_t command_services_kept_ = 0;
    std::uint64_t command_services_called_ = 0;
    std::vector<std::pair<const char*, std::uint64_t>> command_call_counts_;
};

} // namespace gaugeview::detail
