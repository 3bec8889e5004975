// host_verdict.cpp - how the gauge host ended, from its notes and its exit
// code.

#include "host_verdict.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "exception_text.h"

namespace gaugeview {

namespace {

// A text of the record, when it is one: ended within its field, every byte
// printable or UTF-8.
std::optional<std::string> field_text(const char* field, std::size_t size) {
    const std::size_t length = strnlen(field, size);
    // No terminator within the field. The host's own texts stop one byte short of it, so this
    // means something else wrote there.
    if (length == size) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < length; ++i) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
        // be refused as control characters. Tabs and line breaks are refused.
        if (static_cast<unsigned char>(field[i]) < 0x20) {
            return std::nullopt;
        }
    }
    return std::string(field, length);
}

std::string ending_words(std::uint32_t code, bool in_call) {
    char text[96];
    // Windows error statuses start here: 0xC0000005 reads as an access violation, while 3 reads as
    // "ended (exit status 3)".
    if (code >= 0xC0000000u) {
        const std::string name = code == EXCEPTION_ACCESS_VIOLATION
                                     ? std::string("an access violation")
                                     : exception_text(code, 0, 0);
        std::snprintf(text, sizeof text, "crashed (%s, status 0x%08lX)", name.c_str(),
                      static_cast<unsigned long>(code));
        return text;
    }
    std::snprintf(text, sizeof text, "ended (exit status %lu)%s", static_cast<unsigned long>(code),
                  in_call ? "" : " without finishing its run");
    return text;
}

} // namespace

HostEnd judge(const HostChannel& seen, std::uint32_t code, bool hung, std::uint32_t ran_ms) {
    HostEnd end;
    // The note alone is not enough, as a library may end the process after it or write over it.
    // The exit code must agree; the cast lets a status of -1 match 0xFFFFFFFF.
    if (!hung && seen.finished == 1 && std::uint32_t(seen.status) == code) {
        end.finished = true;
        end.status = seen.status;
        return end;
    }
    const bool in_call = seen.in_call == 1;
    std::string what;
    // The most telling cause wins. A hung host was ended from outside, so its exit code says
    // nothing of the library; last words come next, and the bare code is used only when there are
    // none readable.
    if (hung) {
        char text[160];
        // A `ran_ms` of 12500 prints as "12.5 s".
        std::snprintf(text, sizeof text,
                      "the gauge host stopped answering: the call had run for %.1f s, past twice "
                      "the call limit, and the host was ended (--call-limit sets the limit)",
                      ran_ms / 1000.0);
        what = text;
    } else if (const auto words = field_text(seen.last_words, HOST_WORDS_BYTES);
               words && !words->empty()) {
        what = (words->starts_with("it did not return") ? "the gauge host was ended: "
                                                        : "the gauge host stopped: ") +
               *words;
    } else {
        what = "the gauge host " + ending_words(code, in_call);
    }
    const auto library = seen.has_library == 1 ? field_text(seen.library, HOST_PATH_BYTES)
                                               : std::optional<std::string>();
    const auto role = field_text(seen.role, HOST_ROLE_BYTES);
    // The host writes only 0 or 1 to this flag, and a library name always comes with a role.
    // Anything else means the notes were overwritten, so `end.library` stays empty rather than
    // name a library on bad evidence.
    if (seen.has_library > 1 || (seen.has_library == 1 && (!library || !role))) {
        end.message = "a gauge library wrote over the gauge host's notes, and " + what;
        return end;
    }
    if (!library) {
        end.message = what + ", before any gauge library ran";
        return end;
    }
    end.library = *library;
    end.stamp = seen.library_stamp;
    // For example "fuel.gau: during the update routine: the gauge host crashed (an access
    // violation, status 0xC0000005)".
    end.message = *library + ": " + (in_call ? "during " : "after ") + *role + ": " + what;
    // The fault lay in another library's code than the last one the host
    // called: a thread of that library's own, running between its routines.
    const auto faulted = seen.has_fault_library == 1
                             ? field_text(seen.fault_library, HOST_PATH_BYTES)
                             : std::optional<std::string>();
    // An unreadable or empty fault name is passed over, keeping the message above. So is a name
    // equal to the last library entered, since that message also gives the routine.
    if (faulted && !faulted->empty() && *faulted != *library) {
        end.library = *faulted;
        end.stamp = seen.fault_stamp;
        end.message =
            *faulted + ": outside its routines (in a thread of its own, most likely): " + what;
    }
    return end;
}

} // namespace gaugeview
