// frames_shown_test.cpp - the readout's frames shown count new pictures,
// not passes: none while nothing on the gauge changes, one a pass while its
// needle moves; and a pass that changed nothing hands the window nothing to
// paint.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scenario/scenario.h"
#include "live_session_fixture.h"

namespace gaugeview {
namespace {

using testing::LiveSessionTest;
using testing::RATE;

class FramesShown : public LiveSessionTest {
  protected:
    std::string pace_line() { return session_->readout().head.at(2).text; }
    std::string closing_line() {
        session_->finish();
        for (const std::string& line : log()) {
            if (line.rfind("window: closed after", 0) == 0) {
                return line;
            }
        }
        return "";
    }
};

TEST_F(FramesShown, NoneWhileNothingChanges) {
    start();
    ticks(1); // the first picture, drawn at loading
    EXPECT_FALSE(session_->take_frame_changes().empty());
    ticks(5 * RATE);
    EXPECT_TRUE(session_->take_frame_changes().empty()) << "nothing to paint";
    EXPECT_EQ(pace_line(), "pass 41, 8.0 passes a second (pace 8), 0.0 frames shown a second, 0 "
                           "passes not shown  running");
    const std::string closed = closing_line();
    EXPECT_NE(closed.find("; 1 frame shown (0.20 a second), 0 passes not shown"), std::string::npos)
        << closed;
}

TEST_F(FramesShown, OneAPassWhileANeedleMovesAndNoneOnceItRests) {
    start(parse_scenario("ramp altitude from 0 to 480 over 24\nupdate 24\n", "ramp.txt"));
    ticks(1); // the first picture, the ramp's first step
    session_->take_frame_changes();
    for (int pass = 2; pass <= 24; ++pass) {
        ticks(1);
        EXPECT_FALSE(session_->take_frame_changes().empty()) << "pass " << pass;
    }
    EXPECT_TRUE(pace_line().starts_with(
        "pass 24, 8.0 passes a second (pace 8), 8.0 frames shown a second,"))
        << pace_line();
    ticks(3 * RATE); // the scenario has ended: flown by hand, nothing moves
    EXPECT_TRUE(session_->take_frame_changes().empty());
    EXPECT_NE(pace_line().find(", 0.0 frames shown a second,"), std::string::npos) << pace_line();
    const std::string closed = closing_line();
    EXPECT_NE(closed.find("; 24 frames shown ("), std::string::npos) << closed;
}

// A key's step shows at the next pass, whose update moves the needle: that
// pass is a frame shown, the passes after it, finding nothing new, are not.
TEST_F(FramesShown, AKeyStepIsOneFrameShown) {
    start();
    ticks(1);
    session_->take_frame_changes();
    session_->nudge(*sim_variable("altitude"), 100);
    ticks(1);
    EXPECT_FALSE(session_->take_frame_changes().empty());
    ticks(RATE);
    EXPECT_TRUE(session_->take_frame_changes().empty());
    const std::string closed = closing_line();
    EXPECT_NE(closed.find("; 2 frames shown ("), std::string::npos) << closed;
}

} // namespace
} // namespace gaugeview
