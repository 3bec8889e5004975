// guard_state.h - what the guard's parts share (gauge_guard.h is its public
// side): the one GuardState, the records of the libraries whose code may
// run, the ended call, and the few routines one part gives the others,
// listed by the file that holds them. Only the guard's own files include it.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "../engine/host/gauge_calls.h"
#include "guard_frame.h"

namespace gaugeview::guard {

struct Library {
    std::uintptr_t base;
    std::uint32_t size;
    const std::string* file;
    const std::string* path;
};

// A library let go of: a thread it left behind may still run its code, and
// a fault there is still its doing.
struct FormerLibrary {
    std::uintptr_t base = 0;
    std::uint32_t size = 0;
    char file[260] = {};
    char path[1024] = {};
};
constexpr int MAX_FORMER = 32;

constexpr int MAX_LIBRARIES = 1024;
constexpr std::uint32_t STACK_GUARANTEE = 64 * 1024;

// The ended call, as the handler or the watchdog found it.
struct Ending {
    bool timed_out = false;
    bool breach = false; // a nested call broke the convention (`text` says how)
    DWORD code = 0;
    std::uintptr_t address = 0;
    std::uintptr_t info[2] = {0, 0};
    int depth = 0; // the frame of the call that went wrong
};

struct GuardState {
    DWORD thread = 0;
    HANDLE thread_handle = nullptr;
    HMODULE exe = nullptr;
    HMODULE system[3] = {}; // ntdll, kernelbase, kernel32: the loader's own code
    int depth = 0;
    // Copies: a call's own record may lie on a stack that an ended call left.
    GaugeCall calls[MAX_DEPTH] = {};
    Library libraries[MAX_LIBRARIES] = {};
    std::atomic<int> library_count{0};
    FormerLibrary former[MAX_FORMER] = {};
    int former_next = 0;
    Ending ending;
    std::string breach_text;
    const std::string* file = nullptr; // of the library of the outermost call
    // Read by the watchdog.
    std::atomic<std::uint32_t> sequence{0};
    std::atomic<bool> active{false};
    std::atomic<bool> ending_set{false};
    std::atomic<DWORD> started{0}; // GetTickCount at the start of the outermost call
    std::atomic<DWORD> limit_ms{DWORD(DEFAULT_CALL_LIMIT * 1000)};
    // The loader watch.
    std::atomic<bool> loading{false};
    std::atomic<bool> loading_fault_set{false};
    Ending loading_fault;
    std::string loading_file;
    const char* loading_what = "";
};

// guard_state.cpp: the one state (the thunk's frames are there too).
GuardState& state();

// guard_registry.cpp: the libraries whose code may run, and those let go of.
// A library is known by the address of its `file` (its caller's own).
void add_library(const Library& library);
void drop_library(const Library& library);
const Library* library_at(std::uintptr_t address);
const FormerLibrary* former_library_at(std::uintptr_t address);
// The module an address lies in: null for none (the heap, nothing mapped).
HMODULE image_at(std::uintptr_t address);
// Code of Windows' own libraries handles its own exceptions; everything else
// that faults during a guarded call is the library's doing.
bool in_system_code(std::uintptr_t address);
// Where an address lies, for messages.
std::string place(std::uintptr_t address);

// guard_handler.cpp: faults of the library's code, and the run's end.
LONG CALLBACK on_exception(EXCEPTION_POINTERS* pointers);
LONG WINAPI on_unhandled(EXCEPTION_POINTERS* pointers);
// After a stack overflow the guard pages below the stack are spent: they
// are set again, so that the next overflow is caught as this one was.
void rearm_stack_guard();
// The run ends here, status 2. A gauge host leaves the words to gaugeview,
// which names the library in front of them; otherwise `message` goes to the
// error output as it stands.
[[noreturn]] void end_run(const std::string& message, const std::string& words);

// guard_watchdog.cpp: the call limit and the thread that keeps it.
DWORD WINAPI watchdog(void* ready);
// The limit in seconds, as messages give it ("2", "0.5").
std::string limit_text();

// guard_convention.cpp: what a returned routine left that it must not
// have; empty when nothing.
std::string convention_breach(const GuardFrame& f, const GaugeCall& call);

} // namespace gaugeview::guard
