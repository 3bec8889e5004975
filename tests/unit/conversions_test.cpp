// conversions_test.cpp - total float-to-integer conversion and saturating
// subtraction; built with the undefined-behaviour sanitizer so any
// out-of-range cast or overflow would abort the test.

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "frame/conversions.h"

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double TWO_31 = 2147483648.0;

struct TruncCase {
    double in;
    std::int32_t out;
};

TEST(Conversions, TruncateToInt32IsTotal) {
    const TruncCase cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {-0.0, 0},
        {0.5, 0},
        {-0.5, 0},
        {std::numeric_limits<double>::denorm_min(), 0},
        {-std::numeric_limits<double>::denorm_min(), 0},
        {2147483647.0, 2147483647},
        {std::nextafter(TWO_31, 0.0), 2147483647},
        {TWO_31, 2147483647},
        {std::nextafter(TWO_31, INF), 2147483647},
        {-TWO_31, -2147483647 - 1},
        {std::nextafter(-TWO_31, 0.0), -2147483647},
        {-2147483648.5, -2147483647 - 1},
        {std::nextafter(-TWO_31 - 1.0, 0.0), -2147483647 - 1},
        {-TWO_31 - 1.0, -2147483647 - 1},
        {1e300, 2147483647},
        {-1e300, -2147483647 - 1},
        {INF, 2147483647},
        {-INF, -2147483647 - 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const auto& c : cases) {
            EXPECT_EQ(frame::truncate_to_int32(c.in), c.out) << c.in << " in mode " << mode;
        }
    }
    std::fesetround(FE_TONEAREST);
}

TEST(Conversions, TruncationMatchesTheCastForEveryInRangeValueSampled) {
    for (double v = -3000.0; v <= 3000.0; v += 0.37) {
        ASSERT_EQ(frame::truncate_to_int32(v), static_cast<std::int32_t>(std::trunc(v))) << v;
    }
}

struct SubCase {
    std::int32_t a, b, out;
};

TEST(Conversions, SaturatingSubtraction) {
    constexpr std::int32_t MAX = 2147483647, MIN = -2147483647 - 1;
    const SubCase cases[] = {
        {100, 100, 0}, {119, 120, -1}, {MAX, -1, MAX}, {MIN, 1, MIN},
        {MAX, MIN, MAX}, {MIN, MAX, MIN}, {0, MIN, MAX}, {-1, MIN, MAX},
        {-2, MAX, MIN}, {MIN, -1, MIN + 1}, {MAX, 1, MAX - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frame::saturating_sub(c.a, c.b), c.out) << c.a << " - " << c.b;
    }
}

static_assert(frame::truncate_to_int32(-2.9) == -2, "usable in constant expressions");

} // namespace
