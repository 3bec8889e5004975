// live_window.cpp - the live window: the Win32 window class, its sliders,
// GDI painting and message dispatch. What runs in it, at what pace, and
// what its readout and log say is the engine's LiveSession; this file turns
// messages into its calls and paints what it gives. The frame, drawn by the
// engine exactly as the headless frames are, lies at the client area's
// top-left, enlarged pixel for pixel; the readout and the sliders lie to its
// right (or below it when the screen is too narrow). Everything runs on the
// window's one thread, as the panel system runs its gauges.

#include "live_window.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "../engine/live_session.h"
#include "../engine/sim_variables.h"
#include "frame/module_versions.h"
#include "frame/panel_codes.h"

namespace gaugeview {

namespace {

constexpr UINT TICK_MS = 5;
constexpr UINT_PTR TIMER_ID = 1;

constexpr int READOUT_WIDTH = 380;
constexpr int MARGIN = 8;
constexpr int SLIDER_HEIGHT = 26;
constexpr COLORREF OUTLINE = RGB(255, 0, 255);
constexpr COLORREF TEXT_COLOUR = RGB(0, 0, 0);
constexpr COLORREF ALERT_COLOUR = RGB(170, 0, 0);
constexpr COLORREF READOUT_COLOUR = RGB(236, 236, 232);

// Cursor resources of the system, by number.
constexpr WORD CURSOR_ARROW = 32512;
constexpr WORD CURSOR_UP_ARROW = 32516;
constexpr WORD CURSOR_HAND = 32649;

// The keys that step a variable: by the variable's key step, its Shift
// step with Shift, its Ctrl step with Ctrl, `direction` giving the sign.
struct VariableKey {
    WPARAM key;
    std::uint32_t token;
    int direction;
};
// clang-format off
constexpr VariableKey VARIABLE_KEYS[] = {
    {VK_UP,    ALTITUDE_TOKEN,         +1}, {VK_DOWN, ALTITUDE_TOKEN,         -1},
    {VK_PRIOR, GROUND_ELEVATION_TOKEN, +1}, {VK_NEXT, GROUND_ELEVATION_TOKEN, -1},
    {VK_RIGHT, FLAP_TOKEN,             +1}, {VK_LEFT, FLAP_TOKEN,             -1},
};
// clang-format on
constexpr const char* KEY_HELP[] = {
    "keys: Up/Down altitude, PgUp/PgDn ground: 10 ft (Shift 100, Ctrl 1)",
    "Right/Left flaps: 100 (Shift 1000, Ctrl 1); F5 reload",
    "Space pause, N step a pass, R restart, O mouse areas, Esc close"};

// The menu's commands; each also has its key (on_key).
enum Command : UINT {
    COMMAND_RELOAD = 100,
    COMMAND_SAVE_FRAME,
    COMMAND_EXIT,
    COMMAND_OUTLINES,
    COMMAND_KEYS,
    COMMAND_ABOUT,
};

HMENU make_menu() {
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, COMMAND_RELOAD, "&Reload\tF5");
    AppendMenuA(file, MF_STRING, COMMAND_SAVE_FRAME, "&Save frame as PNG\tCtrl+S");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, COMMAND_EXIT, "E&xit\tEsc");
    HMENU view = CreatePopupMenu();
    AppendMenuA(view, MF_STRING, COMMAND_OUTLINES, "&Mouse-area outlines\tO");
    HMENU help = CreatePopupMenu();
    AppendMenuA(help, MF_STRING, COMMAND_KEYS, "&Keys");
    AppendMenuA(help, MF_STRING, COMMAND_ABOUT, "&About");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, UINT_PTR(file), "&File");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(view), "&View");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(help), "&Help");
    return bar;
}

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

// The pointer shapes: 1 (raise, arm) an up arrow, 2 (lower, disarm) a down
// arrow of our own, any other number a hand, -1 and no area the arrow.
HCURSOR make_down_arrow() {
    // 32 by 32, one bit a pixel: AND 1 keeps the screen, XOR 1 paints white.
    BYTE and_mask[128];
    BYTE xor_mask[128];
    std::fill(std::begin(and_mask), std::end(and_mask), BYTE(0xFF));
    std::fill(std::begin(xor_mask), std::end(xor_mask), BYTE(0));
    auto inside = [](int x, int y) {
        if (y >= 2 && y <= 17) {
            return x >= 13 && x <= 18; // the shaft
        }
        if (y >= 18 && y <= 29) {
            const int half = 29 - y; // the head, narrowing to the tip
            return x >= 15 - half && x <= 16 + half;
        }
        return false;
    };
    auto set = [](BYTE* mask, int x, int y, bool on) {
        const int bit = y * 32 + x;
        if (on) {
            mask[bit / 8] |= BYTE(0x80 >> (bit % 8));
        } else {
            mask[bit / 8] &= BYTE(~(0x80 >> (bit % 8)));
        }
    };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    edge = edge || inside(x + dx, y + dy);
                }
            }
            if (inside(x, y)) {
                set(and_mask, x, y, false);
                set(xor_mask, x, y, true); // white body
            } else if (edge) {
                set(and_mask, x, y, false); // black outline
            }
        }
    }
    return CreateCursor(GetModuleHandleA(nullptr), 15, 30, 32, 32, and_mask, xor_mask);
}

struct Slider {
    const SimVariable* variable;
    HWND control = nullptr;
    int y = 0; // top of its label line in the client area
};

// A memory device context of the given size, painted into and copied onto
// the window at (x, y) when it goes.
class OffscreenPaint {
  public:
    OffscreenPaint(HDC window, int x, int y, int width, int height)
        : window_(window), x_(x), y_(y), width_(width), height_(height) {
        dc_ = CreateCompatibleDC(window);
        bitmap_ = CreateCompatibleBitmap(window, width, height);
        old_bitmap_ = SelectObject(dc_, bitmap_);
    }
    ~OffscreenPaint() {
        BitBlt(window_, x_, y_, width_, height_, dc_, 0, 0, SRCCOPY);
        SelectObject(dc_, old_bitmap_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    OffscreenPaint(const OffscreenPaint&) = delete;
    OffscreenPaint& operator=(const OffscreenPaint&) = delete;
    HDC dc() const { return dc_; }

  private:
    HDC window_;
    int x_, y_, width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_bitmap_;
};

class LiveWindow {
  public:
    explicit LiveWindow(LiveSession& session) : session_(session) {}
    ~LiveWindow() { session_.on_change({}); }
    LiveWindow(const LiveWindow&) = delete;
    LiveWindow& operator=(const LiveWindow&) = delete;
    void create();
    void run_messages();

  private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    void load_cursors();
    void register_class();
    void measure_font();
    void create_sliders();
    WindowPlace place() const;
    void layout();
    void follow_view();
    void on_key(WPARAM key);
    void on_command(UINT command);
    void on_mouse(UINT msg, LPARAM lp);
    void on_slider(HWND control, WPARAM wp);
    void on_close();
    bool display_window_gone();
    void set_cursor();
    void repaint();
    void sync_sliders();
    void paint();
    void paint_frame(HDC dc, RECT box);
    // The readout's lines where they are painted (y in client pixels).
    struct PlacedLine {
        int y;
        std::string text;
        bool alert;
        bool operator==(const PlacedLine&) const = default;
    };
    std::vector<PlacedLine> readout_layout() const;
    void paint_readout(HDC dc, RECT box, const std::vector<PlacedLine>& lines);

    LiveSession& session_;
    HWND hwnd_ = nullptr;
    HINSTANCE instance_ = nullptr;
    HFONT font_ = nullptr;
    HCURSOR arrow_ = nullptr, up_arrow_ = nullptr, down_arrow_ = nullptr, hand_ = nullptr;
    int line_height_ = 16;
    int readout_x_ = 0, readout_y_ = 0; // top-left of the readout
    int client_w_ = 0, client_h_ = 0;
    int gauge_lines_y_ = 0; // where the gauges' lines start, below the sliders
    std::vector<Slider> sliders_;
    bool seen_display_window_ = false;
    std::vector<PlacedLine> readout_shown_; // as the window shows it, once painted
    std::string title_;                     // as the window shows it
    int laid_out_w_ = 0, laid_out_h_ = 0;   // the frame the layout is for
};

void LiveWindow::load_cursors() {
    arrow_ = LoadCursorA(nullptr, MAKEINTRESOURCEA(CURSOR_ARROW));
    up_arrow_ = LoadCursorA(nullptr, MAKEINTRESOURCEA(CURSOR_UP_ARROW));
    hand_ = LoadCursorA(nullptr, MAKEINTRESOURCEA(CURSOR_HAND));
    down_arrow_ = make_down_arrow();
    for (HCURSOR* cursor : {&up_arrow_, &hand_, &down_arrow_}) {
        if (*cursor == nullptr) {
            *cursor = arrow_;
        }
    }
}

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
    line_height_ = tm.tmHeight + 3;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

void LiveWindow::create() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    instance_ = GetModuleHandleA(nullptr);
    load_cursors();
    register_class();
    measure_font();
    for (const SimVariable& v : sim_variables()) {
        sliders_.push_back({&v});
    }
    layout();

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT r{0, 0, client_w_, client_h_};
    AdjustWindowRect(&r, style, TRUE);
    title_ = session_.view().title();
    hwnd_ =
        CreateWindowExA(0, "gaugeview_live", title_.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                        r.right - r.left, r.bottom - r.top, nullptr, make_menu(), instance_, this);
    if (hwnd_ == nullptr) {
        throw HostError("cannot open a window (is there a display?)");
    }
    create_sliders();
    session_.on_change([this] { repaint(); });
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
    SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);
    session_.opened(place());
    SetTimer(hwnd_, TIMER_ID, TICK_MS, nullptr);
}

void LiveWindow::create_sliders() {
    for (Slider& s : sliders_) {
        s.control =
            CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | TBS_HORZ,
                            readout_x_ + MARGIN, s.y + line_height_, READOUT_WIDTH - 2 * MARGIN,
                            SLIDER_HEIGHT, hwnd_, nullptr, instance_, nullptr);
        SendMessageA(s.control, TBM_SETRANGEMIN, FALSE, 0);
        SendMessageA(s.control, TBM_SETRANGEMAX, TRUE, s.variable->slider_positions);
        SendMessageA(s.control, TBM_SETLINESIZE, 0, 1);
        SendMessageA(s.control, TBM_SETPAGESIZE, 0, s.variable->page_size);
        SendMessageA(s.control, TBM_SETTICFREQ, s.variable->tick_every, 0);
    }
    sync_sliders();
}

// Where the window and its sliders lie on the screen, for the log.
WindowPlace LiveWindow::place() const {
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    WindowPlace place{origin.x, origin.y, client_w_, client_h_, readout_x_, readout_y_, {}};
    for (const Slider& s : sliders_) {
        RECT r;
        GetWindowRect(s.control, &r);
        place.sliders.push_back({s.variable->name, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top,
                                 long(SendMessageA(s.control, TBM_GETRANGEMAX, 0, 0))});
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

// The readout goes to the right of the frame, unless that would make the
// window wider than the screen and below it fits better.
void LiveWindow::layout() {
    laid_out_w_ = session_.frame_width();
    laid_out_h_ = session_.frame_height();
    const int gw = laid_out_w_ * session_.zoom();
    const int gh = laid_out_h_ * session_.zoom();
    int y = MARGIN + Readout::HEAD_LINES * line_height_ + MARGIN;
    for (Slider& s : sliders_) {
        s.y = y;
        y += line_height_ + SLIDER_HEIGHT + 4;
    }
    gauge_lines_y_ = y + 4;
    const int readout_h = gauge_lines_y_ + session_.readout_rows() * line_height_ + MARGIN;
    const int screen_w = GetSystemMetrics(SM_CXSCREEN);
    const bool right = gw + READOUT_WIDTH <= screen_w - 16 || gw <= gh;
    readout_x_ = right ? gw : 0;
    readout_y_ = right ? 0 : gh;
    client_w_ = right ? gw + READOUT_WIDTH : std::max(gw, READOUT_WIDTH);
    client_h_ = right ? std::max(gh, readout_h) : gh + readout_h;
    for (Slider& s : sliders_) {
        s.y += readout_y_;
    }
    gauge_lines_y_ += readout_y_;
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
// anew, and the readout's lines whose text changed.
void LiveWindow::repaint() {
    sync_sliders();
    if (hwnd_ == nullptr) {
        return;
    }
    follow_view();
    const int z = session_.zoom();
    for (const Clip& c : session_.take_frame_changes()) {
        const RECT r{c.x0 * z, c.y0 * z, c.x1 * z, c.y1 * z};
        InvalidateRect(hwnd_, &r, FALSE);
    }
    // A long readout (a panel window of many gauges) reaches below the
    // screen: lines there are painted when they come into view, not now.
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    const int visible_bottom = GetSystemMetrics(SM_CYSCREEN) - origin.y;
    std::vector<PlacedLine> lines = readout_layout();
    if (lines.size() != readout_shown_.size()) {
        const RECT all{readout_x_, readout_y_, client_w_, client_h_};
        InvalidateRect(hwnd_, &all, FALSE);
    } else {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!(lines[i] == readout_shown_[i]) && lines[i].y < visible_bottom) {
                const RECT r{readout_x_, lines[i].y, client_w_, lines[i].y + line_height_};
                InvalidateRect(hwnd_, &r, FALSE);
            }
        }
    }
    readout_shown_ = std::move(lines);
    UpdateWindow(hwnd_);
}

// After a reload the view can be another gauge: its title, and a frame of
// another size, which the window is laid out for afresh.
void LiveWindow::follow_view() {
    const std::string title = session_.view().title();
    if (title != title_) {
        title_ = title;
        SetWindowTextA(hwnd_, title_.c_str());
    }
    if (session_.frame_width() == laid_out_w_ && session_.frame_height() == laid_out_h_) {
        return;
    }
    layout();
    RECT r{0, 0, client_w_, client_h_};
    AdjustWindowRect(&r, DWORD(GetWindowLongPtrA(hwnd_, GWL_STYLE)), TRUE);
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const Slider& s : sliders_) {
        MoveWindow(s.control, readout_x_ + MARGIN, s.y + line_height_, READOUT_WIDTH - 2 * MARGIN,
                   SLIDER_HEIGHT, TRUE);
    }
    readout_shown_.clear();
    InvalidateRect(hwnd_, nullptr, FALSE);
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

// The mouse, in client pixels; the window holds the mouse from a left press
// on the frame to its release.
void LiveWindow::on_mouse(UINT msg, LPARAM lp) {
    const int x = short(LOWORD(lp));
    const int y = short(HIWORD(lp));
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
            session_.tick();
        }
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_KEYDOWN:
        on_key(wp);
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
        on_slider(reinterpret_cast<HWND>(lp), wp);
        return 0;
    case WM_COMMAND:
        if (lp == 0) {
            on_command(LOWORD(wp));
            return 0;
        }
        break;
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
    const int shape = session_.pointer(p.x, p.y);
    SetCursor(shape == -1 ? arrow_ : shape == 1 ? up_arrow_ : shape == 2 ? down_arrow_ : hand_);
}

void LiveWindow::on_key(WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    for (const VariableKey& k : VARIABLE_KEYS) {
        if (k.key == key) {
            const SimVariable& v = *sim_variable(k.token);
            session_.nudge(v, k.direction * (ctrl    ? v.ctrl_step
                                             : shift ? v.shift_step
                                                     : v.key_step));
            return;
        }
    }
    switch (key) {
    case VK_SPACE:
    case 'P':
        session_.toggle_pause();
        break;
    case 'N':
    case VK_OEM_PERIOD:
        session_.step();
        break;
    case 'R':
        session_.restart();
        break;
    case VK_F5:
        on_command(COMMAND_RELOAD);
        break;
    case 'O':
        on_command(COMMAND_OUTLINES);
        break;
    case 'S':
        if (ctrl) {
            on_command(COMMAND_SAVE_FRAME);
        }
        break;
    case VK_ESCAPE:
        on_command(COMMAND_EXIT);
        break;
    default:
        break;
    }
}

void LiveWindow::on_command(UINT command) {
    switch (command) {
    case COMMAND_RELOAD:
        session_.reload();
        break;
    case COMMAND_SAVE_FRAME:
        session_.save_frame();
        break;
    case COMMAND_EXIT:
        PostMessageA(hwnd_, WM_CLOSE, 0, 0);
        break;
    case COMMAND_OUTLINES:
        CheckMenuItem(GetMenu(hwnd_), COMMAND_OUTLINES,
                      session_.toggle_outlines() ? MF_CHECKED : MF_UNCHECKED);
        InvalidateRect(hwnd_, nullptr, FALSE);
        UpdateWindow(hwnd_);
        break;
    case COMMAND_KEYS: {
        std::string text;
        for (const char* line : KEY_HELP) {
            text += std::string(line) + "\n";
        }
        text += "F5 reload, Ctrl+S save the frame as frame-NNN.png in the current folder";
        MessageBoxA(hwnd_, text.c_str(), "gaugeview keys", MB_OK);
        break;
    }
    case COMMAND_ABOUT:
        MessageBoxA(hwnd_,
                    "gaugeview " GAUGE_RELEASE_VERSION_TEXT
                    ", the stand-in panel system of the gauge release " GAUGE_RELEASE_VERSION_TEXT
                    "\n\nGauges of the release:\nVexlo.gau " VEXLO_VERSION_TEXT
                    "\nferrow_LE_lights.gau " FLAP_LIGHTS_VERSION_TEXT
                    "\nOstrel_PedestalLights.gau " PEDESTAL_LIGHTS_VERSION_TEXT,
                    "About gaugeview", MB_OK);
        break;
    default:
        break;
    }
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
    const std::vector<PlacedLine> lines = readout_layout();
    for (const RECT& box : boxes) {
        paint_frame(dc, box);
        paint_readout(dc, box, lines);
    }
    EndPaint(hwnd_, &ps);
}

// The frame's part in `box` (client pixels) enlarged, with the mouse areas'
// outlines when they are shown.
void LiveWindow::paint_frame(HDC dc, RECT box) {
    const Picture* frame = session_.view().frame();
    if (frame == nullptr) {
        return;
    }
    const int z = session_.zoom();
    // The frame pixels under the box, whole.
    const int fx0 = std::max<int>(box.left, 0) / z;
    const int fy0 = std::max<int>(box.top, 0) / z;
    const int fx1 = std::min<int>((box.right + z - 1) / z, frame->width());
    const int fy1 = std::min<int>((box.bottom + z - 1) / z, frame->height());
    if (fx0 >= fx1 || fy0 >= fy1) {
        return;
    }
    const int x0 = fx0 * z, y0 = fy0 * z;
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

    OffscreenPaint paint(dc, x0, y0, width, height);
    HDC memory = paint.dc();
    SetStretchBltMode(memory, COLORONCOLOR);
    StretchDIBits(memory, 0, 0, width, height, fx0, 0, fx1 - fx0, fy1 - fy0, frame->row(fy0), &info,
                  DIB_RGB_COLORS, SRCCOPY);
    const std::vector<Outline> outlines = session_.outlines();
    if (outlines.empty()) {
        return;
    }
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

std::vector<LiveWindow::PlacedLine> LiveWindow::readout_layout() const {
    std::vector<PlacedLine> lines;
    int y = readout_y_ + MARGIN;
    auto put = [&](const std::string& line, bool alert = false) {
        lines.push_back({y, line, alert});
        y += line_height_;
    };
    const Readout readout = session_.readout();
    for (const ReadoutLine& line : readout.head) {
        put(line.text, line.alert);
    }
    if (readout.controls) {
        for (std::size_t i = 0; i < sliders_.size(); ++i) {
            y = sliders_[i].y;
            put(readout.slider_labels[i]);
        }
        y = gauge_lines_y_;
        for (std::size_t n = 0; n < readout.gauges.size(); ++n) {
            for (const ReadoutLine& line : readout.gauges[n]) {
                put(line.text, line.alert);
            }
            if (n + 1 < readout.gauges.size()) {
                y += line_height_ / 2;
            }
        }
        for (const ReadoutLine& line : readout.not_drawn) {
            put(line.text, line.alert);
        }
        put(readout.mouse);
        y += line_height_ / 2;
        for (const char* help : KEY_HELP) {
            put(help);
        }
    }
    return lines;
}

// The readout's part in `box` (client pixels).
void LiveWindow::paint_readout(HDC dc, RECT box, const std::vector<PlacedLine>& lines) {
    const int x0 = std::max<int>(box.left, readout_x_);
    const int y0 = std::max<int>(box.top, readout_y_);
    const int x1 = std::min<int>(box.right, client_w_);
    const int y1 = std::min<int>(box.bottom, client_h_);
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
        if (line.y + line_height_ <= y0 || line.y >= y1) {
            continue;
        }
        SetTextColor(memory, line.alert ? ALERT_COLOUR : TEXT_COLOUR);
        TextOutA(memory, readout_x_ + MARGIN - x0, line.y - y0, line.text.c_str(),
                 int(line.text.size()));
    }
    SelectObject(memory, old_font);
}

} // namespace

const TimeSource& system_time() {
    static const SystemTime time;
    return time;
}

int run_live_window(std::unique_ptr<LiveView> view, int zoom, int rate) {
    LiveSession session(std::move(view), LiveLog(stdout), system_time(), zoom, rate);
    session.load(); // faults here are bad input: thrown before any window opens
    {
        LiveWindow window(session);
        window.create();
        window.run_messages();
    }
    return session.finish();
}

} // namespace gaugeview
