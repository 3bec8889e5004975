// dib_reader.cpp - decodes an 8-bit device-independent bitmap held in memory,
// checking every field and size before it reads the bytes behind it.

#include "dib_reader.h"

#include <limits>

namespace dib {
namespace {

// Turns the bytes of one bitmap resource into a Bitmap with a palette and tightly packed indices,
// top row first, or throws DibError. The work goes strictly forward: header size, header fields,
// colour table, then pixel rows, and each step relies on the bounds the one before has proved. The
// sizes must match exactly, so both missing and extra bytes are refused.
constexpr std::uint32_t INFO_HEADER_SIZE = 40;

// Reads little-endian whatever the machine's order or the pointer's alignment. Each byte is
// widened first, because a byte of 128 or more shifted by 24 would not fit a signed int. The
// caller must have checked that four bytes are there.
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

// The caller keeps ownership of data, and what opens each error message so that it names the
// picture at fault.
Bitmap decode(const std::uint8_t* data, std::size_t size, const std::string& what) {
    // Builds the error and leaves the throw to the caller, so each exit shows as a throw where it
    // happens.
    auto fail = [&what](const std::string& problem) -> DibError {
        return DibError(what + ": " + problem);
    };
    // Four bytes are enough for the header size field, the only one read before the full length is
    // checked.
    if (data == nullptr || size < 4)
        throw fail("too short for a bitmap header (" + std::to_string(size) + " bytes)");

    Bitmap bm;
    bm.header_size = u32(data);
    // Comes before the length check so that a whole .bmp file gets the hint about its file header:
    // the letters BM read as a size can never be 40.
    if (bm.header_size != INFO_HEADER_SIZE)
        throw fail(
            "header size is " + std::to_string(bm.header_size) + ", not the " +
            std::to_string(INFO_HEADER_SIZE) + " bytes of a bitmap information header" +
            (data[0] == 'B' && data[1] == 'M' ? " (the data starts with a file header)" : ""));
    if (size < INFO_HEADER_SIZE)
        throw fail("header is cut short: " + std::to_string(size) + " of 40 bytes");
    // Width and height are signed: the bytes FF FF FF FF give -1, which the width check refuses,
    // while a negative height means the top row is stored first.
    bm.width = static_cast<std::int32_t>(u32(data + 4));
    bm.height = static_cast<std::int32_t>(u32(data + 8));
    bm.planes = u16(data + 12);
    bm.bit_count = u16(data + 14);
    bm.compression = u32(data + 16);
    bm.image_size = u32(data + 20);
    bm.colours_used = u32(data + 32);
    bm.colours_important = u32(data + 36);

    if (bm.width <= 0)
        throw fail("width " + std::to_string(bm.width) + " is not positive");
    // The lowest 32-bit value has no positive counterpart, so it could not be turned into a row
    // count.
    if (bm.height == 0 || bm.height == std::numeric_limits<std::int32_t>::min())
        throw fail("height " + std::to_string(bm.height) + " is not a usable row count");
    if (bm.planes != 1)
        throw fail(std::to_string(bm.planes) + " planes; only 1 is accepted");
    if (bm.bit_count != 8)
        throw fail(std::to_string(bm.bit_count) + " bits a pixel; only 8 is accepted");
    if (bm.compression != 0)
        throw fail("compression " + std::to_string(bm.compression) +
                   "; only uncompressed pictures are accepted");
    // This limit also keeps the palette loop below from going past index 255.
    if (bm.colours_used > 256)
        throw fail("colour table of " + std::to_string(bm.colours_used) +
                   " entries; at most 256 fit 8 bits a pixel");
    if (bm.colours_important > 256)
        throw fail(std::to_string(bm.colours_important) + " important colours; at most 256");
    bm.palette_entries = bm.colours_used == 0 ? 256 : bm.colours_used;

    std::uint64_t palette_end = INFO_HEADER_SIZE + std::uint64_t(bm.palette_entries) * 4;
    // Has to pass before the subtraction that gives available, which is unsigned and would wrap
    // round. A full table ends at 40 + 256 * 4 = 1064.
    if (size < palette_end)
        throw fail("colour table of " + std::to_string(bm.palette_entries) +
                   " entries is cut short: the picture has " + std::to_string(size) +
                   " bytes, the table ends at " + std::to_string(palette_end));
    for (std::uint32_t i = 0; i < bm.palette_entries; ++i) {
        const std::uint8_t* e = data + INFO_HEADER_SIZE + i * 4;
        // The table stores blue, green, red, so the order is turned round here.
        bm.palette[i] = Rgb{e[2], e[1], e[0]};
        bm.palette_reserved[i] = e[3];
    }

    const std::uint64_t width = static_cast<std::uint64_t>(bm.width);
    const std::uint64_t rows = static_cast<std::uint64_t>(bm.rows());
    // Rounds up to a multiple of 4: a width of 5 takes 8 bytes, a width of 8 stays 8.
    const std::uint64_t stride = (width + 3) & ~std::uint64_t(3);
    const std::uint64_t pixel_bytes = stride * rows; // at most about 2^63: no overflow
    const std::uint64_t available = size - palette_end;
    if (pixel_bytes > available)
        throw fail(std::to_string(width) + " x " + std::to_string(rows) + " pixels need " +
                   std::to_string(pixel_bytes) + " bytes of rows, but only " +
                   std::to_string(available) + " follow the colour table");
    if (pixel_bytes < available)
        throw fail(std::to_string(available - pixel_bytes) +
                   " stray bytes follow the last pixel row");
    // Zero means the size was not given; any other value must agree with the rows.
    if (bm.image_size != 0 && bm.image_size != pixel_bytes)
        throw fail("image size field says " + std::to_string(bm.image_size) +
                   " bytes, the rows take " + std::to_string(pixel_bytes));

    // Allocated only now, when the rows are known to be in the input, so a header with huge sizes
    // cannot ask for more memory than the data's own length.
    bm.indices.resize(static_cast<std::size_t>(width * rows));
    const std::uint8_t* pixels = data + palette_end;
    for (std::uint64_t stored = 0; stored < rows; ++stored) {
        const std::uint8_t* row = pixels + stored * stride;
        // Positive heights store the bottom row first.
        std::uint64_t y = bm.height > 0 ? rows - 1 - stored : stored;
        for (std::uint64_t x = 0; x < width; ++x) {
            // With a 16-entry table index 15 passes and 16 is refused, so each stored index has a
            // palette entry.
            if (row[x] >= bm.palette_entries)
                throw fail("pixel (" + std::to_string(x) + "," + std::to_string(y) +
                           ") uses colour " + std::to_string(row[x]) + " of a " +
                           std::to_string(bm.palette_entries) + "-entry colour table");
            bm.indices[static_cast<std::size_t>(y * width + x)] = row[x];
        }
        // Non-zero padding is noted rather than refused, since it does not change the picture.
        for (std::uint64_t x = width; x < stride; ++x)
            if (row[x] != 0)
                bm.padding_zero = false;
    }
    return bm;
}

} // namespace dib
