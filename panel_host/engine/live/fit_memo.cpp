// fit_memo.cpp - what fits of a line, measured once.

#include "fit_memo.h"

namespace gaugeview {

std::size_t FitMemo::fit(const std::string& text, int width) {
    if (width != width_) {
        fits_.clear();
        width_ = width;
    }
    if (const auto known = fits_.find(text); known != fits_.end()) {
        return known->second;
    }
    if (fits_.size() >= MOST_LINES) {
        fits_.clear();
    }
    const std::size_t fits = measure_(text, width);
    ++measured_;
    fits_.emplace(text, fits);
    return fits;
}

} // namespace gaugeview
