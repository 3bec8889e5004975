// host_verdict_test.cpp - how gaugeview judges the end of a gauge host from
// the notes the host left and its exit code, under Wine: a host that
// finished by itself, one that went down in or between a library's
// routines, and notes a library wrote over, each with the words the user
// reads. Prints one line a case and exits 1 when any case fails.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "win/host_verdict.h"

namespace {

using gaugeview::HostChannel;
using gaugeview::HostEnd;

// snprintf cuts the text to the field's size and ends it with a zero byte, so a field filled here
// can be read as a string. A case that needs damaged text spoils the field after this.
void put(char* field, std::size_t size, const char* text) {
    std::snprintf(field, size, "%s", text);
}

// Notes of a host that entered the update routine of `lib.gau`.
void in_update(HostChannel& c) {
    // The flags are written as exactly 1: a later case shows that another nonzero value makes the
    // notes count as written over.
    c.has_library = 1;
    put(c.library, sizeof c.library, "gauges/lib.gau");
    put(c.role, sizeof c.role, "the update routine");
    // While this is 1 the verdict says "during the update routine". Cases about a host that went
    // down between calls set it back to 0 after calling in_update.
    c.in_call = 1;
}

// One host's end: the notes it left, how its process ended, and the verdict expected from the two
// together.
struct Case {
    const char* name;
    // Called on a channel of zeros, so a case sets just the fields it is about. A std::function
    // takes both in_update itself and the lambdas that alter its notes.
    std::function<void(HostChannel&)> notes;
    DWORD code;
    bool hung;
    bool finished;       // the host is taken at its word
    const char* library; // the library named, or ""
    // Compared in full, so a change of wording in the verdict needs the same change here.
    const char* message; // the message, whole; null when it finished
};

const Case CASES[] = {
    {"finished with its status",
     [](HostChannel& c) {
         // The status in the notes and the exit code are both 1. This agreement is what lets the
         // host be taken at its word; the next case breaks it.
         c.finished = 1;
         c.status = 1;
     },
     1, false, true, "", nullptr},
    {"finished, but the process ended with another code",
     [](HostChannel& c) {
         in_update(c);
         c.in_call = 0;
         // The notes claim status 0 but the process ended with 3, so the claim is not believed.
         // With in_call at 0 the message says "after the update routine" and gives the process's
         // code.
         c.finished = 1;
         c.status = 0;
     },
     3, false, false, "gauges/lib.gau",
     "gauges/lib.gau: after the update routine: the gauge host ended (exit status 3) without "
     "finishing its run"},
    {"ExitProcess(0) in the routine", in_update, 0, false, false, "gauges/lib.gau",
     "gauges/lib.gau: during the update routine: the gauge host ended (exit status 0)"},
    {"a crash no handler saw", in_update, 0xC0000005, false, false, "gauges/lib.gau",
     "gauges/lib.gau: during the update routine: the gauge host crashed (an access violation, "
     "status 0xC0000005)"},
    {"the host's own last words",
     [](HostChannel& c) {
         in_update(c);
         // Last words take the place of the exit status in the message: code 2 does not appear in
         // it.
         put(c.last_words, sizeof c.last_words, "an illegal instruction at 0x10001000");
     },
     2, false, false, "gauges/lib.gau",
     "gauges/lib.gau: during the update routine: the gauge host stopped: an illegal instruction "
     "at 0x10001000"},
    {"a call past twice the limit", in_update, 2, true, false, "gauges/lib.gau",
     "gauges/lib.gau: during the update routine: the gauge host stopped answering: the call had "
     "run for 7.5 s, past twice the call limit, and the host was ended (--call-limit sets the "
     "limit)"},
    {"a thread of another library",
     [](HostChannel& c) {
         in_update(c);
         c.in_call = 0;
         // The library at fault outranks the one last entered: lib.gau is still in the notes, yet
         // the verdict names other.gau.
         c.has_fault_library = 1;
         put(c.fault_library, sizeof c.fault_library, "gauges/other.gau");
         put(c.last_words, sizeof c.last_words, "an access violation reading 0x00000000");
     },
     2, false, false, "gauges/other.gau",
     "gauges/other.gau: outside its routines (in a thread of its own, most likely): the gauge "
     "host stopped: an access violation reading 0x00000000"},
    {"no library ran", [](HostChannel&) {}, 0xC00000FD, false, false, "",
     "the gauge host crashed (a stack overflow (runaway recursion), status 0xC00000FD), before "
     "any gauge library ran"},
    {"the library's name written over, no end",
     [](HostChannel& c) {
         in_update(c);
         // Fills the field to its last byte, leaving no zero to end the name. Reading it as a
         // plain string would run on into the next field, so the verdict must name no library at
         // all.
         std::memset(c.library, 'x', sizeof c.library);
     },
     0, false, false, "",
     "a gauge library wrote over the gauge host's notes, and the gauge host ended (exit status "
     "0)"},
    {"a control byte in the routine's name",
     [](HostChannel& c) {
         in_update(c);
         // Replaces the space after "the". The text still has its end, so this case tests the
         // check on the characters and not the one on the length.
         c.role[3] = '\x01';
     },
     0, false, false, "",
     "a gauge library wrote over the gauge host's notes, and the gauge host ended (exit status "
     "0)"},
    {"a flag that is neither 0 nor 1",
     [](HostChannel& c) {
         in_update(c);
         c.has_library = 0x41414141;
     },
     0, false, false, "",
     "a gauge library wrote over the gauge host's notes, and the gauge host ended (exit status "
     "0)"},
};

} // namespace

int main() {
    int failed = 0;
    for (const Case& c : CASES) {
        auto channel = std::make_unique<HostChannel>();
        // These zeros are also the whole input of the "no library ran" case, whose notes function
        // does nothing.
        std::memset(channel.get(), 0, sizeof(HostChannel));
        c.notes(*channel);
        // The 7500 is the call's running time in milliseconds, which the hung case reads back as
        // "7.5 s". Every case passes it, but no other expected message mentions it.
        const HostEnd end = gaugeview::judge(*channel, c.code, c.hung, 7500);
        std::string problem;
        // The checks stop at the first difference, so a failing case prints one problem.
        if (end.finished != c.finished) {
            problem = end.finished ? "taken as finished" : "not taken as finished";
        } else if (end.library != c.library) {
            // The message is compared only for a host not taken as finished; the finished case has
            // a null message, which must not reach the comparison.
            problem = "names the library '" + end.library + "'";
        } else if (!c.finished && end.message != c.message) {
            problem = "says '" + end.message + "'";
        }
        std::printf("%-50s %s%s\n", c.name, problem.empty() ? "ok" : "FAILED: ", problem.c_str());
        failed += problem.empty() ? 0 : 1;
    }
    std::printf("host verdicts: %zu cases, %d failed\n", sizeof CASES / sizeof CASES[0], failed);
    return failed == 0 ? 0 : 1;
}
