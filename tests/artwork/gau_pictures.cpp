// gau_pictures.cpp - loads the gauge libraries and decodes their pictures.

#include "gau_pictures.h"

#include "tools/pe_reader/pe_reader.h"

#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace art {

const dib::Bitmap& picture(const std::string& file, std::uint32_t id) {
    static std::map<std::pair<std::string, std::uint32_t>, dib::Bitmap> cache;
    const auto key = std::make_pair(file, id);
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    const std::string path = std::string(ARTWORK_DIST_DIR) + "/" + file;
    const pe::PeImage image = pe::PeImage::load(path);
    const auto bytes = image.resource(pe::RT_BITMAP_TYPE, id);
    if (!bytes) {
        std::ostringstream msg;
        msg << path << ": no bitmap resource 0x" << std::hex << id;
        throw std::runtime_error(msg.str());
    }
    std::ostringstream what;
    what << file << " bitmap 0x" << std::hex << id;
    return cache.emplace(key, dib::decode(*bytes, what.str())).first->second;
}

const PictureRef* all_pictures(int& count) {
    static const PictureRef table[] = {
        {"Vexlo.gau", 0x1000, 302, 302, true},
        {"Vexlo.gau", 0x2000, 125, 49, true},
        {"Vexlo.gau", 0x2003, 125, 49, true},
        {"Vexlo.gau", 0x2006, 128, 17, true},
        {"Vexlo.gau", 0x2009, 19, 19, false},
        {"Vexlo.gau", 0x2012, 19, 19, false},
        {"ferrow_LE_lights.gau", 0x1000, 37, 15, true},
        {"ferrow_LE_lights.gau", 0x2000, 37, 15, true},
        {"Ostrel_PedestalLights.gau", 0x1000, 800, 600, true},
    };
    count = int(sizeof table / sizeof table[0]);
    return table;
}

std::string describe(dib::Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

} // namespace art
