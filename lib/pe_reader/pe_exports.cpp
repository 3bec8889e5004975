// pe_exports.cpp - the export directory: the library's name, and each export
// with its name, ordinal and address.

#include "pe_internal.h"

namespace pe {
namespace detail {
namespace {

constexpr std::uint32_t MAX_EXPORTS = 65536;

} // namespace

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

} // namespace detail

const Export* PeImage::find_export(const std::string& name) const {
    for (const Export& e : exports)
        if (e.name == name)
            return &e;
    return nullptr;
}

} // namespace pe
