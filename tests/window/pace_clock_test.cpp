// pace_clock_test.cpp - the live window's pace on a clock set by hand: the
// passes due at each tick, the cap per tick, a stall dropping passes and
// starting afresh, pauses left out of the running time, the held button's
// delay and the pace held.

#include <gtest/gtest.h>

#include <vector>

#include "engine/live/pace_clock.h"
#include "fake_time.h"

namespace gaugeview {
namespace {

using testing::FakeTime;

// Ticks at the given times (seconds after the start), the passes each ran.
struct TickCase {
    const char* what;
    int rate;
    std::vector<double> ticks;
    std::vector<int> passes;
    long dropped;
};

TEST(PaceClock, PassesDueAtEachTick) {
    // Rates and times of exact binary fractions, so that no rounding decides.
    // clang-format off
    const TickCase cases[] = {
        {"early ticks run nothing",         8,  {0.0625, 0.1},               {0, 0},       0},
        {"on time, one pass each",          8,  {0.125, 0.25, 0.375},        {1, 1, 1},    0},
        {"a late tick catches up",          8,  {0.125, 0.375},              {1, 2},       0},
        {"at most four a tick",             64, {0.125, 0.125, 0.125},       {4, 4, 0},    0},
        {"late by a quarter: still due",    8,  {0.375},                     {3},          0},
        {"a stall drops and starts afresh", 8,  {0.125, 1.0, 1.0625, 1.125}, {1, 1, 0, 1}, 6},
    };
    // clang-format on
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTime time;
        const double start = time.t;
        PaceClock clock(time, c.rate);
        std::vector<int> passes;
        for (double tick : c.ticks) {
            time.t = start + tick;
            passes.push_back(clock.take_due());
        }
        EXPECT_EQ(passes, c.passes);
        EXPECT_EQ(clock.dropped(), c.dropped);
    }
}

TEST(PaceClock, PausesRunNothingAndAreLeftOutOfTheRunningTime) {
    FakeTime time;
    PaceClock clock(time, 8);
    time.t += 0.25;
    EXPECT_EQ(clock.take_due(), 2);
    clock.pause();
    time.t += 5.0;
    EXPECT_EQ(clock.take_due(), 0);
    EXPECT_EQ(clock.running_time(), 0.25);
    clock.resume(); // the next pass is one period away, none dropped
    EXPECT_EQ(clock.take_due(), 0);
    time.t += 0.125;
    EXPECT_EQ(clock.take_due(), 1);
    EXPECT_EQ(clock.dropped(), 0);
    EXPECT_EQ(clock.running_time(), 0.375);
    EXPECT_EQ(clock.timer_passes(), 3);
}

TEST(PaceClock, HeldButtonRepeatsOnlyAfterItsDelay) {
    FakeTime time;
    PaceClock clock(time, 18);
    clock.press();
    time.t += 0.25;
    EXPECT_FALSE(clock.held_repeats());
    time.t += 0.0625; // past the 0.3 s
    EXPECT_TRUE(clock.held_repeats());
    clock.press(); // a new press starts the delay again
    EXPECT_FALSE(clock.held_repeats());
}

TEST(PaceClock, PaceHeldIsMeasuredOverTheLatestTwoSeconds) {
    FakeTime time;
    PaceClock clock(time, 18);
    EXPECT_EQ(clock.pace_held(), 0.0);
    // 4 passes a second for 3 s, then 16 a second for 2 s.
    for (int i = 0; i < 12; ++i) {
        clock.count_pass();
        time.t += 0.25;
    }
    EXPECT_EQ(clock.pace_held(), 4.0);
    for (int i = 0; i < 33; ++i) {
        clock.count_pass();
        time.t += 0.0625;
    }
    EXPECT_EQ(clock.pace_held(), 16.0);
    EXPECT_EQ(clock.passes(), 45);
}

} // namespace
} // namespace gaugeview
