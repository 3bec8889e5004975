// dib_reader.cpp - decodes an 8-bit device-independent bitmap held in memory,
// checking every field and size before it reads the bytes behind it.

#include "dib_reader.h"

#include <limits>

#include "lib/formats/dib_format.h"

namespace dib {
namespace {

namespace f = format;
constexpr std::uint32_t INFO_HEADER_SIZE = sizeof(f::InfoHeader);

} // namespace

// Accepts only an input that is exactly header, colour table and padded rows, with nothing left
// over. Each failed check throws a DibError built from `what`, so a caller gets a complete Bitmap
// or none. The order of the checks matters: each one makes the reads and arithmetic after it
// valid. The result holds one palette index per pixel, top row first, without row padding.
Bitmap decode(const std::uint8_t* data, std::size_t size, const std::string& what) {
    auto fail = [&what](const std::string& problem) -> DibError { return DibError(what, problem); };
    // Only the size field is required at first, so data of another kind is reported by its header
    // size even when it is also shorter than a full header.
    if (data == nullptr || size < sizeof(f::InfoHeader::biSize))
        throw fail("too short for a bitmap header (" + std::to_string(size) + " bytes)");

    Bitmap bm;
    bm.header_size = formats::load<std::uint32_t>(data + offsetof(f::InfoHeader, biSize));
    if (bm.header_size != INFO_HEADER_SIZE)
        throw fail("header size is " + std::to_string(bm.header_size) + ", not the " +
                   std::to_string(INFO_HEADER_SIZE) + " bytes of a bitmap information header" +
                   (formats::load<std::uint16_t>(data) == f::FILE_SIGNATURE
                        ? " (the data starts with a file header)"
                        : ""));
    // Must come before the whole header is loaded, since up to here only the first four bytes are
    // known to exist.
    if (size < INFO_HEADER_SIZE)
        throw fail("header is cut short: " + std::to_string(size) + " of " +
                   std::to_string(INFO_HEADER_SIZE) + " bytes");
    const auto h = formats::load<f::InfoHeader>(data);
    bm.width = h.biWidth;
    bm.height = h.biHeight;
    bm.planes = h.biPlanes;
    bm.bit_count = h.biBitCount;
    bm.compression = h.biCompression;
    bm.image_size = h.biSizeImage;
    bm.colours_used = h.biClrUsed;
    bm.colours_important = h.biClrImportant;

    if (bm.width <= 0)
        throw fail("width " + std::to_string(bm.width) + " is not positive");
    // A negative height means the top row is stored first, and its magnitude is the row count. The
    // smallest 32-bit value has no positive counterpart, so it is refused along with zero.
    if (bm.height == 0 || bm.height == std::numeric_limits<std::int32_t>::min())
        throw fail("height " + std::to_string(bm.height) + " is not a usable row count");
    if (bm.planes != 1)
        throw fail(std::to_string(bm.planes) + " planes; only 1 is accepted");
    if (bm.bit_count != 8)
        throw fail(std::to_string(bm.bit_count) + " bits a pixel; only 8 is accepted");
    if (bm.compression != f::COMPRESSION_NONE)
        throw fail("compression " + std::to_string(bm.compression) +
                   "; only uncompressed pictures are accepted");
    if (bm.colours_used > f::TABLE_ENTRIES_8BIT)
        throw fail("colour table of " + std::to_string(bm.colours_used) +
                   " entries; at most 256 fit 8 bits a pixel");
    if (bm.colours_important > f::TABLE_ENTRIES_8BIT)
        throw fail(std::to_string(bm.colours_important) + " important colours; at most 256");
    // Zero in the header stands for a full table, so 0 gives 256 entries while 16 gives 16.
    bm.palette_entries = bm.colours_used == 0 ? f::TABLE_ENTRIES_8BIT : bm.colours_used;

    // With a 40-byte header and 4-byte entries, 16 colours end at byte 104 and 256 at byte 1064.
    std::uint64_t palette_end =
        INFO_HEADER_SIZE + std::uint64_t(bm.palette_entries) * sizeof(f::ColourEntry);
    if (size < palette_end)
        throw fail("colour table of " + std::to_string(bm.palette_entries) +
                   " entries is cut short: the picture has " + std::to_string(size) +
                   " bytes, the table ends at " + std::to_string(palette_end));
    for (std::uint32_t i = 0; i < bm.palette_entries; ++i) {
        const auto e =
            formats::load<f::ColourEntry>(data + INFO_HEADER_SIZE + i * sizeof(f::ColourEntry));
        bm.palette[i] = Rgb{e.rgbRed, e.rgbGreen, e.rgbBlue};
        bm.palette_reserved[i] = e.rgbReserved;
    }

    const std::uint64_t width = static_cast<std::uint64_t>(bm.width);
    const std::uint64_t rows = static_cast<std::uint64_t>(bm.rows());
    // Stored rows are padded to a multiple of four bytes: a width of 37 takes 40, so 15 rows need
    // 600 bytes.
    const std::uint64_t stride = f::row_stride(width);
    const std::uint64_t pixel_bytes = stride * rows; // at most about 2^63: no overflow
    // Cannot wrap below zero, because a size smaller than palette_end has already been refused.
    const std::uint64_t available = size - palette_end;
    if (pixel_bytes > available)
        throw fail(std::to_string(width) + " x " + std::to_string(rows) + " pixels need " +
                   std::to_string(pixel_bytes) + " bytes of rows, but only " +
                   std::to_string(available) + " follow the colour table");
    if (pixel_bytes < available)
        throw fail(std::to_string(available - pixel_bytes) +
                   " stray bytes follow the last pixel row");
    // Zero is allowed because uncompressed bitmaps may leave this field unset.
    if (bm.image_size != 0 && bm.image_size != pixel_bytes)
        throw fail("image size field says " + std::to_string(bm.image_size) +
                   " bytes, the rows take " + std::to_string(pixel_bytes));

    // The allocation is bounded by the input: width * rows is at most pixel_bytes, which by now
    // equals the bytes present.
    bm.indices.resize(static_cast<std::size_t>(width * rows));
    const std::uint8_t* pixels = data + palette_end;
    // For a height of 15, stored row 0 becomes y 14 and stored row 14 becomes y 0; for -15 the two
    // numbers agree.
    for (std::uint64_t stored = 0; stored < rows; ++stored) {
        const std::uint8_t* row = pixels + stored * stride;
        // Positive heights store the bottom row first.
        std::uint64_t y = bm.height > 0 ? rows - 1 - stored : stored;
        for (std::uint64_t x = 0; x < width; ++x) {
            // Guarantees that every index kept has a palette entry. With 16 entries a byte of 16
            // is refused; with 256 no byte can fail.
            if (row[x] >= bm.palette_entries)
                throw fail("pixel (" + std::to_string(x) + "," + std::to_string(y) +
                           ") uses colour " + std::to_string(row[x]) + " of a " +
                           std::to_string(bm.palette_entries) + "-entry colour table");
            bm.indices[static_cast<std::size_t>(y * width + x)] = row[x];
        }
        // Nonzero padding does not reject the picture; one such byte in any row is enough to clear
        // the flag.
        for (std::uint64_t x = width; x < stride; ++x)
            if (row[x] != 0)
                bm.padding_zero = false;
    }
    return bm;
}

} // namespace dib
