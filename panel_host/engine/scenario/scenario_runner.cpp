// scenario_runner.cpp - carries out scenario commands on a PanelHost.

#include "scenario_runner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <type_traits>

#include "engine/pictures/png_io.h"
#include "engine/scenario/animation.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

namespace {

std::string number_text(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    // Prefer the short form when it reads back as the same number.
    char shorter[40];
    std::snprintf(shorter, sizeof shorter, "%.6g", value);
    return std::strtod(shorter, nullptr) == value ? shorter : text;
}

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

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

    void start() {
        if (window_ != nullptr) {
            window_->start(); // a gauge that cannot start is listed and outlined
            return;
        }
        guard([&] {
            host_->module_start();
            host_->install(0);
            host_->initialize();
        });
        if (options_.on_installed) {
            options_.on_installed(*host_);
        }
    }

    // Carries out lines up to and including the next update pass. Paced, an
    // `update <n>` is n calls of this, one pass each.
    bool advance() {
        if (pending_updates_ > 0) {
            --pending_updates_;
            guard([&] { collect([&] { update_pass(); }); });
            return true;
        }
        while (next_ < scenario_.commands.size()) {
            const Command& command = scenario_.commands[next_++];
            command_ = &command;
            if (!is_expectation(command.action)) {
                begin_command(next_ - 1);
            }
            passed_ = false;
            select(command);
            guard([&] {
                collect([&] { std::visit([&](const auto& a) { carry_out(a); }, command.action); });
            });
            if (pending_updates_ > 0) {
                --pending_updates_;
                guard([&] { collect([&] { update_pass(); }); });
                return true;
            }
            if (passed_) {
                return true;
            }
        }
        command_ = nullptr;
        return false;
    }

    // A pass of the panel beyond the scenario's lines: ramps go on stepping.
    void live_pass() {
        guard([&] { update_pass(); });
    }

    void finish() {
        command_ = nullptr;
        if (window_ != nullptr) {
            window_->stop();
            return;
        }
        guard([&] {
            if (host_->installed()) {
                host_->kill();
            }
            host_->module_stop();
        });
    }

    bool finished() const { return next_ >= scenario_.commands.size() && pending_updates_ == 0; }
    int line() const { return command_ == nullptr ? 0 : command_->line; }
    const RunResult& result() const { return result_; }

  private:
    // How many calls of command i the expectations after it can ask for: an
    // `expect calls` of n services needs n + 1 of them kept to tell a match
    // from a longer list; counts by name are kept for every call anyway.
    std::size_t calls_to_keep(std::size_t i) const {
        std::size_t keep = 0;
        for (std::size_t k = i + 1;
             k < scenario_.commands.size() && is_expectation(scenario_.commands[k].action); ++k) {
            if (const auto* e = std::get_if<ExpectCalls>(&scenario_.commands[k].action)) {
                keep = std::max(keep, e->services.size() + 1);
            }
        }
        return keep;
    }

    static bool is_expectation(const Action& action) {
        return !std::holds_alternative<SetCommand>(action) &&
               !std::holds_alternative<RampCommand>(action) &&
               !std::holds_alternative<UpdateCommand>(action) &&
               !std::holds_alternative<ClickCommand>(action) &&
               !std::holds_alternative<CallCommand>(action) &&
               !std::holds_alternative<DrawCommand>(action);
    }

    std::string where() const {
        return command_ == nullptr || command_->line == 0 || scenario_.file.empty()
                   ? scenario_.file
                   : scenario_.file + ":" + std::to_string(command_->line);
    }

    // A run without a scenario file has no place to name but the one in
    // the problem itself.
    [[noreturn]] void fail(const std::string& problem) const {
        throw ScenarioError(where().empty() ? problem : where() + ": " + problem);
    }

    // A gauge fault becomes a scenario error naming the line that led to it.
    template <typename Body> void guard(Body body) {
        try {
            body();
        } catch (const ScenarioError&) {
            throw; // names its line already
        } catch (const AnimationError&) {
            throw; // the animation's, not the line's
        } catch (const Error& error) {
            fail(error.what());
        } catch (const std::bad_alloc&) {
            fail("gaugeview ran out of memory");
        }
    }

    // The service calls a command makes are kept apart from those a live
    // view makes between its passes (its own draws), so `expect calls` sees
    // the same list paced or not. Only as many as the expectations after the
    // command can ask for are kept (a long run makes millions); every call is
    // still counted, by name.
    void begin_command(std::size_t index) {
        keep_ = calls_to_keep(index);
        command_calls_.clear();
        command_services_kept_ = 0;
        command_services_called_ = 0;
        command_call_counts_.clear();
    }

    template <typename Body> void collect(Body body) {
        if (host_ == nullptr) { // a line for the whole window
            body();
            return;
        }
        host_->clear_calls();
        host_->set_call_limit(keep_);
        body();
        for (const ServiceCall& call : host_->calls()) {
            if (!call.callback && command_services_kept_ < keep_) {
                command_calls_.push_back(call);
                ++command_services_kept_;
            }
        }
        command_services_called_ += host_->services_called();
        for (const auto& [name, count] : host_->call_counts()) {
            auto it = std::find_if(command_call_counts_.begin(), command_call_counts_.end(),
                                   [name = name](const auto& c) {
                                       return c.first == name || std::strcmp(c.first, name) == 0;
                                   });
            if (it == command_call_counts_.end()) {
                command_call_counts_.emplace_back(name, count);
            } else {
                it->second += count;
            }
        }
    }

    void check(bool ok, const std::string& what) {
        ++result_.expectations;
        if (!ok) {
            ++result_.failures;
            if (options_.errors != nullptr) {
                std::fprintf(options_.errors, "%s: expected %s\n", where().c_str(), what.c_str());
            }
        }
    }

    void need_installed(const char* doing) const {
        if (!host_->installed()) {
            fail(std::string("cannot ") + doing +
                 ": the gauge is not installed (add 'call install' first)");
        }
    }

    // ------------------------------------------------------------ panel windows

    // The gauge a line is for: the window's gauge of its gaugeNN, or none
    // (the whole window) in a panel window; the one gauge otherwise.
    void select(const Command& c) {
        if (window_ == nullptr) {
            if (c.gauge) {
                command_ = &c;
                fail("a line beginning with gaugeNN is for a gauge of a panel window "
                     "(--panel-cfg); this run has one gauge");
            }
            return;
        }
        host_ = nullptr;
        if (!c.gauge) {
            return;
        }
        for (WindowGauge& g : window_->gauges()) {
            if (g.line->number == *c.gauge) {
                if (!g.running()) {
                    command_ = &c;
                    fail(g.line->key + " of the window is not drawn (" + g.label + ")");
                }
                host_ = g.host.get();
                return;
            }
        }
        command_ = &c;
        fail("the window has no gauge numbered " + std::to_string(*c.gauge));
    }

    // Lines that only a whole window or only one gauge can carry out.
    void for_the_window(const char* what) const {
        if (window_ != nullptr && host_ != nullptr) {
            fail(std::string(what) +
                 " is for the whole window, whose gauges share one simulation and one frame: "
                 "write it without gaugeNN");
        }
    }
    void for_a_gauge(const char* what) const {
        if (host_ == nullptr) {
            fail(std::string(what) + " is for one gauge of the window: begin the line with its "
                                     "gaugeNN");
        }
    }

    void set_var(std::uint32_t token, double value) {
        if (window_ != nullptr) {
            window_->set_variable(token, value);
        } else {
            host_->set_variable(token, value);
        }
    }
    double var(std::uint32_t token) const {
        return window_ != nullptr ? window_->variable(token) : host_->variable(token);
    }
    const Picture& frame() const {
        return window_ != nullptr ? window_->frame() : host_->panel_picture();
    }

    void update_pass() {
        for (Ramp& ramp : ramps_) {
            ++ramp.done;
            const double value = ramp.done >= ramp.updates
                                     ? ramp.to
                                     : ramp.from + (ramp.to - ramp.from) * ramp.done / ramp.updates;
            set_var(ramp.token, value);
        }
        std::erase_if(ramps_, [](const Ramp& r) { return r.done >= r.updates; });
        if (window_ != nullptr) {
            window_->pass(); // every gauge's update, then the window composed
            drawn_ = true;
            if (options_.on_drawn_pass) {
                options_.on_drawn_pass(window_->frame());
            }
            return;
        }
        host_->update();
        if (options_.on_drawn_pass) {
            host_->draw();
            drawn_ = true;
            options_.on_drawn_pass(host_->panel_picture());
        }
    }

    void drop_ramp(std::uint32_t token) {
        std::erase_if(ramps_, [token](const Ramp& r) { return r.token == token; });
    }

    ElementHeader* element(const Selector& s) const {
        const auto& elements = host_->elements();
        if (!s.by_bitmap) {
            if (s.number >= elements.size()) {
                fail("the gauge has no element " + std::to_string(s.number) + " (it has " +
                     std::to_string(elements.size()) + ", numbered from 0)");
            }
            return elements[s.number];
        }
        for (ElementHeader* e : elements) {
            if (e->bitmap_id == s.number) {
                return e;
            }
        }
        fail("no element of the gauge shows bitmap " + hex(s.number));
    }

    static std::string describe(const Selector& s) {
        return s.by_bitmap ? "bitmap " + hex(s.number) : "element " + std::to_string(s.number);
    }

    // ------------------------------------------------------------ commands

    void carry_out(const SetCommand& c) {
        for_the_window("set");
        drop_ramp(c.token);
        set_var(c.token, c.value);
    }

    void carry_out(const RampCommand& c) {
        for_the_window("ramp");
        drop_ramp(c.token);
        const double from = c.from ? *c.from : var(c.token);
        if (c.from) {
            set_var(c.token, from);
        }
        ramps_.push_back(Ramp{c.token, from, c.to, c.updates, 0});
    }

    void carry_out(const UpdateCommand& c) {
        for_the_window("update");
        if (window_ == nullptr) {
            need_installed("update");
        }
        if (options_.paced) {
            pending_updates_ = c.count;
            return;
        }
        for (int i = 0; i < c.count; ++i) {
            update_pass();
        }
    }

    // In a panel window without gaugeNN the point is a window pixel, and the
    // press goes to the topmost gauge with a mouse area there.
    void carry_out(const ClickCommand& c) {
        for (int i = 0; i < c.times; ++i) {
            if (host_ == nullptr) {
                const auto reached = window_->click(c.x, c.y, c.action);
                last_click_ = ClickOutcome{reached ? reached->area.entry : 0, 0};
            } else {
                last_click_ = host_->click(c.x, c.y, c.action);
            }
        }
    }

    void carry_out(const CallCommand& c) {
        for_a_gauge("call");
        switch (c.routine) {
        case Routine::query:
            host_->query();
            break;
        case Routine::install:
            if (host_->installed()) {
                fail("cannot install: the gauge is installed already (add 'call kill' first)");
            }
            host_->install(c.arg);
            break;
        case Routine::initialize:
            need_installed("initialize");
            host_->initialize();
            break;
        case Routine::update:
            need_installed("update");
            if (window_ != nullptr) {
                host_->update(); // that gauge's routine alone
                break;
            }
            update_pass();
            passed_ = true;
            break;
        case Routine::generate:
            need_installed("generate");
            host_->generate(c.arg);
            break;
        case Routine::draw:
            need_installed("draw");
            host_->draw();
            drawn_ = true;
            break;
        case Routine::kill:
            need_installed("kill");
            host_->kill();
            break;
        }
    }

    void carry_out(const DrawCommand& c) {
        for_the_window("draw");
        if (window_ != nullptr) {
            window_->compose();
        } else {
            need_installed("draw");
            host_->draw();
        }
        drawn_ = true;
        std::string path = c.path;
        if (!options_.out_dir.empty() && !path.empty() && path[0] != '/' && path[0] != '\\' &&
            !(path.size() > 1 && path[1] == ':')) {
            make_folders(options_.out_dir);
            path = options_.out_dir + "/" + path;
        }
        write_png(frame(), path, options_.zoom);
        ++result_.frames;
        if (options_.log != nullptr) {
            std::fprintf(options_.log, "%s%swrote %s\n", where().c_str(),
                         where().empty() ? "" : ": ", path.c_str());
        }
    }

    // ------------------------------------------------------------ expectations

    void carry_out(const ExpectVariable& e) {
        const double got = var(e.token);
        check(std::fabs(got - e.value) <= e.within || (std::isnan(got) && std::isnan(e.value)),
              variable_label(e.token) + " " + number_text(e.value) +
                  (e.within > 0 ? " within " + number_text(e.within) : "") + ", got " +
                  number_text(got));
    }

    void carry_out(const ExpectNeedle& e) {
        for_a_gauge("expect needle");
        const ElementHeader* el = element(e.element);
        const auto reading = host_->needle(el);
        if (!reading) {
            fail(describe(e.element) + " is not a needle");
        }
        if (e.angle) {
            double diff = std::fmod(std::fabs(reading->direction - e.expected), 360.0);
            diff = std::min(diff, 360.0 - diff);
            check(diff <= e.within, "the needle of " + describe(e.element) + " at " +
                                        number_text(e.expected) + " degrees within " +
                                        number_text(e.within) + ", got " +
                                        number_text(reading->direction));
        } else {
            const double got = reading->value;
            check(std::fabs(got - e.expected) <= e.within ||
                      (std::isnan(got) && std::isnan(e.expected)),
                  "the needle of " + describe(e.element) + " to show " + number_text(e.expected) +
                      (e.within > 0 ? " within " + number_text(e.within) : "") + ", got " +
                      number_text(got));
        }
    }

    void carry_out(const ExpectShown& e) {
        for_a_gauge(e.shown ? "expect shown" : "expect hidden");
        const ElementHeader* el = element(e.element);
        const bool shown = (el->image_flags & NOT_DRAWN) == 0;
        check(shown == e.shown, describe(e.element) + (e.shown ? " shown" : " hidden") +
                                    ", but it is " + (shown ? "shown" : "hidden") +
                                    " (image_flags " + hex(el->image_flags) + ")");
    }

    // Key events stay in the host's list (a live view counts them); the
    // scenario keeps its own place in it.
    void carry_out(const ExpectKey& e) {
        for_a_gauge("expect key");
        std::size_t& keys_used_ = keys_used_by_[host_];
        const auto& events = host_->key_events();
        keys_used_ = std::min(keys_used_, events.size());
        if (e.none) {
            std::string got;
            for (std::size_t i = keys_used_; i < events.size(); ++i) {
                got += " " + hex(events[i].event) + "/" + std::to_string(events[i].value);
            }
            check(keys_used_ == events.size(), "no key event, got" + got);
            keys_used_ = events.size();
            return;
        }
        const std::string want =
            "key event " + hex(e.event) + " with value " + std::to_string(e.value);
        if (keys_used_ == events.size()) {
            check(false, want + ", but none was sent");
            return;
        }
        const KeyEvent got = events[keys_used_++];
        check(got.event == e.event && got.value == e.value,
              want + ", got " + hex(got.event) + " with value " + std::to_string(got.value));
    }

    void carry_out(const ExpectCalls& e) {
        for_a_gauge("expect calls");
        std::vector<std::string> got;
        for (const ServiceCall& call : command_calls_) {
            if (!call.callback) {
                got.push_back(call.name);
            }
        }
        std::string beyond;
        if (command_services_called_ > got.size()) {
            beyond = " ... and " + std::to_string(command_services_called_ - got.size()) +
                     " more (" + std::to_string(command_services_called_) +
                     " service calls in all; calls by name:";
            for (const auto& [name, count] : command_call_counts_) {
                beyond += " " + std::string(name) + " " + std::to_string(count);
            }
            beyond += ")";
        }
        auto join = [](const std::vector<std::string>& names) {
            std::string text;
            for (const std::string& n : names) {
                text += (text.empty() ? "" : " ") + n;
            }
            return text.empty() ? std::string("none") : text;
        };
        check(got == e.services && beyond.empty(),
              "service calls: " + join(e.services) + "; got: " + join(got) + beyond);
    }

    void carry_out(const ExpectReached& e) {
        const auto name = [](int entry) {
            return entry == 0 ? std::string("no mouse area")
                              : "mouse list entry " + std::to_string(entry);
        };
        check(last_click_.entry == e.entry, "the last click to reach " + name(e.entry) +
                                                ", it reached " + name(last_click_.entry));
    }

    void carry_out(const ExpectPixel& e) {
        for_the_window("expect pixel");
        if (!drawn_) {
            fail("no frame has been drawn yet (add a 'draw' first)");
        }
        const Picture& frame = this->frame();
        if (e.x >= frame.width() || e.y >= frame.height()) {
            fail("pixel (" + std::to_string(e.x) + ", " + std::to_string(e.y) +
                 ") lies outside the " + std::to_string(frame.width()) + " by " +
                 std::to_string(frame.height()) + " frame");
        }
        const Pixel p = frame.at(e.x, e.y);
        auto near = [&](unsigned got, unsigned want) {
            return (got > want ? got - want : want - got) <= e.within;
        };
        char text[128];
        std::snprintf(text, sizeof text, "pixel (%d, %d) to be (%u, %u, %u), got (%u, %u, %u)", e.x,
                      e.y, e.r, e.g, e.b, red(p), green(p), blue(p));
        check(near(red(p), e.r) && near(green(p), e.g) && near(blue(p), e.b), text);
    }

    PanelHost* host_ = nullptr;       // the gauge the line is for; none: the window
    RunningWindow* window_ = nullptr; // a panel window's run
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

} // namespace

struct ScenarioPlayer::Impl : Runner {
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

RunResult run_window_scenario(RunningWindow& window, const Scenario& scenario,
                              const RunOptions& options) {
    Runner runner(window, scenario, options);
    runner.start();
    while (runner.advance()) {
    }
    runner.finish();
    return runner.result();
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
