// live_view_test.cpp - what the live window asks of the engine, on the radar
// altimeter module linked in: the mouse areas and the area a click would
// reach (which must agree with the click itself at every pixel), the
// variables the gauge reads, and a scenario played a pass at a time with the
// window's own draws between the passes, which must come out as the
// headless run does.

#include <gtest/gtest.h>

#include <memory>

#include "engine/scenario/scenario.h"
#include "engine/scenario/scenario_runner.h"
#include "frame/panel_codes.h"
#include "radar_altimeter/vexlo_gauge.h"
#include "tests/support/vexlo_host.h"

namespace gaugeview {
namespace {

using testing::reset_vexlo;
using testing::vexlo_pictures;

TEST(LiveView, MouseAreasAreTheChildrenInListOrder) {
    reset_vexlo();
    testing::ModuleHost host(vexlo_pictures());
    const std::vector<MouseArea> areas = host->mouse_areas();
    ASSERT_EQ(areas.size(), 4u);
    const MouseArea want[] = {{2, 0, 210, 33, 45, 2, CLICK_EVENT_MASK},
                              {3, 30, 210, 33, 45, 1, CLICK_EVENT_MASK},
                              {4, 30, 276, 26, 15, 1, CLICK_EVENT_MASK},
                              {5, 43, 258, 26, 15, 2, CLICK_EVENT_MASK}};
    for (std::size_t i = 0; i < areas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(areas[i].entry, want[i].entry);
        EXPECT_EQ(areas[i].x, want[i].x);
        EXPECT_EQ(areas[i].y, want[i].y);
        EXPECT_EQ(areas[i].width, want[i].width);
        EXPECT_EQ(areas[i].height, want[i].height);
        EXPECT_EQ(areas[i].pointer_shape, want[i].pointer_shape);
        EXPECT_EQ(areas[i].event_mask, want[i].event_mask);
    }
    host->kill();
    EXPECT_TRUE(host->mouse_areas().empty());
    EXPECT_FALSE(host->area_at(50, 230, MOUSE_LEFT_PRESS));
}

// The pointer shape and the outlines come from area_at; what a press does
// comes from click. They must name the same entry everywhere, the overlap
// of the knob halves and the edges just outside the gauge included.
TEST(LiveView, AreaAtAgreesWithClickAtEveryPixel) {
    reset_vexlo();
    testing::ModuleHost host(vexlo_pictures());
    for (std::uint32_t action : {MOUSE_LEFT_PRESS, MOUSE_LEFT_HELD, MOUSE_RIGHT_PRESS}) {
        int reached = 0;
        for (int y = -2; y < 305; ++y) {
            for (int x = -2; x < 305; ++x) {
                const std::optional<MouseArea> area = host->area_at(x, y, action);
                const ClickOutcome outcome = host->click(x, y, action);
                ASSERT_EQ(area ? area->entry : 0, outcome.entry)
                    << "at (" << x << ", " << y << ") action 0x" << std::hex << action;
                reached += outcome.entry != 0;
            }
            host->clear_calls();
        }
        // The four boxes less the overlap: left and right presses differ only
        // in which reach any area at all.
        EXPECT_EQ(reached, action == MOUSE_RIGHT_PRESS ? 0 : 33 * 45 + 30 * 45 + 26 * 15 * 2);
    }
}

TEST(LiveView, TokensReadAreTheNeedleSources) {
    reset_vexlo();
    testing::ModuleHost host(vexlo_pictures());
    EXPECT_EQ(host->tokens_read(),
              (std::vector<std::uint32_t>{ALTITUDE_TOKEN, GROUND_ELEVATION_TOKEN}));
}

constexpr const char* APPROACH = R"(set altitude 100
update
click 40 280
update 3
expect calls update_elements update_elements update_elements
expect no key
set altitude 0
update 2
expect key 0x1002C 0
expect no key
expect hidden bitmap 0x2012
expect needle bitmap 0x2000 value 0
call update
expect calls update_elements
)";

TEST(LiveView, PacedScenarioWithDrawsBetweenPassesMatchesTheHeadlessRun) {
    const Scenario scenario = parse_scenario(APPROACH, "approach.txt");

    reset_vexlo();
    RunResult headless;
    {
        testing::ModuleHost host(vexlo_pictures(), testing::ModuleHost::Start::loaded);
        headless = run_scenario(*host, scenario, RunOptions{});
    }
    EXPECT_EQ(headless.expectations, 7);
    EXPECT_EQ(headless.failures, 0);

    reset_vexlo();
    testing::ModuleHost host(vexlo_pictures(), testing::ModuleHost::Start::loaded);
    RunOptions paced;
    paced.paced = true;
    ScenarioPlayer player(*host, scenario, paced);
    player.start();
    int passes = 0;
    std::vector<int> lines;
    while (player.advance()) {
        ++passes;
        lines.push_back(player.line());
        (*host).draw(); // the window's own draw after each pass
        EXPECT_FALSE(player.finished());
    }
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(player.line(), 0);
    // One pass per advance: 1 + 3 + 2 + the call.
    EXPECT_EQ(passes, 7);
    EXPECT_EQ(lines, (std::vector<int>{2, 4, 4, 4, 8, 8, 13}));
    EXPECT_EQ(player.result().expectations, headless.expectations);
    EXPECT_EQ(player.result().failures, 0);
    // The scenario's expectations use the events up without removing them:
    // the window still counts the one the alert sent.
    EXPECT_EQ((*host).key_events().size(), 1u);
    player.finish();
    EXPECT_FALSE((*host).installed());
}

} // namespace
} // namespace gaugeview
