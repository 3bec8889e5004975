// file_names.h - file names as the simulator treats them: without regard to
// case, as Windows compares them, whatever the file system underneath does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gaugeview {

// True when the two names are equal but for case: on Windows as its file
// systems compare names (every letter with a capital), elsewhere for ASCII
// letters.
bool same_name(std::string_view a, std::string_view b);

// The path for a name given on the command line or built from one. The one
// place that decides how a name's bytes map to the file system's.
std::filesystem::path file_path(const std::string& name);

// Why `name`, joined to a folder, would name a file outside that folder, as
// Windows reads a name: a `..` part (between `/` or `\` separators), a name
// from the top of the drive (`/x`, `\x`), a network or device path (`\\server\x`,
// `\\?\C:\x`) or a name on a drive (`C:x`, `C:\x`). Nothing for a name in the
// folder or in a folder below it.
std::optional<std::string> outside_folder(std::string_view name);

// The entry of `folder` named `name` without regard to case: the exact name
// when it is there, else the first match in sorted order. Nothing when the
// folder cannot be listed or holds no such entry.
std::optional<std::filesystem::path> find_entry(const std::filesystem::path& folder,
                                                const std::string& name);

// `path` (made from the name `written`, such as its absolute, normal form)
// with forward slashes when `written` has them, so that shown() prints it
// as the user writes names.
std::filesystem::path written_like(const std::filesystem::path& path, const std::string& written);

// The name of `path` for messages, as a string: as it was written, the parts
// joined to it with the separator the name uses (on Windows a backslash,
// unless the name was written with forward slashes).
std::string shown(const std::filesystem::path& path);

} // namespace gaugeview
