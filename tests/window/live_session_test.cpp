// live_session_test.cpp - the live window's run without the window: the
// radar altimeter module linked in, run by a LiveSession on a clock set by
// hand, driven in client pixels and key steps as the window drives it. The
// "window:" lines are the ones the window tests and users read.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/scenario/scenario.h"
#include "live_session_fixture.h"

namespace gaugeview {
namespace {

using testing::LiveSessionTest;
using testing::open_vexlo;
using testing::RATE;

// A display name is the library's text: the title, logged and shown at the
// head of the readout, carries it escaped, never a control byte.
TEST_F(LiveSessionTest, TitleShowsTheDisplayNameEscaped) {
    const char* const name = Linkage.gauges[0]->display_name;
    Linkage.gauges[0]->display_name = "Radar\x1b[31m \"alt\"\x07\xe9";
    start();
    const std::string escaped = "Radar\\x1B[31m \\x22alt\\x22\\x07\\xE9";
    const std::vector<std::string> lines = log();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "window: opened \"" + escaped +
                            "\": "
                            "client area at (0, 0) on the screen, 0 by 0; gauge area 604 by 604 "
                            "(frame 302 by 302, zoom 2, gauge at 0,0 of it); readout at (0, 0); 8 "
                            "passes a second"),
              lines.end());
    EXPECT_EQ(session_->readout().head.at(0).text, escaped);
    Linkage.gauges[0]->display_name = name;
}

TEST_F(LiveSessionTest, KeyStepsSetTheVariableAndLogIt) {
    struct Case {
        const char* variable;
        std::vector<double> steps;
        const char* last_line;
        const char* slider_label;
    };
    // clang-format off
    const Case cases[] = {
        {"altitude", {10, 10, 10}, "window: altitude 30.0 ft (9.14 m) (key)",
                                   "altitude (0x49): 30.0 ft = 9.14 m   [Up/Down]"},
        {"altitude", {1, -100},    "window: altitude -99.0 ft (-30.18 m) (key)",
                                   "altitude (0x49): -99.0 ft = -30.18 m   [Up/Down]"},
        {"ground",   {100, -1},    "window: ground 99.0 ft (30.18 m, 7725 in 1/256 m) (key)",
                                   "ground (2): 99.0 ft = 30.18 m   [PgUp/PgDn]"},
        {"flaps",    {1000, 100, -1}, "window: flaps 1099 (key)",
                                   "flaps (330): 1099   [Right/Left]"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        start();
        const SimVariable& variable = *sim_variable(c.variable);
        log();
        for (double step : c.steps) {
            session_->nudge(variable, step);
        }
        EXPECT_EQ(log().back(), c.last_line);
        const Readout readout = session_->readout();
        const std::size_t row = std::size_t(&variable - sim_variables().data());
        EXPECT_EQ(readout.slider_labels.at(row), c.slider_label);
    }
}

// A build that fails to load is refused: the gauge that ran runs on, and
// the readout says why; the next good build is loaded with the variables
// flown by hand kept.
TEST_F(LiveSessionTest, ReloadRefusesABadBuildAndKeepsTheFlownVariables) {
    bool broken = false;
    start(std::nullopt, [&broken] {
        if (broken) {
            throw HostError("Vexlo.gau: not a gauge library: it is cut short");
        }
        return open_vexlo();
    });
    session_->nudge(*sim_variable("altitude"), 300);
    session_->nudge(*sim_variable("flaps"), 8200);
    ticks(3);
    const long passes = session_->view().passes();
    const double altitude = session_->view().variable(sim_variable("altitude")->token);
    const double flaps = session_->view().variable(sim_variable("flaps")->token);
    log();

    broken = true;
    session_->reload();
    EXPECT_TRUE(logged("window: reload refused: Vexlo.gau: not a gauge library: it is cut short"));
    ticks(2);
    EXPECT_EQ(session_->view().passes(), passes + 2);
    const ReadoutLine refused = session_->readout().head.back();
    EXPECT_EQ(refused.text, "reload refused: Vexlo.gau: not a gauge library: it is cut short");
    EXPECT_TRUE(refused.alert);

    broken = false;
    session_->reload();
    EXPECT_EQ(log().front(), "window: reloaded \"Pemry Brannic Vexlo Radar Altimeter\": frame "
                             "302 by 302");
    EXPECT_EQ(session_->view().passes(), 0);
    EXPECT_EQ(session_->view().variable(sim_variable("altitude")->token), altitude);
    EXPECT_EQ(session_->view().variable(sim_variable("flaps")->token), flaps);
    EXPECT_EQ(flaps, 8200.0);
    EXPECT_EQ(session_->readout().head.back().text, "");
}

// Ten steps of a tenth of a foot come to one foot exactly: heights are
// kept to a thousandth of a foot.
TEST_F(LiveSessionTest, HeightStepsAddUpToRoundFigures) {
    start();
    const SimVariable& altitude = *sim_variable("altitude");
    for (int i = 0; i < 10; ++i) {
        session_->nudge(altitude, 0.1);
    }
    EXPECT_EQ(session_->view().variable(altitude.token), 1.0 * METRES_PER_FOOT);
}

TEST_F(LiveSessionTest, SliderSetsItsVariableOnlyWhenItMoves) {
    start();
    const SimVariable& altitude = *sim_variable("altitude");
    log();
    session_->slide(altitude, 30);
    EXPECT_EQ(log().back(), "window: altitude 300.0 ft (91.44 m) (slider)");
    EXPECT_EQ(slider_position(altitude, session_->view().variable(altitude.token)), 30);
    session_->slide(altitude, 30);
    EXPECT_TRUE(log().empty());
}

TEST_F(LiveSessionTest, PressesInClientPixelsReachTheGaugePixelUnderThem) {
    start();
    EXPECT_EQ(session_->readout().mouse, "mouse: no click yet");
    log();
    EXPECT_TRUE(session_->press(2 * 10 + 1, 2 * 230 + 1));
    EXPECT_TRUE(logged("window: click at gauge (10, 230) left: mouse list entry 2"));
    EXPECT_EQ(session_->readout().mouse, "mouse: (10, 230) reached entry 2");
    EXPECT_TRUE(session_->release());
    EXPECT_FALSE(session_->release()); // only the first release is the button's
    EXPECT_EQ(log(), std::vector<std::string>{"window: left button released"});
    session_->right_press(20, 460);
    EXPECT_EQ(log(),
              std::vector<std::string>{"window: click at gauge (10, 230) right: no mouse area"});
    EXPECT_EQ(session_->readout().mouse, "mouse: (10, 230) reached no area");
    // Off the frame: no click at all.
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {2 * 302, 0}, {0, 2 * 302}}) {
        EXPECT_FALSE(session_->press(x, y));
    }
    EXPECT_TRUE(log().empty());
}

// A zoom stays within 1 and the largest the frame takes; the presses and
// the readout follow it, and the saved frame is shown at it.
TEST_F(LiveSessionTest, ZoomStaysInItsRangeAndThePressesFollowIt) {
    start();
    log();
    EXPECT_TRUE(session_->set_zoom(3));
    EXPECT_EQ(log().front(), "window: zoom 3");
    EXPECT_EQ(session_->readout().head.at(1).text, "302 by 302 pixels, zoom 3, frame 302 by 302");
    EXPECT_TRUE(session_->press(3 * 10 + 2, 3 * 230 + 2));
    EXPECT_TRUE(logged("window: click at gauge (10, 230) left: mouse list entry 2"));
    session_->release();
    EXPECT_FALSE(session_->press(3 * 302, 0)); // past the frame at this zoom
    struct Case {
        int asked, got;
        bool changed;
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {0,  1,  true,  "window: zoom 1"},
        {-4, 1,  false, "window: zoom 1, unchanged (1 to 16)"},
        {16, 16, true,  "window: zoom 16"},
        {17, 16, false, "window: zoom 16, unchanged (1 to 16)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        log();
        EXPECT_EQ(session_->set_zoom(c.asked), c.changed) << c.asked;
        EXPECT_EQ(session_->zoom(), c.got) << c.asked;
        EXPECT_EQ(log().front(), c.line) << c.asked;
    }
}

// After a new layout the window's places are logged as at its opening:
// the frame's view and its scroll, the readout's, each slider or that it
// is out of view.
TEST_F(LiveSessionTest, NewLayoutLogsThePlaces) {
    start();
    log();
    WindowPlace place;
    place.screen_x = 4;
    place.screen_y = 42;
    place.client_width = 1016;
    place.client_height = 722;
    place.readout_x = 619;
    place.view_width = 619;
    place.view_height = 600;
    place.scroll_x = 181;
    place.range_x = 181;
    place.readout_width = 380;
    place.readout_height = 722;
    place.readout_scroll = 90;
    place.readout_range = 622;
    place.sliders = {{"altitude", 631, 73, 364, 26, 1500, true},
                     {"ground", 0, 0, 0, 0, 1000, false}};
    session_->laid_out(place);
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "window: laid out: client area at (4, 42) on the screen, 1016 by 722; "
                         "gauge area 604 by 604 (frame 302 by 302, zoom 2, gauge at 0,0 of it); "
                         "readout at (619, 0)",
                         "window: frame view at (0, 0), 619 by 600, scrolled to (181, 0) of "
                         "(181, 0); readout at (619, 0), 380 by 722, scrolled to 90 of 622",
                         "window: slider altitude at (631, 73) on the screen, 364 by 26, "
                         "positions 0 to 1500",
                         "window: slider ground out of view"}));
    place.readout_shown = false;
    session_->laid_out(place);
    const std::vector<std::string> hidden = log();
    EXPECT_TRUE(hidden.at(0).ends_with("of it); readout hidden")) << hidden.at(0);
    EXPECT_TRUE(hidden.at(1).ends_with("of (181, 0); readout hidden")) << hidden.at(1);
}

TEST_F(LiveSessionTest, PointerShapesAreLoggedWhenTheAreaChanges) {
    start();
    log();
    EXPECT_EQ(session_->pointer(20, 460), 2);
    EXPECT_EQ(session_->pointer(21, 461), 2);
    EXPECT_EQ(session_->pointer(100, 460), 1);
    EXPECT_EQ(session_->pointer(-5, 460), -1);
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "window: pointer over mouse list entry 2: shape 2, down arrow",
                         "window: pointer over mouse list entry 3: shape 1, up arrow",
                         "window: pointer over no mouse area: arrow"}));
}

TEST_F(LiveSessionTest, HeldButtonRepeatsOncePerPassAfterItsDelay) {
    start();
    ASSERT_TRUE(session_->press(100, 460)); // the right knob half, entry 3
    log();
    ticks(2); // 0.25 s: not yet
    ticks(2); // 0.375 s and 0.5 s: a held action each
    EXPECT_TRUE(session_->release());
    const std::vector<std::string> lines = log();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "window: held for 2 passes: mouse list entry 3");
    EXPECT_EQ(lines.back(), "window: left button released");
}

// Paused before its first pass, a window with no scenario steps to pass 1:
// the pass that finds the (empty) scenario's end runs the gauge's update.
TEST_F(LiveSessionTest, TheFirstStepIsAPass) {
    start();
    log();
    session_->toggle_pause();
    session_->step();
    const std::vector<std::string> lines = log();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "window: stepped to pass 1"), lines.end());
    EXPECT_EQ(session_->view().passes(), 1);
}

TEST_F(LiveSessionTest, ReadoutAndLogFollowPauseAndStep) {
    start();
    const std::vector<ReadoutLine> head = session_->readout().head;
    ASSERT_EQ(head.size(), std::size_t(Readout::HEAD_LINES));
    const std::vector<std::string> want = {"Pemry Brannic Vexlo Radar Altimeter",
                                           "302 by 302 pixels, zoom 2, frame 302 by 302",
                                           "pass 0, 0.0 passes a second (pace 8), 0.0 frames shown "
                                           "a second, 0 passes not shown  running",
                                           "no scenario: flown by hand",
                                           "",
                                           ""};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(head[i].text, want[i]);
        EXPECT_FALSE(head[i].alert);
    }
    ticks(1); // with no scenario, the first pass finds its end and is flown by hand
    log();
    session_->step();
    session_->step();
    ticks(3); // paused: nothing runs
    session_->toggle_pause();
    std::vector<std::string> pauses; // what the gauge shows meanwhile left out
    for (const std::string& line : log()) {
        if (line.find(" pass ") != std::string::npos) {
            pauses.push_back(line);
        }
    }
    EXPECT_EQ(pauses,
              (std::vector<std::string>{"window: paused at pass 1", "window: stepped to pass 2",
                                        "window: stepped to pass 3", "window: running at pass 3"}));
    ticks(2);
    // Five passes, the last 0.625 s after the first; with nothing flown the
    // gauge's picture stayed as the first pass showed it.
    EXPECT_EQ(session_->readout().head[2].text,
              "pass 5, 6.4 passes a second (pace 8), 0.0 frames shown a second, 0 passes not shown "
              " running");
    // A late tick runs the three passes due and shows the last one's frame.
    time_.t += 3.0 / RATE;
    session_->tick();
    const std::string line = session_->readout().head[2].text;
    EXPECT_EQ(line.substr(0, 7), "pass 8,");
    EXPECT_NE(line.find(", 2 passes not shown  running"), std::string::npos) << line;
}

TEST_F(LiveSessionTest, ScenarioOutcomeGivesTheExitStatus) {
    struct Case {
        const char* text;
        int status;
        const char* last_head; // the readout's stop line
    };
    // clang-format off
    const Case cases[] = {
        {"set altitude 100\nupdate 2\nexpect var altitude 100\n", 0, ""},
        {"update\nexpect var altitude 5\n",                       1, ""},
        {"call kill\nupdate\n", 2, "stopped: s.txt:2: cannot update: the gauge is not installed (add 'call install' first)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        start(parse_scenario(c.text, "s.txt"));
        ticks(4);
        const ReadoutLine stop = session_->readout().head.back();
        EXPECT_EQ(stop.text, c.last_head);
        EXPECT_EQ(stop.alert, c.status == 2);
        EXPECT_EQ(session_->finish(), c.status);
    }
}

} // namespace
} // namespace gaugeview
