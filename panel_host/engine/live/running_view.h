// running_view.h - what a live view of running gauges does alike, whatever
// runs them (one panel window, or every window of a screen): a pass, a
// recomposition, the one simulation's variables, and the changes handed on.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/live/live_view.h"

namespace gaugeview {

// `Running` runs the gauges: pass(), compose(), changed(), variable() and
// set_variable() for all of them at once.
template <typename Running> class RunningView : public LiveView {
  public:
    using LiveView::LiveView;

    bool loaded() const override { return running_ != nullptr; }
    void pass() override {
        if (!running_ || stopped()) {
            return;
        }
        running_->pass();
        ++passes_;
        report_problems();
        frame_changed(running_->changed());
    }
    void refresh() override {
        if (running_ && !stopped()) {
            running_->compose();
            report_problems();
            frame_changed(running_->changed());
        }
    }
    double variable(std::uint32_t token) const override {
        return running_ ? running_->variable(token) : 0.0;
    }
    void set_variable(std::uint32_t token, double value) override {
        if (running_) {
            running_->set_variable(token, value); // for every gauge: one simulation
        }
    }

  protected:
    // The problems of what runs, after each pass and recomposition.
    virtual void report_problems() = 0;

    std::unique_ptr<Running> running_;
};

} // namespace gaugeview
