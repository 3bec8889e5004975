// dib_reader_test.cpp - the bitmap decoder on crafted pictures: row order,
// colour table and padding of sound ones, a clear DibError for the rest.

#include "lib/dib/dib_reader.h"
#include "tests/support/pe_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <functional>
#include <span>

#include "lib/formats/dib_format.h"

namespace {

using fixture::Bytes;
using fixture::put16;
using fixture::put32;

namespace df = dib::format;

// A 3 x 2 picture (rows padded to 4 bytes) with a table of `colours` entries
// (0 = all 256); stored rows are bottom first: {1,2,3} then {4,5,6}.
Bytes picture(std::uint32_t colours = 8, std::int32_t height = 2) {
    // Zero is the header's way of saying a full table, so 256 entries are written while the count
    // field stays 0.
    std::vector<df::ColourEntry> table(colours == 0 ? 256 : colours);
    // Entry i holds blue i, green 2i and red 3i, each cut to a byte, so entry 6 decodes to red 18,
    // green 12, blue 6. Only entry 1 has a non-zero reserved byte.
    for (std::uint32_t i = 0; i < table.size(); ++i)
        table[i] = {std::uint8_t(i), std::uint8_t(i * 2), std::uint8_t(i * 3),
                    std::uint8_t(i == 1)};
    const bool top_down = height < 0;
    // Top row first: the rows as stored, in the order the height gives them.
    const std::uint8_t bottom_up[6] = {4, 5, 6, 1, 2, 3};
    const std::uint8_t top_first[6] = {1, 2, 3, 4, 5, 6};
    df::Picture8 p;
    p.width = 3;
    // The encoder gets a positive height and the direction separately. The index arrays hold two
    // rows, so only 2 and -2 fit.
    p.height = top_down ? -height : height;
    p.table = table;
    p.indices = top_down ? std::span<const std::uint8_t>(top_first) : bottom_up;
    p.colours_used = colours;
    p.top_down = top_down;
    return df::encode(p);
}

// Where the pixel rows of picture() start.
constexpr std::size_t ROWS = sizeof(df::InfoHeader) + 8 * sizeof(df::ColourEntry);

TEST(DibReader, DecodesBottomUpRowsAndTheColourTable) {
    dib::Bitmap bm = dib::decode(picture(), "test picture");
    EXPECT_EQ(bm.width, 3);
    EXPECT_EQ(bm.height, 2);
    EXPECT_EQ(bm.rows(), 2);
    EXPECT_EQ(bm.palette_entries, 8u);
    EXPECT_EQ(bm.colours_used, 8u);
    // The second stored row, {4,5,6}, is the top one.
    EXPECT_EQ(bm.indices, (std::vector<std::uint8_t>{4, 5, 6, 1, 2, 3})) << "top row first";
    EXPECT_EQ(bm.index(0, 1), 1);
    // The third pixel of the top row has index 6, hence red 3 x 6, green 2 x 6 and blue 6.
    EXPECT_EQ(bm.pixel(2, 0), (dib::Rgb{18, 12, 6}));
    EXPECT_EQ(bm.palette[7], (dib::Rgb{21, 14, 7}));
    EXPECT_EQ(bm.palette[8], (dib::Rgb{0, 0, 0})) << "beyond the table";
    EXPECT_EQ(bm.palette_reserved[1], 1);
    EXPECT_TRUE(bm.padding_zero);
}

TEST(DibReader, TopDownPicturesKeepTheirOrder) {
    dib::Bitmap bm = dib::decode(picture(8, -2), "test picture");
    // `height` keeps its sign from the header; rows() gives the count without it.
    EXPECT_EQ(bm.height, -2);
    EXPECT_EQ(bm.rows(), 2);
    EXPECT_EQ(bm.indices, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(DibReader, NoColourCountMeansAFullTable) {
    dib::Bitmap bm = dib::decode(picture(0), "test picture");
    EXPECT_EQ(bm.colours_used, 0u);
    EXPECT_EQ(bm.palette_entries, 256u);
    // The factors go past a byte and are cut: 765 & 0xFF is 253 and 510 & 0xFF is 254.
    EXPECT_EQ(bm.palette[255], (dib::Rgb{255 * 3 & 0xFF, 255 * 2 & 0xFF, 255}));
}

TEST(DibReader, ReportsNonZeroPadding) {
    Bytes b = picture();
    // A stored row is three pixels and one pad byte, so + 4 skips the first row and + 3 the second
    // row's pixels.
    b[ROWS + 4 + 3] = 0x55; // the pad byte of the second stored row
    dib::Bitmap bm = dib::decode(b, "test picture");
    EXPECT_FALSE(bm.padding_zero);
    // Dirty padding is reported, not refused, and the pixels still decode.
    EXPECT_EQ(bm.indices[0], 4);
}

// One way to break the sound picture: `apply` edits its bytes in place, and `message` is a part of
// the error that must follow.
struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
    const char* message;
};
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

// The picture being damaged has 80 bytes: a 40-byte header, 8 colours of 4 bytes, and 2 rows of 4
// bytes. Hence 20 of 40 when cut in the header, and 7 of 8 bytes of rows when one is taken off the
// end. Offset ROWS + 1 is the second pixel of the first stored row, which is the bottom one, so
// the error names pixel (1,1).
const Damage damages[] = {
    {"empty", [](Bytes& b) { b.clear(); }, "too short for a bitmap header (0 bytes)"},
    {"cut in the header", [](Bytes& b) { b.resize(20); }, "header is cut short: 20 of 40"},
    {"core header", [](Bytes& b) { put32(b, offsetof(df::InfoHeader, biSize), 12); },
     "header size is 12"},
    {"version 5 header", [](Bytes& b) { put32(b, offsetof(df::InfoHeader, biSize), 124); },
     "header size is 124"},
    {"file header left on",
     [](Bytes& b) {
         Bytes file;
         formats::store(file, 0, df::FileHeader{df::FILE_SIGNATURE, 0, 0, 0, 0});
         // Put in front, it pushes the real header back, as when a whole .bmp file is passed
         // instead of the resource, which has no file header.
         b.insert(b.begin(), file.begin(), file.end());
     },
     "starts with a file header"},
    {"zero width", [](Bytes& b) { put32(b, offsetof(df::InfoHeader, biWidth), 0); },
     "width 0 is not positive"},
    {"negative width", [](Bytes& b) { put32(b, offsetof(df::InfoHeader, biWidth), 0xFFFFFFFDu); },
     "width -3 is not positive"},
    {"zero height", [](Bytes& b) { put32(b, offsetof(df::InfoHeader, biHeight), 0); }, "height 0"},
    {"most negative height",
     [](Bytes& b) { put32(b, offsetof(df::InfoHeader, biHeight), 0x80000000u); },
     "height -2147483648"},
    {"two planes", [](Bytes& b) { put16(b, offsetof(df::InfoHeader, biPlanes), 2); }, "2 planes"},
    {"24 bits", [](Bytes& b) { put16(b, offsetof(df::InfoHeader, biBitCount), 24); },
     "24 bits a pixel; only 8"},
    {"4 bits", [](Bytes& b) { put16(b, offsetof(df::InfoHeader, biBitCount), 4); },
     "4 bits a pixel"},
    {"run-length compressed",
     [](Bytes& b) { put32(b, offsetof(df::InfoHeader, biCompression), 1); }, "compression 1"},
    {"257 colours", [](Bytes& b) { put32(b, offsetof(df::InfoHeader, biClrUsed), 257); },
     "colour table of 257 entries"},
    {"too many important colours",
     [](Bytes& b) { put32(b, offsetof(df::InfoHeader, biClrImportant), 300); },
     "300 important colours"},
    {"colour table cut short", [](Bytes& b) { b.resize(sizeof(df::InfoHeader) + 10); },
     "colour table of 8 entries is cut short"},
    {"rows cut short", [](Bytes& b) { b.pop_back(); }, "need 8 bytes of rows, but only 7"},
    {"stray bytes after the rows", [](Bytes& b) { b.push_back(0); }, "1 stray bytes"},
    {"image size disagrees", [](Bytes& b) { put32(b, offsetof(df::InfoHeader, biSizeImage), 12); },
     "image size field says 12"},
    {"huge dimensions",
     [](Bytes& b) {
         // Both are the largest positive 32-bit value. Their product, about 4.6 x 10^18, overflows
         // 32 bits but fits in 64, so the size must be computed in the wider type to be refused
         // correctly.
         put32(b, offsetof(df::InfoHeader, biWidth), 0x7FFFFFFF);
         put32(b, offsetof(df::InfoHeader, biHeight), 0x7FFFFFFF);
     },
     "2147483647 x 2147483647 pixels need"},
    {"index beyond the colour table", [](Bytes& b) { b[ROWS + 1] = 8; },
     "pixel (1,1) uses colour 8 of a 8-entry colour table"},
};

class DibDamage : public testing::TestWithParam<Damage> {};

TEST_P(DibDamage, GivesAClearError) {
    // Every case starts from a new sound picture, so damages never add up.
    Bytes b = picture();
    GetParam().apply(b);
    try {
        dib::decode(b, "Test.gau bitmap 0x2000");
        // Reached only when decode accepts the damaged bytes; an exception of another type is not
        // caught and fails the test too.
        FAIL() << "no error for: " << GetParam().name;
    } catch (const dib::DibError& e) {
        std::string what = e.what();
        // The full text has to be the name given to decode, a colon and problem(), so a caller can
        // tell which picture was at fault.
        EXPECT_EQ(what, "Test.gau bitmap 0x2000: " + std::string(e.problem()));
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DibDamage, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<Damage>& info) {
                             std::string n;
                             // Anything but a letter or digit becomes an underscore, as GoogleTest
                             // requires: "24 bits" becomes 24_bits.
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

TEST(DibReader, NullDataIsRefused) {
    // A length of 100 is more than the 40-byte header needs, so a length check alone would let
    // this through.
    EXPECT_THROW(dib::decode(nullptr, 100, "nothing"), dib::DibError);
}

// Every prefix of a sound picture is refused with a DibError, none read past its end.
TEST(DibReader, EveryTruncationIsRefusedCleanly) {
    // With the full table the picture has 40 + 1024 + 8 = 1072 bytes, so the cuts fall in the
    // header, in the table and in the rows.
    Bytes full = picture(0);
    // Stops one short of the full size, because the whole picture is sound and would not throw.
    for (std::size_t n = 0; n < full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + n);
        EXPECT_THROW(dib::decode(cut, "cut picture"), dib::DibError) << n << " bytes";
    }
}

} // namespace
