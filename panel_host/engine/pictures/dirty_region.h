// dirty_region.h - the part of a picture to draw again, kept as bands of
// rows, each a few runs of columns: a turned needle's pixels lie along a
// slant, which one bounding rectangle (or a few merged ones) would cover
// many times over.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/pictures/picture.h"

namespace gaugeview {

class Region {
  public:
    // Rows are kept in bands of `band` rows (this many unless asked
    // otherwise), from row 0, each band at most `runs` runs: a run more
    // joins the nearest (nothing is allocated once the region is made, so a
    // long run of passes holds its memory flat).
    static constexpr int BAND = 8;

    // For a picture `height` rows high; what lies outside it is left out.
    // A window of many gauges side by side wants more runs than a gauge;
    // lower bands follow a slant more closely, in more rectangles.
    explicit Region(int height = 0, int runs = 4, int band = BAND);

    // A copy is empty, of the same height and runs; moves keep what it holds.
    Region(const Region& other);
    Region& operator=(const Region& other);
    Region(Region&& other) noexcept { swap(other); }
    Region& operator=(Region&& other) noexcept {
        swap(other);
        return *this;
    }
    void swap(Region& other) noexcept;

    void clear();
    void add(Clip area);
    bool empty() const { return used_.empty(); }
    int band() const { return band_; }

    // The region as rectangles apart from each other, band by band: each
    // band's runs, as high as what was added to the band reaches.
    const std::vector<Clip>& rects() const;
    // The smallest rectangle holding the region (empty for none).
    Clip bounds() const;

  private:
    struct Run {
        int x0, x1;
    };
    struct Band {
        int y0 = 0, y1 = 0; // the rows reached; y0 >= y1 while unused
        int count = 0;
        Run* runs = nullptr; // `runs_` of them in store_
    };
    int height_ = 0;
    int runs_ = 4;
    int band_ = BAND;
    std::vector<Run> store_;
    std::vector<Band> bands_;
    mutable std::vector<int> used_; // the bands holding something
    mutable std::vector<Clip> rects_;
    mutable bool rects_known_ = true;
};

// Adds to `region` the columns [x0, x1) that span(y, x0, x1) gives for each
// row y of `box` (false: none), joined over each band of the region's rows
// (a band keeps one run about them anyway): a slanting needle is covered by
// a staircase as narrow as the needle, not by its box.
template <typename RowSpan> void add_row_spans(Region& region, Clip box, const RowSpan& span) {
    const int band = region.band();
    for (int y0 = box.y0; y0 < box.y1;) {
        const int y1 = std::min(box.y1, (y0 / band + 1) * band);
        Clip part{box.x1, y1, box.x0, y0};
        for (int y = y0; y < y1; ++y) {
            int x0 = 0, x1 = 0;
            if (span(y, x0, x1)) {
                part = Clip{std::min(part.x0, x0), std::min(part.y0, y), std::max(part.x1, x1),
                            std::max(part.y1, y + 1)};
            }
        }
        region.add(intersection(part, box));
        y0 = y1;
    }
}

} // namespace gaugeview
