// pe_reader.cpp - parses a 32-bit PE image held in memory, checking every
// offset and size before it reads the bytes behind it: the DOS, file and
// optional headers, the section table and the entry point here, then each
// directory by the file that reads it (pe_internal.h lists them).

#include "pe_reader.h"

#include "lib/formats/text_escape.h"
#include "lib/tool_base/input_file.h"
#include "pe_internal.h"

#include <algorithm>

namespace pe {
namespace {

using detail::ByteReader;
namespace f = format;

constexpr std::uint32_t MAX_SECTIONS = 96; // what the Windows loader accepts

// The DOS header, the PE signature and the file header; gives the file
// header and the offset of the optional header that follows it.
f::FileHeader read_file_header(const ByteReader& b, std::uint64_t& optional_offset) {
    if (b.size() < sizeof(f::DosHeader))
        b.fail("too short for a DOS header (" + std::to_string(b.size()) + " bytes)");
    const auto dos = b.record<f::DosHeader>(0, "DOS header");
    if (dos.e_magic != f::DOS_SIGNATURE)
        b.fail("no MZ signature: not a Windows executable or library");
    std::uint32_t pe_off = dos.e_lfanew;
    // The new header may not overlap the DOS header, and the order of the tests keeps the
    // subtraction from wrapping.
    if (pe_off < sizeof(f::DosHeader) || pe_off > b.size() ||
        b.size() - pe_off < f::PE_SIGNATURE_SIZE)
        b.fail("PE header offset " + hex(pe_off) + " lies outside the file");
    b.need(pe_off, f::PE_SIGNATURE_SIZE + sizeof(f::FileHeader), "PE signature and file header");
    if (b.u32(pe_off, "PE signature") != f::PE_SIGNATURE)
        b.fail("no PE signature at offset " + hex(pe_off));
    const std::uint64_t fh = pe_off + f::PE_SIGNATURE_SIZE;
    // The optional header follows the file header directly. Its length is given in the file
    // header, so the caller needs both results to go on.
    optional_offset = fh + sizeof(f::FileHeader);
    return b.record<f::FileHeader>(fh, "file header");
}

void read_optional_header(PeImage& img, const ByteReader& b, std::uint64_t oh,
                          std::uint16_t opt_size) {
    // The magic is the first field and says which layout the rest has, so it must be present
    // before anything else is judged. The full length is tested only after it, which lets a 64-bit
    // image get its own message instead of one about sizes.
    if (opt_size < sizeof(f::OptionalHeader32::Magic))
        b.fail("optional header size " + std::to_string(opt_size) + " is too small");
    b.need(oh, opt_size, "optional header");
    // Checked above: opt_size bytes lie in the file; fields beyond them read as zero.
    const auto opt = formats::load_prefix<f::OptionalHeader32>(img.bytes().data() + oh, opt_size);
    img.optional_magic = opt.Magic;
    if (img.optional_magic == f::PE32_PLUS_MAGIC)
        b.fail("a PE32+ (64-bit) image; only 32-bit PE32 images are read");
    if (img.optional_magic != f::PE32_MAGIC)
        b.fail("unknown optional header magic " + hex(img.optional_magic));
    // From here on the fixed fields are known to come from the file and not from the zero fill of
    // load_prefix.
    if (opt_size < f::OPTIONAL_HEADER32_FIXED_SIZE)
        b.fail("optional header size " + std::to_string(opt_size) + " is smaller than the " +
               std::to_string(f::OPTIONAL_HEADER32_FIXED_SIZE) + " bytes of a PE32 header");
    img.entry_point_rva = opt.AddressOfEntryPoint;
    img.image_base = opt.ImageBase;
    img.section_alignment = opt.SectionAlignment;
    img.file_alignment = opt.FileAlignment;
    img.os_version[0] = opt.MajorOperatingSystemVersion;
    img.os_version[1] = opt.MinorOperatingSystemVersion;
    img.subsystem_version[0] = opt.MajorSubsystemVersion;
    img.subsystem_version[1] = opt.MinorSubsystemVersion;
    img.size_of_image = opt.SizeOfImage;
    img.size_of_headers = opt.SizeOfHeaders;
    img.checksum = opt.CheckSum;
    img.subsystem = opt.Subsystem;
    img.dll_characteristics = opt.DllCharacteristics;
    std::uint32_t n_dirs = opt.NumberOfRvaAndSizes;
    // This bound also keeps the loop below inside the DataDirectory array of the header record.
    if (n_dirs > f::MAX_DATA_DIRECTORIES)
        b.fail("optional header declares " + std::to_string(n_dirs) +
               " data directories; at most 16 exist");
    // The directories must lie inside the declared header size, or zero fill would pass for
    // entries of the file. Sixteen of them need 96 + 16 * 8 = 224 bytes. Fewer are allowed, and
    // parse treats the absent ones as empty.
    if (f::OPTIONAL_HEADER32_FIXED_SIZE + std::uint64_t(n_dirs) * sizeof(f::DataDirectory) >
        opt_size)
        b.fail("optional header (" + std::to_string(opt_size) + " bytes) is too small for its " +
               std::to_string(n_dirs) + " data directories");
    for (std::uint32_t i = 0; i < n_dirs; ++i)
        img.data_directories.push_back(
            DataDirectory{opt.DataDirectory[i].VirtualAddress, opt.DataDirectory[i].Size});
}

// Each section is checked against the file, the address space and the sections before it, then
// stored. The lookups by RVA rely on these checks and do not repeat them.
void read_sections(PeImage& img, const ByteReader& b, std::uint64_t st, std::uint16_t count) {
    if (count == 0)
        b.fail("the image has no sections");
    if (count > MAX_SECTIONS)
        b.fail("the image claims " + std::to_string(count) + " sections; at most " +
               std::to_string(MAX_SECTIONS) + " are allowed");
    constexpr std::uint32_t header_size = sizeof(f::SectionHeader);
    b.need(st, std::uint64_t(count) * header_size, "section table");
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto h =
            b.record<f::SectionHeader>(st + std::uint64_t(i) * header_size, "section header");
        Section sec;
        // Eight bytes of the file's choosing: kept printable, as every
        // message and listing shows them.
        sec.name = formats::escaped(
            std::string_view(h.Name, std::find(h.Name, h.Name + sizeof h.Name, '\0')));
        sec.virtual_size = h.VirtualSize;
        sec.virtual_address = h.VirtualAddress;
        sec.raw_size = h.SizeOfRawData;
        sec.raw_offset = h.PointerToRawData;
        sec.characteristics = h.Characteristics;
        // A section without file data, such as one of zeroed variables, may hold any file offset,
        // so the offset is tested only when there are bytes to read.
        if (sec.raw_size != 0)
            b.need(sec.raw_offset, sec.raw_size, "data of section " + sec.name);
        if (std::uint64_t(sec.virtual_address) + sec.memory_bytes() > 0xFFFFFFFFu)
            b.fail("section " + sec.name + " extends past the 4 GiB address space");
        for (const Section& o : img.sections) {
            std::uint64_t a0 = sec.virtual_address, a1 = a0 + sec.memory_bytes();
            std::uint64_t b0 = o.virtual_address, b1 = b0 + o.memory_bytes();
            // Both ranges exclude their end, so sections that merely touch are accepted: 0x1000 to
            // 0x2000 and 0x2000 to 0x3000 do not overlap. Comparing with the earlier sections is
            // enough, as every pair meets once that way.
            if (a0 < b1 && b0 < a1)
                b.fail("sections " + o.name + " and " + sec.name + " overlap in memory");
        }
        img.sections.push_back(sec);
    }
}

// The loader runs the entry point as it loads the library: it must be code,
// and code the file holds (past that the loader gives zeros).
void check_entry_point(const PeImage& img, const ByteReader& b) {
    if (img.entry_point_rva == 0)
        return;
    const Section* s = img.section_at(img.entry_point_rva);
    if (s == nullptr || !s->executable())
        b.fail("the entry point at RVA " + hex(img.entry_point_rva) +
               " lies outside the library's code");
    if (img.entry_point_rva - s->virtual_address >= s->loaded_file_bytes())
        b.fail("the entry point at RVA " + hex(img.entry_point_rva) +
               " lies past the code the file holds for section " + s->name +
               " (the loader gives zeros there)");
}

} // namespace

PeImage PeImage::load(const std::string& path) {
    return parse(gaugeview::InputFile::check(path, "the gauge library", MAX_LIBRARY_BYTES).read(),
                 path);
}

PeImage PeImage::parse(std::vector<std::uint8_t> bytes, const std::string& path) {
    PeImage img;
    img.bytes_ = std::move(bytes);
    img.path_ = path;
    ByteReader b(img.bytes_, img.path_);

    std::uint64_t oh = 0;
    const f::FileHeader file = read_file_header(b, oh);
    img.machine = file.Machine;
    img.time_date_stamp = file.TimeDateStamp;
    img.characteristics = file.Characteristics;
    read_optional_header(img, b, oh, file.SizeOfOptionalHeader);
    read_sections(img, b, oh + file.SizeOfOptionalHeader, file.NumberOfSections);
    check_entry_point(img, b);

    auto directory = [&img](std::uint32_t i) {
        return i < img.data_directories.size() ? img.data_directories[i] : DataDirectory{};
    };
    detail::parse_exports(img, directory(f::DIRECTORY_EXPORT));
    detail::parse_imports(img, directory(f::DIRECTORY_IMPORT));
    DataDirectory res = directory(f::DIRECTORY_RESOURCE);
    if (res.rva != 0 || res.size != 0) {
        img.resource_rva_ = res.rva;
        img.resource_size_ = res.size;
        detail::read_resources(img, res.rva, res.size, img.resources_);
    }
    detail::parse_relocations(img, directory(f::DIRECTORY_BASE_RELOCATION));
    img.version_ = detail::read_version(img);
    return img;
}

} // namespace pe
