// bmp_file.cpp - BMP files in every form Windows' own bitmap reader takes:
// the OS/2 core header or a Windows information header of 40 bytes or more;
// 1, 4 and 8 bits a pixel through a colour table, 16, 24 and 32 bits
// direct (with bit-field masks or the default ones); uncompressed rows,
// bottom row first or top row first, or run-length coded 8- and 4-bit rows.

#include "bmp_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "engine/pictures/png_io.h"
#include "lib/formats/dib_format.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

namespace {

namespace df = dib::format;

// Decodes a BMP file held in memory into a Picture, refusing with an ImageFileError what it cannot
// decode. read_bmp loads the file and passes it to decode_bmp, which checks the signature and has
// read_layout turn the headers, masks and colour table into a Layout. That Layout then steers
// decode_rle for run-length coded pixels or decode_rows for the rest. The decoders rely on the
// checks made in read_layout, such as the picture size and the pairing of depth and compression,
// so it has to run first.
constexpr std::size_t FILE_HEADER_SIZE = sizeof(df::FileHeader);
constexpr std::size_t INFO_HEADER_SIZE = sizeof(df::InfoHeader);
constexpr std::uint32_t CORE_HEADER_SIZE = 12;
constexpr std::uint32_t COMPRESSION_RLE8 = 1;
constexpr std::uint32_t COMPRESSION_RLE4 = 2;
constexpr std::uint32_t COMPRESSION_BITFIELDS = 3;

// The largest file a background of the largest picture gaugeview holds
// needs: 32 bits a pixel, with its headers and table.
constexpr std::size_t MAX_BMP_BYTES = std::size_t(MAX_PICTURE_PIXELS) * 4 + 65536;

// Assembles little-endian bytes one at a time, so p needs no alignment. The caller has to make
// sure that four bytes are there.
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t u16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

// One channel of a direct-colour pixel: the bits of its mask, widened to 8
// bits by repeating them (5 bits 0x1F give 255, 0x10 gives 132).
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(std::uint32_t m) : mask(m) {
        if (m != 0) {
            shift = std::countr_zero(m);
            bits = std::popcount(m);
        }
    }
    // Yields 0 for an empty mask and keeps the top 8 bits of a wider one: 10 bits of 0x3FF give
    // 0x3FF >> 2 = 255.
    unsigned operator()(std::uint32_t pixel) const {
        if (bits == 0) {
            return 0;
        }
        const std::uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) {
            return unsigned(v >> (bits - 8)) & 0xFF;
        }
        unsigned out = unsigned(v) << (8 - bits);
        // Each round copies the bits found so far further down until all 8 are filled. Three bits
        // 101 start as 10100000, become 10110100 and end as 10110110, which is 182; a single set
        // bit takes seven rounds to reach 255.
        for (int filled = bits; filled < 8; filled += bits) {
            out |= out >> bits;
        }
        return out & 0xFF;
    }
};

// What the decoders need to know of the headers. The rows count is positive whichever way up the
// file is stored, with the direction kept in top_down.
struct Layout {
    std::string what;
    std::int64_t width = 0;
    std::int64_t rows = 0;
    bool top_down = false;
    unsigned bits = 0;
    std::uint32_t compression = df::COMPRESSION_NONE;
    std::vector<Pixel> table;             // 1, 4 and 8 bits
    std::array<std::uint32_t, 3> masks{}; // 16 and 32 bits: red, green, blue
    std::size_t headers_end = 0;          // past the headers, masks and table
};

[[noreturn]] void refuse(const Layout& l, const std::string& problem) {
    throw ImageFileError(l.what + ": " + problem);
}

// The table may hold fewer entries than the pixel depth can address, so the index is checked for
// each pixel: with 16 entries in an 8-bit file, index 16 is refused.
Pixel table_colour(const Layout& l, unsigned index) {
    if (index >= l.table.size()) {
        refuse(l, "colour index " + std::to_string(index) + " lies beyond its colour table of " +
                      std::to_string(l.table.size()) + " entries");
    }
    return l.table[index];
}

// The headers: size, depth, compression, masks and colour table.
Layout read_layout(const std::uint8_t* data, std::size_t size, const std::string& what) {
    Layout l;
    l.what = what;
    // Reads four bytes past the file header, which decode_bmp has checked are there.
    const std::uint32_t header = u32(data + FILE_HEADER_SIZE);
    const bool core = header == CORE_HEADER_SIZE;
    if (!core && header < INFO_HEADER_SIZE) {
        refuse(l, "its information header has " + std::to_string(header) +
                      " bytes; a BMP has one of 12 or of at least 40");
    }
    // Once this passes, the fixed fields of either header form lie inside the file. The sum is
    // 64-bit so that a huge header length cannot wrap around and pass.
    if (FILE_HEADER_SIZE + std::uint64_t(header) > size) {
        refuse(l, "the file is cut short inside its " + std::to_string(header) +
                      "-byte information header");
    }
    const std::uint8_t* h = data + FILE_HEADER_SIZE;
    std::int64_t height = 0;
    unsigned planes = 0;
    if (core) {
        l.width = u16(h + 4);
        height = u16(h + 6);
        planes = u16(h + 8);
        l.bits = u16(h + 10);
    } else {
        const auto info = formats::load<df::InfoHeader>(h);
        l.width = info.biWidth;
        height = info.biHeight;
        planes = info.biPlanes;
        l.bits = info.biBitCount;
        l.compression = info.biCompression;
    }
    if (planes != 1) {
        refuse(l, std::to_string(planes) + " planes; a BMP has 1");
    }
    l.top_down = height < 0;
    // A negative height means top row first. In 64 bits even the lowest 32-bit height,
    // -2147483648, can be negated. Core headers hold unsigned 16-bit sizes, so they are never top
    // down.
    l.rows = height < 0 ? -height : height;
    const bool table_bits = l.bits == 1 || l.bits == 4 || l.bits == 8;
    if (!table_bits && l.bits != 16 && l.bits != 24 && l.bits != 32) {
        refuse(l, std::to_string(l.bits) +
                      " bits a pixel; a BMP has 1, 4, 8, 16, 24 or 32 bits a pixel");
    }
    // Each compression goes with certain depths only. A core header has no compression field and
    // keeps the uncompressed default.
    const bool known = l.compression == df::COMPRESSION_NONE ||
                       (l.compression == COMPRESSION_RLE8 && l.bits == 8) ||
                       (l.compression == COMPRESSION_RLE4 && l.bits == 4) ||
                       (l.compression == COMPRESSION_BITFIELDS && (l.bits == 16 || l.bits == 32));
    if (!known) {
        refuse(l, "compression " + std::to_string(l.compression) + " with " +
                      std::to_string(l.bits) +
                      " bits a pixel; a background is uncompressed, run-length coded (8 or 4 "
                      "bits a pixel) or of bit fields (16 or 32 bits)");
    }
    if (l.top_down && (l.compression == COMPRESSION_RLE8 || l.compression == COMPRESSION_RLE4)) {
        refuse(l, "a run-length coded picture is stored bottom row first; this one says top "
                  "row first");
    }
    // Checked before a Picture is made and before the row sizes are multiplied out. The message
    // shows the height as stored, sign included.
    if (const auto problem = picture_size_problem(l.width, l.rows);
        problem || l.width <= 0 || l.rows == 0) {
        refuse(l, std::to_string(l.width) + " by " + std::to_string(height) +
                      " pixels is no picture size gaugeview takes" +
                      (problem ? " (" + *problem + ")" : ""));
    }
    // From here on, at is the end of what has been read, moved past the masks and the colour table
    // as they are found.
    std::size_t at = FILE_HEADER_SIZE + header;
    if (l.compression == COMPRESSION_BITFIELDS) {
        if (header == INFO_HEADER_SIZE) { // the masks follow the header
            if (at + 12 > size) {
                refuse(l, "the file is cut short in its colour masks");
            }
            h = data + at;
            at += 12;
        } else if (header < INFO_HEADER_SIZE + 12) {
            // Longer headers hold the masks in their bytes 40 to 51.
            refuse(l, "its " + std::to_string(header) +
                          "-byte information header is too short to hold the colour masks of "
                          "its bit fields");
        } else {
            // Here the masks lie inside the header, so at already stands past them and is not
            // moved.
            h = data + FILE_HEADER_SIZE + INFO_HEADER_SIZE;
        }
        l.masks = {u32(h), u32(h + 4), u32(h + 8)};
    } else if (l.bits == 16) {
        // The default 16-bit form: five bits for each channel, with the top bit unused.
        l.masks = {0x7C00, 0x03E0, 0x001F};
    } else {
        l.masks = {0xFF0000, 0x00FF00, 0x0000FF};
    }
    if (table_bits) {
        const std::uint32_t used =
            core ? 0 : formats::load<df::InfoHeader>(data + FILE_HEADER_SIZE).biClrUsed;
        const std::size_t most = std::size_t(1) << l.bits;
        // A count of 0 means a full table, and a count above what the depth can index is cut to
        // that. An 8-bit file with a 40-byte header and a count of 0 has 256 entries of 4 bytes,
        // so its headers end at 14 + 40 + 1024 = 1078.
        const std::size_t entries = used == 0 ? most : std::min<std::size_t>(used, most);
        const std::size_t entry_size = core ? 3 : 4;
        if (at + entries * entry_size > size) {
            refuse(l, "the file is cut short in its colour table of " + std::to_string(entries) +
                          " entries");
        }
        for (std::size_t i = 0; i < entries; ++i) {
            const std::uint8_t* e = data + at + i * entry_size;
            // Stored blue, green, red; the fourth byte of the longer entry form is ignored.
            l.table.push_back(rgb(e[2], e[1], e[0]));
        }
        at += entries * entry_size;
    }
    l.headers_end = at;
    return l;
}

Picture decode_rows(const Layout& l, const std::uint8_t* data, std::size_t size,
                    std::uint32_t pixels_at) {
    // Rows are padded to a multiple of four bytes: 10 pixels of 24 bits need 30 bytes and take
    // (240 + 31) / 32 * 4 = 32.
    const std::uint64_t stride = (std::uint64_t(l.width) * l.bits + 31) / 32 * 4;
    // The offset is compared first, so the subtraction cannot wrap below zero. After this check
    // the loops can read whole rows without further tests.
    if (pixels_at > size || stride * std::uint64_t(l.rows) > size - pixels_at) {
        refuse(l, "the file is cut short: its rows need " +
                      std::to_string(std::uint64_t(pixels_at) + stride * std::uint64_t(l.rows)) +
                      " bytes, it has " + std::to_string(size));
    }
    const Channel r(l.masks[0]), g(l.masks[1]), b(l.masks[2]);
    Picture picture{int(l.width), int(l.rows)};
    for (int y = 0; y < picture.height(); ++y) {
        // Picture rows count from the top, so a bottom-up file is read from its last stored row
        // backwards.
        const std::int64_t stored = l.top_down ? y : l.rows - 1 - y;
        const std::uint8_t* row = data + pixels_at + std::uint64_t(stored) * stride;
        for (int x = 0; x < picture.width(); ++x) {
            Pixel& out = picture.at(x, y);
            switch (l.bits) {
            case 1:
            case 4:
            case 8: {
                // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 4 is bit
                // 16, the upper half of byte 2, and x = 5 is bit 20, the lower half with a shift
                // of 0.
                const std::size_t bit = std::size_t(x) * l.bits;
                const unsigned index =
                    (row[bit / 8] >> (8 - l.bits - bit % 8)) & ((1u << l.bits) - 1);
                out = table_colour(l, index);
                break;
            }
            case 16: {
                const std::uint32_t p = u16(row + 2 * x);
                out = rgb(r(p), g(p), b(p));
                break;
            }
            case 24:
                out = rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default: {
                const std::uint32_t p = u32(row + 4 * x);
                out = rgb(r(p), g(p), b(p));
                break;
            }
            }
        }
    }
    return picture;
}

// Run-length coded rows, bottom row first: pairs of a count and a colour
// index (two alternating indices in the 4-bit form), and after a count of 0
// an end of row (0), the end of the picture (1), a move right and up (2, then
// the two distances) or a run of n indices written out (n of 3 or more,
// padded to a whole 16-bit word). Pixels the code skips take colour 0.
Picture decode_rle(const Layout& l, const std::uint8_t* data, std::size_t size,
                   std::uint32_t pixels_at) {
    if (pixels_at > size) {
        refuse(l, "its rows lie at byte " + std::to_string(pixels_at) + ", past the end of the " +
                      std::to_string(size) + "-byte file");
    }
    const bool four = l.compression == COMPRESSION_RLE4;
    // Filled with colour 0 first, because skips and short rows leave pixels that are never
    // written.
    Picture picture{int(l.width), int(l.rows), l.table.empty() ? 0 : l.table[0]};
    std::int64_t x = 0, stored_row = 0; // stored_row 0 is the bottom row
    const auto put = [&](unsigned index) {
        // Pixels outside the picture are dropped, but x still moves on. A long run does not wrap
        // to the next row; only the end-of-row and move codes change the row.
        if (x < l.width && stored_row < l.rows) {
            picture.at(int(x), int(l.rows - 1 - stored_row)) = table_colour(l, index);
        }
        ++x;
    };
    std::size_t at = pixels_at;
    // All reading of coded data goes through this check or reuses a byte that passed it. As each
    // code takes at least two bytes, the endless loop below stops at the end of the file at the
    // latest.
    const auto byte = [&]() -> unsigned {
        if (at >= size) {
            refuse(l, "the run-length coded rows end before their end-of-picture mark");
        }
        return data[at++];
    };
    for (;;) {
        const unsigned count = byte();
        const unsigned value = byte();
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) {
                // In the 4-bit form one byte holds both colours: count 5 with value 0x3A gives 3,
                // A, 3, A, 3.
                put(four ? (i % 2 == 0 ? value >> 4 : value & 0xF) : value);
            }
            continue;
        }
        if (value == 0) {
            x = 0;
            ++stored_row;
        } else if (value == 1) {
            return picture;
        } else if (value == 2) {
            // Two separate statements, so that the distance to the right is read before the
            // distance up.
            x += byte();
            stored_row += byte();
        } else {
            // The value counts indices, not bytes: 5 indices of 4 bits take 3 bytes, and as that
            // is odd, one padding byte is read after them.
            const unsigned bytes = four ? (value + 1) / 2 : value;
            for (unsigned i = 0; i < value; ++i) {
                // The second index of a pair reuses the byte read for the first, so at moves on
                // once for every two indices.
                const unsigned b = four && i % 2 == 1 ? data[at - 1] : byte();
                put(four ? (i % 2 == 0 ? b >> 4 : b & 0xF) : b);
            }
            if (bytes % 2 == 1) {
                byte();
            }
        }
        // Equality is allowed, since an end-of-row code after the top row may come before the
        // end-of-picture mark.
        if (stored_row > l.rows) {
            refuse(l, "the run-length coded rows go on past the picture's last row");
        }
    }
}

} // namespace

Picture decode_bmp(const std::uint8_t* data, std::size_t size, const std::string& what) {
    // The four bytes past the file header are the information header's length, which read_layout
    // reads unchecked. An empty vector may also give a null pointer.
    if (data == nullptr || size < FILE_HEADER_SIZE + 4) {
        throw ImageFileError(what + ": too short for a BMP file (" + std::to_string(size) +
                             " bytes)");
    }
    const auto file = formats::load<df::FileHeader>(data);
    if (file.bfType != df::FILE_SIGNATURE) {
        throw ImageFileError(what + ": not a BMP file (it does not start with \"BM\")");
    }
    const Layout layout = read_layout(data, size, what);
    // A gap between the headers and the rows is accepted; only an overlap is refused.
    if (file.bfOffBits < layout.headers_end) {
        throw ImageFileError(
            what + ": its rows would start at byte " + std::to_string(file.bfOffBits) +
            ", inside its headers, colour masks and colour table (which end at byte " +
            std::to_string(layout.headers_end) + ")");
    }
    Picture picture =
        layout.compression == COMPRESSION_RLE8 || layout.compression == COMPRESSION_RLE4
            ? decode_rle(layout, data, size, file.bfOffBits)
            : decode_rows(layout, data, size, file.bfOffBits);
    picture.index_runs();
    return picture;
}

Picture read_bmp(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = read_file(path, "the background bitmap", MAX_BMP_BYTES);
    } catch (const FileError& error) {
        // Passed on as an ImageFileError, so callers have one type to catch for a file that cannot
        // be read and one that cannot be decoded.
        throw ImageFileError(error.what());
    }
    return decode_bmp(bytes.data(), bytes.size(), path);
}

} // namespace gaugeview
