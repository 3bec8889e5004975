// guard_watchdog.cpp - the call limit and the watchdog thread that keeps it:
// a guarded call that runs past the limit is ended, and one that cannot be
// ended (still outside the library's code at twice the limit, or a loader
// call that does not return) ends the run.

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "gauge_guard.h"
#include "guard_state.h"
#include "host_report.h"

namespace gaugeview {

namespace guard {

namespace {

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

} // namespace

std::string limit_text() {
    char text[32];
    std::snprintf(text, sizeof text, "%g", state().limit_ms.load() / 1000.0);
    return text;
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

} // namespace guard

void set_call_limit(double seconds) {
    guard::state().limit_ms.store(DWORD(seconds * 1000.0 + 0.5));
    host_call_limit(seconds);
}

double call_limit() {
    return guard::state().limit_ms.load() / 1000.0;
}

} // namespace gaugeview
