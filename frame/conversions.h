// conversions.h - total float-to-integer conversion and saturating arithmetic.
//
// A C++ cast from double to int is undefined for NaN, infinities and values
// outside the 32-bit range, and the simulator can hand us any of those. These
// helpers keep the usual truncation toward zero for every in-range value and
// give a defined answer for the rest: NaN is 0, out-of-range values stick to
// the limits.
#pragma once

#include <cstdint>

namespace frame {

inline constexpr std::int32_t INT32_LOW = -2147483647 - 1;
inline constexpr std::int32_t INT32_HIGH = 2147483647;

namespace detail {
struct DoubleWords {
    std::uint32_t low;
    std::uint32_t high; // sign, 11 bits of biased exponent, top 20 bits of the fraction
};
} // namespace detail

// value / 2^FractionBits truncated toward zero, for fixed-point values with
// FractionBits binary places. Dividing by a power of two is exact (a quotient
// that underflows truncates to 0 either way), so this is the conversion of the
// quotient, done on the double's bits with integer operations alone.
//
// Why not the FPU: the x87 truncates only after a switch of its control word to
// chopping and back, as the caller's rounding mode is anyone's. Integer shifts
// truncate whatever mode the simulator left set, touch no FPU state, and are the
// same code in a constant expression, in the test build and in the module.
template <unsigned FractionBits>
[[gnu::always_inline]] constexpr std::int32_t truncate_scaled_to_int32(double value) {
    static_assert(1023 + FractionBits + 31 < 0x7FF, "2^(FractionBits + 31) must be finite");
    constexpr std::uint32_t ONE = (1023u + FractionBits) << 20; // high word of 2^FractionBits
    const auto words = __builtin_bit_cast(detail::DoubleWords, value);
    const std::uint32_t magnitude_high = words.high & 0x7FFFFFFFu;
    // 1 <= |quotient| < 2^31: its whole part is the significand's top 32 bits
    // (the leading 1 made explicit) shifted right by 31 - (its binary exponent).
    const std::uint32_t above_one = magnitude_high - ONE;
    if (above_one < (31u << 20)) {
        const std::uint32_t top = 0x80000000u | (words.high << 11) | (words.low >> 21);
        const auto whole = static_cast<std::int32_t>(top >> (31u ^ (above_one >> 20)));
        return static_cast<std::int32_t>(words.high) < 0 ? -whole : whole;
    }
    // Past the infinities' exponent lie NaN and, wrapped round, |quotient| < 1
    // (zeros and subnormals among them): both give 0. So does a NaN with only
    // low fraction bits set.
    constexpr std::uint32_t INFINITE = 0x7FF00000u - ONE;
    if (above_one > INFINITE || (above_one == INFINITE && words.low != 0)) {
        return 0;
    }
    // |quotient| >= 2^31 or infinite. -2^31 itself, and everything between it
    // and -2^31 - 1, truncates to INT32_LOW all the same.
    return static_cast<std::int32_t>(words.high) < 0 ? INT32_LOW : INT32_HIGH;
}

[[gnu::always_inline]] constexpr std::int32_t truncate_to_int32(double value) {
    return truncate_scaled_to_int32<0>(value);
}

constexpr std::int32_t saturating_sub(std::int32_t a, std::int32_t b) {
    std::int32_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? INT32_HIGH : INT32_LOW;
    }
    return difference;
}

} // namespace frame
