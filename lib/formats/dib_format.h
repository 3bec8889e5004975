// dib_format.h - the records of a device-independent bitmap (the 40-byte
// information header, the colour table entry and the 14-byte header of a .bmp
// file), and the one encoder of the pictures this project writes: 8-bit ones
// with a colour table, and (for the panel host's backgrounds) 24-bit ones.
//
// A bitmap resource is an information header, a colour table and the pixel
// rows, each row padded to 4 bytes; a .bmp file puts a file header in front.
// Field names are those of the format's published description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/formats/record_io.h"

namespace dib::format {

#pragma pack(push, 1)

struct FileHeader {
    std::uint16_t bfType; // "BM"
    std::uint32_t bfSize; // the whole file
    std::uint16_t bfReserved1;
    std::uint16_t bfReserved2;
    std::uint32_t bfOffBits; // file offset of the pixel rows
};

struct InfoHeader {
    std::uint32_t biSize; // 40
    std::int32_t biWidth;
    std::int32_t biHeight; // positive: the bottom row is stored first
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage; // bytes of the pixel rows, or 0
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed; // colour table entries; 0 means all 256 of 8 bits a pixel
    std::uint32_t biClrImportant;
};

struct ColourEntry {
    std::uint8_t rgbBlue;
    std::uint8_t rgbGreen;
    std::uint8_t rgbRed;
    std::uint8_t rgbReserved;
};

#pragma pack(pop)

inline constexpr std::uint16_t FILE_SIGNATURE = 0x4D42; // "BM"
inline constexpr std::uint32_t COMPRESSION_NONE = 0;
inline constexpr std::uint32_t TABLE_ENTRIES_8BIT = 256;

static_assert(sizeof(FileHeader) == 14);
static_assert(offsetof(FileHeader, bfType) == 0);
static_assert(offsetof(FileHeader, bfSize) == 2);
static_assert(offsetof(FileHeader, bfReserved1) == 6);
static_assert(offsetof(FileHeader, bfOffBits) == 10);

static_assert(sizeof(InfoHeader) == 40);
static_assert(offsetof(InfoHeader, biSize) == 0);
static_assert(offsetof(InfoHeader, biWidth) == 4);
static_assert(offsetof(InfoHeader, biHeight) == 8);
static_assert(offsetof(InfoHeader, biPlanes) == 12);
static_assert(offsetof(InfoHeader, biBitCount) == 14);
static_assert(offsetof(InfoHeader, biCompression) == 16);
static_assert(offsetof(InfoHeader, biSizeImage) == 20);
static_assert(offsetof(InfoHeader, biXPelsPerMeter) == 24);
static_assert(offsetof(InfoHeader, biYPelsPerMeter) == 28);
static_assert(offsetof(InfoHeader, biClrUsed) == 32);
static_assert(offsetof(InfoHeader, biClrImportant) == 36);

static_assert(sizeof(ColourEntry) == 4);
static_assert(offsetof(ColourEntry, rgbBlue) == 0);
static_assert(offsetof(ColourEntry, rgbGreen) == 1);
static_assert(offsetof(ColourEntry, rgbRed) == 2);
static_assert(offsetof(ColourEntry, rgbReserved) == 3);

// Bytes of one stored row of a picture `width` pixels wide: its pixels,
// padded to 4 bytes.
constexpr std::uint64_t row_stride(std::uint64_t width, unsigned bits_per_pixel = 8) {
    return (width * bits_per_pixel / 8 + 3) & ~std::uint64_t(3);
}

// Bytes of an 8-bit bitmap resource: header, table, rows.
constexpr std::uint64_t resource_size(std::uint64_t width, std::uint64_t rows,
                                      std::uint64_t table_entries = TABLE_ENTRIES_8BIT) {
    return sizeof(InfoHeader) + table_entries * sizeof(ColourEntry) + row_stride(width) * rows;
}

constexpr ColourEntry colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return ColourEntry{blue, green, red, 0};
}

// What the encoder writes: an 8-bit picture, rows of palette indices top row
// first, and its colour table (256 entries in every picture a gauge carries).
struct Picture8 {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::span<const ColourEntry> table;
    std::span<const std::uint8_t> indices; // width * height, top row first
    // biClrUsed and biClrImportant: the table's length, or 0 for "all 256".
    std::uint32_t colours_used = TABLE_ENTRIES_8BIT;
    // Store the top row first (a negative biHeight) instead of the bottom row.
    bool top_down = false;
};

// What the encoder writes for a 24-bit picture: no colour table, each pixel
// stored as blue, green, red (the entries' fourth byte is not stored).
struct Picture24 {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::span<const ColourEntry> pixels; // width * height, top row first
    bool top_down = false;
};

namespace detail {

// Refuses a picture whose pixel list is not width * height long.
inline void check_size(std::int32_t width, std::int32_t height, std::size_t pixels,
                       const char* picture, const char* pixel) {
    if (width <= 0 || height <= 0 || pixels != std::size_t(width) * std::size_t(height))
        throw std::invalid_argument(std::string(picture) + " of " + std::to_string(width) + " x " +
                                    std::to_string(height) + " pixels needs as many " + pixel +
                                    ", not " + std::to_string(pixels));
}

// Information header, colour table and the rows, each stored row written by
// `put_row(out, y)` for picture row `y` and padded with zeros to 4 bytes.
template <class PutRow>
std::vector<std::uint8_t> encode(std::int32_t width, std::int32_t height, bool top_down,
                                 std::uint16_t bits, std::span<const ColourEntry> table,
                                 std::uint32_t colours_used, PutRow put_row) {
    const std::uint64_t stride = row_stride(std::uint64_t(width), bits);
    const std::uint64_t pixel_bytes = stride * std::uint64_t(height);
    InfoHeader h{};
    h.biSize = sizeof(InfoHeader);
    h.biWidth = width;
    h.biHeight = top_down ? -height : height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = COMPRESSION_NONE;
    h.biSizeImage = static_cast<std::uint32_t>(pixel_bytes);
    h.biClrUsed = colours_used;
    h.biClrImportant = colours_used;

    std::vector<std::uint8_t> out;
    out.reserve(
        static_cast<std::size_t>(sizeof h + table.size() * sizeof(ColourEntry) + pixel_bytes));
    formats::append(out, h);
    for (const ColourEntry& c : table)
        formats::append(out, c);
    for (std::int32_t stored = 0; stored < height; ++stored) {
        const std::size_t row_start = out.size();
        put_row(out, top_down ? stored : height - 1 - stored);
        out.insert(out.end(), static_cast<std::size_t>(stride) - (out.size() - row_start), 0);
    }
    return out;
}

// A file header, then the bitmap resource of a picture with `table_entries`
// colours in its table.
inline std::vector<std::uint8_t> file_of(const std::vector<std::uint8_t>& resource,
                                         std::size_t table_entries) {
    FileHeader f{};
    f.bfType = FILE_SIGNATURE;
    f.bfSize = static_cast<std::uint32_t>(sizeof(FileHeader) + resource.size());
    f.bfOffBits = static_cast<std::uint32_t>(sizeof(FileHeader) + sizeof(InfoHeader) +
                                             table_entries * sizeof(ColourEntry));
    std::vector<std::uint8_t> out;
    out.reserve(sizeof f + resource.size());
    formats::append(out, f);
    out.insert(out.end(), resource.begin(), resource.end());
    return out;
}

} // namespace detail

// The bitmap resource of `p`: information header, colour table, rows padded
// with zeros to 4 bytes. Throws std::invalid_argument for a picture that has
// no such encoding (sizes that do not match, a table beyond 256 entries).
inline std::vector<std::uint8_t> encode(const Picture8& p) {
    detail::check_size(p.width, p.height, p.indices.size(), "an 8-bit picture", "indices");
    if (p.table.empty() || p.table.size() > TABLE_ENTRIES_8BIT)
        throw std::invalid_argument("an 8-bit colour table holds 1 to 256 entries, not " +
                                    std::to_string(p.table.size()));
    return detail::encode(p.width, p.height, p.top_down, 8, p.table, p.colours_used,
                          [&p](std::vector<std::uint8_t>& out, std::int32_t y) {
                              const auto row = p.indices.subspan(
                                  std::size_t(y) * std::size_t(p.width), std::size_t(p.width));
                              out.insert(out.end(), row.begin(), row.end());
                          });
}

// The bitmap of a 24-bit picture: information header and rows, no table.
inline std::vector<std::uint8_t> encode(const Picture24& p) {
    detail::check_size(p.width, p.height, p.pixels.size(), "a 24-bit picture", "colours");
    return detail::encode(p.width, p.height, p.top_down, 24, {}, 0,
                          [&p](std::vector<std::uint8_t>& out, std::int32_t y) {
                              for (const ColourEntry& c : p.pixels.subspan(
                                       std::size_t(y) * std::size_t(p.width), std::size_t(p.width)))
                                  out.insert(out.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed});
                          });
}

// The .bmp file of `p`: a file header, then its bitmap resource.
inline std::vector<std::uint8_t> encode_file(const Picture8& p) {
    return detail::file_of(encode(p), p.table.size());
}

inline std::vector<std::uint8_t> encode_file(const Picture24& p) {
    return detail::file_of(encode(p), 0);
}

} // namespace dib::format
