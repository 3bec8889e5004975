// pace_clock.cpp - the live window's pace, kept by the clock rather than by
// counting timer messages.

#include "pace_clock.h"

#include <algorithm>
#include <limits>

namespace gaugeview {

// Turns clock readings into counts of passes due and measures the pace reached. next_due_ is the
// schedule: take_due() moves it on one period for each pass it hands out, and start_afresh() sets
// it one period ahead. Passes and frames are counted separately, by their callers, into lists of
// recent times. The TimeSource is held by reference and must outlive the clock, and the rate must
// be above zero.
PaceClock::PaceClock(const TimeSource& time, int rate) : time_(time), rate_(rate) {
    begin();
}

void PaceClock::begin() {
    running_since_ = time_.now();
    start_afresh();
}

void PaceClock::start_afresh() {
    next_due_ = time_.now() + 1.0 / rate_;
}

int PaceClock::take_due() {
    if (paused_) {
        return 0;
    }
    const double now = time_.now();
    // At 10 passes a second, due at 1.0 and asked at 1.5, the clock is 0.5 s late: 5 passes are
    // dropped, the schedule moves to 1.5 and one pass is returned.
    if (now - next_due_ > MAX_LATE_S) {
        dropped_ += long((now - next_due_) * rate_);
        next_due_ = now;
    }
    int due = 0;
    // Passes beyond the cap are not lost: next_due_ stays in the past, so the next tick takes them
    // up.
    while (next_due_ <= now && due < MAX_PASSES_PER_TICK) {
        next_due_ += 1.0 / rate_;
        ++due;
    }
    timer_passes_ += due;
    return due;
}

double PaceClock::next_due_in() const {
    if (paused_) {
        return std::numeric_limits<double>::infinity();
    }
    return std::max(0.0, next_due_ - time_.now());
}

void PaceClock::pause() {
    // A second pause must not add the same stretch of running time again.
    if (!paused_) {
        paused_ = true;
        running_time_ += time_.now() - running_since_;
    }
}

void PaceClock::resume() {
    if (paused_) {
        paused_ = false;
        running_since_ = time_.now();
        start_afresh();
    }
}

namespace {

void count_recent(std::deque<double>& recent, double now) {
    recent.push_back(now);
    while (!recent.empty() && recent.front() < now - PaceClock::PACE_WINDOW_S) {
        recent.pop_front();
    }
}

// Over the latest PACE_WINDOW_S up to `now`: none for that long is none a
// second, whatever the rate before.
double rate_of(const std::deque<double>& recent, double now) {
    // Old times are removed only when a new one is counted, so they are skipped here as well;
    // otherwise the pace would never fall to 0 after the passes stop.
    const auto first =
        std::lower_bound(recent.begin(), recent.end(), now - PaceClock::PACE_WINDOW_S);
    const auto n = recent.end() - first;
    if (n < 2) {
        return 0.0;
    }
    // n times span n - 1 periods: passes at 0, 0.5 and 1.0 s give 2 a second. The floor avoids
    // dividing by zero when the times are equal.
    return double(n - 1) / std::max(1e-9, recent.back() - *first);
}

} // namespace

void PaceClock::count_pass() {
    ++total_passes_;
    count_recent(recent_passes_, time_.now());
}

double PaceClock::pace_held() const {
    return rate_of(recent_passes_, time_.now());
}

void PaceClock::count_frame() {
    ++frames_shown_;
    count_recent(recent_frames_, time_.now());
}

double PaceClock::frames_held() const {
    return rate_of(recent_frames_, time_.now());
}

void PaceClock::count_tick_cost(double seconds) {
    tick_cost_sum_ += seconds;
    tick_cost_max_ = std::max(tick_cost_max_, seconds);
    ++ticks_;
}

void PaceClock::press() {
    pressed_at_ = time_.now();
}

bool PaceClock::held_repeats() const {
    return time_.now() - pressed_at_ >= HOLD_DELAY_S;
}

double PaceClock::running_time() const {
    return paused_ ? running_time_ : running_time_ + time_.now() - running_since_;
}

} // namespace gaugeview
