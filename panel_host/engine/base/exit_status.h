// exit_status.h - gaugeview's exit statuses, the same in every mode: a
// frame, a scenario, a panel window, the live window.
#pragma once

namespace gaugeview {

inline constexpr int EXIT_ALL_HELD = 0;            // every expectation held, every gauge drawn
inline constexpr int EXIT_EXPECTATION_FAILED = 1;  // one or more expectations failed
inline constexpr int EXIT_NOT_ALL_DRAWN = 1;       // a gauge of a panel window was not drawn
inline constexpr int EXIT_BAD_INPUT = 2;           // and a fault of the gauge while it runs
inline constexpr int EXIT_UNSUPPORTED_SERVICE = 3; // the gauge called a service not provided

// Ends the run at once with `status`, where nothing can be unwound (a
// service the gauge called that cannot return): `message`, one line
// without the program's name, goes to the error output, unless a hook set
// by whoever runs the gauges takes it instead.
[[noreturn]] void stop_run(int status, const char* message);
using StopHook = void (*)(int status, const char* message);
void set_stop_hook(StopHook hook);

} // namespace gaugeview
