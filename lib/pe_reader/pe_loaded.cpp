// pe_loaded.cpp - the image as the Windows loader maps it: how much of each
// section's file data it maps, and the bytes it gives at each address.

#include "pe_reader.h"

#include <algorithm>

namespace pe {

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

} // namespace pe
