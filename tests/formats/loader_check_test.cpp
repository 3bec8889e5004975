// loader_check_test.cpp - what the Windows loader refuses in a library's
// layout (pe::loader_problem), what it maps where (PeImage::read_loaded),
// and the file's view of a library reading its records as the loader maps
// them (pe::FileView), on crafted images.

#include "lib/pe_reader/gauge_declaration.h"
#include "tests/support/pe_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

namespace {

using namespace fixture;

constexpr std::uint32_t SECTION_ALIGNMENT = offsetof(pf::OptionalHeader32, SectionAlignment);
constexpr std::uint32_t FILE_ALIGNMENT = offsetof(pf::OptionalHeader32, FileAlignment);
constexpr std::uint32_t SIZE_OF_IMAGE = offsetof(pf::OptionalHeader32, SizeOfImage);
constexpr std::uint32_t ENTRY_POINT = offsetof(pf::OptionalHeader32, AddressOfEntryPoint);
constexpr std::uint32_t VIRTUAL_ADDRESS = offsetof(pf::SectionHeader, VirtualAddress);
constexpr std::uint32_t VIRTUAL_SIZE = offsetof(pf::SectionHeader, VirtualSize);
constexpr std::uint32_t RAW_OFFSET = offsetof(pf::SectionHeader, PointerToRawData);

pe::PeImage parse(const Bytes& b) {
    return pe::PeImage::parse(b, "fixture.gau");
}

void set_alignments(Image& f, std::uint32_t section, std::uint32_t file) {
    put32(f.bytes, f.optional_header + SECTION_ALIGNMENT, section);
    put32(f.bytes, f.optional_header + FILE_ALIGNMENT, file);
}

// The standard image laid out as it lies in memory: each section's data at a
// file offset equal to its address, as an image aligned below a page must be.
void lay_out_as_in_memory(Image& f) {
    const pe::PeImage img = parse(f.bytes);
    Bytes flat(img.size_of_image, 0);
    std::copy_n(f.bytes.begin(), img.size_of_headers, flat.begin());
    for (std::uint32_t i = 0; i < img.sections.size(); ++i) {
        const pe::Section& s = img.sections[i];
        std::copy_n(f.bytes.begin() + s.raw_offset, s.raw_size, flat.begin() + s.virtual_address);
        put32(flat, f.section(i) + RAW_OFFSET, s.virtual_address);
    }
    f.bytes = flat;
}

struct Layout {
    const char* name;
    std::function<void(Image&)> apply;
    const char* problem; // part of loader_problem's text; null: none
};
void PrintTo(const Layout& l, std::ostream* os) {
    *os << l.name;
}

// What Wine's loader refuses with ERROR_BAD_EXE_FORMAT (or, for the image
// size, fails to find memory for), and layouts close to those that it loads.
const Layout layouts[] = {
    {"the standard image", [](Image&) {}, nullptr},
    {"section alignment of two pages", [](Image& f) { set_alignments(f, 0x2000, 0x200); }, nullptr},
    {"section alignment of 0", [](Image& f) { set_alignments(f, 0, 0x200); }, nullptr},
    {"section alignment of a page and a bit", [](Image& f) { set_alignments(f, 0x1100, 0x200); },
     "its section alignment 0x1100 is no whole number of 0x1000-byte pages"},
    {"section alignment below a page, the file alignment another",
     [](Image& f) {
         lay_out_as_in_memory(f);
         set_alignments(f, 0x400, 0x200);
     },
     "its section alignment 0x400 is smaller than a page (0x1000 bytes) but its file "
     "alignment is 0x200"},
    {"section alignment below a page, the data elsewhere in the file",
     [](Image& f) { set_alignments(f, 0x200, 0x200); },
     "its section .text lies at file offset 0x200 but at RVA 0x1000"},
    {"section alignment below a page, the data at its addresses",
     [](Image& f) {
         lay_out_as_in_memory(f);
         set_alignments(f, 0x200, 0x200);
     },
     nullptr},
    {"section off its page",
     [](Image& f) {
         put32(f.bytes, f.section(0) + VIRTUAL_ADDRESS, TEXT_RVA + 0x800);
         put32(f.bytes, f.optional_header + ENTRY_POINT, TEXT_RVA + 0x800);
     },
     "its section .text starts at RVA 0x1800, not on a 0x1000-byte page"},
    {"image of 256 MiB",
     [](Image& f) { put32(f.bytes, f.optional_header + SIZE_OF_IMAGE, 0x10000000); }, nullptr},
    {"image larger than 256 MiB",
     [](Image& f) { put32(f.bytes, f.optional_header + SIZE_OF_IMAGE, 0x10001000); },
     "its image takes 0x10001000 bytes of memory, more than 256 MiB"},
    {"image size of almost 4 GiB",
     [](Image& f) { put32(f.bytes, f.optional_header + SIZE_OF_IMAGE, 0xFFFFF001); },
     "its image takes 0xFFFFF001 bytes"},
};

class LoaderLayout : public testing::TestWithParam<Layout> {};

TEST_P(LoaderLayout, IsRefusedAsTheLoaderRefusesIt) {
    Image f = standard_image();
    GetParam().apply(f);
    const auto problem = pe::loader_problem(parse(f.bytes));
    if (GetParam().problem == nullptr) {
        EXPECT_FALSE(problem) << *problem;
    } else {
        ASSERT_TRUE(problem) << "no problem found in: " << GetParam().name;
        EXPECT_NE(problem->find(GetParam().problem), std::string::npos) << *problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoaderLayout, testing::ValuesIn(layouts),
                         [](const testing::TestParamInfo<Layout>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// The panel reads the records from the loaded image, where every byte of the
// image can be read: the file's view reads the same bytes, so that a record
// or a name in the rest of a section's page, or in a gap the image size
// leaves after the last section, reads as the zeros the panel finds there.
// What the loader maps where: a section's raw data up to 512-byte steps (past
// its virtual size too), zeros for the rest of its pages and past the
// headers' size, nothing past the image's size.
struct LoadedByte {
    const char* name;
    std::function<void(Image&)> change;
    std::uint32_t rva;
    int byte; // -1: the read is refused
};
void PrintTo(const LoadedByte& c, std::ostream* os) {
    *os << c.name;
}

constexpr std::uint32_t RAW_SIZE = offsetof(pf::SectionHeader, SizeOfRawData);
constexpr std::uint32_t SIZE_OF_HEADERS = offsetof(pf::OptionalHeader32, SizeOfHeaders);

const LoadedByte loaded_bytes[] = {
    {"code", [](Image&) {}, TEXT_RVA, 0xC3},
    {"raw data past the virtual size is the file's",
     [](Image& f) { f.bytes[0x200 + 0x100] = 0xAB; }, TEXT_RVA + 0x100, 0xAB},
    {"raw size rounded up to 512 bytes",
     [](Image& f) {
         put32(f.bytes, f.section(0) + RAW_SIZE, 0x10);
         f.bytes[0x200 + 0x1F0] = 0xAB;
     },
     TEXT_RVA + 0x1F0, 0xAB},
    // The file goes on with .data's first byte, 0x0F.
    {"nothing of the file past that step",
     [](Image& f) { put32(f.bytes, f.section(0) + RAW_SIZE, 0x10); }, TEXT_RVA + 0x200, 0},
    {"the rest of the section's page", [](Image&) {}, DATA_RVA + DATA_SIZE + 0x10, 0},
    {"the headers", [](Image& f) { f.bytes[0x1F0] = 0xEE; }, 0x1F0, 0xEE},
    {"past the headers' size",
     [](Image& f) {
         f.bytes[0x1F0] = 0xEE;
         put32(f.bytes, f.optional_header + SIZE_OF_HEADERS, 0x100);
     },
     0x1F0, 0},
    {"past the image's size", [](Image&) {}, 0x10000, -1},
};

class PeLoadedByte : public testing::TestWithParam<LoadedByte> {};

TEST_P(PeLoadedByte, IsWhatTheLoaderMaps) {
    Image f = standard_image();
    GetParam().change(f);
    const pe::PeImage img = parse(f.bytes);
    std::uint8_t b = 0x5A;
    const bool read = img.read_loaded(GetParam().rva, &b, 1);
    if (GetParam().byte < 0) {
        EXPECT_FALSE(read);
    } else {
        ASSERT_TRUE(read);
        EXPECT_EQ(b, GetParam().byte);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PeLoadedByte, testing::ValuesIn(loaded_bytes),
                         [](const testing::TestParamInfo<LoadedByte>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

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

// A routine must start in code the file holds: past the bytes the loader
// maps from it, within the section's virtual size, it would run zeros.
TEST(FileView, CodeEndsWhereTheFileHoldsIt) {
    Image f = standard_image();
    const std::uint32_t size = 0x400;
    put32(f.bytes, f.section(0) + VIRTUAL_SIZE, size);
    const pe::PeImage whole = parse(f.bytes);
    EXPECT_TRUE(pe::FileView(whole).code(IMAGE_BASE + TEXT_RVA + 0x1F0));
    EXPECT_FALSE(pe::FileView(whole).code(IMAGE_BASE + TEXT_RVA + 0x200)) << "past the raw data";
    put32(f.bytes, f.section(0) + offsetof(pf::SectionHeader, SizeOfRawData), 0x10);
    const pe::PeImage cut = parse(f.bytes);
    EXPECT_TRUE(pe::FileView(cut).code(IMAGE_BASE + TEXT_RVA + 0x1F0)) << "mapped in 512 bytes";
    EXPECT_FALSE(pe::FileView(cut).code(IMAGE_BASE + TEXT_RVA + size)) << "past the virtual size";
}

} // namespace
