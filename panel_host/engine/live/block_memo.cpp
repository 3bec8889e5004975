// block_memo.cpp - a gauge's readout block, made when it changed.

#include "block_memo.h"

#include <bit>

#include "frame/gauge_records.h"

namespace gaugeview {

void BlockMemo::look(PanelHost& host, std::vector<std::uint64_t>& state) const {
    state.clear();
    for (std::uint32_t token : host.tokens_read()) {
        state.push_back(token);
        state.push_back(std::bit_cast<std::uint64_t>(host.variable(token)));
    }
    for (const ElementHeader* e : host.elements()) {
        // One word per element: bit 0 is set when it is not drawn, the bitmap starts at bit 1 and
        // the kind at bit 33. Bitmap 5, not drawn, gives 11 in the low bits.
        state.push_back(std::uint64_t(e->kind) << 33 | std::uint64_t(e->bitmap_id) << 1 |
                        ((e->image_flags & NOT_DRAWN) != 0));
        if (const auto reading = host.needle(e)) {
            state.push_back(std::bit_cast<std::uint64_t>(reading->value));
            state.push_back(std::bit_cast<std::uint64_t>(reading->direction));
        }
    }
    const auto& keys = host.key_events();
    // The count makes a repeat of the same event register as a change.
    state.push_back(keys.size());
    if (!keys.empty()) {
        state.push_back(keys.back().event);
        state.push_back(keys.back().value);
    }
}

const std::vector<ReadoutLine>& BlockMemo::block(PanelHost& host, const std::string& name) {
    look(host, looked_);
    if (made_ == 0 || looked_ != shown_ || name != name_) {
        lines_ = gauge_block(host, name);
        // Reached only once the block is made, so if gauge_block throws, the old state stays and
        // the next call tries again. The swap keeps both buffers for reuse; look() clears the
        // stale one.
        shown_.swap(looked_);
        name_ = name;
        ++made_;
    }
    return lines_;
}

} // namespace gaugeview
