// window_gauge.cpp - one gauge of a running panel window: where it lies in
// the window, and which of its own pixels a window pixel shows.

#include <algorithm>
#include <cstdint>

#include "panel_window.h"

namespace gaugeview {

Clip WindowGauge::place() const {
    const auto end = [](int from, int size) {
        return int(std::min<std::int64_t>(std::int64_t(from) + size, INT32_MAX));
    };
    return Clip{x, y, end(x, width), end(y, height)};
}

bool WindowGauge::gauge_point(int wx, int wy, int& gx, int& gy) const {
    const std::int64_t dx = std::int64_t(wx) - x;
    const std::int64_t dy = std::int64_t(wy) - y;
    if (dx < 0 || dy < 0 || dx >= width || dy >= height || native_width <= 0 ||
        native_height <= 0) {
        return false;
    }
    // As draw_scaled picks the pixel it shows.
    gx = int(dx * native_width / width);
    gy = int(dy * native_height / height);
    return true;
}

std::pair<int, int> WindowGauge::window_span(int from, int to, bool horizontal) const {
    const std::int64_t drawn = horizontal ? width : height;
    const std::int64_t native = horizontal ? native_width : native_height;
    if (native <= 0) {
        return {from, to};
    }
    // The first window pixel whose gauge pixel is at or past `g`.
    const auto first = [&](std::int64_t g) { return int((g * drawn + native - 1) / native); };
    return {first(from), first(to)};
}

} // namespace gaugeview
