// vexlo_hostile_values_test.cpp - the radar altimeter's value callbacks and
// alert, reached through the records as the panel reaches them, fed every
// hostile float alone and as the stored ground elevation: results stay whole,
// finite and at most 762 m, the alert keeps its rule, nothing crashes.

#include <gtest/gtest.h>

#include <cstring>

#include "vexlo_rig.h"

namespace hardening {
namespace {

using vexlo::altitude_needle;
using vexlo::dh_marker;
using vexlo::ground_needle;

class VexloHostileValues : public ::testing::Test {
  protected:
    VexloRig rig;

    // The stored ground elevation, set the only way it can be: its callback.
    static void store_ground(double raw) {
        ground_needle.source.value = raw;
        ground_needle.value_fn(&ground_needle.source);
    }
};

TEST_F(VexloHostileValues, GroundCallbackGivesTheWholeMetresOrTheRangeEnds) {
    for (const Hostile& h : hostile_ground_raw()) {
        SCOPED_TRACE(h.name);
        ground_needle.source.value = h.value;
        double delivered;
        std::memcpy(&delivered, &ground_needle.source.value, sizeof delivered);
        const double returned = ground_needle.value_fn(&ground_needle.source);
        EXPECT_TRUE(whole_and_finite(returned)) << returned;
        EXPECT_EQ(returned, total_truncation(h.value / 256.0));
        EXPECT_EQ(vexlo::ground_elevation_m, returned);
        EXPECT_EQ(std::memcmp(&ground_needle.source.value, &delivered, sizeof delivered), 0)
            << "the source must be left as delivered";
    }
}

TEST_F(VexloHostileValues, HeightIsWholeAndLimitedOverEveryStoredGround) {
    for (const Hostile& ground : hostile_ground_raw()) {
        for (const Hostile& altitude : hostile_values()) {
            SCOPED_TRACE(std::string("altitude ") + altitude.name + ", ground " + ground.name);
            store_ground(ground.value);
            const std::int64_t expected =
                std::min<std::int64_t>(clamp_int32(total_truncation(altitude.value) -
                                                   total_truncation(ground.value / 256.0)),
                                       762);
            altitude_needle.source.value = altitude.value;
            const double returned = altitude_needle.value_fn(&altitude_needle.source);
            ASSERT_TRUE(whole_and_finite(returned)) << returned;
            ASSERT_LE(returned, 762.0);
            ASSERT_EQ(returned, expected);
            ASSERT_EQ(altitude_needle.source.value, returned);
            ASSERT_EQ(vexlo::radar_altitude_m, expected);
        }
    }
}

TEST_F(VexloHostileValues, MarkerShowsTheSettingWhateverItsSourceHeld) {
    for (const std::int32_t setting : {0, 10, 480, 2500}) {
        vexlo::decision_height_ft = setting;
        for (const Hostile& h : hostile_values()) {
            SCOPED_TRACE(h.name);
            dh_marker.source.value = h.value;
            EXPECT_EQ(dh_marker.value_fn(&dh_marker.source), setting);
            EXPECT_EQ(dh_marker.source.value, setting);
        }
    }
}

// Whole passes through the update routine with the panel delivering the
// hostile values: the alert fires by its rule on whatever height resulted,
// once per arming, and every record stays as allowed.
TEST_F(VexloHostileValues, UpdatePassesKeepTheAlertConsistent) {
    const MouseRect& arm = vexlo::mouse_rects[3];
    ASSERT_EQ(arm.click_fn, vexlo::dh_arm_fn);
    for (const std::int32_t setting : {0, 200, 2500}) {
        vexlo::decision_height_ft = setting;
        for (const Hostile& ground : hostile_ground_raw()) {
            for (const Hostile& altitude : hostile_values()) {
                SCOPED_TRACE(std::string("altitude ") + altitude.name + ", ground " + ground.name +
                             ", setting " + std::to_string(setting));
                ASSERT_EQ(rig.click(arm.box_x + 1, arm.box_y + 1), "");
                ASSERT_TRUE(rig.armed());
                rig.altitude = altitude.value;
                rig.ground_raw = ground.value;
                for (int pass = 0; pass < 3; ++pass) {
                    ASSERT_EQ(rig.update(), "") << "pass " << pass;
                }
            }
        }
    }
}

} // namespace
} // namespace hardening
