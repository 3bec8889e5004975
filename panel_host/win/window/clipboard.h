// clipboard.h - Edit > Copy frame: the frame as shown (at the zoom) put on
// the clipboard as a device-independent bitmap (CF_DIB), which every
// picture editor pastes.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "../../engine/pictures/picture.h"

namespace gaugeview {

// Nothing when it is on the clipboard, else why not.
std::optional<std::string> copy_to_clipboard(HWND window, const Picture& frame, int zoom);

} // namespace gaugeview
