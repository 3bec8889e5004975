// guard_handler.cpp - the exceptions of guarded calls: the vectored handler
// that sends a call whose library code faulted to the thunk's landing (and
// notes a fault of an entry routine while the loader runs it), the last
// resort for an exception nothing else handles, and the run's end when it
// cannot go on.

#include <algorithm>
#include <cstdio>

#include "exception_text.h"
#include "guard_state.h"
#include "host_report.h"

namespace gaugeview::guard {

namespace {

bool is_fault(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_BREAKPOINT:
    case EXCEPTION_SINGLE_STEP:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_GUARD_PAGE:
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS:
        return true;
    default:
        return false;
    }
}

Ending ending_of(const EXCEPTION_RECORD& record, int depth) {
    Ending e;
    e.code = record.ExceptionCode;
    e.address = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
    if (record.NumberParameters >= 2) {
        e.info[0] = record.ExceptionInformation[0];
        e.info[1] = record.ExceptionInformation[1];
    }
    e.depth = depth;
    return e;
}

void write_error(const std::string& text) {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    WriteFile(err, text.data(), DWORD(text.size()), &written, nullptr);
}

} // namespace

[[noreturn]] void end_run(const std::string& message, const std::string& words) {
    if (is_gauge_host()) {
        host_last_words(words.c_str());
    } else {
        std::fflush(stdout);
        write_error(message);
    }
    TerminateProcess(GetCurrentProcess(), 2);
    for (;;) {
        Sleep(INFINITE);
    }
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* pointers) {
    GuardState& s = state();
    if (GetCurrentThreadId() != s.thread) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    const auto address = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
    if (s.loading.load()) {
        // The loader catches a fault of the entry routine itself; note the
        // first one, so that the failed load can say what it was.
        const HMODULE image = image_at(address);
        const bool loader =
            image == s.exe || image == s.system[0] || image == s.system[1] || image == s.system[2];
        if (is_fault(record.ExceptionCode) && !loader && !s.loading_fault_set.exchange(true)) {
            s.loading_fault = ending_of(record, 0);
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }
    if (s.depth == 0 || !is_fault(record.ExceptionCode) || in_system_code(address)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    if (s.ending_set.exchange(true)) {
        // The way back out of the library failed too: nothing is left to
        // trust, so the run ends here, with what the library did.
        const Ending e = ending_of(record, s.depth - 1);
        const std::string what = exception_text(e.code, e.info[0], e.info[1]) + " at " +
                                 hex8(e.address) + " (" + place(e.address) +
                                 "), and the library's code had broken the stack so that the "
                                 "run could not go on";
        end_run("gaugeview: " + (s.file != nullptr ? *s.file + ": " : std::string()) + "during " +
                    call_role(s.calls[0]) + ": " + what + "\n",
                what);
    }
    s.ending = ending_of(record, s.depth - 1);
    pointers->ContextRecord->Esp = gv_frames[0].saved_esp;
    pointers->ContextRecord->Eip = reinterpret_cast<DWORD>(&gv_call_landing);
    return EXCEPTION_CONTINUE_EXECUTION;
}

LONG WINAPI on_unhandled(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    const auto address = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
    const Ending e = ending_of(record, 0);
    const Library* l = library_at(address);
    const std::string what = exception_text(e.code, e.info[0], e.info[1]) + " at " + hex8(address) +
                             " (" + place(address) + ")";
    // Whose code it was, where that is known, rather than the last library
    // the host called into: a thread a library started runs at any time.
    if (l != nullptr) {
        host_fault_library(l->path->c_str());
    } else if (const FormerLibrary* former = former_library_at(address)) {
        host_fault_library(former->path);
    }
    end_run("gaugeview: " + (l != nullptr ? *l->file + ": " : std::string()) + what +
                " stopped the run\n",
            what);
}

void rearm_stack_guard() {
    // Cleared first: VirtualQuery only takes its address, as one on this
    // stack, but its first parameter is const, and the compiler would take
    // it for a read of the record.
    MEMORY_BASIC_INFORMATION m = {};
    VirtualQuery(&m, &m, sizeof m);
    auto* at = static_cast<std::uint8_t*>(m.AllocationBase);
    for (int i = 0; i < 64; ++i) {
        MEMORY_BASIC_INFORMATION r;
        if (VirtualQuery(at, &r, sizeof r) == 0 || r.AllocationBase != m.AllocationBase) {
            return;
        }
        if (r.State == MEM_COMMIT && (r.Protect & PAGE_GUARD) != 0) {
            return; // still armed
        }
        if (r.State == MEM_COMMIT && r.Protect != PAGE_NOACCESS) {
            SYSTEM_INFO info;
            GetSystemInfo(&info);
            const SIZE_T size = std::min<SIZE_T>(r.RegionSize, STACK_GUARANTEE + info.dwPageSize);
            DWORD old = 0;
            VirtualProtect(r.BaseAddress, size, PAGE_READWRITE | PAGE_GUARD, &old);
            return;
        }
        at = static_cast<std::uint8_t*>(r.BaseAddress) + r.RegionSize;
    }
}

} // namespace gaugeview::guard
