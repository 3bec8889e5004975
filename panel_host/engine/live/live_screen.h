// live_screen.h - the live window's view of the whole panel: every window
// of a panel.cfg on one screen (RunningScreen), one simulation for all,
// windows opened and closed by Shift and their number as in the simulator.
// A reload reads the panel.cfg, the backgrounds and the libraries afresh and
// runs the new panel once it has been read and opened.
#pragma once

#include <functional>
#include <memory>

#include "engine/live/live_view.h"
#include "engine/live/panel_shows.h"
#include "engine/live/running_view.h"
#include "engine/panel/panel_screen.h"

namespace gaugeview {

struct LiveScreenOptions {
    PanelScreenCfg cfg; // as first read; a reload reads the panel.cfg anew
    ScreenSize size = DEFAULT_LIVE_SCREEN;
    std::shared_ptr<const PanelSource> source; // its libraries, the outside view
};

class LiveScreen final : public RunningView<RunningScreen> {
  public:
    LiveScreen(LiveScreenOptions options, LiveLog log);
    ~LiveScreen() override;

    void load() override;
    void unload() override;
    std::vector<std::string> watched_files() const override;
    std::optional<std::string> reload() override;
    std::string reload_note() const override;
    std::unique_ptr<LiveView> with_scenario(Scenario scenario) const override;
    const Picture* frame() const override;
    std::string title() const override;
    void log_places() const override;

    std::optional<ClickReport> click(int fx, int fy, std::uint32_t action,
                                     const char* name) override;
    int hold(int fx, int fy) override;
    std::optional<PointedArea> area_at(int fx, int fy) const override;

    std::vector<Outline> outlines() const override;
    std::string size_line(int zoom) const override;
    std::vector<std::string> about_lines() const override;
    std::vector<std::vector<ReadoutLine>> gauge_blocks() const override;
    std::vector<ReadoutLine> not_drawn_lines() const override;
    void log_changes() override;
    int exit_status() const override;

    int window_count() const override;
    std::string window_title(int number) const override;
    bool window_open(int number) const override;
    void toggle_window(int number) override;

    // The window "alone" shows is the one last opened while it stays open,
    // else the topmost open one.
    std::optional<PanelShow> panel_show() const override;
    std::unique_ptr<LiveView> shown_as(const PanelShow& show) const override;

  private:
    struct Opened {
        std::shared_ptr<const PanelScreenCfg> cfg;
        std::unique_ptr<GaugeLibraries> libraries;
        std::unique_ptr<RunningScreen> running;
    };
    Opened open(std::shared_ptr<const PanelScreenCfg> cfg) const;
    void start(Opened opened);
    void report_problems() override;
    std::string name_of(int window, const WindowGauge& gauge) const;

    LiveScreenOptions options_;
    std::shared_ptr<const PanelScreenCfg> cfg_;
    std::unique_ptr<GaugeLibraries> libraries_;
    std::size_t problems_reported_ = 0;
    bool problems_ = false;
    std::vector<std::vector<GaugeLogState>> logged_; // by window, by gauge
    int last_opened_ = -1;
};

} // namespace gaugeview
