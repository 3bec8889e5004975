// counting_panel.cpp - the service routines behind CountingPanel.

#include "counting_panel.h"

#include <cstdlib>
#include <cstring>

#include "panel_host/engine/host/click_rule.h"
#include "panel_host/engine/host/service_filler.h"

namespace hardening {
namespace {

// Plays the panel system for a gauge module: the services count their calls, and several also
// record arguments or results in the one live panel. Being static functions without a context
// argument, they reach that panel through `active`, set by the constructor and cleared by the
// destructor. The constructor also hands the service table to the import record, so a panel must
// exist before the module calls a service.
CountingPanel* active = nullptr;

// The services; the filler gives them the gauges' calling convention.
struct Services {
    static void query_elements(ElementHeader*) { ++active->counts.query; }

    static void install_elements(ElementHeader* root, std::uint32_t) {
        ++active->counts.install;
        // The cast requires the root to be a static image element.
        reinterpret_cast<StaticImageElement*>(root)->image_ref = active->image_record;
    }

    static void initialize_elements(ElementHeader*) { ++active->counts.initialize; }

    // As the panel does at every pass: for each child needle in list order, the
    // variable's current value goes into the source, then the callback is asked.
    static void update_elements(ElementHeader* root) {
        ++active->counts.update;
        ElementHeader** children = root->children;
        // The list ends at a null pointer. `i` advances over other kinds too, so results are
        // stored by list position: a needle behind one image lands in slot 1, not 0.
        for (int i = 0; children != nullptr && children[i] != nullptr; ++i) {
            if (children[i]->kind != ELEMENT_NEEDLE) {
                continue;
            }
            auto* needle = reinterpret_cast<NeedleElement*>(children[i]);
            // A source with token 0 keeps the value it has, and its callback can still run on it.
            if (needle->source.token != 0) {
                needle->source.value = active->sim_value(needle->source.token);
                if (i < 16) {
                    std::memcpy(&active->delivered[i], &needle->source.value, sizeof(double));
                }
            }
            if (needle->value_fn != nullptr && i < 16) {
                active->child_values[i] = needle->value_fn(&needle->source);
            }
        }
    }

    static void generate_elements(ElementHeader*, std::uint32_t) { ++active->counts.generate; }
    static void draw_elements(ElementHeader*) { ++active->counts.draw; }
    static void kill_elements(ElementHeader*) { ++active->counts.kill; }

    static void install_mouse_rects(MouseRect* rects, GaugeHeader*, void* extent) {
        ++active->counts.install_mouse;
        active->mouse_list = rects;
        active->mouse_extent = extent;
    }

    static void register_mouse_rects(MouseRect* rects, GaugeHeader*) {
        ++active->counts.register_mouse;
        active->mouse_list = rects;
        active->mouse_registered = true;
    }

    static void unregister_mouse_rects(MouseRect*, GaugeHeader*) {
        ++active->counts.unregister_mouse;
        active->mouse_registered = false;
    }

    static void send_key_event(std::uint32_t event, std::uint32_t value) {
        ++active->counts.key_event;
        active->key_events.push_back(KeyEvent{event, value});
    }

    static void bind_variable(ModuleVar* var) {
        ++active->counts.bind;
        active->bound_variable = var;
    }

    static void read_variable(ModuleVar* var) {
        ++active->counts.read;
        var->value = active->sim_value(var->token);
        // Copying the bytes keeps the exact bit pattern, so a test can compare them even for NaN,
        // which never equals itself.
        std::memcpy(&active->last_read, &var->value, sizeof(double));
    }
};

} // namespace

CountingPanel::CountingPanel(ImportTableRecord& imports) : imports_(imports) {
    if (active != nullptr) {
        std::abort(); // services carry no context: two panels would share them
    }
    gaugeview::fill_services<Services>(table);
    active = this;
    // The import record now points into this object, so the panel must outlive the module's use of
    // its services.
    imports_.entries[0].supplied = &table;
}

// Leaves null in the import entry, not what it held before construction.
CountingPanel::~CountingPanel() {
    imports_.entries[0].supplied = nullptr;
    active = nullptr;
}

// Returns -1 unless rectangles are currently registered; the extent comes from the earlier
// install_mouse_rects call.
int CountingPanel::click(std::int32_t x, std::int32_t y, std::uint32_t action) {
    return mouse_registered ? gaugeview::send_click(mouse_list, mouse_extent, x, y, action) : -1;
}

} // namespace hardening
