// host_report.cpp - the gauge host's notes in the shared record.

#include "host_report.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "../engine/base/exit_status.h"
#include "host_channel.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

namespace {

// Keeps the gauge host's notes in the mapped record, for gaugeview to read once this process is
// gone. attach_host_channel must succeed first: it sets `channel`, and while that is null the
// note-taking functions return at once. host_enter and host_leave bracket each call into a
// library. The ending functions then note either a status of the host's own or the words of a
// fault, and judge tells the two apart by `finished`.
HostChannel* channel = nullptr;
std::string entered; // the library `channel->library` names now

// Cuts at size - 1 bytes and always terminates: a 200-byte role keeps its first 95 in the 96-byte
// field. `size` must be at least 1, or the subtraction wraps. It allocates nothing, which
// host_last_words relies on.
void copy_text(char* to, std::size_t size, const char* from, std::size_t length) {
    const std::size_t n = length < size - 1 ? length : size - 1;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

// Our own stop where nothing can be unwound: an unprovided service is a
// status of the run's own; anything else is the library's fault, which
// gaugeview names.
void host_stop(int status, const char* message) {
    if (status == EXIT_UNSUPPORTED_SERVICE) {
        std::fprintf(stderr, "gaugeview: %s\n", message);
        // TerminateProcess below flushes no stdio buffers, so output still held would be lost
        // without this.
        std::fflush(nullptr);
        host_finished(status);
    } else {
        // `finished` stays 0 on this path, so judge builds a fault message from these words even
        // though the exit code is `status`.
        host_last_words(message);
    }
    TerminateProcess(GetCurrentProcess(), UINT(status));
}

// The file's stamp now; zeros when it cannot be read.
HostStamp stamp_of(const std::string& path) {
    HostStamp stamp{0, 0};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data)) {
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and
        // low 5 give 4294967301.
        stamp.size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        stamp.written = (std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                        data.ftLastWriteTime.dwLowDateTime;
    }
    return stamp;
}

} // namespace

bool attach_host_channel() {
    wchar_t value[32];
    const DWORD length = GetEnvironmentVariableW(HOST_CHANNEL_VARIABLE, value, 32);
    // Zero means unset or empty; when the buffer is too small the call returns the size needed,
    // which is 32 or more here.
    if (length == 0 || length >= 32) {
        return false;
    }
    // Nothing this process starts is a host of ours.
    SetEnvironmentVariableW(HOST_CHANNEL_VARIABLE, nullptr);
    wchar_t* end = nullptr;
    const unsigned long number = std::wcstoul(value, &end, 10);
    // The whole value must be a number: "12x" stops at the x and is refused.
    if (end == value || *end != L'\0') {
        return false;
    }
    void* view = MapViewOfFile(reinterpret_cast<HANDLE>(std::uintptr_t(number)), FILE_MAP_WRITE, 0,
                               0, sizeof(HostChannel));
    if (view == nullptr) {
        return false;
    }
    auto* c = static_cast<HostChannel*>(view);
    if (c->magic != HOST_CHANNEL_MAGIC || c->version != HOST_CHANNEL_VERSION) {
        UnmapViewOfFile(view);
        return false;
    }
    // Set only after both checks pass, and before the hook, which writes through it.
    channel = c;
    set_stop_hook(host_stop);
    return true;
}

bool is_gauge_host() {
    return channel != nullptr;
}

bool host_windowed() {
    return channel != nullptr && channel->windowed == 1;
}

void host_call_limit(double seconds) {
    if (channel != nullptr) {
        // The half rounds to the nearest millisecond: 0.0126 s becomes 13.
        channel->call_limit_ms = DWORD(seconds * 1000.0 + 0.5);
    }
}

void host_enter(const std::string& library, const std::string& role) {
    if (channel == nullptr) {
        return;
    }
    // The file is looked up only when the library changes, so repeated calls skip that cost. The
    // second test covers a first call with an empty name, which equals the initial `entered`.
    if (library != entered || channel->has_library == 0) {
        copy_text(channel->library, HOST_PATH_BYTES, library.data(), library.size());
        channel->library_stamp = stamp_of(library);
        entered = library;
        channel->has_library = 1;
    }
    copy_text(channel->role, HOST_ROLE_BYTES, role.data(), role.size());
    channel->call_started = GetTickCount();
    channel->serial = channel->serial + 1;
    // Raised last, so a process that dies while the notes are being written is not reported as
    // inside the call.
    channel->in_call = 1;
}

void host_leave() {
    if (channel == nullptr) {
        return;
    }
    // The library and role stay in place, so a later crash is reported as "after" that routine.
    channel->in_call = 0;
    channel->serial = channel->serial + 1;
}

void host_last_words(const char* text) {
    if (channel != nullptr) {
        copy_text(channel->last_words, HOST_WORDS_BYTES, text, std::strlen(text));
    }
}

void host_fault_library(const char* path) {
    if (channel != nullptr) {
        copy_text(channel->fault_library, HOST_PATH_BYTES, path, std::strlen(path));
        channel->fault_stamp = stamp_of(path);
        channel->has_fault_library = 1;
    }
}

void host_finished(int status) {
    if (channel != nullptr) {
        channel->status = status;
        // Written after `status`, which judge trusts only when this is 1.
        channel->finished = 1;
    }
}

void host_exit(int status) {
    // Noted before std::exit runs destructors and exit handlers. If one of those ends the process
    // with another code, judge sees the mismatch and does not count the run as finished.
    host_finished(status);
    std::fflush(nullptr);
    std::exit(status);
}

std::optional<std::string> host_skip(const std::string& path) {
    if (channel == nullptr) {
        return std::nullopt;
    }
    const std::uint32_t count = channel->skip_count < HOST_SKIP_LIMIT ? channel->skip_count : 0;
    const HostStamp now = stamp_of(path);
    for (std::uint32_t i = 0; i < count; ++i) {
        const HostSkip& skip = channel->skips[i];
        // A path filling its field has no terminator, so the length test must come before the
        // comparison. The stamp is two 64-bit numbers without padding, so memcmp compares only
        // values.
        if (strnlen(skip.path, HOST_PATH_BYTES) < HOST_PATH_BYTES && path == skip.path &&
            std::memcmp(&skip.stamp, &now, sizeof now) == 0) {
            return std::string(skip.message, strnlen(skip.message, HOST_SKIP_BYTES));
        }
    }
    return std::nullopt;
}

} // namespace gaugeview
