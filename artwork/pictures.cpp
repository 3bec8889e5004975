// pictures.cpp - the routine that draws each picture of the picture table.

#include "pictures.h"

#include <stdexcept>
#include <string>

namespace artwork {

const std::vector<PictureInfo>& all_pictures() {
    using namespace gauge_pictures;
    static const std::vector<PictureInfo> table = {
        {VEXLO_DIAL, draw_dial},
        {VEXLO_POINTER_NEEDLE, draw_pointer_needle},
        {VEXLO_BLANK_NEEDLE, draw_blank_needle},
        {VEXLO_DH_MARKER, draw_dh_marker},
        {VEXLO_GREEN_LAMP, draw_green_lamp},
        {VEXLO_ORANGE_LAMP, draw_orange_lamp},
        {FLAP_LAMPS_UNLIT, draw_flap_lamps_unlit},
        {FLAP_LAMPS_LIT, draw_flap_lamps_lit},
        {PEDESTAL_OVERLAY, draw_pedestal},
    };
    // Every entry of the table, in its order, and nothing else.
    bool same = table.size() == std::size_t(COUNT);
    for (std::size_t i = 0; same && i < table.size(); ++i) {
        same = std::string(table[i].file) == ALL[i].file && table[i].id == ALL[i].id;
    }
    if (!same) {
        throw std::logic_error("the drawing routines do not follow the picture table");
    }
    return table;
}

} // namespace artwork
