// gauge_guard.h - calls into a loaded library's code that the library cannot
// take gaugeview down with. Each call goes through a small thunk that keeps
// what it needs to check the calling convention in static memory (not on the
// stack the routine runs on), and a vectored exception handler turns a fault
// of the library's code (an access violation, int3, a division by zero, an
// illegal instruction, a stack overflow) into a GaugeFault; a watchdog thread
// ends a call that runs past the call limit the same way. After the call the
// thunk checks what every routine the panel calls must leave as it found it:
// the stack pointer (a stdcall routine removes exactly its own arguments),
// EBX, ESI, EDI and EBP, the direction flag, an empty x87 register stack (a
// value routine leaves exactly its result), the x87 control word and MXCSR.
//
// A fault ends the outermost routine the panel called: a value routine that
// faults inside the update routine's update_elements ends the update routine
// as well, and no more of the library's code runs in that call.
//
// Only the thread that made `start_guard` calls guarded code; the guard is
// started before any library is loaded, so the watchdog thread exists before
// any library's entry routine could see a new thread.
#pragma once

#include <cstdint>
#include <string>

#include "../engine/host/gauge_calls.h"
#include "exception_text.h"

namespace gaugeview {

// Installs the exception handler, starts the watchdog and makes a run end
// with status 2 and a message, never with a crash dialog or a debugger, on
// an exception nothing handles. Call once, first thing.
void start_guard();
void set_call_limit(double seconds);
double call_limit();

// The calls into one library, loaded at `base` for `size` bytes, named in
// messages by `file` (its file name, without folders).
class GuardedCaller final : public GaugeCaller {
  public:
    // `path` is the library's path as the user gave it, for the gauge
    // host's notes (host_report.h); empty: `file`.
    GuardedCaller(std::string file, std::uintptr_t base, std::uint32_t size, std::string path = {});
    ~GuardedCaller() override;
    CallResult call(const GaugeCall& call) const override;

  private:
    std::string file_;
    std::string path_;
    std::uintptr_t base_;
    std::uint32_t size_;
};

// Runs the Windows loader's part of loading or unloading a library (which
// calls its entry routine) under the watchdog: a fault there is noted, so
// that a failed load can say what the entry routine did; a call that does
// not end within the limit ends the run with status 2 and a message naming
// `file` and `what` (the loader cannot be left half-way).
class LoaderWatch {
  public:
    LoaderWatch(const std::string& file, const char* what);
    ~LoaderWatch();
    LoaderWatch(const LoaderWatch&) = delete;
    LoaderWatch& operator=(const LoaderWatch&) = delete;
    // The first fault of code outside Windows' own libraries while the
    // watch was on, described; empty when there was none.
    std::string fault() const;
};

} // namespace gaugeview
