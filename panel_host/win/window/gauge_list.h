// gauge_list.h - the layout mode's gauge list: a small window beside the
// live window listing every library of the Gauges folder, each with its
// gauge's picture as the gauge drew it, its display name and its size (or
// why it cannot be drawn). Enter or a double click adds the gauge chosen.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "../../engine/live/gauge_catalogue.h"

namespace gaugeview {

class GaugeList {
  public:
    static constexpr int THUMBNAIL = 48; // pixels a side at most

    GaugeList() = default;
    ~GaugeList() { close(); }
    GaugeList(const GaugeList&) = delete;
    GaugeList& operator=(const GaugeList&) = delete;

    // Shows the entries beside `owner`; `add` is given the library chosen.
    void open(HWND owner, std::vector<CatalogueEntry> entries,
              std::function<void(const std::string&)> add);
    void close();
    bool is_open() const { return popup_ != nullptr; }
    // Where it lies on the screen.
    RECT place() const;

  private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void draw_item(const DRAWITEMSTRUCT& item) const;
    void choose();

    HWND popup_ = nullptr;
    HWND list_ = nullptr;
    std::vector<CatalogueEntry> entries_;
    std::function<void(const std::string&)> add_;
};

} // namespace gaugeview
