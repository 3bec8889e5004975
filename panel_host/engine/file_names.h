// file_names.h - file names as the simulator treats them: without regard to
// case (ASCII letters), whatever the file system underneath does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gaugeview {

// True when the two names are equal but for the case of ASCII letters.
bool same_name(std::string_view a, std::string_view b);

// The path for a name given on the command line or built from one. The one
// place that decides how a name's bytes map to the file system's.
std::filesystem::path file_path(const std::string& name);

// The entry of `folder` named `name` without regard to case: the exact name
// when it is there, else the first match in sorted order. Nothing when the
// folder cannot be listed or holds no such entry.
std::optional<std::filesystem::path> find_entry(const std::filesystem::path& folder,
                                                const std::string& name);

// The name of `path` for messages, as a string.
std::string shown(const std::filesystem::path& path);

} // namespace gaugeview
