// conversions_test.cpp - total float-to-integer conversion and saturating
// subtraction; built with the undefined-behaviour sanitizer so any
// out-of-range cast or overflow would abort the test.

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "frame/conversions.h"

namespace {

// Checks the frame conversions against fixed boundary tables, a plain cast and a reference written
// from the definition. Random doubles from one generator feed both the plain and the scaled
// truncation tests, which repeat under four rounding modes and then return to round-to-nearest.
// Saturating subtraction has its own table, and two static assertions check truncation at compile
// time.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double TWO_31 = 2147483648.0;

struct TruncCase {
    double in;
    std::int32_t out;
};

TEST(Conversions, TruncateToInt32IsTotal) {
    // The limits are not symmetric: 2147483648.0 already saturates, while -2147483648.5 still
    // truncates into range. The minimum is written as -2147483647 - 1 because 2147483648 does not
    // fit an int.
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
        // NaNs whose fraction bits all lie in the low word.
        {std::bit_cast<double>(std::uint64_t{0x7FF0000000000001}), 0},
        {std::bit_cast<double>(std::uint64_t{0xFFF0000080000000}), 0},
        {std::numeric_limits<double>::max(), 2147483647},
        {std::numeric_limits<double>::min(), 0},
        {std::nextafter(1.0, 0.0), 0},
        {1.0, 1},
        {-1.0, -1},
    };
    // Truncation must not follow the current rounding mode: 2.9 gives 2 even under FE_UPWARD.
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const auto& c : cases) {
            EXPECT_EQ(frame::truncate_to_int32(c.in), c.out) << c.in << " in mode " << mode;
        }
    }
    // The mode belongs to the thread's floating-point environment and would otherwise carry over
    // into later tests.
    std::fesetround(FE_TONEAREST);
}

TEST(Conversions, TruncationMatchesTheCastForEveryInRangeValueSampled) {
    for (double v = -3000.0; v <= 3000.0; v += 0.37) {
        ASSERT_EQ(frame::truncate_to_int32(v), static_cast<std::int32_t>(std::trunc(v))) << v;
    }
}

// What the conversion must give, by the definition: NaN 0, truncation toward
// zero, the ends of the range beyond them.
std::int32_t reference_truncation(double v) {
    // NaN has to go first: it fails both range comparisons and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= TWO_31) {
        return 2147483647;
    }
    if (v <= -TWO_31 - 1.0) {
        return -2147483647 - 1;
    }
    return static_cast<std::int32_t>(std::trunc(v));
}

// Doubles from every exponent, with random signs and fractions, the exponents
// round 2^0, 2^31 and 2^39 (the limits for 8 binary places) drawn most often.
std::vector<double> random_doubles() {
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(20240814);
    std::vector<double> values;
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t bits = random();
        if (i % 2 == 0) {
            const std::uint64_t exponents[] = {1023, 1054, 1062};
            // The index i / 2 % 3 cycles the three centres over even i, and the offset spans -2 to
            // +1: centre 1023 gives exponents 1021 to 1024, magnitudes from 0.25 to just below 4.
            // The offset uses bits 61 and 62, which the next line overwrites, so sign and fraction
            // stay independent of it.
            const std::uint64_t exponent = exponents[i / 2 % 3] - 2 + (bits >> 61) % 4;
            bits = (bits & 0x800FFFFFFFFFFFFF) | (exponent << 52);
        }
        values.push_back(std::bit_cast<double>(bits));
    }
    return values;
}

TEST(Conversions, TruncationMatchesTheDefinitionForRandomDoubles) {
    const std::vector<double> values = random_doubles();
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (double v : values) {
            ASSERT_EQ(frame::truncate_to_int32(v), reference_truncation(v))
                << std::hexfloat << v << " in mode " << mode;
        }
    }
    std::fesetround(FE_TONEAREST);
}

// Eight binary places: the conversion of the value divided by 256.0, which is
// exact, in every rounding mode (the quotient itself does not depend on it).
TEST(Conversions, ScaledTruncationIsTheTruncatedQuotient) {
    std::vector<double> values = random_doubles();
    // These are the int32 limits times 256. For example, -TWO_31 * 256.0 - 256.0 divides to
    // -2147483649, the first whole value below the range, and its neighbour toward zero still
    // truncates to the minimum.
    for (double v : {0.0, -0.0, 255.99, 256.0, -256.0, -255.99, 2.5 * 256, -2.5 * 256,
                     TWO_31 * 256.0, std::nextafter(TWO_31 * 256.0, 0.0), -TWO_31 * 256.0,
                     std::nextafter(-TWO_31 * 256.0 - 256.0, 0.0), -TWO_31 * 256.0 - 256.0,
                     std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                     INF, -INF, std::numeric_limits<double>::quiet_NaN(),
                     std::bit_cast<double>(std::uint64_t{0x7FF0000000000001})}) {
        values.push_back(v);
    }
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (double v : values) {
            ASSERT_EQ(frame::truncate_scaled_to_int32<8>(v), reference_truncation(v / 256.0))
                << std::hexfloat << v << " in mode " << mode;
        }
    }
    std::fesetround(FE_TONEAREST);
}

struct SubCase {
    std::int32_t a, b, out;
};

TEST(Conversions, SaturatingSubtraction) {
    constexpr std::int32_t MAX = 2147483647, MIN = -2147483647 - 1;
    // Pairs sit on both sides of the limits: -1 - MIN is exactly MAX and fits, 0 - MIN is one more
    // and saturates, and -2 - MAX is one below MIN.
    const SubCase cases[] = {
        {100, 100, 0},   {119, 120, -1},     {MAX, -1, MAX},    {MIN, 1, MIN},
        {MAX, MIN, MAX}, {MIN, MAX, MIN},    {0, MIN, MAX},     {-1, MIN, MAX},
        {-2, MAX, MIN},  {MIN, -1, MIN + 1}, {MAX, 1, MAX - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frame::saturating_sub(c.a, c.b), c.out) << c.a << " - " << c.b;
    }
}

static_assert(frame::truncate_to_int32(-2.9) == -2, "usable in constant expressions");
// The argument is about -742.4; a shift that rounds down would give -3, so this pins rounding
// toward zero for negative values.
static_assert(frame::truncate_scaled_to_int32<8>(-2.9 * 256) == -2);

} // namespace
