// offscreen_paint.h - a memory device context painted into and copied onto
// the window at (x, y) when it goes, so that what is painted in layers
// never flickers. The context and its bitmap are kept from paint to paint
// (PaintBuffer), the bitmap as large as the largest part painted yet: a
// window that paints a row a pass makes no new ones for it.
#pragma once

#include <windows.h>

#include <algorithm>

namespace gaugeview {

class PaintBuffer {
  public:
    PaintBuffer() = default;
    ~PaintBuffer() {
        if (dc_ != nullptr) {
            SelectObject(dc_, first_bitmap_);
            DeleteDC(dc_);
        }
        if (bitmap_ != nullptr) {
            DeleteObject(bitmap_);
        }
    }
    PaintBuffer(const PaintBuffer&) = delete;
    PaintBuffer& operator=(const PaintBuffer&) = delete;

    // The context, with a bitmap of at least `width` by `height` that the
    // window's `dc` can take; nullptr when the system makes none.
    HDC take(HDC dc, int width, int height) {
        if (dc_ == nullptr) {
            dc_ = CreateCompatibleDC(dc);
            if (dc_ == nullptr) {
                return nullptr;
            }
        }
        if (width > width_ || height > height_) {
            const int w = std::max(width, width_), h = std::max(height, height_);
            HBITMAP grown = CreateCompatibleBitmap(dc, w, h);
            if (grown == nullptr) {
                return nullptr;
            }
            HGDIOBJ old = SelectObject(dc_, grown);
            if (bitmap_ == nullptr) {
                first_bitmap_ = old;
            } else {
                DeleteObject(bitmap_);
            }
            bitmap_ = grown;
            width_ = w;
            height_ = h;
        }
        return dc_;
    }

  private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ first_bitmap_ = nullptr;
    int width_ = 0, height_ = 0;
};

class OffscreenPaint {
  public:
    OffscreenPaint(PaintBuffer& buffer, HDC window, int x, int y, int width, int height)
        : window_(window), x_(x), y_(y), width_(width), height_(height),
          dc_(buffer.take(window, width, height)) {}
    ~OffscreenPaint() {
        if (dc_ != nullptr) {
            BitBlt(window_, x_, y_, width_, height_, dc_, 0, 0, SRCCOPY);
        }
    }
    OffscreenPaint(const OffscreenPaint&) = delete;
    OffscreenPaint& operator=(const OffscreenPaint&) = delete;
    // nullptr when no context could be made: nothing is painted.
    HDC dc() const { return dc_; }

  private:
    HDC window_;
    int x_, y_, width_, height_;
    HDC dc_;
};

} // namespace gaugeview
