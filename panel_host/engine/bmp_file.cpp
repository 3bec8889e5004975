// bmp_file.cpp - BMP files: the file header, then an 8-bit picture through
// the bitmap reader the gauges' resources use, or a 24-bit one here.

#include "bmp_file.h"

#include <algorithm>
#include <vector>

#include "file_io.h"
#include "png_io.h"
#include "tools/dib/dib_reader.h"
#include "tools/formats/dib_format.h"

namespace gaugeview {

namespace {

namespace df = dib::format;

// Added up below to find the colour table, so both structures must have exactly the size they have
// in the file.
constexpr std::size_t FILE_HEADER_SIZE = sizeof(df::FileHeader);
constexpr std::size_t INFO_HEADER_SIZE = sizeof(df::InfoHeader);
// Also keeps the size sums small: 16384 rows of 49152 bytes are 805306368 bytes, the 3 << 28 that
// read_bmp allows for pixels.
constexpr std::int64_t MAX_SIDE = 16384;

// Takes the rows from `pixels_at` rather than from the end of the header, so an information header
// longer than 40 bytes is accepted here.
Picture decode_24bit(const std::uint8_t* data, std::size_t size, std::uint32_t pixels_at,
                     const df::InfoHeader& info, const std::string& what) {
    const std::int64_t width = info.biWidth;
    const std::int64_t height = info.biHeight;
    if (info.biCompression != df::COMPRESSION_NONE) {
        throw ImageFileError(what + ": compression " + std::to_string(info.biCompression) +
                             "; a 24-bit background must be uncompressed");
    }
    // A negative height means the rows are stored from the top down. It is negated in 64 bits
    // because the lowest 32-bit value has no positive counterpart.
    const std::int64_t rows = height < 0 ? -height : height;
    if (width <= 0 || rows == 0 || width > MAX_SIDE || rows > MAX_SIDE) {
        throw ImageFileError(what + ": " + std::to_string(width) + " by " + std::to_string(height) +
                             " pixels is no picture size (1 to " + std::to_string(MAX_SIDE) +
                             " a side)");
    }
    // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and are stored in 12.
    const auto stride = static_cast<std::int64_t>(df::row_stride(std::uint64_t(width), 24));
    // The first test has to come first: it keeps the subtraction in the second from going below
    // zero. The last row must be there with its padding too.
    if (std::int64_t(pixels_at) > std::int64_t(size) ||
        stride * rows > std::int64_t(size) - std::int64_t(pixels_at)) {
        throw ImageFileError(what + ": the file is cut short: its rows need " +
                             std::to_string(std::int64_t(pixels_at) + stride * rows) +
                             " bytes, it has " + std::to_string(size));
    }
    Picture picture{int(width), int(rows)};
    for (int y = 0; y < picture.height(); ++y) {
        // With a positive height the bottom row is stored first: in a picture of 100 rows, row 0
        // is read from stored row 99.
        const std::int64_t stored = height > 0 ? rows - 1 - y : y;
        const std::uint8_t* p = data + pixels_at + stored * stride;
        for (int x = 0; x < picture.width(); ++x, p += 3) {
            // The file holds each pixel as blue, green, red.
            picture.at(x, y) = rgb(p[2], p[1], p[0]);
        }
    }
    return picture;
}

// Checks the layout and rebuilds the bitmap as a resource holds it, without the file header, then
// leaves the decoding to dib::decode.
Picture decode_8bit(const std::uint8_t* data, std::size_t size, std::uint32_t pixels_at,
                    const df::InfoHeader& info, const std::string& what) {
    // The colour table is looked for right after a 40-byte header; a longer one would shift it.
    if (info.biSize != INFO_HEADER_SIZE) {
        throw ImageFileError(what +
                             ": an 8-bit background needs the 40-byte information "
                             "header, this one has " +
                             std::to_string(info.biSize) + " bytes");
    }
    // Zero colours used stands for a full table. A count above the maximum is capped in the next
    // statement before it is multiplied, so a huge value cannot overflow the sum.
    const std::size_t entries = info.biClrUsed == 0 ? df::TABLE_ENTRIES_8BIT : info.biClrUsed;
    const std::size_t table_end =
        FILE_HEADER_SIZE + INFO_HEADER_SIZE +
        sizeof(df::ColourEntry) * std::min<std::size_t>(entries, df::TABLE_ENTRIES_8BIT);
    // Both copies below rely on this: the table ends inside the file, and the rows start neither
    // inside the table nor past the end. With a full table of 256 four-byte entries the rows start
    // at byte 1078 or later.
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
    // Callers of decode_bmp then have one error type to catch, whichever reader refused the
    // picture.
    try {
        Picture picture = Picture::from_bitmap(dib::decode(dib, what));
        return picture;
    } catch (const dib::DibError& error) {
        throw ImageFileError(error.what());
    }
}

} // namespace

Picture decode_bmp(const std::uint8_t* data, std::size_t size, const std::string& what) {
    // Both headers are loaded from the buffer below, so their full length must be there first.
    if (data == nullptr || size < FILE_HEADER_SIZE + INFO_HEADER_SIZE) {
        throw ImageFileError(what + ": too short for a BMP file (" + std::to_string(size) +
                             " bytes)");
    }
    const auto file = formats::load<df::FileHeader>(data);
    if (file.bfType != df::FILE_SIGNATURE) {
        throw ImageFileError(what + ": not a BMP file (it does not start with \"BM\")");
    }
    const auto info = formats::load<df::InfoHeader>(data + FILE_HEADER_SIZE);
    // Comes before the other fields are used, because the older, shorter header lays out its
    // width, height and planes differently.
    if (info.biSize < INFO_HEADER_SIZE) {
        throw ImageFileError(what + ": its information header has " + std::to_string(info.biSize) +
                             " bytes; a Windows BMP has at least 40");
    }
    if (info.biPlanes != 1) {
        throw ImageFileError(what + ": " + std::to_string(info.biPlanes) + " planes; a BMP has 1");
    }
    switch (info.biBitCount) {
    case 8:
        return decode_8bit(data, size, file.bfOffBits, info, what);
    case 24:
        return decode_24bit(data, size, file.bfOffBits, info, what);
    default:
        throw ImageFileError(what + ": " + std::to_string(info.biBitCount) +
                             " bits a pixel; a background is read as an 8-bit or a 24-bit BMP");
    }
}

// A file that cannot be read is reported as ImageFileError, like one that cannot be decoded; the
// path serves as the name in messages.
Picture read_bmp(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    try {
        // At most 16384 by 16384 pixels of 24 bits, with their headers.
        bytes = read_file(path, "the background bitmap", (std::size_t(3) << 28) + 4096);
    } catch (const FileError& error) {
        throw ImageFileError(error.what());
    }
    return decode_bmp(bytes.data(), bytes.size(), path);
}

} // namespace gaugeview
