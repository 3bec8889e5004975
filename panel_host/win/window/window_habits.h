// window_habits.h - what the live window remembers for its user
// (engine/user_settings, kept in the registry): the place, size, zoom and
// readout it was closed with, each Open dialog's last folder, the files
// opened last; and "Open with gaugeview" added or removed. A window started
// from the program's icon opens as it was left; one started on the command
// line opens as its options say, so that a script's window is always the
// same. Either is remembered when it closes.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "../../engine/live/live_session.h"
#include "../../engine/live/user_settings.h"
#include "user_registry.h"

namespace gaugeview {

class WindowHabits {
  public:
    WindowHabits(LiveSession& session, bool as_left);

    // Before the window opens: the zoom and readout it was left with.
    // Returns whether the readout is shown.
    bool take_zoom_and_readout(bool readout_shown);
    // Once it is open: the place and size it was left with.
    void take_place(HWND window);
    // When it closes.
    void keep(HWND window, bool readout_shown);

    // Where an Open dialog of `kind` starts: its last folder, or the folder
    // of the file open.
    std::string dialog_folder(FileKind kind) const;
    // A file chosen in the dialog of `kind`: its folder kept.
    void chose(FileKind kind, const std::string& path);
    // Opens `path` in the session; remembered as recent when it opened.
    void open(const std::string& path);
    // The view now shows `path` (the window's first file).
    void opened(const std::string& path);

    std::vector<std::string> recent_files() const { return settings_.recent_files(); }
    void open_recent(std::size_t index);

    void register_open_with();
    void unregister_open_with();

  private:
    LiveSession& session_;
    bool as_left_;
    RegistrySettings store_;
    UserSettings settings_;
};

} // namespace gaugeview
