// screen_dpi.cpp - the screen's DPI from the newest call Windows offers.

#include "screen_dpi.h"

#include "../../engine/live/screen_scale.h"

namespace gaugeview {

namespace {

// Answers questions of DPI by trying the most specific system call first and falling back to a
// plainer one. The newer calls are looked up by name at run time, and a missing library or
// function gives a null pointer, which the callers test. Each caller keeps its pointer in a
// static, so the lookup, failed or not, happens once. system_dpi() is the last resort and the base
// for scaling by proportion.
template <class Routine> Routine routine(const wchar_t* library, const char* name) {
    HMODULE module = GetModuleHandleW(library);
    if (module == nullptr) {
        module = LoadLibraryW(library);
    }
    return module == nullptr
               ? nullptr
               : reinterpret_cast<Routine>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

int screen_pixels_an_inch() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : BASE_DPI;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    // A failed or zero reading becomes BASE_DPI, so system_dpi() can be used as a divisor.
    return dpi > 0 ? dpi : BASE_DPI;
}

} // namespace

int system_dpi() {
    // Read once and kept for the life of the process.
    static const int dpi = screen_pixels_an_inch();
    return dpi;
}

int window_dpi(HWND window) {
    if (window == nullptr) {
        return system_dpi();
    }
    using ForWindow = UINT(WINAPI*)(HWND);
    static const auto for_window = routine<ForWindow>(L"user32.dll", "GetDpiForWindow");
    if (for_window != nullptr) {
        // Zero is the call's answer for an invalid window, and the search then goes on to the
        // monitor.
        if (const UINT dpi = for_window(window); dpi != 0) {
            return int(dpi);
        }
    }
    // MDT_EFFECTIVE_DPI is 0.
    using ForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto for_monitor = routine<ForMonitor>(L"shcore.dll", "GetDpiForMonitor");
    if (for_monitor != nullptr) {
        UINT x = 0;
        UINT y = 0;
        if (for_monitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), 0, &x, &y) == S_OK &&
            x != 0) {
            return int(x);
        }
    }
    return system_dpi();
}

int system_metric(int index, int dpi) {
    using ForDpi = int(WINAPI*)(int, UINT);
    static const auto for_dpi = routine<ForDpi>(L"user32.dll", "GetSystemMetricsForDpi");
    if (for_dpi != nullptr && dpi > 0) {
        return for_dpi(index, UINT(dpi));
    }
    // Scaled from the system's DPI: 16 pixels at 96 become 24 at 144.
    return MulDiv(GetSystemMetrics(index), dpi, system_dpi());
}

void add_window_frame(RECT& client, DWORD style, int dpi) {
    using ForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto for_dpi = routine<ForDpi>(L"user32.dll", "AdjustWindowRectExForDpi");
    // When the call is absent or fails, the frame is that of the system's DPI and dpi plays no
    // part.
    if (for_dpi == nullptr || dpi <= 0 || !for_dpi(&client, style, TRUE, 0, UINT(dpi))) {
        AdjustWindowRect(&client, style, TRUE);
    }
}

} // namespace gaugeview
