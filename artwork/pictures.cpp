// pictures.cpp - the routine that draws each picture of the picture table.

#include "pictures.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace artwork {

namespace {

// Compares file, library and id only; entries that differ just in size or pivot count as the same.
bool same_entry(const gauge_pictures::Picture& a, const gauge_pictures::Picture& b) {
    return std::string(a.file) == b.file && std::string(a.library) == b.library && a.id == b.id;
}

// Pads the id to at least four hex digits, so 10 reads 0x000A; a 32-bit value needs at most 11
// characters with its terminator, which fits the buffer.
std::string named(const gauge_pictures::Picture& p) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%04X", unsigned(p.id));
    return std::string(p.file) + " (" + p.library + " " + id + ")";
}

// One routine for every entry of the picture table, in its order, and no
// other; the first departure is named.
void check_routines(const std::vector<PictureInfo>& table) {
    using gauge_pictures::ALL;
    using gauge_pictures::COUNT;
    const std::string where = "artwork/pictures.cpp: ";
    // Runs to the longer of the two lengths, so an entry missing from or added to the end is met
    // as well.
    for (std::size_t i = 0; i < table.size() || i < std::size_t(COUNT); ++i) {
        if (i < table.size() && i < std::size_t(COUNT) && same_entry(table[i], ALL[i])) {
            continue;
        }
        bool listed = false;
        // Searches the whole table, not just place i, so that an entry which has merely moved is
        // not reported as missing. With routines A, C against entries A, B, C, the loop stops at i
        // = 1 and names B.
        for (const PictureInfo& routine : table) {
            listed = listed || (i < std::size_t(COUNT) && same_entry(routine, ALL[i]));
        }
        if (i < std::size_t(COUNT) && !listed) {
            throw std::logic_error(where + "no drawing routine for " + named(ALL[i]) +
                                   ", which the picture table holds");
        }
        bool known = false;
        // Testing i here keeps table[i] from being read once the routines have run out.
        for (int k = 0; i < table.size() && k < COUNT; ++k) {
            known = known || same_entry(table[i], ALL[k]);
        }
        if (i < table.size() && !known) {
            throw std::logic_error(where + "a drawing routine for " + named(table[i]) +
                                   ", which the picture table does not hold");
        }
        throw std::logic_error(where + "the drawing routine for " + named(ALL[i]) +
                               " is out of the picture table's order");
    }
}

} // namespace

const std::vector<PictureInfo>& all_pictures() {
    using namespace gauge_pictures;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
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
    // Runs on every call, so a mismatch throws std::logic_error before a caller gets the table.
    check_routines(table);
    return table;
}

} // namespace artwork
