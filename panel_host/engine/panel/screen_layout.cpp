// screen_layout.cpp - the windows' places on the screen and their order.

#include "screen_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "engine/base/file_names.h"

namespace gaugeview {

namespace {

// Beyond any screen, either way: a window is drawn only where it lies on
// the screen.
constexpr double REACH = double(1 << 24);

int pixels(double value) {
    return int(std::clamp(std::floor(value + 0.5), 1.0, REACH));
}

// The window's width in its own units: size_mm, else its background's pixels.
double units_across(const WindowShape& w) {
    // The least of 1 matters for a background without width: lay_out_screen divides by the first
    // window's units.
    return w.window->keys.size_mm ? double(*w.window->keys.size_mm)
                                  : double(std::max(1, w.background_width));
}

// A key's line stays 0 until the key is read, so a warning about a key the section lacks points at
// the section's own line.
std::string where(const PanelWindow& w, int line) {
    return w.cfg_file + ":" + std::to_string(line > 0 ? line : w.section_line);
}

// The ident's class and value: none, a name, a number.
std::tuple<int, long long> ident_key(const PanelWindow& w) {
    // The class is compared before the value, so even ident=-5 sorts above every named window.
    // Names all give the same key and are left to the sort's tie rule.
    if (w.keys.ident) {
        return {2, *w.keys.ident};
    }
    return {w.keys.ident_name ? 1 : 0, 0};
}

void warn_of_shared_idents(const std::vector<WindowShape>& windows, ScreenLayout& layout) {
    // Each window is held against the earlier ones only and stops at its first match: three
    // windows sharing an ident give two warnings, both naming the first of them.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const PanelWindow& a = *windows[i].window;
        for (std::size_t j = 0; j < i; ++j) {
            const PanelWindow& b = *windows[j].window;
            const bool same = (a.keys.ident && b.keys.ident && *a.keys.ident == *b.keys.ident) ||
                              (a.keys.ident_name && b.keys.ident_name &&
                               same_name(*a.keys.ident_name, *b.keys.ident_name));
            if (!same) {
                continue;
            }
            // Reading an ident leaves at most one of number and name set, so a match without a
            // number here means both windows have a name.
            const std::string ident =
                a.keys.ident ? std::to_string(*a.keys.ident) : *a.keys.ident_name;
            layout.warnings.push_back(
                where(a, a.keys.ident_line) + ": warning: ident=" + ident + " of [" + a.section +
                "] is also that of [" + b.section + "] (line " + std::to_string(b.keys.ident_line) +
                "): each window needs an ident of its own; gaugeview draws the two in the "
                "order of their window numbers, [" +
                b.section + "] first");
            break;
        }
    }
}

} // namespace

ScreenLayout lay_out_screen(const std::vector<WindowShape>& windows, ScreenSize screen) {
    ScreenLayout layout;
    if (windows.empty()) {
        return layout;
    }
    const double first_units = units_across(windows.front());
    for (const WindowShape& shape : windows) {
        const PanelWindow& w = *shape.window;
        // On a screen 1024 wide, with a first window of 640 units, a window of 320 units gets 1024
        // * 320 / 640 = 512 pixels, and 256 with a ratio of 0.5.
        const double across =
            double(screen.width) * units_across(shape) / first_units * w.keys.size_ratio;
        ScreenPlace place;
        place.width = pixels(across);
        // Worked from the unrounded width, so that its rounding is not carried into the height:
        // 512 across a 400 by 300 background gives 384.
        place.height = pixels(across * std::max(1, shape.background_height) /
                              std::max(1, shape.background_width));
        // Position 5 gives column 2 and row 1: the right edge, halfway down.
        const int column = w.keys.position % 3, row = w.keys.position / 3;
        // A window larger than the screen gets a negative start: 1200 pixels on a side of 1024
        // begin at -88 when centred and at -176 at the far edge.
        const auto at = [](int grid, int screen_side, int side) {
            return grid == 0 ? 0 : grid == 1 ? (screen_side - side) / 2 : screen_side - side;
        };
        place.x = at(column, screen.width, place.width);
        place.y = at(row, screen.height, place.height);
        if (place.width > screen.width || place.height > screen.height) {
            layout.warnings.push_back(
                where(w, w.keys.size_mm_line) + ": warning: [" + w.section + "] is " +
                std::to_string(place.width) + " by " + std::to_string(place.height) +
                " pixels on the " + std::to_string(screen.width) + " by " +
                std::to_string(screen.height) +
                " screen, larger than the screen; gaugeview draws the part of it that lies on "
                "the screen, placed by its position");
        }
        layout.places.push_back(place);
    }
    for (int i = 0; i < int(windows.size()); ++i) {
        layout.order.push_back(i);
    }
    // Only the indices are sorted; places stay in the order given. The sort must be stable, since
    // windows with equal keys keep their window order through it alone.
    std::stable_sort(layout.order.begin(), layout.order.end(), [&](int a, int b) {
        return ident_key(*windows[std::size_t(a)].window) <
               ident_key(*windows[std::size_t(b)].window);
    });
    warn_of_shared_idents(windows, layout);
    return layout;
}

} // namespace gaugeview
