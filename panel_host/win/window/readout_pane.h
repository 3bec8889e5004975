// readout_pane.h - the readout column: the session's readout in the
// window's font, laid out by the engine (engine/readout_text), scrolled up
// and down on its own where it does not fit, with the sliders in it. Only
// the rows whose text changed are painted again.
#pragma once

#include <windows.h>

#include <vector>

#include "../../engine/live/live_session.h"
#include "../../engine/live/readout_text.h"
#include "../../engine/live/window_layout.h"
#include "offscreen_paint.h"
#include "sliders.h"

namespace gaugeview {

class ReadoutPane {
  public:
    explicit ReadoutPane(LiveSession& session);
    ~ReadoutPane();
    ReadoutPane(const ReadoutPane&) = delete;
    ReadoutPane& operator=(const ReadoutPane&) = delete;
    void create(HWND window, HINSTANCE instance); // its scroll bar and sliders
    // The font and the column's measures at the window's DPI (at first the
    // system's); the rows are placed afresh for them.
    void set_dpi(int dpi);

    // The rows as the readout reads now.
    std::vector<PlacedLine> lines() const { return text_.lay_out(session_.readout()); }
    // The rows the window shows: as the last invalidate_changes() took
    // them, or (after a new layout) as the readout reads now.
    const std::vector<PlacedLine>& shown_lines();
    // The height laid out for (that of `lines`, once taken).
    int height() const { return height_; }
    void take_height(const std::vector<PlacedLine>& lines) { height_ = text_.height(lines); }
    bool height_changed(const std::vector<PlacedLine>& lines) const {
        return text_.height(lines) != height_;
    }
    ReadoutText& text() { return text_; }
    const ReadoutText& text() const { return text_; }

    // Where the layout puts the column; the scroll is kept within its
    // range, the sliders placed, every row painted afresh.
    void place(const WindowLayout& layout, bool shown);
    // A scroll bar's message: false when the bar is not the readout's.
    bool on_scroll(HWND bar, WPARAM wp);
    void on_wheel(int delta); // WHEEL_DELTA a notch
    // A left press at client point `p`: true when it selects a problem of
    // the list (problem_rows.h), the window then painted afresh.
    bool on_click(POINT p);
    // The problems' rows on the screen, for the log.
    std::vector<WindowPlace::Slider> problem_places() const;
    // The rows of `lines` whose text changed marked for painting, where the
    // view shows them.
    void invalidate_changes(std::vector<PlacedLine> lines);
    // The column's part in `box` (client pixels).
    void paint(HDC dc, RECT box, const std::vector<PlacedLine>& lines) const;

    HFONT font() const { return font_; }
    Sliders& sliders() { return sliders_; }
    const Sliders& sliders() const { return sliders_; }
    int scroll() const { return scroll_; }
    // True once after a scroll, for the log.
    bool take_scrolled();

  private:
    std::size_t fit(const std::string& text, int width) const;
    void take_widths(); // the font's, so that short lines are not measured
    void scroll_to(int position);
    void place_sliders() { sliders_.place(view_, top(), text_, shown_); }
    int top() const { return view_.y - scroll_; } // the readout's top, scrolled

    LiveSession& session_;
    HFONT font_;
    int dpi_ = 0;              // that of font_ and the measures; 0: the system's
    HDC measure_dc_ = nullptr; // the font selected, for text widths
    ReadoutText text_;
    Sliders sliders_;
    HWND window_ = nullptr;
    HWND bar_ = nullptr;
    Box view_;
    int range_ = 0;  // how far it scrolls down
    int scroll_ = 0; // the readout's pixel at its view's top
    bool shown_ = true;
    int height_ = 0;
    std::vector<PlacedLine> painted_; // as the window shows them, once painted
    bool scrolled_ = false;
    mutable PaintBuffer buffer_; // what paint() paints in before the window
};

} // namespace gaugeview
