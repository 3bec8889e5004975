// live_panel.h - the live window's view of a panel window: its gauges run
// together pass after pass (RunningWindow), the libraries opened afresh at
// each start, one simulation for all of them.
#pragma once

#include <functional>
#include <memory>

#include "live_view.h"
#include "panel_window.h"

namespace gaugeview {

struct LivePanelOptions {
    const PanelWindow* window = nullptr;
    // Opens the window's gauge libraries, afresh for each start.
    std::function<std::unique_ptr<GaugeLibraries>()> open_libraries;
    std::FILE* trace = nullptr;
    int zoom = 1;
};

class LivePanel final : public LiveView {
  public:
    LivePanel(LivePanelOptions options, LiveLog log);
    ~LivePanel() override;

    void load() override;
    void unload() override;
    bool loaded() const override { return running_ != nullptr; }
    const Picture* frame() const override;
    std::string title() const override;
    void log_places() const override;

    std::optional<ClickReport> click(int fx, int fy, std::uint32_t action,
                                     const char* name) override;
    int hold(int fx, int fy) override;
    std::optional<PointedArea> area_at(int fx, int fy) const override;
    void pass() override;
    void refresh() override;

    double variable(std::uint32_t token) const override;
    void set_variable(std::uint32_t token, double value) override;

    std::vector<Outline> outlines() const override;
    std::string size_line(int zoom) const override;
    std::vector<std::string> about_lines() const override;
    std::vector<std::vector<ReadoutLine>> gauge_blocks() const override;
    std::vector<ReadoutLine> not_drawn_lines() const override;
    void log_changes() override;

    int exit_status() const override;

  private:
    void check_zoom() const;
    void report_problems();
    void note_changes(); // the window's changed areas, for take_changes()
    static std::string name_of(const WindowGauge& gauge);

    LivePanelOptions options_;
    std::unique_ptr<GaugeLibraries> libraries_;
    std::unique_ptr<RunningWindow> running_;
    std::size_t problems_reported_ = 0;
    bool problems_ = false; // a gauge was not drawn or faulted, since the window opened
    std::vector<GaugeLogState> logged_;
};

} // namespace gaugeview
