// pe_fixture.cpp - the in-memory PE images that the reader tests start from.

#include "pe_fixture.h"

#include <map>

namespace fixture {

// Builds small 32-bit PE images in memory, byte by byte. standard_image first makes the resource
// tree, since its size sets the file's length and several header fields, then writes headers,
// section table, code and data. build_resources lays out the tree from raw items; the version item
// is nested from version_node calls by version_resource. The writers put16, put32 and put_text
// lengthen the buffer when they write past its end, so a wrong offset grows the image instead of
// failing.
void put16(Bytes& b, std::size_t off, std::uint16_t v) {
    if (b.size() < off + 2)
        b.resize(off + 2);
    b[off] = v & 0xFF;
    b[off + 1] = v >> 8;
}

void put32(Bytes& b, std::size_t off, std::uint32_t v) {
    put16(b, off, v & 0xFFFF);
    put16(b, off + 2, v >> 16);
}

void put_text(Bytes& b, std::size_t off, const std::string& s) {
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

// Works in two passes: the first gives each record its offset, the second writes, because a
// directory entry must hold the offset of a record that lies further on. The order is root, type
// directories, language directories, data entries, data.
ResourceTree build_resources(std::uint32_t section_rva, const std::vector<ResourceItem>& items) {
    // The map sorts the types upward, whatever order the items come in; within a type the items
    // keep their order.
    std::map<std::uint32_t, std::vector<std::size_t>> by_type; // type -> item indices
    for (std::size_t i = 0; i < items.size(); ++i)
        by_type[items[i].type].push_back(i);

    ResourceTree t;
    // A directory is a 16-byte header and 8 bytes an entry. With two bitmaps and one version the
    // root ends at 32, the type directories start at 32 and 64, and the language directories at
    // 88.
    std::uint32_t pos = 16 + 8 * std::uint32_t(by_type.size());
    for (const auto& [type, list] : by_type) {
        t.type_dir_offsets.push_back(pos);
        pos += 16 + 8 * std::uint32_t(list.size());
    }
    std::vector<std::uint32_t> lang_dir(items.size()), entry(items.size()), data(items.size());
    for (const auto& [type, list] : by_type)
        for (std::size_t i : list) {
            lang_dir[i] = pos;
            pos += 16 + 8;
        }
    for (const auto& [type, list] : by_type)
        for (std::size_t i : list) {
            entry[i] = pos;
            pos += 16;
        }
    for (const auto& [type, list] : by_type)
        for (std::size_t i : list) {
            data[i] = pos;
            pos += (std::uint32_t(items[i].data.size()) + 3) & ~3u;
        }
    t.bytes.assign(pos, 0);

    put16(t.bytes, 14, std::uint16_t(by_type.size()));
    std::size_t ti = 0;
    for (const auto& [type, list] : by_type) {
        put32(t.bytes, 16 + 8 * ti, type);
        // The top bit marks the target as another directory; without it, as in the language entry
        // below, the offset is that of a data entry.
        put32(t.bytes, 20 + 8 * ti, 0x80000000u | t.type_dir_offsets[ti]);
        std::uint32_t dir = t.type_dir_offsets[ti];
        put16(t.bytes, dir + 14, std::uint16_t(list.size()));
        for (std::size_t k = 0; k < list.size(); ++k) {
            std::size_t i = list[k];
            put32(t.bytes, dir + 16 + 8 * k, items[i].id);
            put32(t.bytes, dir + 20 + 8 * k, 0x80000000u | lang_dir[i]);
            put16(t.bytes, lang_dir[i] + 14, 1);
            put32(t.bytes, lang_dir[i] + 16, items[i].language);
            put32(t.bytes, lang_dir[i] + 20, entry[i]);
            // Unlike the offsets in the tree, which count from its start, a data entry holds an
            // RVA, so the tree fits only the section address given.
            put32(t.bytes, entry[i], section_rva + data[i]);
            put32(t.bytes, entry[i] + 4, std::uint32_t(items[i].data.size()));
            for (std::size_t j = 0; j < items[i].data.size(); ++j)
                t.bytes[data[i] + j] = items[i].data[j];
        }
        ++ti;
    }
    // These lists follow the tree's order, by type and then by item, which differs from the
    // caller's order when the types come unsorted.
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

// Lays out one block: three 16-bit fields, the key, then the value and each child on 4-byte
// boundaries. Padding is counted from the block's own start, which holds in the finished resource
// because a parent places its children on such boundaries too.
Bytes version_node(const std::u16string& key, const Bytes& value, std::uint16_t value_length,
                   std::uint16_t type, const std::vector<Bytes>& children) {
    Bytes b(6, 0);
    Bytes k = utf16(key);
    b.insert(b.end(), k.begin(), k.end());
    pad4(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const Bytes& c : children) {
        pad4(b);
        b.insert(b.end(), c.begin(), c.end());
    }
    // Written last, since the children count in the length; padding that a parent adds after this
    // block does not.
    put16(b, 0, std::uint16_t(b.size()));
    put16(b, 2, value_length);
    put16(b, 4, type);
    return b;
}

Bytes version_resource(const std::uint16_t (&file)[4], const std::uint16_t (&product)[4],
                       const std::vector<std::pair<std::u16string, std::u16string>>& strings) {
    Bytes fixed(52, 0);
    put32(fixed, 0, 0xFEEF04BDu);
    put32(fixed, 4, 0x00010000u);
    put32(fixed, 8, std::uint32_t(file[0]) << 16 | file[1]);
    put32(fixed, 12, std::uint32_t(file[2]) << 16 | file[3]);
    put32(fixed, 16, std::uint32_t(product[0]) << 16 | product[1]);
    put32(fixed, 20, std::uint32_t(product[2]) << 16 | product[3]);
    std::vector<Bytes> entries;
    for (const auto& [key, value] : strings) {
        Bytes v = utf16(value);
        entries.push_back(version_node(key, v, std::uint16_t(v.size() / 2), 1, {}));
    }
    // The key spells language 0x0409 and code page 0x04E4, which is 1252, the same pair the
    // Translation value holds.
    Bytes table = version_node(u"040904E4", {}, 0, 1, entries);
    Bytes sfi = version_node(u"StringFileInfo", {}, 0, 1, {table});
    Bytes translation(4, 0);
    put16(translation, 0, 0x0409);
    put16(translation, 2, 1252);
    Bytes var = version_node(u"Translation", translation, 4, 0, {});
    Bytes vfi = version_node(u"VarFileInfo", {}, 0, 1, {var});
    return version_node(u"VS_VERSION_INFO", fixed, 52, 0, {sfi, vfi});
}

// A tiny 8-bit picture: 2 x 1 pixels, two colours.
static Bytes small_bitmap(std::uint8_t colour) {
    // A 40-byte header, two 4-byte colours and one row padded to 4 bytes, 52 in all. The parameter
    // changes one palette byte, enough to tell two pictures apart.
    Bytes b(40 + 8 + 4, 0);
    put32(b, 0, 40);
    put32(b, 4, 2);
    put32(b, 8, 1);
    put16(b, 12, 1);
    put16(b, 14, 8);
    put32(b, 32, 2);
    b[40] = colour;
    b[48] = 1;
    return b;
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
    // Rounded up to the file alignment of 0x200: the tree's 0x284 bytes take 0x400, and the zeros
    // left behind it give tests room to add to the tree.
    std::uint32_t rsrc_size = (std::uint32_t(img.resources.bytes.size()) + 0x1FF) & ~0x1FFu;

    Bytes& b = img.bytes;
    b.assign(img.rsrc_raw + rsrc_size, 0);
    b[0] = 'M';
    b[1] = 'Z';
    put32(b, 0x3C, img.pe_header);
    put_text(b, img.pe_header, "PE");
    put16(b, img.file_header, 0x14C);
    put16(b, img.file_header + 2, 3);
    // 224 is 96 bytes of fixed fields and 16 directories of 8 bytes, the count written at offset
    // 92.
    put16(b, img.file_header + 16, 224);
    put16(b, img.file_header + 18, 0x2102); // executable, 32-bit, DLL
    std::uint32_t oh = img.optional_header;
    put16(b, oh, 0x10B);
    put32(b, oh + 16, TEXT_RVA);
    put32(b, oh + 28, IMAGE_BASE);
    put32(b, oh + 32, 0x1000);
    put32(b, oh + 36, 0x200);
    put16(b, oh + 40, 4);
    put16(b, oh + 48, 4);
    put32(b, oh + 56, 0x4000 + rsrc_size);
    put32(b, oh + 60, header_size);
    put16(b, oh + 68, 2);
    put32(b, oh + 92, 16);
    put32(b, img.data_dirs + 0, DATA_RVA + EXPORT_DIR);
    put32(b, img.data_dirs + 4, 0x60);
    put32(b, img.data_dirs + 8, DATA_RVA + IMPORT_DIR);
    put32(b, img.data_dirs + 12, 20);
    put32(b, img.data_dirs + 16, RSRC_RVA);
    put32(b, img.data_dirs + 20, std::uint32_t(img.resources.bytes.size()));
    put32(b, img.data_dirs + 40, DATA_RVA + RELOC_DIR);
    put32(b, img.data_dirs + 44, 16);

    // .text is shorter in memory (0x10) than in the file (0x200), so reads between the two show
    // which limit a check uses.
    struct Sec {
        const char* name;
        std::uint32_t rva, vsize, raw, raw_size, flags;
    } secs[3] = {{".text", TEXT_RVA, 0x10, text_raw, text_size, 0x60000020},
                 {".data", DATA_RVA, DATA_SIZE, img.data_raw, DATA_SIZE, 0xC0000040},
                 {".rsrc", RSRC_RVA, std::uint32_t(img.resources.bytes.size()), img.rsrc_raw,
                  rsrc_size, 0x40000040}};
    for (int i = 0; i < 3; ++i) {
        std::uint32_t s = img.section_table + 40 * i;
        for (int k = 0; secs[i].name[k]; ++k)
            b[s + k] = static_cast<std::uint8_t>(secs[i].name[k]);
        put32(b, s + SEC_VSIZE, secs[i].vsize);
        put32(b, s + SEC_RVA, secs[i].rva);
        put32(b, s + SEC_RAW_SIZE, secs[i].raw_size);
        put32(b, s + SEC_RAW_OFFSET, secs[i].raw);
        put32(b, s + 36, secs[i].flags);
    }
    // Each byte is a one-byte x86 return, so a routine may start at any of the 16.
    for (std::uint32_t i = 0; i < 0x10; ++i)
        b[text_raw + i] = 0xC3;

    // .data: ImportTable at 0, Linkage at 0x20 (with a relocated address at
    // 0x24), the export directory, an import directory of the null
    // descriptor only, and one relocation block.
    std::uint32_t d = img.data_raw;
    put32(b, d + 0, 0x0F);
    put32(b, d + 0x20, 0x13);
    put32(b, d + 0x24, IMAGE_BASE + TEXT_RVA);
    std::uint32_t e = d + EXPORT_DIR;
    put32(b, e + 12, DATA_RVA + EXPORT_NAME);
    // First ordinal 1: the indices 0 and 1 in the ordinal table become ordinals 1 and 2.
    put32(b, e + 16, 1);
    put32(b, e + 20, 2);
    put32(b, e + 24, 2);
    put32(b, e + 28, DATA_RVA + EXPORT_FUNCTIONS);
    put32(b, e + 32, DATA_RVA + EXPORT_NAMES);
    put32(b, e + 36, DATA_RVA + EXPORT_ORDINALS);
    put_text(b, d + EXPORT_NAME, "Test.gau");
    put32(b, d + EXPORT_FUNCTIONS, DATA_RVA + 0x00);
    put32(b, d + EXPORT_FUNCTIONS + 4, DATA_RVA + 0x20);
    put32(b, d + EXPORT_NAMES, DATA_RVA + 0x180);
    put32(b, d + EXPORT_NAMES + 4, DATA_RVA + 0x190);
    put16(b, d + EXPORT_ORDINALS, 0);
    put16(b, d + EXPORT_ORDINALS + 2, 1);
    put_text(b, d + 0x180, "ImportTable");
    put_text(b, d + 0x190, "Linkage");
    std::uint32_t r = d + RELOC_DIR;
    // Block page 0x2000 and size 16: 8 of header and four 2-byte entries, each a type in the top 4
    // bits and an offset into the page.
    put32(b, r, DATA_RVA);
    put32(b, r + 4, 16);
    put16(b, r + 8, 0x3024);  // HIGHLOW at 0x2024
    put16(b, r + 10, 0x3028); // HIGHLOW at 0x2028
    put16(b, r + 12, 0x302C); // HIGHLOW at 0x202C
    put16(b, r + 14, 0x0000); // padding

    for (std::size_t i = 0; i < img.resources.bytes.size(); ++i)
        b[img.rsrc_raw + i] = img.resources.bytes[i];
    return img;
}

} // namespace fixture
