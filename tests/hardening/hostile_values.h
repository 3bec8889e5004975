// hostile_values.h - the 64-bit floats a simulator can hand a gauge that plain
// code handles worst: not-a-number, infinities, magnitudes far beyond any
// integer, the edges of the signed 32-bit range, denormals and negative zero;
// and a reference for what a total conversion to a whole number must give.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace hardening {

struct Hostile {
    const char* name;
    double value;
    friend std::ostream& operator<<(std::ostream& out, const Hostile& h) { return out << h.name; }
};

inline const std::vector<Hostile>& hostile_values() {
    using lim = std::numeric_limits<double>;
    constexpr double two31 = 2147483648.0;
    static const std::vector<Hostile> values = {
        {"quiet NaN", lim::quiet_NaN()},
        {"negative NaN", -lim::quiet_NaN()},
        {"signalling NaN", lim::signaling_NaN()},
        {"plus infinity", lim::infinity()},
        {"minus infinity", -lim::infinity()},
        {"plus 1e300", 1e300},
        {"minus 1e300", -1e300},
        {"largest double", lim::max()},
        {"below plus 2^31", std::nextafter(two31, 0.0)},
        {"plus 2^31", two31},
        {"above plus 2^31", std::nextafter(two31, lim::infinity())},
        {"above minus 2^31", std::nextafter(-two31, 0.0)},
        {"minus 2^31", -two31},
        {"below minus 2^31", std::nextafter(-two31, -lim::infinity())},
        {"minus 2^31 minus 1", -two31 - 1.0},
        {"below minus 2^31 minus 1", std::nextafter(-two31 - 1.0, -lim::infinity())},
        {"smallest denormal", lim::denorm_min()},
        {"negative smallest denormal", -lim::denorm_min()},
        {"largest denormal", std::nextafter(lim::min(), 0.0)},
        {"negative zero", -0.0},
        {"zero", 0.0},
        {"762.9", 762.9},
        {"minus 0.9", -0.9},
    };
    return values;
}

// Ground elevations arrive in 1/256 metre: the values that land on the edges
// of the 32-bit range once divided.
inline const std::vector<Hostile>& hostile_ground_raw() {
    using lim = std::numeric_limits<double>;
    constexpr double two39 = 549755813888.0; // 2^31 * 256
    static const std::vector<Hostile> values = [] {
        std::vector<Hostile> v = hostile_values();
        v.push_back({"below plus 2^31 * 256", std::nextafter(two39, 0.0)});
        v.push_back({"plus 2^31 * 256", two39});
        v.push_back({"above plus 2^31 * 256", std::nextafter(two39, lim::infinity())});
        v.push_back({"above minus 2^31 * 256", std::nextafter(-two39, 0.0)});
        v.push_back({"minus 2^31 * 256", -two39});
        v.push_back(
            {"below minus (2^31 + 1) * 256", std::nextafter(-two39 - 256.0, -lim::infinity())});
        return v;
    }();
    return values;
}

// What a total float-to-int32 conversion must give: truncation toward zero,
// NaN as 0, everything beyond the range held at its ends.
inline std::int64_t total_truncation(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double t = std::trunc(value);
    if (t >= 2147483647.0) {
        return 2147483647;
    }
    if (t <= -2147483648.0) {
        return -2147483648LL;
    }
    return static_cast<std::int64_t>(t);
}

inline std::int64_t clamp_int32(std::int64_t v) {
    return v > 2147483647 ? 2147483647 : v < -2147483648LL ? -2147483648LL : v;
}

inline bool whole_and_finite(double v) {
    return std::isfinite(v) && v == std::trunc(v);
}

} // namespace hardening
