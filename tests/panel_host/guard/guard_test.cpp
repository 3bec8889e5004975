// guard_test.cpp - the guarded caller on routines that each break one thing
// (hostile_routines.cpp), under Wine: each call ends as it must, with the
// message it must give, and a call after it works as before. Prints one line
// a case and exits 1 when any case fails.
//   guard_test <hostile_routines.dll>
//   guard_test <hostile_routines.dll> --escape   (run by the test itself: a
//       routine that jumps into a loop of the panel's own code)

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "win/gauge_guard.h"

namespace {

using gaugeview::CallResult;
using gaugeview::GaugeCall;
using gaugeview::GaugeFault;
using gaugeview::GuardedCaller;

struct Case {
    const char* routine;
    GaugeCall::Returns returns;
    int arg_count;
    const char* expected; // a part of the fault's text; null: the call returns
};

// clang-format off
const Case CASES[] = {
    {"keeps_everything", GaugeCall::Returns::nothing, 0, nullptr},
    {"one_result", GaugeCall::Returns::real, 1, nullptr},
    {"no_result", GaugeCall::Returns::real, 1, "returned no value on the x87 register stack"},
    {"one_result", GaugeCall::Returns::nothing, 1, "left 1 value on the x87 register stack, where it must leave none"},
    {"keeps_everything", GaugeCall::Returns::nothing, 2, "removed 0 bytes of arguments from the stack, where it must remove 8"},
    {"changes_ebx", GaugeCall::Returns::nothing, 0, "changed EBX, which a routine must leave as it found it"},
    {"changes_ebp", GaugeCall::Returns::nothing, 0, "changed EBP"},
    {"sets_direction_flag", GaugeCall::Returns::nothing, 0, "left the direction flag set"},
    {"changes_control_word", GaugeCall::Returns::nothing, 0, "changed the x87 control word from 0x037F to 0x0C7F"},
    {"changes_mxcsr", GaugeCall::Returns::nothing, 0, "changed MXCSR from 0x1F80 to 0x7F80"},
    {"leaves_eight_bytes", GaugeCall::Returns::nothing, 0, "left 8 bytes on the stack, where it must remove 0 bytes of arguments"},
    {"breakpoint", GaugeCall::Returns::nothing, 0, "a breakpoint (int3) at 0x"},
    // A second overflow is caught as the first was: the guard pages are set again.
    {"recursion", GaugeCall::Returns::nothing, 0, "a stack overflow (runaway recursion) at 0x"},
    {"recursion", GaugeCall::Returns::nothing, 0, "a stack overflow (runaway recursion) at 0x"},
    {"endless_loop", GaugeCall::Returns::nothing, 0, "did not return within 0.5 s (stopped at 0x"},
    // Entered part-way, as through a moved routine pointer: the frame and the
    // return address it leaves through, and the registers it trusts, are
    // none of the panel's.
    {"leaves_through_a_frame_it_never_made", GaugeCall::Returns::nothing, 0, "at 0x00000000 (outside the library)"},
    {"returns_past_its_address", GaugeCall::Returns::nothing, 0, "at 0x00000000 (outside the library)"},
    {"writes_through_eax", GaugeCall::Returns::nothing, 0, "an access violation writing 0x00000014"},
    {"keeps_everything", GaugeCall::Returns::nothing, 0, nullptr},
};
// clang-format on

const GuardedCaller* the_caller = nullptr;
HMODULE the_library = nullptr;
bool went_on = false;

GaugeCall call_of(const char* routine, GaugeCall::Returns returns, int arg_count) {
    GaugeCall call;
    call.routine = reinterpret_cast<const void*>(GetProcAddress(the_library, routine));
    call.returns = returns;
    call.arg_count = arg_count;
    call.role = "update routine";
    return call;
}

// Called back by the library from inside a guarded call, as a panel service
// is: it calls the library again, and that inner call faults.
void __attribute__((stdcall)) service() {
    GaugeCall inner = call_of("breakpoint", GaugeCall::Returns::nothing, 0);
    inner.role = "value routine of element";
    inner.number = 3;
    the_caller->call(inner);
    went_on = true; // never: the fault ends the outer call too
}

// Panel code that a routine jumps into and never leaves.
[[noreturn]] void __attribute__((noinline)) panel_loop() {
    for (;;) {
        __asm__ volatile("");
    }
}

// guard_test --escape, as a child process: the run must end by itself, with
// status 2 and a message naming the routine, though no library code runs.
std::string escape_outcome(const char* self, const char* library) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    CreatePipe(&read, &write, &inherit, 0);
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = write;
    start.hStdError = write;
    std::string command = std::string("\"") + self + "\" \"" + library + "\" --escape";
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &start, &child)) {
        return "could not start itself";
    }
    CloseHandle(write);
    std::string text;
    char chunk[256];
    DWORD got = 0;
    while (ReadFile(read, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        text.append(chunk, got);
    }
    CloseHandle(read);
    if (WaitForSingleObject(child.hProcess, 20000) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 9);
        return "did not end";
    }
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    return "exit " + std::to_string(status) + ": " + text;
}

bool check(const char* name, const std::string& got, const char* expected) {
    const bool ok =
        expected == nullptr ? got == "returned" : got.find(expected) != std::string::npos;
    std::printf("%-22s %s: %s\n", name, ok ? "ok" : "FAILED", got.c_str());
    return ok;
}

std::string outcome(const GaugeCall& call) {
    try {
        const CallResult result = the_caller->call(call);
        if (call.returns == GaugeCall::Returns::real && result.real != 1.0) {
            return "returned " + std::to_string(result.real);
        }
        return "returned";
    } catch (const GaugeFault& fault) {
        return fault.what();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: guard_test <hostile_routines.dll> [--escape]\n");
        return 2;
    }
    gaugeview::start_guard();
    gaugeview::set_call_limit(0.5);
    the_library = LoadLibraryA(argv[1]);
    if (the_library == nullptr) {
        std::fprintf(stderr, "guard_test: cannot load %s\n", argv[1]);
        return 2;
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(the_library);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        reinterpret_cast<const char*>(the_library) + dos->e_lfanew);
    const GuardedCaller caller("hostile_routines.dll",
                               reinterpret_cast<std::uintptr_t>(the_library),
                               nt->OptionalHeader.SizeOfImage);
    the_caller = &caller;
    if (argc == 3 && std::strcmp(argv[2], "--escape") == 0) {
        GaugeCall escape = call_of("jumps_to", GaugeCall::Returns::nothing, 1);
        escape.args[0] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&panel_loop));
        caller.call(escape);
        return 0; // never
    }

    bool all = true;
    for (const Case& c : CASES) {
        all &= check(c.routine, outcome(call_of(c.routine, c.returns, c.arg_count)), c.expected);
    }
    // A fault inside a call made from inside another ends both, and names
    // the inner routine.
    GaugeCall outer = call_of("calls_back", GaugeCall::Returns::nothing, 1);
    outer.args[0] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&service));
    all &= check("calls_back", outcome(outer),
                 "in the value routine of element 3: a breakpoint (int3) at 0x");
    all &= check("calls_back went on", went_on ? "went on" : "returned", nullptr);
    all &= check("keeps_everything",
                 outcome(call_of("keeps_everything", GaugeCall::Returns::nothing, 0)), nullptr);
    all &= check("jumps_to panel_loop", escape_outcome(argv[0], argv[1]),
                 "exit 2: gaugeview: hostile_routines.dll: during the update routine: it did not "
                 "return within 1.0 s and runs at 0x");
    std::printf("guard test: %s\n", all ? "all cases as expected" : "FAILED");
    return all ? 0 : 1;
}
