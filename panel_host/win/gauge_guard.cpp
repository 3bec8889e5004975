// gauge_guard.cpp - the guard's start and the guarded caller: each call into
// a library's code goes through the thunk (guard_thunk.S), and one that
// faulted, ran past the limit (guard_handler.cpp, guard_watchdog.cpp) or
// broke the calling convention (guard_convention.cpp) becomes a GaugeFault.

#include "gauge_guard.h"

#include "guard_state.h"
#include "host_report.h"

namespace gaugeview {

using namespace guard;

namespace {

bool started_guard = false;

std::string ending_text(const Ending& e) {
    if (e.breach) {
        return state().breach_text;
    }
    if (e.timed_out) {
        return "it did not return within " + limit_text() + " s (stopped at " + hex8(e.address) +
               " (" + place(e.address) + "); --call-limit sets the limit)";
    }
    return exception_text(e.code, e.info[0], e.info[1]) + " at " + hex8(e.address) + " (" +
           place(e.address) + ")";
}

// "the value routine of element 2: " for a call made inside the routine the
// panel called; nothing for that routine itself.
std::string inner_role(int depth) {
    if (depth <= 0) {
        return {};
    }
    return "in " + call_role(state().calls[depth]) + ": ";
}

} // namespace

void start_guard() {
    if (started_guard) {
        return;
    }
    started_guard = true;
    GuardState& s = state();
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(on_unhandled);
    s.thread = GetCurrentThreadId();
    s.exe = GetModuleHandleW(nullptr);
    s.system[0] = GetModuleHandleW(L"ntdll.dll");
    s.system[1] = GetModuleHandleW(L"kernelbase.dll");
    s.system[2] = GetModuleHandleW(L"kernel32.dll");
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &s.thread_handle,
                    0, FALSE, DUPLICATE_SAME_ACCESS);
    // Room for the handler when the library's code overflows the stack.
    ULONG guarantee = STACK_GUARANTEE;
    SetThreadStackGuarantee(&guarantee);
    AddVectoredExceptionHandler(1, on_exception);
    // The new thread takes the loader's lock while it starts; were it still
    // starting when a library's entry routine held that lock for good, it
    // would never run, and the process could not even end. So it must have
    // started before the first library is loaded.
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE thread = CreateThread(nullptr, 64 * 1024, watchdog, ready, 0, nullptr);
    if (thread != nullptr) {
        WaitForSingleObject(ready, INFINITE);
        CloseHandle(thread);
    }
    CloseHandle(ready);
}

GuardedCaller::GuardedCaller(std::string file, std::uintptr_t base, std::uint32_t size,
                             std::string path)
    : file_(std::move(file)), path_(path.empty() ? file_ : std::move(path)), base_(base),
      size_(size) {
    add_library(Library{base_, size_, &file_, &path_});
}

GuardedCaller::~GuardedCaller() {
    drop_library(Library{base_, size_, &file_, &path_});
}

CallResult GuardedCaller::call(const GaugeCall& call) const {
    GuardState& s = state();
    const int depth = s.depth;
    if (depth == MAX_DEPTH) {
        s.breach_text = "the library's calls into the panel and back nest deeper than " +
                        std::to_string(MAX_DEPTH);
        if (!s.ending_set.exchange(true)) {
            s.ending = Ending{};
            s.ending.breach = true;
            s.ending.depth = depth - 1;
        }
        gv_abandon_call();
    }
    GuardFrame& f = gv_frames[depth];
    f.routine = call.routine;
    f.arg_count = std::uint32_t(call.arg_count);
    f.args[0] = call.args[0];
    f.args[1] = call.args[1];
    f.returns_real = call.returns == GaugeCall::Returns::real ? 1 : 0;
    f.real = 0.0;
    s.calls[depth] = call;
    GuardFrame* const previous = gv_current_frame;
    gv_current_frame = &f;
    if (depth == 0) {
        host_enter(path_, call_role(call));
        s.file = &file_;
        s.ending_set.store(false);
        s.started.store(GetTickCount());
        s.sequence.fetch_add(1);
        s.active.store(true);
    }
    s.depth = depth + 1;
    gv_call_thunk(&f);
    if (f.returned == 0) {
        // Landed: the outermost call ended, whichever went wrong.
        s.depth = 0;
        s.active.store(false);
        host_leave();
        gv_current_frame = nullptr;
        const Ending e = s.ending;
        if (!e.timed_out && !e.breach && e.code == EXCEPTION_STACK_OVERFLOW) {
            rearm_stack_guard();
        }
        throw GaugeFault(inner_role(e.depth) + ending_text(e), call_role(s.calls[e.depth]));
    }
    s.depth = depth;
    gv_current_frame = previous;
    if (depth == 0) {
        s.active.store(false);
        host_leave();
    }
    std::string breach = convention_breach(f, call);
    if (!breach.empty()) {
        const auto at = reinterpret_cast<std::uintptr_t>(call.routine);
        breach = "the routine at " + hex8(at) + " (" + place(at) + ") " + breach;
        if (depth > 0) {
            // Inside the routine the panel called: that routine ends too.
            s.breach_text = breach;
            if (!s.ending_set.exchange(true)) {
                s.ending = Ending{};
                s.ending.breach = true;
                s.ending.depth = depth;
            }
            gv_abandon_call();
        }
        throw GaugeFault(breach, call_role(call));
    }
    return CallResult{f.eax, f.real};
}

} // namespace gaugeview
