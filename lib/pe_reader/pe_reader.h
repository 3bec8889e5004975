// pe_reader.h - a small, defensive reader of 32-bit PE files (the .gau
// libraries): headers, exports, imports, base relocations and resources.
//
// It never trusts the file: every offset and size is checked against the
// bytes actually present, and a malformed file gives a PeError whose message
// names the file and what is wrong, never a crash.
//
// parse()/load() check the headers, sections, export, import, relocation and
// resource directories and the version resource at once, so that every tool
// that reads a library refuses the same damage.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/formats/pe_format.h"
#include "lib/formats/record_io.h"
#include "lib/tool_base/error.h"

namespace pe {

// "<where>: <problem>": where names the file (or a part of it, "Vexlo.gau
// bitmap 0x1000"), problem what is wrong with it; a caller that names the
// file in a message of its own takes the problem alone.
class PeError : public gaugeview::Error {
  public:
    PeError(const std::string& where, const std::string& problem)
        : Error(where + ": " + problem), problem_at_(where.size() + 2) {}
    const char* problem() const noexcept { return what() + problem_at_; }

  private:
    std::size_t problem_at_;
};

struct Export {
    std::string name;      // empty for an export by ordinal only
    std::uint32_t ordinal; // biased ordinal, as a .def file writes it
    std::uint32_t rva;
    bool in_code_section; // true when the address lies in an executable section
};

struct Section {
    std::string name;
    std::uint32_t virtual_address;
    std::uint32_t virtual_size;
    std::uint32_t raw_offset;
    std::uint32_t raw_size;
    std::uint32_t characteristics;

    bool executable() const {
        return (characteristics & (format::SECTION_CODE | format::SECTION_EXECUTE)) != 0;
    }
    // Bytes of the section that the file holds: its raw data, but no more
    // than its virtual size (the rest of the raw data only pads the file).
    std::uint32_t file_bytes() const {
        return virtual_size != 0 ? std::min(virtual_size, raw_size) : raw_size;
    }
    // Bytes of address space the section takes once loaded.
    std::uint32_t memory_bytes() const { return std::max(virtual_size, raw_size); }
    // Bytes of the file the loader maps at the section's start: its raw data
    // rounded up to 512 bytes, but no further than the pages its size in
    // memory (or its raw size, when it gives none) takes. Past the virtual
    // size they are still the file's bytes; past them the loader gives zeros.
    std::uint32_t loaded_file_bytes() const;
};

struct VersionInfo {
    std::uint16_t file_version[4];
    std::uint16_t product_version[4];
    // StringFileInfo values, e.g. {"FileDescription", "Flight Simulator 98 Gauge"}
    std::vector<std::pair<std::string, std::string>> strings;

    // The value of a StringFileInfo key, or nothing if the key is absent.
    std::optional<std::string> string(const std::string& key) const;
};

// One leaf of the resource tree (type / name / language).
struct Resource {
    std::uint32_t type = 0; // numeric type, 0 when the type is named
    std::string type_name;  // the type's name (UTF-8), empty when numeric
    std::uint32_t id = 0;   // numeric id, 0 when the resource is named
    std::string id_name;    // the resource's name (UTF-8), empty when numeric
    std::uint32_t language = 0;
    std::uint32_t data_rva = 0;
    std::uint32_t size = 0;
};

struct DataDirectory {
    std::uint32_t rva = 0;
    std::uint32_t size = 0;
};

class PeImage {
  public:
    // Parses an image held in memory; `path` is only used in messages.
    static PeImage parse(std::vector<std::uint8_t> bytes, const std::string& path);
    // Reads a file through the file gate (lib/tool_base/file_io: a UTF-8
    // path, device names refused, at most MAX_LIBRARY_BYTES) and parses it.
    // A file that cannot be read, or is no plain file, is a
    // gaugeview::FileError; one that is no sound PE file a PeError.
    static PeImage load(const std::string& path);

    std::uint16_t machine = 0;
    std::uint16_t characteristics = 0; // file header
    std::uint32_t time_date_stamp = 0;
    std::uint16_t optional_magic = 0;
    std::uint32_t image_base = 0;
    std::uint32_t entry_point_rva = 0;
    std::uint16_t os_version[2] = {0, 0};
    std::uint16_t subsystem_version[2] = {0, 0};
    std::uint16_t subsystem = 0;
    std::uint16_t dll_characteristics = 0;
    std::vector<Section> sections;

    std::uint32_t section_alignment = 0;
    std::uint32_t file_alignment = 0;
    std::uint32_t size_of_image = 0;
    std::uint32_t size_of_headers = 0;
    std::uint32_t checksum = 0;
    std::vector<DataDirectory> data_directories; // as many as the header declares (at most 16)

    std::string dll_name; // name field of the export directory
    std::vector<Export> exports;
    std::vector<std::string> imported_dlls;
    std::uint32_t relocation_count = 0;         // base relocation entries, padding excluded
    std::vector<std::uint32_t> relocation_rvas; // where each of those entries applies

    // Ids of resources of one type with numeric ids (type 2 is RT_BITMAP).
    std::vector<std::uint32_t> resource_ids(std::uint32_t type) const;
    // The bytes of a resource (first language), or nothing if absent.
    std::optional<std::vector<std::uint8_t>> resource(std::uint32_t type, std::uint32_t id) const;
    // The version resource (type 16, id 1), or nothing if absent; parse()
    // refuses a malformed one.
    const std::optional<VersionInfo>& version() const { return version_; }
    // Every leaf of the resource tree, in directory order.
    const std::vector<Resource>& resources() const { return resources_; }
    // Where the resource directory lies (both 0 when there is none).
    DataDirectory resource_directory() const { return {resource_rva_, resource_size_}; }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    const std::string& path() const { return path_; }
    // Converts an RVA to a file offset, or nothing if no section holds it.
    std::optional<std::uint32_t> rva_to_offset(std::uint32_t rva) const;
    // The section whose address range holds `rva`, or null.
    const Section* section_at(std::uint32_t rva) const;
    // `size` bytes of file data at `rva`; a PeError unless they all lie in one section.
    std::vector<std::uint8_t> read(std::uint32_t rva, std::uint32_t size) const;
    // A little-endian word at `rva` (PeError if outside the file data).
    std::uint32_t read_u32(std::uint32_t rva) const;
    // The record of type T at `rva` (PeError unless it lies in one section's file data).
    template <class T> T read_record(std::uint32_t rva) const {
        const std::vector<std::uint8_t> b = read(rva, sizeof(T));
        return formats::load<T>(b.data());
    }
    // [rva, rva + size) as the loader maps the image: the headers (up to their
    // size), each section's loaded_file_bytes(), and zeros everywhere else
    // within the image's size. False when the range runs past that size.
    bool read_loaded(std::uint32_t rva, void* out, std::uint32_t size) const;
    // A zero-terminated 8-bit string at `rva`, at most `max_length` bytes before the zero.
    std::string read_string(std::uint32_t rva, std::uint32_t max_length = 4096) const;
    // The export of this name, or null.
    const Export* find_export(const std::string& name) const;

  private:
    std::vector<std::uint8_t> bytes_;
    std::string path_;
    std::uint32_t resource_rva_ = 0;
    std::uint32_t resource_size_ = 0;
    std::vector<Resource> resources_;
    std::optional<VersionInfo> version_;
};

inline constexpr std::uint16_t MACHINE_I386 = 0x14C;
inline constexpr std::uint16_t FILE_DLL = 0x2000;
inline constexpr std::uint16_t OPTIONAL_MAGIC_PE32 = format::PE32_MAGIC;

// The Windows loader maps an image in pages, and a section's file data in
// steps of 512 bytes.
inline constexpr std::uint32_t LOADER_PAGE_BYTES = 0x1000;
inline constexpr std::uint32_t LOADER_SECTOR_BYTES = 512;

// The largest image a library may ask for (loader_problem refuses more),
// far more than any gauge needs. Past it the loader may or may not find
// that much free address space in a 32-bit process (it fails from a few
// hundred MiB on, as the process's free space goes), and past 4 GiB less a
// page it refuses the image outright.
inline constexpr std::uint32_t MAX_IMAGE_BYTES = 256u * 1024 * 1024;

// The largest library file gaugeview and gauinfo read. The loader maps no
// more of a file than the image holds, so a larger file holds bytes that
// never load, and a smaller limit would refuse by its size a library whose
// image the check takes.
inline constexpr std::uint32_t MAX_LIBRARY_BYTES = MAX_IMAGE_BYTES;

inline constexpr std::uint32_t RT_BITMAP_TYPE = 2;
inline constexpr std::uint32_t RT_VERSION_TYPE = 16;

// A number or address as the reader's messages write it: "0x" and upper-case
// hex digits.
std::string hex(std::uint64_t v);

// UTF-16LE code units to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16_to_utf8(const std::vector<std::uint16_t>& units);

} // namespace pe
