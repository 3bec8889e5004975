// live_empty.h - the live window's view with nothing loaded: gaugeview
// started without a file (double-clicked). A grey panel, no gauge; the
// window's keys and sliders have nothing to act on.
#pragma once

#include "engine/live/live_view.h"
#include "engine/pictures/picture.h"

namespace gaugeview {

class LiveEmpty final : public LiveView {
  public:
    // `status`: the run's exit status while nothing is loaded: 0, or 2 for
    // a window opened empty in place of a gauge that faulted.
    explicit LiveEmpty(LiveLog log, int status = 0)
        : LiveView(log), frame_(320, 240, rgb(96, 96, 96)), status_(status) {}

    void load() override {}
    void unload() override {}
    bool loaded() const override { return false; }
    const Picture* frame() const override { return &frame_; }
    std::string title() const override { return "gaugeview - nothing loaded"; }

    std::optional<ClickReport> click(int, int, std::uint32_t, const char*) override {
        return std::nullopt;
    }
    int hold(int, int) override { return 0; }
    std::optional<PointedArea> area_at(int, int) const override { return std::nullopt; }
    void pass() override {}
    void refresh() override {}

    double variable(std::uint32_t) const override { return 0; }
    void set_variable(std::uint32_t, double) override {}

    std::vector<Outline> outlines() const override { return {}; }
    std::string size_line(int) const override { return "nothing loaded"; }
    std::vector<std::string> about_lines() const override { return {}; }
    std::vector<std::vector<ReadoutLine>> gauge_blocks() const override { return {}; }
    void log_changes() override {}
    int exit_status() const override { return status_; }

  private:
    Picture frame_;
    int status_;
};

} // namespace gaugeview
