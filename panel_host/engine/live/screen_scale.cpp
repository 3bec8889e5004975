// screen_scale.cpp - measures scaled to a screen's DPI.

#include "screen_scale.h"

namespace gaugeview {

int dpi_scaled(int value, int dpi) {
    if (dpi < 1 || dpi == BASE_DPI) {
        return value;
    }
    const long long scaled = static_cast<long long>(value) * dpi;
    const long long half = scaled >= 0 ? BASE_DPI / 2 : -(BASE_DPI / 2);
    return static_cast<int>((scaled + half) / BASE_DPI);
}

} // namespace gaugeview
