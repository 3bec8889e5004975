// flap_library.h - the flap lights module linked in as the one library of
// a panel, for the tests of windows and screens: its unlit lamps with their
// ten left columns pure black (see-through), every line's library this one.
#pragma once

#include "engine/panel/panel_window.h"
#include "flap_lights/flap_lights_gauge.h"
#include "tests/support/test_bitmaps.h"

namespace gaugeview::testing {

inline constexpr Pixel FLAP_UNLIT = rgb(8, 34, 8);
inline constexpr Pixel FLAP_LIT = rgb(15, 63, 15);
inline constexpr int FLAP_W = 37, FLAP_H = 15;

// The unlit gauge's own pixel in column gx: pure black in the first ten.
inline Pixel flap_pixel(int gx) {
    return gx < 10 ? 0 : FLAP_UNLIT;
}

class FlapLibrary final : public GaugeLibraries {
  public:
    FlapLibrary() {
        flap_lights::lamps_lit.header.image_flags = 7;
        IndexedPicture unlit = solid(FLAP_W, FLAP_H, FLAP_UNLIT);
        for (int y = 0; y < FLAP_H; ++y) {
            for (int x = 0; x < FLAP_W; ++x) {
                if (flap_pixel(x) == 0) {
                    unlit.at(x, y) = 0;
                }
            }
        }
        bitmaps_.add(0x1000, unlit);
        bitmaps_.add(0x2000, solid(FLAP_W, FLAP_H, FLAP_LIT));
        module_.file = "ferrow_LE_lights.gau";
        module_.linkage = &Linkage;
        module_.import_table = &ImportTable;
        module_.bitmaps = &bitmaps_;
    }
    ~FlapLibrary() override { ImportTable.entries[0].supplied = nullptr; }
    const LoadedModule& open(const PanelGaugeLine&) override { return module_; }

  private:
    MapBitmaps bitmaps_;
    LoadedModule module_;
};

} // namespace gaugeview::testing
