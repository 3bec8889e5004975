// changed_region.h - the parts of a window to paint again, gathered into
// one region and handed to the system in one call: under Wine each call is
// a round trip to its server.
#pragma once

#include <windows.h>

namespace gaugeview {

class ChangedRegion {
  public:
    ChangedRegion() = default;
    ChangedRegion(const ChangedRegion&) = delete;
    ChangedRegion& operator=(const ChangedRegion&) = delete;
    ~ChangedRegion() {
        if (region_ != nullptr) {
            DeleteObject(region_);
        }
    }

    void add(const RECT& r) {
        HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        if (region_ == nullptr) {
            region_ = part;
        } else {
            CombineRgn(region_, region_, part, RGN_OR);
            DeleteObject(part);
        }
    }
    // The window's parts to paint again, without erasing them.
    void invalidate(HWND window) const {
        if (region_ != nullptr) {
            InvalidateRgn(window, region_, FALSE);
        }
    }

  private:
    HRGN region_ = nullptr;
};

} // namespace gaugeview
