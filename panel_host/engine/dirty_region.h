// dirty_region.h - the part of a picture to draw again, kept as bands of
// rows, each a few runs of columns: a turned needle's pixels lie along a
// slant, which one bounding rectangle (or a few merged ones) would cover
// many times over.
#pragma once

#include <vector>

#include "picture.h"

namespace gaugeview {

class Region {
  public:
    // Rows are kept in bands of this many, from row 0, each band at most
    // RUNS runs: a run more joins the nearest (nothing is allocated once
    // the region is made, so a long run of passes holds its memory flat).
    static constexpr int BAND = 8;
    static constexpr int RUNS = 4;

    // For a picture `height` rows high; what lies outside it is left out.
    explicit Region(int height = 0);

    void clear();
    void add(Clip area);
    bool empty() const { return used_.empty(); }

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
        Run runs[RUNS];
    };
    int height_ = 0;
    std::vector<Band> bands_;
    mutable std::vector<int> used_; // the bands holding something
    mutable std::vector<Clip> rects_;
    mutable bool rects_known_ = true;
};

} // namespace gaugeview
