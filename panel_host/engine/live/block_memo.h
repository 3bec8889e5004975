// block_memo.h - a gauge's readout block (gauge_block) made again only when
// what it shows changed: the values of the variables the gauge reads, its
// elements (kind, bitmap, shown bit, needle), its key events. A readout laid out at
// every pass then costs a comparison for a gauge at rest, not the
// formatting of every line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/live/live_view.h"

namespace gaugeview {

class BlockMemo {
  public:
    // The block of `host` under `name`, as gauge_block(host, name) makes it.
    const std::vector<ReadoutLine>& block(PanelHost& host, const std::string& name);
    long made() const { return made_; } // the blocks made so far

  private:
    // What the block shows, as bits (a NaN needle equals itself).
    void look(PanelHost& host, std::vector<std::uint64_t>& state) const;

    std::string name_;
    std::vector<std::uint64_t> shown_, looked_;
    std::vector<ReadoutLine> lines_;
    long made_ = 0;
};

} // namespace gaugeview
