// screen_layout.h - where the windows of a panel lie on the simulator's
// screen, and which covers which.
//
// The first window fills the screen's width; every other is as wide as the
// screen times its size_mm over the first window's (a window without
// size_mm counts its background's width), times its window_size_ratio; its
// height follows its background's proportions. Each lies at its position's
// place of the screen's 3 by 3 grid: left, centre or right, and top, middle
// or bottom. Windows are drawn in the order of their idents, lowest first:
// those without an ident, then those with a name for one (MAIN_PANEL and
// the like), then those with a number; ties in the order of the window
// numbers.
#pragma once

#include <string>
#include <vector>

#include "engine/panel/panel_cfg.h"

namespace gaugeview {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The screen sizes gaugeview takes: 16 to 4096 pixels a side.
inline constexpr int LEAST_SCREEN_SIDE = 16;
inline constexpr int MOST_SCREEN_SIDE = 4096;

struct ScreenPlace {
    int x = 0, y = 0;
    int width = 1, height = 1;
};

struct WindowShape {
    const PanelWindow* window = nullptr;
    int background_width = 0; // pixels of its background (or the grid drawn instead)
    int background_height = 0;
};

struct ScreenLayout {
    std::vector<ScreenPlace> places; // by window, as given
    std::vector<int> order;          // window indices, the lowest drawn first
    std::vector<std::string> warnings;
};

ScreenLayout lay_out_screen(const std::vector<WindowShape>& windows, ScreenSize screen);

} // namespace gaugeview
