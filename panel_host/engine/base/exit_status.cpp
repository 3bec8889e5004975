// exit_status.cpp - the run's end where nothing can be unwound.

#include "exit_status.h"

#include <cstdio>
#include <cstdlib>

namespace gaugeview {

namespace {
StopHook stop_hook = nullptr;
}

void set_stop_hook(StopHook hook) {
    stop_hook = hook;
}

void stop_run(int status, const char* message) {
    if (stop_hook != nullptr) {
        stop_hook(status, message);
    }
    std::fprintf(stderr, "gaugeview: %s\n", message);
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace gaugeview
