// readout_text.h - the live window's readout laid out: the session's
// readout lines in rows of the column, each line wider than the column
// wrapped, the sliders' rows below the head, the gauges' lines below the
// sliders and the key lines last. The window only measures its font's text
// (TextFit) and paints the rows where this puts them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/live/fit_memo.h"
#include "engine/live/live_session.h"

namespace gaugeview {

// The readout column, in pixels: its width, the margin around its lines
// and a slider's height (a slider lies below its label line).
inline constexpr int READOUT_WIDTH = 380;
inline constexpr int READOUT_MARGIN = 8;
inline constexpr int SLIDER_HEIGHT = 26;
inline constexpr int READOUT_GAP = 4; // below a slider, and above the gauges' lines

// Those measures at a screen's DPI (engine/live/screen_scale.h).
struct ReadoutMeasures {
    int width = READOUT_WIDTH;
    int margin = READOUT_MARGIN;
    int slider_height = SLIDER_HEIGHT;
    int gap = READOUT_GAP;
    bool operator==(const ReadoutMeasures&) const = default;
};
ReadoutMeasures readout_measures(int dpi);

// The problems' list lies in the head, below its lines, where it cannot be
// missed: its heading, then a row (or more, wrapped) for each problem.

// A row of the readout where it is painted: y from the readout's top,
// unscrolled.
struct PlacedLine {
    int y;
    std::string text;
    bool alert;
    bool head = false; // one of the head's rows, above the sliders
    int problem = -1;  // the row of problem n of the list (from 0); -1 for none
    bool operator==(const PlacedLine&) const = default;
};

// `fit` measures text as the window's font draws it; with none, every line
// fits. A line wider than `width` goes on in rows below it, broken at a space
// (after a comma where one is near), indented two more than it is; a word
// wider than the column is broken where it must be.
std::vector<std::string> wrapped(const std::string& text, int width, const TextFit& fit);

class ReadoutText {
  public:
    // `fit`: as the window's font draws text; each line is measured once.
    ReadoutText(int line_height, TextFit fit, ReadoutMeasures measures = {});

    // Another font's line height and the measures at another DPI (the
    // window moved to another screen): the rows placed afresh, each line
    // measured anew in the new font.
    void rescale(int line_height, ReadoutMeasures measures);
    const ReadoutMeasures& measures() const { return measures_; }
    // The width of each byte in the font, so that short lines need no
    // measuring (FitMemo::take_widths); a rescale forgets them.
    void take_widths(std::vector<int> widths) { fit_.take_widths(std::move(widths)); }

    // The rows of `readout`, the sliders' label lines at their rows.
    std::vector<PlacedLine> lay_out(const Readout& readout) const;
    // A head grown past its rows (a long message wrapped), or back: the
    // sliders move to below it. True when they moved.
    bool follow_head(const std::vector<PlacedLine>& lines);
    // The readout's height: down to its last row, and at least below the
    // sliders.
    int height(const std::vector<PlacedLine>& lines) const;
    // The top of slider `i`'s label line; the slider lies below it.
    int slider_y(std::size_t i) const { return slider_y_.at(i); }
    int line_height() const { return line_height_; }
    // The problem whose row lies at `y` (from the readout's top, unscrolled)
    // among `lines`; -1 for none.
    int problem_at(const std::vector<PlacedLine>& lines, int y) const;

  private:
    void place_slider_rows();

    int line_height_;
    mutable FitMemo fit_;
    ReadoutMeasures measures_;
    int head_rows_ = Readout::HEAD_LINES;
    std::vector<int> slider_y_; // one per sim_variables() row
    int gauge_lines_y_ = 0;     // where the gauges' lines start, below the sliders
};

} // namespace gaugeview
