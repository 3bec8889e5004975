// readout_pane.cpp - the readout column: its font, scroll and painting.

#include "readout_pane.h"

#include <algorithm>
#include <utility>

#include "../../engine/live/screen_scale.h"
#include "changed_region.h"
#include "lib/tool_base/file_io.h"
#include "offscreen_paint.h"
#include "problem_rows.h"
#include "screen_dpi.h"
#include "scroll_bar.h"

namespace gaugeview {

namespace {

// Shows the session's readout as rows of text that scroll inside one column of the window. The
// rows come from text_, which measures through fit() and the width table, and the last set shown
// is kept in painted_, against which invalidate_changes() finds what to repaint. An empty painted_
// means that the layout is out of date, and shown_lines() then lays the rows out again. Font, DPI,
// measuring context and text measures belong together and are changed together in set_dpi().
// create() must come before placing or scrolling, which use the window and bar it stores.
constexpr COLORREF TEXT_COLOUR = RGB(0, 0, 0);
constexpr COLORREF ALERT_COLOUR = RGB(170, 0, 0);
constexpr COLORREF READOUT_COLOUR = RGB(236, 236, 232);
constexpr int WHEEL_LINES = 3; // rows a wheel notch moves

// The system owns this font, so set_dpi() and the destructor compare font_ with it before
// deleting.
HFONT stock_font() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The stock font at `dpi`: itself at the DPI it was made for, else a font
// of its face at its height scaled (the caller's to delete), or itself when
// none can be made.
HFONT font_at(int dpi) {
    if (dpi == system_dpi()) {
        return stock_font();
    }
    LOGFONTA face{};
    if (GetObjectA(stock_font(), sizeof face, &face) == 0) {
        return stock_font();
    }
    // The sign of the height carries meaning to the font mapper and survives the scaling: -12 at
    // 96 DPI becomes -18 at 144. A width of 0, which leaves the choice to the mapper, stays 0.
    face.lfHeight = MulDiv(face.lfHeight, dpi, system_dpi());
    face.lfWidth = MulDiv(face.lfWidth, dpi, system_dpi());
    const HFONT font = CreateFontIndirectA(&face);
    return font != nullptr ? font : stock_font();
}

// The row height is the font's height and three pixels more, so a font 13 high gives rows of 16.
// The old font goes back before the screen's context is released.
int line_height(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight + 3;
}

} // namespace

// font_ is declared before text_, so it is set by the time line_height() reads it. The measuring
// callback holds this, which ties text_ to the address of the pane; the pane is not copyable.
ReadoutPane::ReadoutPane(LiveSession& session)
    : session_(session), font_(stock_font()),
      text_(
          line_height(font_),
          [this](const std::string& text, int width) { return fit(text, width); },
          readout_measures(system_dpi())),
      sliders_(session) {
    dpi_ = system_dpi();
    measure_dc_ = CreateCompatibleDC(nullptr);
    if (measure_dc_ != nullptr) {
        SelectObject(measure_dc_, font_);
    }
    take_widths();
}

void ReadoutPane::take_widths() {
    std::vector<int> widths(256);
    // When the widths cannot be read, text_ is left with what it had.
    if (measure_dc_ != nullptr && GetCharWidth32A(measure_dc_, 0, 255, widths.data())) {
        text_.take_widths(std::move(widths));
    }
}

ReadoutPane::~ReadoutPane() {
    // The context goes first because font_ is still selected in it, and GDI does not delete a font
    // that is selected.
    if (measure_dc_ != nullptr) {
        DeleteDC(measure_dc_);
    }
    if (font_ != stock_font()) {
        DeleteObject(font_);
    }
}

void ReadoutPane::set_dpi(int dpi) {
    if (dpi == dpi_) {
        return;
    }
    const HFONT font = font_at(dpi);
    // The new font takes the old one's place in the context before the old one is deleted below.
    if (measure_dc_ != nullptr) {
        SelectObject(measure_dc_, font);
    }
    if (font_ != stock_font()) {
        DeleteObject(font_);
    }
    font_ = font;
    dpi_ = dpi;
    text_.rescale(line_height(font_), readout_measures(dpi));
    take_widths();
    // The kept rows were wrapped and spaced for the old font; clearing them makes shown_lines()
    // lay out anew.
    painted_.clear();
}

void ReadoutPane::create(HWND window, HINSTANCE instance) {
    window_ = window;
    bar_ = make_scroll_bar(window, instance, true);
    sliders_.create(window, instance);
}

// The text is UTF-8 and drawn as UTF-16: the letters that fit, counted
// back in bytes of the UTF-8.
std::size_t ReadoutPane::fit(const std::string& text, int width) const {
    int fit = 0;
    SIZE size;
    const std::wstring wide = widen(text);
    // Without a measurement the whole text counts as fitting. Otherwise the count is of UTF-16
    // units and is turned back into bytes: if two letters of "año" fit, the result is 3, as ñ
    // takes two bytes.
    if (measure_dc_ == nullptr ||
        !GetTextExtentExPointW(measure_dc_, wide.c_str(), int(wide.size()), width, &fit, nullptr,
                               &size)) {
        return text.size();
    }
    return narrow(std::wstring_view(wide).substr(0, std::size_t(fit))).size();
}

void ReadoutPane::place(const WindowLayout& layout, bool shown) {
    view_ = layout.readout;
    range_ = layout.readout_range;
    shown_ = shown;
    // The old scroll may lie past the new range, so it is clamped before the bar and the sliders
    // are placed by it.
    scroll_ = clamped_scroll(scroll_, range_);
    place_scroll_bar(bar_, layout.readout_bar, view_.height, range_, scroll_);
    place_sliders();
    painted_.clear();
}

bool ReadoutPane::on_scroll(HWND bar, WPARAM wp) {
    if (bar != bar_) {
        return false;
    }
    if (const auto position = scrolled_position(bar, wp, text_.line_height())) {
        scroll_to(*position);
    }
    return true;
}

void ReadoutPane::on_wheel(int delta) {
    // A wheel turned away from the user has a positive delta and moves towards the top: 120 with
    // rows of 16 gives 48 pixels. Multiplying first keeps part notches, so a delta of 30 still
    // moves 12.
    scroll_to(scroll_ - delta * WHEEL_LINES * text_.line_height() / WHEEL_DELTA);
}

void ReadoutPane::scroll_to(int position) {
    position = clamped_scroll(position, range_);
    // At either end of the range a further scroll stops here, with no repaint and nothing reported
    // by take_scrolled().
    if (position == scroll_) {
        return;
    }
    scroll_ = position;
    SetScrollPos(bar_, SB_CTL, position, TRUE);
    place_sliders();
    const RECT r{view_.x, view_.y, view_.right(), view_.bottom()};
    InvalidateRect(window_, &r, FALSE);
    // Paints at once, so that the text keeps up with a thumb being dragged.
    UpdateWindow(window_);
    scrolled_ = true;
}

bool ReadoutPane::on_click(POINT p) {
    // The point is tested against painted_, the rows as last shown, and not against a fresh layout
    // that could have moved them.
    const int problem = shown_ ? problem_at_point(text_, painted_, {view_, top()}, p) : -1;
    if (problem < 0) {
        return false;
    }
    SetFocus(window_);
    session_.select_problem(std::size_t(problem));
    InvalidateRect(window_, nullptr, FALSE); // the selection's outline in the frame
    UpdateWindow(window_);
    return true;
}

std::vector<WindowPlace::Slider> ReadoutPane::problem_places() const {
    return shown_ ? problem_row_places(window_, text_, lines(), {view_, top()})
                  : std::vector<WindowPlace::Slider>{};
}

bool ReadoutPane::take_scrolled() {
    return std::exchange(scrolled_, false);
}

void ReadoutPane::invalidate_changes(std::vector<PlacedLine> lines) {
    const int line_height = text_.line_height();
    // With another number of rows, comparing them by index no longer pairs like with like, so the
    // whole view is marked.
    if (lines.size() != painted_.size()) {
        const RECT all{view_.x, view_.y, view_.right(), view_.bottom()};
        InvalidateRect(window_, &all, FALSE);
    } else {
        // The rows as one region, handed to the system in one call.
        ChangedRegion changed;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int y = top() + lines[i].y;
            // Rows partly in view count too, and their rectangle is cut to the view so that
            // nothing outside the column is marked.
            if (!(lines[i] == painted_[i]) && y + line_height > view_.y && y < view_.bottom()) {
                changed.add(RECT{view_.x, std::max(y, view_.y), view_.right(),
                                 std::min(y + line_height, view_.bottom())});
            }
        }
        changed.invalidate(window_);
    }
    // Taken even for rows out of view: a later scroll repaints the whole view from these.
    painted_ = std::move(lines);
}

const std::vector<PlacedLine>& ReadoutPane::shown_lines() {
    if (painted_.empty()) {
        painted_ = lines();
    }
    return painted_;
}

void ReadoutPane::paint(HDC dc, RECT box, const std::vector<PlacedLine>& lines) const {
    const int x0 = std::max<int>(box.left, view_.x);
    const int y0 = std::max<int>(box.top, view_.y);
    const int x1 = std::min<int>(box.right, view_.right());
    const int y1 = std::min<int>(box.bottom, view_.bottom());
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    // The copy to the window happens in this object's destructor, on leaving the function, after
    // all the drawing below.
    OffscreenPaint paint(buffer_, dc, x0, y0, x1 - x0, y1 - y0);
    HDC memory = paint.dc();
    if (memory == nullptr) {
        return;
    }
    HBRUSH background = CreateSolidBrush(READOUT_COLOUR);
    RECT all{0, 0, x1 - x0, y1 - y0};
    FillRect(memory, &all, background);
    DeleteObject(background);
    HGDIOBJ old_font = SelectObject(memory, font_);
    SetBkMode(memory, TRANSPARENT);
    for (const PlacedLine& line : lines) {
        const int y = top() + line.y;
        if (y + text_.line_height() <= y0 || y >= y1) {
            continue;
        }
        SetTextColor(memory, line.alert ? ALERT_COLOUR : TEXT_COLOUR);
        const std::wstring text = widen(line.text);
        // Pixel (0, 0) of the memory context is client pixel (x0, y0), hence the subtractions.
        TextOutW(memory, view_.x + text_.measures().margin - x0, y - y0, text.c_str(),
                 int(text.size()));
    }
    // The context in buffer_ outlives this call; a font left selected there could not be deleted
    // by set_dpi().
    SelectObject(memory, old_font);
}

} // namespace gaugeview
