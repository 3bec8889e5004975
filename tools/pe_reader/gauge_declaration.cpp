// gauge_declaration.cpp - reads a gauge library's records out of the file,
// following their addresses only through the checked reads of PeImage.

#include "gauge_declaration.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "frame/panel_codes.h"
#include "frame/record_names.h"
#include "tools/dib/dib_reader.h"

namespace pe {
namespace {

// Limits that no sound gauge comes near; past them the file is damaged.
constexpr std::uint32_t MAX_GAUGES = 16;
// The check runs before an element is added and counts over the whole tree of one gauge, so 256
// elements are accepted and the next one fails.
constexpr std::uint32_t MAX_ELEMENTS = 256;
constexpr int MAX_DEPTH = 16;
constexpr std::uint32_t MAX_CHILDREN = 256;
// A list that ends in a zero entry must show that entry within its limit, so 64 leaves room for 63
// failures and the end mark.
constexpr std::uint32_t MAX_FAILURES = 64;
constexpr std::uint32_t MAX_SCALE_ROWS = 4096;
constexpr std::uint32_t MAX_MOUSE_ENTRIES = 256;
constexpr std::uint32_t MAX_NAME = 256;
constexpr std::uint32_t MAX_ROUTINE_BYTES = 4096;

// A range of addresses that a record takes.
struct Span {
    std::uint32_t start;
    // One past the last byte, in 64 bits so that a record ending at the top of the 32-bit space
    // does not wrap to a small number.
    std::uint64_t end;
    bool holds(std::uint32_t va) const { return va >= start && va < end; }
};

// Turns addresses taken from the records into values. Each read first checks the address against
// the image and then leaves the byte range to PeImage; a PeError from there is replaced by one
// that names the record and its address. Only a reference to the image is kept, so the image must
// outlive the reader.
class Reader {
  public:
    explicit Reader(const PeImage& img) : img_(img) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw PeError(img_.path() + ": " + what);
    }

    // The RVA of an address of the loaded library.
    std::uint32_t rva(std::uint32_t va, const std::string& what) const {
        // Testing for an address below the base first keeps the subtraction from wrapping, and
        // subtracting avoids the overflow that base plus size could give. With base 0x10000000 and
        // size 0x5000, 0x10004FFF passes as RVA 0x4FFF and 0x10005000 fails.
        if (va < img_.image_base || va - img_.image_base >= img_.size_of_image)
            fail(what + " at " + hex(va) + " lies outside the library (" + hex(img_.image_base) +
                 " to " + hex(std::uint64_t(img_.image_base) + img_.size_of_image) + ")");
        return va - img_.image_base;
    }

    // rva() is called outside the try so that its own message reaches the caller unchanged. No
    // return follows the catch because fail() always throws.
    template <class T> T record(std::uint32_t va, const std::string& what) {
        const std::uint32_t r = rva(va, what);
        try {
            return img_.read_record<T>(r);
        } catch (const PeError&) {
            fail(what + " at " + hex(va) + " (" + std::to_string(sizeof(T)) +
                 " bytes) does not lie in the data the file holds for one section");
        }
    }

    std::uint32_t word(std::uint32_t va, const std::string& what) {
        return record<std::uint32_t>(va, what);
    }

    // MAX_NAME bounds the search for the ending zero, so text that runs on through its section is
    // refused.
    std::string text(std::uint32_t va, const std::string& what) {
        const std::uint32_t r = rva(va, what);
        try {
            return img_.read_string(r, MAX_NAME);
        } catch (const PeError&) {
            fail(what + " at " + hex(va) + " is no zero-terminated text of at most " +
                 std::to_string(MAX_NAME) + " bytes within one section");
        }
    }

    // Answers false rather than throwing, so it can be asked about an address that is null or
    // outside the image.
    bool in_code(std::uint32_t va) const {
        if (va < img_.image_base)
            return false;
        const Section* s = img_.section_at(va - img_.image_base);
        return s != nullptr && s->executable();
    }

    const PeImage& image() const { return img_; }

  private:
    const PeImage& img_;
};

// The 64-bit count makes the whole sum 64-bit. For example, span_of<std::uint32_t>(0x10002000, 3)
// runs from 0x10002000 up to, but not including, 0x1000200C.
template <class T> Span span_of(std::uint32_t va, std::uint64_t count = 1) {
    return Span{va, va + count * sizeof(T)};
}

// Reads one gauge in two stages. First it follows the pointers in the records and collects the
// spans they take in known_; then it looks at the addresses in the install routine, where one
// outside those spans may be a mouse list or a free-standing variable. known_ and visited_ are
// never cleared, so each gauge needs a reader of its own.
class GaugeReader {
  public:
    GaugeReader(Reader& r, std::vector<Span> known) : r_(r), known_(std::move(known)) {}

    // The order of the steps matters: element() fills g.elements and known_, and the variable
    // loop, install_references() and bitmaps() depend on them.
    GaugeDeclaration read(std::uint32_t header_va, std::uint32_t index) {
        GaugeDeclaration g;
        const std::string what = "gauge " + std::to_string(index) + " header";
        g.address = header_va;
        g.header = r_.record<GaugeHeader>(header_va, what);
        known_.push_back(span_of<GaugeHeader>(header_va));
        g.name = r_.text(address_of(g.header.display_name), what + ": display_name");
        // The header points at a word that holds the root's address, not at the root element
        // itself, so one more read is needed to reach it.
        const std::uint32_t root_ref = address_of(g.header.root_ref);
        g.root_address = r_.word(root_ref, what + ": root_ref");
        known_.push_back(span_of<std::uint32_t>(root_ref));
        element(g, g.root_address, 0, -1);
        for (std::size_t i = 0; i < g.elements.size(); ++i) {
            const DeclaredElement& e = g.elements[i];
            // A needle with a zero token adds no variable. The address stored is that of the
            // source field inside the element: if the field lay 0x40 bytes into an element at
            // 0x10003000, it would be 0x10003040. These variables come before the free-standing
            // ones.
            if (e.needle && e.needle->source.token != 0)
                g.variables.push_back(DeclaredVariable{
                    e.needle->source.token,
                    e.address + std::uint32_t(offsetof(NeedleElement, source)), int(i)});
        }
        install_references(g);
        bitmaps(g);
        return g;
    }

  private:
    // Adds the element at va and then recurses into its children, so a parent always has a lower
    // index than its children. The parent argument is the index the calling level has already
    // given its own element.
    void element(GaugeDeclaration& g, std::uint32_t va, int depth, int parent) {
        const std::string what = "element " + std::to_string(g.elements.size());
        if (va == 0)
            r_.fail(what + " is a null address");
        // The address is noted before anything is read from it, so a child that points back at an
        // ancestor stops here instead of recursing without end. An element shared by two parents
        // is refused in the same way.
        if (!visited_.insert(va).second)
            r_.fail(what + " at " + hex(va) + " is reached twice (a loop in the element tree)");
        if (g.elements.size() >= MAX_ELEMENTS)
            r_.fail("the element tree holds more than " + std::to_string(MAX_ELEMENTS) +
                    " elements");
        // The root has depth 0, so an element at depth 16 is still read and one at depth 17 fails.
        // This also bounds the recursion.
        if (depth > MAX_DEPTH)
            r_.fail("the element tree nests deeper than " + std::to_string(MAX_DEPTH) + " levels");
        DeclaredElement e;
        e.address = va;
        e.depth = depth;
        e.parent = parent;
        // The common header comes first because its kind decides which full record, and so how
        // many bytes, the switch reads from the same address.
        e.header = r_.record<ElementHeader>(va, what);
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
        // Another kind is not an error. Only its header is kept and marked as known, while its
        // failure list and children are still followed below.
        default:
            known_.push_back(span_of<ElementHeader>(va));
            break;
        }
        // The row count matters only when there is a table. It is checked before the loop, so a
        // damaged count cannot make the reader collect a huge table; exactly 4096 rows still pass.
        if (e.needle && e.needle->scale_table != nullptr) {
            const std::uint32_t rows = e.needle->scale_rows;
            if (rows > MAX_SCALE_ROWS)
                r_.fail(what + ": scale_rows " + std::to_string(rows) + " is more than " +
                        std::to_string(MAX_SCALE_ROWS));
            const std::uint32_t table = address_of(e.needle->scale_table);
            for (std::uint32_t i = 0; i < rows; ++i)
                e.scale.push_back(r_.record<NonlinearityPoint>(
                    table + i * std::uint32_t(sizeof(NonlinearityPoint)),
                    what + ": scale table row " + std::to_string(i)));
            known_.push_back(span_of<NonlinearityPoint>(table, rows));
        }
        if (e.header.failures != nullptr) {
            const std::uint32_t list = address_of(e.header.failures);
            for (std::uint32_t i = 0;; ++i) {
                if (i >= MAX_FAILURES)
                    r_.fail(what + ": failure list at " + hex(list) + " has no end within " +
                            std::to_string(MAX_FAILURES) + " entries");
                const auto f = r_.record<FailureRecord>(
                    list + i * std::uint32_t(sizeof(FailureRecord)), what + ": failure list");
                // A zero key ends the list. That entry is not stored but does belong to the span,
                // hence i + 1: two failures and the end mark take three records.
                if (f.key == 0) {
                    known_.push_back(span_of<FailureRecord>(list, i + 1));
                    break;
                }
                e.failures.push_back(f);
            }
        }
        // The index and the children address are taken before the move, after which e must not be
        // read. Children get an index rather than a pointer because adding them can move the
        // vector's storage.
        const int index = int(g.elements.size());
        const std::uint32_t children = address_of(e.header.children);
        g.elements.push_back(std::move(e));
        if (children == 0)
            return;
        // The array holds 4-byte addresses up to a zero word. Its span is recorded only when the
        // zero is found, by which time the subtrees of all its children have been read.
        for (std::uint32_t i = 0;; ++i) {
            if (i >= MAX_CHILDREN)
                r_.fail(what + ": children array at " + hex(children) + " has no end within " +
                        std::to_string(MAX_CHILDREN) + " entries");
            const std::uint32_t child = r_.word(children + 4 * i, what + ": children array");
            if (child == 0) {
                known_.push_back(span_of<std::uint32_t>(children, i + 1));
                break;
            }
            element(g, child, depth + 1, index);
        }
    }

    bool known(std::uint32_t va) const {
        return std::any_of(known_.begin(), known_.end(),
                           [va](const Span& s) { return s.holds(va); });
    }

    // The relocated addresses in the code of the routine at `start`, which
    // ends where the next known routine begins (or its section's data ends).
    std::vector<std::uint32_t> references(const GaugeDeclaration& g, std::uint32_t start) {
        const PeImage& img = r_.image();
        const std::uint32_t start_rva = start - img.image_base;
        // The start address must lie in a section, because s is used at once; install_references()
        // makes sure of that with in_code().
        const Section* s = img.section_at(start_rva);
        std::uint64_t end = std::uint64_t(s->virtual_address) + s->file_bytes();
        // No record gives a routine's length, so its end is taken as the nearest higher start
        // among the routines named here. Null and lower addresses drop out at va > start, which
        // also keeps the subtraction of the base from wrapping.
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
        // With a start RVA of 0x1000 and the next routine at 0x1400, the end is 0x1400. With no
        // routine near and a long section, this cap makes it 0x2000.
        end = std::min<std::uint64_t>(end, std::uint64_t(start_rva) + MAX_ROUTINE_BYTES);
        std::vector<std::uint32_t> out;
        // The whole 4-byte slot must fit: with an end of 0x1400, a relocation at 0x13FC counts and
        // one at 0x13FD does not. The result may name an address more than once.
        for (std::uint32_t at : img.relocation_rvas)
            if (at >= start_rva && at + std::uint64_t(4) <= end)
                out.push_back(img.read_u32(at));
        return out;
    }

    // Asks whether the slot at va is itself relocated, not whether the address stored there is.
    bool relocated(std::uint32_t va) const {
        const PeImage& img = r_.image();
        const std::uint32_t rva = va - img.image_base;
        return std::find(img.relocation_rvas.begin(), img.relocation_rvas.end(), rva) !=
               img.relocation_rvas.end();
    }

    // A ModuleVar as a module file holds it: a token, every other word zero.
    std::optional<ModuleVar> module_var(std::uint32_t va) {
        // No record names such a variable, so it is recognised by shape alone. A mismatch gives
        // nothing rather than an error, since the install code may refer to other data.
        const PeImage& img = r_.image();
        if (va < img.image_base)
            return std::nullopt;
        const Section* s = img.section_at(va - img.image_base);
        if (s == nullptr || s->executable())
            return std::nullopt;
        std::vector<std::uint8_t> bytes;
        try {
            bytes = img.read(va - img.image_base, sizeof(ModuleVar));
        } catch (const PeError&) {
            return std::nullopt;
        }
        const auto v = formats::load<ModuleVar>(bytes.data());
        const bool rest_zero = std::all_of(bytes.begin() + sizeof v.token, bytes.end(),
                                           [](std::uint8_t b) { return b == 0; });
        // A relocated first word holds an address, so a pointer followed by zeros is not taken for
        // a token.
        if (v.token == 0 || !rest_zero || relocated(va))
            return std::nullopt;
        return v;
    }

    void install_references(GaugeDeclaration& g) {
        const std::uint32_t install = address_of(g.header.install_fn);
        if (!r_.in_code(install))
            return;
        std::set<std::uint32_t> seen;
        for (std::uint32_t target : references(g, install)) {
            // known_ grows during this loop, so a reference into a list or variable found earlier
            // is skipped too. The set saves testing again an address that matched neither shape.
            if (known(target) || !seen.insert(target).second)
                continue;
            // The mouse list is tried first, and only until one is found; after that, an address
            // goes straight to the variable test.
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
        const PeImage& img = r_.image();
        if (va < img.image_base)
            return false;
        const Section* s = img.section_at(va - img.image_base);
        if (s == nullptr || s->executable())
            return false;
        // Up to here the address may be anything, so a failed read or another role only means that
        // this is no mouse list. Once the first entry is a parent entry, damage further on throws.
        try {
            if (img.read_record<MouseRect>(va - img.image_base).role != RECT_PARENT)
                return false;
        } catch (const PeError&) {
            return false;
        }
        for (std::uint32_t i = 0;; ++i) {
            if (i >= MAX_MOUSE_ENTRIES)
                r_.fail("mouse list at " + hex(va) + " has no end within " +
                        std::to_string(MAX_MOUSE_ENTRIES) + " entries");
            const auto m = r_.record<MouseRect>(va + i * std::uint32_t(sizeof(MouseRect)),
                                                "mouse list entry " + std::to_string(i + 1));
            if (m.role > RECT_END_OF_PARENT)
                r_.fail("mouse list entry " + std::to_string(i + 1) + " at " +
                        hex(va + i * sizeof(MouseRect)) + " has role " + std::to_string(m.role) +
                        ", not 0 to 3");
            // Stored before the end test, so the ending entry is counted in g.mouse.size() and
            // covered by the span below.
            g.mouse.push_back(m);
            if (m.role == RECT_END_OF_LIST)
                break;
        }
        g.mouse_address = va;
        known_.push_back(span_of<MouseRect>(va, g.mouse.size()));
        return true;
    }

    // Elements that share an id give one entry. A missing resource is no error: present stays
    // false, the size 0 x 0 and the problem empty. A picture that does not decode keeps its byte
    // count and puts the reason in problem.
    void bitmaps(GaugeDeclaration& g) {
        for (const DeclaredElement& e : g.elements) {
            const std::uint32_t id = e.header.bitmap_id;
            if (std::any_of(g.bitmaps.begin(), g.bitmaps.end(),
                            [id](const DeclaredBitmap& b) { return b.id == id; }))
                continue;
            DeclaredBitmap b;
            b.id = id;
            if (auto bytes = r_.image().resource(RT_BITMAP_TYPE, id)) {
                b.present = true;
                b.bytes = std::uint32_t(bytes->size());
                try {
                    const dib::Bitmap bm = dib::decode(*bytes, "bitmap " + hex(id));
                    b.width = bm.width;
                    b.height = bm.rows();
                } catch (const dib::DibError& error) {
                    b.problem = error.what();
                }
            }
            g.bitmaps.push_back(b);
        }
        // The list cannot be empty here, because element() either adds the root or throws.
        const std::uint32_t root_id = g.elements.front().header.bitmap_id;
        for (const DeclaredBitmap& b : g.bitmaps)
            if (b.id == root_id && b.problem.empty()) {
                g.width = b.width;
                g.height = b.height;
            }
    }

    Reader& r_;
    std::vector<Span> known_;
    std::set<std::uint32_t> visited_;
};

} // namespace

// Null marks a token without a name here, so a caller must test the result before printing it. The
// names are literals and are not to be freed.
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

LibraryDeclaration read_declaration(const PeImage& image) {
    Reader r(image);
    const Export* linkage = image.find_export("Linkage");
    const Export* imports = image.find_export("ImportTable");
    if (linkage == nullptr)
        r.fail("not a gauge library: it exports no Linkage record");
    if (imports == nullptr)
        r.fail("not a gauge library: it exports no ImportTable record");
    LibraryDeclaration d;
    // Exports give RVAs while the records hold full addresses. Adding the base brings both to the
    // one form that Reader and the spans use.
    d.linkage_address = image.image_base + linkage->rva;
    d.import_table_address = image.image_base + imports->rva;
    d.linkage = r.record<LinkageRecord>(d.linkage_address, "Linkage");
    d.import_table = r.record<ImportTableRecord>(d.import_table_address, "ImportTable");

    std::vector<Span> known = {span_of<LinkageRecord>(d.linkage_address),
                               span_of<ImportTableRecord>(d.import_table_address)};
    // The list is read word by word from the gauges field to its zero word, and its span is added
    // apart from the record's own. The zero must come within 16 entries, so at most 15 gauges fit.
    const std::uint32_t list = d.linkage_address + std::uint32_t(offsetof(LinkageRecord, gauges));
    std::vector<std::uint32_t> headers;
    for (std::uint32_t i = 0;; ++i) {
        if (i >= MAX_GAUGES)
            r.fail("Linkage: the gauge list has no end within " + std::to_string(MAX_GAUGES) +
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
        // Each reader gets its own copy of the library's spans and an empty set of visited
        // elements, so what one gauge reaches does not affect the next; two gauges may even share
        // an element.
        GaugeReader reader(r, known);
        d.gauges.push_back(reader.read(headers[i], i));
    }
    return d;
}

} // namespace pe
