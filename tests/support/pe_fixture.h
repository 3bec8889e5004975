// pe_fixture.h - builds small, well-formed 32-bit PE images in memory for the
// reader tests, and records where their structures lie so a test can break
// one field at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/formats/pe_format.h"
#include "lib/formats/record_io.h"

namespace fixture {

using Bytes = std::vector<std::uint8_t>;
namespace pf = pe::format;

// Writes a record at `off`, or one field of it: put(b, off + offsetof(R, F), value).
template <class T> void put(Bytes& b, std::size_t off, const T& value) {
    formats::store(b, off, value);
}

void put16(Bytes& b, std::size_t off, std::uint16_t v);
void put32(Bytes& b, std::size_t off, std::uint32_t v);
void put_text(Bytes& b, std::size_t off, const std::string& s); // with its zero

struct ResourceItem {
    std::uint32_t type;
    std::uint32_t id;
    std::uint32_t language;
    Bytes data;
};

// A resource tree (type / id / language, numeric ids only) as it is laid out
// in a section at `section_rva`: directories first, then data entries, then data.
struct ResourceTree {
    Bytes bytes;
    std::vector<std::uint32_t> type_dir_offsets; // one per type, in order
    std::vector<std::uint32_t> lang_dir_offsets; // one per resource, in order
    std::vector<std::uint32_t> data_entry_offsets;
};
ResourceTree build_resources(std::uint32_t section_rva, const std::vector<ResourceItem>& items);

// One node of a version resource: key, value, children (already built).
Bytes version_node(const std::u16string& key, const Bytes& value, std::uint16_t value_length,
                   std::uint16_t type, const std::vector<Bytes>& children);
Bytes utf16(const std::u16string& s); // with its zero
// A whole VS_VERSIONINFO with the given versions and StringFileInfo strings.
Bytes version_resource(const std::uint16_t (&file)[4], const std::uint16_t (&product)[4],
                       const std::vector<std::pair<std::u16string, std::u16string>>& strings);

// Offset of entry `i` of the resource directory at `dir` (offsets inside the tree).
constexpr std::uint32_t resource_entry(std::uint32_t dir, std::uint32_t i) {
    return dir + sizeof(pf::ResourceDirectory) + i * sizeof(pf::ResourceDirectoryEntry);
}

// The standard image: a DLL with .text (RVA 0x1000), .data (0x2000) holding
// two data exports, an import directory with only its null descriptor and one
// relocation block, and .rsrc (0x3000) with bitmaps 0x1000 and 0x2000 and a
// version resource 1.2.3.4 / 5.6.7.8.
struct Image {
    Bytes bytes;
    // File offsets of the pieces a test may want to break.
    std::uint32_t pe_header = sizeof(pf::DosHeader); // "PE\0\0"
    std::uint32_t file_header = pe_header + pf::PE_SIGNATURE_SIZE;
    std::uint32_t optional_header = file_header + sizeof(pf::FileHeader);
    std::uint32_t section_table = optional_header + sizeof(pf::OptionalHeader32);
    std::uint32_t data_dirs = optional_header + offsetof(pf::OptionalHeader32, DataDirectory);
    std::uint32_t data_raw = 0; // file offset of .data
    std::uint32_t rsrc_raw = 0; // file offset of .rsrc
    ResourceTree resources;

    // File offsets of data directory `i` and of section header `i`.
    std::uint32_t directory(std::uint32_t i) const {
        return data_dirs + i * std::uint32_t(sizeof(pf::DataDirectory));
    }
    std::uint32_t section(std::uint32_t i) const {
        return section_table + i * std::uint32_t(sizeof(pf::SectionHeader));
    }
};

constexpr std::uint32_t TEXT_RVA = 0x1000;
constexpr std::uint32_t DATA_RVA = 0x2000;
constexpr std::uint32_t RSRC_RVA = 0x3000;
constexpr std::uint32_t IMPORT_TABLE = 0x00; // offsets inside .data
constexpr std::uint32_t LINKAGE = 0x20;
constexpr std::uint32_t EXPORT_DIR = 0x100;
constexpr std::uint32_t EXPORT_NAME = 0x140;
constexpr std::uint32_t EXPORT_FUNCTIONS = 0x160;
constexpr std::uint32_t EXPORT_NAMES = 0x170;
constexpr std::uint32_t EXPORT_ORDINALS = 0x178;
constexpr std::uint32_t IMPORT_TABLE_NAME = 0x180; // the export names' text
constexpr std::uint32_t LINKAGE_NAME = 0x190;
constexpr std::uint32_t IMPORT_DIR = 0x200;
constexpr std::uint32_t RELOC_DIR = 0x300;
constexpr std::uint32_t DATA_SIZE = 0x400;
constexpr std::uint32_t IMAGE_BASE = 0x10000000;

// The fixture's bitmaps: 2 x 1 pixels of colours 0 and 1 from a table whose
// first entry is `colour`.
Bytes small_bitmap(std::uint8_t colour);

Image standard_image();

} // namespace fixture
