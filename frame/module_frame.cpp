// module_frame.cpp - the part of every module that is the same in all of them:
// the import table the panel system fills and the library entry routine.

#include "gauge_frame.h"

extern "C" {

constinit ImportTableRecord ImportTable = {{{PANEL_SERVICES_ID, nullptr}, {0, nullptr}}};

// The loader calls this on process and thread attach and detach. A gauge
// needs nothing set up or torn down, so every notification succeeds.
int GAUGE_CALL DllEntryPoint(void* /*instance*/, std::uint32_t /*reason*/, void* /*reserved*/) {
    return 1;
}

} // extern "C"
