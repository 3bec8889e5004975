// live_window.cpp - the live window: the Win32 window class, its sliders,
// GDI painting and message dispatch; its menus and keys are those of the
// command table (window/command_menu). What runs in it, at what pace, and
// what its readout and log say is the engine's LiveSession; this file turns
// messages into its calls and paints what it gives. The frame, drawn by the
// engine exactly as the headless frames are, lies at the client area's
// top-left, enlarged pixel for pixel; the readout and the sliders lie to its
// right (or below it when the window is too narrow), each part scrolled
// where it does not fit (engine/window_layout). Everything runs on the
// window's one thread, as the panel system runs its gauges.

#include "live_window.h"

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../engine/command_texts.h"
#include "../engine/file_names.h"
#include "../engine/live_session.h"
#include "../engine/readout_text.h"
#include "../engine/sim_variables.h"
#include "../engine/window_layout.h"
#include "lib/tool_base/file_io.h"
#include "live_opener.h"
#include "window/command_menu.h"
#include "window/dialogs.h"
#include "window/file_drops.h"
#include "window/offscreen_paint.h"
#include "window/pointer_shapes.h"
#include "window/scroll_bar.h"
#include "window/window_placement.h"

namespace gaugeview {

namespace {

constexpr UINT TICK_MS = 5;
constexpr UINT_PTR TIMER_ID = 1;

constexpr COLORREF OUTLINE = RGB(255, 0, 255);
constexpr COLORREF TEXT_COLOUR = RGB(0, 0, 0);
constexpr COLORREF ALERT_COLOUR = RGB(170, 0, 0);
constexpr COLORREF READOUT_COLOUR = RGB(236, 236, 232);
constexpr COLORREF BACKGROUND_COLOUR = RGB(128, 128, 128); // beside a frame smaller than its view
constexpr int FRAME_SCROLL_STEP = 32; // pixels a scroll-bar arrow or wheel notch moves
constexpr int WHEEL_LINES = 3;        // readout lines a wheel notch moves
class SystemTime final : public TimeSource {
  public:
    SystemTime() {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        period_ = 1.0 / double(f.QuadPart);
    }
    double now() const override {
        LARGE_INTEGER t;
        QueryPerformanceCounter(&t);
        return double(t.QuadPart) * period_;
    }

  private:
    double period_ = 0.0;
};

struct Slider {
    const SimVariable* variable;
    HWND control = nullptr;
};

class LiveWindow final : public CommandTarget {
  public:
    explicit LiveWindow(LiveSession& session) : session_(session) {}
    ~LiveWindow() override {
        session_.on_change({});
        if (measure_dc_ != nullptr) {
            DeleteDC(measure_dc_);
        }
    }
    LiveWindow(const LiveWindow&) = delete;
    LiveWindow& operator=(const LiveWindow&) = delete;
    void create();
    void run_messages();

    // The commands (engine/window_commands.h).
    void open_by_dialog(FileKind kind) override {
        gaugeview::open_by_dialog(hwnd_, session_, kind);
    }
    void reload() override { session_.reload(); }
    void save_frame() override { session_.save_frame(); }
    void toggle_recording() override { session_.toggle_recording(); }
    bool recording() const override { return session_.recording(); }
    void close() override { PostMessageA(hwnd_, WM_CLOSE, 0, 0); }
    void zoom_by(int step) override { session_.set_zoom(session_.zoom() + step); }
    void fit_zoom() override;
    void toggle_outlines() override;
    bool outlines_shown() const override { return session_.outlines_shown(); }
    void toggle_readout() override;
    bool readout_shown() const override { return readout_on_; }
    void show_keys() override { gaugeview::show_keys(hwnd_, session_.pictures_folder()); }
    void show_about() override { gaugeview::show_about(hwnd_); }
    void toggle_pause() override { session_.toggle_pause(); }
    void step() override { session_.step(); }
    void restart() override { session_.restart(); }
    void nudge(const SimVariable& variable, double step) override {
        session_.nudge(variable, step);
    }

  private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    void register_class();
    void measure_font();
    void create_controls();
    WindowPlace place() const;
    // Layout: what is laid out, the window fitted to it, and the parts
    // placed in the client area as it is.
    LayoutNeeds needs() const;
    void fit();
    void relayout();
    void place_bars();
    void place_sliders();
    void follow_view(const std::vector<PlacedLine>& lines);
    void fit_again(const std::vector<PlacedLine>& lines);
    // Scrolling: the frame's view both ways, the readout up and down.
    void on_scroll(HWND bar, WPARAM wp);
    void on_wheel(WPARAM wp, LPARAM lp);
    void scroll_frame(int x, int y);
    void scroll_readout(int position);
    int readout_top() const { return layout_.readout.y - readout_scroll_; }
    POINT gauge_point(int cx, int cy) const;
    void on_mouse(UINT msg, LPARAM lp);
    void on_slider(HWND control, WPARAM wp);
    void on_close();
    bool display_window_gone();
    void set_cursor();
    void repaint();
    void sync_sliders();
    void paint();
    void paint_frame(HDC dc, RECT box);
    void paint_rest(HDC dc, RECT box);
    // The readout's rows as it reads now.
    std::vector<PlacedLine> lines() const { return text_->lay_out(session_.readout()); }
    std::size_t fit(const std::string& text, int width) const;
    void paint_readout(HDC dc, RECT box, const std::vector<PlacedLine>& lines);

    LiveSession& session_;
    CommandMenu menu_;
    HWND hwnd_ = nullptr;
    HINSTANCE instance_ = nullptr;
    HFONT font_ = nullptr;
    PointerShapes pointers_;
    HDC measure_dc_ = nullptr;        // the readout's font selected, for text widths
    std::optional<ReadoutText> text_; // the readout laid out, in that font
    std::vector<Slider> sliders_;
    HWND frame_hbar_ = nullptr, frame_vbar_ = nullptr, readout_bar_ = nullptr;
    bool controls_made_ = false;
    bool seen_display_window_ = false;
    std::vector<PlacedLine> readout_shown_; // as the window shows it, once painted
    std::string title_;                     // as the window shows it

    // The layout as it is: for this client area, frame, zoom and readout.
    WindowLayout layout_;
    Size client_;
    bool readout_on_ = true;
    int readout_height_ = 0;          // all its lines and sliders
    int scroll_x_ = 0, scroll_y_ = 0; // the gauge area's pixel at the view's top-left
    int readout_scroll_ = 0;          // the readout's line at its view's top
    int laid_out_w_ = 0, laid_out_h_ = 0, laid_out_zoom_ = 0; // the frame the layout is for
    bool keep_size_ = false; // a zoom that fits the window: it keeps its size
    bool opened_ = false;
    bool place_changed_ = false; // logged at the next tick
};

void LiveWindow::register_class() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance_;
    wc.hCursor = nullptr; // set on each WM_SETCURSOR
    wc.hbrBackground = nullptr;
    wc.lpszClassName = "gaugeview_live";
    RegisterClassExA(&wc);
}

void LiveWindow::measure_font() {
    font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    text_.emplace(tm.tmHeight + 3,
                  [this](const std::string& text, int width) { return fit(text, width); });
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    measure_dc_ = CreateCompatibleDC(nullptr);
    if (measure_dc_ != nullptr) {
        SelectObject(measure_dc_, font_);
    }
}

void LiveWindow::create() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    instance_ = GetModuleHandleA(nullptr);
    pointers_.load();
    register_class();
    measure_font();
    for (const SimVariable& v : sim_variables()) {
        sliders_.push_back({&v});
    }
    text_->follow_head(lines()); // the sliders below the head as it reads
    readout_height_ = text_->height(lines());

    const Size size = fitted_window_size(nullptr, needs());
    title_ = session_.view().title();
    hwnd_ = CreateWindowExA(0, "gaugeview_live", title_.c_str(), WINDOW_STYLE, CW_USEDEFAULT,
                            CW_USEDEFAULT, size.width, size.height, nullptr, menu_.make(*this),
                            instance_, this);
    if (hwnd_ == nullptr) {
        throw HostError("cannot open a window (is there a display?)");
    }
    create_controls();
    keep_in_work_area(hwnd_);
    relayout();
    accept_drops(hwnd_);
    session_.on_change([this] { repaint(); });
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
    SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);
    session_.opened(place());
    opened_ = true;
    place_changed_ = false;
    SetTimer(hwnd_, TIMER_ID, TICK_MS, nullptr);
}

void LiveWindow::create_controls() {
    frame_hbar_ = make_scroll_bar(hwnd_, instance_, false);
    frame_vbar_ = make_scroll_bar(hwnd_, instance_, true);
    readout_bar_ = make_scroll_bar(hwnd_, instance_, true);
    for (Slider& s : sliders_) {
        s.control = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | TBS_HORZ, 0, 0, 0, 0, hwnd_,
                                    nullptr, instance_, nullptr);
        SendMessageA(s.control, TBM_SETRANGEMIN, FALSE, 0);
        SendMessageA(s.control, TBM_SETRANGEMAX, TRUE, s.variable->slider_positions);
        SendMessageA(s.control, TBM_SETLINESIZE, 0, 1);
        SendMessageA(s.control, TBM_SETPAGESIZE, 0, s.variable->page_size);
        SendMessageA(s.control, TBM_SETTICFREQ, s.variable->tick_every, 0);
    }
    controls_made_ = true;
    sync_sliders();
}

// Where the window and its parts lie on the screen, for the log.
WindowPlace LiveWindow::place() const {
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    WindowPlace place;
    place.screen_x = origin.x;
    place.screen_y = origin.y;
    place.client_width = client_.width;
    place.client_height = client_.height;
    place.readout_x = layout_.readout.x;
    place.readout_y = layout_.readout.y;
    const Box& view = layout_.frame_view;
    place.view_x = view.x;
    place.view_y = view.y;
    place.view_width = view.width;
    place.view_height = view.height;
    place.scroll_x = scroll_x_;
    place.scroll_y = scroll_y_;
    place.range_x = layout_.frame_range.width;
    place.range_y = layout_.frame_range.height;
    place.readout_shown = readout_on_;
    place.readout_width = layout_.readout.width;
    place.readout_height = layout_.readout.height;
    place.readout_scroll = readout_scroll_;
    place.readout_range = layout_.readout_range;
    for (const Slider& s : sliders_) {
        RECT r;
        GetWindowRect(s.control, &r);
        place.sliders.push_back({s.variable->name, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top,
                                 long(SendMessageA(s.control, TBM_GETRANGEMAX, 0, 0)),
                                 IsWindowVisible(s.control) != FALSE});
    }
    return place;
}

void LiveWindow::run_messages() {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// ------------------------------------------------------------ layout

LayoutNeeds LiveWindow::needs() const {
    const int z = session_.zoom();
    return {{session_.frame_width() * z, session_.frame_height() * z},
            readout_on_,
            {READOUT_WIDTH, readout_height_},
            GetSystemMetrics(SM_CXVSCROLL)};
}

// After a zoom, the readout shown or hidden, or a frame of another size:
// the window takes the size that fits it, unless it is maximised.
void LiveWindow::fit() {
    fit_window(hwnd_, needs());
    relayout();
}

// The parts placed for the client area as it is now; everything repainted.
void LiveWindow::relayout() {
    if (!controls_made_) {
        return;
    }
    RECT r;
    GetClientRect(hwnd_, &r);
    client_ = {r.right - r.left, r.bottom - r.top};
    readout_height_ = text_->height(lines());
    layout_ = lay_out(needs(), client_);
    laid_out_w_ = session_.frame_width();
    laid_out_h_ = session_.frame_height();
    laid_out_zoom_ = session_.zoom();
    scroll_x_ = clamped_scroll(scroll_x_, layout_.frame_range.width);
    scroll_y_ = clamped_scroll(scroll_y_, layout_.frame_range.height);
    readout_scroll_ = clamped_scroll(readout_scroll_, layout_.readout_range);
    place_bars();
    place_sliders();
    readout_shown_.clear();
    InvalidateRect(hwnd_, nullptr, FALSE);
    place_changed_ = true;
}

void LiveWindow::place_bars() {
    const Box& view = layout_.frame_view;
    place_scroll_bar(frame_hbar_, layout_.frame_hbar, view.width, layout_.frame_range.width,
                     scroll_x_);
    place_scroll_bar(frame_vbar_, layout_.frame_vbar, view.height, layout_.frame_range.height,
                     scroll_y_);
    place_scroll_bar(readout_bar_, layout_.readout_bar, layout_.readout.height,
                     layout_.readout_range, readout_scroll_);
}

// The sliders where the readout's scroll puts them; one not wholly in its
// view is hidden (it would lie over the frame or the bars).
void LiveWindow::place_sliders() {
    const Box& view = layout_.readout;
    const int width = std::max(0, std::min(READOUT_WIDTH, view.width) - 2 * READOUT_MARGIN);
    for (std::size_t i = 0; i < sliders_.size(); ++i) {
        const int y = readout_top() + text_->slider_y(i) + text_->line_height();
        const bool shown =
            readout_on_ && width > 0 && y >= view.y && y + SLIDER_HEIGHT <= view.bottom();
        if (shown) {
            MoveWindow(sliders_[i].control, view.x + READOUT_MARGIN, y, width, SLIDER_HEIGHT, TRUE);
        }
        ShowWindow(sliders_[i].control, shown ? SW_SHOWNA : SW_HIDE);
    }
}

// Each slider follows its variable, unless it is being dragged.
void LiveWindow::sync_sliders() {
    if (!session_.view().loaded()) {
        return;
    }
    for (const Slider& s : sliders_) {
        if (s.control == nullptr || GetCapture() == s.control) {
            continue;
        }
        const LPARAM p = slider_position(*s.variable, session_.view().variable(s.variable->token));
        if (SendMessageA(s.control, TBM_GETPOS, 0, 0) != p) {
            SendMessageA(s.control, TBM_SETPOS, TRUE, p);
        }
    }
}

// Only what changed is painted: the parts of the frame the passes drew
// anew, where the view shows them, and the readout's lines whose text
// changed, where its view shows them.
void LiveWindow::repaint() {
    sync_sliders();
    if (hwnd_ == nullptr) {
        return;
    }
    std::vector<PlacedLine> lines = this->lines();
    follow_view(lines);
    menu_.follow(hwnd_, *this); // a recording also stops by itself
    const int z = session_.zoom();
    const Box& view = layout_.frame_view;
    const RECT shown{view.x, view.y, view.right(), view.bottom()};
    for (const Clip& c : session_.take_frame_changes()) {
        const RECT changed{view.x + c.x0 * z - scroll_x_, view.y + c.y0 * z - scroll_y_,
                           view.x + c.x1 * z - scroll_x_, view.y + c.y1 * z - scroll_y_};
        RECT r;
        if (IntersectRect(&r, &changed, &shown)) {
            InvalidateRect(hwnd_, &r, FALSE);
        }
    }
    const Box& readout = layout_.readout;
    if (lines.size() != readout_shown_.size()) {
        const RECT all{readout.x, readout.y, readout.right(), readout.bottom()};
        InvalidateRect(hwnd_, &all, FALSE);
    } else {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int y = readout_top() + lines[i].y;
            if (!(lines[i] == readout_shown_[i]) && y + text_->line_height() > readout.y &&
                y < readout.bottom()) {
                const RECT r{readout.x, std::max(y, readout.y), readout.right(),
                             std::min(y + text_->line_height(), readout.bottom())};
                InvalidateRect(hwnd_, &r, FALSE);
            }
        }
    }
    readout_shown_ = std::move(lines);
    UpdateWindow(hwnd_);
}

// After a reload the view can be another gauge: its title, and a frame of
// another size, which the window is laid out for afresh, as after a zoom
// (which keeps the middle of the view where it was). A readout grown
// longer gets its new height.
// The window sized to what it now shows (the readout's `lines`), unless a
// zoom that fits the window keeps its size.
void LiveWindow::fit_again(const std::vector<PlacedLine>& lines) {
    if (keep_size_) {
        relayout();
    } else {
        readout_height_ = text_->height(lines);
        fit();
    }
}

void LiveWindow::follow_view(const std::vector<PlacedLine>& lines) {
    const std::string title = session_.view().title();
    if (title != title_) {
        title_ = title;
        SetWindowTextA(hwnd_, title_.c_str());
    }
    const int z = session_.zoom();
    if (session_.frame_width() != laid_out_w_ || session_.frame_height() != laid_out_h_ ||
        z != laid_out_zoom_) {
        if (z != laid_out_zoom_ && laid_out_zoom_ > 0) {
            const Box& view = layout_.frame_view;
            scroll_x_ = zoomed_scroll(scroll_x_, view.width, laid_out_zoom_, z);
            scroll_y_ = zoomed_scroll(scroll_y_, view.height, laid_out_zoom_, z);
        }
        fit_again(lines);
    } else if (text_->follow_head(lines)) {
        // A head line grown past the column (a long message) takes another
        // row: the sliders move down.
        fit_again(this->lines());
    } else if (text_->height(lines) != readout_height_) {
        relayout();
    }
}

// ------------------------------------------------------------ scrolling

void LiveWindow::on_scroll(HWND bar, WPARAM wp) {
    const std::optional<int> scrolled =
        scrolled_position(bar, wp, bar == readout_bar_ ? text_->line_height() : FRAME_SCROLL_STEP);
    if (!scrolled) {
        return;
    }
    const int position = *scrolled;
    if (bar == readout_bar_) {
        scroll_readout(position);
    } else if (bar == frame_hbar_) {
        scroll_frame(position, scroll_y_);
    } else if (bar == frame_vbar_) {
        scroll_frame(scroll_x_, position);
    }
}

// The wheel scrolls the part under the pointer: the readout, or the frame
// (sideways with Shift); elsewhere the readout.
void LiveWindow::on_wheel(WPARAM wp, LPARAM lp) {
    POINT p{short(LOWORD(lp)), short(HIWORD(lp))};
    ScreenToClient(hwnd_, &p);
    const int delta = GET_WHEEL_DELTA_WPARAM(wp); // WHEEL_DELTA a notch
    const Box& view = layout_.frame_view;
    const bool over_frame = view.contains(p.x, p.y) || layout_.frame_vbar.contains(p.x, p.y) ||
                            layout_.frame_hbar.contains(p.x, p.y);
    if (over_frame || !readout_on_) {
        const int by = -delta * FRAME_SCROLL_STEP / WHEEL_DELTA;
        if (GET_KEYSTATE_WPARAM(wp) & MK_SHIFT) {
            scroll_frame(scroll_x_ + by, scroll_y_);
        } else {
            scroll_frame(scroll_x_, scroll_y_ + by);
        }
    } else {
        scroll_readout(readout_scroll_ - delta * WHEEL_LINES * text_->line_height() / WHEEL_DELTA);
    }
}

void LiveWindow::scroll_frame(int x, int y) {
    x = clamped_scroll(x, layout_.frame_range.width);
    y = clamped_scroll(y, layout_.frame_range.height);
    if (x == scroll_x_ && y == scroll_y_) {
        return;
    }
    const int dx = scroll_x_ - x, dy = scroll_y_ - y;
    scroll_x_ = x;
    scroll_y_ = y;
    SetScrollPos(frame_hbar_, SB_CTL, x, TRUE);
    SetScrollPos(frame_vbar_, SB_CTL, y, TRUE);
    // What stays in view moves with the scroll, pixels as they were; only
    // what comes into view is painted.
    const Box& view = layout_.frame_view;
    const RECT r{view.x, view.y, view.right(), view.bottom()};
    ScrollWindowEx(hwnd_, dx, dy, &r, &r, nullptr, nullptr, SW_INVALIDATE);
    UpdateWindow(hwnd_);
    place_changed_ = true;
}

void LiveWindow::scroll_readout(int position) {
    position = clamped_scroll(position, layout_.readout_range);
    if (position == readout_scroll_) {
        return;
    }
    readout_scroll_ = position;
    SetScrollPos(readout_bar_, SB_CTL, position, TRUE);
    place_sliders();
    const Box& view = layout_.readout;
    const RECT r{view.x, view.y, view.right(), view.bottom()};
    InvalidateRect(hwnd_, &r, FALSE);
    UpdateWindow(hwnd_);
    place_changed_ = true;
}

// A client pixel as a pixel of the gauge area (the frame at the zoom), or
// (-1, -1) off the frame's view.
POINT LiveWindow::gauge_point(int cx, int cy) const {
    const Box& view = layout_.frame_view;
    if (!view.contains(cx, cy)) {
        return {-1, -1};
    }
    return {cx - view.x + scroll_x_, cy - view.y + scroll_y_};
}

// The largest whole zoom at which the frame shows whole in the window as
// it is: pixels stay whole, and the window keeps its size.
void LiveWindow::fit_zoom() {
    const int zoom = fitting_zoom(needs(), {session_.frame_width(), session_.frame_height()},
                                  client_, session_.largest_zoom());
    keep_size_ = true;
    session_.set_zoom(zoom);
    keep_size_ = false;
}

void LiveWindow::toggle_readout() {
    readout_on_ = !readout_on_;
    session_.readout_toggled(readout_on_);
    fit();
}

void LiveWindow::toggle_outlines() {
    session_.toggle_outlines();
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
}

LRESULT CALLBACK LiveWindow::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lp);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<LiveWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    if (self->hwnd_ == nullptr) {
        self->hwnd_ = hwnd;
    }
    return self->handle(msg, wp, lp);
}

// The mouse, in client pixels given to the session as the gauge area's;
// the window holds the mouse from a left press on the frame to its release.
void LiveWindow::on_mouse(UINT msg, LPARAM lp) {
    const POINT p = gauge_point(short(LOWORD(lp)), short(HIWORD(lp)));
    const int x = p.x;
    const int y = p.y;
    if (msg == WM_LBUTTONDOWN) {
        SetFocus(hwnd_);
        if (session_.press(x, y)) {
            SetCapture(hwnd_);
        }
    } else if (msg == WM_LBUTTONUP) {
        if (session_.release() && GetCapture() == hwnd_) {
            ReleaseCapture();
        }
    } else if (msg == WM_RBUTTONDOWN) {
        session_.right_press(x, y);
    } else if (msg == WM_MOUSEMOVE) {
        session_.move(x, y);
    } else if (msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lp) != hwnd_) {
        session_.release();
    }
}

LRESULT LiveWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        if (wp == TIMER_ID && display_window_gone()) {
            session_.log().say("the window was destroyed from outside: closing");
            PostMessageA(hwnd_, WM_CLOSE, 0, 0);
        } else if (wp == TIMER_ID) {
            if (place_changed_ && opened_) {
                place_changed_ = false; // a drag's many sizes are logged once a tick
                session_.laid_out(place());
            }
            session_.tick();
        }
        return 0;
    case WM_SIZE:
        if (wp != SIZE_MINIMIZED) {
            relayout();
        }
        return 0;
    case WM_GETMINMAXINFO:
        take_least_size(*reinterpret_cast<MINMAXINFO*>(lp));
        return 0;
    case WM_VSCROLL:
        on_scroll(reinterpret_cast<HWND>(lp), wp);
        return 0;
    case WM_MOUSEWHEEL:
        on_wheel(wp, lp);
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_KEYDOWN:
        CommandMenu::on_key(wp, *this);
        menu_.follow(hwnd_, *this);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_CAPTURECHANGED:
        on_mouse(msg, lp);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT && reinterpret_cast<HWND>(wp) == hwnd_) {
            set_cursor();
            return TRUE;
        }
        break;
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lp) == frame_hbar_) {
            on_scroll(frame_hbar_, wp);
        } else {
            on_slider(reinterpret_cast<HWND>(lp), wp);
        }
        return 0;
    case WM_COMMAND:
        if (lp == 0) {
            CommandMenu::on_command(LOWORD(wp), *this);
            menu_.follow(hwnd_, *this);
            return 0;
        }
        break;
    case WM_DROPFILES:
        open_dropped(reinterpret_cast<HDROP>(wp), session_);
        return 0;
    case WM_CLOSE:
        on_close();
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd_, TIMER_ID);
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

void LiveWindow::on_slider(HWND control, WPARAM wp) {
    for (const Slider& s : sliders_) {
        if (s.control == control) {
            session_.slide(*s.variable, int(SendMessageA(control, TBM_GETPOS, 0, 0)));
        }
    }
    if (LOWORD(wp) == TB_ENDTRACK || LOWORD(wp) == TB_THUMBPOSITION) {
        SetFocus(hwnd_); // the keys stay the window's
    }
}

// Under Wine the window is shown in an X window of its own, whose id Wine
// keeps in this property. When something outside destroys that X window (a
// window manager's or xdotool's close), Wine only drops the property: the
// Win32 window lives on, unseen, and its passes would run forever.
bool LiveWindow::display_window_gone() {
    const bool shown = GetPropA(hwnd_, "__wine_x11_whole_window") != nullptr;
    seen_display_window_ = seen_display_window_ || shown;
    return seen_display_window_ && !shown;
}

// The pace is measured to here: hiding and destroying a window can take a
// while on some displays.
void LiveWindow::on_close() {
    KillTimer(hwnd_, TIMER_ID);
    session_.close();
    DestroyWindow(hwnd_);
}

void LiveWindow::set_cursor() {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd_, &p);
    const POINT g = gauge_point(p.x, p.y);
    const int shape = session_.pointer(g.x, g.y);
    SetCursor(pointers_.for_shape(shape));
}

// ------------------------------------------------------------ painting

void LiveWindow::paint() {
    // The rectangles of what is to be painted, each painted on its own.
    std::vector<RECT> boxes;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetUpdateRgn(hwnd_, region, FALSE) > NULLREGION) {
        const DWORD size = GetRegionData(region, 0, nullptr);
        std::vector<unsigned char> data(size);
        auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
        if (size > 0 && GetRegionData(region, size, rgn) == size) {
            const auto* rects = reinterpret_cast<const RECT*>(rgn->Buffer);
            boxes.assign(rects, rects + rgn->rdh.nCount);
        }
    }
    DeleteObject(region);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (boxes.empty()) {
        boxes.push_back(ps.rcPaint);
    }
    const std::vector<PlacedLine> lines = this->lines();
    for (const RECT& box : boxes) {
        paint_frame(dc, box);
        paint_readout(dc, box, lines);
        paint_rest(dc, box);
    }
    EndPaint(hwnd_, &ps);
}

// The frame's part in `box` (client pixels) enlarged and scrolled as the
// view shows it, with the mouse areas' outlines when they are shown.
void LiveWindow::paint_frame(HDC dc, RECT box) {
    const Picture* frame = session_.view().frame();
    const Box& view = layout_.frame_view;
    RECT part;
    const RECT shown{view.x, view.y, view.right(), view.bottom()};
    if (frame == nullptr || !IntersectRect(&part, &box, &shown)) {
        return;
    }
    const int z = session_.zoom();
    // The frame pixels under the part, whole: the view's edges can cut one.
    const int ax0 = part.left - view.x + scroll_x_, ay0 = part.top - view.y + scroll_y_;
    const int ax1 = part.right - view.x + scroll_x_, ay1 = part.bottom - view.y + scroll_y_;
    const int fx0 = ax0 / z, fy0 = ay0 / z;
    const int fx1 = std::min((ax1 + z - 1) / z, frame->width());
    const int fy1 = std::min((ay1 + z - 1) / z, frame->height());
    if (fx0 >= fx1 || fy0 >= fy1) {
        return;
    }
    const int x0 = fx0 * z, y0 = fy0 * z; // in the gauge area
    const int width = (fx1 - fx0) * z, height = (fy1 - fy0) * z;
    // Pixels are 0x00RRGGBB, which is what a 32-bit top-down DIB holds. The
    // DIB given is the frame's rows fy0 to fy1 only, so its first row is
    // the first source row whichever way the system counts them.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = frame->width();
    info.bmiHeader.biHeight = -(fy1 - fy0);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    const int saved = SaveDC(dc);
    IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
    {
        OffscreenPaint paint(dc, view.x + x0 - scroll_x_, view.y + y0 - scroll_y_, width, height);
        HDC memory = paint.dc();
        SetStretchBltMode(memory, COLORONCOLOR);
        StretchDIBits(memory, 0, 0, width, height, fx0, 0, fx1 - fx0, fy1 - fy0, frame->row(fy0),
                      &info, DIB_RGB_COLORS, SRCCOPY);
        const std::vector<Outline> outlines = session_.outlines();
        if (!outlines.empty()) {
            HBRUSH brush = CreateSolidBrush(OUTLINE);
            HGDIOBJ old_font = SelectObject(memory, font_);
            SetBkMode(memory, TRANSPARENT);
            SetTextColor(memory, OUTLINE);
            for (const Outline& o : outlines) {
                RECT r{o.left * z - x0, o.top * z - y0, o.right * z - x0, o.bottom * z - y0};
                FrameRect(memory, &r, brush);
                TextOutA(memory, r.left + 2, r.top + 1, o.label.c_str(), int(o.label.size()));
            }
            SelectObject(memory, old_font);
            DeleteObject(brush);
        }
    }
    RestoreDC(dc, saved);
}

// What `box` holds beside the frame's view and the readout's: the corner
// between two scroll bars, and the client area a small frame leaves.
void LiveWindow::paint_rest(HDC dc, RECT box) {
    HRGN rest = CreateRectRgnIndirect(&box);
    for (const Box* part : {&layout_.frame_view, &layout_.readout}) {
        HRGN cut = CreateRectRgn(part->x, part->y, part->right(), part->bottom());
        CombineRgn(rest, rest, cut, RGN_DIFF);
        DeleteObject(cut);
    }
    HBRUSH brush = CreateSolidBrush(BACKGROUND_COLOUR);
    FillRgn(dc, rest, brush);
    DeleteObject(brush);
    DeleteObject(rest);
}

// How many of the first characters of `text` the readout's font fits in
// `width` pixels.
std::size_t LiveWindow::fit(const std::string& text, int width) const {
    int fit = 0;
    SIZE size;
    if (measure_dc_ == nullptr ||
        !GetTextExtentExPointA(measure_dc_, text.c_str(), int(text.size()), width, &fit, nullptr,
                               &size)) {
        return text.size();
    }
    return std::size_t(fit);
}

// The readout's part in `box` (client pixels), scrolled as its view shows it.
void LiveWindow::paint_readout(HDC dc, RECT box, const std::vector<PlacedLine>& lines) {
    const Box& view = layout_.readout;
    const int x0 = std::max<int>(box.left, view.x);
    const int y0 = std::max<int>(box.top, view.y);
    const int x1 = std::min<int>(box.right, view.right());
    const int y1 = std::min<int>(box.bottom, view.bottom());
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    OffscreenPaint paint(dc, x0, y0, x1 - x0, y1 - y0);
    HDC memory = paint.dc();
    HBRUSH background = CreateSolidBrush(READOUT_COLOUR);
    RECT all{0, 0, x1 - x0, y1 - y0};
    FillRect(memory, &all, background);
    DeleteObject(background);
    HGDIOBJ old_font = SelectObject(memory, font_);
    SetBkMode(memory, TRANSPARENT);
    for (const PlacedLine& line : lines) {
        const int y = readout_top() + line.y;
        if (y + text_->line_height() <= y0 || y >= y1) {
            continue;
        }
        SetTextColor(memory, line.alert ? ALERT_COLOUR : TEXT_COLOUR);
        TextOutA(memory, view.x + READOUT_MARGIN - x0, y - y0, line.text.c_str(),
                 int(line.text.size()));
    }
    SelectObject(memory, old_font);
}

} // namespace

const TimeSource& system_time() {
    static const SystemTime time;
    return time;
}

std::string window_pictures_folder(const std::optional<std::string>& pictures) {
    if (pictures) {
        return *pictures;
    }
    wchar_t folder[MAX_PATH] = L"";
    if (SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) {
        return "";
    }
    return shown(file_path(narrow(folder)) / "gaugeview");
}

int run_live_window(std::unique_ptr<LiveView> view, int zoom, int rate, const WindowFiles& files) {
    LiveSession session(std::move(view), LiveLog(stdout), system_time(), zoom, rate);
    session.load(); // faults here are bad input: thrown before any window opens
    const std::string pictures = window_pictures_folder(files.pictures);
    // A scenario's frames go where the window's pictures go, not into the
    // current folder, which for a program started from its icon is its own.
    session.set_view_maker(
        window_view_maker({zoom, files.trace, files.out_dir.empty() ? pictures : files.out_dir}));
    session.set_pictures_folder(pictures);
    {
        LiveWindow window(session);
        window.create();
        if (!files.open_first.empty()) {
            session.open(files.open_first);
        }
        window.run_messages();
    }
    return session.finish();
}

} // namespace gaugeview
