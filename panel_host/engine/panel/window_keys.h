// window_keys.h - the keys of a [WindowNN] section that say how the window
// lies on the screen: its units (size_mm), its place (position), whether it
// is shown at the start (visible), which windows it covers (ident) and the
// multiplier of its size (window_size_ratio).
//
// A value that cannot be what its writer meant is warned of with its line,
// saying what gaugeview takes instead, and read as that.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gaugeview {

// The nine places of the screen's 3 by 3 grid, 0 upper left to 8 lower
// right, row by row; a window without a position lies at the first.
inline constexpr int GRID_PLACES = 9;
inline constexpr int DEFAULT_POSITION = 0;
// The widest window, in its own units; a size_mm above it is taken for a
// slip of the keyboard.
inline constexpr int MOST_SIZE_MM = 100000;
// A window_size_ratio beyond these would make a window of a few pixels, or
// one thousands of screens wide.
inline constexpr double LEAST_SIZE_RATIO = 0.01;
inline constexpr double MOST_SIZE_RATIO = 100.0;

struct WindowKeys {
    // How many units lie across the background's width; none: a unit is
    // a pixel of the background.
    std::optional<int> size_mm;
    int size_mm_line = 0;
    int position = DEFAULT_POSITION;
    int position_line = 0;
    bool visible = true;
    int visible_line = 0;
    // A number, or a name such as MAIN_PANEL; neither: beneath every
    // window that has one.
    std::optional<int> ident;
    std::optional<std::string> ident_name;
    int ident_line = 0;
    double size_ratio = 1.0;
    int size_ratio_line = 0;
};

// A window's units against its background's pixels: `units` of them span
// `pixels` columns. A place in units lies at the pixel where its unit
// begins, and a size spans the pixels from its start's to its end's, so
// that gauges that touch in units touch on the window, at least a pixel.
struct WindowUnits {
    int units = 1;
    int pixels = 1;

    bool one_to_one() const { return units == pixels; }
    int pixel(int unit) const {
        constexpr long long REACH = 1 << 24; // past any picture, in either direction
        const long long product = (long long)unit * pixels;
        long long p = product / units;
        if (product % units != 0 && product < 0) {
            --p; // toward the left
        }
        return int(p < -REACH ? -REACH : (p > REACH ? REACH : p));
    }
    int span(int from, int size) const {
        const int extent = pixel(int((long long)from + size)) - pixel(from);
        return extent < 1 ? 1 : extent;
    }
};

// Reads `key=value` into `keys` when the key is one of the window keys, and
// says whether it was. `where` is "<file>:<line>" for the warnings, added to
// `warnings` as "<where>: warning: ...".
bool read_window_key(std::string_view key, std::string_view value, const std::string& where,
                     int line, WindowKeys& keys, std::vector<std::string>& warnings);

} // namespace gaugeview
