// pe_reader_test.cpp - the PE reader on crafted images: what a sound image
// yields, and a clear PeError (never a crash) for each kind of damage.

#include "lib/pe_reader/pe_reader.h"
#include "lib/tool_base/file_io.h"
#include "tests/support/pe_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

namespace {

using namespace fixture;

// File offsets of fields of the standard image's records.
constexpr std::uint32_t SIZE_OF_OPTIONAL_HEADER = offsetof(pf::FileHeader, SizeOfOptionalHeader);
// An offset within its record, like the others here: a test adds it to where that record starts in
// the file, here Image::file_header.
constexpr std::uint32_t NUMBER_OF_SECTIONS = offsetof(pf::FileHeader, NumberOfSections);
constexpr std::uint32_t NUMBER_OF_DIRECTORIES = offsetof(pf::OptionalHeader32, NumberOfRvaAndSizes);
constexpr std::uint32_t DIR_RVA = offsetof(pf::DataDirectory, VirtualAddress);
constexpr std::uint32_t DIR_SIZE = offsetof(pf::DataDirectory, Size);
// Holds a numeric id or, with the top bit set, the offset of a name counted from the start of the
// resource directory.
constexpr std::uint32_t ENTRY_NAME = offsetof(pf::ResourceDirectoryEntry, Name);
// With its top bit set this leads to a subdirectory, without it to a data entry.
constexpr std::uint32_t ENTRY_TARGET = offsetof(pf::ResourceDirectoryEntry, OffsetToData);

pe::PeImage parse(const Bytes& b) {
    return pe::PeImage::parse(b, "fixture.gau");
}

// Pins what the fixture's known values read as; the later tests change this same image, so a
// failure here can explain failures there.
TEST(PeReader, ReadsTheStandardImage) {
    pe::PeImage img = parse(standard_image().bytes);
    EXPECT_EQ(img.machine, 0x14C);
    EXPECT_TRUE(img.characteristics & pe::FILE_DLL);
    EXPECT_EQ(img.optional_magic, pe::OPTIONAL_MAGIC_PE32);
    EXPECT_EQ(img.image_base, IMAGE_BASE);
    EXPECT_EQ(img.os_version[0], 4);
    EXPECT_EQ(img.subsystem_version[0], 4);
    EXPECT_EQ(img.subsystem, 2);
    ASSERT_EQ(img.sections.size(), 3u);
    EXPECT_EQ(img.sections[0].name, ".text");
    EXPECT_TRUE(img.sections[0].executable());
    EXPECT_FALSE(img.sections[1].executable());

    EXPECT_EQ(img.dll_name, "Test.gau");
    ASSERT_EQ(img.exports.size(), 2u);
    EXPECT_EQ(img.exports[0].name, "ImportTable");
    EXPECT_EQ(img.exports[0].ordinal, 1u);
    EXPECT_EQ(img.exports[0].rva, DATA_RVA);
    EXPECT_FALSE(img.exports[0].in_code_section);
    EXPECT_EQ(img.exports[1].name, "Linkage");
    EXPECT_EQ(img.exports[1].ordinal, 2u);
    // Compared by address: the result points into img.exports and lasts no longer than img does.
    EXPECT_EQ(img.find_export("Linkage"), &img.exports[1]);
    EXPECT_EQ(img.find_export("Other"), nullptr);

    EXPECT_TRUE(img.imported_dlls.empty()) << "only the null descriptor is present";
    EXPECT_EQ(img.relocation_count, 3u) << "the type-0 padding entry is not counted";
    // Each is the block's page 0x2000 plus the low 12 bits of its entry: 0x3024 gives 0x2024.
    EXPECT_EQ(img.relocation_rvas, (std::vector<std::uint32_t>{0x2024, 0x2028, 0x202C}));

    EXPECT_EQ(img.resource_ids(pe::RT_BITMAP_TYPE), (std::vector<std::uint32_t>{0x1000, 0x2000}));
    EXPECT_EQ(img.resource_ids(pe::RT_VERSION_TYPE), (std::vector<std::uint32_t>{1}));
    // A type or an id that the image lacks gives an empty result, not an error.
    EXPECT_TRUE(img.resource_ids(3).empty());
    auto bitmap = img.resource(pe::RT_BITMAP_TYPE, 0x2000);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(*bitmap, small_bitmap(0x20));
    EXPECT_FALSE(img.resource(pe::RT_BITMAP_TYPE, 0x3000));

    auto v = img.version();
    ASSERT_TRUE(v);
    EXPECT_EQ(std::vector<int>(v->file_version, v->file_version + 4),
              (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<int>(v->product_version, v->product_version + 4),
              (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(v->string("FileDescription"), "Test gauge");
    EXPECT_EQ(v->string("FileVersion"), "1.2.3.4");
    EXPECT_FALSE(v->string("Comments"));
}

TEST(PeReader, ReadsDataThroughRvas) {
    pe::PeImage img = parse(standard_image().bytes);
    EXPECT_EQ(img.rva_to_offset(DATA_RVA + 0x20), standard_image().data_raw + 0x20);
    EXPECT_FALSE(img.rva_to_offset(0x500)) << "header bytes belong to no section";
    // The file holds 0x200 bytes of .text, but this lookup stops at the virtual size, 0x10.
    EXPECT_FALSE(img.rva_to_offset(TEXT_RVA + 0x10)) << "past the virtual size of .text";
    EXPECT_FALSE(img.rva_to_offset(0x9000));
    EXPECT_EQ(img.read_u32(DATA_RVA + 0x20), 0x13u);
    EXPECT_EQ(img.read(DATA_RVA, 4), (Bytes{0x0F, 0, 0, 0}));
    EXPECT_EQ(img.read_string(DATA_RVA + LINKAGE_NAME), "Linkage");
    // Two bytes lie in .data and two past its end at 0x2400. The file goes on there with .rsrc,
    // but a read must not cross sections.
    EXPECT_THROW(img.read(DATA_RVA + DATA_SIZE - 2, 4), pe::PeError);
    EXPECT_THROW(img.read_u32(0x9000), pe::PeError);
}

TEST(PeReader, ExportInCodeAndImportedLibrariesAreReported) {
    Image f = standard_image();
    // RVA 0x1004 lies within the 0x10 bytes of .text, so the first export turns from data into
    // code.
    put32(f.bytes, f.data_raw + EXPORT_FUNCTIONS, TEXT_RVA + 4);
    // One real descriptor naming a library, then the null one.
    put32(f.bytes, f.data_raw + IMPORT_DIR + offsetof(pf::ImportDescriptor, Name),
          DATA_RVA + 0x240);
    put_text(f.bytes, f.data_raw + 0x240, "KERNEL32.dll");
    put32(f.bytes, f.directory(pf::DIRECTORY_IMPORT) + DIR_SIZE, 2 * sizeof(pf::ImportDescriptor));
    pe::PeImage img = parse(f.bytes);
    EXPECT_TRUE(img.exports[0].in_code_section);
    EXPECT_EQ(img.imported_dlls, (std::vector<std::string>{"KERNEL32.dll"}));
}

// Covers the one-, two- and three-byte forms, then a surrogate pair: 0xD83D, 0xDE00 is 0x10000 +
// (0x3D << 10) + 0x200 = U+1F600, four bytes. A half without its partner becomes U+FFFD, and the
// character after it is kept.
TEST(PeReader, ConvertsUtf16Text) {
    EXPECT_EQ(pe::utf16_to_utf8({u'A', 0xE9, 0x20AC}), "A\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(pe::utf16_to_utf8({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(pe::utf16_to_utf8({0xD83D, u'x'}), "\xEF\xBF\xBDx") << "lone high surrogate";
    EXPECT_EQ(pe::utf16_to_utf8({0xDE00}), "\xEF\xBF\xBD") << "lone low surrogate";
}

TEST(PeReader, VersionStringsMayHoldAnyCharacter) {
    Image f = standard_image();
    std::uint16_t v[4] = {1, 0, 0, 0};
    Bytes version = version_resource(v, v, {{u"FileDescription", u"Jauge \u00e9t\u00e9"}});
    // A tree of one item is shorter than the one it replaces, so it fits in .rsrc; what is left of
    // the old tree is no longer referred to.
    ResourceTree tree = build_resources(RSRC_RVA, {{16, 1, 1033, version}});
    for (std::size_t i = 0; i < tree.bytes.size(); ++i)
        f.bytes[f.rsrc_raw + i] = tree.bytes[i];
    auto info = parse(f.bytes).version();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->string("FileDescription"), "Jauge \xC3\xA9t\xC3\xA9");
}

// The file gate's error, as gaugeview gives it for the same file.
TEST(PeReader, MissingFileIsAnError) {
    // load() reports a file it can't open as gaugeview::FileError, not as PeError. FAIL() returns
    // instead of throwing, so it can't land in the catch.
    try {
        pe::PeImage::load("no/such/file.gau");
        FAIL() << "no error";
    } catch (const gaugeview::FileError& e) {
        EXPECT_STREQ(e.what(), "no/such/file.gau: cannot open the gauge library: no such file");
    }
}

// One way to break the image. apply gets a fresh standard_image, so cases do not affect each
// other, and should leave the rest of it sound, or an earlier check may give another message.
struct Damage {
    const char* name;
    std::function<void(Image&)> apply;
    const char* message; // part of the expected PeError text
};
// GoogleTest calls this to print a parameter; without it a failure would show the struct's raw
// bytes.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

// Every damage must give a PeError naming the file and the problem.
const Damage damages[] = {
    {"empty file", [](Image& f) { f.bytes.clear(); }, "too short for a DOS header"},
    {"no MZ", [](Image& f) { f.bytes[0] = 'X'; }, "no MZ signature"},
    {"PE offset outside",
     [](Image& f) { put32(f.bytes, offsetof(pf::DosHeader, e_lfanew), 0x7FFFFFF0); },
     "PE header offset"},
    {"PE offset inside DOS header",
     [](Image& f) { put32(f.bytes, offsetof(pf::DosHeader, e_lfanew), 8); }, "PE header offset"},
    {"no PE signature", [](Image& f) { f.bytes[f.pe_header + 1] = 'X'; }, "no PE signature"},
    {"cut in the optional header", [](Image& f) { f.bytes.resize(0x80); },
     "optional header (file offset 0x58, 224 bytes) lies beyond the end"},
    {"PE32+", [](Image& f) { put16(f.bytes, f.optional_header, 0x20B); }, "PE32+"},
    {"unknown magic", [](Image& f) { put16(f.bytes, f.optional_header, 0x107); },
     "unknown optional header magic 0x107"},
    {"optional header too small",
     [](Image& f) { put16(f.bytes, f.file_header + SIZE_OF_OPTIONAL_HEADER, 64); },
     "smaller than the 96 bytes"},
    {"17 data directories",
     [](Image& f) { put32(f.bytes, f.optional_header + NUMBER_OF_DIRECTORIES, 17); }, "at most 16"},
    {"directories beyond the header",
     [](Image& f) {
         // 100 passes the minimum of 96 bytes, but two directories need 96 + 2 * 8 = 112.
         put16(f.bytes, f.file_header + SIZE_OF_OPTIONAL_HEADER, 100);
         put32(f.bytes, f.optional_header + NUMBER_OF_DIRECTORIES, 2);
     },
     "too small for its 2 data directories"},
    {"no sections", [](Image& f) { put16(f.bytes, f.file_header + NUMBER_OF_SECTIONS, 0); },
     "no sections"},
    {"too many sections", [](Image& f) { put16(f.bytes, f.file_header + NUMBER_OF_SECTIONS, 500); },
     "claims 500 sections"},
    {"cut in the section table", [](Image& f) { f.bytes.resize(f.section_table + 50); },
     "section table"},
    {"section data beyond the file",
     [](Image& f) {
         put32(f.bytes, f.section(2) + offsetof(pf::SectionHeader, SizeOfRawData), 0x100000);
     },
     "data of section .rsrc"},
    {"section beyond 4 GiB",
     [](Image& f) {
         // With the section's 0x284 bytes this ends at 0x100000184, which 32-bit arithmetic would
         // wrap to 0x184.
         put32(f.bytes, f.section(2) + offsetof(pf::SectionHeader, VirtualAddress), 0xFFFFFF00u);
     },
     "past the 4 GiB address space"},
    {"overlapping sections",
     [](Image& f) {
         // Address 0x1100 lies past the virtual end of .text, 0x1010, so the refusal needs more
         // than virtual sizes: the raw data of .text reaches to 0x1200.
         put32(f.bytes, f.section(1) + offsetof(pf::SectionHeader, VirtualAddress),
               TEXT_RVA + 0x100);
     },
     "sections .text and .data overlap"},
    {"entry point in data",
     [](Image& f) {
         put32(f.bytes, f.optional_header + offsetof(pf::OptionalHeader32, AddressOfEntryPoint),
               DATA_RVA);
     },
     "the entry point at RVA 0x2000 lies outside the library's code"},
    {"entry point where the file holds no code",
     [](Image& f) { put32(f.bytes, f.section(0) + offsetof(pf::SectionHeader, SizeOfRawData), 0); },
     "the entry point at RVA 0x1000 lies past the code the file holds for section .text"},
    {"section name of control bytes",
     [](Image& f) {
         // Six bytes and a zero fit the 8-byte name field. Control and non-ASCII bytes must come
         // out as \x escapes, and the backslash as well, so that a real one cannot pass for an
         // escape.
         put_text(f.bytes, f.section(1), "\x1b[2J\\\xff");
         put32(f.bytes, f.section(1) + offsetof(pf::SectionHeader, VirtualAddress), TEXT_RVA);
     },
     "sections .text and \\x1B[2J\\x5C\\xFF overlap"},
    {"export directory outside every section",
     [](Image& f) { put32(f.bytes, f.directory(pf::DIRECTORY_EXPORT) + DIR_RVA, 0x9000); },
     "export directory at RVA 0x9000 lies in no section"},
    {"export directory across the section end",
     [](Image& f) {
         put32(f.bytes, f.directory(pf::DIRECTORY_EXPORT) + DIR_RVA, DATA_RVA + DATA_SIZE - 8);
     },
     "export directory at RVA 0x23F8 (40 bytes) runs past the end of section .data"},
    {"export library name outside",
     [](Image& f) {
         put32(f.bytes, f.data_raw + EXPORT_DIR + offsetof(pf::ExportDirectory, Name), 0x7000);
     },
     "string at RVA 0x7000 lies in no section"},
    {"export name without its zero",
     [](Image& f) {
         // The name starts in the last 4 bytes of .data, which are filled with letters. The search
         // for a zero must stop at the section's end, not go on into .rsrc, which follows in the
         // file.
         put32(f.bytes, f.data_raw + EXPORT_NAMES, DATA_RVA + DATA_SIZE - 4);
         for (std::uint32_t i = DATA_SIZE - 4; i < DATA_SIZE; ++i)
             f.bytes[f.data_raw + i] = 'A';
     },
     "no terminating zero in section .data"},
    {"export ordinal beyond the addresses",
     [](Image& f) { put16(f.bytes, f.data_raw + EXPORT_ORDINALS + 2, 7); },
     "refers to address 7 of only 2"},
    {"two names for one export",
     [](Image& f) { put16(f.bytes, f.data_raw + EXPORT_ORDINALS + 2, 0); }, "carries two names"},
    {"huge export count",
     [](Image& f) {
         // Times 4 bytes an address this is 2^32, which is 0 in 32 bits, so the count itself must
         // be refused, not the table's size.
         put32(f.bytes, f.data_raw + EXPORT_DIR + offsetof(pf::ExportDirectory, NumberOfFunctions),
               0x40000000);
     },
     "more than 65536"},
    {"export address table beyond the section",
     [](Image& f) {
         put32(f.bytes, f.data_raw + EXPORT_DIR + offsetof(pf::ExportDirectory, NumberOfFunctions),
               1000);
     },
     "export address table at RVA 0x2160 (4000 bytes) runs past"},
    {"more names than addresses",
     [](Image& f) {
         put32(f.bytes, f.data_raw + EXPORT_DIR + offsetof(pf::ExportDirectory, NumberOfNames), 3);
     },
     "more names (3)"},
    {"import list without its null descriptor",
     [](Image& f) {
         // Fills 25 descriptors from 0x200, numbered 0 to 24; number 25 would start at 0x3F4 and
         // needs 20 bytes where 12 are left. The directory still declares 20 bytes, so the
         // expected message shows that the walk goes by the null descriptor, not by the size.
         for (std::uint32_t off = IMPORT_DIR; off + sizeof(pf::ImportDescriptor) <= DATA_SIZE;
              off += sizeof(pf::ImportDescriptor)) {
             put32(f.bytes, f.data_raw + off + offsetof(pf::ImportDescriptor, Name),
                   DATA_RVA + IMPORT_TABLE_NAME);
             put32(f.bytes, f.data_raw + off + offsetof(pf::ImportDescriptor, FirstThunk),
                   DATA_RVA + IMPORT_TABLE_NAME);
         }
     },
     "import descriptor 25 at RVA 0x23F4 (20 bytes) runs past the end of section .data"},
    {"import descriptor without a name",
     [](Image& f) {
         // A descriptor that is partly filled is not the null one, so an empty name here is an
         // error and not the end of the list.
         put32(f.bytes, f.data_raw + IMPORT_DIR + offsetof(pf::ImportDescriptor, FirstThunk),
               0x1234);
     },
     "names no library"},
    {"relocation block of size 0",
     [](Image& f) {
         // The size is the step to the next block; with 0 a walk would never move on.
         put32(f.bytes, f.data_raw + RELOC_DIR + offsetof(pf::BaseRelocationBlock, SizeOfBlock), 0);
     },
     "has size 0"},
    {"relocation block larger than its directory",
     [](Image& f) {
         put32(f.bytes, f.data_raw + RELOC_DIR + offsetof(pf::BaseRelocationBlock, SizeOfBlock),
               24);
     },
     "has size 24"},
    {"relocation directory cut short",
     [](Image& f) { put32(f.bytes, f.directory(pf::DIRECTORY_BASE_RELOCATION) + DIR_SIZE, 20); },
     "is cut short"},
    {"relocation directory beyond the section",
     [](Image& f) { put32(f.bytes, f.directory(pf::DIRECTORY_BASE_RELOCATION) + DIR_SIZE, 0x200); },
     "base relocation directory at RVA 0x2300 (512 bytes) runs past"},
    {"resource directory beyond its section",
     [](Image& f) { put32(f.bytes, f.directory(pf::DIRECTORY_RESOURCE) + DIR_SIZE, 0x10000); },
     "resource directory at RVA 0x3000 (65536 bytes) runs past"},
    {"resource root refers to itself",
     [](Image& f) {
         put32(f.bytes, f.rsrc_raw + resource_entry(0, 0) + ENTRY_TARGET,
               pf::RESOURCE_DATA_IS_DIRECTORY | 0);
     },
     "the directory at offset 0x0 is reached twice (a loop)"},
    {"resource name level refers back to the root",
     [](Image& f) {
         // The same loop as above but one level down, so comparing a directory with its own offset
         // alone would not find it.
         put32(f.bytes,
               f.rsrc_raw + resource_entry(f.resources.type_dir_offsets[0], 0) + ENTRY_TARGET,
               pf::RESOURCE_DATA_IS_DIRECTORY | 0);
     },
     "reached twice (a loop)"},
    {"resource subdirectory outside the directory",
     [](Image& f) {
         put32(f.bytes, f.rsrc_raw + resource_entry(0, 0) + ENTRY_TARGET,
               pf::RESOURCE_DATA_IS_DIRECTORY | 0x100000);
     },
     "directory at offset 0x100000 lies outside"},
    {"resource entry count beyond the directory",
     [](Image& f) {
         put16(f.bytes, f.rsrc_raw + offsetof(pf::ResourceDirectory, NumberOfIdEntries), 0x4000);
     },
     "directory entries at offset 0x10"},
    {"resource type pointing to data",
     [](Image& f) {
         // The offset is right, but without the top bit it names a data entry, which the type
         // level does not allow.
         put32(f.bytes, f.rsrc_raw + resource_entry(0, 0) + ENTRY_TARGET,
               f.resources.type_dir_offsets[0]);
     },
     "type entry 0x2 points to data where a directory belongs"},
    {"resource tree nesting too deep",
     [](Image& f) {
         // The first bitmap's language entry points to the version type's name directory.
         put32(f.bytes,
               f.rsrc_raw + resource_entry(f.resources.lang_dir_offsets[0], 0) + ENTRY_TARGET,
               pf::RESOURCE_DATA_IS_DIRECTORY | f.resources.type_dir_offsets[1]);
     },
     "nests deeper than type/name/language"},
    {"resource data entry outside the directory",
     [](Image& f) {
         put32(f.bytes,
               f.rsrc_raw + resource_entry(f.resources.lang_dir_offsets[0], 0) + ENTRY_TARGET,
               0xFFFFF0);
     },
     "data entry at offset 0xFFFFF0 lies outside"},
    {"resource data outside every section",
     [](Image& f) {
         // This field is an RVA, so it is checked against the sections, not against the
         // directory's size.
         put32(f.bytes,
               f.rsrc_raw + f.resources.data_entry_offsets[0] +
                   offsetof(pf::ResourceDataEntry, OffsetToData),
               0x8000);
     },
     "resource data at RVA 0x8000 lies in no section"},
    {"resource data running past its section",
     [](Image& f) {
         put32(f.bytes,
               f.rsrc_raw + f.resources.data_entry_offsets[0] +
                   offsetof(pf::ResourceDataEntry, Size),
               0x7FFFFFFF);
     },
     "runs past the end of section .rsrc"},
    {"resource name outside the directory",
     [](Image& f) {
         put32(f.bytes, f.rsrc_raw + resource_entry(0, 0) + ENTRY_NAME,
               pf::RESOURCE_NAME_IS_STRING | 0xF00000);
     },
     "name at offset 0xF00000 lies outside"},
    {"resource name longer than the directory",
     [](Image& f) {
         // The name's offset is in bounds: it is that of the first data entry, whose first two
         // bytes then serve as the length. 0xFFFF characters take 131070 bytes, so the end is what
         // lies outside.
         put32(f.bytes, f.rsrc_raw + resource_entry(0, 0) + ENTRY_NAME,
               pf::RESOURCE_NAME_IS_STRING | f.resources.data_entry_offsets[0]);
         // This also spoils the data entry's RVA, so the name has to be checked first for the
         // expected text to appear.
         put16(f.bytes, f.rsrc_raw + f.resources.data_entry_offsets[0], 0xFFFF);
     },
     "lies outside"},
};

class PeDamage : public testing::TestWithParam<Damage> {};

// Breaks a fresh image and expects parse() itself to throw. Another kind of exception is not
// caught here and fails the test through GoogleTest.
TEST_P(PeDamage, GivesAClearError) {
    Image f = standard_image();
    GetParam().apply(f);
    try {
        parse(f.bytes);
        FAIL() << "no error for: " << GetParam().name;
    } catch (const pe::PeError& e) {
        std::string what = e.what();
        // The file first, then the problem alone, which gaugeview puts after
        // a file name of its own.
        EXPECT_EQ(what, "fixture.gau: " + std::string(e.problem()));
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PeDamage, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<Damage>& info) {
                             // GoogleTest takes letters, digits and underscores in a test name, so
                             // other characters become underscores: "PE32+" gives PE32_. Two case
                             // names that differ in such characters alone would clash.
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// A resource may carry a name in place of a number: resource_ids() then leaves it out while
// resources() still lists it.
TEST(PeReader, NamedResourcesAreListedButHaveNoNumericId) {
    Image f = standard_image();
    // Name the first bitmap "AB": the name goes just past the tree, whose
    // declared size (and its section's) grows to hold it.
    std::uint32_t name_off = std::uint32_t(f.resources.bytes.size());
    // Guards against put16 lengthening the file: the tree ends at 0x284 of the 0x400 bytes .rsrc
    // has.
    ASSERT_LE(f.rsrc_raw + name_off + 8, f.bytes.size());
    put32(f.bytes, f.directory(pf::DIRECTORY_RESOURCE) + DIR_SIZE, name_off + 8);
    // The directory must end within the section, and the virtual size was exactly the tree's size.
    put32(f.bytes, f.section(2) + offsetof(pf::SectionHeader, VirtualSize), name_off + 8);
    // A resource name is its length in characters and then the characters, without a zero.
    put16(f.bytes, f.rsrc_raw + name_off, 2);
    put16(f.bytes, f.rsrc_raw + name_off + 2, u'A');
    put16(f.bytes, f.rsrc_raw + name_off + 4, u'B');
    put32(f.bytes, f.rsrc_raw + resource_entry(f.resources.type_dir_offsets[0], 0) + ENTRY_NAME,
          pf::RESOURCE_NAME_IS_STRING | name_off);
    pe::PeImage img = parse(f.bytes);
    EXPECT_EQ(img.resource_ids(pe::RT_BITMAP_TYPE), (std::vector<std::uint32_t>{0x2000}));
    ASSERT_EQ(img.resources().size(), 3u);
    EXPECT_EQ(img.resources()[0].id_name, "AB");
    EXPECT_EQ(img.resources()[0].type, 2u);
}

// The version resource is decoded as the image is read, so that every tool
// that reads a library refuses its damage alike: a PeError from parse().
struct VersionDamage {
    const char* name;
    // Makes the version resource alone; the test wraps it in a resource tree and puts that into a
    // sound image.
    std::function<Bytes()> build;
    const char* message;
};
void PrintTo(const VersionDamage& d, std::ostream* os) {
    *os << d.name;
}

// Where the root's value (its fixed file info) starts: after the node header
// and the key "VS_VERSION_INFO" with its zero, on a 4-byte boundary.
constexpr std::uint32_t ROOT_VALUE = (sizeof(pf::VersionNodeHeader) + 16 * 2 + 3) & ~3u;
// 6 bytes of header and 32 of key make 38, rounded up to 40. Cases below write at offsets from
// this, so a change in the node header must fail here first.
static_assert(ROOT_VALUE == 40);

Bytes good_version() {
    std::uint16_t v[4] = {1, 0, 0, 0};
    return version_resource(v, v, {{u"FileDescription", u"Test gauge"}});
}

const VersionDamage version_damages[] = {
    {"too short", [] { return Bytes{0x20}; }, "read at offset 0x0 runs past its block"},
    {"length below a header",
     [] {
         return Bytes{4, 0, 0, 0};
     },
     "has length 4"},
    {"wrong root key",
     [] {
         Bytes b = good_version();
         // The key follows the 6-byte header, so this changes the low byte of its first character
         // from V to W.
         b[6] = 'W';
         return b;
     },
     "root key is \"WS_VERSION_INFO\""},
    {"no fixed file info",
     [] {
         Bytes b = good_version();
         put16(b, offsetof(pf::VersionNodeHeader, wValueLength), 0);
         return b;
     },
     "fixed file info is 0 bytes"},
    {"wrong signature",
     [] {
         Bytes b = good_version();
         put32(b, ROOT_VALUE + offsetof(pf::FixedFileInfo, dwSignature), 0x12345678);
         return b;
     },
     "wrong signature 0x12345678"},
    {"root longer than the resource",
     [] {
         Bytes b = good_version();
         // The root's parent is the resource itself, and the length now claims 4 bytes more than
         // that.
         put16(b, offsetof(pf::VersionNodeHeader, wLength), std::uint16_t(b.size() + 4));
         return b;
     },
     "runs past its parent"},
    {"child of length 0",
     [] {
         Bytes b = good_version();
         // 40 + 52 is 92, already a multiple of 4, so the first child's length stands there with
         // no padding.
         put16(b, ROOT_VALUE + sizeof(pf::FixedFileInfo), 0); // the StringFileInfo block
         return b;
     },
     "has length 0"},
    {"key without its zero",
     [] {
         // Built by hand because version_node() always ends the key with a zero. The length is set
         // to the true 26 bytes, so the search for the zero is what fails.
         Bytes b(sizeof(pf::VersionNodeHeader), 0);
         for (int i = 0; i < 10; ++i) {
             b.push_back('A');
             b.push_back(0);
         }
         put16(b, offsetof(pf::VersionNodeHeader, wLength), std::uint16_t(b.size()));
         return b;
     },
     "no terminating zero"},
    {"string value longer than its block",
     [] {
         std::uint16_t v[4] = {1, 0, 0, 0};
         // The length says 400 characters while the value holds 2, "x" and its zero. The outer
         // blocks take their lengths from their real sizes and stay sound.
         Bytes s = version_node(u"FileDescription", utf16(u"x"), 400, 1, {});
         Bytes table = version_node(u"040904E4", {}, 0, 1, {s});
         Bytes sfi = version_node(u"StringFileInfo", {}, 0, 1, {table});
         // A block made without strings, from which the 52 bytes of fixed file info at offsets 40
         // to 91 are borrowed.
         Bytes fixed = version_resource(v, v, {});
         Bytes fixed_info(fixed.begin() + ROOT_VALUE,
                          fixed.begin() + ROOT_VALUE + sizeof(pf::FixedFileInfo));
         return version_node(u"VS_VERSION_INFO", fixed_info, sizeof(pf::FixedFileInfo), 0, {sfi});
     },
     "value of \"FileDescription\" (400 characters) runs past its block"},
};

class PeVersionDamage : public testing::TestWithParam<VersionDamage> {};

// Puts the damaged block in as the sole resource of a sound image, so that parse() fails in its
// version step, as the prefix in the message confirms.
TEST_P(PeVersionDamage, GivesAClearError) {
    Image f = standard_image();
    ResourceTree tree = build_resources(RSRC_RVA, {{16, 1, 1033, GetParam().build()}});
    // Keeps the copy below within .rsrc, which has 0x400 bytes in the file.
    ASSERT_LE(tree.bytes.size(), 0x200u);
    for (std::size_t i = 0; i < tree.bytes.size(); ++i)
        f.bytes[f.rsrc_raw + i] = tree.bytes[i];
    try {
        parse(f.bytes);
        FAIL() << "no error for: " << GetParam().name;
    } catch (const pe::PeError& e) {
        std::string what = e.what();
        EXPECT_EQ(what.rfind("fixture.gau: version resource: ", 0), 0u) << what;
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PeVersionDamage, testing::ValuesIn(version_damages),
                         [](const testing::TestParamInfo<VersionDamage>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// Every prefix of a sound image is refused with a PeError naming the file,
// as the damage above is; none is taken for an image.
TEST(PeReader, EveryTruncationIsRefusedCleanly) {
    Bytes full = standard_image().bytes;
    // The file has 0xC00 bytes, so this tries 439 lengths from 0 to 3066; the odd step cuts at
    // even and odd offsets alike. The longest cuts lose nothing but zeros after the resource tree
    // and must still be refused, as .rsrc claims those bytes.
    for (std::size_t n = 0; n < full.size(); n += 7) {
        Bytes cut(full.begin(), full.begin() + n);
        try {
            pe::PeImage img = parse(cut);
            (void)img.version();
            // Does not leave the test, so the remaining lengths are still tried.
            ADD_FAILURE() << "the first " << n << " of " << full.size()
                          << " bytes were read as an image";
        } catch (const pe::PeError& e) {
            std::string what = e.what();
            EXPECT_EQ(what.rfind("fixture.gau: ", 0), 0u) << n << " bytes: " << what;
        }
    }
}

} // namespace
