// pictures.h - the nine pictures of the three gauges, each drawn from its
// geometry, and the table that names their files.
#pragma once

#include <string>
#include <vector>

#include "indexed_image.h"

namespace artwork {

IndexedImage draw_dial();             // radar altimeter dial, 302 x 302
IndexedImage draw_pointer_needle();   // 125 x 49, pivot (24,24)
IndexedImage draw_blank_needle();     // 125 x 49, wholly see-through
IndexedImage draw_dh_marker();        // 128 x 17, pivot (0,8)
IndexedImage draw_green_lamp();       // 19 x 19, drawn opaque
IndexedImage draw_orange_lamp();      // 19 x 19, drawn opaque
IndexedImage draw_flap_lamps_unlit(); // 37 x 15
IndexedImage draw_flap_lamps_lit();   // 37 x 15
IndexedImage draw_pedestal();         // 800 x 600

struct PictureInfo {
    const char* file;     // the name the resource scripts embed
    unsigned resource_id; // bitmap id in its module
    bool see_through;     // its element draws (0,0,0) as transparent
    IndexedImage (*draw)();
};

// All nine, in module order.
const std::vector<PictureInfo>& all_pictures();

} // namespace artwork
