// dialogs.h - the window's dialogs: the system's open dialog for each kind
// of file the window opens, Help > Keys and Help > About.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "../../engine/live/live_session.h"

namespace gaugeview {

// The open dialog for files of `kind`, in the folder of the file open; a
// file chosen is opened as the window opens any (LiveSession::open).
// The file chosen in the open dialog of `kind`, started in `folder`;
// nothing when none was.
std::optional<std::string> choose_file(HWND window, LiveSession& session, FileKind kind,
                                       const std::string& folder);

// Every key and what it does, and where the pictures go.
void show_keys(HWND window, const std::string& pictures);

// The versions of gaugeview and of the gauges of its release.
void show_about(HWND window);

} // namespace gaugeview
