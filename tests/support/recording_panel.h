// recording_panel.h - a stand-in for the panel system's service table that
// records every call a gauge makes, with its arguments, for the unit tests.
//
// Two tables exist so a test can swap the module's ImportTable entry between
// calls and see which table each later call went through.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/gauge_frame.h"

namespace recording {

struct Call {
    std::string service;
    std::vector<std::uint32_t> args;
    int table = 0; // which of the two tables took the call

    friend bool operator==(const Call& a, const Call& b) {
        return a.service == b.service && a.args == b.args && a.table == b.table;
    }
    friend std::ostream& operator<<(std::ostream& out, const Call& call);
};

template <typename T> std::uint32_t word(T* pointer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// Installs itself into the module's ImportTable (or the one given) for its
// lifetime and restores the previous (normally null) address afterwards.
class RecordingPanel {
  public:
    RecordingPanel() : RecordingPanel(ImportTable) {}
    explicit RecordingPanel(ImportTableRecord& imports);
    ~RecordingPanel();
    RecordingPanel(const RecordingPanel&) = delete;
    RecordingPanel& operator=(const RecordingPanel&) = delete;

    std::vector<Call> calls;

    // What install_elements writes into the root's image_ref.
    void* image_ref_value = &extent_record;
    // The panel's own record behind image_ref: words from byte 4 give the extent.
    std::uint32_t extent_record[3] = {0, 302, 302};

    // Values served by read_variable, by token.
    std::function<double(std::uint32_t token)> variable_value = [](std::uint32_t) { return 0.0; };
    // Run inside a service, after it is recorded (name of the service given).
    std::function<void(const std::string& service)> during;

    // The mouse list as install/register/unregister left it.
    MouseRect* mouse_list = nullptr;
    void* mouse_extent = nullptr;
    bool mouse_registered = false;

    // A mouse action at (x, y) on the gauge, dispatched to the registered
    // list by the rule every panel of ours follows (click_rule.h). Returns
    // the place in the list of the child reached, or -1 for none.
    int click(std::int32_t x, std::int32_t y, std::uint32_t action);

    PanelServices& table(int which) { return tables_[which]; }
    // Points the module's ImportTable entry at table 0 or 1.
    void use_table(int which);
    void clear() { calls.clear(); }

  private:
    ImportTableRecord& imports_;
    PanelServices tables_[2]{};
    PanelServices* previous_ = nullptr;
};

} // namespace recording
