// problem_rows.cpp - the problems' rows of the readout: clicked, placed,
// their selection painted.

#include "problem_rows.h"

namespace gaugeview {

namespace {

// Turns the laid-out lines of the readout into problems and back: a client point into a problem's
// number, and the lines into screen rectangles, one a problem. The lines carry positions counted
// from the readout's top, so both directions go through the scrolled top in ReadoutPlace. The
// selection is drawn separately, as nested frames around a part given in unzoomed gauge pixels.
// Nothing is kept between calls.
constexpr COLORREF SELECTION = RGB(0, 200, 255);
constexpr int SELECTION_WIDTH = 3; // pixels, outside the part

} // namespace

int problem_at_point(const ReadoutText& text, const std::vector<PlacedLine>& lines,
                     const ReadoutPlace& place, POINT p) {
    if (!place.view.contains(p.x, p.y)) {
        return -1;
    }
    // With the view at y 0 scrolled by 40, top is -40, and a click at 10 asks for text row pixel
    // 50.
    return text.problem_at(lines, p.y - place.top);
}

std::vector<WindowPlace::Slider> problem_row_places(HWND window, const ReadoutText& text,
                                                    const std::vector<PlacedLine>& lines,
                                                    const ReadoutPlace& place) {
    std::vector<WindowPlace::Slider> rows;
    const int height = text.line_height();
    for (const PlacedLine& line : lines) {
        if (line.problem < 0) {
            continue;
        }
        // Relies on problems numbered from 0 in rising order: for lines of problems 0, 0, 1 the
        // second finds one row already and makes it taller, while the third starts a new one.
        if (line.problem < int(rows.size())) {
            rows.back().height += height; // a row wrapped on
            continue;
        }
        const ReadoutMeasures& m = text.measures();
        POINT origin{place.view.x + m.margin, place.top + line.y};
        ClientToScreen(window, &origin);
        rows.push_back({"problem", origin.x, origin.y, m.width - 2 * m.margin, height, 0, true});
    }
    // A row is in view when all of it is.
    POINT view_top{0, place.view.y};
    POINT view_bottom{0, place.view.bottom()};
    ClientToScreen(window, &view_top);
    ClientToScreen(window, &view_bottom);
    for (WindowPlace::Slider& row : rows) {
        row.shown = place.view.width > 0 && row.screen_y >= view_top.y &&
                    row.screen_y + row.height <= view_bottom.y;
    }
    return rows;
}

void paint_selection(HDC dc, const Outline& part, int zoom, int x0, int y0) {
    HBRUSH brush = CreateSolidBrush(SELECTION);
    RECT r{part.left * zoom - x0, part.top * zoom - y0, part.right * zoom - x0,
           part.bottom * zoom - y0};
    for (int i = 0; i < SELECTION_WIDTH; ++i) {
        // Growing before drawing keeps the part itself uncovered: for edges 10 and 20 the frames
        // fill columns 7 to 9 and 20 to 22.
        InflateRect(&r, 1, 1);
        FrameRect(dc, &r, brush);
    }
    DeleteObject(brush);
}

} // namespace gaugeview
