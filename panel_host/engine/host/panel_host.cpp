// panel_host.cpp - the stand-in panel system running a checked gauge: its
// making, the simulated state, the calls recorded and the routines run.
// The services behind its table lie beside it: host_elements.cpp (the
// element tree and the variables), host_drawing.cpp and host_mouse.cpp.

#include "panel_host.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/host/routine_call.h"
#include "lib/formats/record_limits.h"

namespace gaugeview {

// Runs one checked gauge: the constructor prepares the pictures, element states and service table,
// and the routine methods then call into the library. They all go through run_routine, which makes
// this host the current one, puts its services in the import table and calls through caller_.
// Services find their host through current_, because they get no context argument. What they
// report with fault() waits in fault_ until the routine returns and is thrown from there. record()
// keeps a bounded list of calls beside full counts.
PanelHost* PanelHost::current_ = nullptr;

// ------------------------------------------------------------ loading

PanelHost::PanelHost(const LoadedModule& module, Options options)
    : PanelHost(check_module(module), std::move(options)) {}

PanelHost::PanelHost(CheckedGauge gauge, Options options)
    : file_(std::move(gauge.file)), linkage_(gauge.linkage), import_table_(gauge.import_table),
      memory_(gauge.memory), caller_(gauge.caller), gauge_(gauge.gauge), root_(gauge.root),
      elements_(std::move(gauge.elements)), pictures_(std::move(gauge.pictures)),
      gauge_width_(gauge.width), gauge_height_(gauge.height), trace_(options.trace) {
    // Static, since caller_ keeps its address for the host's whole life and one instance can serve
    // all hosts.
    static const DirectCaller direct;
    if (caller_ == nullptr) {
        caller_ = &direct;
    }
    // Sized once, before anything points into it: state_of() hands out addresses of these entries,
    // which a later resize could leave dangling. State i belongs to elements_[i].
    states_.resize(elements_.size());
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        states_[i].element = elements_[i];
        state_index_[elements_[i]] = i;
    }

    // A cache given in the options is shared with other hosts; without one this host makes its
    // own.
    turned_ = options.turned ? std::move(options.turned) : std::make_shared<TurnedCache>();
    gauge_x_ = options.gauge_x;
    gauge_y_ = options.gauge_y;
    alone_ = options.alone;
    if (alone_) {
        gauge_x_ = 0;
        gauge_y_ = 0;
    } else if (options.panel) {
        background_ = std::move(*options.panel);
    } else {
        gauge_x_ = 0;
        gauge_y_ = 0;
        background_ = default_panel(gauge_width_, gauge_height_);
    }
    // The picture starts as a copy, so background_ stays untouched for restoring what lies under
    // the gauge. Drawn alone there is no background, and the picture starts as UNDRAWN throughout.
    panel_picture_ = alone_ ? Picture(gauge_width_, gauge_height_, UNDRAWN) : background_;
    region_ = Region(panel_picture_.height());
    // What changed is named in low bands, so that a window composes about
    // the edges of a turned needle, not across its slant.
    changed_ = Region(panel_picture_.height(), 2, CHANGE_BAND);
    // Room for one band of rows across the full panel width: a band of 8 rows on a panel 300 wide
    // takes 2400 pixels. It needs region_ and panel_picture_ to be set already.
    before_.resize(std::size_t(region_.band()) * std::size_t(panel_picture_.width()));
    runs_.reserve(states_.size() * (TurnedCache::MOST_RUNS + 1));

    // Only now, with everything checked, does the library get its table.
    services_ = make_services();
    // services_ must be made first, because its address is what goes into the import table.
    supply_services();
}

// The library's import table holds this host's services. Supplied again
// before each routine: two hosts of one loaded module (a probe gone since,
// a panel about to replace the running one) share the table, and the one
// whose routine runs must find its own there, alive.
void PanelHost::supply_services() {
    // An entry with id 0 ends the list early, and entries after it are not looked at. Entries
    // asking for other ids are left as they are.
    for (std::uint32_t i = 0; i < record_limits::IMPORT_ENTRIES; ++i) {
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
    // Only a host that is still current clears the pointer, so destroying one host does not unseat
    // another whose routine is running.
    if (current_ == this) {
        current_ = nullptr;
    }
}

const Picture* PanelHost::picture_for(std::uint32_t bitmap_id) const {
    return find_picture(*pictures_, bitmap_id);
}

Clip PanelHost::gauge_area() const {
    return Clip{gauge_x_, gauge_y_, gauge_x_ + gauge_width_, gauge_y_ + gauge_height_};
}

// Looks the element up by address without reading it, so null or a pointer from outside the tree
// simply gives null.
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
    // The state is tested first, so element->kind is read only for an element of this tree. Before
    // a needle's first update its reading is still 0.0 for both value and direction.
    if (state == nullptr || element->kind != ELEMENT_NEEDLE) {
        return std::nullopt;
    }
    return state->reading;
}

void PanelHost::clear_calls() {
    // The kept counters must go back to 0 together with the list, or record() would still think
    // its limits were reached and keep nothing new. Variables and key events are not touched.
    calls_.clear();
    call_counts_.clear();
    services_kept_ = 0;
    callbacks_kept_ = 0;
    services_called_ = 0;
}

std::vector<PanelHost::MouseListView> PanelHost::mouse_lists() const {
    std::vector<MouseListView> views;
    for (const MouseList& list : mouse_lists_) {
        // count leaves out the end-of-list entry, so a list with 3 rectangles is shown with 4
        // entries. Unregistered lists are included, with their flag.
        views.push_back({list.rects, list.count + 1, list.width, list.height, list.registered});
    }
    return views;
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
    // find() rather than operator[], so asking for an unset token adds no entry.
    const auto it = variables_.find(token);
    return it == variables_.end() ? 0.0 : it->second;
}

void PanelHost::set_variable(std::uint32_t token, double value) {
    variables_[token] = value;
}

// ------------------------------------------------------------ running routines

void PanelHost::fault(const std::string& message) {
    // The first message wins until run_routine clears it, so a later fault that follows from it
    // cannot hide the cause.
    if (fault_.empty()) {
        fault_ = message;
    }
}

void PanelHost::record(const char* name, bool callback, std::initializer_list<std::uint32_t> args) {
    ServiceCall call{name, callback, int(args.size()), {0, 0, 0}};
    int i = 0;
    for (std::uint32_t a : args) {
        if (i < 3) {
            call.args[i++] = a;
        }
    }
    // Services and callbacks have separate limits, so a flood of one does not crowd out the other:
    // with a limit of 4096, 5000 callbacks and 10 services leave 4106 calls in the list.
    std::size_t& kept = callback ? callbacks_kept_ : services_kept_;
    if (kept < call_limit_) {
        calls_.push_back(call);
        ++kept;
    }
    services_called_ += callback ? 0 : 1;
    // Comparing pointers first settles the usual case cheaply; strcmp joins equal names held at
    // different addresses. The pointer itself is stored, so a name must outlive the records, as a
    // string literal does.
    auto count = std::find_if(call_counts_.begin(), call_counts_.end(), [name](const auto& c) {
        return c.first == name || std::strcmp(c.first, name) == 0;
    });
    if (count == call_counts_.end()) {
        call_counts_.emplace_back(name, 0);
        // emplace_back may have moved the vector's storage, so the iterator is taken again.
        count = call_counts_.end() - 1;
    }
    ++count->second;
    if (trace_ != nullptr) {
        std::fprintf(trace_, "trace: %s%s(", callback ? "-> " : "", name);
        for (int k = 0; k < call.arg_count; ++k) {
            std::fprintf(trace_, "%s0x%X", k ? ", " : "", call.args[k]);
        }
        std::fprintf(trace_, ")\n");
    }
}

CallResult PanelHost::run_routine(const char* name, const GaugeCall& call, const char* callback) {
    // Saved and put back rather than set to null, so a run started inside another host's routine
    // returns to that host.
    PanelHost* previous = current_;
    current_ = this;
    supply_services();
    // A message left by an earlier run must not be blamed on this one.
    fault_.clear();
    if (trace_ != nullptr) {
        std::fprintf(trace_, "trace: gauge %s routine\n", name);
    }
    if (callback != nullptr) {
        record(callback, true, {call.args[0], call.args[1]});
    }
    CallResult result;
    try {
        result = caller_->call(call);
    } catch (const GaugeFault& fault) {
        // Put back before throwing, or services would go on finding a host whose routine has
        // ended. The new GaugeFault adds the library and routine names and keeps the inner
        // routine().
        current_ = previous;
        throw GaugeFault(file_ + ": during the gauge's " + name + " routine: " + fault.what(),
                         fault.routine());
    }
    current_ = previous;
    // Reached only when the call itself returned. A fault noted by a service then turns into a
    // HostError, and the routine's result is dropped.
    if (!fault_.empty()) {
        throw HostError(file_ + ": during the gauge's " + name + " routine: " + fault_);
    }
    return result;
}

void PanelHost::module_start() {
    // Linkage may leave this routine null, and then nothing runs or is traced; module_stop follows
    // the same rule.
    if (linkage_->module_start != nullptr) {
        run_routine("module start", routine_call(linkage_->module_start, "module start routine"));
    }
}

void PanelHost::module_stop() {
    if (linkage_->module_stop != nullptr) {
        run_routine("module stop", routine_call(linkage_->module_stop, "module stop routine"));
    }
}

void PanelHost::query() {
    // The pointer is read from the gauge header at each call, here and in the routines below, and
    // not kept from the checks.
    run_routine("query", routine_call(gauge_->query_fn, "query routine"));
}
void PanelHost::install(std::uint32_t arg) {
    // The 1 is the argument count: install(5) passes one argument, 5. generate() does the same,
    // while the other routines pass none.
    run_routine("install", routine_call(gauge_->install_fn, "install routine", 1, arg));
}
void PanelHost::initialize() {
    run_routine("initialize", routine_call(gauge_->initialize_fn, "initialize routine"));
}
void PanelHost::update() {
    run_routine("update", routine_call(gauge_->update_fn, "update routine"));
}
void PanelHost::generate(std::uint32_t arg) {
    run_routine("generate", routine_call(gauge_->generate_fn, "generate routine", 1, arg));
}
void PanelHost::draw() {
    run_routine("draw", routine_call(gauge_->draw_fn, "draw routine"));
}
void PanelHost::kill() {
    // Runs the gauge's own routine only; module_stop() is a separate call for the caller to make.
    run_routine("kill", routine_call(gauge_->kill_fn, "kill routine"));
}

} // namespace gaugeview
