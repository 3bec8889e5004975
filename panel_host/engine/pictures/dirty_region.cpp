// dirty_region.cpp - bands of rows, runs of columns.

#include "dirty_region.h"

#include <algorithm>
#include <climits>

namespace gaugeview {

// The band count is rounded up: 20 rows in bands of 8 give (20 + 7) / 8 = 3 bands, the last
// reaching only rows 16 to 19. bands_ is sized from height_ and band_, which are declared, and so
// set, before it.
Region::Region(int height, int runs, int band)
    : height_(std::max(height, 0)), runs_(std::max(runs, 1)), band_(std::max(band, 1)),
      bands_(std::size_t((height_ + band_ - 1) / band_)) {
    store_.resize(bands_.size() * std::size_t(runs_));
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        // Each band owns a fixed slice of store_ through a raw pointer, so store_ must not be
        // resized after this.
        bands_[b].runs = store_.data() + b * std::size_t(runs_);
    }
    // Room for the most that can ever be held, every band used and every run a rectangle, so that
    // add() and rects() need not allocate.
    used_.reserve(bands_.size());
    rects_.reserve(store_.size());
}

// Built afresh instead of member by member, since copied bands would point into the other region's
// store_.
Region::Region(const Region& other) : Region(other.height_, other.runs_, other.band_) {}

Region& Region::operator=(const Region& other) {
    // Assigning a region to itself leaves its contents alone, while any other assignment empties
    // it.
    if (this != &other) {
        Region copy(other.height_, other.runs_, other.band_);
        swap(copy);
    }
    return *this;
}

void Region::swap(Region& other) noexcept {
    std::swap(height_, other.height_);
    std::swap(runs_, other.runs_);
    std::swap(band_, other.band_);
    // Swapping vectors hands over their buffers without moving the elements, so the run pointers
    // in bands_ stay right as long as both are swapped together.
    store_.swap(other.store_);
    bands_.swap(other.bands_);
    used_.swap(other.used_);
    rects_.swap(other.rects_);
    std::swap(rects_known_, other.rects_known_);
}

void Region::clear() {
    // Only the used bands are reset, so clearing a small region in a tall picture is cheap. A
    // count of 0 must go with absence from used_, as add() enters a band there when it finds that
    // count.
    for (int b : used_) {
        bands_[std::size_t(b)].count = 0;
        bands_[std::size_t(b)].y0 = 0;
        bands_[std::size_t(b)].y1 = 0;
    }
    used_.clear();
    rects_.clear();
    rects_known_ = true;
}

void Region::add(Clip area) {
    // Only rows are cut to the picture. The region knows no width, so columns are kept as given.
    area.y0 = std::max(area.y0, 0);
    area.y1 = std::min(area.y1, height_);
    if (area.x0 >= area.x1 || area.y0 >= area.y1) {
        return;
    }
    rects_known_ = false;
    // With bands of 8, rows [5, 18) fall into three: [5, 8), [8, 16) and [16, 18).
    for (int b = area.y0 / band_; b * band_ < area.y1; ++b) {
        Band& band = bands_[std::size_t(b)];
        const int y0 = std::max(area.y0, b * band_);
        const int y1 = std::min(area.y1, (b + 1) * band_);
        if (band.count == 0) {
            used_.push_back(b);
            band.y0 = y0;
            band.y1 = y1;
        } else {
            // The rows belong to the band, not to a run, so a taller addition also makes the
            // rectangles of its earlier runs taller.
            band.y0 = std::min(band.y0, y0);
            band.y1 = std::max(band.y1, y1);
        }
        // The runs stay sorted and apart: the new one takes in every run it
        // touches.
        Run run{area.x0, area.x1};
        Run* const runs = band.runs;
        int first = 0;
        // Strictly less, so runs that merely touch are joined. Adding [4, 11) to [0, 4), [10, 14),
        // [20, 24) gives first = 0 and last = 2, and the band ends up with [0, 14) and [20, 24).
        while (first < band.count && runs[first].x1 < run.x0) {
            ++first;
        }
        int last = first;
        while (last < band.count && runs[last].x0 <= run.x1) {
            run.x0 = std::min(run.x0, runs[last].x0);
            run.x1 = std::max(run.x1, runs[last].x1);
            ++last;
        }
        if (first == last && band.count == runs_) {
            // No room: joined with the neighbour nearer to it.
            const int gap_left = first > 0 ? run.x0 - runs[first - 1].x1 : INT_MAX;
            const int gap_right = first < band.count ? runs[first].x0 - run.x1 : INT_MAX;
            if (gap_left <= gap_right) {
                --first;
                run.x0 = runs[first].x0;
            } else {
                run.x1 = runs[first].x1;
            }
            last = first + 1;
        }
        // runs[first, last) become the one run.
        if (first == last) {
            // Opens a gap for the new run, from the back since the ranges overlap. The join above
            // has already dealt with a full band, so one more run fits its slice.
            std::copy_backward(runs + first, runs + band.count, runs + band.count + 1);
            ++band.count;
        } else {
            std::copy(runs + last, runs + band.count, runs + first + 1);
            band.count -= last - first - 1;
        }
        runs[first] = run;
    }
}

// Works the list out only after a change, hence the mutable members. The reference is to the
// region's own list, which clear() empties and the next call after an add() rebuilds.
const std::vector<Clip>& Region::rects() const {
    if (!rects_known_) {
        rects_.clear();
        // Bands were noted in the order they were first touched; sorting makes the rectangles run
        // from top to bottom, and within a band from left to right.
        std::sort(used_.begin(), used_.end());
        for (int b : used_) {
            const Band& band = bands_[std::size_t(b)];
            for (int i = 0; i < band.count; ++i) {
                const Run& run = band.runs[i];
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
