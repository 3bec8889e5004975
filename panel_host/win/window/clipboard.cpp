// clipboard.cpp - the frame put on the clipboard as a bitmap.

#include "clipboard.h"

#include <cstdint>
#include <cstring>

namespace gaugeview {

namespace {

// A 24-bit bottom-up DIB of the frame enlarged `zoom` times, pixel for pixel,
// in memory the clipboard takes over.
HGLOBAL dib_of(const Picture& frame, int zoom) {
    const int width = frame.width() * zoom;
    const int height = frame.height() * zoom;
    // Rows of a DIB are padded to a multiple of 4 bytes. A width of 5 takes 15 bytes, and (15 + 3)
    // & ~3 makes the stride 16.
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    const std::size_t size = sizeof(BITMAPINFOHEADER) + stride * std::size_t(height);
    // SetClipboardData() requires memory allocated as moveable, so it has to be locked to be
    // written and unlocked before it is handed over.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory == nullptr) {
        return nullptr;
    }
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(memory));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height; // bottom row first
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(stride * std::size_t(height));
    std::memcpy(bytes, &header, sizeof header);
    std::uint8_t* pixels = bytes + sizeof header;
    for (int y = 0; y < height; ++y) {
        // Integer division repeats each source row and pixel `zoom` times: at zoom 2, y 0 and 1
        // both read row 0.
        const Pixel* source = frame.row(y / zoom);
        // Counts from the end because the bottom row is stored first: y 0 goes into the last row.
        std::uint8_t* out = pixels + stride * std::size_t(height - 1 - y);
        // Clears the padding too, which the pixel loop does not reach.
        std::memset(out, 0, stride);
        for (int x = 0; x < width; ++x) {
            const Pixel p = source[x / zoom];
            // A 24-bit DIB stores blue, green, red.
            out[3 * x] = std::uint8_t(blue(p));
            out[3 * x + 1] = std::uint8_t(green(p));
            out[3 * x + 2] = std::uint8_t(red(p));
        }
    }
    GlobalUnlock(memory);
    return memory;
}

std::string system_error(const char* what) {
    return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

} // namespace

std::optional<std::string> copy_to_clipboard(HWND window, const Picture& frame, int zoom) {
    HGLOBAL dib = dib_of(frame, zoom);
    if (dib == nullptr) {
        return system_error("GlobalAlloc");
    }
    // Until SetClipboardData() succeeds the memory is still ours, so each failure from here on
    // frees it.
    if (!OpenClipboard(window)) {
        GlobalFree(dib);
        return system_error("OpenClipboard");
    }
    // Makes `window` the clipboard's owner as well as clearing it, so it must come before
    // SetClipboardData().
    EmptyClipboard();
    const bool put = SetClipboardData(CF_DIB, dib) != nullptr;
    // The error text is built before GlobalFree() and CloseClipboard(), which could replace the
    // last error code.
    const std::optional<std::string> problem =
        put ? std::nullopt : std::optional<std::string>(system_error("SetClipboardData"));
    if (!put) {
        GlobalFree(dib); // the clipboard did not take it
    }
    CloseClipboard();
    return problem;
}

} // namespace gaugeview
