// problem_rows.h - the readout's list of problems in the window: a click on
// a problem's row selects it, the rows' places on the screen for the log,
// and the outline of what the selected problem names, painted over the
// frame where the gauge it names lies.
#pragma once

#include <windows.h>

#include <vector>

#include "../../engine/live/live_session.h"
#include "../../engine/live/readout_text.h"
#include "../../engine/live/window_layout.h"

namespace gaugeview {

// The readout's view in the client area and where its top lies now (scrolled).
struct ReadoutPlace {
    Box view;
    int top = 0;
};

// The problem whose row lies at client point `p`; -1 for none.
int problem_at_point(const ReadoutText& text, const std::vector<PlacedLine>& lines,
                     const ReadoutPlace& place, POINT p);

// The rows of each problem of `lines` on the screen (all of its wrapped
// rows, from its first), as the log gives them.
std::vector<WindowPlace::Slider> problem_row_places(HWND window, const ReadoutText& text,
                                                    const std::vector<PlacedLine>& lines,
                                                    const ReadoutPlace& place);

// The selected problem's part of the frame, a thick frame of its own colour
// around the part at zoom `zoom`, drawn into `dc` whose (0, 0) is gauge-area
// pixel (x0, y0).
void paint_selection(HDC dc, const Outline& part, int zoom, int x0, int y0);

} // namespace gaugeview
