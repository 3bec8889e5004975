// pe_internal.h - what the PE reader's files share (pe_reader.h is its public
// side): the bounds-checked byte reader, locate(), and the routine that reads
// each directory, listed by the file that holds it. Only the reader's own
// files include it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pe_reader.h"

namespace pe::detail {

namespace f = format;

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

// pe_access.cpp: where `size` bytes at `rva` start in the file, all inside
// one section's file data.
std::uint32_t locate(const PeImage& img, std::uint32_t rva, std::uint64_t size,
                     const std::string& what);

// Each directory the header names, read into the image in turn by parse().
void parse_exports(PeImage& img, const DataDirectory& dir);     // pe_exports.cpp
void parse_imports(PeImage& img, const DataDirectory& dir);     // pe_imports.cpp
void parse_relocations(PeImage& img, const DataDirectory& dir); // pe_relocations.cpp
// pe_resources.cpp: every leaf of the resource tree at [rva, rva + size), to `out`.
void read_resources(PeImage& img, std::uint32_t rva, std::uint32_t size,
                    std::vector<Resource>& out);
// pe_version.cpp: the version resource, or nothing when the image has none.
std::optional<VersionInfo> read_version(const PeImage& img);

} // namespace pe::detail
