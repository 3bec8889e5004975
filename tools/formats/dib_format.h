// dib_format.h - the records of a device-independent bitmap (the 40-byte
// information header, the colour table entry and the 14-byte header of a .bmp
// file), and the one encoder of the 8-bit pictures this project writes.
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

#include "tools/formats/record_io.h"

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

// Bytes of one stored row of an 8-bit picture `width` pixels wide.
constexpr std::uint64_t row_stride(std::uint64_t width) {
    return (width + 3) & ~std::uint64_t(3);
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

// The bitmap resource of `p`: information header, colour table, rows padded
// with zeros to 4 bytes. Throws std::invalid_argument for a picture that has
// no such encoding (sizes that do not match, a table beyond 256 entries).
inline std::vector<std::uint8_t> encode(const Picture8& p) {
    if (p.width <= 0 || p.height <= 0 ||
        p.indices.size() != std::size_t(p.width) * std::size_t(p.height))
        throw std::invalid_argument(
            "an 8-bit picture of " + std::to_string(p.width) + " x " + std::to_string(p.height) +
            " pixels needs as many indices, not " + std::to_string(p.indices.size()));
    if (p.table.empty() || p.table.size() > TABLE_ENTRIES_8BIT)
        throw std::invalid_argument("an 8-bit colour table holds 1 to 256 entries, not " +
                                    std::to_string(p.table.size()));
    const std::uint64_t stride = row_stride(std::uint64_t(p.width));
    const std::uint64_t pixel_bytes = stride * std::uint64_t(p.height);
    InfoHeader h{};
    h.biSize = sizeof(InfoHeader);
    h.biWidth = p.width;
    h.biHeight = p.top_down ? -p.height : p.height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = COMPRESSION_NONE;
    h.biSizeImage = static_cast<std::uint32_t>(pixel_bytes);
    h.biClrUsed = p.colours_used;
    h.biClrImportant = p.colours_used;

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(
        resource_size(std::uint64_t(p.width), std::uint64_t(p.height), p.table.size())));
    formats::append(out, h);
    for (const ColourEntry& c : p.table)
        formats::append(out, c);
    for (std::int32_t stored = 0; stored < p.height; ++stored) {
        const std::int32_t y = p.top_down ? stored : p.height - 1 - stored;
        const auto row =
            p.indices.subspan(std::size_t(y) * std::size_t(p.width), std::size_t(p.width));
        out.insert(out.end(), row.begin(), row.end());
        out.insert(out.end(), static_cast<std::size_t>(stride) - row.size(), 0);
    }
    return out;
}

// The .bmp file of `p`: a file header, then its bitmap resource.
inline std::vector<std::uint8_t> encode_file(const Picture8& p) {
    const std::vector<std::uint8_t> resource = encode(p);
    FileHeader f{};
    f.bfType = FILE_SIGNATURE;
    f.bfSize = static_cast<std::uint32_t>(sizeof(FileHeader) + resource.size());
    f.bfOffBits = static_cast<std::uint32_t>(sizeof(FileHeader) + sizeof(InfoHeader) +
                                             p.table.size() * sizeof(ColourEntry));
    std::vector<std::uint8_t> out;
    out.reserve(sizeof f + resource.size());
    formats::append(out, f);
    out.insert(out.end(), resource.begin(), resource.end());
    return out;
}

} // namespace dib::format
