// pace_clock.h - the live window's pace: which update passes are due at a
// timer tick, which were dropped after a stall, when a held button starts
// repeating, and the pace held. Time comes from a TimeSource, the system's
// clock in the window and a hand-set one in the tests.
#pragma once

#include <deque>

namespace gaugeview {

class TimeSource {
  public:
    virtual ~TimeSource() = default;
    virtual double now() const = 0; // seconds, from any fixed start
};

class PaceClock {
  public:
    // A pass is never run more than this late: after a stall the pace starts
    // afresh rather than catching up in a burst.
    static constexpr double MAX_LATE_S = 0.25;
    static constexpr int MAX_PASSES_PER_TICK = 4;
    // The left button held down repeats the held action at each pass once
    // it has been down this long, so that a quick click is one press only.
    static constexpr double HOLD_DELAY_S = 0.3;
    // The pace held is measured over this much of the latest passes.
    static constexpr double PACE_WINDOW_S = 2.0;

    PaceClock(const TimeSource& time, int rate);

    double now() const { return time_.now(); }
    int rate() const { return rate_; }

    // The window opens: the running time starts, the first pass is due one
    // period from now.
    void begin();
    // The first pass is due one period from now (at loading, starting).
    void start_afresh();
    // The timer's passes due now, at most MAX_PASSES_PER_TICK; the count
    // returned is taken as run. Late by more than MAX_LATE_S, the passes
    // missed are dropped and the pace starts afresh from now. None while
    // paused.
    int take_due();
    void pause();  // the running time stops
    void resume(); // and goes on, the next pass one period away
    bool paused() const { return paused_; }
    // Seconds until the next pass is due (0 when one is due now; infinite
    // while paused), for the window to sleep that long.
    double next_due_in() const;

    // A pass run (by the timer or by hand), for the pace held.
    void count_pass();
    // Passes a second over the latest PACE_WINDOW_S up to now; 0 with fewer
    // than two in it.
    double pace_held() const;
    // A new picture shown: a frame whose pixels changed since the last one.
    void count_frame();
    // Frames shown a second over the latest PACE_WINDOW_S, as pace_held().
    double frames_held() const;
    long frames_shown() const { return frames_shown_; }
    // A tick's passes with their draw and paint took this long.
    void count_tick_cost(double seconds);

    // The button went down now; held_repeats() once HOLD_DELAY_S has passed.
    void press();
    bool held_repeats() const;

    long passes() const { return total_passes_; }
    long timer_passes() const { return timer_passes_; }
    long dropped() const { return dropped_; }
    double running_time() const; // timer time, pauses left out
    double tick_cost_mean() const { return ticks_ ? tick_cost_sum_ / ticks_ : 0.0; }
    double tick_cost_max() const { return tick_cost_max_; }

  private:
    const TimeSource& time_;
    int rate_;
    bool paused_ = false;
    double next_due_ = 0.0;
    double running_since_ = 0.0;
    double running_time_ = 0.0; // up to the last pause
    double pressed_at_ = 0.0;
    long total_passes_ = 0;
    long timer_passes_ = 0;
    long dropped_ = 0;
    long ticks_ = 0;
    double tick_cost_sum_ = 0.0, tick_cost_max_ = 0.0;
    std::deque<double> recent_passes_;
    std::deque<double> recent_frames_;
    long frames_shown_ = 0;
};

} // namespace gaugeview
