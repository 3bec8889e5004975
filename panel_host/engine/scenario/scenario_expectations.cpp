// scenario_expectations.cpp - the scenario's expectations: each is
// counted, and one that fails is reported ("file:line: expected ...") while
// the run goes on.

#include "engine/scenario/scenario_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/host/host_text.h"

namespace gaugeview::detail {

namespace {

// Compares what a run has produced with what its expectation lines ask for. Runner::advance visits
// a line's action and so reaches the carry_out overload for its type, which gathers the actual
// value and passes the verdict and its wording to check. A mismatch only adds to result_, while
// fail throws and ends the run when a line cannot be judged, as with an element that is no needle.
// select must have set host_ for the line beforehand. Expectations do not call begin_command, so
// several in a row judge the same command's service calls.
std::string number_text(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    // Prefer the short form when it reads back as the same number.
    char shorter[40];
    std::snprintf(shorter, sizeof shorter, "%.6g", value);
    // 0.1 reads back equal from "0.1", but a third becomes 0.333333, which does not, so its 17
    // digits are shown.
    return std::strtod(shorter, nullptr) == value ? shorter : text;
}

} // namespace

using host_text::hex;

void Runner::check(bool ok, const std::string& what) {
    ++result_.expectations;
    if (!ok) {
        ++result_.failures;
        const std::string failed = where() + ": expected " + what;
        if (options_.errors != nullptr) {
            std::fprintf(options_.errors, "%s\n", failed.c_str());
        }
        // Past the limit a failure is still counted and printed, only its text is not kept.
        if (result_.failed.size() < MOST_FAILURES_KEPT) {
            result_.failed.push_back(failed);
        }
    }
}

void Runner::carry_out(const ExpectVariable& e) {
    const double got = var(e.token);
    // A NaN fails every <= test, so expecting NaN needs its own clause.
    check(std::fabs(got - e.value) <= e.within || (std::isnan(got) && std::isnan(e.value)),
          variable_label(e.token) + " " + number_text(e.value) +
              (e.within > 0 ? " within " + number_text(e.within) : "") + ", got " +
              number_text(got));
}

void Runner::carry_out(const ExpectNeedle& e) {
    for_a_gauge("expect needle");
    const ElementHeader* el = element(e.element);
    const auto reading = host_->needle(el);
    // fail throws, so reading holds a value in everything below.
    if (!reading) {
        fail(describe(e.element) + " is not a needle");
    }
    if (e.angle) {
        // Directions wrap at 360: a needle at 359 expected at 1 differs by 358, which the next
        // line turns into the shorter way round, 2.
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

void Runner::carry_out(const ExpectShown& e) {
    for_a_gauge(e.shown ? "expect shown" : "expect hidden");
    const ElementHeader* el = element(e.element);
    const bool shown = (el->image_flags & NOT_DRAWN) == 0;
    check(shown == e.shown, describe(e.element) + (e.shown ? " shown" : " hidden") +
                                ", but it is " + (shown ? "shown" : "hidden") + " (image_flags " +
                                hex(el->image_flags) + ")");
}

// Key events stay in the host's list (a live view counts them); the
// scenario keeps its own place in it.
void Runner::carry_out(const ExpectKey& e) {
    for_a_gauge("expect key");
    // A gauge seen for the first time gets a new entry of 0, so each gauge's events are used up
    // separately.
    std::size_t& keys_used_ = keys_used_by_[host_];
    const auto& events = host_->key_events();
    // Keeps the place within the list should it have become shorter, as the index below would
    // otherwise run past its end.
    keys_used_ = std::min(keys_used_, events.size());
    if (e.none) {
        std::string got;
        for (std::size_t i = keys_used_; i < events.size(); ++i) {
            got += " " + hex(events[i].event) + "/" + std::to_string(events[i].value);
        }
        check(keys_used_ == events.size(), "no key event, got" + got);
        // Unexpected events are used up too, so they are reported once and not met again by the
        // next expectation.
        keys_used_ = events.size();
        return;
    }
    const std::string want = "key event " + hex(e.event) + " with value " + std::to_string(e.value);
    if (keys_used_ == events.size()) {
        check(false, want + ", but none was sent");
        return;
    }
    // The event is used up even on a mismatch; the next line is compared with the one after it.
    const KeyEvent got = events[keys_used_++];
    check(got.event == e.event && got.value == e.value,
          want + ", got " + hex(got.event) + " with value " + std::to_string(got.value));
}

void Runner::carry_out(const ExpectCalls& e) {
    for_a_gauge("expect calls");
    std::vector<std::string> got;
    for (const ServiceCall& call : command_calls_) {
        if (!call.callback) {
            got.push_back(call.name);
        }
    }
    std::string beyond;
    // The kept list stops at keep_ while the count goes on: with two services expected, three
    // calls are kept, so ten made give "and 7 more".
    if (command_services_called_ > got.size()) {
        beyond = " ... and " + std::to_string(command_services_called_ - got.size()) + " more (" +
                 std::to_string(command_services_called_) + " service calls in all; calls by name:";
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
    // Order and repeats count, since the lists are compared name by name.
    check(got == e.services && beyond.empty(),
          "service calls: " + join(e.services) + "; got: " + join(got) + beyond);
}

void Runner::carry_out(const ExpectReached& e) {
    const auto name = [](int entry) {
        return entry == 0 ? std::string("no mouse area")
                          : "mouse list entry " + std::to_string(entry);
    };
    check(last_click_.entry == e.entry,
          "the last click to reach " + name(e.entry) + ", it reached " + name(last_click_.entry));
}

void Runner::carry_out(const ExpectPixel& e) {
    for_the_window("expect pixel");
    if (!drawn_) {
        fail("no frame has been drawn yet (add a 'draw' first)");
    }
    // For a line naming a window of the screen this is that window's own picture, so x and y count
    // from its corner.
    const Picture& frame = this->frame();
    if (e.x >= frame.width() || e.y >= frame.height()) {
        fail("pixel (" + std::to_string(e.x) + ", " + std::to_string(e.y) + ") lies outside the " +
             std::to_string(frame.width()) + " by " + std::to_string(frame.height()) + " frame");
    }
    const Pixel p = frame.at(e.x, e.y);
    auto near = [&](unsigned got, unsigned want) {
        // Subtracts the smaller from the larger, because unsigned 10 - 12 would wrap to a huge
        // number instead of giving 2.
        return (got > want ? got - want : want - got) <= e.within;
    };
    char text[128];
    std::snprintf(text, sizeof text, "pixel (%d, %d) to be (%u, %u, %u), got (%u, %u, %u)", e.x,
                  e.y, e.r, e.g, e.b, red(p), green(p), blue(p));
    check(near(red(p), e.r) && near(green(p), e.g) && near(blue(p), e.b), text);
}

} // namespace gaugeview::detail
