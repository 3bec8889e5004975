// dialogs.cpp - the open dialog, Help > Keys and Help > About.

#include "dialogs.h"

#include <commdlg.h>

#include <vector>

#include "../../engine/live/command_texts.h"
#include "frame/module_versions.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

namespace {

// What each open dialog asks for: its title and its filters (pairs of a
// name and its patterns, ended by an empty name).
struct OpenDialog {
    FileKind kind;
    const wchar_t* title;
    const wchar_t* filters;
};
constexpr OpenDialog OPEN_DIALOGS[] = {
    {FileKind::gauge_library, L"Open gauge",
     L"Gauge libraries (*.gau)\0*.gau\0All files (*.*)\0*.*\0"},
    {FileKind::panel_cfg, L"Open panel.cfg",
     L"Panel files (panel.cfg)\0*.cfg\0All files (*.*)\0*.*\0"},
    {FileKind::scenario, L"Open scenario", L"Scenarios (*.txt)\0*.txt\0All files (*.*)\0*.*\0"},
};

std::optional<std::string> open_file(HWND window, LiveSession& session, const OpenDialog& dialog,
                                     const std::string& start) {
    std::vector<wchar_t> name(32768, L'\0');
    const std::wstring folder = widen(start);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = window;
    ofn.lpstrFilter = dialog.filters;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = DWORD(name.size());
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = dialog.title;
    ofn.Flags =
        OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    std::optional<std::string> chosen;
    if (GetOpenFileNameW(&ofn)) {
        chosen = narrow(name.data());
    } else if (const DWORD error = CommDlgExtendedError(); error != 0) {
        session.log().say("open dialog failed: error 0x%lx", error);
    }
    SetFocus(window);
    return chosen;
}

} // namespace

std::optional<std::string> choose_file(HWND window, LiveSession& session, FileKind kind,
                                       const std::string& folder) {
    for (const OpenDialog& dialog : OPEN_DIALOGS) {
        if (dialog.kind == kind) {
            return open_file(window, session, dialog, folder);
        }
    }
    return std::nullopt;
}

void show_keys(HWND window, const std::string& pictures) {
    MessageBoxW(window, widen(keys_text(pictures)).c_str(), L"gaugeview keys", MB_OK);
}

// RELEASE_GAUGES_TEXT: the gauges of the release and their versions, which
// CMake defines from scripts/gauge-libraries.txt; PROGRAM_COPYRIGHT_TEXT the
// copyright line of the licence, as the version resource carries it. The
// box shows the program's own icon (its resource 1), as the title bar does.
void show_about(HWND window) {
    MSGBOXPARAMSA box{};
    box.cbSize = sizeof box;
    box.hwndOwner = window;
    box.hInstance = GetModuleHandleA(nullptr);
    box.lpszText = "gaugeview " GAUGE_RELEASE_VERSION_TEXT
                   ", the stand-in panel system of the gauge release " GAUGE_RELEASE_VERSION_TEXT
                   "\n\nGauges of the release:" RELEASE_GAUGES_TEXT "\n\n" PROGRAM_COPYRIGHT_TEXT
                   "\nMIT licence: license.txt beside gaugeview.exe";
    box.lpszCaption = "About gaugeview";
    box.dwStyle = MB_OK | MB_USERICON;
    box.lpszIcon = MAKEINTRESOURCEA(1);
    MessageBoxIndirectA(&box);
}

} // namespace gaugeview
