// loader_check_test.cpp - the file's view of a library reading its records
// as the loader maps them (pe::FileView), on crafted images.

#include "lib/pe_reader/gauge_declaration.h"
#include "pe_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace fixture;

constexpr std::uint32_t SIZE_OF_IMAGE = offsetof(pf::OptionalHeader32, SizeOfImage);
constexpr std::uint32_t VIRTUAL_SIZE = offsetof(pf::SectionHeader, VirtualSize);

pe::PeImage parse(const Bytes& b) {
    return pe::PeImage::parse(b, "fixture.gau");
}

// The panel reads the records from the loaded image, where every byte of the
// image can be read: the file's view reads the same bytes, so that a record
// or a name in the rest of a section's page, or in a gap the image size
// leaves after the last section, reads as the zeros the panel finds there.
TEST(FileView, ReadsTheWholeImageAsLoaded) {
    Image f = standard_image();
    const std::uint32_t size = 0x10000;
    put32(f.bytes, f.optional_header + SIZE_OF_IMAGE, size);
    const pe::PeImage img = parse(f.bytes);
    const pe::FileView view(img);
    std::uint32_t word = 0xFFFFFFFF;
    ASSERT_TRUE(view.read(IMAGE_BASE + DATA_RVA + LINKAGE, &word, 4));
    EXPECT_EQ(word, MODULE_KIND);
    for (const std::uint32_t rva : {DATA_RVA + DATA_SIZE, TEXT_RVA + 0xFFC, size - 4}) {
        word = 0xFFFFFFFF;
        ASSERT_TRUE(view.read(IMAGE_BASE + rva, &word, 4)) << pe::hex(rva);
        EXPECT_EQ(word, 0u) << pe::hex(rva);
    }
    EXPECT_FALSE(view.read(IMAGE_BASE + size - 2, &word, 4)) << "runs past the image";
    EXPECT_FALSE(view.read(IMAGE_BASE - 4, &word, 4));
}

// What the panel may write ends where its view of the loaded image ends a
// section, at the virtual size, though the file's raw data, which the loader
// still maps, goes on.
TEST(FileView, WritesEndAtTheVirtualSize) {
    Image f = standard_image();
    const std::uint32_t end = DATA_SIZE - 0x10;
    const std::uint32_t at = IMAGE_BASE + DATA_RVA + end;
    put32(f.bytes, f.data_raw + end + 8, 0x12345678);
    EXPECT_TRUE(pe::FileView(parse(f.bytes)).writable(at, 0x10));
    put32(f.bytes, f.section(1) + VIRTUAL_SIZE, end);
    const pe::PeImage img = parse(f.bytes);
    const pe::FileView view(img);
    EXPECT_TRUE(view.writable(at - 0x10, 0x10));
    EXPECT_FALSE(view.writable(at - 8, 0x10));
    EXPECT_FALSE(view.writable(at, 4));
    EXPECT_FALSE(view.writable(IMAGE_BASE + TEXT_RVA, 4)) << "code is not writable";
    std::uint32_t word = 0;
    ASSERT_TRUE(view.read(at + 8, &word, 4));
    EXPECT_EQ(word, 0x12345678u);
}

} // namespace
