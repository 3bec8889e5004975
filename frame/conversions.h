// conversions.h - total float-to-integer conversion and saturating arithmetic.
//
// A C++ cast from double to int is undefined for NaN, infinities and values
// outside the 32-bit range, and the simulator can hand us any of those. These
// helpers keep the usual truncation toward zero for every in-range value (GCC
// emits a truncating conversion whatever the FPU rounding mode) and give a
// defined answer for the rest: NaN is 0, out-of-range values stick to the limits.
#pragma once

#include <cstdint>

namespace frame {

inline constexpr std::int32_t INT32_LOW = -2147483647 - 1;
inline constexpr std::int32_t INT32_HIGH = 2147483647;

constexpr std::int32_t truncate_to_int32(double value) {
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483648.0) {
        return INT32_HIGH;
    }
    // Everything above -2^31 - 1 truncates to -2^31 or more.
    if (value <= -2147483649.0) {
        return INT32_LOW;
    }
    return static_cast<std::int32_t>(value);
}

constexpr std::int32_t saturating_sub(std::int32_t a, std::int32_t b) {
    std::int32_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? INT32_HIGH : INT32_LOW;
    }
    return difference;
}

} // namespace frame
