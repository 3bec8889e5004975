// test_bitmaps.h - small 8-bit bitmaps made in memory for the engine tests,
// encoded exactly as a library's bitmap resources are (information header,
// 256-entry colour table, rows bottom first, padded to 4 bytes).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/loaded_module.h"
#include "engine/picture.h"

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

inline void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(std::uint8_t(v >> (8 * i)));
    }
}
inline void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

inline std::vector<std::uint8_t> encode(const IndexedPicture& p, std::uint16_t bit_count = 8) {
    std::vector<std::uint8_t> out;
    const int stride = (p.width + 3) & ~3;
    put32(out, 40);
    put32(out, std::uint32_t(p.width));
    put32(out, std::uint32_t(p.height));
    put16(out, 1);
    put16(out, bit_count);
    put32(out, 0);
    put32(out, std::uint32_t(stride * p.height));
    put32(out, 0);
    put32(out, 0);
    put32(out, 256);
    put32(out, 256);
    for (int i = 0; i < 256; ++i) {
        const Pixel c = i < int(p.palette.size()) ? p.palette[i] : 0;
        out.push_back(std::uint8_t(blue(c)));
        out.push_back(std::uint8_t(green(c)));
        out.push_back(std::uint8_t(red(c)));
        out.push_back(0);
    }
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < stride; ++x) {
            out.push_back(x < p.width ? p.indices[std::size_t(y) * p.width + x] : 0);
        }
    }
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
