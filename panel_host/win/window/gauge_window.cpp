// gauge_window.cpp - the live window: its parts made, laid out, followed
// and painted.

#include "gauge_window.h"

#include <commctrl.h>

#include <initializer_list>

#include "../../engine/host/module_check.h"
#include "clipboard.h"
#include "file_drops.h"
#include "lib/tool_base/file_io.h"
#include "screen_dpi.h"
#include "window_placement.h"

namespace gaugeview {

namespace {

constexpr COLORREF BACKGROUND_COLOUR = RGB(128, 128, 128); // beside a frame smaller than its view

} // namespace

GaugeWindow::GaugeWindow(LiveSession& session, bool as_left)
    : session_(session), habits_(session, as_left), frame_(session),
      layout_mode_(session, frame_, [this] { repaint(); }), readout_(session) {}

GaugeWindow::~GaugeWindow() {
    session_.on_change({});
}

void GaugeWindow::create() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    instance_ = GetModuleHandleA(nullptr);
    dpi_ = window_dpi(nullptr);
    register_class();
    readout_on_ = habits_.take_zoom_and_readout(readout_on_);
    readout_.text().follow_head(readout_.lines()); // the sliders below the head as it reads
    readout_.take_height(readout_.lines());

    const Size size = fitted_window_size(nullptr, needs());
    title_ = session_.view().title();
    hwnd_ = CreateWindowExW(0, CLASS_NAME, widen(title_).c_str(), WINDOW_STYLE, CW_USEDEFAULT,
                            CW_USEDEFAULT, size.width, size.height, nullptr, menu_.make(*this),
                            instance_, this);
    if (hwnd_ == nullptr) {
        throw HostError("cannot open a window (is there a display?)");
    }
    frame_.create(hwnd_, instance_);
    layout_mode_.set_window(hwnd_);
    frame_.set_overlay(
        [this](HDC dc, int x0, int y0, int z) { layout_mode_.paint(dc, x0, y0, z); });
    readout_.create(hwnd_, instance_);
    controls_made_ = true;
    if (const int dpi = window_dpi(hwnd_); dpi != dpi_) {
        on_dpi_changed(dpi, nullptr);
    }
    habits_.take_place(hwnd_);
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
    if (const auto files = session_.view().watched_files(); !files.empty()) {
        habits_.opened(files.front()); // the file it was started on
    }
    place_changed_ = false;
    frame_.take_scrolled();
    readout_.take_scrolled();
    arm_tick();
}

void GaugeWindow::register_class() {
    // A window of UTF-16 texts: its title in every letter the files give.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance_;
    // The program's own icon (its resource 1), at the sizes the title bar
    // and Alt+Tab ask for.
    wc.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(1));
    wc.hIconSm = static_cast<HICON>(LoadImageA(instance_, MAKEINTRESOURCEA(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = nullptr; // set on each WM_SETCURSOR
    wc.hbrBackground = nullptr;
    wc.lpszClassName = CLASS_NAME;
    RegisterClassExW(&wc);
}

WindowPlace GaugeWindow::place() const {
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
    place.scroll_x = frame_.scroll_x();
    place.scroll_y = frame_.scroll_y();
    place.range_x = layout_.frame_range.width;
    place.range_y = layout_.frame_range.height;
    place.readout_shown = readout_on_;
    place.readout_width = layout_.readout.width;
    place.readout_height = layout_.readout.height;
    place.readout_scroll = readout_.scroll();
    place.readout_range = layout_.readout_range;
    place.sliders = readout_.sliders().places();
    place.problem_rows = readout_.problem_places();
    return place;
}

LayoutNeeds GaugeWindow::needs() const {
    const int z = session_.zoom();
    return {{session_.frame_width() * z, session_.frame_height() * z},
            readout_on_,
            {readout_.text().measures().width, readout_.height()},
            system_metric(SM_CXVSCROLL, dpi_)};
}

void GaugeWindow::on_dpi_changed(int dpi, const RECT* suggested) {
    dpi_ = dpi;
    readout_.set_dpi(dpi);
    readout_.text().follow_head(readout_.lines());
    readout_.take_height(readout_.lines());
    if (suggested != nullptr) {
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    fit();
}

void GaugeWindow::relayout() {
    if (!controls_made_) {
        return;
    }
    RECT r;
    GetClientRect(hwnd_, &r);
    client_ = {r.right - r.left, r.bottom - r.top};
    readout_.take_height(readout_.lines());
    layout_ = lay_out(needs(), client_);
    laid_out_w_ = session_.frame_width();
    laid_out_h_ = session_.frame_height();
    laid_out_zoom_ = session_.zoom();
    frame_.place(layout_);
    readout_.place(layout_, readout_on_);
    InvalidateRect(hwnd_, nullptr, FALSE);
    place_changed_ = true;
}

// After a zoom, the readout shown or hidden, or a frame of another size:
// the window takes the size that fits it, unless it is maximised.
void GaugeWindow::fit() {
    fit_window(hwnd_, needs());
    relayout();
}

// The window sized to what it now shows (the readout's `lines`), unless a
// zoom that fits the window keeps its size.
void GaugeWindow::fit_again(const std::vector<PlacedLine>& lines) {
    if (keep_size_) {
        relayout();
    } else {
        readout_.take_height(lines);
        fit();
    }
}

// After a reload the view can be another gauge: its title, and a frame of
// another size, which the window is laid out for afresh, as after a zoom
// (which keeps the middle of the view where it was). A readout grown
// longer gets its new height.
void GaugeWindow::follow_view(const std::vector<PlacedLine>& lines) {
    const std::string title = session_.view().title();
    if (title != title_) {
        title_ = title;
        SetWindowTextW(hwnd_, widen(title_).c_str());
    }
    const int z = session_.zoom();
    if (session_.frame_width() != laid_out_w_ || session_.frame_height() != laid_out_h_ ||
        z != laid_out_zoom_) {
        if (z != laid_out_zoom_ && laid_out_zoom_ > 0) {
            frame_.rezoom(laid_out_zoom_, z);
        }
        fit_again(lines);
    } else if (readout_.text().follow_head(lines)) {
        // A head line grown past the column (a long message) takes another
        // row: the sliders move down.
        fit_again(readout_.lines());
    } else if (readout_.height_changed(lines)) {
        relayout();
    }
}

// Only what changed is painted: the parts of the frame the passes drew
// anew and the readout's rows whose text changed, where their views show
// them.
void GaugeWindow::repaint() {
    readout_.sliders().sync();
    if (hwnd_ == nullptr) {
        return;
    }
    std::vector<PlacedLine> lines = readout_.lines();
    follow_view(lines);
    menu_.follow(hwnd_, *this); // a recording also stops by itself
    frame_.invalidate_changes();
    readout_.invalidate_changes(std::move(lines));
    UpdateWindow(hwnd_);
    if (!ticking_ && opened_) {
        arm_tick(); // a pause, a step or a restart moves the next pass
    }
}

void GaugeWindow::paint() {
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
    const std::vector<PlacedLine>& lines = readout_.shown_lines();
    for (const RECT& box : boxes) {
        frame_.paint(dc, box, readout_.font());
        readout_.paint(dc, box, lines);
        paint_rest(dc, box);
    }
    EndPaint(hwnd_, &ps);
}

// What `box` holds beside the frame's view and the readout's: the corner
// between two scroll bars, and the client area a small frame leaves.
void GaugeWindow::paint_rest(HDC dc, RECT box) const {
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

// The largest whole zoom at which the frame shows whole in the window as
// it is: pixels stay whole, and the window keeps its size.
void GaugeWindow::fit_zoom() {
    const int zoom = fitting_zoom(needs(), {session_.frame_width(), session_.frame_height()},
                                  client_, session_.largest_zoom());
    keep_size_ = true;
    session_.set_zoom(zoom);
    keep_size_ = false;
}

void GaugeWindow::open_by_dialog(FileKind kind) {
    if (!layout_mode_.may_leave("opening another file")) {
        return;
    }
    const auto chosen = choose_file(hwnd_, session_, kind, habits_.dialog_folder(kind));
    take_escape();
    if (chosen) {
        habits_.chose(kind, *chosen);
        habits_.open(*chosen);
    }
}

void GaugeWindow::copy_frame() {
    const Picture* frame = session_.view().frame();
    if (!session_.view().loaded() || frame == nullptr) {
        session_.log().say("frame not copied: nothing is loaded");
        return;
    }
    const int z = session_.zoom();
    if (const auto problem = copy_to_clipboard(hwnd_, *frame, z)) {
        session_.log().say("frame not copied: %s", problem->c_str());
    } else {
        session_.log().say("copied the frame to the clipboard, %d by %d", frame->width() * z,
                           frame->height() * z);
    }
}

void GaugeWindow::take_escape() {
    escape_taken_ = GetKeyState(VK_ESCAPE) < 0;
}

void GaugeWindow::toggle_outlines() {
    session_.toggle_outlines();
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
}

void GaugeWindow::toggle_readout() {
    readout_on_ = !readout_on_;
    session_.readout_toggled(readout_on_);
    fit();
}

} // namespace gaugeview
