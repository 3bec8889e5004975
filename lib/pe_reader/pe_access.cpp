// pe_access.cpp - reads of the image by RVA: which section holds an address,
// and data, words and strings that must lie in one section's file data.

#include "pe_internal.h"

namespace pe {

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

namespace detail {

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

} // namespace detail

using detail::ByteReader;
using detail::locate;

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

} // namespace pe
