// layout_surface.h - what the layout mode lays out: a panel window's gauges
// where they are drawn, moved and sized there while they run on, and the
// window run afresh from an edited panel.cfg text when its gauges change
// (one added, removed or drawn in another order).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/live/gauge_catalogue.h"

namespace gaugeview {

// A gauge where the window draws it, in the window's units as the panel.cfg
// counts them (its size_mm across the background; without it, pixels).
struct GaugeBox {
    int number = 0;   // NN of its gaugeNN line
    int line = 0;     // that line's, in the panel.cfg
    std::string name; // "gauge00 Vexlo"
    int x = 0, y = 0, width = 0, height = 0;
    int native_width = 0, native_height = 0; // its own size (0: not known)
    bool sized = false;                      // drawn at a size its line gives
};

class LayoutSurface {
  public:
    virtual ~LayoutSurface() = default;
    virtual const std::string& cfg_file() const = 0;
    virtual const std::string& section() const = 0;
    // The window's size in its units.
    virtual int window_width() const = 0;
    virtual int window_height() const = 0;
    // A unit's first pixel of the window, and the unit a pixel lies in.
    virtual int pixel_of(int unit) const { return unit; }
    virtual int unit_of(int pixel) const { return pixel; }
    // In the drawing order.
    virtual std::vector<GaugeBox> boxes() const = 0;
    // Gauge `index` drawn there (`sized`: as a line with a size is drawn).
    virtual void place(std::size_t index, int x, int y, int width, int height, bool sized) = 0;
    // The window run afresh from this text of its panel.cfg; the message
    // when it cannot be (what ran then runs on).
    virtual std::optional<std::string> rebuild(const std::string& text) = 0;
    // The gauges of the window's Gauges folder, for adding.
    virtual std::vector<CatalogueEntry> catalogue(int /*side*/) const { return {}; }
};

} // namespace gaugeview
