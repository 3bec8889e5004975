// dib_reader.h - decodes the device-independent bitmaps that gauges carry as
// bitmap resources (40-byte header, colour table, rows; no file header).
//
// Only what gauges use is accepted: 1 plane, 8 bits a pixel, no compression,
// a colour table of at most 256 entries. Anything else, and any truncated or
// inconsistent picture, gives a DibError whose message names the picture
// (`what`) and what is wrong; nothing is read past the bytes given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/tool_base/error.h"

namespace dib {

// "<picture>: <problem>", the picture named as decode() was told.
class DibError : public gaugeview::Error {
  public:
    DibError(const std::string& picture, const std::string& problem)
        : Error(picture + ": " + problem), problem_at_(picture.size() + 2) {}
    const char* problem() const noexcept { return what() + problem_at_; }

  private:
    std::size_t problem_at_;
};

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Bitmap {
    // Header fields as stored.
    std::uint32_t header_size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0; // as stored; positive means bottom row first
    std::uint16_t planes = 0;
    std::uint16_t bit_count = 0;
    std::uint32_t compression = 0;
    std::uint32_t image_size = 0;
    std::uint32_t colours_used = 0;
    std::uint32_t colours_important = 0;
    std::uint32_t palette_entries = 0; // entries actually present (used, or 256 for 0)
    std::array<Rgb, 256> palette{};    // entries beyond palette_entries are (0,0,0)
    std::array<std::uint8_t, 256> palette_reserved{}; // the fourth byte of each entry
    bool padding_zero = true;                         // every row's pad bytes are zero
    std::vector<std::uint8_t> indices;                // top row first, width * |height| entries

    int rows() const { return height < 0 ? -height : height; }
    std::uint8_t index(int x, int y) const { return indices[std::size_t(y) * width + x]; }
    Rgb pixel(int x, int y) const { return palette[index(x, y)]; }
};

// Decodes a picture; `what` names it in messages ("Vexlo.gau bitmap 0x2000").
Bitmap decode(const std::uint8_t* data, std::size_t size, const std::string& what);

inline Bitmap decode(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    return decode(bytes.data(), bytes.size(), what);
}

} // namespace dib
