// live_view.cpp - the parts both live views share: the log, the stop, the
// gauge's readout block and the changes logged of each gauge.

#include "live_view.h"

#include <cmath>
#include <cstdarg>

#include "engine/host/module_check.h"
#include "engine/host/sim_variables.h"
#include "engine/scenario/scenario.h"
#include "frame/gauge_records.h"

namespace gaugeview {

// Holds what the live views share: console lines, the stop flag with its message, the areas
// waiting to be repainted, and one gauge's readout and change log. Changed areas gather through
// frame_changed() and frame_changed_all() until take_changes() hands them over and clears them.
// GaugeLogState compares a host with what it last logged, so reset() must size its arrays before
// log_changes() can report elements, while gauge_block() reads the host anew at each call.
void LiveLog::say(const char* format, ...) const {
    std::va_list args;
    va_start(args, format);
    std::fputs("window: ", out_);
    std::vfprintf(out_, format, args);
    std::fputc('\n', out_);
    va_end(args);
    std::fflush(out_);
}

void LiveLog::problem(const std::string& line) const {
    // Flushing the console first keeps its earlier lines ahead of the error when both streams end
    // up in the same place.
    std::fflush(out_);
    std::fprintf(errors_, "%s\n", line.c_str());
    std::fflush(errors_);
}

std::string formatted(const char* format, ...) {
    char buffer[512];
    std::va_list args;
    va_start(args, format);
    // Writes at most 511 characters and a terminating zero, so longer text is cut; names of any
    // length are better appended to the result than formatted in.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The message goes to the error output in either case; `logged` adds the console line. The flag
// holds until clear_stop(), and a second stop replaces the message.
void LiveView::stop(const std::string& message, bool logged) {
    fault_ = true;
    fault_message_ = message;
    log_.problem("gaugeview: " + message);
    if (logged) {
        log_.say("stopped: %s", message.c_str());
    }
}

std::unique_ptr<LiveView> LiveView::with_scenario(Scenario scenario) const {
    throw HostError(scenario.file +
                    ": a scenario plays on the gauge open in the window: open a gauge library "
                    "first, then the scenario");
}

void LiveView::clear_stop() {
    fault_ = false;
    fault_message_.clear();
}

void GaugeLogState::reset(const PanelHost& host) {
    // NaN and -1 stand for "nothing logged yet": the next log_changes() reports each element as
    // shown or hidden, and each needle whose value is not NaN.
    needles_.assign(host.elements().size(), std::nan(""));
    shown_.assign(host.elements().size(), -1);
    keys_ = 0;
}

void GaugeLogState::log_changes(PanelHost& host, const std::string& prefix, const LiveLog& log) {
    const char* p = prefix.c_str();
    const auto& elements = host.elements();
    // Elements added since reset() have no slot in shown_ or needles_, so the loop ends at the
    // shorter of the two lists.
    for (std::size_t i = 0; i < elements.size() && i < shown_.size(); ++i) {
        const ElementHeader* e = elements[i];
        const int shown = (e->image_flags & NOT_DRAWN) == 0 ? 1 : 0;
        if (shown != shown_[i]) {
            shown_[i] = shown;
            log.say("%selement %zu (%s, bitmap 0x%X) %s", p, i, kind_name(e->kind), e->bitmap_id,
                    shown ? "shown" : "hidden");
        }
        if (const auto reading = host.needle(e)) {
            const double v = reading->value;
            // NaN is unequal even to itself, so without the second test a needle resting at NaN
            // would be logged again at each call.
            if (!(v == needles_[i]) && !(std::isnan(v) && std::isnan(needles_[i]))) {
                needles_[i] = v;
                log.say("%sneedle element %zu (bitmap 0x%X) value %.17g, %.2f degrees", p, i,
                        e->bitmap_id, v, reading->direction);
            }
        }
    }
    const auto& keys = host.key_events();
    // keys_ counts the events already logged: with 2 logged and 5 received, indexes 2 to 4 are
    // written, numbered 3 to 5. This relies on the host's list only growing between resets.
    for (; keys_ < keys.size(); ++keys_) {
        log.say("%skey event 0x%X value %u received (%zu in all)", p, keys[keys_].event,
                keys[keys_].value, keys_ + 1);
    }
}

std::vector<ReadoutLine> gauge_block(PanelHost& host, const std::string& name) {
    std::vector<ReadoutLine> lines;
    if (!name.empty()) {
        lines.push_back({name});
    }
    lines.push_back({"variables the gauge reads:"});
    for (std::uint32_t token : host.tokens_read()) {
        const double v = host.variable(token);
        // A token without a known variable is still listed, by its label and with 17 digits,
        // enough to tell any two doubles apart.
        const SimVariable* known = sim_variable(token);
        lines.push_back({known ? listed_value(*known, v)
                               : formatted("  %s: %.17g", variable_label(token).c_str(), v)});
    }
    lines.push_back({"elements (needles: last value, direction):"});
    const auto& elements = host.elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const ElementHeader* e = elements[i];
        std::string line = formatted("  %zu %s 0x%X: %s", i, kind_name(e->kind), e->bitmap_id,
                                     (e->image_flags & NOT_DRAWN) ? "hidden" : "shown");
        if (const auto reading = host.needle(e)) {
            line += formatted(", value %.6g, %.2f deg", reading->value, reading->direction);
        }
        lines.push_back({line});
    }
    const auto& keys = host.key_events();
    if (keys.empty()) {
        lines.push_back({"key events: none"});
    } else {
        lines.push_back({formatted("key events: %zu, last 0x%X value %u", keys.size(),
                                   keys.back().event, keys.back().value),
                         true});
    }
    return lines;
}

// A window names each changed band of each gauge apart; the screen is
// painted a rectangle at a time, each with calls of its own, so many small
// ones are handed on as the one box that holds them.
constexpr std::size_t MOST_CHANGED_AREAS = 4;

void LiveView::frame_changed(const std::vector<Clip>& areas) {
    // Four areas are passed on one by one; five become the single box around them, which may also
    // cover unchanged pixels. Being over the limit also guarantees that front() exists.
    if (areas.size() > MOST_CHANGED_AREAS) {
        Clip all = areas.front();
        for (const Clip& area : areas) {
            all = bounding(all, area);
        }
        frame_changed(all);
        return;
    }
    for (const Clip& area : areas) {
        frame_changed(area);
    }
}

std::vector<Clip> LiveView::take_changes() {
    std::vector<Clip> changes;
    const Picture* shown = frame();
    // whole_changed_ is left as it is here, so a full repaint asked for before there is a frame is
    // still reported once one exists.
    if (shown == nullptr) {
        changes_.clear();
        return changes;
    }
    if (whole_changed_) {
        changes.push_back(Clip{0, 0, shown->width(), shown->height()});
        changes_.clear();
    } else {
        // The swap with an empty vector both returns the areas and leaves none behind for the next
        // call.
        changes.swap(changes_);
    }
    whole_changed_ = false;
    return changes;
}

std::optional<std::string> LiveView::set_layout(bool on) {
    if (!on) {
        return std::nullopt;
    }
    return std::string("the layout mode lays out one panel window: open a panel.cfg (Ctrl+P), and "
                       "on its whole screen choose Window, This window alone");
}

} // namespace gaugeview
