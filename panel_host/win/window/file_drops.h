// file_drops.h - files dropped on the window (from Explorer, or by XDND
// under Wine): the first opens by its kind, as File > Open opens it.
#pragma once

#include <windows.h>

#include "../../engine/live/live_session.h"

namespace gaugeview {

void accept_drops(HWND window);
// WM_DROPFILES.
void open_dropped(HDROP drop, LiveSession& session);

} // namespace gaugeview
