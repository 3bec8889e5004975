// guard_test.cpp - the guarded caller on routines that each break one thing
// (hostile_routines.cpp), under Wine: each call ends as it must, with the
// message it must give, and a call after it works as before. Prints one line
// a case and exits 1 when any case fails.
//   guard_test <hostile_routines.dll>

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
    if (argc != 2) {
        std::fprintf(stderr, "usage: guard_test <hostile_routines.dll>\n");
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
    std::printf("guard test: %s\n", all ? "all cases as expected" : "FAILED");
    return all ? 0 : 1;
}
