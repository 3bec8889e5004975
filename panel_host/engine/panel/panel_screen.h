// panel_screen.h - the whole panel as the simulator shows it: every window
// of a panel.cfg (screen_cfg.h) running on one simulation, each laid out on
// the screen (screen_layout.h) and drawn over the outside view in the order
// of their idents, a window's pure black (where its background is pure
// black and no gauge covers it) showing what lies beneath.
//
// Each window's frame is scaled to its place on the screen, nearest pixel.
// A variable set is set for every gauge of every window; a click at a
// screen pixel goes to the topmost shown window with a gauge that takes it
// there (a window's see-through parts let clicks through, as its gauges'
// empty parts do).
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/panel/panel_window.h"
#include "engine/panel/screen_cfg.h"
#include "engine/panel/screen_layout.h"
#include "engine/pictures/dirty_region.h"

namespace gaugeview {

// The outside view without a picture: a plain sky over plain ground, the
// horizon across the middle of the screen.
inline constexpr Pixel VIEW_SKY = rgb(112, 160, 216);
inline constexpr Pixel VIEW_GROUND = rgb(96, 120, 64);
Picture plain_view(ScreenSize size);

class RunningScreen {
  public:
    struct Options {
        ScreenSize size{800, 600};
        std::optional<Picture> view; // scaled to the screen; none: plain_view
        std::FILE* trace = nullptr;
    };
    // Opens every window (as RunningWindow does) and lays them out.
    RunningScreen(const PanelScreenCfg& cfg, GaugeLibraries& libraries, Options options);
    ~RunningScreen();
    RunningScreen(const RunningScreen&) = delete;
    RunningScreen& operator=(const RunningScreen&) = delete;

    void start();   // each window's start, a library started once for all
    void pass();    // each window's pass, the screen composed where they changed
    void compose(); // each window's gauges drawn, the screen composed where they changed
    void stop();    // each window's stop, the last started first, the screen composed anew

    const PanelScreenCfg& cfg() const { return cfg_; }
    const Picture& frame() const { return frame_; }
    // The parts of frame() that the last pass(), compose(), show() or
    // stop() may have changed (the first: the whole screen), none
    // overlapping: where a shown window changed, and a window opened or
    // closed.
    const std::vector<Clip>& changed() const { return changed_.rects(); }
    ScreenSize size() const { return options_.size; }
    int windows() const { return int(windows_.size()); }
    RunningWindow& window(int i) { return *windows_[std::size_t(i)].run; }
    const RunningWindow& window(int i) const { return *windows_[std::size_t(i)].run; }
    const ScreenPlace& place(int i) const { return layout_.places[std::size_t(i)]; }
    // Window indices, the one drawn first (the lowest) first.
    const std::vector<int>& order() const { return layout_.order; }
    bool shown(int i) const { return windows_[std::size_t(i)].shown; }
    // Opens or closes a window, as its Shift and number key does; the screen
    // is composed again.
    void show(int i, bool shown);
    // The window of a [WindowNN] number, or -1.
    int window_numbered(int number) const;

    void set_variable(std::uint32_t token, double value);
    double variable(std::uint32_t token) const;

    // The window pixel shown at screen pixel (sx, sy) of window i; false
    // when the window does not lie there.
    bool window_point(int i, int sx, int sy, int& wx, int& wy) const;
    struct Reach {
        int window = -1;
        RunningWindow::Reach in;
    };
    std::optional<Reach> reach(int sx, int sy, std::uint32_t action) const;
    // The action sent to the gauge reached; a fault is thrown as HostError.
    std::optional<Reach> click(int sx, int sy, std::uint32_t action);

    // Every window's problems, in window order.
    std::vector<std::string> problems() const;
    // The layout's warnings, then every window's.
    std::vector<std::string> warnings() const;
    int gauges_drawn() const;

  private:
    struct ScreenWindow {
        std::unique_ptr<RunningWindow> run;
        bool shown = true;
    };
    void lay(const ScreenWindow& w, const ScreenPlace& place, Clip area);
    // The screen pixels that show the window pixels of `area` of window i.
    Clip on_screen(int i, Clip area) const;
    // The windows' changes taken onto the screen and composed there.
    void lay_changes();
    void compose_changed(); // changed_ composed afresh: the view, then each window shown

    const PanelScreenCfg& cfg_;
    Options options_;
    std::vector<ScreenWindow> windows_;
    ScreenLayout layout_;
    Picture view_;
    Picture frame_;
    Region changed_;
    bool composed_ = false; // once: the first composition is of the whole screen
    std::vector<const LoadedModule*> started_;
    std::unordered_map<std::uint32_t, double> variables_;
};

} // namespace gaugeview
