// file_replace.h - a file the user keeps, rewritten whole or not at all.
//
// The new bytes go to a file of our own beside it (its name and ".saving"),
// are flushed to the disk, and only then is that file renamed over the old
// one, in one step of the file system: whenever the writing stops (a full
// disk, a failed rename, the process ended), the file is either the old one
// or the new one, whole. The old one is first kept as a backup, itself
// written the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "lib/tool_base/file_io.h"

namespace gaugeview {

// The file our bytes are written to before they replace `path`.
std::string saving_name(const std::string& path);

// Replaces the file at `path` (or makes it) with `bytes`; when `backup`
// names a file and `path` exists, the old bytes are kept there first.
// Throws FileError with the system's reason and leaves `path` as it was
// when any step fails. `before_rename` runs once the new bytes are on the
// disk and the old file still stands (a test ends its process there).
void replace_file(const std::string& path, std::span<const std::uint8_t> bytes,
                  const std::optional<std::string>& backup, const std::string& what,
                  const std::function<void()>& before_rename = {});

// Why the file could not be replaced, told before any work on it starts: the
// file is marked read-only, or its folder takes no new file. None when it
// can be.
std::optional<std::string> why_not_replaceable(const std::string& path);

} // namespace gaugeview
