// guard_loader_watch.cpp - the Windows loader's part of loading or unloading
// a library, run under the watchdog (guard_watchdog.cpp), with the first
// fault of the library's entry routine noted (guard_handler.cpp).

#include "exception_text.h"
#include "gauge_guard.h"
#include "guard_state.h"
#include "host_report.h"

namespace gaugeview {

LoaderWatch::LoaderWatch(const std::string& file, const char* what) {
    guard::GuardState& s = guard::state();
    s.loading_file = file;
    s.loading_what = what;
    s.loading_fault_set.store(false);
    s.started.store(GetTickCount());
    std::string role = what;
    while (!role.empty() && role.back() == ',') {
        role.pop_back();
    }
    host_enter(file, role);
    s.loading.store(true);
}

LoaderWatch::~LoaderWatch() {
    guard::state().loading.store(false);
    host_leave();
}

std::string LoaderWatch::fault() const {
    guard::GuardState& s = guard::state();
    if (!s.loading_fault_set.load()) {
        return {};
    }
    const guard::Ending& e = s.loading_fault;
    return exception_text(e.code, e.info[0], e.info[1]) + " at " + hex8(e.address);
}

} // namespace gaugeview
