// window_files.cpp - the kinds of the files the live window opens, and the
// names of those it writes.

#include "window_files.h"

#include "engine/base/file_names.h"
#include "engine/live/live_view.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

// Sorts the paths the live window is given by extension, names each kind for messages, and picks
// numbered names for the files it writes. Only next_free_name() looks at the disk; file_kind()
// judges the text of the path alone, so a file need not exist to have a kind.
FileKind file_kind(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    // The folder is cut off first, so a dot in it is not taken for an extension: "kit.cfg/readme"
    // is unknown.
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        name.remove_suffix(1);
    }
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos) {
        return FileKind::unknown;
    }
    const std::string_view extension = name.substr(dot);
    return same_name(extension, ".gau")   ? FileKind::gauge_library
           : same_name(extension, ".cfg") ? FileKind::panel_cfg
           : same_name(extension, ".txt") ? FileKind::scenario
                                          : FileKind::unknown;
}

const char* file_kind_word(FileKind kind) {
    switch (kind) {
    case FileKind::gauge_library:
        return "gauge";
    case FileKind::panel_cfg:
        return "panel.cfg";
    case FileKind::scenario:
        return "scenario";
    case FileKind::unknown:
        break;
    }
    return "file";
}

std::optional<std::string> next_free_name(const std::string& folder, const std::string& stem,
                                          const std::string& extension) {
    // A gap is filled before the numbers go on: with -001 and -003 there, -002 is returned.
    // Anything path_kind() does not call missing counts as taken.
    for (int n = 1; n <= MOST_NUMBERED_FILES; ++n) {
        const std::string name =
            shown(file_path(folder) / file_path(formatted("%s-%03d", stem.c_str(), n) + extension));
        if (path_kind(name) == PathKind::missing) {
            return name;
        }
    }
    return std::nullopt;
}

} // namespace gaugeview
