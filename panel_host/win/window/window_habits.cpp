// window_habits.cpp - the live window's remembered settings and "Open with".

#include "window_habits.h"

#include <filesystem>

#include "../../engine/base/file_names.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

// Carries the window's state between the session and the settings kept in the registry. Call
// take_zoom_and_readout before the window exists, take_place once it does, and keep while its
// handle is still valid. as_left_ gates only the restoring; keep, chose and opened write whatever
// its value. store_ is declared before settings_ because settings_ is constructed from it.
WindowHabits::WindowHabits(LiveSession& session, bool as_left)
    : session_(session), as_left_(as_left), settings_(store_) {}

bool WindowHabits::take_zoom_and_readout(bool readout_shown) {
    if (!as_left_) {
        return readout_shown;
    }
    if (const auto zoom = settings_.zoom()) {
        session_.set_zoom(*zoom);
    }
    return settings_.readout_shown().value_or(readout_shown);
}

void WindowHabits::take_place(HWND window) {
    const auto place = settings_.placement();
    if (!as_left_ || !place) {
        return;
    }
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    // Fills in the fields not set below, such as the minimised position, so that
    // SetWindowPlacement writes them back unchanged.
    GetWindowPlacement(window, &wp);
    // Stored as corner and size, but a RECT holds edges: x 100 with width 800 gives right 900.
    wp.rcNormalPosition = {place->x, place->y, place->x + place->width, place->y + place->height};
    wp.showCmd = place->maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    SetWindowPlacement(window, &wp);
    session_.log().say("window place as left: (%d, %d), %d by %d%s", place->x, place->y,
                       place->width, place->height, place->maximised ? ", maximised" : "");
}

void WindowHabits::keep(HWND window, bool readout_shown) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (GetWindowPlacement(window, &wp)) {
        // This is the restored rectangle even while the window is maximised, so a later
        // un-maximise returns to the former size. A window closed minimised is saved as not
        // maximised.
        const RECT& r = wp.rcNormalPosition;
        settings_.set_placement({int(r.left), int(r.top), int(r.right - r.left),
                                 int(r.bottom - r.top), wp.showCmd == SW_SHOWMAXIMIZED});
    }
    settings_.set_zoom(session_.zoom());
    settings_.set_readout_shown(readout_shown);
}

std::string WindowHabits::dialog_folder(FileKind kind) const {
    return settings_.folder(kind).value_or(session_.open_folder());
}

void WindowHabits::chose(FileKind kind, const std::string& path) {
    settings_.set_folder(kind, shown(file_path(path).parent_path()));
}

void WindowHabits::open(const std::string& path) {
    // Success is judged by view() referring to a different object afterwards; if it does not, the
    // path is not recorded as recent.
    const LiveView* before = &session_.view();
    session_.open(path);
    if (&session_.view() != before) {
        opened(path);
    }
}

void WindowHabits::opened(const std::string& path) {
    settings_.opened(path);
}

void WindowHabits::open_recent(std::size_t index) {
    // A local copy, because open() holds a reference to the chosen path while it may record it in
    // the settings. An index past the end does nothing.
    const std::vector<std::string> files = recent_files();
    if (index < files.size()) {
        open(files[index]);
    }
}

// The command names gaugeview.exe, beside the gauge host that runs the window.
void WindowHabits::register_open_with() {
    wchar_t host[32768];
    const DWORD n = GetModuleFileNameW(nullptr, host, DWORD(std::size(host)));
    const std::string program =
        shown(file_path(narrow(std::wstring_view(host, n))).parent_path() / "gaugeview.exe");
    // The namespace must be spelled out: inside the class the bare name finds this method, not the
    // registry function.
    if (const auto problem = gaugeview::register_open_with(program)) {
        session_.log().say("Open with gaugeview not added: %s", problem->c_str());
    } else {
        // The doubled percent sign logs as "%1", matching the command that was written.
        session_.log().say("added Open with gaugeview for .gau files: \"%s\" \"%%1\"",
                           program.c_str());
    }
}

void WindowHabits::unregister_open_with() {
    if (const auto problem = gaugeview::unregister_open_with()) {
        session_.log().say("Open with gaugeview not removed: %s", problem->c_str());
    } else {
        session_.log().say("removed Open with gaugeview for .gau files");
    }
}

} // namespace gaugeview
