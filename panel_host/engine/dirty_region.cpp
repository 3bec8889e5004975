// dirty_region.cpp - bands of rows, runs of columns.

#include "dirty_region.h"

#include <algorithm>

namespace gaugeview {

// Rounds up so that the last rows get a band of their own: 20 rows make 3 bands. A negative height
// counts as 0 and leaves no bands.
Region::Region(int height)
    : height_(std::max(height, 0)), bands_(std::size_t((height_ + BAND - 1) / BAND)) {}

// Resets only the bands in used_, so the cost follows what was added and not the picture's height.
// The empty rects_ is then the right answer, hence rects_known_ is true.
void Region::clear() {
    for (int b : used_) {
        bands_[std::size_t(b)].runs.clear();
        bands_[std::size_t(b)].y0 = 0;
        bands_[std::size_t(b)].y1 = 0;
    }
    used_.clear();
    rects_.clear();
    rects_known_ = true;
}

void Region::add(Clip area) {
    area.y0 = std::max(area.y0, 0);
    area.y1 = std::min(area.y1, height_);
    if (area.x0 >= area.x1 || area.y0 >= area.y1) {
        return;
    }
    rects_known_ = false;
    // Splits the area at band borders: rows 5 to 18 (end not included) become 5 to 8, 8 to 16 and
    // 16 to 18.
    for (int b = area.y0 / BAND; b * BAND < area.y1; ++b) {
        Band& band = bands_[std::size_t(b)];
        const int y0 = std::max(area.y0, b * BAND);
        const int y1 = std::min(area.y1, (b + 1) * BAND);
        // A band without runs is an unused one, so each band enters used_ once until clear().
        if (band.runs.empty()) {
            used_.push_back(b);
            band.y0 = y0;
            band.y1 = y1;
        } else {
            band.y0 = std::min(band.y0, y0);
            band.y1 = std::max(band.y1, y1);
        }
        // The runs stay sorted and apart: the new one takes in every run it
        // touches.
        Run run{area.x0, area.x1};
        // Finds the first run that ends at or after the new start. Runs that only touch are joined
        // too: 0 to 10 and 10 to 15 become 0 to 15.
        auto first = std::lower_bound(band.runs.begin(), band.runs.end(), run.x0,
                                      [](const Run& r, int x) { return r.x1 < x; });
        auto last = first;
        while (last != band.runs.end() && last->x0 <= run.x1) {
            run.x0 = std::min(run.x0, last->x0);
            run.x1 = std::max(run.x1, last->x1);
            ++last;
        }
        first = band.runs.erase(first, last);
        band.runs.insert(first, run);
    }
}

// Rebuilt only after an add. The reference is to the cache, whose contents change with later
// calls.
const std::vector<Clip>& Region::rects() const {
    if (!rects_known_) {
        rects_.clear();
        // used_ is in the order the bands were first touched; the sorted copy gives the rectangles
        // from top to bottom.
        std::vector<int> order = used_;
        std::sort(order.begin(), order.end());
        for (int b : order) {
            const Band& band = bands_[std::size_t(b)];
            for (const Run& run : band.runs) {
                rects_.push_back(Clip{run.x0, band.y0, run.x1, band.y1});
            }
        }
        rects_known_ = true;
    }
    return rects_;
}

Clip Region::bounds() const {
    Clip box{};
    for (const Clip& c : rects()) {
        box = bounding(box, c);
    }
    return box;
}

} // namespace gaugeview
