// host_channel.h - the record gaugeview shares with the gauge host it starts:
// one block of shared memory, written by the host before and after each
// call into a library's code, read by gaugeview when the host ends or stops
// answering. The host is the process the libraries are loaded in; whatever
// a library does there (ends the process, crashes it past every handler,
// writes over its memory) gaugeview outlives, and the record says which
// library ran, and in which routine.
//
// The library shares the host's memory, so it can write over this record
// too: gaugeview reads every field as untrusted (texts bounded and checked,
// numbers in range) and reports a record that fails the checks as such.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gaugeview {

inline constexpr std::uint32_t HOST_CHANNEL_MAGIC = 0x48535647; // "GVSH"
inline constexpr std::uint32_t HOST_CHANNEL_VERSION = 3;

// The gauge host's program, beside gaugeview.exe.
inline constexpr const wchar_t* HOST_PROGRAM = L"gaugehost.exe";

// The environment variable by which the host finds the record: the handle
// of the shared memory, in decimal. gaugeview sets it for the host alone.
inline constexpr const wchar_t* HOST_CHANNEL_VARIABLE = L"GAUGEVIEW_GAUGE_HOST";

inline constexpr std::size_t HOST_PATH_BYTES = 1024;
inline constexpr std::size_t HOST_ROLE_BYTES = 96;
inline constexpr std::size_t HOST_WORDS_BYTES = 1024;
inline constexpr int HOST_SKIP_LIMIT = 64;
inline constexpr std::size_t HOST_SKIP_BYTES = 2048;

// A library file as it was: its size and last write time. A rebuilt
// library is another.
struct HostStamp {
    std::uint64_t size;
    std::uint64_t written;
};

// Libraries the host is not to load: gaugeview found in an earlier run of
// the same command that each took its host down, and the host shows each
// gauge of one as a fault, with `message`, for as long as the file is as
// it was then (`stamp`).
struct HostSkip {
    char path[HOST_PATH_BYTES];
    char message[HOST_SKIP_BYTES];
    HostStamp stamp;
};

struct HostChannel {
    // Written by gaugeview before the host starts.
    std::uint32_t magic;
    std::uint32_t version;
    std::uint32_t windowed; // 1: started as a window program (no console)
    std::uint32_t skip_count;
    HostSkip skips[HOST_SKIP_LIMIT];

    // Written by the host. `serial` grows with every call entered and left,
    // so that gaugeview can tell one long call from many short ones.
    volatile std::uint32_t serial;
    volatile std::uint32_t in_call;      // 1 while the library's code runs
    volatile std::uint32_t call_started; // GetTickCount as it began
    volatile std::uint32_t call_limit_ms;
    volatile std::uint32_t finished; // 1: the host ended by itself, with `status`
    volatile std::int32_t status;
    volatile std::uint32_t has_library; // `library` names the last one entered
    char library[HOST_PATH_BYTES];      // as the user gave it, UTF-8
    HostStamp library_stamp;            // its file as it was loaded
    char role[HOST_ROLE_BYTES];         // "the update routine", ...
    // What the host's own last resort found before it ended the process
    // (a fault no handler could end, the stack gone), without the file.
    char last_words[HOST_WORDS_BYTES];
    // The library whose code the fault was in, when the host's last resort
    // knew it (a thread of a library's own faults outside its routines).
    volatile std::uint32_t has_fault_library;
    char fault_library[HOST_PATH_BYTES];
    HostStamp fault_stamp;
};

static_assert(offsetof(HostChannel, skips) == 16);
static_assert(sizeof(HostSkip) == 3088);
static_assert(offsetof(HostChannel, serial) == 16 + 64 * 3088);
static_assert(sizeof(HostChannel) % 4 == 0);

} // namespace gaugeview
