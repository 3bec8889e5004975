// dib_reader_test.cpp - the bitmap decoder on crafted pictures: row order,
// colour table and padding of sound ones, a clear DibError for the rest.

#include "pe_fixture.h"
#include "tools/dib/dib_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

namespace {

using fixture::Bytes;
using fixture::put16;
using fixture::put32;

// A 3 x 2 picture (rows padded to 4 bytes) with a table of `colours` entries
// (0 = all 256); stored rows are bottom first: {1,2,3} then {4,5,6}.
Bytes picture(std::uint32_t colours = 8, std::int32_t height = 2) {
    std::uint32_t entries = colours == 0 ? 256 : colours;
    Bytes b(40 + entries * 4 + 8, 0);
    put32(b, 0, 40);
    put32(b, 4, 3);
    put32(b, 8, static_cast<std::uint32_t>(height));
    put16(b, 12, 1);
    put16(b, 14, 8);
    put32(b, 20, 8);
    put32(b, 32, colours);
    put32(b, 36, colours);
    for (std::uint32_t i = 0; i < entries; ++i) {
        b[40 + i * 4] = static_cast<std::uint8_t>(i);          // blue
        b[40 + i * 4 + 1] = static_cast<std::uint8_t>(i * 2);  // green
        b[40 + i * 4 + 2] = static_cast<std::uint8_t>(i * 3);  // red
        b[40 + i * 4 + 3] = static_cast<std::uint8_t>(i == 1); // reserved
    }
    std::size_t px = 40 + entries * 4;
    const std::uint8_t rows[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    for (int i = 0; i < 8; ++i)
        b[px + i] = rows[i];
    return b;
}

TEST(DibReader, DecodesBottomUpRowsAndTheColourTable) {
    dib::Bitmap bm = dib::decode(picture(), "test picture");
    EXPECT_EQ(bm.width, 3);
    EXPECT_EQ(bm.height, 2);
    EXPECT_EQ(bm.rows(), 2);
    EXPECT_EQ(bm.palette_entries, 8u);
    EXPECT_EQ(bm.colours_used, 8u);
    EXPECT_EQ(bm.indices, (std::vector<std::uint8_t>{4, 5, 6, 1, 2, 3})) << "top row first";
    EXPECT_EQ(bm.index(0, 1), 1);
    EXPECT_EQ(bm.pixel(2, 0), (dib::Rgb{18, 12, 6}));
    EXPECT_EQ(bm.palette[7], (dib::Rgb{21, 14, 7}));
    EXPECT_EQ(bm.palette[8], (dib::Rgb{0, 0, 0})) << "beyond the table";
    EXPECT_EQ(bm.palette_reserved[1], 1);
    EXPECT_TRUE(bm.padding_zero);
}

TEST(DibReader, TopDownPicturesKeepTheirOrder) {
    dib::Bitmap bm = dib::decode(picture(8, -2), "test picture");
    EXPECT_EQ(bm.height, -2);
    EXPECT_EQ(bm.rows(), 2);
    EXPECT_EQ(bm.indices, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(DibReader, NoColourCountMeansAFullTable) {
    dib::Bitmap bm = dib::decode(picture(0), "test picture");
    EXPECT_EQ(bm.colours_used, 0u);
    EXPECT_EQ(bm.palette_entries, 256u);
    EXPECT_EQ(bm.palette[255], (dib::Rgb{255 * 3 & 0xFF, 255 * 2 & 0xFF, 255}));
}

TEST(DibReader, ReportsNonZeroPadding) {
    Bytes b = picture();
    b[40 + 32 + 7] = 0x55; // the pad byte of the second stored row
    dib::Bitmap bm = dib::decode(b, "test picture");
    EXPECT_FALSE(bm.padding_zero);
    EXPECT_EQ(bm.indices[0], 4);
}

struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
    const char* message;
};
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

const Damage damages[] = {
    {"empty", [](Bytes& b) { b.clear(); }, "too short for a bitmap header (0 bytes)"},
    {"cut in the header", [](Bytes& b) { b.resize(20); }, "header is cut short: 20 of 40"},
    {"core header", [](Bytes& b) { put32(b, 0, 12); }, "header size is 12"},
    {"version 5 header", [](Bytes& b) { put32(b, 0, 124); }, "header size is 124"},
    {"file header left on",
     [](Bytes& b) {
         Bytes file(14, 0);
         file[0] = 'B';
         file[1] = 'M';
         b.insert(b.begin(), file.begin(), file.end());
     },
     "starts with a file header"},
    {"zero width", [](Bytes& b) { put32(b, 4, 0); }, "width 0 is not positive"},
    {"negative width", [](Bytes& b) { put32(b, 4, 0xFFFFFFFDu); }, "width -3 is not positive"},
    {"zero height", [](Bytes& b) { put32(b, 8, 0); }, "height 0"},
    {"most negative height", [](Bytes& b) { put32(b, 8, 0x80000000u); }, "height -2147483648"},
    {"two planes", [](Bytes& b) { put16(b, 12, 2); }, "2 planes"},
    {"24 bits", [](Bytes& b) { put16(b, 14, 24); }, "24 bits a pixel; only 8"},
    {"4 bits", [](Bytes& b) { put16(b, 14, 4); }, "4 bits a pixel"},
    {"run-length compressed", [](Bytes& b) { put32(b, 16, 1); }, "compression 1"},
    {"257 colours", [](Bytes& b) { put32(b, 32, 257); }, "colour table of 257 entries"},
    {"too many important colours", [](Bytes& b) { put32(b, 36, 300); }, "300 important colours"},
    {"colour table cut short", [](Bytes& b) { b.resize(50); },
     "colour table of 8 entries is cut short"},
    {"rows cut short", [](Bytes& b) { b.pop_back(); }, "need 8 bytes of rows, but only 7"},
    {"stray bytes after the rows", [](Bytes& b) { b.push_back(0); }, "1 stray bytes"},
    {"image size disagrees", [](Bytes& b) { put32(b, 20, 12); }, "image size field says 12"},
    {"huge dimensions",
     [](Bytes& b) {
         put32(b, 4, 0x7FFFFFFF);
         put32(b, 8, 0x7FFFFFFF);
     },
     "2147483647 x 2147483647 pixels need"},
    {"index beyond the colour table", [](Bytes& b) { b[40 + 32 + 1] = 8; },
     "pixel (1,1) uses colour 8 of a 8-entry colour table"},
};

class DibDamage : public testing::TestWithParam<Damage> {};

TEST_P(DibDamage, GivesAClearError) {
    Bytes b = picture();
    GetParam().apply(b);
    try {
        dib::decode(b, "Test.gau bitmap 0x2000");
        FAIL() << "no error for: " << GetParam().name;
    } catch (const dib::DibError& e) {
        std::string what = e.what();
        EXPECT_EQ(what.rfind("Test.gau bitmap 0x2000: ", 0), 0u) << what;
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DibDamage, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<Damage>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

TEST(DibReader, NullDataIsRefused) {
    EXPECT_THROW(dib::decode(nullptr, 100, "nothing"), dib::DibError);
}

// Every prefix of a sound picture is refused with a DibError, none read past its end.
TEST(DibReader, EveryTruncationIsRefusedCleanly) {
    Bytes full = picture(0);
    for (std::size_t n = 0; n < full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + n);
        EXPECT_THROW(dib::decode(cut, "cut picture"), dib::DibError) << n << " bytes";
    }
}

} // namespace
