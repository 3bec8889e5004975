// gau_pictures.cpp - loads the gauge libraries and decodes their pictures.

#include "gau_pictures.h"

#include "lib/pe_reader/pe_reader.h"

#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace art {

// Loads a bitmap resource from a library in ARTWORK_DIST_DIR, decodes it and keeps the result
// under its file and id, so a repeated request reads nothing from disk. The overload for a table
// entry forwards to this lookup. The picture table is also copied once into a static array of
// plain rows, and a small helper formats colours for messages.
const dib::Bitmap& picture(const std::string& file, std::uint32_t id) {
    // Adding to a std::map leaves existing entries in place, so references returned earlier stay
    // valid.
    static std::map<std::pair<std::string, std::uint32_t>, dib::Bitmap> cache;
    const auto key = std::make_pair(file, id);
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    const std::string path = std::string(ARTWORK_DIST_DIR) + "/" + file;
    const pe::PeImage image = pe::PeImage::load(path);
    const auto bytes = image.resource(pe::RT_BITMAP_TYPE, id);
    // Throwing before the emplace leaves no entry behind, so a later call tries the file again.
    if (!bytes) {
        std::ostringstream msg;
        msg << path << ": no bitmap resource 0x" << std::hex << id;
        throw std::runtime_error(msg.str());
    }
    std::ostringstream what;
    what << file << " bitmap 0x" << std::hex << id;
    return cache.emplace(key, dib::decode(*bytes, what.str())).first->second;
}

const dib::Bitmap& picture(const gauge_pictures::Picture& p) {
    return picture(p.library, p.id);
}

const PictureRef* all_pictures(int& count) {
    static const std::vector<PictureRef> table = [] {
        std::vector<PictureRef> rows;
        for (const gauge_pictures::Picture& p : gauge_pictures::ALL) {
            rows.push_back({p.library, p.id, p.width, p.height, p.see_through});
        }
        return rows;
    }();
    count = int(table.size());
    return table.data();
}

std::string describe(dib::Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

} // namespace art
