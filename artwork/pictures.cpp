// pictures.cpp - the table of the nine pictures and their files.

#include "pictures.h"

namespace artwork {

const std::vector<PictureInfo>& all_pictures() {
    static const std::vector<PictureInfo> table = {
        {"vexlo_dial.bmp", 0x1000, true, draw_dial},
        {"vexlo_pointer_needle.bmp", 0x2000, true, draw_pointer_needle},
        {"vexlo_blank_needle.bmp", 0x2003, true, draw_blank_needle},
        {"vexlo_dh_marker.bmp", 0x2006, true, draw_dh_marker},
        {"vexlo_green_lamp.bmp", 0x2009, false, draw_green_lamp},
        {"vexlo_orange_lamp.bmp", 0x2012, false, draw_orange_lamp},
        {"flap_lamps_unlit.bmp", 0x1000, true, draw_flap_lamps_unlit},
        {"flap_lamps_lit.bmp", 0x2000, true, draw_flap_lamps_lit},
        {"pedestal_overlay.bmp", 0x1000, true, draw_pedestal},
    };
    return table;
}

} // namespace artwork
