// fit_memo.h - what fits of a readout line, remembered: measuring a line in
// the window's font costs far more than the rest of a pass, and from pass to
// pass nearly every line of the readout reads as it did. A line is measured
// once for a width; what a run leaves behind is forgotten once there is
// much of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gaugeview {

// How many of the first characters of `text` fit in `width` pixels.
using TextFit = std::function<std::size_t(const std::string& text, int width)>;

class FitMemo {
  public:
    // Past this many lines remembered, all are forgotten and measured anew
    // as they come (lines whose numbers change every pass never come back).
    static constexpr std::size_t MOST_LINES = 4096;

    explicit FitMemo(TextFit measure) : measure_(std::move(measure)) {}

    // The width the font draws each byte in (256 of them, in pixels): a
    // line whose widths add up to less than a width, with the widest
    // letter to spare, fits whole without being measured.
    void take_widths(std::vector<int> widths);
    // What `measure` says of `text` in `width`, measured at the first ask.
    std::size_t fit(const std::string& text, int width);
    // Another font: every line is measured anew, and the widths are
    // forgotten until taken again.
    void forget() {
        fits_.clear();
        width_ = -1;
        widths_.clear();
        widest_ = 0;
    }
    bool measures() const { return bool(measure_); }
    long measured() const { return measured_; } // the calls of `measure` so far

  private:
    TextFit measure_;
    std::vector<int> widths_; // of each byte; none: every line is measured
    int widest_ = 0;
    int width_ = -1; // of the lines remembered
    std::unordered_map<std::string, std::size_t> fits_;
    long measured_ = 0;
};

} // namespace gaugeview
