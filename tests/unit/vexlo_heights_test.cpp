// vexlo_heights_test.cpp - the height above ground in whole metres, limited to
// 762, from the altitude and the ground elevation the panel system delivers.

#include <cfenv>
#include <cmath>
#include <limits>

#include "vexlo_fixture.h"

using namespace vexlo;

namespace {

// Feeds raw values to the needles' callbacks and checks the whole metres they return, what they
// leave in their sources and the module's own variables. The ground callback stores the elevation
// in ground_elevation_m; the altitude callback subtracts that stored value, limits the result and
// stores it in radar_altitude_m, so a ground pass affects only the altitude passes after it. The
// stored ground outlasts a pass, which is why the loops over altitude cases set it back to 0
// first.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Takes the elevation in 1/256 m: 256.0 is 1 m, and 255.99 still truncates to 0.
double ground_pass(double token2_value) {
    ground_needle.source.value = token2_value;
    return ground_needle.value_fn(&ground_needle.source);
}

double altitude_pass(double token49_value) {
    // The altitude callback overwrites its source with the height, so each pass needs the altitude
    // stored anew; over ground at 100, a source of 500 would otherwise give 400 and then 300.
    altitude_needle.source.value = token49_value;
    return altitude_needle.value_fn(&altitude_needle.source);
}

struct GroundCase {
    double token2;
    double metres;
};

TEST_F(VexloTest, GroundElevationIsTruncatedWholeMetres) {
    // clang-format off
    const GroundCase cases[] = {
        {256.0, 1.0},         {-1.0, 0.0},          {0.0, 0.0},
        {101.9 * 256, 101.0}, {-101.9 * 256, -101.0}, {255.99, 0.0},
        {NaN, 0.0},           {INF, 2147483647.0},  {-INF, -2147483648.0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token2);
        EXPECT_EQ(ground_pass(c.token2), c.metres);
        EXPECT_EQ(ground_elevation_m, static_cast<std::int32_t>(c.metres));
        // The source keeps the value the panel wrote (NaN compares unequal to itself).
        EXPECT_TRUE(ground_needle.source.value == c.token2 ||
                    (std::isnan(c.token2) && std::isnan(ground_needle.source.value)));
    }
}

struct HeightCase {
    const char* what;
    bool ground_first;
    double token2;
    double altitude;
    double height;
};

TEST_F(VexloTest, HeightAboveGroundTable) {
    // The extremes saturate instead of wrapping: with ground at -2147483648 and altitude 0 a
    // wrapped difference would be negative, while the saturated one is 2147483647, which the limit
    // cuts to 762.
    const HeightCase cases[] = {
        {"just below the limit truncates", true, 0.0, 762.9, 762.0},
        {"above the limit is held", true, 0.0, 763.0, 762.0},
        {"both truncated before subtracting", true, 100.9 * 256, 100.9, 0.0},
        {"below the ground is negative", true, 120.0 * 256, 119.5, -1.0},
        {"no lower limit", true, 0.0, -300.7, -300.0},
        {"truncation toward zero", true, 0.0, 2.9, 2.0},
        {"truncation toward zero, negative", true, 0.0, -2.9, -2.0},
        {"NaN altitude counts as 0", true, 10.0 * 256, NaN, -10.0},
        {"huge altitude is held at the limit", true, -5.0 * 256, 1e300, 762.0},
        {"subtraction saturates low", true, 5.0 * 256, -INF, -2147483648.0},
        {"subtraction saturates high", true, -INF, 0.0, 762.0},
        {"before any ground pass the ground is 0", false, 0.0, 1000.0, 762.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ground_elevation_m = 0;
        if (c.ground_first) {
            ground_pass(c.token2);
        }
        const double returned = altitude_pass(c.altitude);
        EXPECT_EQ(returned, c.height);
        EXPECT_EQ(altitude_needle.source.value, c.height);
        EXPECT_EQ(radar_altitude_m, static_cast<std::int32_t>(c.height));
        EXPECT_LE(returned, 762.0);
        EXPECT_EQ(returned, std::trunc(returned));
    }
}

TEST_F(VexloTest, HeightLagsTheGroundByOnePassInListOrder) {
    // A pass calls the callbacks in child order: altitude first, then ground.
    EXPECT_EQ(altitude_pass(500.0), 500.0);
    ground_pass(100.0 * 256);
    EXPECT_EQ(altitude_pass(500.0), 400.0);
}

TEST_F(VexloTest, TruncationHoldsInEveryRoundingMode) {
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        SCOPED_TRACE(mode);
        // The mode before ended with the ground at -2; left there, 2.9 would give 2 - (-2) = 4.
        ground_elevation_m = 0;
        EXPECT_EQ(altitude_pass(2.9), 2.0);
        EXPECT_EQ(altitude_pass(-2.9), -2.0);
        EXPECT_EQ(altitude_pass(761.5), 761.0);
        EXPECT_EQ(ground_pass(2.5 * 256), 2.0);
        EXPECT_EQ(ground_pass(-2.5 * 256), -2.0);
    }
    // The rounding mode belongs to the thread and would carry over into later tests.
    std::fesetround(FE_TONEAREST);
}

TEST_F(VexloTest, MarkerShowsTheSettingInFeet) {
    for (std::int32_t setting : {0, 200, 2500}) {
        decision_height_ft = setting;
        // Differs from every setting tried, so a callback that returned the setting without
        // storing it would fail, even for 0.
        dh_marker.source.value = -1.0;
        EXPECT_EQ(dh_marker.value_fn(&dh_marker.source), double(setting));
        EXPECT_EQ(dh_marker.source.value, double(setting));
    }
}

} // namespace
