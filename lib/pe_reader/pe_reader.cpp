// pe_reader.cpp - parses a 32-bit PE image held in memory, checking every
// offset and size before it reads the bytes behind it.

#include "pe_reader.h"

#include "lib/formats/text_escape.h"
#include "lib/tool_base/file_io.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>

namespace pe {
namespace {

namespace f = format;

constexpr std::uint32_t MAX_SECTIONS = 96; // what the Windows loader accepts
constexpr std::uint32_t MAX_EXPORTS = 65536;
constexpr std::uint32_t MAX_IMPORT_DLLS = 4096;
constexpr std::uint32_t MAX_RESOURCES = 65536;

} // namespace

std::string hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
    return buf;
}

namespace {

// Bounds-checked little-endian access to a byte range; every failure names
// the file and what was being read.
class ByteReader {
  public:
    ByteReader(const std::vector<std::uint8_t>& b, const std::string& path) : b_(b), path_(path) {}

    [[noreturn]] void fail(const std::string& what) const { throw PeError(path_, what); }

    void need(std::uint64_t offset, std::uint64_t size, const std::string& what) const {
        if (offset > b_.size() || size > b_.size() - offset)
            fail(what + " (file offset " + hex(offset) + ", " + std::to_string(size) +
                 " bytes) lies beyond the end of the file (" + std::to_string(b_.size()) +
                 " bytes)");
    }
    std::uint16_t u16(std::uint64_t off, const std::string& what) const {
        need(off, 2, what);
        return static_cast<std::uint16_t>(b_[off] | (b_[off + 1] << 8));
    }
    std::uint32_t u32(std::uint64_t off, const std::string& what) const {
        need(off, 4, what);
        return static_cast<std::uint32_t>(b_[off]) |
               (static_cast<std::uint32_t>(b_[off + 1]) << 8) |
               (static_cast<std::uint32_t>(b_[off + 2]) << 16) |
               (static_cast<std::uint32_t>(b_[off + 3]) << 24);
    }
    // The record of type T at `off`.
    template <class T> T record(std::uint64_t off, const std::string& what) const {
        need(off, sizeof(T), what);
        return formats::load<T>(b_.data() + off);
    }
    std::size_t size() const { return b_.size(); }
    const std::vector<std::uint8_t>& data() const { return b_; }
    const std::string& path() const { return path_; }

  private:
    const std::vector<std::uint8_t>& b_;
    const std::string& path_;
};

} // namespace

std::string utf16_to_utf8(const std::vector<std::uint16_t>& units) {
    std::string out;
    auto put = [&out](std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            put(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            put(0xFFFD);
        } else {
            put(u);
        }
    }
    return out;
}

std::optional<std::string> VersionInfo::string(const std::string& key) const {
    for (const auto& [k, v] : strings)
        if (k == key)
            return v;
    return std::nullopt;
}

std::uint32_t Section::loaded_file_bytes() const {
    const std::uint64_t step = LOADER_SECTOR_BYTES, page = LOADER_PAGE_BYTES;
    const std::uint64_t mapped = (std::uint64_t(raw_size) + step - 1) / step * step;
    const std::uint64_t extent = virtual_size != 0 ? virtual_size : raw_size;
    return static_cast<std::uint32_t>(std::min(mapped, (extent + page - 1) / page * page));
}

bool PeImage::read_loaded(std::uint32_t rva, void* out, std::uint32_t size) const {
    if (std::uint64_t(rva) + size > size_of_image)
        return false;
    auto* to = static_cast<std::uint8_t*>(out);
    for (std::uint32_t i = 0; i < size; ++i) {
        const std::uint32_t at = rva + i;
        std::uint64_t from = at < size_of_headers ? at : bytes_.size(); // past the file: a zero
        for (const Section& s : sections) {
            if (at >= s.virtual_address && at - s.virtual_address < s.loaded_file_bytes()) {
                from = std::uint64_t(s.raw_offset) + (at - s.virtual_address);
                break;
            }
        }
        to[i] = from < bytes_.size() ? bytes_[std::size_t(from)] : 0;
    }
    return true;
}

const Section* PeImage::section_at(std::uint32_t rva) const {
    for (const Section& s : sections) {
        if (rva >= s.virtual_address && rva - std::uint64_t(s.virtual_address) < s.memory_bytes())
            return &s;
    }
    return nullptr;
}

std::optional<std::uint32_t> PeImage::rva_to_offset(std::uint32_t rva) const {
    for (const Section& s : sections) {
        // Only the bytes the file actually holds for the section count; past
        // its raw data (or past its virtual size) there is nothing to read.
        if (rva >= s.virtual_address && rva - std::uint64_t(s.virtual_address) < s.file_bytes())
            return static_cast<std::uint32_t>(s.raw_offset + (rva - s.virtual_address));
    }
    return std::nullopt;
}

namespace {

// Where `size` bytes at `rva` start in the file, all inside one section's file data.
std::uint32_t locate(const PeImage& img, std::uint32_t rva, std::uint64_t size,
                     const std::string& what) {
    for (const Section& s : img.sections) {
        std::uint64_t span = s.file_bytes();
        std::uint64_t start = s.virtual_address;
        if (rva >= start && rva - start < span) {
            if (rva - start + size > span)
                throw PeError(img.path(), what + " at RVA " + hex(rva) + " (" +
                                              std::to_string(size) +
                                              " bytes) runs past the end of section " + s.name);
            return static_cast<std::uint32_t>(s.raw_offset + (rva - start));
        }
    }
    if (size == 0) {
        // An empty range at the very end of a section is still inside it.
        for (const Section& s : img.sections) {
            if (rva == std::uint64_t(s.virtual_address) + s.file_bytes())
                return static_cast<std::uint32_t>(s.raw_offset + s.file_bytes());
        }
    }
    throw PeError(img.path(), what + " at RVA " + hex(rva) + " lies in no section's file data");
}

} // namespace

std::vector<std::uint8_t> PeImage::read(std::uint32_t rva, std::uint32_t size) const {
    std::uint32_t off = locate(*this, rva, size, "data");
    return std::vector<std::uint8_t>(bytes_.begin() + off, bytes_.begin() + off + size);
}

std::uint32_t PeImage::read_u32(std::uint32_t rva) const {
    std::uint32_t off = locate(*this, rva, 4, "word");
    return ByteReader(bytes_, path_).u32(off, "word");
}

std::string PeImage::read_string(std::uint32_t rva, std::uint32_t max_length) const {
    // The string may not leave the file data of the section it starts in.
    std::uint32_t off = locate(*this, rva, 1, "string");
    const Section* s = section_at(rva);
    std::uint64_t end = std::uint64_t(s->raw_offset) + s->file_bytes();
    std::string out;
    for (std::uint64_t i = off; i < end; ++i) {
        if (bytes_[i] == 0)
            return out;
        if (out.size() >= max_length)
            throw PeError(path_, "string at RVA " + hex(rva) + " is longer than " +
                                     std::to_string(max_length) + " bytes");
        out += static_cast<char>(bytes_[i]);
    }
    throw PeError(path_,
                  "string at RVA " + hex(rva) + " has no terminating zero in section " + s->name);
}

const Export* PeImage::find_export(const std::string& name) const {
    for (const Export& e : exports)
        if (e.name == name)
            return &e;
    return nullptr;
}

std::vector<std::uint32_t> PeImage::resource_ids(std::uint32_t type) const {
    std::vector<std::uint32_t> ids;
    for (const Resource& r : resources_)
        if (r.type_name.empty() && r.type == type && r.id_name.empty() &&
            std::find(ids.begin(), ids.end(), r.id) == ids.end())
            ids.push_back(r.id);
    return ids;
}

std::optional<std::vector<std::uint8_t>> PeImage::resource(std::uint32_t type,
                                                           std::uint32_t id) const {
    for (const Resource& r : resources_)
        if (r.type_name.empty() && r.type == type && r.id_name.empty() && r.id == id) {
            // Checked at parse time: the data lies inside one section.
            std::uint32_t off = locate(*this, r.data_rva, r.size, "resource data");
            return std::vector<std::uint8_t>(bytes_.begin() + off, bytes_.begin() + off + r.size);
        }
    return std::nullopt;
}

PeImage PeImage::load(const std::string& path) {
    const std::string what = "the gauge library";
    gaugeview::refuse_device_name(path, what);
    // Opening a pipe waits for a writer, and a device never ends: only a
    // plain file is read.
    if (gaugeview::path_kind(path) == gaugeview::PathKind::other)
        throw gaugeview::FileError(path + ": is not a plain file (a pipe, a socket or a device)");
    return parse(gaugeview::read_file(path, what, MAX_LIBRARY_BYTES), path);
}

namespace {

void parse_exports(PeImage& img, const DataDirectory& dir) {
    if (dir.rva == 0 && dir.size == 0)
        return;
    const std::string& p = img.path();
    ByteReader b(img.bytes(), p);
    std::uint32_t off = locate(img, dir.rva, sizeof(f::ExportDirectory), "export directory");
    const auto ed = b.record<f::ExportDirectory>(off, "export directory");
    std::uint32_t name_rva = ed.Name;
    std::uint32_t base = ed.Base;
    std::uint32_t n_functions = ed.NumberOfFunctions;
    std::uint32_t n_names = ed.NumberOfNames;
    std::uint32_t functions_rva = ed.AddressOfFunctions;
    std::uint32_t names_rva = ed.AddressOfNames;
    std::uint32_t ordinals_rva = ed.AddressOfNameOrdinals;
    if (n_functions > MAX_EXPORTS || n_names > MAX_EXPORTS)
        b.fail("export directory claims " + std::to_string(n_functions) + " addresses and " +
               std::to_string(n_names) + " names; more than " + std::to_string(MAX_EXPORTS));
    if (n_names > n_functions)
        b.fail("export directory has more names (" + std::to_string(n_names) +
               ") than addresses (" + std::to_string(n_functions) + ")");
    if (name_rva != 0)
        img.dll_name = img.read_string(name_rva, 260);

    std::uint32_t fn_off = n_functions ? locate(img, functions_rva, std::uint64_t(n_functions) * 4,
                                                "export address table")
                                       : 0;
    std::uint32_t names_off =
        n_names ? locate(img, names_rva, std::uint64_t(n_names) * 4, "export name table") : 0;
    std::uint32_t ords_off =
        n_names ? locate(img, ordinals_rva, std::uint64_t(n_names) * 2, "export ordinal table") : 0;

    std::vector<std::string> names(n_functions);
    for (std::uint32_t i = 0; i < n_names; ++i) {
        std::uint16_t index = b.u16(ords_off + std::uint64_t(i) * 2, "export ordinal table");
        if (index >= n_functions)
            b.fail("export name " + std::to_string(i) + " refers to address " +
                   std::to_string(index) + " of only " + std::to_string(n_functions));
        if (!names[index].empty())
            b.fail("export address " + std::to_string(index) + " carries two names");
        std::string name =
            img.read_string(b.u32(names_off + std::uint64_t(i) * 4, "export name table"), 1024);
        if (name.empty())
            b.fail("export name " + std::to_string(i) + " is empty");
        names[index] = name;
    }
    for (std::uint32_t i = 0; i < n_functions; ++i) {
        std::uint32_t rva = b.u32(fn_off + std::uint64_t(i) * 4, "export address table");
        if (rva == 0)
            continue; // an unused ordinal
        const Section* s = img.section_at(rva);
        img.exports.push_back(Export{names[i], base + i, rva, s != nullptr && s->executable()});
    }
}

void parse_imports(PeImage& img, const DataDirectory& dir) {
    if (dir.rva == 0 && dir.size == 0)
        return;
    ByteReader b(img.bytes(), img.path());
    for (std::uint32_t i = 0;; ++i) {
        if (i >= MAX_IMPORT_DLLS)
            b.fail("import directory has no end within " + std::to_string(MAX_IMPORT_DLLS) +
                   " entries");
        constexpr std::uint32_t size = sizeof(f::ImportDescriptor);
        std::uint32_t off =
            locate(img, static_cast<std::uint32_t>(dir.rva + std::uint64_t(i) * size), size,
                   "import descriptor " + std::to_string(i));
        bool all_zero = true;
        for (std::uint32_t k = 0; k < size; ++k)
            all_zero = all_zero && img.bytes()[off + k] == 0;
        if (all_zero)
            return; // the null descriptor ends the list
        std::uint32_t name_rva = b.record<f::ImportDescriptor>(off, "import descriptor").Name;
        if (name_rva == 0)
            b.fail("import descriptor " + std::to_string(i) + " names no library");
        img.imported_dlls.push_back(img.read_string(name_rva, 260));
    }
}

void parse_relocations(PeImage& img, const DataDirectory& dir) {
    if (dir.rva == 0 && dir.size == 0)
        return;
    ByteReader b(img.bytes(), img.path());
    std::uint32_t off = locate(img, dir.rva, dir.size, "base relocation directory");
    std::uint64_t pos = 0;
    while (pos < dir.size) {
        constexpr std::uint32_t head = sizeof(f::BaseRelocationBlock);
        if (dir.size - pos < head)
            b.fail("base relocation block at RVA " + hex(dir.rva + pos) + " is cut short");
        const auto block = b.record<f::BaseRelocationBlock>(off + pos, "base relocation block");
        std::uint32_t block_size = block.SizeOfBlock;
        if (block_size < head || block_size > dir.size - pos || block_size % 2 != 0)
            b.fail("base relocation block at RVA " + hex(dir.rva + pos) + " has size " +
                   std::to_string(block_size) + " (" + std::to_string(dir.size - pos) +
                   " bytes left in the directory)");
        std::uint32_t page = block.VirtualAddress;
        for (std::uint64_t e = head; e < block_size; e += 2) {
            std::uint16_t entry = b.u16(off + pos + e, "base relocation entry");
            if ((entry >> f::RELOCATION_TYPE_SHIFT) == 0)
                continue; // type 0 only pads a block to a word boundary
            ++img.relocation_count;
            img.relocation_rvas.push_back(page + (entry & f::RELOCATION_OFFSET));
        }
        pos += block_size;
    }
}

// The resource tree: type, name and language levels, then a data entry.
class ResourceWalker {
  public:
    ResourceWalker(PeImage& img, std::uint32_t rva, std::uint32_t size, std::vector<Resource>& out)
        : img_(img), b_(img.bytes(), img.path()), size_(size), out_(out) {
        base_ = locate(img, rva, size, "resource directory");
    }

    void walk() { directory(0, 0, Resource{}); }

  private:
    [[noreturn]] void fail(const std::string& what) const {
        b_.fail("resource directory: " + what);
    }

    void need(std::uint64_t offset, std::uint64_t size, const char* what) const {
        if (offset > size_ || size > size_ - offset)
            fail(std::string(what) + " at offset " + hex(offset) + " lies outside the " +
                 std::to_string(size_) + "-byte resource directory");
    }

    std::string name_at(std::uint32_t offset) const {
        constexpr std::uint32_t head = sizeof(f::ResourceNameLength);
        need(offset, head, "name");
        std::uint16_t length =
            b_.record<f::ResourceNameLength>(base_ + offset, "resource name").Length;
        need(offset + head, std::uint64_t(length) * 2, "name");
        std::vector<std::uint16_t> units(length);
        for (std::uint16_t i = 0; i < length; ++i)
            units[i] = b_.u16(base_ + offset + head + std::uint64_t(i) * 2, "resource name");
        std::string s = utf16_to_utf8(units);
        if (s.empty())
            fail("empty name at offset " + hex(offset));
        return s;
    }

    void directory(std::uint32_t offset, int level, Resource partial) {
        static const char* const levels[] = {"type", "name", "language"};
        if (!visited_.insert(offset).second)
            fail("the directory at offset " + hex(offset) + " is reached twice (a loop)");
        constexpr std::uint32_t head = sizeof(f::ResourceDirectory);
        constexpr std::uint32_t entry_size = sizeof(f::ResourceDirectoryEntry);
        need(offset, head, "directory");
        const auto dir = b_.record<f::ResourceDirectory>(base_ + offset, "resource directory");
        std::uint32_t count = std::uint32_t(dir.NumberOfNamedEntries) + dir.NumberOfIdEntries;
        need(offset + head, std::uint64_t(count) * entry_size, "directory entries");
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint64_t e = base_ + offset + head + std::uint64_t(i) * entry_size;
            const auto entry = b_.record<f::ResourceDirectoryEntry>(e, "resource entry");
            std::uint32_t name = entry.Name;
            std::uint32_t target = entry.OffsetToData;
            Resource r = partial;
            std::string label;
            if (name & f::RESOURCE_NAME_IS_STRING) {
                std::string n = name_at(name & f::RESOURCE_OFFSET_MASK);
                label = "\"" + n + "\"";
                if (level == 0)
                    r.type_name = n;
                else if (level == 1)
                    r.id_name = n;
                else
                    fail("language entry " + std::to_string(i) + " has a name, not a number");
            } else {
                label = hex(name);
                if (level == 0)
                    r.type = name;
                else if (level == 1)
                    r.id = name;
                else
                    r.language = name;
            }
            bool is_dir = (target & f::RESOURCE_DATA_IS_DIRECTORY) != 0;
            std::uint32_t where = target & f::RESOURCE_OFFSET_MASK;
            if (level < 2 && !is_dir)
                fail(std::string(levels[level]) + " entry " + label +
                     " points to data where a directory belongs");
            if (level == 2 && is_dir)
                fail("language entry " + label +
                     " points to a directory: the tree nests deeper than type/name/language");
            if (is_dir) {
                directory(where, level + 1, r);
            } else {
                need(where, sizeof(f::ResourceDataEntry), "data entry");
                const auto data =
                    b_.record<f::ResourceDataEntry>(base_ + where, "resource data entry");
                r.data_rva = data.OffsetToData;
                r.size = data.Size;
                locate(img_, r.data_rva, r.size, "resource data");
                if (out_.size() >= MAX_RESOURCES)
                    fail("more than " + std::to_string(MAX_RESOURCES) + " resources");
                out_.push_back(r);
            }
        }
    }

    PeImage& img_;
    ByteReader b_;
    std::uint32_t size_;
    std::uint32_t base_ = 0;
    std::vector<Resource>& out_;
    std::set<std::uint32_t> visited_;
};

} // namespace

namespace {

// The DOS header, the PE signature and the file header; gives the file
// header and the offset of the optional header that follows it.
f::FileHeader read_file_header(const ByteReader& b, std::uint64_t& optional_offset) {
    if (b.size() < sizeof(f::DosHeader))
        b.fail("too short for a DOS header (" + std::to_string(b.size()) + " bytes)");
    const auto dos = b.record<f::DosHeader>(0, "DOS header");
    if (dos.e_magic != f::DOS_SIGNATURE)
        b.fail("no MZ signature: not a Windows executable or library");
    std::uint32_t pe_off = dos.e_lfanew;
    if (pe_off < sizeof(f::DosHeader) || pe_off > b.size() ||
        b.size() - pe_off < f::PE_SIGNATURE_SIZE)
        b.fail("PE header offset " + hex(pe_off) + " lies outside the file");
    b.need(pe_off, f::PE_SIGNATURE_SIZE + sizeof(f::FileHeader), "PE signature and file header");
    if (b.u32(pe_off, "PE signature") != f::PE_SIGNATURE)
        b.fail("no PE signature at offset " + hex(pe_off));
    const std::uint64_t fh = pe_off + f::PE_SIGNATURE_SIZE;
    optional_offset = fh + sizeof(f::FileHeader);
    return b.record<f::FileHeader>(fh, "file header");
}

void read_optional_header(PeImage& img, const ByteReader& b, std::uint64_t oh,
                          std::uint16_t opt_size) {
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
    if (n_dirs > f::MAX_DATA_DIRECTORIES)
        b.fail("optional header declares " + std::to_string(n_dirs) +
               " data directories; at most 16 exist");
    if (f::OPTIONAL_HEADER32_FIXED_SIZE + std::uint64_t(n_dirs) * sizeof(f::DataDirectory) >
        opt_size)
        b.fail("optional header (" + std::to_string(opt_size) + " bytes) is too small for its " +
               std::to_string(n_dirs) + " data directories");
    for (std::uint32_t i = 0; i < n_dirs; ++i)
        img.data_directories.push_back(
            DataDirectory{opt.DataDirectory[i].VirtualAddress, opt.DataDirectory[i].Size});
}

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
        if (sec.raw_size != 0)
            b.need(sec.raw_offset, sec.raw_size, "data of section " + sec.name);
        if (std::uint64_t(sec.virtual_address) + sec.memory_bytes() > 0xFFFFFFFFu)
            b.fail("section " + sec.name + " extends past the 4 GiB address space");
        for (const Section& o : img.sections) {
            std::uint64_t a0 = sec.virtual_address, a1 = a0 + sec.memory_bytes();
            std::uint64_t b0 = o.virtual_address, b1 = b0 + o.memory_bytes();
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

namespace {

std::optional<VersionInfo> read_version(const PeImage& img);

} // namespace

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
    parse_exports(img, directory(f::DIRECTORY_EXPORT));
    parse_imports(img, directory(f::DIRECTORY_IMPORT));
    DataDirectory res = directory(f::DIRECTORY_RESOURCE);
    if (res.rva != 0 || res.size != 0) {
        img.resource_rva_ = res.rva;
        img.resource_size_ = res.size;
        ResourceWalker(img, res.rva, res.size, img.resources_).walk();
    }
    parse_relocations(img, directory(f::DIRECTORY_BASE_RELOCATION));
    img.version_ = read_version(img);
    return img;
}

namespace {

// One node of a version resource: length, value length, type, UTF-16 key,
// value, then child nodes, each on a 4-byte boundary of the resource.
struct VersionNode {
    std::uint32_t start = 0;
    std::uint32_t end = 0; // start + wLength
    std::uint16_t value_length = 0;
    std::uint16_t type = 0;
    std::string key;
    std::uint32_t value = 0;    // offset of the value
    std::uint32_t children = 0; // offset of the first child
};

class VersionParser {
  public:
    VersionParser(const std::vector<std::uint8_t>& d, const std::string& path)
        : d_(d), path_(path) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw PeError(path_, "version resource: " + what);
    }

    static std::uint32_t align4(std::uint32_t v) { return (v + 3u) & ~3u; }

    std::uint16_t u16(std::uint32_t off, std::uint32_t limit) const {
        if (off > limit || limit - off < 2)
            fail("read at offset " + hex(off) + " runs past its block");
        return static_cast<std::uint16_t>(d_[off] | (d_[off + 1] << 8));
    }

    // A zero-terminated UTF-16 string at `off`, not past `limit`; sets `after`.
    std::string wstring(std::uint32_t off, std::uint32_t limit, std::uint32_t& after,
                        bool need_zero = true) const {
        std::vector<std::uint16_t> units;
        std::uint32_t p = off;
        for (;;) {
            if (p > limit || limit - p < 2) {
                if (need_zero)
                    fail("text at offset " + hex(off) + " has no terminating zero in its block");
                break;
            }
            std::uint16_t u = u16(p, limit);
            p += 2;
            if (u == 0)
                break;
            units.push_back(u);
        }
        after = p;
        return utf16_to_utf8(units);
    }

    VersionNode node(std::uint32_t start, std::uint32_t limit) const {
        VersionNode n;
        n.start = start;
        constexpr std::uint32_t head = sizeof(f::VersionNodeHeader);
        std::uint16_t length = u16(start + offsetof(f::VersionNodeHeader, wLength), limit);
        if (length < head)
            fail("block at offset " + hex(start) + " has length " + std::to_string(length));
        if (length > limit - start)
            fail("block at offset " + hex(start) + " (" + std::to_string(length) +
                 " bytes) runs past its parent, which ends at " + hex(limit));
        n.end = start + length;
        n.value_length = u16(start + offsetof(f::VersionNodeHeader, wValueLength), n.end);
        n.type = u16(start + offsetof(f::VersionNodeHeader, wType), n.end);
        std::uint32_t after = 0;
        n.key = wstring(start + head, n.end, after);
        n.value = std::min(align4(after), n.end);
        return n;
    }

    // Children of a node whose value takes `value_bytes` bytes.
    std::vector<VersionNode> children(const VersionNode& parent, std::uint32_t value_bytes) const {
        std::vector<VersionNode> out;
        if (value_bytes > parent.end - parent.value)
            fail("value of \"" + parent.key + "\" runs past its block");
        std::uint32_t p = align4(parent.value + value_bytes);
        while (p + sizeof(f::VersionNodeHeader) <= parent.end) {
            VersionNode c = node(p, parent.end);
            out.push_back(c);
            p = align4(c.end);
        }
        return out;
    }

    VersionInfo parse() const {
        if (d_.size() > 0xFFFF + 3u)
            fail("larger than a version resource can be (" + std::to_string(d_.size()) + " bytes)");
        std::uint32_t size = static_cast<std::uint32_t>(d_.size());
        VersionNode root = node(0, size);
        if (root.key != "VS_VERSION_INFO")
            fail("root key is \"" + root.key + "\", not \"VS_VERSION_INFO\"");
        constexpr std::uint32_t fixed_size = sizeof(f::FixedFileInfo);
        if (root.value_length != fixed_size)
            fail("fixed file info is " + std::to_string(root.value_length) + " bytes, not " +
                 std::to_string(fixed_size));
        if (root.end - root.value < fixed_size)
            fail("fixed file info runs past the resource");
        const auto fixed = formats::load<f::FixedFileInfo>(d_.data() + root.value);
        if (fixed.dwSignature != f::FIXED_FILE_INFO_SIGNATURE)
            fail("fixed file info has the wrong signature " + hex(fixed.dwSignature));
        VersionInfo info{};
        auto split = [](std::uint32_t ms, std::uint32_t ls, std::uint16_t(&v)[4]) {
            v[0] = static_cast<std::uint16_t>(ms >> 16);
            v[1] = static_cast<std::uint16_t>(ms & 0xFFFF);
            v[2] = static_cast<std::uint16_t>(ls >> 16);
            v[3] = static_cast<std::uint16_t>(ls & 0xFFFF);
        };
        split(fixed.dwFileVersionMS, fixed.dwFileVersionLS, info.file_version);
        split(fixed.dwProductVersionMS, fixed.dwProductVersionLS, info.product_version);

        for (const VersionNode& block : children(root, fixed_size)) {
            if (block.key != "StringFileInfo")
                continue;
            for (const VersionNode& table : children(block, 0)) {
                for (const VersionNode& str : children(table, 0)) {
                    // A text value's length counts UTF-16 units, its zero included.
                    std::uint32_t bytes = std::uint32_t(str.value_length) * 2;
                    if (bytes > str.end - str.value)
                        fail("value of \"" + str.key + "\" (" + std::to_string(str.value_length) +
                             " characters) runs past its block");
                    std::uint32_t after = 0;
                    std::string value = wstring(str.value, str.value + bytes, after, false);
                    info.strings.emplace_back(str.key, value);
                }
            }
        }
        return info;
    }

  private:
    const std::vector<std::uint8_t>& d_;
    const std::string& path_;
};

std::optional<VersionInfo> read_version(const PeImage& img) {
    std::optional<std::vector<std::uint8_t>> data = img.resource(RT_VERSION_TYPE, 1);
    if (!data)
        return std::nullopt;
    return VersionParser(*data, img.path()).parse();
}

} // namespace

} // namespace pe
