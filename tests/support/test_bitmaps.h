// test_bitmaps.h - small 8-bit bitmaps made in memory for the engine tests,
// encoded exactly as a library's bitmap resources are (information header,
// 256-entry colour table, rows bottom first, padded to 4 bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/host/loaded_module.h"
#include "engine/pictures/picture.h"
#include "lib/formats/dib_format.h"

namespace gaugeview::testing {

// A picture of palette indices, top row first; palette entries as 0xRRGGBB.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> palette;
    std::vector<std::uint8_t> indices;

    IndexedPicture(int w, int h, std::vector<Pixel> colours, std::uint8_t fill = 0)
        : width(w), height(h), palette(std::move(colours)),
          indices(std::size_t(w) * std::size_t(h), fill) {}
    std::uint8_t& at(int x, int y) { return indices[std::size_t(y) * width + x]; }
};

// `bit_count` other than 8 marks the picture as one the panel must refuse.
inline std::vector<std::uint8_t> encode(const IndexedPicture& p, std::uint16_t bit_count = 8) {
    std::array<dib::format::ColourEntry, 256> table{};
    for (std::size_t i = 0; i < p.palette.size() && i < table.size(); ++i) {
        const Pixel c = p.palette[i];
        table[i] = dib::format::colour(std::uint8_t(red(c)), std::uint8_t(green(c)),
                                       std::uint8_t(blue(c)));
    }
    dib::format::Picture8 picture;
    picture.width = p.width;
    picture.height = p.height;
    picture.table = table;
    picture.indices = p.indices;
    std::vector<std::uint8_t> out = dib::format::encode(picture);
    formats::store(out, offsetof(dib::format::InfoHeader, biBitCount), bit_count);
    return out;
}

class MapBitmaps final : public BitmapMap {
  public:
    using BitmapMap::add;
    void add(std::uint32_t id, const IndexedPicture& picture) { add(id, encode(picture)); }
};

// A solid picture of one colour in slot 1, with slot 0 pure black unused.
inline IndexedPicture solid(int w, int h, Pixel colour) {
    return IndexedPicture(w, h, {0, colour}, 1);
}

} // namespace gaugeview::testing
