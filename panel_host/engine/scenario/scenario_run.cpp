// scenario_run.cpp - the run of a scenario's lines: the gauge started and
// stopped, the lines carried out in turn up to each update pass, a gauge's
// fault named by its line, and the service calls each command made kept for
// the expectations after it.

#include "engine/scenario/scenario_run.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <variant>

#include "engine/scenario/animation.h"

namespace gaugeview::detail {

std::string Runner::where() const {
    return command_ == nullptr || command_->line == 0 || scenario_.file.empty()
               ? scenario_.file
               : scenario_.file + ":" + std::to_string(command_->line);
}

// A run without a scenario file has no place to name but the one in
// the problem itself.
[[noreturn]] void Runner::fail(const std::string& problem) const {
    throw ScenarioError(where().empty() ? problem : where() + ": " + problem);
}

// A gauge fault becomes a scenario error naming the line that led to it.
template <typename Body> void Runner::guard(Body body) {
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

// How many calls of command i the expectations after it can ask for: an
// `expect calls` of n services needs n + 1 of them kept to tell a match
// from a longer list; counts by name are kept for every call anyway.
std::size_t Runner::calls_to_keep(std::size_t i) const {
    std::size_t keep = 0;
    for (std::size_t k = i + 1;
         k < scenario_.commands.size() && is_expectation(scenario_.commands[k].action); ++k) {
        if (const auto* e = std::get_if<ExpectCalls>(&scenario_.commands[k].action)) {
            keep = std::max(keep, e->services.size() + 1);
        }
    }
    return keep;
}

bool Runner::is_expectation(const Action& action) {
    return !std::holds_alternative<SetCommand>(action) &&
           !std::holds_alternative<RampCommand>(action) &&
           !std::holds_alternative<UpdateCommand>(action) &&
           !std::holds_alternative<ClickCommand>(action) &&
           !std::holds_alternative<CallCommand>(action) &&
           !std::holds_alternative<DrawCommand>(action) &&
           !std::holds_alternative<ShowWindowCommand>(action);
}

// The service calls a command makes are kept apart from those a live
// view makes between its passes (its own draws), so `expect calls` sees
// the same list paced or not. Only as many as the expectations after the
// command can ask for are kept (a long run makes millions); every call is
// still counted, by name.
void Runner::begin_command(std::size_t index) {
    keep_ = calls_to_keep(index);
    command_calls_.clear();
    command_services_kept_ = 0;
    command_services_called_ = 0;
    command_call_counts_.clear();
}

template <typename Body> void Runner::collect(Body body) {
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

void Runner::start() {
    if (screen_ != nullptr) {
        screen_->start();
        return;
    }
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

bool Runner::advance() {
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

void Runner::live_pass() {
    guard([&] { update_pass(); });
}

void Runner::finish() {
    command_ = nullptr;
    if (screen_ != nullptr) {
        screen_->stop();
        return;
    }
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

} // namespace gaugeview::detail
