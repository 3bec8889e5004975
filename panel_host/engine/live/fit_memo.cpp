// fit_memo.cpp - what fits of a line, measured once.

#include "fit_memo.h"

#include <algorithm>

namespace gaugeview {

// A table is taken whole or not at all: a wrong count or a negative width leaves widths_ empty,
// and fit() then measures.
void FitMemo::take_widths(std::vector<int> widths) {
    widths_.clear();
    widest_ = 0;
    if (widths.size() != 256) {
        return;
    }
    for (int w : widths) {
        if (w < 0) {
            return; // not a width: every line is measured
        }
        widest_ = std::max(widest_, w);
    }
    widths_ = std::move(widths);
}

std::size_t FitMemo::fit(const std::string& text, int width) {
    if (!widths_.empty()) {
        // Starts from the widest letter as slack: ten letters of 7 with a widest of 9 make 79,
        // which fits in 80 unmeasured.
        long long sum = widest_;
        for (const char c : text) {
            sum += widths_[static_cast<unsigned char>(c)];
        }
        if (sum <= width) {
            return text.size();
        }
    }
    // The map's key is the text alone, so its results hold for one width only.
    if (width != width_) {
        fits_.clear();
        width_ = width;
    }
    if (const auto known = fits_.find(text); known != fits_.end()) {
        return known->second;
    }
    // Emptied before the insert, so the map never grows past MOST_LINES.
    if (fits_.size() >= MOST_LINES) {
        fits_.clear();
    }
    const std::size_t fits = measure_(text, width);
    ++measured_;
    fits_.emplace(text, fits);
    return fits;
}

} // namespace gaugeview
