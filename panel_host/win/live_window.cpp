// live_window.cpp - the live window. The gauge's frame (or a panel window's,
// composed of its gauges), drawn by the engine exactly as the headless
// frames are, is put at the client area's top-left,
// enlarged pixel for pixel; the readout and the controls lie to its right
// (or below it when the screen is too narrow). A timer runs the update
// passes at the panel's pace; every pass is an update and a draw through the
// gauge's own routines. Everything runs on the window's one thread, as the
// panel system runs its gauges.
//
// Everything the window shows that a test or a user may want to follow is
// also printed on the console, one line per change, each starting "window:".

#include "live_window.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

#include "../engine/module_check.h"
#include "../engine/scenario_runner.h"
#include "frame/panel_codes.h"
#include "gau_library.h"

namespace gaugeview {

namespace {

// The variables the controls change.
constexpr std::uint32_t ALTITUDE = ALTITUDE_TOKEN;       // metres
constexpr std::uint32_t GROUND = GROUND_ELEVATION_TOKEN; // 1/256 metre
constexpr std::uint32_t FLAPS = FLAP_TOKEN;

constexpr double METRES_PER_FOOT = 0.3048;

// Control ranges: the sliders' ends (keys go beyond them).
constexpr int ALTITUDE_MAX_FT = 15000;
constexpr int GROUND_MAX_FT = 10000;
constexpr int FLAPS_MAX = 16383;
constexpr int SLIDER_FT_STEP = 10; // one slider position, for the two heights

// The left button held down repeats the held action at each pass once it has
// been down this long, so that a quick click is one press and nothing more.
constexpr double HOLD_DELAY_S = 0.3;
// A pass is never run more than this late: after a stall the pace starts
// afresh rather than catching up in a burst.
constexpr double MAX_LATE_S = 0.25;
constexpr int MAX_PASSES_PER_TICK = 4;
constexpr UINT TICK_MS = 5;
constexpr UINT_PTR TIMER_ID = 1;

constexpr int PANEL_WIDTH = 380;
constexpr int MARGIN = 8;
constexpr int SLIDER_HEIGHT = 26;
constexpr COLORREF OUTLINE = RGB(255, 0, 255);
constexpr COLORREF TEXT_COLOUR = RGB(0, 0, 0);
constexpr COLORREF ALERT_COLOUR = RGB(170, 0, 0);
constexpr COLORREF PANEL_COLOUR = RGB(236, 236, 232);

// Cursor resources of the system, by number.
constexpr WORD CURSOR_ARROW = 32512;
constexpr WORD CURSOR_UP_ARROW = 32516;
constexpr WORD CURSOR_HAND = 32649;

void say(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("window: ", stdout);
    std::vprintf(format, args);
    std::fputc('\n', stdout);
    va_end(args);
    std::fflush(stdout);
}

std::string text(const char* format, ...) {
    char buffer[512];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

double seconds_now() {
    static const double period = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return 1.0 / double(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * period;
}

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
    std::uint32_t token;
    const char* name;
    HWND control = nullptr;
    int y = 0; // top of its label line in the panel
};

class LiveWindow {
  public:
    explicit LiveWindow(LiveWindowOptions options) : options_(std::move(options)) {
        run_options_.out_dir = options_.out_dir;
        run_options_.zoom = options_.zoom;
        run_options_.log = stdout;
        run_options_.errors = stderr;
        run_options_.paced = true;
        scenario_ = options_.scenario ? *options_.scenario : Scenario{options_.library, {}};
    }

    int run();

  private:
    // ------------------------------------------------------------ the gauge
    // A gauge the window shows: the one gauge, or each running gauge of a
    // panel window; `prefix` starts its log lines ("" for the one gauge).
    struct View {
        PanelHost* host;
        std::string prefix;
        std::size_t index; // into logged_
    };
    bool panel_mode() const { return options_.panel_window != nullptr; }
    std::vector<View> views() const;
    const Picture* frame() const;
    double variable(std::uint32_t token) const;
    void report_problems();
    void load();
    void unload();
    void restart();
    template <typename Body> bool guarded(Body body);
    void do_pass(double now);
    void count_pass(double now);
    void after_change();
    void set_variable(std::uint32_t token, double value, const char* how);
    void nudge(std::uint32_t token, double step_units);

    // ------------------------------------------------------------ the window
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    void create_window();
    std::string window_title() const;
    void layout();
    void on_timer();
    bool display_window_gone();
    void on_key(WPARAM key);
    void on_button(bool down, LPARAM lp);
    bool gauge_point(int cx, int cy, int& gx, int& gy) const;
    void click(int gx, int gy, std::uint32_t action, const char* name);
    void click_panel(int wx, int wy, std::uint32_t action, const char* name);
    std::optional<MouseArea> area_under(int cx, int cy) const;
    void update_cursor();
    void paint();
    void paint_gauge(HDC dc);
    void paint_panel(HDC dc);
    std::vector<std::string> readout_lines() const;
    std::vector<std::pair<std::string, COLORREF>> gauge_lines(const View& view) const;
    int readout_b_lines() const;
    void log_changes();
    void sync_sliders();

    LiveWindowOptions options_;
    Scenario scenario_;
    RunOptions run_options_;
    std::unique_ptr<GauLibrary> library_;
    std::unique_ptr<PanelHost> host_;
    std::unique_ptr<ScenarioPlayer> player_;
    std::unique_ptr<GaugeLibraries> libraries_; // a panel window's
    std::unique_ptr<RunningWindow> running_;
    std::size_t problems_reported_ = 0;
    bool panel_problems_ = false; // a gauge of the panel window was not drawn or faulted

    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    HCURSOR arrow_ = nullptr, up_arrow_ = nullptr, down_arrow_ = nullptr, hand_ = nullptr;
    int line_height_ = 16;
    int frame_w_ = 0, frame_h_ = 0; // the engine's frame, unzoomed
    int panel_x_ = 0, panel_y_ = 0; // top-left of the readout
    int client_w_ = 0, client_h_ = 0;
    int block_b_y_ = 0; // where the readout below the sliders starts
    std::vector<Slider> sliders_;

    // Running state.
    bool paused_ = false;
    bool seen_display_window_ = false;
    bool outlines_ = false;
    bool fault_ = false;
    std::string fault_message_;
    bool scenario_done_ = false;
    double run_start_ = 0.0;
    double next_due_ = 0.0;
    long passes_ = 0;       // of this run (since the last restart)
    long total_passes_ = 0; // of the window's life
    long dropped_ = 0;
    double tick_cost_sum_ = 0.0, tick_cost_max_ = 0.0; // passes, draw and paint of a tick
    long ticks_ = 0;
    long timer_passes_ = 0;     // passes the timer ran (not steps by hand)
    double running_time_ = 0.0; // time the timer ran passes, pauses left out
    double running_since_ = 0.0;
    std::deque<double> recent_passes_;

    // Mouse.
    bool left_down_ = false;
    double press_time_ = 0.0;
    int mouse_x_ = 0, mouse_y_ = 0; // client pixels
    long held_actions_ = 0;
    int held_entry_ = 0;
    int last_entry_ = -1; // the last click's mouse list entry; -1 for none yet
    int last_click_x_ = 0, last_click_y_ = 0;
    std::string last_gauge_; // a panel window's: the gauge the last click reached
    int pointer_entry_ = -2; // the area under the pointer, for the log
    int pointer_gauge_ = -2;
    mutable int pointer_gauge_now_ = -1; // the gauge area_under() found

    // What the log has shown of each gauge, to print changes only.
    struct Logged {
        std::vector<double> needles;
        std::vector<int> shown;
        std::size_t keys = 0;
    };
    std::vector<Logged> logged_;
};

// ------------------------------------------------------------ the gauge

std::vector<LiveWindow::View> LiveWindow::views() const {
    std::vector<View> views;
    if (running_) {
        const auto& gauges = running_->gauges();
        for (std::size_t i = 0; i < gauges.size(); ++i) {
            if (gauges[i].running()) {
                views.push_back({gauges[i].host.get(),
                                 gauges[i].line->key + " " + gauges[i].line->library + ": ", i});
            }
        }
    } else if (host_) {
        views.push_back({host_.get(), "", 0});
    }
    return views;
}

const Picture* LiveWindow::frame() const {
    return running_ ? &running_->frame() : host_ ? &host_->panel_picture() : nullptr;
}

double LiveWindow::variable(std::uint32_t token) const {
    return running_ ? running_->variable(token) : host_ ? host_->variable(token) : 0.0;
}

// A panel window's problems as they are found, on the console as
// --panel-cfg lists them.
void LiveWindow::report_problems() {
    if (!running_) {
        return;
    }
    const auto& problems = running_->problems();
    for (; problems_reported_ < problems.size(); ++problems_reported_) {
        panel_problems_ = true;
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", problems[problems_reported_].c_str());
        std::fflush(stderr);
        say("not drawn: %s", problems[problems_reported_].c_str());
    }
}

void LiveWindow::load() {
    if (panel_mode()) {
        libraries_ = options_.open_libraries();
        running_ =
            std::make_unique<RunningWindow>(*options_.panel_window, *libraries_, options_.trace);
        problems_reported_ = 0;
        const int w = running_->frame().width();
        const int h = running_->frame().height();
        const int z = options_.zoom;
        if (const auto problem = picture_size_problem(std::int64_t(w) * z, std::int64_t(h) * z)) {
            int most = 1;
            while (most < z && !picture_size_problem(std::int64_t(w) * (most + 1),
                                                     std::int64_t(h) * (most + 1))) {
                ++most;
            }
            throw HostError("--zoom " + std::to_string(z) + ": " + *problem + "; for this " +
                            std::to_string(w) + " by " + std::to_string(h) + " window use --zoom " +
                            std::to_string(most) + " at most");
        }
        running_->start();
        running_->pass();
        report_problems();
        frame_w_ = running_->frame().width();
        frame_h_ = running_->frame().height();
        passes_ = 0;
        scenario_done_ = true;
        run_start_ = seconds_now();
        next_due_ = run_start_ + 1.0 / options_.rate;
        logged_.assign(running_->gauges().size(), Logged{});
        for (const View& v : views()) {
            logged_[v.index].needles.assign(v.host->elements().size(), std::nan(""));
            logged_[v.index].shown.assign(v.host->elements().size(), -1);
        }
        last_entry_ = -1;
        return;
    }
    library_ = std::make_unique<GauLibrary>(options_.library);
    PanelHost::Options panel = options_.panel;
    host_ = std::make_unique<PanelHost>(library_->module(), std::move(panel));
    if (options_.loaded != nullptr) {
        options_.loaded(*host_);
    }
    player_ = std::make_unique<ScenarioPlayer>(*host_, scenario_, run_options_);
    player_->start();
    host_->draw();
    frame_w_ = host_->panel_picture().width();
    frame_h_ = host_->panel_picture().height();
    passes_ = 0;
    scenario_done_ = false;
    run_start_ = seconds_now();
    next_due_ = run_start_ + 1.0 / options_.rate;
    logged_.assign(1, Logged{});
    logged_[0].needles.assign(host_->elements().size(), std::nan(""));
    logged_[0].shown.assign(host_->elements().size(), -1);
    last_entry_ = -1;
}

// Stops the gauge as the end of a headless run does, unless it faulted.
void LiveWindow::unload() {
    if (running_) {
        running_->stop();
        report_problems();
    }
    running_.reset();
    libraries_.reset();
    if (player_ && !fault_) {
        guarded([&] { player_->finish(); });
    }
    player_.reset();
    host_.reset();
    library_.reset();
}

void LiveWindow::restart() {
    say("restart: the gauge is killed, the module stopped and the library loaded afresh");
    unload();
    fault_ = false;
    fault_message_.clear();
    try {
        load();
    } catch (const std::exception& error) {
        fault_ = true;
        fault_message_ = error.what();
        std::fprintf(stderr, "gaugeview: %s\n", error.what());
        std::fflush(stderr);
    }
    after_change();
}

// Runs gauge code; a fault or a line that cannot be carried out stops the
// passes, as it would stop a headless run, and is shown until the window
// closes.
template <typename Body> bool LiveWindow::guarded(Body body) {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        fault_ = true;
        fault_message_ = error.what();
        std::fflush(stdout);
        std::fprintf(stderr, "gaugeview: %s\n", error.what());
        std::fflush(stderr);
        say("stopped: %s", error.what());
        return false;
    }
}

// A panel window's pass: a held button's action, then every gauge's update
// and the window composed afresh.
void LiveWindow::do_pass(double now) {
    if (running_) {
        if (fault_) {
            return;
        }
        int wx = 0, wy = 0;
        if (left_down_ && now - press_time_ >= HOLD_DELAY_S &&
            gauge_point(mouse_x_, mouse_y_, wx, wy)) {
            try {
                const auto reached = running_->click(wx, wy, MOUSE_LEFT_HELD);
                if (reached) {
                    ++held_actions_;
                    held_entry_ = reached->area.entry;
                }
            } catch (const HostError&) {
                // listed with the gauge's line below; the other gauges go on
            }
        }
        running_->pass();
        ++passes_;
        report_problems();
        count_pass(now);
        return;
    }
    if (fault_ || !host_) {
        return;
    }
    guarded([&] {
        if (left_down_ && now - press_time_ >= HOLD_DELAY_S) {
            int gx = 0, gy = 0;
            if (gauge_point(mouse_x_, mouse_y_, gx, gy)) {
                const ClickOutcome outcome = host_->click(gx, gy, MOUSE_LEFT_HELD);
                if (outcome.entry != 0) {
                    ++held_actions_;
                    held_entry_ = outcome.entry;
                }
            }
        }
        if (!scenario_done_) {
            if (!player_->advance()) {
                scenario_done_ = true;
                const RunResult& r = player_->result();
                if (options_.scenario) {
                    std::printf("%s: %d of %d expectations met, %d frame%s written\n",
                                scenario_.file.c_str(), r.expectations - r.failures, r.expectations,
                                r.frames, r.frames == 1 ? "" : "s");
                    say("scenario finished after %.2f s (%ld passes)", now - run_start_, passes_);
                }
            } else {
                ++passes_;
            }
        } else if (host_->installed()) {
            player_->live_pass();
            ++passes_;
        }
        if (host_->installed()) {
            host_->draw();
        }
    });
    count_pass(now);
}

void LiveWindow::count_pass(double now) {
    ++total_passes_;
    recent_passes_.push_back(now);
    while (!recent_passes_.empty() && recent_passes_.front() < now - 2.0) {
        recent_passes_.pop_front();
    }
}

void LiveWindow::set_variable(std::uint32_t token, double value, const char* how) {
    if (running_) {
        running_->set_variable(token, value); // for every gauge: one simulation
    } else if (host_) {
        host_->set_variable(token, value);
    } else {
        return;
    }
    if (token == ALTITUDE) {
        say("altitude %.1f ft (%.2f m) %s", value / METRES_PER_FOOT, value, how);
    } else if (token == GROUND) {
        say("ground %.1f ft (%.2f m, %.0f in 1/256 m) %s", value / 256.0 / METRES_PER_FOOT,
            value / 256.0, value, how);
    } else if (token == FLAPS) {
        say("flaps %.0f %s", value, how);
    } else {
        say("%s %.17g %s", variable_label(token).c_str(), value, how);
    }
    after_change();
}

// A key's step: feet for the two heights, units for the flaps. Heights are
// kept to a thousandth of a foot so that steps add up to round figures.
void LiveWindow::nudge(std::uint32_t token, double step) {
    if (!host_ && !running_) {
        return;
    }
    const double value = variable(token);
    double next = value + step;
    if (token == ALTITUDE) {
        const double ft = std::round((value / METRES_PER_FOOT + step) * 1000.0) / 1000.0 + 0.0;
        next = ft * METRES_PER_FOOT;
    } else if (token == GROUND) {
        const double ft =
            std::round((value / 256.0 / METRES_PER_FOOT + step) * 1000.0) / 1000.0 + 0.0;
        next = ft * METRES_PER_FOOT * 256.0;
    }
    set_variable(token, next, "(key)");
}

// After anything that may change what is shown: redraw the gauge through its
// draw routine (so a lamp a click switched shows at once), follow the
// variables with the sliders, log what changed and repaint.
void LiveWindow::after_change() {
    if (running_ && !fault_) {
        running_->compose();
        report_problems();
    }
    if (host_ && host_->installed() && !fault_) {
        guarded([&] { host_->draw(); });
    }
    sync_sliders();
    if (hwnd_ != nullptr) {
        InvalidateRect(hwnd_, nullptr, FALSE);
        UpdateWindow(hwnd_);
    }
    log_changes();
}

void LiveWindow::log_changes() {
    for (const View& view : views()) {
        PanelHost& host = *view.host;
        Logged& logged = logged_[view.index];
        const char* prefix = view.prefix.c_str();
        const auto& elements = host.elements();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const ElementHeader* e = elements[i];
            const int shown = (e->image_flags & NOT_DRAWN) == 0 ? 1 : 0;
            if (shown != logged.shown[i]) {
                logged.shown[i] = shown;
                say("%selement %zu (%s, bitmap 0x%X) %s", prefix, i, kind_name(e->kind),
                    e->bitmap_id, shown ? "shown" : "hidden");
            }
            if (const auto reading = host.needle(e)) {
                const double v = reading->value;
                if (!(v == logged.needles[i]) &&
                    !(std::isnan(v) && std::isnan(logged.needles[i]))) {
                    logged.needles[i] = v;
                    say("%sneedle element %zu (bitmap 0x%X) value %.17g, %.2f degrees", prefix, i,
                        e->bitmap_id, v, reading->direction);
                }
            }
        }
        const auto& keys = host.key_events();
        for (; logged.keys < keys.size(); ++logged.keys) {
            say("%skey event 0x%X value %u received (%zu in all)", prefix, keys[logged.keys].event,
                keys[logged.keys].value, logged.keys + 1);
        }
    }
}

// ------------------------------------------------------------ the window

int LiveWindow::run() {
    load(); // faults here are bad input: thrown before any window opens
    create_window();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    const double rate = running_time_ > 0 ? timer_passes_ / running_time_ : 0.0;
    say("closed after %ld passes, %.2f s running: %.2f passes a second held (asked %d), %ld "
        "dropped; "
        "the passes of a tick with their draw and the paint took %.3f ms on average, %.3f ms at "
        "most",
        total_passes_, running_time_, rate, options_.rate, dropped_,
        ticks_ ? 1000.0 * tick_cost_sum_ / ticks_ : 0.0, 1000.0 * tick_cost_max_);
    const bool faulted = fault_;
    const RunResult result = player_ ? player_->result() : RunResult{};
    if (player_ && options_.scenario && !scenario_done_ && !faulted) {
        std::printf("%s: closed at line %d: %d of %d expectations met so far\n",
                    scenario_.file.c_str(), player_->line(), result.expectations - result.failures,
                    result.expectations);
    }
    unload();
    if (fault_ && !faulted) {
        say("the gauge faulted while it was stopped");
    }
    std::fflush(nullptr);
    if (fault_) {
        return 2;
    }
    if (panel_mode()) {
        return panel_problems_ ? 1 : 0;
    }
    return result.failures == 0 ? 0 : 1;
}

void LiveWindow::create_window() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    arrow_ = LoadCursorA(nullptr, MAKEINTRESOURCEA(CURSOR_ARROW));
    up_arrow_ = LoadCursorA(nullptr, MAKEINTRESOURCEA(CURSOR_UP_ARROW));
    hand_ = LoadCursorA(nullptr, MAKEINTRESOURCEA(CURSOR_HAND));
    down_arrow_ = make_down_arrow();
    if (up_arrow_ == nullptr) {
        up_arrow_ = arrow_;
    }
    if (hand_ == nullptr) {
        hand_ = arrow_;
    }
    if (down_arrow_ == nullptr) {
        down_arrow_ = arrow_;
    }

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = nullptr; // set on each WM_SETCURSOR
    wc.hbrBackground = nullptr;
    wc.lpszClassName = "gaugeview_live";
    RegisterClassExA(&wc);

    font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font_);
        TEXTMETRICA tm;
        GetTextMetricsA(dc, &tm);
        line_height_ = tm.tmHeight + 3;
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }

    sliders_ = {{ALTITUDE, "altitude"}, {GROUND, "ground"}, {FLAPS, "flaps"}};
    layout();

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT r{0, 0, client_w_, client_h_};
    AdjustWindowRect(&r, style, FALSE);
    const std::string title = panel_mode() ? window_title() : host_->gauge_name();
    hwnd_ = CreateWindowExA(0, wc.lpszClassName, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, this);
    if (hwnd_ == nullptr) {
        throw HostError("cannot open a window (is there a display?)");
    }
    for (Slider& s : sliders_) {
        s.control = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | TBS_HORZ,
                                    panel_x_ + MARGIN, s.y + line_height_, PANEL_WIDTH - 2 * MARGIN,
                                    SLIDER_HEIGHT, hwnd_, nullptr, instance, nullptr);
        const int max = s.token == ALTITUDE ? ALTITUDE_MAX_FT / SLIDER_FT_STEP
                        : s.token == GROUND ? GROUND_MAX_FT / SLIDER_FT_STEP
                                            : FLAPS_MAX;
        SendMessageA(s.control, TBM_SETRANGEMIN, FALSE, 0);
        SendMessageA(s.control, TBM_SETRANGEMAX, TRUE, max);
        SendMessageA(s.control, TBM_SETLINESIZE, 0, 1);
        SendMessageA(s.control, TBM_SETPAGESIZE, 0, s.token == FLAPS ? 1024 : 10);
        SendMessageA(s.control, TBM_SETTICFREQ, s.token == FLAPS ? 1024 : 100, 0);
    }
    sync_sliders();
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
    SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    say("opened \"%s\": client area at (%ld, %ld) on the screen, %d by %d; gauge area %d by %d "
        "(frame %d by %d, zoom %d, gauge at %d,%d of it); readout at (%d, %d); %d passes a second",
        title.c_str(), origin.x, origin.y, client_w_, client_h_, frame_w_ * options_.zoom,
        frame_h_ * options_.zoom, frame_w_, frame_h_, options_.zoom, host_ ? host_->gauge_x() : 0,
        host_ ? host_->gauge_y() : 0, panel_x_, panel_y_, options_.rate);
    if (running_) {
        for (const WindowGauge& g : running_->gauges()) {
            say("%s %s at (%d, %d), %d by %d (its own %d by %d)%s", g.line->key.c_str(),
                g.line->library.c_str(), g.x, g.y, g.width, g.height, g.native_width,
                g.native_height, g.running() ? "" : ", not drawn");
        }
    }
    for (const Slider& s : sliders_) {
        RECT r;
        GetWindowRect(s.control, &r);
        say("slider %s at (%ld, %ld) on the screen, %ld by %ld, positions 0 to %ld", s.name, r.left,
            r.top, r.right - r.left, r.bottom - r.top,
            long(SendMessageA(s.control, TBM_GETRANGEMAX, 0, 0)));
    }
    log_changes();
    running_since_ = seconds_now();
    next_due_ = running_since_ + 1.0 / options_.rate;
    SetTimer(hwnd_, TIMER_ID, TICK_MS, nullptr);
}

// A panel window's title: its section and its panel.cfg's file name.
std::string LiveWindow::window_title() const {
    std::string file = options_.panel_window->cfg_file;
    const auto slash = file.find_last_of("/\\");
    if (slash != std::string::npos) {
        file = file.substr(slash + 1);
    }
    return "[" + options_.panel_window->section + "] of " + file;
}

// The readout goes to the right of the gauge area, unless that would make
// the window wider than the screen and below it fits better.
void LiveWindow::layout() {
    const int gw = frame_w_ * options_.zoom;
    const int gh = frame_h_ * options_.zoom;
    const int lines_a = 6;
    const int block_a = lines_a * line_height_ + MARGIN;
    int y = MARGIN + block_a;
    for (Slider& s : sliders_) {
        s.y = y;
        y += line_height_ + SLIDER_HEIGHT + 4;
    }
    block_b_y_ = y + 4;
    const int lines_b = readout_b_lines();
    const int panel_h = block_b_y_ + lines_b * line_height_ + MARGIN;
    const int screen_w = GetSystemMetrics(SM_CXSCREEN);
    const bool right = gw + PANEL_WIDTH <= screen_w - 16 || gw <= gh;
    if (right) {
        panel_x_ = gw;
        panel_y_ = 0;
        client_w_ = gw + PANEL_WIDTH;
        client_h_ = std::max(gh, panel_h);
    } else {
        panel_x_ = 0;
        panel_y_ = gh;
        client_w_ = std::max(gw, PANEL_WIDTH);
        client_h_ = gh + panel_h;
    }
    for (Slider& s : sliders_) {
        s.y += panel_y_;
    }
    block_b_y_ += panel_y_;
}

void LiveWindow::sync_sliders() {
    if (!host_ && !running_) {
        return;
    }
    for (const Slider& s : sliders_) {
        if (s.control == nullptr || GetCapture() == s.control) {
            continue;
        }
        const double v = variable(s.token);
        double pos = s.token == ALTITUDE ? v / METRES_PER_FOOT / SLIDER_FT_STEP
                     : s.token == GROUND ? v / 256.0 / METRES_PER_FOOT / SLIDER_FT_STEP
                                         : v;
        pos = std::isnan(pos) ? 0.0 : std::round(pos);
        const LRESULT max = SendMessageA(s.control, TBM_GETRANGEMAX, 0, 0);
        const LPARAM p = LPARAM(std::clamp(pos, 0.0, double(max)));
        if (SendMessageA(s.control, TBM_GETPOS, 0, 0) != p) {
            SendMessageA(s.control, TBM_SETPOS, TRUE, p);
        }
    }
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

LRESULT LiveWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        if (wp == TIMER_ID) {
            on_timer();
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
        on_button(true, lp);
        return 0;
    case WM_LBUTTONUP:
        on_button(false, lp);
        return 0;
    case WM_RBUTTONDOWN: {
        int gx = 0, gy = 0;
        if (gauge_point(short(LOWORD(lp)), short(HIWORD(lp)), gx, gy)) {
            click(gx, gy, MOUSE_RIGHT_PRESS, "right");
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        mouse_x_ = short(LOWORD(lp));
        mouse_y_ = short(HIWORD(lp));
        return 0;
    case WM_CAPTURECHANGED:
        if (left_down_ && reinterpret_cast<HWND>(lp) != hwnd_) {
            on_button(false, 0);
        }
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT && reinterpret_cast<HWND>(wp) == hwnd_) {
            update_cursor();
            return TRUE;
        }
        break;
    case WM_HSCROLL: {
        const HWND control = reinterpret_cast<HWND>(lp);
        for (const Slider& s : sliders_) {
            if (s.control != control) {
                continue;
            }
            const double pos = double(SendMessageA(control, TBM_GETPOS, 0, 0));
            const double value = s.token == ALTITUDE ? pos * SLIDER_FT_STEP * METRES_PER_FOOT
                                 : s.token == GROUND
                                     ? pos * SLIDER_FT_STEP * METRES_PER_FOOT * 256.0
                                     : pos;
            if ((host_ || running_) && variable(s.token) != value) {
                set_variable(s.token, value, "(slider)");
            }
        }
        if (LOWORD(wp) == TB_ENDTRACK || LOWORD(wp) == TB_THUMBPOSITION) {
            SetFocus(hwnd_); // the keys stay the window's
        }
        return 0;
    }
    case WM_CLOSE:
        // The pace is measured to here: hiding and destroying a window can
        // take a while on some displays.
        KillTimer(hwnd_, TIMER_ID);
        if (!paused_) {
            running_time_ += seconds_now() - running_since_;
            paused_ = true;
        }
        DestroyWindow(hwnd_);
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

// Under Wine the window is shown in an X window of its own, whose id Wine
// keeps in this property. When something outside destroys that X window (a
// window manager's or xdotool's close), Wine only drops the property: the
// Win32 window lives on, unseen, and its passes would run forever.
bool LiveWindow::display_window_gone() {
    const bool shown = GetPropA(hwnd_, "__wine_x11_whole_window") != nullptr;
    seen_display_window_ = seen_display_window_ || shown;
    return seen_display_window_ && !shown;
}

void LiveWindow::on_timer() {
    if (display_window_gone()) {
        say("the window was destroyed from outside: closing");
        PostMessageA(hwnd_, WM_CLOSE, 0, 0);
        return;
    }
    if (paused_ || fault_) {
        return;
    }
    const double now = seconds_now();
    if (now - next_due_ > MAX_LATE_S) {
        const long missed = long((now - next_due_) * options_.rate);
        dropped_ += missed;
        next_due_ = now;
    }
    int done = 0;
    while (next_due_ <= now && done < MAX_PASSES_PER_TICK) {
        do_pass(now);
        next_due_ += 1.0 / options_.rate;
        ++done;
        ++timer_passes_;
    }
    if (done > 0) {
        after_change();
        const double cost = seconds_now() - now;
        tick_cost_sum_ += cost;
        tick_cost_max_ = std::max(tick_cost_max_, cost);
        ++ticks_;
    }
}

void LiveWindow::on_key(WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Heights step 10 ft (Shift 100, Ctrl 1); the flaps 100 (Shift 1000, Ctrl 1).
    const double height_step = ctrl ? 1.0 : shift ? 100.0 : 10.0;
    const double flaps_step = ctrl ? 1.0 : shift ? 1000.0 : 100.0;
    switch (key) {
    case VK_UP:
        nudge(ALTITUDE, height_step);
        break;
    case VK_DOWN:
        nudge(ALTITUDE, -height_step);
        break;
    case VK_PRIOR:
        nudge(GROUND, height_step);
        break;
    case VK_NEXT:
        nudge(GROUND, -height_step);
        break;
    case VK_RIGHT:
        nudge(FLAPS, flaps_step);
        break;
    case VK_LEFT:
        nudge(FLAPS, -flaps_step);
        break;
    case VK_SPACE:
    case 'P':
        paused_ = !paused_;
        if (paused_) {
            running_time_ += seconds_now() - running_since_;
        } else {
            running_since_ = seconds_now();
            next_due_ = running_since_ + 1.0 / options_.rate;
        }
        say("%s at pass %ld", paused_ ? "paused" : "running", passes_);
        after_change();
        break;
    case 'N':
    case VK_OEM_PERIOD:
        if (!paused_) {
            paused_ = true;
            running_time_ += seconds_now() - running_since_;
            say("paused at pass %ld", passes_);
        }
        if (!fault_) {
            do_pass(seconds_now());
            say("stepped to pass %ld", passes_);
            after_change();
        }
        break;
    case 'R':
        restart();
        break;
    case 'O':
        outlines_ = !outlines_;
        say("outlines %s", outlines_ ? "on" : "off");
        InvalidateRect(hwnd_, nullptr, FALSE);
        UpdateWindow(hwnd_);
        break;
    case VK_ESCAPE:
        PostMessageA(hwnd_, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

// The gauge pixel under client pixel (cx, cy); for a panel window, the
// window pixel.
bool LiveWindow::gauge_point(int cx, int cy, int& gx, int& gy) const {
    if (running_) {
        if (cx < 0 || cy < 0 || cx >= frame_w_ * options_.zoom || cy >= frame_h_ * options_.zoom) {
            return false;
        }
        gx = cx / options_.zoom;
        gy = cy / options_.zoom;
        return true;
    }
    if (!host_ || cx < 0 || cy < 0 || cx >= frame_w_ * options_.zoom ||
        cy >= frame_h_ * options_.zoom) {
        return false;
    }
    gx = cx / options_.zoom - host_->gauge_x();
    gy = cy / options_.zoom - host_->gauge_y();
    return true;
}

void LiveWindow::click_panel(int wx, int wy, std::uint32_t action, const char* name) {
    std::optional<RunningWindow::Reach> reached;
    try {
        reached = running_->click(wx, wy, action);
    } catch (const HostError&) {
        report_problems(); // the gauge is listed and outlined; the others go on
        after_change();
        return;
    }
    last_click_x_ = wx;
    last_click_y_ = wy;
    if (reached) {
        const WindowGauge& g = running_->gauges()[std::size_t(reached->gauge)];
        last_entry_ = reached->area.entry;
        last_gauge_ = g.line->key + " " + g.line->library;
        say("click at window (%d, %d) %s: %s at gauge (%d, %d): mouse list entry %d", wx, wy, name,
            last_gauge_.c_str(), reached->x, reached->y, reached->area.entry);
    } else {
        last_entry_ = 0;
        say("click at window (%d, %d) %s: no mouse area", wx, wy, name);
    }
    after_change();
}

void LiveWindow::click(int gx, int gy, std::uint32_t action, const char* name) {
    if (running_ && !fault_) {
        click_panel(gx, gy, action, name);
        return;
    }
    if (!host_ || fault_) {
        return;
    }
    ClickOutcome outcome;
    if (!guarded([&] { outcome = host_->click(gx, gy, action); })) {
        after_change();
        return;
    }
    last_entry_ = outcome.entry;
    last_click_x_ = gx;
    last_click_y_ = gy;
    if (outcome.entry != 0) {
        say("click at gauge (%d, %d) %s: mouse list entry %d", gx, gy, name, outcome.entry);
    } else {
        say("click at gauge (%d, %d) %s: no mouse area", gx, gy, name);
    }
    after_change();
}

void LiveWindow::on_button(bool down, LPARAM lp) {
    if (down) {
        SetFocus(hwnd_);
        mouse_x_ = short(LOWORD(lp));
        mouse_y_ = short(HIWORD(lp));
        int gx = 0, gy = 0;
        if (!gauge_point(mouse_x_, mouse_y_, gx, gy)) {
            return;
        }
        SetCapture(hwnd_);
        left_down_ = true;
        press_time_ = seconds_now();
        held_actions_ = 0;
        click(gx, gy, MOUSE_LEFT_PRESS, "left");
        return;
    }
    if (!left_down_) {
        return;
    }
    left_down_ = false;
    if (GetCapture() == hwnd_) {
        ReleaseCapture();
    }
    if (held_actions_ > 0) {
        say("held for %ld passes: mouse list entry %d", held_actions_, held_entry_);
    }
    // The last line of a click: a script waits for it before its next input.
    say("left button released");
}

// The mouse area a left press at client pixel (cx, cy) would reach, by the
// rule a click follows (for a panel window, of the topmost gauge with one).
std::optional<MouseArea> LiveWindow::area_under(int cx, int cy) const {
    int gx = 0, gy = 0;
    pointer_gauge_now_ = -1;
    if (!gauge_point(cx, cy, gx, gy)) {
        return std::nullopt;
    }
    if (running_) {
        const auto reached = running_->reach(gx, gy, MOUSE_LEFT_PRESS);
        if (!reached) {
            return std::nullopt;
        }
        pointer_gauge_now_ = reached->gauge;
        return reached->area;
    }
    return host_ ? host_->area_at(gx, gy, MOUSE_LEFT_PRESS) : std::nullopt;
}

void LiveWindow::update_cursor() {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd_, &p);
    const std::optional<MouseArea> area = area_under(p.x, p.y);
    const int shape = area ? area->pointer_shape : -1;
    HCURSOR cursor = shape == -1  ? arrow_
                     : shape == 1 ? up_arrow_
                     : shape == 2 ? down_arrow_
                                  : hand_;
    SetCursor(cursor);
    const int entry = area ? area->entry : 0;
    if (entry != pointer_entry_ || pointer_gauge_ != pointer_gauge_now_) {
        pointer_entry_ = entry;
        pointer_gauge_ = pointer_gauge_now_;
        const char* name = cursor == up_arrow_     ? "up arrow"
                           : cursor == down_arrow_ ? "down arrow"
                           : cursor == hand_       ? "hand"
                                                   : "arrow";
        if (area && running_) {
            const WindowGauge& g = running_->gauges()[std::size_t(pointer_gauge_)];
            say("pointer over %s %s mouse list entry %d: shape %d, %s", g.line->key.c_str(),
                g.line->library.c_str(), entry, shape, name);
        } else if (area) {
            say("pointer over mouse list entry %d: shape %d, %s", entry, shape, name);
        } else {
            say("pointer over no mouse area: arrow");
        }
    }
}

// ------------------------------------------------------------ painting

void LiveWindow::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    paint_gauge(dc);
    paint_panel(dc);
    EndPaint(hwnd_, &ps);
}

void LiveWindow::paint_gauge(HDC dc) {
    if (frame() == nullptr) {
        return;
    }
    const Picture& frame = *this->frame();
    const int z = options_.zoom;
    const int gw = frame.width() * z;
    const int gh = frame.height() * z;
    // Pixels are 0x00RRGGBB, which is what a 32-bit top-down DIB holds.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = frame.width();
    info.bmiHeader.biHeight = -frame.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, gw, gh);
    HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
    SetStretchBltMode(memory, COLORONCOLOR);
    StretchDIBits(memory, 0, 0, gw, gh, 0, 0, frame.width(), frame.height(), frame.pixels().data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
    if (outlines_) {
        HBRUSH brush = CreateSolidBrush(OUTLINE);
        HGDIOBJ old_font = SelectObject(memory, font_);
        SetBkMode(memory, TRANSPARENT);
        SetTextColor(memory, OUTLINE);
        if (host_) {
            for (const MouseArea& a : host_->mouse_areas()) {
                const int left = (host_->gauge_x() + a.x) * z;
                const int top = (host_->gauge_y() + a.y) * z;
                RECT r{left, top, left + a.width * z, top + a.height * z};
                FrameRect(memory, &r, brush);
                const std::string label = std::to_string(a.entry);
                TextOutA(memory, left + 2, top + 1, label.c_str(), int(label.size()));
            }
        }
        // A panel window's: each gauge's areas where the window shows them,
        // labelled with the gauge's number and the entry ("0:3").
        for (const View& v : running_ ? views() : std::vector<View>{}) {
            const WindowGauge& g = running_->gauges()[v.index];
            for (const MouseArea& a : v.host->mouse_areas()) {
                const auto [x0, x1] = g.window_span(a.x, a.x + a.width, true);
                const auto [y0, y1] = g.window_span(a.y, a.y + a.height, false);
                RECT r{(g.x + x0) * z, (g.y + y0) * z, (g.x + x1) * z, (g.y + y1) * z};
                if (r.right <= r.left || r.bottom <= r.top) {
                    continue;
                }
                FrameRect(memory, &r, brush);
                const std::string label =
                    std::to_string(g.line->number) + ":" + std::to_string(a.entry);
                TextOutA(memory, r.left + 2, r.top + 1, label.c_str(), int(label.size()));
            }
        }
        SelectObject(memory, old_font);
        DeleteObject(brush);
    }
    BitBlt(dc, 0, 0, gw, gh, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

std::vector<std::string> LiveWindow::readout_lines() const {
    std::vector<std::string> lines;
    if (running_) {
        const double held = recent_passes_.size() > 1
                                ? (recent_passes_.size() - 1) /
                                      std::max(1e-9, recent_passes_.back() - recent_passes_.front())
                                : 0.0;
        lines.push_back(window_title());
        lines.push_back(text("%d of %zu gauges drawn, zoom %d, frame %d by %d",
                             running_->gauges_drawn(), running_->gauges().size(), options_.zoom,
                             frame_w_, frame_h_));
        lines.push_back(text("pass %ld, %.1f passes a second (pace %d)  %s", passes_, held,
                             options_.rate,
                             fault_    ? "STOPPED"
                             : paused_ ? "PAUSED"
                                       : "running"));
        lines.push_back("panel window: flown by hand, one simulation for all");
        lines.push_back(panel_problems_ ? "not all drawn: the console lists why" : "");
        lines.push_back(fault_ ? "stopped: " + fault_message_ : "");
        return lines;
    }
    if (!host_) {
        lines.push_back(fault_ ? "stopped: " + fault_message_ : "no gauge");
        return lines;
    }
    const double held = recent_passes_.size() > 1
                            ? (recent_passes_.size() - 1) /
                                  std::max(1e-9, recent_passes_.back() - recent_passes_.front())
                            : 0.0;
    lines.push_back(host_->gauge_name());
    lines.push_back(text("%d by %d pixels, zoom %d, frame %d by %d", host_->gauge_width(),
                         host_->gauge_height(), options_.zoom, frame_w_, frame_h_));
    lines.push_back(text("pass %ld, %.1f passes a second (pace %d)  %s", passes_, held,
                         options_.rate,
                         fault_                ? "STOPPED"
                         : paused_             ? "PAUSED"
                         : !host_->installed() ? "gauge killed"
                                               : "running"));
    if (options_.scenario) {
        const RunResult& r = player_->result();
        lines.push_back(
            scenario_done_ ? text("scenario %s: finished", scenario_.file.c_str())
                           : text("scenario %s: line %d", scenario_.file.c_str(), player_->line()));
        lines.push_back(text("expectations: %d of %d met, %d failed", r.expectations - r.failures,
                             r.expectations, r.failures));
    } else {
        lines.push_back("no scenario: flown by hand");
        lines.push_back("");
    }
    lines.push_back(fault_ ? "stopped: " + fault_message_ : "");
    return lines;
}

// What the readout shows of one gauge: the variables it reads, its elements
// with the needles' values, the key events it sent.
std::vector<std::pair<std::string, COLORREF>> LiveWindow::gauge_lines(const View& view) const {
    std::vector<std::pair<std::string, COLORREF>> lines;
    const PanelHost& host = *view.host;
    auto put = [&](const std::string& line, COLORREF colour = TEXT_COLOUR) {
        lines.emplace_back(line, colour);
    };
    if (running_) {
        put(view.prefix + host.gauge_name());
    }
    put("variables the gauge reads:");
    for (std::uint32_t token : host.tokens_read()) {
        const double v = host.variable(token);
        if (token == ALTITUDE) {
            put(text("  altitude (0x49): %.2f m = %.1f ft", v, v / METRES_PER_FOOT));
        } else if (token == GROUND) {
            put(text("  ground (2): %.0f = %.2f m = %.1f ft", v, v / 256.0,
                     v / 256.0 / METRES_PER_FOOT));
        } else {
            put(text("  %s: %.17g", variable_label(token).c_str(), v));
        }
    }
    put("elements (needles: last value, direction):");
    const auto& elements = host.elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const ElementHeader* e = elements[i];
        std::string line = text("  %zu %s 0x%X: %s", i, kind_name(e->kind), e->bitmap_id,
                                (e->image_flags & NOT_DRAWN) ? "hidden" : "shown");
        if (const auto reading = host.needle(e)) {
            line += text(", value %.6g, %.2f deg", reading->value, reading->direction);
        }
        put(line);
    }
    auto& keys = const_cast<PanelHost&>(host).key_events();
    if (keys.empty()) {
        put("key events: none");
    } else {
        put(text("key events: %zu, last 0x%X value %u", keys.size(), keys.back().event,
                 keys.back().value),
            ALERT_COLOUR);
    }
    return lines;
}

// Lines of the readout below the sliders, for the window's height.
int LiveWindow::readout_b_lines() const {
    if (!running_) {
        return 12 + int(host_->elements().size()) + 6;
    }
    int lines = 12;
    for (const WindowGauge& g : running_->gauges()) {
        lines +=
            g.running() ? 5 + int(g.host->tokens_read().size() + g.host->elements().size()) : 1;
    }
    return lines;
}

void LiveWindow::paint_panel(HDC dc) {
    const int width = client_w_ - panel_x_;
    const int height = client_h_ - panel_y_;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
    HBRUSH background = CreateSolidBrush(PANEL_COLOUR);
    RECT all{0, 0, width, height};
    FillRect(memory, &all, background);
    DeleteObject(background);
    HGDIOBJ old_font = SelectObject(memory, font_);
    SetBkMode(memory, TRANSPARENT);
    const int x = MARGIN;
    auto put = [&](int y, const std::string& line, COLORREF colour = TEXT_COLOUR) {
        SetTextColor(memory, colour);
        TextOutA(memory, x, y - panel_y_, line.c_str(), int(line.size()));
    };

    int y = panel_y_ + MARGIN;
    const std::vector<std::string> block_a = readout_lines();
    for (std::size_t i = 0; i < block_a.size(); ++i) {
        put(y, block_a[i], fault_ && i + 1 == block_a.size() ? ALERT_COLOUR : TEXT_COLOUR);
        y += line_height_;
    }
    if (host_ || running_) {
        for (const Slider& s : sliders_) {
            const double v = variable(s.token);
            std::string label;
            if (s.token == ALTITUDE) {
                label =
                    text("altitude (0x49): %.1f ft = %.2f m   [Up/Down]", v / METRES_PER_FOOT, v);
            } else if (s.token == GROUND) {
                label = text("ground (2): %.1f ft = %.2f m   [PgUp/PgDn]",
                             v / 256.0 / METRES_PER_FOOT, v / 256.0);
            } else {
                label = text("flaps (330): %.0f   [Right/Left]", v);
            }
            put(s.y, label);
        }
        y = block_b_y_;
        const std::vector<View> shown = views();
        for (std::size_t n = 0; n < shown.size(); ++n) {
            for (const auto& [line, colour] : gauge_lines(shown[n])) {
                put(y, line, colour);
                y += line_height_;
            }
            if (n + 1 < shown.size()) {
                y += line_height_ / 2;
            }
        }
        if (running_) {
            for (const WindowGauge& g : running_->gauges()) {
                if (!g.running()) {
                    put(y, g.line->key + " " + g.line->library + ": " + g.label, ALERT_COLOUR);
                    y += line_height_;
                }
            }
        }
        y -= line_height_;
        y += line_height_;
        put(y, last_entry_ < 0 ? std::string("mouse: no click yet")
               : last_entry_ == 0
                   ? text("mouse: (%d, %d) reached no area", last_click_x_, last_click_y_)
               : running_ ? text("mouse: (%d, %d) reached %s entry %d", last_click_x_,
                                 last_click_y_, last_gauge_.c_str(), last_entry_)
                          : text("mouse: (%d, %d) reached entry %d", last_click_x_, last_click_y_,
                                 last_entry_));
        y += line_height_ * 3 / 2;
        for (const char* help :
             {"keys: Up/Down altitude, PgUp/PgDn ground: 10 ft (Shift 100, Ctrl 1)",
              "Right/Left flaps: 100 (Shift 1000, Ctrl 1)",
              "Space pause, N step a pass, R restart, O mouse areas, Esc close"}) {
            put(y, help);
            y += line_height_;
        }
    }
    SelectObject(memory, old_font);
    BitBlt(dc, panel_x_, panel_y_, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

} // namespace

int run_live_window(LiveWindowOptions options) {
    LiveWindow window(std::move(options));
    return window.run();
}

} // namespace gaugeview
