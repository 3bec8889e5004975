// gauge_declaration.cpp - reads and checks a gauge library's records,
// following their addresses only through the checked reads of a LibraryView:
// the Linkage and ImportTable records, each gauge's header and routines; the
// rest of each gauge by the files declaration_internal.h lists.

#include "gauge_declaration.h"

#include <utility>

#include "declaration_internal.h"
#include "frame/panel_codes.h"

namespace pe {
namespace detail {

// Reads one gauge in a fixed order, each step leaving in known_ the spans of what it read.
// install_references() skips addresses inside those spans, so it has to follow the element tree;
// bitmaps() needs the finished element list.
GaugeDeclaration GaugeReader::read(std::uint32_t header_va, std::uint32_t index) {
    GaugeDeclaration g;
    const std::string what = "gauge " + std::to_string(index) + " header";
    g.address = header_va;
    g.header = r_.record<GaugeHeader>(header_va, what);
    known_.push_back(span_of<GaugeHeader>(header_va));
    // Checked before any address in the header is followed, as another version could lay its
    // fields out differently.
    if (g.header.format_version != GAUGE_FORMAT_VERSION)
        r_.fail("the gauge header gives format version " + std::to_string(g.header.format_version) +
                "; gaugeview reads version " + std::to_string(GAUGE_FORMAT_VERSION));
    g.name = r_.text(address_of(g.header.display_name), "the gauge's display name");
    routines(g.header);
    // The header does not hold the root's address but the address of a word that holds it, so
    // there is one more step to follow. That word gets a span too.
    const std::uint32_t root_ref = address_of(g.header.root_ref);
    g.root_address = r_.word(root_ref, "the gauge header's root reference");
    known_.push_back(span_of<std::uint32_t>(root_ref));
    element(g, g.root_address, 0, -1);
    // Needle sources come first in g.variables, each with its element's index; free-standing ones
    // follow with -1. A source with token 0 names no variable and is left out.
    for (std::size_t i = 0; i < g.elements.size(); ++i) {
        const DeclaredElement& e = g.elements[i];
        if (e.needle && e.needle->source.token != 0)
            g.variables.push_back(DeclaredVariable{
                e.needle->source.token, e.address + std::uint32_t(offsetof(NeedleElement, source)),
                int(i)});
    }
    // Without a file there are no relocations to search, so the mouse list and the free-standing
    // variables stay empty.
    if (r_.view().file() != nullptr)
        install_references(g);
    bitmaps(g);
    return g;
}

// All seven routines are required: a zero address fails here, unlike a needle's value callback or
// the module start and stop routines.
void GaugeReader::routines(const GaugeHeader& h) {
    const std::pair<const char*, std::uint32_t> list[] = {
        {"query", address_of(h.query_fn)},
        {"install", address_of(h.install_fn)},
        {"initialize", address_of(h.initialize_fn)},
        {"update", address_of(h.update_fn)},
        {"generate", address_of(h.generate_fn)},
        {"draw", address_of(h.draw_fn)},
        {"kill", address_of(h.kill_fn)},
    };
    for (const auto& [name, va] : list)
        r_.routine(va, std::string("the gauge's ") + name + " routine", false);
}

} // namespace detail

namespace {

using detail::GaugeReader;
using detail::Reader;
using detail::Span;
using detail::span_of;
namespace limits = record_limits;

// The ImportTable's entries up to its end: one asks for the panel
// services, and the panel writes their address into it.
void import_table(const Reader& r, LibraryDeclaration& d) {
    // The request for the services may stand at any place before the end entry. On leaving the
    // loop, count is the end entry's index.
    bool asks_for_services = false;
    std::uint32_t count = 0;
    for (;; ++count) {
        if (count >= limits::IMPORT_ENTRIES)
            r.fail("ImportTable has no end entry within " + std::to_string(limits::IMPORT_ENTRIES) +
                   " entries");
        const auto entry = r.record<ImportEntry>(
            d.import_table_address + count * std::uint32_t(sizeof(ImportEntry)), "ImportTable");
        // Only the first two entries are kept, an end entry among them included; later ones are
        // still read and checked.
        if (count < 2)
            d.import_table.entries[count] = entry;
        if (entry.requested_id == 0)
            break;
        asks_for_services = asks_for_services || entry.requested_id == PANEL_SERVICES_ID;
    }
    if (!asks_for_services)
        r.fail("ImportTable does not ask for the panel services (no entry " +
               hex(PANEL_SERVICES_ID) + ")");
    // The end entry is part of the range: one request and the end give count 1, so two entries
    // must be writable.
    r.writable(d.import_table_address, (count + 1) * std::uint32_t(sizeof(ImportEntry)),
               "ImportTable");
}

} // namespace

// Null for any other token, so a caller has to test the result before printing it.
const char* token_name(std::uint32_t token) {
    switch (token) {
    case ALTITUDE_TOKEN:
        return "altitude";
    case GROUND_ELEVATION_TOKEN:
        return "ground elevation";
    case FLAP_TOKEN:
        return "flap variable";
    default:
        return nullptr;
    }
}

// The module kind is tested first, so that a library of another kind is refused before its other
// fields are read as a gauge library's.
LibraryDeclaration check_library(const LibraryView& view, ExportedRecords records) {
    Reader r(view);
    LibraryDeclaration d;
    d.linkage_address = records.linkage;
    d.import_table_address = records.import_table;
    d.linkage = r.record<LinkageRecord>(d.linkage_address, "Linkage");
    if (d.linkage.module_kind != MODULE_KIND)
        r.fail("not a gauge library: Linkage gives module kind " + hex(d.linkage.module_kind) +
               ", a gauge library has " + hex(MODULE_KIND));
    r.routine(address_of(d.linkage.module_start), "Linkage's module start routine", true);
    r.routine(address_of(d.linkage.module_stop), "Linkage's module stop routine", true);
    import_table(r, d);

    // These spans, with the gauge list's added below, are the starting set each GaugeReader gets a
    // copy of.
    std::vector<Span> known = {span_of<LinkageRecord>(d.linkage_address),
                               span_of<ImportTableRecord>(d.import_table_address)};
    const std::uint32_t list = d.linkage_address + std::uint32_t(offsetof(LinkageRecord, gauges));
    std::vector<std::uint32_t> headers;
    // The whole list is gathered before any gauge is read, so its span is known to every reader.
    for (std::uint32_t i = 0;; ++i) {
        if (i >= limits::GAUGES)
            r.fail("Linkage: the gauge list has no end within " + std::to_string(limits::GAUGES) +
                   " entries");
        const std::uint32_t header = r.word(list + 4 * i, "Linkage gauge list");
        if (header == 0) {
            known.push_back(span_of<std::uint32_t>(list, i + 1));
            break;
        }
        headers.push_back(header);
    }
    if (headers.empty())
        r.fail("not a gauge library: its Linkage lists no gauge");
    for (std::uint32_t i = 0; i < headers.size(); ++i) {
        // A new reader for each gauge starts with an empty visited set, so two gauges may name the
        // same element although one tree may not repeat it.
        GaugeReader reader(r, known);
        d.gauges.push_back(reader.read(headers[i], i));
    }
    return d;
}

std::optional<std::string> missing_record(const PeImage& image) {
    for (const char* name : {"Linkage", "ImportTable"}) {
        if (image.find_export(name) == nullptr)
            return std::string("it exports no record named ") + name;
    }
    return std::nullopt;
}

// missing_record() runs before the exports are looked up, so neither pointer below is null.
LibraryDeclaration read_declaration(const PeImage& image) {
    if (const auto problem = loader_problem(image))
        throw PeError(image.path(), "not a gauge library: " + *problem);
    if (const auto missing = missing_record(image))
        throw PeError(image.path(), "not a gauge library: " + *missing);
    const Export* linkage = image.find_export("Linkage");
    const Export* imports = image.find_export("ImportTable");
    // Exports give offsets from the image base, while the check works on full addresses: base
    // 0x10000000 and offset 0x3000 give 0x10003000. The temporary view lasts until check_library()
    // returns, and the result keeps no reference to it.
    return check_library(FileView(image),
                         {image.image_base + linkage->rva, image.image_base + imports->rva});
}

} // namespace pe
