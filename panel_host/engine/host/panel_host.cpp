// panel_host.cpp - the stand-in panel system running a checked gauge: the
// services behind its table, the simulated state, drawing and the mouse.

#include "panel_host.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/host/click_rule.h"
#include "engine/host/host_text.h"
#include "engine/host/needle_dial.h"
#include "engine/pictures/turned_rows.h"
#include "lib/formats/record_limits.h"

namespace gaugeview {

PanelHost* PanelHost::current_ = nullptr;

using host_text::address;
using host_text::hex;
using host_text::word;

// ------------------------------------------------------------ loading

PanelHost::PanelHost(const LoadedModule& module, Options options)
    : PanelHost(check_module(module), std::move(options)) {}

PanelHost::PanelHost(CheckedGauge gauge, Options options)
    : file_(std::move(gauge.file)), linkage_(gauge.linkage), import_table_(gauge.import_table),
      memory_(gauge.memory), caller_(gauge.caller), gauge_(gauge.gauge), root_(gauge.root),
      elements_(std::move(gauge.elements)), pictures_(std::move(gauge.pictures)),
      gauge_width_(gauge.width), gauge_height_(gauge.height), trace_(options.trace) {
    static const DirectCaller direct;
    if (caller_ == nullptr) {
        caller_ = &direct;
    }
    states_.resize(elements_.size());
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        states_[i].element = elements_[i];
        state_index_[elements_[i]] = i;
    }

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
    panel_picture_ = alone_ ? Picture(gauge_width_, gauge_height_, UNDRAWN) : background_;
    region_ = Region(panel_picture_.height());
    // What changed is named in low bands, so that a window composes about
    // the edges of a turned needle, not across its slant.
    changed_ = Region(panel_picture_.height(), 4, CHANGE_BAND);
    before_.resize(std::size_t(region_.band()) * std::size_t(panel_picture_.width()));

    // Only now, with everything checked, does the library get its table.
    services_ = make_services();
    supply_services();
}

// The library's import table holds this host's services. Supplied again
// before each routine: two hosts of one loaded module (a probe gone since,
// a panel about to replace the running one) share the table, and the one
// whose routine runs must find its own there, alive.
void PanelHost::supply_services() {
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
    if (state == nullptr || element->kind != ELEMENT_NEEDLE) {
        return std::nullopt;
    }
    return state->reading;
}

void PanelHost::clear_calls() {
    calls_.clear();
    call_counts_.clear();
    services_kept_ = 0;
    callbacks_kept_ = 0;
    services_called_ = 0;
}

std::vector<PanelHost::MouseListView> PanelHost::mouse_lists() const {
    std::vector<MouseListView> views;
    for (const MouseList& list : mouse_lists_) {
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
    const auto it = variables_.find(token);
    return it == variables_.end() ? 0.0 : it->second;
}

void PanelHost::set_variable(std::uint32_t token, double value) {
    variables_[token] = value;
}

// ------------------------------------------------------------ running routines

void PanelHost::fault(const std::string& message) {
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
    std::size_t& kept = callback ? callbacks_kept_ : services_kept_;
    if (kept < call_limit_) {
        calls_.push_back(call);
        ++kept;
    }
    services_called_ += callback ? 0 : 1;
    auto count = std::find_if(call_counts_.begin(), call_counts_.end(), [name](const auto& c) {
        return c.first == name || std::strcmp(c.first, name) == 0;
    });
    if (count == call_counts_.end()) {
        call_counts_.emplace_back(name, 0);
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
    PanelHost* previous = current_;
    current_ = this;
    supply_services();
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
        current_ = previous;
        throw GaugeFault(file_ + ": during the gauge's " + name + " routine: " + fault.what(),
                         fault.routine());
    }
    current_ = previous;
    if (!fault_.empty()) {
        throw HostError(file_ + ": during the gauge's " + name + " routine: " + fault_);
    }
    return result;
}

namespace {

template <typename Routine>
GaugeCall routine_call(Routine routine, const char* role, int arg_count = 0,
                       std::uint32_t arg = 0) {
    GaugeCall call;
    call.routine = reinterpret_cast<const void*>(routine);
    call.arg_count = arg_count;
    call.args[0] = arg;
    call.role = role;
    return call;
}

} // namespace

void PanelHost::module_start() {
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
    run_routine("query", routine_call(gauge_->query_fn, "query routine"));
}
void PanelHost::install(std::uint32_t arg) {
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
    run_routine("kill", routine_call(gauge_->kill_fn, "kill routine"));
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
            state.extent = ExtentRecord{EXTENT_TAG, state.picture->width(), state.picture->height(),
                                        e->bitmap_id};
            reinterpret_cast<StaticImageElement*>(e)->image_ref = &state.extent;
        } else if (e->kind == ELEMENT_NEEDLE) {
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
        fault("update_elements was called before install_elements");
        return;
    }
    for (ElementState& state : states_) {
        if (state.element->kind == ELEMENT_NEEDLE) {
            update_needle(state, true);
            if (!fault_.empty()) {
                return;
            }
        }
    }
}

void PanelHost::update_needle(ElementState& state, bool call_back) {
    auto* needle = reinterpret_cast<NeedleElement*>(state.element);
    double value = needle->source.value;
    if (call_back) {
        if (needle->source.token != 0) {
            needle->source.value = variable(needle->source.token);
        }
        if (needle->value_fn != nullptr) {
            record("value_fn", true, {word(&needle->source)});
            GaugeCall call = routine_call(needle->value_fn, "value routine of element", 1,
                                          word(&needle->source));
            call.returns = GaugeCall::Returns::real;
            call.number = int(&state - states_.data());
            value = caller_->call(call).real;
        } else {
            value = needle->source.value;
        }
    }
    state.reading.value = value;
    const double px = needle->header.place_x;
    const double py = needle->header.place_y;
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
    // Listed into a buffer kept from pass to pass and swapped with the last
    // list, room for one picture an element: a long run allocates nothing.
    std::vector<DrawnPicture>& list = listing_;
    list.clear();
    list.reserve(states_.size());
    list_element(root_, 0, list);
    // What differs from the last draw: the pictures from the first one that
    // is not the same (a changed list) or each one that is not (the same
    // length), where they lay and where they lie. Outside that region every
    // pixel is drawn by the same pictures in the same order as before.
    region_.clear();
    changed_.clear();
    if (!drawn_known_ || !fault_.empty()) {
        region_.add(gauge_area());
    } else if (list.size() == drawn_.size()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!(list[i] == drawn_[i])) {
                cover(list[i]);
                cover(drawn_[i]);
            }
        }
    } else {
        std::size_t first = 0;
        while (first < list.size() && first < drawn_.size() && list[first] == drawn_[first]) {
            ++first;
        }
        for (std::size_t i = first; i < list.size(); ++i) {
            cover(list[i]);
        }
        for (std::size_t i = first; i < drawn_.size(); ++i) {
            cover(drawn_[i]);
        }
    }
    drawn_known_ = fault_.empty();
    drawn_.swap(list);
    if (region_.empty()) {
        last_change_.reset();
        return;
    }
    ++redraws_;
    last_change_.reset();
    for (const Clip& area : region_.rects()) {
        pixels_redrawn_ += std::uint64_t(area.x1 - area.x0) * std::uint64_t(area.y1 - area.y0);
        // A band's rows as they were, to find what the redraw changed.
        const std::size_t width = std::size_t(area.x1 - area.x0);
        for (int y = area.y0; y < area.y1; ++y) {
            std::memcpy(&before_[std::size_t(y - area.y0) * width], panel_picture_.row(y) + area.x0,
                        width * sizeof(Pixel));
        }
        if (alone_) {
            fill_area(panel_picture_, area, UNDRAWN);
        } else {
            copy_area(panel_picture_, background_, area);
        }
        for (const DrawnPicture& d : drawn_) {
            if (empty(intersection(d.bounds, area))) {
                continue;
            }
            if (d.turned) {
                draw_turned_rows(panel_picture_, *d.picture, *d.rows, d.transparent, area);
            } else {
                draw_straight(panel_picture_, *d.picture, d.x, d.y, d.transparent, area);
            }
        }
        note_changed(area);
    }
}

void PanelHost::note_changed(Clip area) {
    // Runs of changed pixels, row by row; a run ends at a gap this wide, so
    // the two edges of a turned needle's hub are told apart from its middle.
    constexpr int GAP = 12;
    const int width = area.x1 - area.x0;
    for (int y = area.y0; y < area.y1; ++y) {
        const Pixel* now = panel_picture_.row(y) + area.x0;
        const Pixel* was = &before_[std::size_t(y - area.y0) * std::size_t(width)];
        int x = 0;
        while (x < width) {
            while (x < width && now[x] == was[x]) {
                ++x;
            }
            if (x == width) {
                break;
            }
            const int begin = x;
            int end = x + 1;
            for (++x; x < width && x - end < GAP; ++x) {
                if (now[x] != was[x]) {
                    end = x + 1;
                }
            }
            x = end;
            const Clip changed{area.x0 + begin, y, area.x0 + end, y + 1};
            changed_.add(changed);
            last_change_ = last_change_ ? bounding(*last_change_, changed) : changed;
            changes_ = bounding(changes_, changed);
        }
    }
}

void PanelHost::cover(const DrawnPicture& d) {
    if (d.turned) {
        add_turned_cover(region_, *d.rows, d.bounds);
    } else {
        region_.add(d.bounds);
    }
}

bool PanelHost::DrawnPicture::operator==(const DrawnPicture& other) const {
    // The turn bit for bit: a NaN is the same turn as itself.
    return picture == other.picture && x == other.x && y == other.y && pivot_x == other.pivot_x &&
           pivot_y == other.pivot_y && std::memcmp(&turn, &other.turn, sizeof turn) == 0 &&
           turned == other.turned && transparent == other.transparent;
}

void PanelHost::list_element(ElementHeader* element, int depth, std::vector<DrawnPicture>& list) {
    const ElementState* state = state_of(element);
    if (state == nullptr) {
        fault("the element tree changed: " + address(element) + " was not in it at load");
        return;
    }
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
    const Clip clip = gauge_area();
    // Places and pivots are whatever the library holds, anywhere in 32 bits:
    // work the position out in 64 bits and leave out what cannot reach the
    // gauge, so the drawing routines only ever see coordinates near the picture.
    const bool needle = element->kind == ELEMENT_NEEDLE;
    const std::int64_t x =
        std::int64_t(gauge_x_) + element->place_x - (needle ? 0 : element->pivot_x);
    const std::int64_t y =
        std::int64_t(gauge_y_) + element->place_y - (needle ? 0 : element->pivot_y);
    // A needle turns about its place; its pivot lies in its bitmap (checked at
    // load), so no pixel of it lies further out than the bitmap's two sides.
    const std::int64_t reach = needle ? std::int64_t(picture->width()) + picture->height() : 0;
    const bool reaches_gauge = x - reach < clip.x1 && x + picture->width() + reach > clip.x0 &&
                               y - reach < clip.y1 && y + picture->height() + reach > clip.y0;
    if (needle && !pivot_in_bitmap(*element, *picture)) {
        fault("a needle's pivot now lies outside its bitmap " + hex(element->bitmap_id));
        return;
    }
    if (reaches_gauge) {
        DrawnPicture d;
        d.picture = picture;
        d.x = int(x);
        d.y = int(y);
        d.transparent = transparent;
        if (needle) {
            d.turned = true;
            d.pivot_x = element->pivot_x;
            d.pivot_y = element->pivot_y;
            d.turn = turn_for_direction(state->reading.direction);
            // The same needle as the last draw listed here reaches what it
            // reached then: its rows are worked out only when it has moved.
            const std::size_t at = list.size();
            if (at < drawn_.size() && drawn_[at] == d) {
                d.rows = drawn_[at].rows;
            } else {
                d.rows = std::make_shared<const TurnedRows>(*picture, d.x, d.y, d.pivot_x,
                                                            d.pivot_y, d.turn, transparent);
            }
            d.bounds = intersection(d.rows->box(), clip);
        } else {
            d.bounds = intersection(
                Clip{d.x, d.y, int(std::min<std::int64_t>(x + picture->width(), clip.x1)),
                     int(std::min<std::int64_t>(y + picture->height(), clip.y1))},
                clip);
        }
        list.push_back(d);
    }
    if (element->children != nullptr && depth < record_limits::TREE_DEPTH) {
        for (ElementHeader** child = element->children; *child != nullptr; ++child) {
            list_element(*child, depth + 1, list);
            if (!fault_.empty()) {
                return;
            }
        }
    }
}

void PanelHost::kill_elements(ElementHeader* root) {
    record("kill_elements", false, {word(root)});
    if (take_root("kill_elements", root)) {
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

void PanelHost::install_mouse_rects(MouseRect* rects, GaugeHeader* gauge, void* extent) {
    record("install_mouse_rects", false, {word(rects), word(gauge), word(extent)});
    if (gauge != gauge_) {
        fault("install_mouse_rects was given " + address(gauge) +
              ", which is not the gauge's header " + address(gauge_));
        return;
    }
    const ExtentRecord* area = nullptr;
    for (const ElementState& state : states_) {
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
        if (count == int(record_limits::MOUSE_ENTRIES) ||
            !memory_->holds(rects + count, sizeof(MouseRect))) {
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
        if (r.click_fn != nullptr &&
            !memory_->holds_code(reinterpret_cast<const void*>(r.click_fn))) {
            fault("mouse list entry " + std::to_string(count + 1) +
                  " names a mouse function outside the library's code");
            return;
        }
    }
    MouseList* list = mouse_list(rects);
    if (list == nullptr) {
        mouse_lists_.push_back(MouseList{});
        list = &mouse_lists_.back();
    }
    *list = MouseList{rects, gauge, count, area->width, area->height, false};
}

void PanelHost::register_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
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

PanelHost::MouseHit PanelHost::mouse_hit(int x, int y, std::uint32_t action) const {
    for (const MouseList& list : mouse_lists_) {
        if (!list.registered) {
            continue;
        }
        const ClickTarget target =
            click_target(list.rects, list.count, list.width, list.height, x, y, action);
        if (target) {
            return MouseHit{&list, target};
        }
    }
    return MouseHit{};
}

ClickOutcome PanelHost::click(int x, int y, std::uint32_t action) {
    const ClickTarget target = mouse_hit(x, y, action).target;
    if (!target) {
        return ClickOutcome{};
    }
    ClickOutcome outcome{target.index + 1, 0};
    GaugeCall call = routine_call(target.routine, "mouse function of entry", 2, target.point);
    call.args[1] = target.action;
    call.returns = GaugeCall::Returns::word;
    call.number = outcome.entry;
    outcome.result = run_routine("mouse", call, "click_fn").word;
    return outcome;
}

// ------------------------------------------------------------ key events and variables

void PanelHost::send_key_event(std::uint32_t event, std::uint32_t value) {
    record("send_key_event", false, {event, value});
    key_events_.push_back(KeyEvent{event, value});
}

void PanelHost::bind_variable(ModuleVar* var) {
    record("bind_variable", false, {word(var)});
    if (!memory_->holds(var, sizeof(ModuleVar))) {
        fault("bind_variable was given " + address(var) + ", outside the library");
        return;
    }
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
    if (!memory_->writable(var, sizeof(ModuleVar))) {
        fault("read_variable was given " + address(var) +
              ", in a read-only part of the library, for the panel to write the value into");
        return;
    }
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
