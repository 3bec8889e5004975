// idle_work_test.cpp - what lets an idle window sleep: the wait until the
// next pass is due, a pace that falls to nothing when nothing comes,
// readout lines measured once however often they are laid out, and a
// gauge's readout block made again only when what it shows changed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/host/sim_variables.h"
#include "engine/live/block_memo.h"
#include "engine/live/fit_memo.h"
#include "engine/live/pace_clock.h"
#include "engine/live/readout_text.h"
#include "fake_time.h"
#include "tests/support/vexlo_host.h"

namespace gaugeview {
namespace {

using testing::FakeTime;

TEST(PaceClockWait, IsTheTimeToTheNextPassDue) {
    FakeTime time;
    PaceClock clock(time, 8);
    EXPECT_EQ(clock.next_due_in(), 0.125);
    time.t += 0.0625;
    EXPECT_EQ(clock.next_due_in(), 0.0625);
    time.t += 0.125; // late: due now
    EXPECT_EQ(clock.next_due_in(), 0.0);
    EXPECT_EQ(clock.take_due(), 1);
    EXPECT_EQ(clock.next_due_in(), 0.0625); // on the pace, not a period from the late tick
    clock.pause();
    EXPECT_TRUE(std::isinf(clock.next_due_in()));
    clock.resume();
    EXPECT_EQ(clock.next_due_in(), 0.125);
}

// Frames a second fall to none once none has come for PACE_WINDOW_S, and
// the rate of the frames still in that span is theirs alone.
TEST(PaceClockWait, FramesAndPassesFallToNoneWhenNoneCome) {
    FakeTime time;
    PaceClock clock(time, 8);
    for (int i = 0; i < 9; ++i) {
        clock.count_frame();
        clock.count_pass();
        time.t += 0.125;
    }
    EXPECT_EQ(clock.frames_held(), 8.0);
    EXPECT_EQ(clock.pace_held(), 8.0);
    time.t += 1.0; // the frames at 0.5 s and after still lie in the span
    EXPECT_EQ(clock.frames_held(), 8.0);
    time.t += 1.0; // none left in the span
    EXPECT_EQ(clock.frames_held(), 0.0);
    EXPECT_EQ(clock.pace_held(), 0.0);
    EXPECT_EQ(clock.frames_shown(), 9);
}

struct CountedFit {
    std::vector<std::string> asked;
    std::size_t operator()(const std::string& text, int width) {
        asked.push_back(text);
        return std::min(text.size(), std::size_t(width / 6));
    }
};

TEST(FitMemo, MeasuresEachLineOnceForAWidth) {
    CountedFit counted;
    FitMemo memo([&](const std::string& t, int w) { return counted(t, w); });
    EXPECT_EQ(memo.fit("abcdefghij", 30), 5u);
    EXPECT_EQ(memo.fit("abcdefghij", 30), 5u);
    EXPECT_EQ(memo.fit("abc", 30), 3u);
    EXPECT_EQ(counted.asked, (std::vector<std::string>{"abcdefghij", "abc"}));
    // Another width is measured afresh.
    EXPECT_EQ(memo.fit("abcdefghij", 60), 10u);
    EXPECT_EQ(memo.measured(), 3);
}

TEST(FitMemo, ForgetsAllPastItsMostAndMeasuresAgain) {
    CountedFit counted;
    FitMemo memo([&](const std::string& t, int w) { return counted(t, w); });
    for (std::size_t i = 0; i <= FitMemo::MOST_LINES; ++i) {
        memo.fit(std::to_string(i), 600);
    }
    const long measured = memo.measured();
    EXPECT_EQ(measured, long(FitMemo::MOST_LINES) + 1);
    memo.fit(std::to_string(FitMemo::MOST_LINES), 600); // kept after the forgetting
    EXPECT_EQ(memo.measured(), measured);
    memo.fit("0", 600); // forgotten
    EXPECT_EQ(memo.measured(), measured + 1);
}

// With the font's widths a line that fits with a letter to spare is not
// measured; one nearer the edge, or of a letter without a width, is.
TEST(FitMemo, ShortLinesFitWithoutMeasuring) {
    CountedFit counted;
    FitMemo memo([&](const std::string& t, int w) { return counted(t, w); });
    std::vector<int> widths(256, 6);
    widths['W'] = 10;
    memo.take_widths(widths);
    EXPECT_EQ(memo.fit("abcd", 34), 4u); // 24 + the widest, 10: fits
    EXPECT_EQ(memo.fit("abcd", 33), 4u); // measured: 33 / 6 is 5 letters
    EXPECT_EQ(memo.fit("abcW", 33), 4u); // 28 + 10 > 33: measured
    EXPECT_EQ(memo.fit(std::string(40, 'a'), 60), 10u);
    EXPECT_EQ(counted.asked, (std::vector<std::string>{"abcd", "abcW", std::string(40, 'a')}));
    // A table that is not one width a byte is not used.
    for (std::vector<int> bad : {std::vector<int>(255, 6), [] {
                                     std::vector<int> v(256, 6);
                                     v['x'] = -1;
                                     return v;
                                 }()}) {
        CountedFit fresh;
        FitMemo unsure([&](const std::string& t, int w) { return fresh(t, w); });
        unsure.take_widths(bad);
        EXPECT_EQ(unsure.fit("a", 600), 1u);
        EXPECT_EQ(fresh.asked.size(), 1u);
    }
}

// Another font (the window moved to a screen of another DPI): every line
// is measured again, and the old font's widths no longer spare any.
TEST(FitMemo, ARescaleMeasuresEveryLineAgain) {
    CountedFit counted;
    ReadoutText text(16, [&](const std::string& t, int w) { return counted(t, w); });
    text.take_widths(std::vector<int>(256, 1));
    Readout r;
    r.head = {{"title"}, {std::string(100, 'x')}};
    text.lay_out(r);
    EXPECT_TRUE(counted.asked.empty()) << "every line fits by the widths";
    text.rescale(20, ReadoutMeasures{});
    text.lay_out(r);
    EXPECT_EQ(counted.asked.size(), 3u) << "title, and the long line and its rest";
}

// The readout laid out again pass after pass measures only the lines that
// read otherwise, and wraps them as when measured afresh.
TEST(FitMemo, TheReadoutMeasuresOnlyLinesThatChanged) {
    CountedFit counted;
    ReadoutText text(16, [&](const std::string& t, int w) { return counted(t, w); });
    ReadoutText fresh(
        16, [](const std::string& t, int w) { return std::min(t.size(), std::size_t(w / 6)); });
    Readout r;
    r.head = {{"title"}, {"pass 1"}, {"a"}, {"b"}, {"c"}, {""}};
    r.controls = true;
    r.slider_labels = {"altitude", "ground", "flaps"};
    r.gauges = {{{std::string(100, 'x')}, {"short"}}};
    r.mouse = "mouse: no click yet";
    const std::vector<PlacedLine> first = text.lay_out(r);
    const std::size_t measured = counted.asked.size();
    EXPECT_EQ(text.lay_out(r), first);
    EXPECT_EQ(counted.asked.size(), measured);
    r.head[1].text = "pass 2";
    EXPECT_EQ(text.lay_out(r), fresh.lay_out(r));
    EXPECT_EQ(counted.asked, [&] {
        std::vector<std::string> want(counted.asked.begin(),
                                      counted.asked.begin() + long(measured));
        want.push_back("pass 2");
        return want;
    }());
}

// Made once while the gauge rests; made again, as gauge_block makes it,
// when a variable it reads or a needle it turns changes, or the name.
TEST(BlockMemo, MakesTheBlockAgainOnlyWhenItsLinesWouldChange) {
    testing::reset_vexlo();
    testing::ModuleHost host(testing::vexlo_pictures());
    host->update();
    BlockMemo memo;
    EXPECT_EQ(memo.block(*host, "g"), gauge_block(*host, "g"));
    host->update();
    EXPECT_EQ(memo.block(*host, "g"), gauge_block(*host, "g"));
    EXPECT_EQ(memo.made(), 1);
    host->set_variable(sim_variable("altitude")->token, 120.0); // read, not yet turned
    EXPECT_EQ(memo.block(*host, "g"), gauge_block(*host, "g"));
    EXPECT_EQ(memo.made(), 2);
    host->update(); // the needle turns
    EXPECT_EQ(memo.block(*host, "g"), gauge_block(*host, "g"));
    EXPECT_EQ(memo.made(), 3);
    EXPECT_EQ(memo.block(*host, "h"), gauge_block(*host, "h"));
    EXPECT_EQ(memo.made(), 4);
}

} // namespace
} // namespace gaugeview
