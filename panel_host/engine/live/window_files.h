// window_files.h - the files the live window opens and writes: what kind of
// file a name is, by its extension as Windows reads it (File > Open, a file
// dropped on the window or on the program), and the next free name for a
// saved frame or a recorded GIF.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gaugeview {

enum class FileKind { gauge_library, panel_cfg, scenario, unknown };

// By the last part's extension, without regard to case: .gau a gauge
// library, .cfg a panel.cfg, .txt a scenario. Trailing dots and spaces are
// dropped first, as Windows drops them when it opens the file.
FileKind file_kind(std::string_view path);

// The word the log and the messages use: "gauge", "panel.cfg", "scenario".
const char* file_kind_word(FileKind kind);

// The highest number next_free_name() tries.
inline constexpr int MOST_NUMBERED_FILES = 999;

// The first of <folder>/<stem>-001<extension> ... -999 that is not there
// (joined with the folder's separator); nothing when all are taken.
std::optional<std::string> next_free_name(const std::string& folder, const std::string& stem,
                                          const std::string& extension);

} // namespace gaugeview
