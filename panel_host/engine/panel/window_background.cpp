// window_background.cpp - a panel window's background bitmap, found as the
// simulator finds it.

#include "window_background.h"

#include <algorithm>

#include "engine/base/file_names.h"
#include "engine/pictures/bmp_file.h"
#include "engine/pictures/png_io.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

// The background, or why it cannot be read (in `problem`); `file` is the
// bitmap read or looked for, when the name leads to one.
std::optional<Picture> read_background(const PanelWindow& window, std::string& problem,
                                       std::string& file) {
    if (!window.background) {
        problem = window.cfg_file + ":" + std::to_string(window.section_line) + ": [" +
                  window.section + "] has no file= line naming its background bitmap";
        return std::nullopt;
    }
    const std::string where = window.cfg_file + ":" + std::to_string(window.background_line) +
                              ": file=" + *window.background;
    std::string name = *window.background;
    std::replace(name.begin(), name.end(), '\\', '/');
    // The simulator looks the name up in the panel.cfg's own folder: a path
    // from there (such as ../panel/panel.bmp) leads on from that folder,
    // and an absolute path leads nowhere.
    if (!name.empty() && (name.front() == '/' || (name.size() >= 2 && name[1] == ':'))) {
        problem = where + ": an absolute path; the simulator looks for the background in the "
                          "panel.cfg's folder, so write its name from there (panel.bmp, or "
                          "..\\<folder>\\panel.bmp for one beside it)";
        return std::nullopt;
    }
    // Refused by name, whether or not a file of that name lies there: Windows
    // would read the device, not the file.
    try {
        refuse_device_name(name, "the background bitmap");
    } catch (const FileError& error) {
        problem = where + ": " + error.what();
        return std::nullopt;
    }
    const std::filesystem::path wanted = file_path(window.cfg_file).parent_path() / file_path(name);
    const auto found =
        find_entry(wanted.parent_path().empty() ? std::filesystem::path(".") : wanted.parent_path(),
                   shown(wanted.filename()));
    if (name.empty() || !found) {
        if (!name.empty()) {
            file = shown(wanted);
        }
        problem = where + ": no such bitmap beside the panel.cfg (" + shown(wanted) + ")";
        return std::nullopt;
    }
    file = shown(*found);
    try {
        return read_bmp(file);
    } catch (const ImageFileError& error) {
        problem = where + ": " + error.what();
        return std::nullopt;
    }
}

} // namespace gaugeview
