// host_report.h - the gauge host's side of the channel (host_channel.h):
// what it notes as it enters and leaves a library's code, its last words
// when it must end the process itself, and how it ended. In a gaugeview that
// is no gauge host every call here does nothing.
#pragma once

#include <optional>
#include <string>

namespace gaugeview {

// Finds the channel when gaugeview started this process as its gauge host;
// false (and nothing else changes) when it did not.
bool attach_host_channel();
bool is_gauge_host();
// The host of a gaugeview started as a window program (double-clicked).
bool host_windowed();
void host_call_limit(double seconds);

// The outermost call into a library's code begins and ends. `library` is
// the library's path as the user gave it; `role` says which routine.
void host_enter(const std::string& library, const std::string& role);
void host_leave();

// The fault that ends the process, without the library's name, which
// gaugeview puts in front. No heap: the caller may have stopped a thread
// that holds its lock.
void host_last_words(const char* text);

// The library whose code faulted, for the last words.
void host_fault_library(const char* path);

// The host ends by itself with `status` (also the process's exit code).
void host_finished(int status);

// host_finished, then the process's end, by std::exit.
[[noreturn]] void host_exit(int status);

// Why a library is not to be loaded in this run, when gaugeview says so:
// it took an earlier host down, and its file has not changed since.
std::optional<std::string> host_skip(const std::string& path);

} // namespace gaugeview
