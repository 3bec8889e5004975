// pe_reader.h - a small, defensive reader of 32-bit PE files (the .gau
// libraries): headers, exports, imports, base relocations and resources.
//
// It never trusts the file: every offset and size is checked against the
// bytes actually present, and a malformed file gives a PeError whose message
// names the file and what is wrong, never a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pe {

class PeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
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
};

struct VersionInfo {
    std::uint16_t file_version[4];
    std::uint16_t product_version[4];
    // StringFileInfo values, e.g. {"FileDescription", "Flight Simulator 98 Gauge"}
    std::vector<std::pair<std::string, std::string>> strings;
};

class PeImage {
  public:
    // Parses an image held in memory; `path` is only used in messages.
    static PeImage parse(std::vector<std::uint8_t> bytes, const std::string& path);
    // Reads and parses a file; a missing or unreadable file is a PeError too.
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

    std::string dll_name; // name field of the export directory
    std::vector<Export> exports;
    std::vector<std::string> imported_dlls;
    std::uint32_t relocation_count = 0; // base relocation entries, padding excluded

    // Ids of resources of one type with numeric ids (type 2 is RT_BITMAP).
    std::vector<std::uint32_t> resource_ids(std::uint32_t type) const;
    // The bytes of a resource (first language), or nothing if absent.
    std::optional<std::vector<std::uint8_t>> resource(std::uint32_t type, std::uint32_t id) const;
    // The parsed version resource (type 16, id 1), or nothing if absent.
    std::optional<VersionInfo> version() const;

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Converts an RVA to a file offset, or nothing if no section holds it.
    std::optional<std::uint32_t> rva_to_offset(std::uint32_t rva) const;

  private:
    std::vector<std::uint8_t> bytes_;
    std::string path_;
    std::uint32_t resource_rva_ = 0;
    std::uint32_t resource_size_ = 0;
};

inline constexpr std::uint32_t RT_BITMAP_TYPE = 2;
inline constexpr std::uint32_t RT_VERSION_TYPE = 16;

} // namespace pe
