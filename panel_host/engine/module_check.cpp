// module_check.cpp - the checks of a loaded gauge library, from its exported
// records down to the bitmaps its elements name.

#include "module_check.h"

#include <cmath>

#include "frame/record_names.h"
#include "host_text.h"
#include "tools/dib/dib_reader.h"

namespace gaugeview {

using host_text::address;
using host_text::hex;

namespace {

// Walks a loaded gauge library from its exported records to the gauge header, then down the
// element tree, and last decodes the bitmaps the elements name. A pointer found in the library is
// tested against the module's memory before it is followed, so the order of the tests matters. The
// results gather in one CheckedGauge: check_records() and check_element() fill in its records and
// element list, which load_bitmaps() then reads. The first problem found ends the check with a
// HostError that names the file.
constexpr int MAX_CHILDREN = 256;
constexpr std::uint32_t MAX_TABLE_ROWS = 4096;
constexpr int MAX_NAME = 256;

// The default stands for an icon only because check_element() has already refused every kind but
// the three; call it after that test.
std::size_t record_size(std::uint32_t kind) {
    switch (kind) {
    case ELEMENT_STATIC_IMAGE:
        return sizeof(StaticImageElement);
    case ELEMENT_NEEDLE:
        return sizeof(NeedleElement);
    default:
        return sizeof(IconElement);
    }
}

// Works on the caller's CheckedGauge, whose memory pointer must be set before the constructor
// runs, since it is dereferenced there. check_records() has to come before load_bitmaps(), which
// relies on the element list and the root.
class Checker {
  public:
    explicit Checker(CheckedGauge& gauge) : g_(gauge), memory_(*gauge.memory) {}

    void check_records(const LoadedModule& module);
    void check_element(ElementHeader* element, int depth);
    void load_bitmaps(const BitmapSource& bitmaps);

  private:
    // Builds the error without throwing it, so callers write "throw fail(...)".
    HostError fail(const std::string& problem) const { return HostError(g_.file + ": " + problem); }

    CheckedGauge& g_;
    const ModuleMemory& memory_;
};

void Checker::check_records(const LoadedModule& module) {
    if (module.linkage == nullptr) {
        throw fail("not a gauge library: it exports no record named Linkage");
    }
    if (module.import_table == nullptr) {
        throw fail("not a gauge library: it exports no record named ImportTable");
    }
    g_.linkage = module.linkage;
    g_.import_table = module.import_table;
    const LinkageRecord* linkage = g_.linkage;
    if (!memory_.holds(linkage, sizeof(LinkageRecord))) {
        throw fail("Linkage does not lie within the library");
    }
    if (linkage->module_kind != MODULE_KIND) {
        throw fail("not a gauge library: Linkage gives module kind " + hex(linkage->module_kind) +
                   ", a gauge library has " + hex(MODULE_KIND));
    }
    // A module routine may be null; only one that is given must lie in the library's code.
    for (ModuleRoutine routine : {linkage->module_start, linkage->module_stop}) {
        if (routine != nullptr && !memory_.holds_code(reinterpret_cast<const void*>(routine))) {
            throw fail("Linkage names a module routine at " +
                       address(reinterpret_cast<const void*>(routine)) +
                       ", outside the library's code");
        }
    }

    bool asks_for_services = false;
    for (int i = 0;; ++i) {
        // The count is tested before the entry is read, so the end entry must be among the first
        // MAX_IMPORT_ENTRIES. The scan goes on after the panel services are found, so that a table
        // without an end is refused too.
        if (i == MAX_IMPORT_ENTRIES) {
            throw fail("ImportTable has no end entry within " + std::to_string(MAX_IMPORT_ENTRIES) +
                       " entries");
        }
        const ImportEntry* entry = &g_.import_table->entries[0] + i;
        if (!memory_.holds(entry, sizeof(ImportEntry))) {
            throw fail("ImportTable runs past the end of the library");
        }
        if (entry->requested_id == 0) {
            break;
        }
        asks_for_services = asks_for_services || entry->requested_id == PANEL_SERVICES_ID;
    }
    if (!asks_for_services) {
        throw fail("ImportTable does not ask for the panel services (no entry " +
                   hex(PANEL_SERVICES_ID) + ")");
    }

    // Only the first gauge listed is checked and kept.
    GaugeHeader* gauge = g_.gauge = linkage->gauges[0];
    if (gauge == nullptr) {
        throw fail("Linkage lists no gauge");
    }
    if (!memory_.holds(gauge, sizeof(GaugeHeader))) {
        throw fail("Linkage lists a gauge header at " + address(gauge) + ", outside the library");
    }
    // Tested before any other field of the header is read.
    if (gauge->format_version != GAUGE_FORMAT_VERSION) {
        throw fail("the gauge header gives format version " +
                   std::to_string(gauge->format_version) + "; gaugeview reads version " +
                   std::to_string(GAUGE_FORMAT_VERSION));
    }
    const char* name = gauge->display_name;
    bool terminated = false;
    // Each byte is tested before it is read, as the name may run up to the end of the library. At
    // most 255 characters and their null pass; a null pointer skips the loop and is refused below.
    for (int i = 0; name != nullptr && i < MAX_NAME && memory_.holds(name + i, 1); ++i) {
        if (name[i] == '\0') {
            terminated = true;
            break;
        }
    }
    if (!terminated) {
        throw fail("the gauge's display name is missing or not a terminated text within the "
                   "library");
    }
    const std::pair<const char*, const void*> routines[] = {
        {"query", reinterpret_cast<const void*>(gauge->query_fn)},
        {"install", reinterpret_cast<const void*>(gauge->install_fn)},
        {"initialize", reinterpret_cast<const void*>(gauge->initialize_fn)},
        {"update", reinterpret_cast<const void*>(gauge->update_fn)},
        {"generate", reinterpret_cast<const void*>(gauge->generate_fn)},
        {"draw", reinterpret_cast<const void*>(gauge->draw_fn)},
        {"kill", reinterpret_cast<const void*>(gauge->kill_fn)},
    };
    // Unlike the module routines above, none of these may be null.
    for (const auto& [routine, where] : routines) {
        if (where == nullptr || !memory_.holds_code(where)) {
            throw fail(std::string("the gauge's ") + routine + " routine " +
                       (where == nullptr ? "is missing" : "lies outside the library's code"));
        }
    }
    if (gauge->root_ref == nullptr || !memory_.holds(gauge->root_ref, 4)) {
        throw fail("the gauge header's root reference does not lie within the library");
    }
    // The header does not point at the root itself but at a place that holds the pointer to it, so
    // both steps are tested.
    ElementHeader* root = g_.root = *gauge->root_ref;
    if (root == nullptr || !memory_.holds(root, sizeof(ElementHeader))) {
        throw fail("the gauge's root element does not lie within the library");
    }
    // check_element() would take a needle or an icon here as well; the root must be a static
    // image, and its picture later gives the gauge its size.
    if (root->kind != ELEMENT_STATIC_IMAGE) {
        throw fail("the gauge's root element is of kind " + std::to_string(root->kind) +
                   "; a gauge's root is a static image (kind 0)");
    }
    check_element(root, 0);
}

// Checks one element and then its children, depth first. The number in its messages is the list's
// size before it is added, which is the index it gets: the root is element 0, its first child
// element 1. load_bitmaps() counts the same way.
void Checker::check_element(ElementHeader* element, int depth) {
    const std::string name = "element " + std::to_string(g_.elements.size());
    auto fail = [&](const std::string& problem) { return Checker::fail(name + ": " + problem); };
    if (!memory_.holds(element, sizeof(ElementHeader))) {
        throw fail("lies at " + address(element) + ", outside the library");
    }
    if (element->kind != ELEMENT_STATIC_IMAGE && element->kind != ELEMENT_NEEDLE &&
        element->kind != ELEMENT_ICON) {
        throw fail("kind " + std::to_string(element->kind) +
                   " is not one gaugeview draws (0 static image, 1 needle, 4 icon)");
    }
    // The header was tested first because the kind must be read from it before the full record's
    // size is known.
    if (!memory_.holds(element, record_size(element->kind))) {
        throw fail("its record runs past the end of the library");
    }
    // Added to the list before its children are visited, an element is found again when the tree
    // loops back to it. One listed under two parents is refused as well, so each element is in the
    // list once.
    for (const ElementHeader* seen : g_.elements) {
        if (seen == element) {
            throw fail("the element tree comes back to an element it already holds");
        }
    }
    g_.elements.push_back(element);

    if (element->kind == ELEMENT_NEEDLE) {
        const auto* needle = reinterpret_cast<const NeedleElement*>(element);
        if (needle->value_fn != nullptr &&
            !memory_.holds_code(reinterpret_cast<const void*>(needle->value_fn))) {
            throw fail("its value callback lies outside the library's code");
        }
        // With no rows the table pointer is not looked at, whatever it holds.
        if (needle->scale_rows > 0) {
            if (needle->scale_table == nullptr) {
                throw fail("it gives " + std::to_string(needle->scale_rows) +
                           " scale rows but no table");
            }
            // The row limit is tested first, which keeps the size multiplied out below it small.
            if (needle->scale_rows > MAX_TABLE_ROWS ||
                !memory_.holds(needle->scale_table,
                               std::size_t(needle->scale_rows) * sizeof(NonlinearityPoint))) {
                throw fail("its scale table of " + std::to_string(needle->scale_rows) +
                           " rows does not lie within the library");
            }
            for (std::uint32_t i = 0; i < needle->scale_rows; ++i) {
                const double v = needle->scale_table[i].value;
                if (!std::isfinite(v)) {
                    throw fail("scale row " + std::to_string(i + 1) +
                               " has a value that is not "
                               "a finite number");
                }
                // Equal values are refused too: for 0, 10, 10 the message names row 3 as not
                // rising above row 2. Rows are counted from 1 in messages.
                if (i > 0 && !(v > needle->scale_table[i - 1].value)) {
                    throw fail("scale row " + std::to_string(i + 1) + " (value " +
                               std::to_string(v) + ") does not rise above row " +
                               std::to_string(i) + "; table values must strictly increase");
                }
            }
        }
    }

    // A leaf returns before the depth test, so it may lie at MAX_TREE_DEPTH itself; an element
    // there with a children list, even an empty one, is refused.
    if (element->children == nullptr) {
        return;
    }
    if (depth >= MAX_TREE_DEPTH) {
        throw fail("the element tree is nested more than " + std::to_string(MAX_TREE_DEPTH) +
                   " deep");
    }
    for (int i = 0;; ++i) {
        ElementHeader** slot = element->children + i;
        // The list may hold 255 children and its null; the slot is tested before it is read.
        if (i == MAX_CHILDREN || !memory_.holds(slot, 4)) {
            throw fail("its children list has no null end within the library");
        }
        if (*slot == nullptr) {
            break;
        }
        check_element(*slot, depth + 1);
    }
}

// A bitmap is decoded once and kept under its id, so elements that name the same one share a
// picture.
void Checker::load_bitmaps(const BitmapSource& bitmaps) {
    for (std::size_t i = 0; i < g_.elements.size(); ++i) {
        const ElementHeader* e = g_.elements[i];
        const std::string what = g_.file + " bitmap " + hex(e->bitmap_id);
        if (find_picture(g_.pictures, e->bitmap_id) == nullptr) {
            const auto bytes = bitmaps.bitmap(e->bitmap_id);
            if (!bytes) {
                throw fail("element " + std::to_string(i) + " (" + kind_name(e->kind) +
                           ") names bitmap " + hex(e->bitmap_id) +
                           ", which the library does not hold");
            }
            try {
                const dib::Bitmap bitmap = dib::decode(bytes->data(), bytes->size(), what);
                Picture picture = Picture::from_bitmap(bitmap);
                g_.pictures.emplace_back(e->bitmap_id, std::move(picture));
            } catch (const dib::DibError& error) {
                // Turned into a HostError so that callers have one type to catch. The file's name
                // is not added here, as it is already in the text given to decode().
                throw HostError(error.what());
            }
        }
        // Looked up again because the picture may only just have been added to the list.
        const Picture* picture = find_picture(g_.pictures, e->bitmap_id);
        // Tested for each needle rather than once per bitmap, since needles sharing a picture can
        // have different pivots.
        if (e->kind == ELEMENT_NEEDLE && !pivot_in_bitmap(*e, *picture)) {
            throw fail("element " + std::to_string(i) + " (needle): its pivot (" +
                       std::to_string(e->pivot_x) + ", " + std::to_string(e->pivot_y) +
                       ") lies outside its " + std::to_string(picture->width()) + " by " +
                       std::to_string(picture->height()) + " bitmap " + hex(e->bitmap_id));
        }
    }
    // Not null: the root is element 0, so the loop has either loaded its picture or thrown.
    const Picture* root_picture = find_picture(g_.pictures, g_.root->bitmap_id);
    g_.width = root_picture->width();
    g_.height = root_picture->height();
}

} // namespace

CheckedGauge check_module(const LoadedModule& module) {
    // Static because the returned gauge may keep a pointer to it after this call ends.
    static const LinkedMemory linked;
    CheckedGauge gauge;
    gauge.file = module.file;
    gauge.memory = module.memory != nullptr ? module.memory : &linked;
    Checker checker(gauge);
    checker.check_records(module);
    // Tested after the records, so a problem in those is reported first.
    if (module.bitmaps == nullptr) {
        throw HostError(gauge.file + ": no bitmap resources to draw the gauge from");
    }
    checker.load_bitmaps(*module.bitmaps);
    return gauge;
}

// The pointer leads into the list itself and is good only while the list keeps that entry in
// place.
const Picture* find_picture(const PictureList& pictures, std::uint32_t bitmap_id) {
    for (const auto& [id, picture] : pictures) {
        if (id == bitmap_id) {
            return &picture;
        }
    }
    return nullptr;
}

// The far edges are outside: in a bitmap 64 wide, a pivot_x of 63 passes and 64 does not.
bool pivot_in_bitmap(const ElementHeader& element, const Picture& picture) {
    return element.pivot_x >= 0 && element.pivot_y >= 0 && element.pivot_x < picture.width() &&
           element.pivot_y < picture.height();
}

// Falls back to a plain word, so the result can be joined into a message without a null test.
const char* kind_name(std::uint32_t kind) {
    const char* name = element_kind_name(kind);
    return name != nullptr ? name : "element";
}

} // namespace gaugeview
