// gauge_declaration.cpp - reads and checks a gauge library's records,
// following their addresses only through the checked reads of a LibraryView.

#include "gauge_declaration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <type_traits>
#include <utility>

#include "frame/panel_codes.h"
#include "frame/record_names.h"
#include "lib/dib/dib_reader.h"
#include "lib/formats/record_limits.h"

namespace pe {
namespace {

namespace limits = record_limits;

// A range of addresses that a record takes.
struct Span {
    std::uint32_t start;
    std::uint64_t end;
    bool holds(std::uint32_t va) const { return va >= start && va < end; }
};

class Reader {
  public:
    explicit Reader(const LibraryView& view) : view_(view) {}

    [[noreturn]] void fail(const std::string& what) const { throw PeError(view_.name(), what); }

    void read(std::uint32_t va, void* out, std::uint32_t size, const std::string& what) const {
        if (!view_.inside(va, size))
            fail(what + " at " + hex(va) + " lies outside the library");
        if (!view_.read(va, out, size))
            fail(what + " at " + hex(va) + " (" + std::to_string(size) +
                 " bytes) does not lie in the data the library holds for one section");
    }

    template <class T> T record(std::uint32_t va, const std::string& what) const {
        static_assert(std::is_trivially_copyable_v<T>);
        T out;
        read(va, &out, std::uint32_t(sizeof out), what);
        return out;
    }

    std::uint32_t word(std::uint32_t va, const std::string& what) const {
        return record<std::uint32_t>(va, what);
    }

    std::string text(std::uint32_t va, const std::string& what) const {
        std::string out;
        for (std::uint32_t i = 0; i <= limits::NAME_BYTES; ++i) {
            char c = 0;
            if (!view_.inside(va + i, 1) || !view_.read(va + i, &c, 1))
                break;
            if (c == '\0')
                return out;
            out += c;
        }
        fail(what + " at " + hex(va) + " is no zero-terminated text of at most " +
             std::to_string(limits::NAME_BYTES) + " bytes within the library");
    }

    bool in_code(std::uint32_t va) const { return view_.code(va); }

    // The panel writes into [va, va + size): it must be writable once loaded.
    void writable(std::uint32_t va, std::uint32_t size, const std::string& what) const {
        if (!view_.writable(va, size))
            fail(what + " at " + hex(va) +
                 " lies in a read-only part of the library; the panel writes into it");
    }

    // A routine the panel calls: present and in the library's code.
    void routine(std::uint32_t va, const std::string& what, bool optional) const {
        if (va == 0 && optional)
            return;
        if (va == 0)
            fail(what + " is missing");
        if (!in_code(va))
            fail(what + " at " + hex(va) + " lies outside the library's code");
    }

    const LibraryView& view() const { return view_; }

  private:
    const LibraryView& view_;
};

template <class T> Span span_of(std::uint32_t va, std::uint64_t count = 1) {
    return Span{va, va + count * sizeof(T)};
}

class GaugeReader {
  public:
    GaugeReader(Reader& r, std::vector<Span> known) : r_(r), known_(std::move(known)) {}

    GaugeDeclaration read(std::uint32_t header_va, std::uint32_t index) {
        GaugeDeclaration g;
        const std::string what = "gauge " + std::to_string(index) + " header";
        g.address = header_va;
        g.header = r_.record<GaugeHeader>(header_va, what);
        known_.push_back(span_of<GaugeHeader>(header_va));
        if (g.header.format_version != GAUGE_FORMAT_VERSION)
            r_.fail("the gauge header gives format version " +
                    std::to_string(g.header.format_version) + "; gaugeview reads version " +
                    std::to_string(GAUGE_FORMAT_VERSION));
        g.name = r_.text(address_of(g.header.display_name), "the gauge's display name");
        routines(g.header);
        const std::uint32_t root_ref = address_of(g.header.root_ref);
        g.root_address = r_.word(root_ref, "the gauge header's root reference");
        known_.push_back(span_of<std::uint32_t>(root_ref));
        element(g, g.root_address, 0, -1);
        for (std::size_t i = 0; i < g.elements.size(); ++i) {
            const DeclaredElement& e = g.elements[i];
            if (e.needle && e.needle->source.token != 0)
                g.variables.push_back(DeclaredVariable{
                    e.needle->source.token,
                    e.address + std::uint32_t(offsetof(NeedleElement, source)), int(i)});
        }
        if (r_.view().file() != nullptr)
            install_references(g);
        bitmaps(g);
        return g;
    }

  private:
    void routines(const GaugeHeader& h) {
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

    void element(GaugeDeclaration& g, std::uint32_t va, int depth, int parent) {
        const std::string what = "element " + std::to_string(g.elements.size());
        if (va == 0)
            r_.fail(what + " is a null address");
        if (!visited_.insert(va).second)
            r_.fail(what + ": the element tree comes back to an element it already holds (" +
                    hex(va) + ")");
        if (g.elements.size() >= limits::ELEMENTS)
            r_.fail("the element tree holds more than " + std::to_string(limits::ELEMENTS) +
                    " elements");
        if (depth > limits::TREE_DEPTH)
            r_.fail("the element tree nests deeper than " + std::to_string(limits::TREE_DEPTH) +
                    " levels");
        DeclaredElement e;
        e.address = va;
        e.depth = depth;
        e.parent = parent;
        e.header = r_.record<ElementHeader>(va, what);
        if (depth == 0 && e.header.kind != ELEMENT_STATIC_IMAGE)
            r_.fail("the gauge's root element is of kind " + std::to_string(e.header.kind) +
                    "; a gauge's root is a static image (kind 0)");
        const char* kind = element_kind_name(e.header.kind);
        const std::string named = kind != nullptr ? what + " (" + kind + ")" : what;
        switch (e.header.kind) {
        case ELEMENT_STATIC_IMAGE:
            e.static_image = r_.record<StaticImageElement>(va, named);
            known_.push_back(span_of<StaticImageElement>(va));
            break;
        case ELEMENT_NEEDLE:
            e.needle = r_.record<NeedleElement>(va, named);
            known_.push_back(span_of<NeedleElement>(va));
            break;
        case ELEMENT_ICON:
            e.icon = r_.record<IconElement>(va, named);
            known_.push_back(span_of<IconElement>(va));
            break;
        default:
            r_.fail(what + ": kind " + std::to_string(e.header.kind) +
                    " is not one gaugeview draws (0 static image, 1 needle, 4 icon)");
        }
        // The panel writes image_ref and a needle's variable, the gauge its
        // image_flags: in place, so the record must be writable.
        r_.writable(va, std::uint32_t(known_.back().end - va), named);
        if (e.needle)
            needle(e, what);
        if (e.header.failures != nullptr)
            failures(e, what);
        const int index = int(g.elements.size());
        const std::uint32_t children = address_of(e.header.children);
        g.elements.push_back(std::move(e));
        if (children == 0)
            return;
        for (std::uint32_t i = 0;; ++i) {
            if (i >= limits::CHILDREN)
                r_.fail(what + ": children array at " + hex(children) + " has no end within " +
                        std::to_string(limits::CHILDREN) + " entries");
            const std::uint32_t child = r_.word(children + 4 * i, what + ": children array");
            if (child == 0) {
                known_.push_back(span_of<std::uint32_t>(children, i + 1));
                break;
            }
            element(g, child, depth + 1, index);
        }
    }

    void needle(DeclaredElement& e, const std::string& what) {
        const NeedleElement& n = *e.needle;
        r_.routine(address_of(n.value_fn), what + ": its value callback", true);
        const std::uint32_t rows = n.scale_rows;
        const std::uint32_t table = address_of(n.scale_table);
        if (rows == 0)
            return;
        if (table == 0)
            r_.fail(what + ": it gives " + std::to_string(rows) + " scale rows but no table");
        if (rows > limits::SCALE_ROWS)
            r_.fail(what + ": scale_rows " + std::to_string(rows) + " is more than " +
                    std::to_string(limits::SCALE_ROWS));
        for (std::uint32_t i = 0; i < rows; ++i) {
            const auto row =
                r_.record<NonlinearityPoint>(table + i * std::uint32_t(sizeof(NonlinearityPoint)),
                                             what + ": scale table row " + std::to_string(i + 1));
            if (!std::isfinite(row.value))
                r_.fail(what + ": scale row " + std::to_string(i + 1) +
                        " has a value that is not a finite number");
            if (i > 0 && !(row.value > e.scale.back().value))
                r_.fail(what + ": scale row " + std::to_string(i + 1) + " (value " +
                        std::to_string(row.value) + ") does not rise above row " +
                        std::to_string(i) + "; table values must strictly increase");
            e.scale.push_back(row);
        }
        known_.push_back(span_of<NonlinearityPoint>(table, rows));
    }

    void failures(DeclaredElement& e, const std::string& what) {
        const std::uint32_t list = address_of(e.header.failures);
        for (std::uint32_t i = 0;; ++i) {
            if (i >= limits::FAILURE_ENTRIES)
                r_.fail(what + ": failure list at " + hex(list) + " has no end within " +
                        std::to_string(limits::FAILURE_ENTRIES) + " entries");
            const auto f = r_.record<FailureRecord>(list + i * std::uint32_t(sizeof(FailureRecord)),
                                                    what + ": failure list");
            if (f.key == 0) {
                known_.push_back(span_of<FailureRecord>(list, i + 1));
                return;
            }
            e.failures.push_back(f);
        }
    }

    bool known(std::uint32_t va) const {
        return std::any_of(known_.begin(), known_.end(),
                           [va](const Span& s) { return s.holds(va); });
    }

    // The relocated addresses in the code of the routine at `start`, which
    // ends where the next known routine begins (or its section's data ends).
    std::vector<std::uint32_t> references(const GaugeDeclaration& g, std::uint32_t start) {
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

    bool relocated(std::uint32_t va) const {
        const PeImage& img = *r_.view().file();
        const std::uint32_t rva = va - img.image_base;
        return std::find(img.relocation_rvas.begin(), img.relocation_rvas.end(), rva) !=
               img.relocation_rvas.end();
    }

    // The bytes of a record of type T at `va` in data (not code), or nothing.
    template <class T> std::optional<T> data_record(std::uint32_t va) const {
        if (r_.in_code(va) || !r_.view().inside(va, sizeof(T)))
            return std::nullopt;
        T out;
        if (!r_.view().read(va, &out, std::uint32_t(sizeof out)))
            return std::nullopt;
        return out;
    }

    // A ModuleVar as a module file holds it: a token, every other word zero.
    std::optional<ModuleVar> module_var(std::uint32_t va) {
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

    void install_references(GaugeDeclaration& g) {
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

    // Reads the list at `va` if it starts with a parent entry.
    bool mouse_list(GaugeDeclaration& g, std::uint32_t va) {
        const auto first = data_record<MouseRect>(va);
        if (!first || first->role != RECT_PARENT)
            return false;
        for (std::uint32_t i = 0;; ++i) {
            const std::string what = "mouse list entry " + std::to_string(i + 1);
            if (i >= limits::MOUSE_ENTRIES)
                r_.fail("mouse list at " + hex(va) + " has no end within " +
                        std::to_string(limits::MOUSE_ENTRIES) + " entries");
            const std::uint32_t at = va + i * std::uint32_t(sizeof(MouseRect));
            const auto m = r_.record<MouseRect>(at, what);
            if (m.role > RECT_END_OF_PARENT)
                r_.fail(what + " at " + hex(at) + " has role " + std::to_string(m.role) +
                        ", not 0 to 3");
            g.mouse.push_back(m);
            // The panel calls no function of the list's end entry.
            if (m.role == RECT_END_OF_LIST)
                break;
            r_.routine(address_of(m.click_fn), what + ": its mouse function", true);
        }
        g.mouse_address = va;
        known_.push_back(span_of<MouseRect>(va, g.mouse.size()));
        return true;
    }

    void bitmaps(GaugeDeclaration& g) {
        for (std::size_t i = 0; i < g.elements.size(); ++i) {
            const ElementHeader& h = g.elements[i].header;
            const std::string element =
                "element " + std::to_string(i) + " (" + element_kind_name(h.kind) + ")";
            const DeclaredBitmap& b = bitmap(g, h.bitmap_id, element);
            if (h.kind == ELEMENT_NEEDLE &&
                (h.pivot_x < 0 || h.pivot_y < 0 || h.pivot_x >= b.picture.width ||
                 h.pivot_y >= b.picture.rows()))
                r_.fail(element + ": its pivot (" + std::to_string(h.pivot_x) + ", " +
                        std::to_string(h.pivot_y) + ") lies outside its " +
                        std::to_string(b.picture.width) + " by " +
                        std::to_string(b.picture.rows()) + " bitmap " + hex(h.bitmap_id));
        }
        g.width = g.bitmaps.front().picture.width;
        g.height = g.bitmaps.front().picture.rows();
    }

    // The bitmap of `id`, decoded once however many elements name it.
    const DeclaredBitmap& bitmap(GaugeDeclaration& g, std::uint32_t id,
                                 const std::string& element) {
        for (const DeclaredBitmap& b : g.bitmaps)
            if (b.id == id)
                return b;
        const auto bytes = r_.view().bitmap(id);
        if (!bytes)
            r_.fail(element + " names bitmap " + hex(id) + ", which the library does not hold");
        DeclaredBitmap b;
        b.id = id;
        b.bytes = std::uint32_t(bytes->size());
        const std::string picture = r_.view().name() + " bitmap " + hex(id);
        try {
            b.picture = dib::decode(*bytes, picture);
        } catch (const dib::DibError& error) {
            throw PeError(picture, error.problem());
        }
        g.bitmaps.push_back(std::move(b));
        return g.bitmaps.back();
    }

    Reader& r_;
    std::vector<Span> known_;
    std::set<std::uint32_t> visited_;
};

// The ImportTable's entries up to its end: one asks for the panel
// services, and the panel writes their address into it.
void import_table(const Reader& r, LibraryDeclaration& d) {
    bool asks_for_services = false;
    std::uint32_t count = 0;
    for (;; ++count) {
        if (count >= limits::IMPORT_ENTRIES)
            r.fail("ImportTable has no end entry within " + std::to_string(limits::IMPORT_ENTRIES) +
                   " entries");
        const auto entry = r.record<ImportEntry>(
            d.import_table_address + count * std::uint32_t(sizeof(ImportEntry)), "ImportTable");
        if (count < 2)
            d.import_table.entries[count] = entry;
        if (entry.requested_id == 0)
            break;
        asks_for_services = asks_for_services || entry.requested_id == PANEL_SERVICES_ID;
    }
    if (!asks_for_services)
        r.fail("ImportTable does not ask for the panel services (no entry " +
               hex(PANEL_SERVICES_ID) + ")");
    r.writable(d.import_table_address, (count + 1) * std::uint32_t(sizeof(ImportEntry)),
               "ImportTable");
}

} // namespace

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

    std::vector<Span> known = {span_of<LinkageRecord>(d.linkage_address),
                               span_of<ImportTableRecord>(d.import_table_address)};
    const std::uint32_t list = d.linkage_address + std::uint32_t(offsetof(LinkageRecord, gauges));
    std::vector<std::uint32_t> headers;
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
        GaugeReader reader(r, known);
        d.gauges.push_back(reader.read(headers[i], i));
    }
    return d;
}

LibraryDeclaration read_declaration(const PeImage& image) {
    if (const auto problem = loader_problem(image))
        throw PeError(image.path(), "not a gauge library: " + *problem);
    const Export* linkage = image.find_export("Linkage");
    const Export* imports = image.find_export("ImportTable");
    if (linkage == nullptr)
        throw PeError(image.path(), "not a gauge library: it exports no record named Linkage");
    if (imports == nullptr)
        throw PeError(image.path(), "not a gauge library: it exports no record named ImportTable");
    return check_library(FileView(image),
                         {image.image_base + linkage->rva, image.image_base + imports->rva});
}

} // namespace pe
