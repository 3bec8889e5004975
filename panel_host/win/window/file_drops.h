// file_drops.h - files dropped on the window (from Explorer, or by XDND
// under Wine): the first opens by its kind, as File > Open opens it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "../../engine/live/live_session.h"

namespace gaugeview {

void accept_drops(HWND window);
// WM_DROPFILES: the file to open (of several, the first; the others are
// logged), the drop let go.
std::optional<std::string> dropped_file(HDROP drop, LiveSession& session);

} // namespace gaugeview
