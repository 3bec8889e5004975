// panel_host.cpp - the stand-in panel system: checks a gauge library, serves
// its panel services, keeps the simulated state and draws the element tree.

#include "panel_host.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "needle_dial.h"
#include "tools/dib/dib_reader.h"

namespace gaugeview {

// Runs one gauge library against a simulated panel. The constructor checks the library's records,
// loads its bitmaps and only then fills in its import table; after that, public calls such as
// update() and draw() go through run_routine into the gauge's own code, which calls back through
// the service table into the matching PanelHost method. current_ links the two directions: it
// names the host whose routine is running, since the services take no host argument. A problem
// found inside a service is kept in fault_ and thrown as HostError once the routine has returned.
// install_elements has to come before update_elements and draw_elements, and kill_elements ends
// that state.
PanelHost* PanelHost::current_ = nullptr;

namespace {

// These limits bound each walk through the library's own data, so a list without an end or a tree
// without a floor ends in an error. MAX_TREE_DEPTH also limits the recursion when drawing.
constexpr int MAX_TREE_DEPTH = 8;
constexpr int MAX_CHILDREN = 256;
constexpr std::uint32_t MAX_TABLE_ROWS = 4096;
constexpr int MAX_IMPORT_ENTRIES = 64;
constexpr int MAX_MOUSE_ENTRIES = 1024;
constexpr int MAX_NAME = 256;

std::string hex(std::uint32_t value) {
    // The longest result is "0xFFFFFFFF", ten characters and the terminator, so it fits.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string address(const void* p) {
    // Keeps the low 32 bits, which is the whole pointer in the 32-bit build that the service table
    // demands.
    return hex(std::uint32_t(reinterpret_cast<std::uintptr_t>(p)));
}

const char* kind_name(std::uint32_t kind) {
    switch (kind) {
    case ELEMENT_STATIC_IMAGE:
        return "static image";
    case ELEMENT_NEEDLE:
        return "needle";
    case ELEMENT_ICON:
        return "icon";
    default:
        return "element";
    }
}

// The default covers icons. check_element refuses unknown kinds before it asks for a size, so no
// other kind gets here from there.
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

std::uint32_t word(const void* p) {
    return std::uint32_t(reinterpret_cast<std::uintptr_t>(p));
}

} // namespace

// ------------------------------------------------------------ the service table

struct PanelHost::ServiceTable {
    // Finds the host whose gauge routine is running; a service called at
    // any other time has no panel to serve it.
    static PanelHost& host() {
        // With no current host there is nowhere to keep a fault and no run_routine to throw it, so
        // the process stops. _Exit does not promise to flush open streams, hence the fflush before
        // it.
        if (current_ == nullptr) {
            std::fprintf(stderr, "gaugeview: a panel service was called while no gauge routine "
                                 "was running\n");
            std::fflush(nullptr);
            std::_Exit(3);
        }
        return *current_;
    }

    // Wraps a service body so that no C++ exception unwinds through the gauge's own code, which
    // sits between this call and run_routine. After a first fault the later services of the same
    // routine do nothing, not even record their call, and the gauge simply runs on to its return.
    template <typename Body> static void serve(Body body) {
        PanelHost& h = host();
        try {
            if (h.fault_.empty()) {
                body(h);
            }
        } catch (const std::exception& e) {
            h.fault(e.what());
        } catch (...) {
            h.fault("unexpected failure in a panel service");
        }
    }

    // The services are static functions because a table slot holds a plain function pointer with
    // the GAUGE_CALL convention, which a member function cannot be. Each one finds its host
    // through serve and forwards its arguments unchanged.
    static void GAUGE_CALL query_elements(ElementHeader* root) {
        serve([&](PanelHost& h) { h.query_elements(root); });
    }
    static void GAUGE_CALL install_elements(ElementHeader* root, std::uint32_t arg) {
        serve([&](PanelHost& h) { h.install_elements(root, arg); });
    }
    static void GAUGE_CALL initialize_elements(ElementHeader* root) {
        serve([&](PanelHost& h) { h.initialize_elements(root); });
    }
    static void GAUGE_CALL update_elements(ElementHeader* root) {
        serve([&](PanelHost& h) { h.update_elements(root); });
    }
    static void GAUGE_CALL generate_elements(ElementHeader* root, std::uint32_t arg) {
        serve([&](PanelHost& h) { h.generate_elements(root, arg); });
    }
    static void GAUGE_CALL draw_elements(ElementHeader* root) {
        serve([&](PanelHost& h) { h.draw_elements(root); });
    }
    static void GAUGE_CALL kill_elements(ElementHeader* root) {
        serve([&](PanelHost& h) { h.kill_elements(root); });
    }
    static void GAUGE_CALL install_mouse_rects(MouseRect* rects, GaugeHeader* gauge, void* extent) {
        serve([&](PanelHost& h) { h.install_mouse_rects(rects, gauge, extent); });
    }
    static void GAUGE_CALL register_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
        serve([&](PanelHost& h) { h.register_mouse_rects(rects, gauge); });
    }
    static void GAUGE_CALL unregister_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
        serve([&](PanelHost& h) { h.unregister_mouse_rects(rects, gauge); });
    }
    static void GAUGE_CALL send_key_event(std::uint32_t event, std::uint32_t value) {
        serve([&](PanelHost& h) { h.send_key_event(event, value); });
    }
    static void GAUGE_CALL bind_variable(ModuleVar* var) {
        serve([&](PanelHost& h) { h.bind_variable(var); });
    }
    static void GAUGE_CALL read_variable(ModuleVar* var) {
        serve([&](PanelHost& h) { h.read_variable(var); });
    }

    // Entries no gauge of ours calls. Their argument counts are unknown, and
    // a stdcall routine that removes the wrong number of bytes breaks its
    // caller's stack, so these never return: they name the entry and stop.
    template <unsigned Offset> static void GAUGE_CALL unknown() {
        const char* file = current_ != nullptr ? current_->file_.c_str() : "the gauge library";
        std::fprintf(stderr,
                     "gaugeview: %s: the gauge called the panel service at offset 0x%02X, "
                     "which gaugeview does not provide\n",
                     file, Offset);
        std::fflush(nullptr);
        std::_Exit(3);
    }

    template <std::size_t... I>
    static void fill_unknown(PanelServices& table, std::index_sequence<I...>) {
        // Makes one separate stub per 4-byte slot, so the message can name the slot that was
        // called: index 3 becomes unknown<12> and reports offset 0x0C.
        void (*stubs[])() = {reinterpret_cast<void (*)()>(&unknown<unsigned(I * 4)>)...};
        // Holds only where a function pointer takes 4 bytes, so a build with wider pointers fails
        // here and not at run time.
        static_assert(sizeof stubs == sizeof(PanelServices));
        std::memcpy(&table, stubs, sizeof stubs);
    }

    static std::unique_ptr<PanelServices> make() {
        auto table = std::make_unique<PanelServices>();
        // The stubs go in first and the known services then overwrite their slots. In the other
        // order the stubs would wipe out the services.
        fill_unknown(*table, std::make_index_sequence<sizeof(PanelServices) / 4>{});
        table->query_elements = query_elements;
        table->install_elements = install_elements;
        table->initialize_elements = initialize_elements;
        table->update_elements = update_elements;
        table->generate_elements = generate_elements;
        table->draw_elements = draw_elements;
        table->kill_elements = kill_elements;
        table->install_mouse_rects = install_mouse_rects;
        table->register_mouse_rects = register_mouse_rects;
        table->unregister_mouse_rects = unregister_mouse_rects;
        table->send_key_event = send_key_event;
        table->bind_variable = bind_variable;
        table->read_variable = read_variable;
        return table;
    }
};

// ------------------------------------------------------------ loading and checks

PanelHost::PanelHost(const ModuleHandle& module, Options options)
    : file_(module.file), trace_(options.trace) {
    // Used when the module brings no memory description of its own. It is static because memory_
    // keeps a plain pointer to it for the life of the host.
    static const LinkedMemory linked;
    memory_ = module.memory != nullptr ? module.memory : &linked;
    // memory_ must be set before this, as the checks ask it about each address. load_bitmaps in
    // turn needs the element list that check_module builds.
    check_module(module);
    if (module.bitmaps == nullptr) {
        throw HostError(file_ + ": no bitmap resources to draw the gauge from");
    }
    load_bitmaps(*module.bitmaps);

    gauge_x_ = options.gauge_x;
    gauge_y_ = options.gauge_y;
    if (options.panel) {
        background_ = std::move(*options.panel);
    } else {
        // Without a panel the requested position is dropped: the default panel is exactly as large
        // as the gauge, so the gauge has to sit at 0, 0. The size is known by now because
        // load_bitmaps took it from the root's picture.
        gauge_x_ = 0;
        gauge_y_ = 0;
        background_ = default_panel(gauge_width_, gauge_height_);
    }
    // frame_ is what gets drawn on, while background_ stays untouched so that draw_elements can
    // restore the area under the gauge.
    frame_ = background_;

    // Only now, with everything checked, does the library get its table.
    services_ = ServiceTable::make();
    // check_module has already found the end entry within this limit. The library receives a plain
    // pointer to a table that this host owns, so the host must outlive the library's last service
    // call.
    for (int i = 0; i < MAX_IMPORT_ENTRIES; ++i) {
        ImportEntry& entry = import_table_->entries[i];
        if (entry.requested_id == 0) {
            break;
        }
        if (entry.requested_id == PANEL_SERVICES_ID) {
            entry.supplied = services_.get();
        }
    }
}

PanelHost::~PanelHost() {
    // Leaves current_ alone if it names another host.
    if (current_ == this) {
        current_ = nullptr;
    }
}

// Goes from the outer records inwards and asks memory_ about a record before reading its fields,
// so the order of the checks matters. As it goes it sets linkage_, import_table_, gauge_ and
// root_, on which the rest of the class relies.
void PanelHost::check_module(const ModuleHandle& module) {
    auto fail = [this](const std::string& problem) { return HostError(file_ + ": " + problem); };
    if (module.linkage == nullptr) {
        throw fail("not a gauge library: it exports no record named Linkage");
    }
    if (module.import_table == nullptr) {
        throw fail("not a gauge library: it exports no record named ImportTable");
    }
    linkage_ = module.linkage;
    import_table_ = module.import_table;
    if (!memory_->holds(linkage_, sizeof(LinkageRecord))) {
        throw fail("Linkage does not lie within the library");
    }
    if (linkage_->module_kind != MODULE_KIND) {
        throw fail("not a gauge library: Linkage gives module kind " + hex(linkage_->module_kind) +
                   ", a gauge library has " + hex(MODULE_KIND));
    }
    // Both module routines are optional: null passes here, and module_start() and module_stop()
    // skip it.
    for (ModuleRoutine routine : {linkage_->module_start, linkage_->module_stop}) {
        if (routine != nullptr && !memory_->holds_code(reinterpret_cast<const void*>(routine))) {
            throw fail("Linkage names a module routine at " +
                       address(reinterpret_cast<const void*>(routine)) +
                       ", outside the library's code");
        }
    }

    bool asks_for_services = false;
    for (int i = 0;; ++i) {
        // The end entry must be among the first 64, which leaves room for 63 real ones. The walk
        // also stops as soon as an entry lies outside the library's memory.
        if (i == MAX_IMPORT_ENTRIES) {
            throw fail("ImportTable has no end entry within " + std::to_string(MAX_IMPORT_ENTRIES) +
                       " entries");
        }
        const ImportEntry* entry = &import_table_->entries[0] + i;
        if (!memory_->holds(entry, sizeof(ImportEntry))) {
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

    // The first gauge in the list is the one this host runs; later ones are not looked at.
    gauge_ = linkage_->gauges[0];
    if (gauge_ == nullptr) {
        throw fail("Linkage lists no gauge");
    }
    if (!memory_->holds(gauge_, sizeof(GaugeHeader))) {
        throw fail("Linkage lists a gauge header at " + address(gauge_) + ", outside the library");
    }
    if (gauge_->format_version != GAUGE_FORMAT_VERSION) {
        throw fail("the gauge header gives format version " +
                   std::to_string(gauge_->format_version) + "; gaugeview reads version " +
                   std::to_string(GAUGE_FORMAT_VERSION));
    }
    const char* name = gauge_->display_name;
    bool terminated = false;
    // Tests one byte at a time, since the text's length is unknown until its end is found. The
    // terminator must be at index 255 or lower. gauge_name() relies on this when it builds a
    // string from the bare pointer.
    for (int i = 0; name != nullptr && i < MAX_NAME && memory_->holds(name + i, 1); ++i) {
        if (name[i] == '\0') {
            terminated = true;
            break;
        }
    }
    if (!terminated) {
        throw fail("the gauge's display name is missing or not a terminated text within the "
                   "library");
    }
    // Unlike the module routines, all seven of these are required, because query(), install() and
    // the others call them without a null test.
    const std::pair<const char*, const void*> routines[] = {
        {"query", reinterpret_cast<const void*>(gauge_->query_fn)},
        {"install", reinterpret_cast<const void*>(gauge_->install_fn)},
        {"initialize", reinterpret_cast<const void*>(gauge_->initialize_fn)},
        {"update", reinterpret_cast<const void*>(gauge_->update_fn)},
        {"generate", reinterpret_cast<const void*>(gauge_->generate_fn)},
        {"draw", reinterpret_cast<const void*>(gauge_->draw_fn)},
        {"kill", reinterpret_cast<const void*>(gauge_->kill_fn)},
    };
    for (const auto& [routine, where] : routines) {
        if (where == nullptr || !memory_->holds_code(where)) {
            throw fail(std::string("the gauge's ") + routine + " routine " +
                       (where == nullptr ? "is missing" : "lies outside the library's code"));
        }
    }
    if (gauge_->root_ref == nullptr || !memory_->holds(gauge_->root_ref, 4)) {
        throw fail("the gauge header's root reference does not lie within the library");
    }
    // The header holds a reference to the root pointer, so there are two steps, each checked
    // before it is followed.
    root_ = *gauge_->root_ref;
    if (root_ == nullptr || !memory_->holds(root_, sizeof(ElementHeader))) {
        throw fail("the gauge's root element does not lie within the library");
    }
    if (root_->kind != ELEMENT_STATIC_IMAGE) {
        throw fail("the gauge's root element is of kind " + std::to_string(root_->kind) +
                   "; a gauge's root is a static image (kind 0)");
    }
    check_element(root_, 0);
    // Sized once, after the whole tree is known. install_elements hands the gauge pointers to the
    // extent records inside states_, so growing the vector later would leave the gauge with
    // dangling pointers.
    states_.resize(elements_.size());
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        states_[i].element = elements_[i];
        state_index_[elements_[i]] = i;
    }
}

// Checks one element and then its children, adding them to elements_ parent first. That order
// fixes the element numbers used in error messages, with the root as element 0.
void PanelHost::check_element(ElementHeader* element, int depth) {
    // The size before the push is the index this element is about to get.
    const std::string name = "element " + std::to_string(elements_.size());
    auto fail = [&](const std::string& problem) {
        return HostError(file_ + ": " + name + ": " + problem);
    };
    // Two steps: the common header must be readable before its kind can be trusted to choose the
    // full record size tested further down.
    if (!memory_->holds(element, sizeof(ElementHeader))) {
        throw fail("lies at " + address(element) + ", outside the library");
    }
    if (element->kind != ELEMENT_STATIC_IMAGE && element->kind != ELEMENT_NEEDLE &&
        element->kind != ELEMENT_ICON) {
        throw fail("kind " + std::to_string(element->kind) +
                   " is not one gaugeview draws (0 static image, 1 needle, 4 icon)");
    }
    if (!memory_->holds(element, record_size(element->kind))) {
        throw fail("its record runs past the end of the library");
    }
    // Refuses a loop as well as an element shared by two parents. Without it a loop would recurse
    // to the depth limit, and a shared element would get two states.
    for (const ElementHeader* seen : elements_) {
        if (seen == element) {
            throw fail("the element tree comes back to an element it already holds");
        }
    }
    elements_.push_back(element);

    if (element->kind == ELEMENT_NEEDLE) {
        const auto* needle = reinterpret_cast<const NeedleElement*>(element);
        if (needle->value_fn != nullptr &&
            !memory_->holds_code(reinterpret_cast<const void*>(needle->value_fn))) {
            throw fail("its value callback lies outside the library's code");
        }
        // Zero rows is valid and means a needle without a table, which update_needle turns with
        // free_needle_direction.
        if (needle->scale_rows > 0) {
            if (needle->scale_table == nullptr) {
                throw fail("it gives " + std::to_string(needle->scale_rows) +
                           " scale rows but no table");
            }
            // The row limit is tested first, so the byte count multiplied out below stays small
            // and cannot overflow.
            if (needle->scale_rows > MAX_TABLE_ROWS ||
                !memory_->holds(needle->scale_table,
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
                // Written as a negated "greater than" so that equal values fail too: 10, 20, 20 is
                // refused at row 3. Two rows with the same value would leave no span between them
                // to interpolate over.
                if (i > 0 && !(v > needle->scale_table[i - 1].value)) {
                    throw fail("scale row " + std::to_string(i + 1) + " (value " +
                               std::to_string(v) + ") does not rise above row " +
                               std::to_string(i) + "; table values must strictly increase");
                }
            }
        }
    }

    if (element->children == nullptr) {
        return;
    }
    // The root has depth 0, so elements down to depth 8 are accepted, but one at depth 8 may not
    // have a children list, not even an empty one.
    if (depth >= MAX_TREE_DEPTH) {
        throw fail("the element tree is nested more than " + std::to_string(MAX_TREE_DEPTH) +
                   " deep");
    }
    for (int i = 0;; ++i) {
        // The slot itself is checked before it is read, since a list without a null end could run
        // out of the library's memory.
        ElementHeader** slot = element->children + i;
        if (i == MAX_CHILDREN || !memory_->holds(slot, 4)) {
            throw fail("its children list has no null end within the library");
        }
        if (*slot == nullptr) {
            break;
        }
        check_element(*slot, depth + 1);
    }
}

void PanelHost::load_bitmaps(const BitmapSource& bitmaps) {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const ElementHeader* e = elements_[i];
        const std::string what = file_ + " bitmap " + hex(e->bitmap_id);
        // Elements may share a bitmap id; it is decoded once and the later ones find it here.
        if (picture_for(e->bitmap_id) == nullptr) {
            const auto bytes = bitmaps.bitmap(e->bitmap_id);
            if (!bytes) {
                throw HostError(file_ + ": element " + std::to_string(i) + " (" +
                                kind_name(e->kind) + ") names bitmap " + hex(e->bitmap_id) +
                                ", which the library does not hold");
            }
            // Translates the decoder's error so that callers of the constructor see HostError for
            // a bad bitmap as for other bad content.
            try {
                const dib::Bitmap bitmap = dib::decode(bytes->data(), bytes->size(), what);
                Picture picture = Picture::from_bitmap(bitmap);
                pictures_.emplace_back(e->bitmap_id, std::move(picture));
            } catch (const dib::DibError& error) {
                throw HostError(error.what());
            }
        }
        const Picture* picture = picture_for(e->bitmap_id);
        // The pivot must be a pixel of the bitmap: with a width of 10, pivot_x may be 0 to 9.
        // draw_element bases its estimate of how far a turned needle reaches on this.
        if (e->kind == ELEMENT_NEEDLE &&
            (e->pivot_x < 0 || e->pivot_y < 0 || e->pivot_x >= picture->width() ||
             e->pivot_y >= picture->height())) {
            throw HostError(file_ + ": element " + std::to_string(i) + " (needle): its pivot (" +
                            std::to_string(e->pivot_x) + ", " + std::to_string(e->pivot_y) +
                            ") lies outside its " + std::to_string(picture->width()) + " by " +
                            std::to_string(picture->height()) + " bitmap " + hex(e->bitmap_id));
        }
    }
    // The gauge is as large as its root's picture. Clipping, the default panel and the mouse
    // area's range all follow from that.
    const Picture* root_picture = picture_for(root_->bitmap_id);
    gauge_width_ = root_picture->width();
    gauge_height_ = root_picture->height();
}

const Picture* PanelHost::picture_for(std::uint32_t bitmap_id) const {
    for (const auto& [id, picture] : pictures_) {
        if (id == bitmap_id) {
            return &picture;
        }
    }
    return nullptr;
}

// Returns null for an element that was not in the tree at load. It looks up the address only and
// does not read the element, so it can be asked about any pointer.
PanelHost::ElementState* PanelHost::state_of(const ElementHeader* element) {
    const auto it = state_index_.find(element);
    return it == state_index_.end() ? nullptr : &states_[it->second];
}

const PanelHost::ElementState* PanelHost::state_of(const ElementHeader* element) const {
    const auto it = state_index_.find(element);
    return it == state_index_.end() ? nullptr : &states_[it->second];
}

std::string PanelHost::gauge_name() const {
    return gauge_->display_name;
}

std::optional<NeedleReading> PanelHost::needle(const ElementHeader* element) const {
    const ElementState* state = state_of(element);
    // The state is tested first, so kind is read only from an element known from load.
    if (state == nullptr || element->kind != ELEMENT_NEEDLE) {
        return std::nullopt;
    }
    return state->reading;
}

bool PanelHost::mouse_active() const {
    for (const MouseList& list : mouse_lists_) {
        if (list.registered) {
            return true;
        }
    }
    return false;
}

double PanelHost::variable(std::uint32_t token) const {
    const auto it = variables_.find(token);
    // A variable that was never set reads as 0, so a gauge can run before the caller has supplied
    // values.
    return it == variables_.end() ? 0.0 : it->second;
}

void PanelHost::set_variable(std::uint32_t token, double value) {
    variables_[token] = value;
}

// ------------------------------------------------------------ running routines

void PanelHost::fault(const std::string& message) {
    // Keeps the first message, as later ones tend to be consequences of it.
    if (fault_.empty()) {
        fault_ = message;
    }
}

void PanelHost::record(const char* name, bool callback, std::initializer_list<std::uint32_t> args) {
    // The call keeps up to three arguments, and the trace loop relies on no caller passing more.
    // The entry is logged before the service checks its arguments, so a refused call still shows
    // in the list.
    ServiceCall call{name, callback, int(args.size()), {0, 0, 0}};
    int i = 0;
    for (std::uint32_t a : args) {
        if (i < 3) {
            call.args[i++] = a;
        }
    }
    calls_.push_back(call);
    if (trace_ != nullptr) {
        std::fprintf(trace_, "trace: %s%s(", callback ? "-> " : "", name);
        for (int k = 0; k < call.arg_count; ++k) {
            std::fprintf(trace_, "%s0x%X", k ? ", " : "", call.args[k]);
        }
        std::fprintf(trace_, ")\n");
    }
}

// The single way into the gauge's code. It makes this host current so that services can find it,
// clears the old fault, and throws the new one only after the routine has returned, which keeps
// the exception out of the gauge's frames. The earlier host is put back, so a routine of one host
// may run inside that of another.
template <typename Routine, typename... Args>
void PanelHost::run_routine(const char* name, Routine routine, Args... args) {
    PanelHost* previous = current_;
    current_ = this;
    fault_.clear();
    if (trace_ != nullptr) {
        std::fprintf(trace_, "trace: gauge %s routine\n", name);
    }
    routine(args...);
    current_ = previous;
    if (!fault_.empty()) {
        throw HostError(file_ + ": during the gauge's " + name + " routine: " + fault_);
    }
}

void PanelHost::module_start() {
    if (linkage_->module_start != nullptr) {
        run_routine("module start", linkage_->module_start);
    }
}

void PanelHost::module_stop() {
    if (linkage_->module_stop != nullptr) {
        run_routine("module stop", linkage_->module_stop);
    }
}

// This call and those after it run the gauge's own routine; whether the like-named element service
// runs is up to the gauge.
void PanelHost::query() {
    run_routine("query", gauge_->query_fn);
}
void PanelHost::install(std::uint32_t arg) {
    run_routine("install", gauge_->install_fn, arg);
}
void PanelHost::initialize() {
    run_routine("initialize", gauge_->initialize_fn);
}
void PanelHost::update() {
    run_routine("update", gauge_->update_fn);
}
void PanelHost::generate(std::uint32_t arg) {
    run_routine("generate", gauge_->generate_fn, arg);
}
void PanelHost::draw() {
    run_routine("draw", gauge_->draw_fn);
}
void PanelHost::kill() {
    run_routine("kill", gauge_->kill_fn);
}

// ------------------------------------------------------------ element services

bool PanelHost::take_root(const char* service, ElementHeader* root) {
    if (root != root_) {
        fault(std::string(service) + " was given " + address(root) +
              ", which is not the gauge's root element " + address(root_));
        return false;
    }
    return true;
}

// No work is needed at this stage; the call is logged and its root checked. initialize_elements
// and generate_elements do the same.
void PanelHost::query_elements(ElementHeader* root) {
    record("query_elements", false, {word(root)});
    take_root("query_elements", root);
}

void PanelHost::install_elements(ElementHeader* root, std::uint32_t arg) {
    record("install_elements", false, {word(root), arg});
    if (!take_root("install_elements", root)) {
        return;
    }
    for (ElementState& state : states_) {
        ElementHeader* e = state.element;
        state.picture = picture_for(e->bitmap_id);
        if (e->kind == ELEMENT_STATIC_IMAGE) {
            // Static images get a record of their size and id, and a pointer to it is written into
            // the library's element. install_mouse_rects later recognises an area by the address
            // of such a record.
            state.extent = ExtentRecord{EXTENT_TAG, state.picture->width(), state.picture->height(),
                                        e->bitmap_id};
            reinterpret_cast<StaticImageElement*>(e)->image_ref = &state.extent;
        } else if (e->kind == ELEMENT_NEEDLE) {
            // Gives the needle a direction from the value already in its source, without calling
            // into the gauge, so it can be drawn before the first update.
            update_needle(state, false);
        }
    }
    installed_ = true;
}

void PanelHost::initialize_elements(ElementHeader* root) {
    record("initialize_elements", false, {word(root)});
    take_root("initialize_elements", root);
}

void PanelHost::update_elements(ElementHeader* root) {
    record("update_elements", false, {word(root)});
    if (!take_root("update_elements", root)) {
        return;
    }
    if (!installed_) {
        // Without this, a gauge that skips installing or has been killed would have its callbacks
        // run on elements that are not set up.
        fault("update_elements was called before install_elements");
        return;
    }
    for (ElementState& state : states_) {
        if (state.element->kind == ELEMENT_NEEDLE) {
            update_needle(state, true);
            // A value callback may itself call services and cause a fault, so the loop stops
            // before the next needle's callback runs.
            if (!fault_.empty()) {
                return;
            }
        }
    }
}

// Works out a needle's value and direction and stores both in its reading, which draw_element and
// needle() use. Without call_back it takes the source's value as it stands.
void PanelHost::update_needle(ElementState& state, bool call_back) {
    auto* needle = reinterpret_cast<NeedleElement*>(state.element);
    double value = needle->source.value;
    if (call_back) {
        // Token 0 means no variable is bound to the source, so its value is left as the library
        // holds it.
        if (needle->source.token != 0) {
            needle->source.value = variable(needle->source.token);
        }
        // The fresh variable is stored first because the callback receives the source and may read
        // it. What the callback returns decides the needle's value; without one the source's value
        // is used directly.
        if (needle->value_fn != nullptr) {
            record("value_fn", true, {word(&needle->source)});
            value = needle->value_fn(&needle->source);
        } else {
            value = needle->source.value;
        }
    }
    state.reading.value = value;
    const double px = needle->header.place_x;
    const double py = needle->header.place_y;
    // The needle's place goes to the table lookup as well as its value, because a table direction
    // is worked out from that centre. check_element has made sure that the rows rise.
    state.reading.direction =
        needle->scale_rows > 0
            ? table_direction(needle->scale_table, needle->scale_rows, px, py, value)
            : free_needle_direction(value);
}

void PanelHost::generate_elements(ElementHeader* root, std::uint32_t arg) {
    record("generate_elements", false, {word(root), arg});
    take_root("generate_elements", root);
}

void PanelHost::draw_elements(ElementHeader* root) {
    record("draw_elements", false, {word(root)});
    if (!take_root("draw_elements", root)) {
        return;
    }
    if (!installed_) {
        fault("draw_elements was called before install_elements");
        return;
    }
    const Clip gauge_area{gauge_x_, gauge_y_, gauge_x_ + gauge_width_, gauge_y_ + gauge_height_};
    // Wipes the previous drawing back to the bare background. Otherwise a moved needle would leave
    // its old image behind. Only the gauge's own area is touched.
    copy_area(frame_, background_, gauge_area);
    draw_element(root_, 0);
}

// Draws the element and then its children, so children lie on top of their parent and later
// siblings on top of earlier ones. The checks from load are repeated in part, because the records
// live in the library and its code may have changed them since.
void PanelHost::draw_element(ElementHeader* element, int depth) {
    const ElementState* state = state_of(element);
    if (state == nullptr) {
        fault("the element tree changed: " + address(element) + " was not in it at load");
        return;
    }
    // Returns before the children are reached, so hiding an element hides everything below it.
    if ((element->image_flags & NOT_DRAWN) != 0) {
        return;
    }
    const Picture* picture = picture_for(element->bitmap_id);
    if (picture == nullptr) {
        fault("an element now names bitmap " + hex(element->bitmap_id) +
              ", which was not loaded with the gauge");
        return;
    }
    const bool transparent = (element->image_flags & TRANSPARENT_BIT) != 0;
    const Clip clip{gauge_x_, gauge_y_, gauge_x_ + gauge_width_, gauge_y_ + gauge_height_};
    // Places and pivots are whatever the library holds, anywhere in 32 bits:
    // work the position out in 64 bits and leave out what cannot reach the
    // gauge, so the drawing routines only ever see coordinates near the frame.
    const bool needle = element->kind == ELEMENT_NEEDLE;
    // Places count from the gauge's corner, not from the parent element. With gauge_x_ 100,
    // place_x 30 and pivot_x 5, a static image starts at 125, while a needle gets 130 and its
    // pivot is passed on to draw_turned.
    const std::int64_t x = std::int64_t(gauge_x_) + element->place_x - (needle ? 0 : element->pivot_x);
    const std::int64_t y = std::int64_t(gauge_y_) + element->place_y - (needle ? 0 : element->pivot_y);
    // A needle turns about its place; its pivot lies in its bitmap (checked at
    // load), so no pixel of it lies further out than the bitmap's two sides.
    const std::int64_t reach = needle ? std::int64_t(picture->width()) + picture->height() : 0;
    const bool reaches_gauge = x - reach < clip.x1 && x + picture->width() + reach > clip.x0 &&
                               y - reach < clip.y1 && y + picture->height() + reach > clip.y0;
    const bool pivot_in_bitmap = !needle || (element->pivot_x >= 0 && element->pivot_y >= 0 &&
                                             element->pivot_x < picture->width() &&
                                             element->pivot_y < picture->height());
    if (!pivot_in_bitmap) {
        fault("a needle's pivot now lies outside its bitmap " + hex(element->bitmap_id));
        return;
    }
    // Only past this test are x and y narrowed to int; a place far outside the gauge would not
    // survive that.
    if (reaches_gauge && needle) {
        draw_turned(frame_, *picture, int(x), int(y), element->pivot_x, element->pivot_y,
                    turn_for_direction(state->reading.direction), transparent, clip);
    } else if (reaches_gauge) {
        draw_straight(frame_, *picture, int(x), int(y), transparent, clip);
    }
    // Runs even when the element itself lies off the gauge, since its children have places of
    // their own and may be visible.
    if (element->children != nullptr && depth < MAX_TREE_DEPTH) {
        for (ElementHeader** child = element->children; *child != nullptr; ++child) {
            draw_element(*child, depth + 1);
            if (!fault_.empty()) {
                return;
            }
        }
    }
}

void PanelHost::kill_elements(ElementHeader* root) {
    record("kill_elements", false, {word(root)});
    if (take_root("kill_elements", root)) {
        // States and pictures stay, so the gauge can be installed again, but updating or drawing
        // before that is a fault.
        installed_ = false;
    }
}

// ------------------------------------------------------------ mouse services

PanelHost::MouseList* PanelHost::mouse_list(MouseRect* rects) {
    for (MouseList& list : mouse_lists_) {
        if (list.rects == rects) {
            return &list;
        }
    }
    return nullptr;
}

// Checks a mouse list once in full, so that click can walk it later without testing roles or
// addresses again. The list is only stored here; clicks reach it after register_mouse_rects.
void PanelHost::install_mouse_rects(MouseRect* rects, GaugeHeader* gauge, void* extent) {
    record("install_mouse_rects", false, {word(rects), word(gauge), word(extent)});
    if (gauge != gauge_) {
        fault("install_mouse_rects was given " + address(gauge) +
              ", which is not the gauge's header " + address(gauge_));
        return;
    }
    const ExtentRecord* area = nullptr;
    for (const ElementState& state : states_) {
        // The gauge passes a pointer 4 bytes into an extent record, so each known record is
        // compared at that offset. Comparing addresses means the foreign pointer is never read.
        if (extent == reinterpret_cast<const std::uint8_t*>(&state.extent) + 4 &&
            state.extent.tag == EXTENT_TAG) {
            area = &state.extent;
        }
    }
    if (area == nullptr) {
        fault("install_mouse_rects was given " + address(extent) +
              " for the parent area, which is not 4 bytes into a record that "
              "install_elements gave out");
        return;
    }
    int count = 0;
    for (;; ++count) {
        // The entry's memory is tested before its role is read. count ends up as the number of
        // entries before the end entry, which is the range click walks.
        if (count == MAX_MOUSE_ENTRIES || !memory_->holds(rects + count, sizeof(MouseRect))) {
            fault("the mouse list at " + address(rects) + " has no end entry within the library");
            return;
        }
        const MouseRect& r = rects[count];
        if (r.role == RECT_END_OF_LIST) {
            break;
        }
        if (r.role != RECT_PARENT && r.role != RECT_CHILD && r.role != RECT_END_OF_PARENT) {
            fault("mouse list entry " + std::to_string(count + 1) + " has role " +
                  std::to_string(r.role) + " (1 parent, 2 child, 3 end of parent, 0 end)");
            return;
        }
        // A null mouse function is allowed; click passes over such an entry.
        if (r.click_fn != nullptr &&
            !memory_->holds_code(reinterpret_cast<const void*>(r.click_fn))) {
            fault("mouse list entry " + std::to_string(count + 1) +
                  " names a mouse function outside the library's code");
            return;
        }
    }
    // Lists are told apart by their address. Installing one again replaces its old entry and
    // leaves it unregistered, so it takes no clicks until it is registered anew.
    MouseList* list = mouse_list(rects);
    if (list == nullptr) {
        mouse_lists_.push_back(MouseList{});
        list = &mouse_lists_.back();
    }
    *list = MouseList{rects, gauge, count, area->width, area->height, false};
}

void PanelHost::register_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
    // The gauge argument is logged but not compared; the list's address alone decides.
    record("register_mouse_rects", false, {word(rects), word(gauge)});
    MouseList* list = mouse_list(rects);
    if (list == nullptr) {
        fault("register_mouse_rects was given a mouse list that install_mouse_rects never saw");
        return;
    }
    list->registered = true;
}

void PanelHost::unregister_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
    record("unregister_mouse_rects", false, {word(rects), word(gauge)});
    MouseList* list = mouse_list(rects);
    if (list == nullptr) {
        fault("unregister_mouse_rects was given a mouse list that was never installed");
        return;
    }
    list->registered = false;
}

// x and y count from the gauge's corner. The first child that fits, in the order the lists were
// installed, takes the click; without a hit the default ClickOutcome is returned.
ClickOutcome PanelHost::click(int x, int y, std::uint32_t action) {
    for (const MouseList& list : mouse_lists_) {
        // The area is the size of the image given at install, with the right and bottom edges
        // excluded.
        if (!list.registered || x < 0 || y < 0 || x >= list.width || y >= list.height) {
            continue;
        }
        bool in_parent = false;
        for (int i = 0; i < list.count; ++i) {
            const MouseRect& r = list.rects[i];
            if (r.role == RECT_PARENT) {
                in_parent = true;
            } else if (r.role == RECT_END_OF_PARENT) {
                in_parent = false;
            } else if (r.role == RECT_CHILD && in_parent && (r.event_mask & action) != 0 &&
                       r.click_fn != nullptr && x >= r.box_x &&
                       std::int64_t(x) - r.box_x < r.box_width && y >= r.box_y &&
                       std::int64_t(y) - r.box_y < r.box_height) {
                // Packs y into the high half and x into the low half: x 5 and y 2 give 0x00020005.
                const std::uint32_t point = (std::uint32_t(y) << 16) | (std::uint32_t(x) & 0xFFFF);
                // The entry number counts from 1 and includes parent and end-of-parent entries,
                // matching the numbers in the messages of install_mouse_rects.
                ClickOutcome outcome{i + 1, 0};
                // Goes through run_routine so that the mouse function can call services and its
                // faults become a HostError. The search ends right after it, so a list the
                // function installs or changes does not disturb this loop.
                run_routine("mouse", [&] {
                    record("click_fn", true, {point, action});
                    outcome.result = r.click_fn(point, action);
                });
                return outcome;
            }
        }
    }
    return ClickOutcome{};
}

// ------------------------------------------------------------ key events and variables

void PanelHost::send_key_event(std::uint32_t event, std::uint32_t value) {
    record("send_key_event", false, {event, value});
    // Events are collected here and have no effect on the simulated variables.
    key_events_.push_back(KeyEvent{event, value});
}

void PanelHost::bind_variable(ModuleVar* var) {
    record("bind_variable", false, {word(var)});
    if (!memory_->holds(var, sizeof(ModuleVar))) {
        fault("bind_variable was given " + address(var) + ", outside the library");
        return;
    }
    // Binding the same variable again is accepted and keeps a single entry.
    for (const ModuleVar* bound : bound_) {
        if (bound == var) {
            return;
        }
    }
    bound_.push_back(var);
}

void PanelHost::read_variable(ModuleVar* var) {
    record("read_variable", false, {word(var)});
    if (!memory_->holds(var, sizeof(ModuleVar))) {
        fault("read_variable was given " + address(var) + ", outside the library");
        return;
    }
    // Writes straight into the library's record, which is why its address is checked first. The
    // variable need not have been bound, and a token without a value gives 0.
    var->value = variable(var->token);
}

// ------------------------------------------------------------ the default panel

Picture default_panel(int width, int height) {
    constexpr Pixel BASE = rgb(128, 128, 128);
    constexpr Pixel LINE = rgb(120, 120, 120);
    constexpr Pixel MAJOR = rgb(110, 110, 110);
    Picture panel(width, height, BASE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The wider grid is tested first because each multiple of 50 is also one of 10. At y
            // 13, x 50 gets MAJOR, x 10 gets LINE and x 11 keeps BASE.
            if (x % 50 == 0 || y % 50 == 0) {
                panel.at(x, y) = MAJOR;
            } else if (x % 10 == 0 || y % 10 == 0) {
                panel.at(x, y) = LINE;
            }
        }
    }
    return panel;
}

} // namespace gaugeview
