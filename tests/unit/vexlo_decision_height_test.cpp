// vexlo_decision_height_test.cpp - the two-half knob walks the decision height
// through its 51 settings, and the armable alert fires once per arming.

#include "vexlo_fixture.h"

using namespace vexlo;
using recording::Call;
using recording::gauge;

namespace {

// clang-format off
const std::int32_t SETTINGS[51] = {
    0,    10,   20,   30,   40,   50,   60,   70,   80,   90,   100,  120,  140,
    160,  180,  200,  220,  240,  260,  280,  300,  320,  340,  360,  380,  400,
    420,  440,  460,  480,  500,  600,  700,  800,  900,  1000, 1100, 1200, 1300,
    1400, 1500, 1600, 1700, 1800, 1900, 2000, 2100, 2200, 2300, 2400, 2500};
// clang-format on

TEST_F(VexloTest, KnobWalksAllSettingsUpAndDown) {
    // The steps are 10 up to 100, 20 up to 500 and 100 up to 2500. The first raise must give 10,
    // so this also requires the height to load as 0.
    for (int i = 1; i < 51; ++i) {
        EXPECT_EQ(dh_up_fn(0, 0), 0u);
        EXPECT_EQ(decision_height_ft, SETTINGS[i]) << "raise " << i;
    }
    EXPECT_EQ(dh_up_fn(0, 0), 0u);
    EXPECT_EQ(decision_height_ft, 2500) << "a raise at the top stays";
    // The height is at index 50 here, so the first lower must reach index 49, which is 2400.
    for (int i = 49; i >= 0; --i) {
        EXPECT_EQ(dh_down_fn(0, 0), 0u);
        EXPECT_EQ(decision_height_ft, SETTINGS[i]) << "lower to index " << i;
    }
    dh_down_fn(0, 0);
    EXPECT_EQ(decision_height_ft, 0) << "a lower at the bottom stays";
}

TEST_F(VexloTest, RaiseThenLowerReturnsExceptAtTheEnds) {
    // Step sizes change at 100 and 500, so the direction matters there: from 100 a raise goes to
    // 120 but a lower goes to 90, and both must come back to 100. At 2500 the raise does nothing
    // and the lower still counts, leaving 2400; at 0 the same happens the other way round, leaving
    // 10.
    for (int i = 0; i < 51; ++i) {
        decision_height_ft = SETTINGS[i];
        dh_up_fn(0, 0);
        dh_down_fn(0, 0);
        EXPECT_EQ(decision_height_ft, i == 50 ? 2400 : SETTINGS[i]);
        decision_height_ft = SETTINGS[i];
        dh_down_fn(0, 0);
        dh_up_fn(0, 0);
        EXPECT_EQ(decision_height_ft, i == 0 ? 10 : SETTINGS[i]);
    }
}

TEST_F(VexloTest, ClickRoutinesIgnoreTheirWordsAndLeaveTheAlertAlone) {
    const std::uint32_t words[][2] = {{0, 0}, {1, 2}, {0xFFFFFFFF, 0x80000000}};
    for (const auto& w : words) {
        // From 500 the raise is 100 and the lower must undo it by 100, although a lower starting
        // at 500 would take only 20.
        decision_height_ft = 500;
        EXPECT_EQ(dh_up_fn(w[0], w[1]), 0u);
        EXPECT_EQ(decision_height_ft, 600);
        EXPECT_EQ(dh_down_fn(w[0], w[1]), 0u);
        EXPECT_EQ(decision_height_ft, 500);
        EXPECT_EQ(dh_arm_fn(w[0], w[1]), 0u);
        EXPECT_EQ(dh_disarm_fn(w[0], w[1]), 0u);
    }
    // The loop ended with a disarm, so the variable is set directly to see that the knob leaves
    // both it and the lamp flags alone.
    dh_armed = 1;
    const std::uint32_t armed_flags = armed_lamp.header.image_flags;
    dh_up_fn(0, 0);
    dh_down_fn(0, 0);
    EXPECT_EQ(dh_armed, 1);
    EXPECT_EQ(armed_lamp.header.image_flags, armed_flags);
    // This covers the whole test: neither the knob nor arming and disarming calls a panel service.
    EXPECT_TRUE(panel->calls.empty());
}

// Counts the alert's key events since the calls were last cleared, and checks the arguments of
// each one on the way.
std::size_t key_events(const recording::RecordingPanel& panel) {
    std::size_t n = 0;
    for (const Call& c : panel.calls) {
        if (c.service == "send_key_event") {
            EXPECT_EQ(c.args, (std::vector<std::uint32_t>{0x1002C, 0}));
            ++n;
        }
    }
    return n;
}

constexpr std::uint32_t SHOWN = 6;
constexpr std::uint32_t HIDDEN = 0x40000006;

// The armed state, lamp flags and event total are those expected after the step. The orange column
// is armed_lamp and the green one alert_lamp.
struct AlertStep {
    const char* event;
    std::int32_t height_m; // stored height before the step
    std::int32_t armed, orange, green;
    std::size_t key_events_so_far;
};

TEST_F(VexloTest, AlertStateTable) {
    decision_height_ft = 200;
    // The rows form one sequence and each starts from the state the last one left. At 200 ft, 61 m
    // is 200.13 ft and stays quiet, while 60 m is 196.85 ft and fires. Firing disarms, hides
    // orange and shows green. Arming shows orange but leaves green as it was, so both are lit when
    // arming follows an alert; only disarming hides both.
    const AlertStep steps[] = {
        {"load", 500, 0, SHOWN, SHOWN, 0},
        {"update while disarmed, low", 10, 0, SHOWN, SHOWN, 0},
        {"disarm", 500, 0, HIDDEN, HIDDEN, 0},
        {"disarm again", 500, 0, HIDDEN, HIDDEN, 0},
        {"arm", 500, 1, SHOWN, HIDDEN, 0},
        {"arm again", 500, 1, SHOWN, HIDDEN, 0},
        {"update above the setting", 61, 1, SHOWN, HIDDEN, 0},
        {"update at the setting", 60, 0, HIDDEN, SHOWN, 1},
        {"update again, lower still", 10, 0, HIDDEN, SHOWN, 1},
        {"arm after the alert", 10, 1, SHOWN, SHOWN, 1},
        {"update fires again", 10, 0, HIDDEN, SHOWN, 2},
        {"arm", 500, 1, SHOWN, SHOWN, 2},
        {"disarm", 500, 0, HIDDEN, HIDDEN, 2},
        {"update while disarmed, low", 0, 0, HIDDEN, HIDDEN, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.event);
        radar_altitude_m = s.height_m;
        const std::string event = s.event;
        // The text of a row selects the routine. An arm row must use one of these three texts, and
        // a text that matches no branch, such as "load", only checks the state.
        if (event == "arm" || event == "arm again" || event == "arm after the alert") {
            dh_arm_fn(0, 0);
        } else if (event.rfind("disarm", 0) == 0) {
            dh_disarm_fn(0, 0);
        } else if (event.rfind("update", 0) == 0) {
            gauge().update_fn();
        }
        EXPECT_EQ(dh_armed, s.armed);
        EXPECT_EQ(armed_lamp.header.image_flags, s.orange);
        EXPECT_EQ(alert_lamp.header.image_flags, s.green);
        EXPECT_EQ(key_events(*panel), s.key_events_so_far);
    }
}

TEST_F(VexloTest, AlertFiresBeforeForwardingTheUpdate) {
    dh_arm_fn(0, 0);
    // Height and setting are both 0 here, and 0 ft is at or below 0 ft, so the first update fires.
    gauge().update_fn();
    ASSERT_EQ(panel->calls.size(), 2u);
    EXPECT_EQ(panel->calls[0].service, "send_key_event");
    EXPECT_EQ(panel->calls[1].service, "update_elements");
}

struct ConditionCase {
    std::int32_t height_m;
    std::int32_t setting_ft;
    bool fires;
};

// The stored height, in feet through 3.28083989501312, at or below the
// setting fires the alert; except a stored 762 m, the limit, which stands for
// "762 m or higher" and must not fire even with the setting at 2500 ft
// (762 m is a hair under 2500 ft through the factor).
TEST_F(VexloTest, AlertConditionTable) {
    // The pairs sit on either side of a setting: 731 m is 2398.29 ft and fires at 2400, while 761
    // m is 2496.72 ft and does not. Negative heights fire too, down to the lowest 32-bit value, so
    // the conversion to feet must not overflow.
    const ConditionCase cases[] = {
        {762, 2500, false}, {761, 2500, true}, {761, 2400, false}, {731, 2400, true},
        {61, 200, false},   {60, 200, true},   {153, 500, false},  {152, 500, true},
        {0, 0, true},       {1, 0, false},     {-1, 0, true},      {-2147483647 - 1, 0, true},
        {3, 10, true},      {4, 10, false},    {762, 0, false},    {0, 2500, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height_m) + " m against " + std::to_string(c.setting_ft) +
                     " ft");
        // The snapshot dates from before the panel was installed, so use_table(0) follows to make
        // sure that the import entry points at the recording table. Clearing the calls starts the
        // event count again for each case.
        load_state().restore();
        panel->use_table(0);
        panel->clear();
        decision_height_ft = c.setting_ft;
        radar_altitude_m = c.height_m;
        dh_arm_fn(0, 0);
        gauge().update_fn();
        EXPECT_EQ(key_events(*panel), c.fires ? 1u : 0u);
        // An alert that does not fire must stay armed for later updates.
        EXPECT_EQ(dh_armed, c.fires ? 0 : 1);
    }
}

TEST_F(VexloTest, HighAboveTheGroundNeverFiresAtTheTopSetting) {
    decision_height_ft = 2500;
    dh_arm_fn(0, 0);
    for (int pass = 0; pass < 3; ++pass) {
        // The height comes from the needles' own routines here, not from the test. It ends at the
        // limit of 762 m, which would pass a plain comparison with 2500 ft, so the exception for
        // the limit is what keeps the alert quiet on each pass.
        altitude_needle.source.value = 5000.0;
        altitude_needle.value_fn(&altitude_needle.source);
        ground_needle.source.value = 0.0;
        ground_needle.value_fn(&ground_needle.source);
        gauge().update_fn();
    }
    EXPECT_EQ(radar_altitude_m, 762);
    EXPECT_EQ(key_events(*panel), 0u);
    EXPECT_EQ(dh_armed, 1);
}

TEST_F(VexloTest, OnlyTheValueOneCountsAsArmed) {
    // With height and setting at 0 an armed alert would fire, so the value 2 alone holds it back,
    // and the update must not normalise it.
    dh_armed = 2;
    gauge().update_fn();
    EXPECT_EQ(key_events(*panel), 0u);
    EXPECT_EQ(dh_armed, 2);
}

TEST_F(VexloTest, LampsChangeOnlyInTheirHideBit) {
    const recording::RecordSnapshot before(VexloRecords::records());
    const std::uint32_t others = 0x6;
    // The second round starts with the green lamp lit by an alert, so disarming has to hide it
    // again.
    for (int round = 0; round < 2; ++round) {
        dh_disarm_fn(0, 0);
        EXPECT_EQ(armed_lamp.header.image_flags, NOT_DRAWN | others);
        EXPECT_EQ(alert_lamp.header.image_flags, NOT_DRAWN | others);
        dh_arm_fn(0, 0);
        EXPECT_EQ(armed_lamp.header.image_flags, others);
        gauge().update_fn(); // fires at height 0, setting 0
        EXPECT_EQ(armed_lamp.header.image_flags, NOT_DRAWN | others);
        EXPECT_EQ(alert_lamp.header.image_flags, others);
    }
    for (const std::string& byte : before.changed_bytes()) {
        // The hide bit 0x40000000 lies in the highest byte of image_flags, stored last at offset
        // 51, and dh_armed changes between 0 and 1 in its lowest byte. Any other difference means
        // that a routine wrote outside these bits.
        const bool allowed =
            byte == "armed_lamp+51" || byte == "alert_lamp+51" || byte == "dh_armed+0";
        EXPECT_TRUE(allowed) << byte;
    }
}

TEST_F(VexloTest, StateSurvivesKillAndInstall) {
    gauge().install_fn(0);
    decision_height_ft = 200;
    // Disarming before arming hides green and shows orange, which differs from the load state
    // where both are shown. A reinstall that reset the flags would therefore be noticed, as would
    // one that zeroed the stored heights.
    dh_disarm_fn(0, 0);
    dh_arm_fn(0, 0);
    radar_altitude_m = 300;
    ground_elevation_m = 40;
    gauge().kill_fn();
    gauge().install_fn(0);
    EXPECT_EQ(decision_height_ft, 200);
    EXPECT_EQ(dh_armed, 1);
    EXPECT_EQ(radar_altitude_m, 300);
    EXPECT_EQ(ground_elevation_m, 40);
    EXPECT_EQ(armed_lamp.header.image_flags, SHOWN);
    EXPECT_EQ(alert_lamp.header.image_flags, HIDDEN);
}

} // namespace
