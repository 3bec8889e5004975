// pictures.h - the pictures of the gauges, each drawn from its
// geometry, and the routine that draws each entry of the picture table.
#pragma once

#include <string>
#include <vector>

#include "gauge_facts/picture_table.h"
#include "indexed_image.h"

namespace artwork {

// Sizes, ids and files: gauge_facts/picture_table.h.
IndexedImage draw_dial();           // radar altimeter dial
IndexedImage draw_pointer_needle(); // turns about its pivot (the table's)
IndexedImage draw_blank_needle();   // wholly see-through
IndexedImage draw_dh_marker();      // points away from its pivot
IndexedImage draw_green_lamp();     // drawn opaque
IndexedImage draw_orange_lamp();    // drawn opaque
IndexedImage draw_flap_lamps_unlit();
IndexedImage draw_flap_lamps_lit();
IndexedImage draw_pedestal();

// An entry of the picture table with the routine that draws it.
struct PictureInfo : gauge_pictures::Picture {
    IndexedImage (*draw)();
};

// All of them, in the order of the picture table.
const std::vector<PictureInfo>& all_pictures();

} // namespace artwork
