// declaration_variables.cpp - what a gauge's install routine points at: the
// relocated addresses in its code, followed to the mouse list and to each
// free-standing variable, a ModuleVar in data that no other record takes.

#include "declaration_internal.h"

#include <algorithm>
#include <array>

namespace pe::detail {

bool GaugeReader::known(std::uint32_t va) const {
    return std::any_of(known_.begin(), known_.end(), [va](const Span& s) { return s.holds(va); });
}

// The relocated addresses in the code of the routine at `start`, which
// ends where the next known routine begins (or its section's data ends).
std::vector<std::uint32_t> GaugeReader::references(const GaugeDeclaration& g, std::uint32_t start) {
    const PeImage& img = *r_.view().file();
    const std::uint32_t start_rva = start - img.image_base;
    const Section* s = img.section_at(start_rva);
    std::uint64_t end = std::uint64_t(s->virtual_address) + s->file_bytes();
    std::vector<std::uint32_t> routines = {
        address_of(g.header.query_fn),      address_of(g.header.install_fn),
        address_of(g.header.initialize_fn), address_of(g.header.update_fn),
        address_of(g.header.generate_fn),   address_of(g.header.draw_fn),
        address_of(g.header.kill_fn),       img.image_base + img.entry_point_rva};
    for (const DeclaredElement& e : g.elements)
        if (e.needle)
            routines.push_back(address_of(e.needle->value_fn));
    for (std::uint32_t va : routines)
        if (va > start)
            end = std::min<std::uint64_t>(end, va - img.image_base);
    end = std::min<std::uint64_t>(end, std::uint64_t(start_rva) + limits::ROUTINE_BYTES);
    std::vector<std::uint32_t> out;
    for (std::uint32_t at : img.relocation_rvas)
        if (at >= start_rva && at + std::uint64_t(4) <= end)
            out.push_back(img.read_u32(at));
    return out;
}

bool GaugeReader::relocated(std::uint32_t va) const {
    const PeImage& img = *r_.view().file();
    const std::uint32_t rva = va - img.image_base;
    return std::find(img.relocation_rvas.begin(), img.relocation_rvas.end(), rva) !=
           img.relocation_rvas.end();
}

// A ModuleVar as a module file holds it: a token, every other word zero.
std::optional<ModuleVar> GaugeReader::module_var(std::uint32_t va) {
    const auto bytes = data_record<std::array<std::uint8_t, sizeof(ModuleVar)>>(va);
    if (!bytes)
        return std::nullopt;
    const auto v = formats::load<ModuleVar>(bytes->data());
    const bool rest_zero = std::all_of(bytes->begin() + sizeof v.token, bytes->end(),
                                       [](std::uint8_t b) { return b == 0; });
    if (v.token == 0 || !rest_zero || relocated(va))
        return std::nullopt;
    return v;
}

void GaugeReader::install_references(GaugeDeclaration& g) {
    const std::uint32_t install = address_of(g.header.install_fn);
    std::set<std::uint32_t> seen;
    for (std::uint32_t target : references(g, install)) {
        if (known(target) || !seen.insert(target).second)
            continue;
        if (g.mouse_address == 0 && mouse_list(g, target))
            continue;
        if (auto v = module_var(target)) {
            g.variables.push_back(DeclaredVariable{v->token, target, -1});
            known_.push_back(span_of<ModuleVar>(target));
        }
    }
}

} // namespace pe::detail
