// file_drops.cpp - files dropped on the window.

#include "file_drops.h"

#include <shellapi.h>

#include <string>

#include "lib/tool_base/file_io.h"

namespace gaugeview {

// Lets the window take dropped files, and turns a drop into the path of its first file, freeing
// the drop handle.
void accept_drops(HWND window) {
    DragAcceptFiles(window, TRUE);
}

// Of several files, the first.
std::optional<std::string> dropped_file(HDROP drop, LiveSession& session) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::wstring name;
    if (count > 0) {
        // The length asked for leaves out the closing null, hence the + 1; the second call's count
        // cuts it off again.
        name.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
        name.resize(DragQueryFileW(drop, 0, name.data(), UINT(name.size())));
    }
    DragFinish(drop);
    if (count > 1) {
        session.log().say("%u files dropped: the first is opened", count);
    }
    if (name.empty()) {
        return std::nullopt;
    }
    return narrow(name);
}

} // namespace gaugeview
