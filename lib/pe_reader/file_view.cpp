// file_view.cpp - the view of a library's file that the declaration check
// reads, its records where the loader would put them.

#include "gauge_declaration.h"

namespace pe {

bool FileView::inside(std::uint32_t va, std::uint32_t size) const {
    return va >= image_.image_base &&
           std::uint64_t(va - image_.image_base) + size <= image_.size_of_image;
}

// The whole image can be read once loaded, headers, sections, the rest of
// their pages and any gap alike, so the records are read as the loader
// maps them: the panel, reading the loaded image, sees the same bytes.
bool FileView::read(std::uint32_t va, void* out, std::uint32_t size) const {
    return inside(va, size) && image_.read_loaded(va - image_.image_base, out, size);
}

bool FileView::code(std::uint32_t va) const {
    if (va < image_.image_base)
        return false;
    const std::uint32_t rva = va - image_.image_base;
    const Section* s = image_.section_at(rva);
    // Code ends where the section's contents end (its virtual size), as the
    // panel sees it in the loaded image, not where its page does; and where
    // the bytes the loader maps from the file end, past which a routine would
    // be zeros.
    const std::uint32_t size = s == nullptr           ? 0
                               : s->virtual_size != 0 ? s->virtual_size
                                                      : s->raw_size;
    return s != nullptr && s->executable() && rva - s->virtual_address < size &&
           rva - s->virtual_address < s->loaded_file_bytes();
}

// Within one writable section's contents: its virtual size (its raw size
// when it gives none), where the panel's view of the loaded image ends it.
bool FileView::writable(std::uint32_t va, std::uint32_t size) const {
    if (!inside(va, size))
        return false;
    const std::uint32_t rva = va - image_.image_base;
    for (const Section& s : image_.sections) {
        const std::uint64_t end =
            std::uint64_t(s.virtual_address) + (s.virtual_size != 0 ? s.virtual_size : s.raw_size);
        if ((s.characteristics & format::SECTION_WRITE) != 0 && rva >= s.virtual_address &&
            rva < end && size <= end - rva)
            return true;
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> FileView::bitmap(std::uint32_t id) const {
    return image_.resource(RT_BITMAP_TYPE, id);
}

} // namespace pe
