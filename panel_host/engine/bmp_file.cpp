// bmp_file.cpp - BMP files: the file header, then an 8-bit picture through
// the bitmap reader the gauges' resources use, or a 24-bit one here.

#include "bmp_file.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "file_names.h"
#include "png_io.h"
#include "tools/dib/dib_reader.h"

namespace gaugeview {

namespace {

constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::size_t INFO_HEADER_SIZE = 40;
constexpr std::int64_t MAX_SIDE = 16384;

std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

Picture decode_24bit(const std::uint8_t* data, std::size_t size, std::uint32_t pixels_at,
                     const std::string& what) {
    const std::uint8_t* info = data + FILE_HEADER_SIZE;
    const std::int64_t width = static_cast<std::int32_t>(u32(info + 4));
    const std::int64_t height = static_cast<std::int32_t>(u32(info + 8));
    const std::uint32_t compression = u32(info + 16);
    if (compression != 0) {
        throw ImageFileError(what + ": compression " + std::to_string(compression) +
                             "; a 24-bit background must be uncompressed");
    }
    const std::int64_t rows = height < 0 ? -height : height;
    if (width <= 0 || rows == 0 || width > MAX_SIDE || rows > MAX_SIDE) {
        throw ImageFileError(what + ": " + std::to_string(width) + " by " + std::to_string(height) +
                             " pixels is no picture size (1 to " + std::to_string(MAX_SIDE) +
                             " a side)");
    }
    const std::int64_t stride = (width * 3 + 3) / 4 * 4;
    if (std::int64_t(pixels_at) > std::int64_t(size) ||
        stride * rows > std::int64_t(size) - std::int64_t(pixels_at)) {
        throw ImageFileError(what + ": the file is cut short: its rows need " +
                             std::to_string(std::int64_t(pixels_at) + stride * rows) +
                             " bytes, it has " + std::to_string(size));
    }
    Picture picture{int(width), int(rows)};
    for (int y = 0; y < picture.height(); ++y) {
        const std::int64_t stored = height > 0 ? rows - 1 - y : y;
        const std::uint8_t* p = data + pixels_at + stored * stride;
        for (int x = 0; x < picture.width(); ++x, p += 3) {
            picture.at(x, y) = rgb(p[2], p[1], p[0]);
        }
    }
    return picture;
}

Picture decode_8bit(const std::uint8_t* data, std::size_t size, std::uint32_t pixels_at,
                    const std::string& what) {
    const std::uint8_t* info = data + FILE_HEADER_SIZE;
    if (u32(info) != INFO_HEADER_SIZE) {
        throw ImageFileError(what +
                             ": an 8-bit background needs the 40-byte information "
                             "header, this one has " +
                             std::to_string(u32(info)) + " bytes");
    }
    const std::uint32_t used = u32(info + 32);
    const std::size_t entries = used == 0 ? 256 : used;
    const std::size_t table_end =
        FILE_HEADER_SIZE + INFO_HEADER_SIZE + 4 * std::min<std::size_t>(entries, 256);
    if (table_end > size || pixels_at < table_end || pixels_at > size) {
        throw ImageFileError(what +
                             ": the colour table and the rows overlap or lie beyond the "
                             "end of the file (rows at byte " +
                             std::to_string(pixels_at) + ", file of " + std::to_string(size) +
                             " bytes)");
    }
    // The reader wants the rows straight after the colour table, as in a
    // resource; a file may leave a gap before them.
    std::vector<std::uint8_t> dib(data + FILE_HEADER_SIZE, data + table_end);
    dib.insert(dib.end(), data + pixels_at, data + size);
    try {
        Picture picture = Picture::from_bitmap(dib::decode(dib, what));
        return picture;
    } catch (const dib::DibError& error) {
        throw ImageFileError(error.what());
    }
}

} // namespace

Picture decode_bmp(const std::uint8_t* data, std::size_t size, const std::string& what) {
    if (data == nullptr || size < FILE_HEADER_SIZE + INFO_HEADER_SIZE) {
        throw ImageFileError(what + ": too short for a BMP file (" + std::to_string(size) +
                             " bytes)");
    }
    if (data[0] != 'B' || data[1] != 'M') {
        throw ImageFileError(what + ": not a BMP file (it does not start with \"BM\")");
    }
    const std::uint32_t pixels_at = u32(data + 10);
    const std::uint8_t* info = data + FILE_HEADER_SIZE;
    if (u32(info) < INFO_HEADER_SIZE) {
        throw ImageFileError(what + ": its information header has " + std::to_string(u32(info)) +
                             " bytes; a Windows BMP has at least 40");
    }
    if (u16(info + 12) != 1) {
        throw ImageFileError(what + ": " + std::to_string(u16(info + 12)) + " planes; a BMP has 1");
    }
    switch (u16(info + 14)) {
    case 8:
        return decode_8bit(data, size, pixels_at, what);
    case 24:
        return decode_24bit(data, size, pixels_at, what);
    default:
        throw ImageFileError(what + ": " + std::to_string(u16(info + 14)) +
                             " bits a pixel; a background is read as an 8-bit or a 24-bit BMP");
    }
}

Picture read_bmp(const std::string& path) {
    std::ifstream in(file_path(path), std::ios::binary);
    if (!in) {
        throw ImageFileError(path + ": cannot open the background bitmap: no such file");
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw ImageFileError(path + ": cannot read the background bitmap");
    }
    return decode_bmp(bytes.data(), bytes.size(), path);
}

} // namespace gaugeview
