// offscreen_paint.h - a memory device context of a given size, painted
// into and copied onto the window at (x, y) when it goes, so that what is
// painted in layers never flickers.
#pragma once

#include <windows.h>

namespace gaugeview {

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

} // namespace gaugeview
