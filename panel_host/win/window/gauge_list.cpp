// gauge_list.cpp - the gauge list's window, its items drawn by hand.

#include "gauge_list.h"

#include <string>

namespace gaugeview {

namespace {

// Shows the catalogue's entries in a popup that holds one owner-drawn list box, and hands the
// library chosen to a callback. open() keeps the entries and gives the list box just their
// indices, which draw_item() uses to look them up again. The list box sends its keys, double
// clicks and drawing to the popup, where proc() finds the object and handle() answers. popup_
// tells whether the list is open, and is cleared however the window goes.
constexpr const char* CLASS_NAME = "gaugeview_gauge_list";
// Leaves 3 pixels above and below the largest thumbnail: 48 + 6 = 54.
constexpr int ITEM_HEIGHT = GaugeList::THUMBNAIL + 6;
constexpr int WIDTH = 420, HEIGHT = 360;
constexpr COLORREF PROBLEM_COLOUR = RGB(200, 0, 0);

} // namespace

void GaugeList::open(HWND owner, std::vector<CatalogueEntry> entries,
                     std::function<void(const std::string&)> add) {
    // An earlier popup goes first, before the entries its items point to are replaced.
    close();
    entries_ = std::move(entries);
    add_ = std::move(add);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = CLASS_NAME;
    RegisterClassExA(&wc); // again after the first: refused, and the first stands
    // Over the owner's top-left corner, inside its client area.
    POINT at{24, 24};
    ClientToScreen(owner, &at);
    // `this` travels as the creation parameter, from which proc() stores it with the window.
    popup_ = CreateWindowExA(WS_EX_TOOLWINDOW, CLASS_NAME, "Gauges (Enter adds at the pointer)",
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, at.x, at.y, WIDTH,
                             HEIGHT, owner, nullptr, instance, this);
    if (popup_ == nullptr) {
        return;
    }
    RECT client;
    GetClientRect(popup_, &client);
    list_ = CreateWindowExA(0, "LISTBOX", "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY |
                                LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT,
                            0, 0, client.right, client.bottom, popup_, nullptr, instance, nullptr);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // The list box has no strings of its own (no LBS_HASSTRINGS), so it keeps this number as
        // the item's data. It is not sorted either, so an item's position equals its index in
        // entries_, as choose() needs.
        SendMessageA(list_, LB_ADDSTRING, 0, LPARAM(i));
    }
    SendMessageA(list_, LB_SETCURSEL, 0, 0);
    ShowWindow(popup_, SW_SHOWNORMAL);
    SetFocus(list_);
}

void GaugeList::close() {
    if (popup_ != nullptr) {
        DestroyWindow(popup_);
    }
    popup_ = nullptr;
    list_ = nullptr;
}

RECT GaugeList::place() const {
    RECT r{};
    if (popup_ != nullptr) {
        GetWindowRect(popup_, &r);
    }
    return r;
}

LRESULT CALLBACK GaugeList::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Messages that come before WM_NCCREATE find no object stored and go to DefWindowProcA.
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lp);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<GaugeList*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    return self != nullptr ? self->handle(hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

void GaugeList::choose() {
    const LRESULT at = SendMessageA(list_, LB_GETCURSEL, 0, 0);
    // With nothing selected the list box answers LB_ERR, which is negative. An entry with a
    // problem is listed but cannot be added.
    if (at >= 0 && std::size_t(at) < entries_.size() && entries_[std::size_t(at)].problem.empty() &&
        add_) {
        // The popup stays open, so several gauges can be added one after another.
        add_(entries_[std::size_t(at)].library);
    }
}

LRESULT GaugeList::handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = ITEM_HEIGHT;
        return TRUE;
    case WM_DRAWITEM:
        draw_item(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    case WM_VKEYTOITEM:
        // -2 tells the list box that the key is dealt with; -1 further down leaves it to its usual
        // handling, such as the arrow keys.
        if (LOWORD(wp) == VK_RETURN) {
            choose();
            return -2;
        }
        if (LOWORD(wp) == VK_ESCAPE) {
            // Posted rather than sent, so the list box finishes with this key before it is
            // destroyed along with the popup.
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
            return -2;
        }
        return -1;
    case WM_COMMAND:
        if (HIWORD(wp) == LBN_DBLCLK) {
            choose();
        }
        return 0;
    case WM_SIZE:
        if (list_ != nullptr) {
            MoveWindow(list_, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        // Reached from close(), Escape and the title bar alike, so is_open() is right after each.
        // The list box, as a child, goes with the popup.
        popup_ = nullptr;
        list_ = nullptr;
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

void GaugeList::draw_item(const DRAWITEMSTRUCT& item) const {
    // An empty list box asks for item -1 to be drawn when it has the focus; there is no entry for
    // it.
    if (item.itemID == UINT(-1) || item.itemData >= entries_.size()) {
        return;
    }
    const CatalogueEntry& e = entries_[item.itemData];
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const RECT& box = item.rcItem;
    FillRect(item.hDC, &box, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const Picture& t = e.thumbnail;
    if (t.width() > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = t.width();
        // A negative height means the top row comes first, as in the picture.
        info.bmiHeader.biHeight = -t.height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // Centred in the thumbnail's square: a picture 40 by 20 starts 3 + 4 = 7 pixels in and 3 +
        // 14 = 17 down.
        SetDIBitsToDevice(item.hDC, box.left + 3 + (THUMBNAIL - t.width()) / 2,
                          box.top + 3 + (THUMBNAIL - t.height()) / 2, DWORD(t.width()),
                          DWORD(t.height()), 0, 0, 0, UINT(t.height()), t.row(0), &info,
                          DIB_RGB_COLORS);
    }
    SetBkMode(item.hDC, TRANSPARENT);
    // A problem keeps its colour even when the item is selected.
    SetTextColor(item.hDC, !e.problem.empty()
                               ? PROBLEM_COLOUR
                               : GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::string first = e.library;
    const std::string second = e.problem.empty() ? e.gauge_name + ", " + std::to_string(e.width) +
                                                       " by " + std::to_string(e.height)
                                                 : e.problem;
    const int x = box.left + THUMBNAIL + 10;
    TextOutA(item.hDC, x, box.top + 6, first.c_str(), int(first.size()));
    // The second line ends in dots where it is too long, and DT_NOPREFIX shows an & in a name as
    // it is.
    RECT rest{x, box.top + 24, box.right - 2, box.bottom};
    DrawTextA(item.hDC, second.c_str(), int(second.size()), &rest,
              DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

} // namespace gaugeview
