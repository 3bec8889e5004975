// format_test.cpp - the resource format of all nine pictures: header fields,
// sizes, colour-table size, row padding, and where pure black may appear.

#include "gau_pictures.h"
#include "lib/pe_reader/pe_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace art {
// Checks the stored form of each listed picture, then the set of bitmaps in each library file. The
// list from art::all_pictures becomes the test parameters, so the two format tests run once per
// entry, and this printer names the entry by file and hexadecimal id. The last test works from
// gauge_pictures::ALL instead and reads the resource ids straight from the library files.
void PrintTo(const PictureRef& p, std::ostream* os) {
    *os << p.file << " 0x" << std::hex << p.id;
}
} // namespace art

namespace {

using art::PictureRef;

std::vector<PictureRef> refs() {
    int n = 0;
    // The call sets n to the number of entries, so it must come before p + n is used as the end of
    // the copy.
    const PictureRef* p = art::all_pictures(n);
    return std::vector<PictureRef>(p, p + n);
}

class PictureFormat : public testing::TestWithParam<PictureRef> {};

TEST_P(PictureFormat, HeaderIsAnUncompressedBottomUp8BitDib) {
    const PictureRef& ref = GetParam();
    const dib::Bitmap& b = art::picture(ref.file, ref.id);
    EXPECT_EQ(b.header_size, 40u);
    EXPECT_EQ(b.width, ref.width);
    EXPECT_EQ(b.height, ref.height) << "height must be positive: bottom row stored first";
    EXPECT_EQ(b.planes, 1);
    EXPECT_EQ(b.bit_count, 8);
    EXPECT_EQ(b.compression, 0u);
    // In a DIB header a colour count of 0 means the full table for the bit depth, 256 at 8 bits,
    // so both forms must still give 256 palette entries.
    const std::uint32_t used = std::string(ref.file) == "Ostrel_PedestalLights.gau" ? 0u : 256u;
    EXPECT_EQ(b.colours_used, used);
    EXPECT_EQ(b.colours_important, used);
    EXPECT_EQ(b.palette_entries, 256u);
    EXPECT_TRUE(b.padding_zero) << "row padding bytes must be zero";
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(b.palette_reserved[std::size_t(i)], 0) << "slot " << i;
    }
}

// Transparency goes by colour: a picture drawn with it holds (0,0,0) in one
// slot only; a picture drawn opaque holds none at all.
TEST_P(PictureFormat, PureBlackOnlyWhereTheElementMakesItSeeThrough) {
    const PictureRef& ref = GetParam();
    const dib::Bitmap& b = art::picture(ref.file, ref.id);
    // The whole palette is counted, including slots that no pixel uses, so a second black entry
    // fails even if it is never painted.
    const auto black_slots = std::count(b.palette.begin(), b.palette.end(), art::BLACK);
    EXPECT_EQ(black_slots, ref.see_through ? 1 : 0);
    if (!ref.see_through) {
        for (int y = 0; y < b.rows(); ++y) {
            for (int x = 0; x < b.width; ++x) {
                ASSERT_NE(b.pixel(x, y), art::BLACK) << "pixel (" << x << "," << y << ")";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllNine, PictureFormat, testing::ValuesIn(refs()));

// GAUGE_LIBRARY_FILES: the library files of scripts/gauge-libraries.txt,
// space-separated. Each has pictures in the table, and the table names no other.
TEST(PictureIds, EachModuleCarriesExactlyItsPictures) {
    std::map<std::string, std::vector<std::uint32_t>> modules;
    for (const gauge_pictures::Picture& p : gauge_pictures::ALL) {
        modules[p.library].push_back(p.id);
    }
    std::vector<std::string> listed;
    std::istringstream files(GAUGE_LIBRARY_FILES);
    for (std::string file; files >> file;) {
        listed.push_back(file);
    }
    std::vector<std::string> in_table;
    for (const auto& entry : modules) {
        in_table.push_back(entry.first);
    }
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(in_table, listed);
    for (auto& [file, ids] : modules) {
        std::sort(ids.begin(), ids.end());
        const pe::PeImage image = pe::PeImage::load(std::string(ARTWORK_DIST_DIR) + "/" + file);
        std::vector<std::uint32_t> got = image.resource_ids(pe::RT_BITMAP_TYPE);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, ids) << file;
    }
}

} // namespace
