// pe_imports.cpp - the import directory: the name of each library the image
// imports from.

#include "pe_internal.h"

namespace pe::detail {
namespace {

constexpr std::uint32_t MAX_IMPORT_DLLS = 4096;

} // namespace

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

} // namespace pe::detail
