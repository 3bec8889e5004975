// pe_fixture.cpp - the in-memory PE images that the reader tests start from.

#include "pe_fixture.h"

#include <map>

#include "frame/gauge_records.h"
#include "lib/formats/dib_format.h"

namespace fixture {

// Builds a small 32-bit PE library in memory, field by field, for tests that read it or alter it
// first. The put helpers write little-endian values and lengthen the buffer where it is too short.
// standard_image makes the version and bitmap resources first, because the size of the tree from
// build_resources fixes the size of the file; then it writes headers, section table and .data, and
// copies the tree in last. The offsets of the parts are kept beside the bytes, so that a test can
// find the field it wants.
void put16(Bytes& b, std::size_t off, std::uint16_t v) {
    if (b.size() < off + 2)
        b.resize(off + 2);
    b[off] = v & 0xFF;
    b[off + 1] = v >> 8;
}

// Low half first, so the four bytes end up little-endian whatever the host's own order.
void put32(Bytes& b, std::size_t off, std::uint32_t v) {
    put16(b, off, v & 0xFFFF);
    put16(b, off + 2, v >> 16);
}

void put_text(Bytes& b, std::size_t off, const std::string& s) {
    // The extra byte is for the terminating zero, which is written even over old content.
    if (b.size() < off + s.size() + 1)
        b.resize(off + s.size() + 1);
    for (std::size_t i = 0; i < s.size(); ++i)
        b[off + i] = static_cast<std::uint8_t>(s[i]);
    b[off + s.size()] = 0;
}

static void pad4(Bytes& b) {
    while (b.size() % 4)
        b.push_back(0);
}

// Works in two passes. The first walks the items and gives every directory, data entry and data
// block its offset; the second writes them, since a parent has to hold the offset of a child that
// lies further on. The levels are type, id and language, with one language per item.
ResourceTree build_resources(std::uint32_t section_rva, const std::vector<ResourceItem>& items) {
    // The map keeps types in ascending order, as the format wants its id entries. Items of one
    // type stay in the order given, so the caller lists their ids ascending.
    std::map<std::uint32_t, std::vector<std::size_t>> by_type; // type -> item indices
    for (std::size_t i = 0; i < items.size(); ++i)
        by_type[items[i].type].push_back(i);

    auto directory_size = [](std::size_t entries) {
        return std::uint32_t(sizeof(pf::ResourceDirectory) +
                             entries * sizeof(pf::ResourceDirectoryEntry));
    };
    ResourceTree t;
    // For two items of one type and one of another, with the format's 16-byte directories and
    // 8-byte entries, the root takes 32 bytes, the type directories start at 32 and 64, the
    // language directories at 88, 112 and 136, and the data entries at 160.
    std::uint32_t pos = directory_size(by_type.size());
    for (const auto& [type, list] : by_type) {
        t.type_dir_offsets.push_back(pos);
        pos += directory_size(list.size());
    }
    // Indexed by an item's place in the argument, not by its place in the tree, so the loops below
    // agree however the types are grouped.
    std::vector<std::uint32_t> lang_dir(items.size()), entry(items.size()), data(items.size());
    for (const auto& [type, list] : by_type)
        for (std::size_t i : list) {
            lang_dir[i] = pos;
            pos += directory_size(1);
        }
    for (const auto& [type, list] : by_type)
        for (std::size_t i : list) {
            entry[i] = pos;
            pos += sizeof(pf::ResourceDataEntry);
        }
    for (const auto& [type, list] : by_type)
        for (std::size_t i : list) {
            data[i] = pos;
            // Each block starts on a multiple of four: 5 bytes of data take up 8. The entry's Size
            // still records the true 5.
            pos += (std::uint32_t(items[i].data.size()) + 3) & ~3u;
        }
    t.bytes.assign(pos, 0);

    auto directory = [&t](std::uint32_t at, std::size_t entries) {
        pf::ResourceDirectory d{};
        d.NumberOfIdEntries = std::uint16_t(entries);
        put(t.bytes, at, d);
    };
    auto subdirectory = [](std::uint32_t id, std::uint32_t at) {
        // The high bit says that the offset leads to another directory. The language entries are
        // written without it, because they lead to a data entry.
        return pf::ResourceDirectoryEntry{id, pf::RESOURCE_DATA_IS_DIRECTORY | at};
    };
    directory(0, by_type.size());
    std::uint32_t ti = 0;
    for (const auto& [type, list] : by_type) {
        std::uint32_t dir = t.type_dir_offsets[ti];
        put(t.bytes, resource_entry(0, ti), subdirectory(type, dir));
        directory(dir, list.size());
        for (std::uint32_t k = 0; k < list.size(); ++k) {
            std::size_t i = list[k];
            put(t.bytes, resource_entry(dir, k), subdirectory(items[i].id, lang_dir[i]));
            directory(lang_dir[i], 1);
            put(t.bytes, resource_entry(lang_dir[i], 0),
                pf::ResourceDirectoryEntry{items[i].language, entry[i]});
            pf::ResourceDataEntry leaf{};
            // This one is an address relative to the image base, so the section's address is
            // added. The other offsets in the tree count from the start of the section.
            leaf.OffsetToData = section_rva + data[i];
            leaf.Size = std::uint32_t(items[i].data.size());
            put(t.bytes, entry[i], leaf);
            for (std::size_t j = 0; j < items[i].data.size(); ++j)
                t.bytes[data[i] + j] = items[i].data[j];
        }
        ++ti;
    }
    // These lists follow the tree, type by type, which differs from the order of the items when
    // their types are not given in ascending order.
    for (const auto& [type, list] : by_type)
        for (std::size_t i : list) {
            t.lang_dir_offsets.push_back(lang_dir[i]);
            t.data_entry_offsets.push_back(entry[i]);
        }
    return t;
}

Bytes utf16(const std::u16string& s) {
    Bytes b;
    for (char16_t c : s) {
        b.push_back(c & 0xFF);
        b.push_back(c >> 8);
    }
    b.push_back(0);
    b.push_back(0);
    return b;
}

// Lays out a header, the key, the value and then the children, with the value and each child
// starting on a multiple of four. A child is built from offset 0 on its own, and its inner padding
// stays right only because it is placed on such a boundary.
Bytes version_node(const std::u16string& key, const Bytes& value, std::uint16_t value_length,
                   std::uint16_t type, const std::vector<Bytes>& children) {
    Bytes b(sizeof(pf::VersionNodeHeader), 0);
    Bytes k = utf16(key);
    b.insert(b.end(), k.begin(), k.end());
    pad4(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const Bytes& c : children) {
        pad4(b);
        b.insert(b.end(), c.begin(), c.end());
    }
    // Written last, when the length is known. Padding goes in before a child and not after it, so
    // the length of a child leaves out the gap that follows.
    put(b, 0, pf::VersionNodeHeader{std::uint16_t(b.size()), value_length, type});
    return b;
}

Bytes version_resource(const std::uint16_t (&file)[4], const std::uint16_t (&product)[4],
                       const std::vector<std::pair<std::u16string, std::u16string>>& strings) {
    pf::FixedFileInfo info{};
    info.dwSignature = pf::FIXED_FILE_INFO_SIGNATURE;
    info.dwStrucVersion = 0x00010000u;
    // Two 16-bit parts share a word, the higher first: 1, 2, 3, 4 becomes 0x00010002 and
    // 0x00030004.
    info.dwFileVersionMS = std::uint32_t(file[0]) << 16 | file[1];
    info.dwFileVersionLS = std::uint32_t(file[2]) << 16 | file[3];
    info.dwProductVersionMS = std::uint32_t(product[0]) << 16 | product[1];
    info.dwProductVersionLS = std::uint32_t(product[2]) << 16 | product[3];
    Bytes fixed;
    put(fixed, 0, info);
    std::vector<Bytes> entries;
    for (const auto& [key, value] : strings) {
        Bytes v = utf16(value);
        entries.push_back(version_node(key, v, std::uint16_t(v.size() / 2), 1, {}));
    }
    // The key spells in hexadecimal the language and code page that the translation below holds as
    // numbers: 0409 and 04E4, which is 1252.
    Bytes table = version_node(u"040904E4", {}, 0, 1, entries);
    Bytes sfi = version_node(u"StringFileInfo", {}, 0, 1, {table});
    Bytes translation(4, 0);
    put16(translation, 0, 0x0409);
    put16(translation, 2, 1252);
    Bytes var = version_node(u"Translation", translation, 4, 0, {});
    Bytes vfi = version_node(u"VarFileInfo", {}, 0, 1, {var});
    return version_node(u"VS_VERSION_INFO", fixed, sizeof info, 0, {sfi, vfi});
}

// A bitmap of two pixels whose first table entry carries the argument, so that two resources made
// with different values can be told apart by their bytes.
Bytes small_bitmap(std::uint8_t colour) {
    const dib::format::ColourEntry table[2] = {{colour, 0, 0, 0}, {}};
    const std::uint8_t indices[2] = {1, 0};
    dib::format::Picture8 p;
    p.width = 2;
    p.height = 1;
    p.table = table;
    p.indices = indices;
    p.colours_used = 2;
    return dib::format::encode(p);
}

Image standard_image() {
    Image img;
    const std::uint32_t header_size = 0x200;
    const std::uint32_t text_raw = 0x200, text_size = 0x200;
    img.data_raw = text_raw + text_size;
    img.rsrc_raw = img.data_raw + DATA_SIZE;

    std::uint16_t file_version[4] = {1, 2, 3, 4};
    std::uint16_t product_version[4] = {5, 6, 7, 8};
    img.resources = build_resources(
        RSRC_RVA,
        {{2, 0x1000, 1033, small_bitmap(0x10)},
         {2, 0x2000, 1033, small_bitmap(0x20)},
         {16, 1, 1033,
          version_resource(file_version, product_version,
                           {{u"FileDescription", u"Test gauge"}, {u"FileVersion", u"1.2.3.4"}})}});
    // Rounded up to the file alignment of 0x200: a tree of 0x201 bytes takes 0x400 in the file.
    // The directory and the section's virtual size keep the exact length.
    std::uint32_t rsrc_size = (std::uint32_t(img.resources.bytes.size()) + 0x1FF) & ~0x1FFu;

    Bytes& b = img.bytes;
    // The whole file is allocated as zeros here, so gaps, padding and fields not set below read as
    // zero.
    b.assign(img.rsrc_raw + rsrc_size, 0);
    pf::DosHeader dos{};
    dos.e_magic = pf::DOS_SIGNATURE;
    dos.e_lfanew = img.pe_header;
    put(b, 0, dos);
    put(b, img.pe_header, pf::PE_SIGNATURE);
    pf::FileHeader file{};
    file.Machine = 0x14C;
    file.NumberOfSections = 3;
    file.SizeOfOptionalHeader = sizeof(pf::OptionalHeader32);
    file.Characteristics = 0x2102; // executable, 32-bit, DLL
    put(b, img.file_header, file);
    pf::OptionalHeader32 opt{};
    opt.Magic = pf::PE32_MAGIC;
    opt.AddressOfEntryPoint = TEXT_RVA;
    opt.ImageBase = IMAGE_BASE;
    opt.SectionAlignment = 0x1000;
    opt.FileAlignment = 0x200;
    opt.MajorOperatingSystemVersion = 4;
    opt.MajorSubsystemVersion = 4;
    opt.SizeOfImage = 0x4000 + rsrc_size;
    opt.SizeOfHeaders = header_size;
    opt.Subsystem = 2;
    opt.NumberOfRvaAndSizes = pf::MAX_DATA_DIRECTORIES;
    opt.DataDirectory[pf::DIRECTORY_EXPORT] = {DATA_RVA + EXPORT_DIR, 0x60};
    // One descriptor long and left all zero: it is the terminator, so the image has an import
    // directory that lists no library.
    opt.DataDirectory[pf::DIRECTORY_IMPORT] = {DATA_RVA + IMPORT_DIR, sizeof(pf::ImportDescriptor)};
    opt.DataDirectory[pf::DIRECTORY_RESOURCE] = {RSRC_RVA,
                                                 std::uint32_t(img.resources.bytes.size())};
    // The 16 bytes are the block's 8-byte header and four 2-byte entries.
    opt.DataDirectory[pf::DIRECTORY_BASE_RELOCATION] = {DATA_RVA + RELOC_DIR, 16};
    put(b, img.optional_header, opt);

    struct Sec {
        const char* name;
        std::uint32_t rva, vsize, raw, raw_size, flags;
    } secs[3] = {{".text", TEXT_RVA, 0x10, text_raw, text_size, 0x60000020},
                 {".data", DATA_RVA, DATA_SIZE, img.data_raw, DATA_SIZE, 0xC0000040},
                 {".rsrc", RSRC_RVA, std::uint32_t(img.resources.bytes.size()), img.rsrc_raw,
                  rsrc_size, 0x40000040}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        pf::SectionHeader h{};
        // Copies no terminator; the header starts as zeros, which fills the rest of the 8-byte
        // name.
        for (int k = 0; secs[i].name[k]; ++k)
            h.Name[k] = secs[i].name[k];
        h.VirtualSize = secs[i].vsize;
        h.VirtualAddress = secs[i].rva;
        h.SizeOfRawData = secs[i].raw_size;
        h.PointerToRawData = secs[i].raw;
        h.Characteristics = secs[i].flags;
        put(b, img.section(i), h);
    }
    // 0xC3 is the x86 return instruction. The entry point and module_start both lead to the first
    // of these, so a call to either would return at once.
    for (std::uint32_t i = 0; i < 0x10; ++i)
        b[text_raw + i] = 0xC3;

    // .data: ImportTable at 0, Linkage at 0x20 (with a relocated address at
    // 0x24), the export directory, an import directory of the null
    // descriptor only, and one relocation block.
    std::uint32_t d = img.data_raw;
    put32(b, d + IMPORT_TABLE + offsetof(ImportEntry, requested_id), PANEL_SERVICES_ID);
    put32(b, d + LINKAGE + offsetof(LinkageRecord, module_kind), MODULE_KIND);
    // A full address with the image base in it, not a relative one, which is why the relocation
    // block has an entry for this word.
    put32(b, d + LINKAGE + offsetof(LinkageRecord, module_start), IMAGE_BASE + TEXT_RVA);
    pf::ExportDirectory exports{};
    exports.Name = DATA_RVA + EXPORT_NAME;
    exports.Base = 1;
    exports.NumberOfFunctions = 2;
    exports.NumberOfNames = 2;
    exports.AddressOfFunctions = DATA_RVA + EXPORT_FUNCTIONS;
    exports.AddressOfNames = DATA_RVA + EXPORT_NAMES;
    exports.AddressOfNameOrdinals = DATA_RVA + EXPORT_ORDINALS;
    put(b, d + EXPORT_DIR, exports);
    put_text(b, d + EXPORT_NAME, "Test.gau");
    put32(b, d + EXPORT_FUNCTIONS, DATA_RVA + IMPORT_TABLE);
    put32(b, d + EXPORT_FUNCTIONS + 4, DATA_RVA + LINKAGE);
    put32(b, d + EXPORT_NAMES, DATA_RVA + IMPORT_TABLE_NAME);
    put32(b, d + EXPORT_NAMES + 4, DATA_RVA + LINKAGE_NAME);
    // These are indexes into the function table, not ordinals: index 0 with the base of 1 is
    // ordinal 1. The names they belong to stand in alphabetical order, which loaders rely on for
    // their binary search.
    put16(b, d + EXPORT_ORDINALS, 0);
    put16(b, d + EXPORT_ORDINALS + 2, 1);
    put_text(b, d + IMPORT_TABLE_NAME, "ImportTable");
    put_text(b, d + LINKAGE_NAME, "Linkage");
    std::uint32_t r = d + RELOC_DIR;
    put(b, r, pf::BaseRelocationBlock{DATA_RVA, 16});
    // An entry has its type in the top four bits and the offset within the page in the lower
    // twelve, so the first is 0x3024.
    const std::uint16_t highlow = pf::RELOCATION_HIGHLOW << pf::RELOCATION_TYPE_SHIFT;
    const std::uint16_t entries[4] = {highlow | 0x024, highlow | 0x028, highlow | 0x02C, 0};
    put(b, r + sizeof(pf::BaseRelocationBlock), entries); // the last only pads

    for (std::size_t i = 0; i < img.resources.bytes.size(); ++i)
        b[img.rsrc_raw + i] = img.resources.bytes[i];
    return img;
}

} // namespace fixture
