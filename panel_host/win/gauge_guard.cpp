// gauge_guard.cpp - guarded calls into library code: the watchdog around
// the call thunk (guard_thunk.S), the exception handler
// (guard_handler.cpp) and the convention checks (guard_convention.cpp).

#include "gauge_guard.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "guard_state.h"
#include "host_report.h"

namespace gaugeview {

using namespace guard;

namespace {

bool started_guard = false;

std::string limit_text() {
    char text[32];
    std::snprintf(text, sizeof text, "%g", state().limit_ms.load() / 1000.0);
    return text;
}

// A message put together without the heap or the C run-time, for the
// watchdog to write while the guarded thread, stopped anywhere, may hold
// their locks.
class FixedText {
  public:
    FixedText& operator<<(const char* text) {
        while (*text != '\0' && size_ < sizeof text_) {
            text_[size_++] = *text++;
        }
        return *this;
    }
    FixedText& decimal(std::uint32_t value) {
        char digits[12];
        int count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0 && size_ < sizeof text_) {
            text_[size_++] = digits[--count];
        }
        return *this;
    }
    FixedText& hex(std::uint32_t value) {
        *this << "0x";
        for (int shift = 28; shift >= 0 && size_ < sizeof text_; shift -= 4) {
            text_[size_++] = "0123456789ABCDEF"[(value >> shift) & 15];
        }
        return *this;
    }
    void write_error() const {
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), text_, DWORD(size_), &written, nullptr);
    }
    // The text, ended by a zero (the last byte is given up for it if full).
    const char* c_str() {
        text_[size_ < sizeof text_ ? size_ : sizeof text_ - 1] = '\0';
        return text_;
    }

  private:
    char text_[1024] = {};
    std::size_t size_ = 0;
};

// A call past the limit that still runs outside the library's code when
// the limit has passed again (the library sent it into the panel's own code
// or into Windows, through a stray jump or return): it cannot be ended there
// with the run going on, so the run ends, with status 2 and a message
// naming the routine. Neither the heap nor stdout is touched: the stopped
// thread may hold their locks.
[[noreturn]] void end_run_outside_library(std::uintptr_t eip) {
    GuardState& s = state();
    const GaugeCall& call = s.calls[0];
    FixedText text;
    if (!is_gauge_host()) {
        text << "gaugeview: " << (s.file != nullptr ? s.file->c_str() : "") << ": during the "
             << call.role;
        if (call.number >= 0) {
            text << " ";
            text.decimal(std::uint32_t(call.number));
        }
        text << ": ";
    }
    text << "it did not return within ";
    const std::uint32_t tenths = 2 * s.limit_ms.load() / 100;
    text.decimal(tenths / 10) << ".";
    text.decimal(tenths % 10) << " s and runs at ";
    text.hex(std::uint32_t(eip)) << ", outside the library's code, where it cannot be stopped "
                                    "and the run go on (--call-limit sets the limit)";
    if (is_gauge_host()) {
        host_last_words(text.c_str());
    } else {
        text << "\n";
        text.write_error();
    }
    TerminateProcess(GetCurrentProcess(), 2);
    for (;;) {
        Sleep(INFINITE);
    }
}

// The watchdog: a call that runs past the limit is ended where it stands,
// once it stands in the library's code (not in the panel's, which may hold
// a lock of the run-time), by sending the thread to the landing; one that
// is still outside the library's code at twice the limit ends the run.
DWORD WINAPI watchdog(void* ready) {
    GuardState& s = state();
    SetEvent(static_cast<HANDLE>(ready));
    for (;;) {
        Sleep(20);
        if (WaitForSingleObject(s.thread_handle, 0) == WAIT_OBJECT_0) {
            // Windows ends a thread whose fault it cannot even report (the
            // routine took the stack pointer off the stack): the run is over.
            const GaugeCall& call = s.calls[0];
            const std::string what = "the library's code took the stack pointer where no fault "
                                     "can be handled, and Windows ended the thread";
            end_run("gaugeview: " +
                        (s.file != nullptr && s.active.load()
                             ? *s.file + ": during " + call_role(call) + ": "
                             : std::string()) +
                        what + "\n",
                    what);
        }
        if (s.loading.load()) {
            if (GetTickCount() - s.started.load() > s.limit_ms.load()) {
                const std::string what =
                    "it did not return within " + limit_text() + " s (--call-limit sets the limit)";
                end_run("gaugeview: " + s.loading_file + ": " + s.loading_what + " " +
                            what.substr(3) + "\n",
                        what);
            }
            continue;
        }
        if (!s.active.load()) {
            continue;
        }
        const std::uint32_t sequence = s.sequence.load();
        const DWORD elapsed = GetTickCount() - s.started.load();
        if (elapsed <= s.limit_ms.load() || s.ending_set.load()) {
            continue;
        }
        if (SuspendThread(s.thread_handle) == DWORD(-1)) {
            continue;
        }
        CONTEXT context;
        std::memset(&context, 0, sizeof context);
        context.ContextFlags = CONTEXT_FULL;
        const bool same_call = GetThreadContext(s.thread_handle, &context) && s.active.load() &&
                               s.sequence.load() == sequence;
        if (same_call && library_at(context.Eip) == nullptr && elapsed > 2 * s.limit_ms.load() &&
            !s.ending_set.exchange(true)) {
            end_run_outside_library(context.Eip);
        }
        if (same_call && library_at(context.Eip) != nullptr && !s.ending_set.exchange(true)) {
            Ending e;
            e.timed_out = true;
            e.address = context.Eip;
            e.depth = s.depth - 1;
            s.ending = e;
            context.Esp = gv_frames[0].saved_esp;
            context.Eip = reinterpret_cast<DWORD>(&gv_call_landing);
            SetThreadContext(s.thread_handle, &context);
        }
        ResumeThread(s.thread_handle);
    }
}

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

void set_call_limit(double seconds) {
    state().limit_ms.store(DWORD(seconds * 1000.0 + 0.5));
    host_call_limit(seconds);
}

double call_limit() {
    return state().limit_ms.load() / 1000.0;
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

LoaderWatch::LoaderWatch(const std::string& file, const char* what) {
    GuardState& s = state();
    s.loading_file = file;
    s.loading_what = what;
    s.loading_fault_set.store(false);
    s.started.store(GetTickCount());
    std::string role = what;
    while (!role.empty() && role.back() == ',') {
        role.pop_back();
    }
    host_enter(file, role);
    s.loading.store(true);
}

LoaderWatch::~LoaderWatch() {
    state().loading.store(false);
    host_leave();
}

std::string LoaderWatch::fault() const {
    GuardState& s = state();
    if (!s.loading_fault_set.load()) {
        return {};
    }
    const Ending& e = s.loading_fault;
    return exception_text(e.code, e.info[0], e.info[1]) + " at " + hex8(e.address);
}

} // namespace gaugeview
