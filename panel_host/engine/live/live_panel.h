// live_panel.h - the live window's view of a panel window: its gauges run
// together pass after pass (RunningWindow), the libraries opened afresh at
// each start, one simulation for all of them. A reload reads the panel.cfg,
// the background and the libraries afresh and runs the new panel only when
// it has lost nothing the running one had.
#pragma once

#include <functional>
#include <memory>

#include "engine/live/block_memo.h"
#include "engine/live/layout_editor.h"
#include "engine/live/layout_surface.h"
#include "engine/live/live_view.h"
#include "engine/live/panel_shows.h"
#include "engine/live/running_view.h"
#include "engine/panel/panel_window.h"

namespace gaugeview {

struct LivePanelOptions {
    // The window as first read (taken by the view); a reload reads its
    // panel.cfg's section anew.
    PanelWindow window;
    std::shared_ptr<const PanelSource> source; // its libraries, and the whole screen's
    ScreenSize screen = DEFAULT_LIVE_SCREEN;   // the whole screen it goes back to
};

class LivePanel final : public RunningView<RunningWindow>, private LayoutSurface {
  public:
    LivePanel(LivePanelOptions options, LiveLog log);
    ~LivePanel() override;

    void load() override;
    void unload() override;
    // The panel.cfg, the background and the libraries, also those that
    // were looked for and not found; after a refused reload also those the
    // refused panel.cfg names, so that their fix is picked up.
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

    // The layout mode (live_panel_layout.cpp): its editor on the panel.cfg
    // the window runs, the window's gauges its surface.
    LayoutEditor* layout() override { return layout_.get(); }
    std::optional<std::string> set_layout(bool on) override;

    std::vector<Outline> outlines() const override;
    std::string size_line(int zoom) const override;
    std::vector<std::string> about_lines() const override;
    std::vector<std::vector<ReadoutLine>> gauge_blocks() const override;
    std::vector<ReadoutLine> not_drawn_lines() const override;
    std::vector<Problem> problems() const override;
    Problem problem_of(const std::string& message) const override;
    std::optional<Outline> place_of(const Problem& problem) const override;
    void log_changes() override;

    int exit_status() const override;

    std::optional<PanelShow> panel_show() const override;
    std::unique_ptr<LiveView> shown_as(const PanelShow& show) const override;

  private:
    // A panel read and opened, not yet started: the window, its libraries
    // and the gauges (which refer to both; gone in that order's reverse).
    struct Opened {
        std::shared_ptr<const PanelWindow> window;
        std::unique_ptr<GaugeLibraries> libraries;
        std::unique_ptr<RunningWindow> running;
    };
    Opened open(std::shared_ptr<const PanelWindow> window) const;
    void start(Opened opened);
    // Why the opened panel is worse than the one running: a background or
    // a gauge library that was read and no longer is.
    std::optional<std::string> lost(const RunningWindow& fresh) const;
    static std::vector<std::string> files_of(const PanelWindow& window,
                                             const RunningWindow& running,
                                             const GaugeLibraries& libraries);
    void check_zoom(const RunningWindow& running) const;
    void report_problems() override;
    static std::string name_of(const WindowGauge& gauge);

    // The surface the layout mode lays out.
    const std::string& cfg_file() const override { return window_->cfg_file; }
    const std::string& section() const override { return window_->section; }
    int window_width() const override;
    int window_height() const override;
    int pixel_of(int unit) const override;
    int unit_of(int pixel) const override;
    std::vector<GaugeBox> boxes() const override;
    void place(std::size_t index, int x, int y, int width, int height, bool sized) override;
    std::optional<std::string> rebuild(const std::string& text) override;
    std::vector<CatalogueEntry> catalogue(int side) const override;
    // Runs the panel read from its file (or text) in place of the running
    // one when it has lost nothing; the message when it has, or cannot run.
    std::optional<std::string> replace_with(const std::function<PanelWindow()>& read);
    // A reload while the layout mode is on: none for the layout's own save,
    // refused over unsaved changes (the window asks the user), else the file
    // read afresh into the window and the layout alike.
    std::optional<std::string> reload_laid_out();
    // A layout's journal left by a host that went down: the layout mode on
    // again with its changes.
    void take_up_layout();

    LivePanelOptions options_;
    std::shared_ptr<const PanelWindow> window_;
    std::unique_ptr<GaugeLibraries> libraries_;
    std::vector<std::string> refused_files_; // read by the last reload, which was refused
    std::size_t problems_reported_ = 0;
    bool problems_ = false; // a gauge was not drawn or faulted, since the panel was loaded
    std::vector<GaugeLogState> logged_;
    mutable std::vector<BlockMemo> blocks_; // each gauge's readout block
    std::unique_ptr<LayoutEditor> layout_;  // while the layout mode is on
};

} // namespace gaugeview
