// gauinfo - prints what a gauge library holds: headers, sections, exports,
// imports, relocations, version information and resources.
//   gauinfo <file.gau>...          full listing
//   gauinfo --sizes <file.gau>...  one line each: total bytes, bitmap bytes, the rest

#include "tools/dib/dib_reader.h"
#include "tools/pe_reader/pe_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string version_text(const std::uint16_t (&v)[4]) {
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
           std::to_string(v[3]);
}

// Prints the full listing from fields the parser has already filled in; only the version, the
// resources and the bitmap pictures are fetched along the way.
void dump(const pe::PeImage& img) {
    std::printf("%s\n", img.path().c_str());
    std::printf("  machine 0x%X  characteristics 0x%04X  time stamp 0x%08X\n", img.machine,
                img.characteristics, img.time_date_stamp);
    std::printf("  optional magic 0x%X  image base 0x%08X  entry RVA 0x%X  size of image 0x%X\n",
                img.optional_magic, img.image_base, img.entry_point_rva, img.size_of_image);
    std::printf("  OS %u.%u  subsystem %u %u.%u  dll characteristics 0x%04X\n", img.os_version[0],
                img.os_version[1], img.subsystem, img.subsystem_version[0],
                img.subsystem_version[1], img.dll_characteristics);
    std::printf("  sections:\n");
    for (const pe::Section& s : img.sections)
        std::printf("    %-8s RVA 0x%06X vsize 0x%06X raw 0x%06X+0x%06X flags 0x%08X\n",
                    s.name.c_str(), s.virtual_address, s.virtual_size, s.raw_offset, s.raw_size,
                    s.characteristics);
    std::printf("  export name \"%s\"\n", img.dll_name.c_str());
    for (const pe::Export& e : img.exports)
        std::printf("    @%u %-16s RVA 0x%06X %s\n", e.ordinal,
                    e.name.empty() ? "(no name)" : e.name.c_str(), e.rva,
                    e.in_code_section ? "code" : "data");
    std::printf("  imports: %zu\n", img.imported_dlls.size());
    for (const std::string& d : img.imported_dlls)
        std::printf("    %s\n", d.c_str());
    std::printf("  base relocations: %u\n", img.relocation_count);
    if (auto v = img.version()) {
        std::printf("  file version %s  product version %s\n",
                    version_text(v->file_version).c_str(),
                    version_text(v->product_version).c_str());
        for (const auto& [k, val] : v->strings)
            std::printf("    %s = \"%s\"\n", k.c_str(), val.c_str());
    } else {
        std::printf("  no version resource\n");
    }
    std::printf("  resources:\n");
    for (const pe::Resource& r : img.resources()) {
        std::string type = r.type_name.empty() ? std::to_string(r.type) : "\"" + r.type_name + "\"";
        char id[16];
        std::snprintf(id, sizeof id, "0x%X", r.id);
        std::string picture;
        // Only a bitmap whose type and id are both numeric is decoded, because resource() looks up
        // by number. The other resources are listed without a picture size.
        if (r.type_name.empty() && r.type == pe::RT_BITMAP_TYPE && r.id_name.empty()) {
            try {
                dib::Bitmap bm = dib::decode(*img.resource(r.type, r.id), "");
                picture = "  " + std::to_string(bm.width) + " x " + std::to_string(bm.height) +
                          ", " + std::to_string(bm.palette_entries) + " colours";
            } catch (const dib::DibError& e) {
                picture = std::string("  bad picture") + e.what();
            }
        }
        // The quoted id is a temporary string, which lives until the end of this full expression,
        // so its c_str() stays valid throughout the printf call.
        std::printf("    type %-4s id %-8s lang %-5u %u bytes%s\n", type.c_str(),
                    r.id_name.empty() ? id : ("\"" + r.id_name + "\"").c_str(), r.language, r.size,
                    picture.c_str());
    }
}

// Lowest byte first: 78 56 34 12 in the file gives 0x12345678. The casts keep a top byte of 0x80
// or more from being shifted into the sign of an int. There is no range check, so the caller must
// know that off + 3 lies inside the vector.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t off) {
    return std::uint32_t(b[off]) | std::uint32_t(b[off + 1]) << 8 |
           std::uint32_t(b[off + 2]) << 16 | std::uint32_t(b[off + 3]) << 24;
}

// Bytes the file holds only to align sections: past each section's contents,
// and between the headers and the first section.
std::uint64_t alignment_padding(const pe::PeImage& img) {
    const auto& b = img.bytes();
    std::uint32_t pe_off = le32(b, 0x3C); // checked by the parser
    std::uint32_t optional_size = b[pe_off + 20] | (b[pe_off + 21] << 8);
    // The headers end after the 4-byte signature, the 20-byte file header, the optional header and
    // 40 bytes for each section. With pe_off 128, an optional size of 224 and 4 sections that is
    // 128 + 24 + 224 + 160 = 536; if the first section's data starts at 1024, the gap adds 488
    // bytes.
    std::uint64_t headers = pe_off + 24 + optional_size + 40 * std::uint64_t(img.sections.size());
    std::uint64_t first_raw = b.size();
    std::uint64_t padding = 0;
    for (const pe::Section& s : img.sections) {
        // A section without bytes in the file has no padding, and its raw offset, which may be 0,
        // must not pull first_raw down.
        if (s.raw_size == 0)
            continue;
        first_raw = std::min<std::uint64_t>(first_raw, s.raw_offset);
        // A raw size of 0x200 with a virtual size of 0x1A4 adds 0x5C bytes. A virtual size of 0 is
        // left out, as the whole section would otherwise count as padding.
        if (s.virtual_size != 0 && s.raw_size > s.virtual_size)
            padding += s.raw_size - s.virtual_size;
    }
    if (first_raw > headers)
        padding += first_raw - headers;
    return padding;
}

void sizes(const pe::PeImage& img) {
    std::uint64_t bitmaps = 0;
    // Bitmaps with a named id count here too, since only the type is tested. The figure "beyond"
    // is the rest of the file, alignment padding included.
    for (const pe::Resource& r : img.resources())
        if (r.type_name.empty() && r.type == pe::RT_BITMAP_TYPE)
            bitmaps += r.size;
    std::uint64_t total = img.bytes().size();
    std::string name = img.path();
    // Either kind of slash ends the directory part, so paths of both styles are cut to the file
    // name; a path without one is printed whole.
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name = name.substr(slash + 1);
    std::printf("%-26s %7llu bytes total %7llu in bitmaps %6llu beyond (%llu of them alignment "
                "padding)\n",
                name.c_str(), static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(bitmaps),
                static_cast<unsigned long long>(total - bitmaps),
                static_cast<unsigned long long>(alignment_padding(img)));
}

} // namespace

int main(int argc, char** argv) {
    bool size_only = argc > 1 && std::strcmp(argv[1], "--sizes") == 0;
    int first = size_only ? 2 : 1;
    // The option counts only as the first argument. Given alone, it leaves argc at 2 and first at
    // 2, so the usage text is printed.
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s [--sizes] <file.gau>...\n", argv[0]);
        return 2;
    }
    int status = 0;
    for (int i = first; i < argc; ++i) {
        // The try covers one file, so a damaged library is reported and the remaining files are
        // still read. The exit status is then 1 even if later files succeed, while 2 is kept for
        // wrong usage.
        try {
            pe::PeImage img = pe::PeImage::load(argv[i]);
            if (size_only)
                sizes(img);
            else
                dump(img);
        } catch (const pe::PeError& e) {
            std::fprintf(stderr, "gauinfo: %s\n", e.what());
            status = 1;
        }
    }
    return status;
}
