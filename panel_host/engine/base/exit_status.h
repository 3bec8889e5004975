// exit_status.h - gaugeview's exit statuses, the same in every mode: a
// frame, a scenario, a panel window, the live window. Those it shares with
// gauinfo (lib/tool_base/exit_status.h) are EXIT_ALL_HELD when every
// expectation held and every gauge was drawn, EXIT_BAD_INPUT for bad input
// and a fault of the gauge while it runs, and EXIT_CHECK_FAILED as these:
#pragma once

#include "lib/tool_base/exit_status.h"

namespace gaugeview {

// One or more expectations failed.
inline constexpr int EXIT_EXPECTATION_FAILED = EXIT_CHECK_FAILED;
// A gauge of a panel window was not drawn.
inline constexpr int EXIT_NOT_ALL_DRAWN = EXIT_CHECK_FAILED;
// The gauge called a service not provided; gaugeview's own.
inline constexpr int EXIT_UNSUPPORTED_SERVICE = 3;

// Ends the run at once with `status`, where nothing can be unwound (a
// service the gauge called that cannot return): `message`, one line
// without the program's name, goes to the error output, unless a hook set
// by whoever runs the gauges takes it instead.
[[noreturn]] void stop_run(int status, const char* message);
using StopHook = void (*)(int status, const char* message);
void set_stop_hook(StopHook hook);

} // namespace gaugeview
