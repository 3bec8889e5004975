// counting_panel.h - a small panel system for driving one gauge module the way
// the simulator would: it fills the module's ImportTable, delivers simulator
// values into needle sources and calls the value callbacks in child order,
// serves read_variable, dispatches clicks to the registered mouse list by the
// same rule as gaugeview and keeps count of what the gauge asked of it.
//
// It records counts and key events only (no per-call log), so long random runs
// and soaks stay cheap. Services have no context argument, so one counting
// panel is active at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "frame/gauge_frame.h"

namespace hardening {

struct KeyEvent {
    std::uint32_t event;
    std::uint32_t value;
};

struct ServiceCounts {
    std::uint64_t query = 0, install = 0, initialize = 0, update = 0, generate = 0, draw = 0,
                  kill = 0, install_mouse = 0, register_mouse = 0, unregister_mouse = 0,
                  key_event = 0, bind = 0, read = 0;
};

class CountingPanel {
  public:
    // Becomes the active panel and writes its table's address into the
    // module's ImportTable (or the one given).
    CountingPanel() : CountingPanel(ImportTable) {}
    explicit CountingPanel(ImportTableRecord& imports);
    ~CountingPanel();
    CountingPanel(const CountingPanel&) = delete;
    CountingPanel& operator=(const CountingPanel&) = delete;

    // The simulator: the current value of a variable, by token.
    std::function<double(std::uint32_t token)> sim_value = [](std::uint32_t) { return 0.0; };

    ServiceCounts counts;
    std::vector<KeyEvent> key_events;

    // What the last update_elements got back from each child needle's value
    // callback, by index in the root's children array (other kinds: untouched).
    double child_values[16] = {};
    // The bytes each delivery left in a needle's source (by child index) and in
    // the last variable read, for telling whether the gauge wrote them since.
    // (Values pass through the x87 on the way, which quietens a signalling NaN.)
    double delivered[16] = {};
    double last_read = 0.0;

    // The record the panel attaches to the root during install_elements.
    std::uint32_t image_record[4] = {0, 302, 302, 0};

    // Mouse list state, as install/register/unregister left it.
    MouseRect* mouse_list = nullptr;
    void* mouse_extent = nullptr;
    bool mouse_registered = false;
    ModuleVar* bound_variable = nullptr;

    // A mouse action at (x, y) on the gauge, dispatched to the registered
    // list by the rule every panel of ours follows (click_rule.h), with the
    // parent area from the words at mouse_extent. Returns the place in the
    // list of the child reached, or -1 when none took it.
    int click(std::int32_t x, std::int32_t y, std::uint32_t action);

    PanelServices table{};

    // The gauge routines, reached through the module's Linkage as a panel would.
    static GaugeHeader& gauge() { return *Linkage.gauges[0]; }

  private:
    ImportTableRecord& imports_;
};

} // namespace hardening
