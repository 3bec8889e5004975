// gaugeview_main.cpp - the program the user starts, built twice: as
// gaugeview.exe, a window program that never shows a console (what a
// double-click, a file dropped on the icon or "Open with" starts), and as
// gaugeview.com, its console twin for the command line (cmd finds a name's
// .com before its .exe, so `gaugeview` typed there runs it). Either loads no
// gauge library itself: it starts the gauge host (gaugehost.exe) with its
// own command line and reports how the host ended (win/gauge_host.h), so
// that nothing a library does can take gaugeview down with it or end it
// unreported.

#include <windows.h>

#include <string>
#include <vector>

#include "lib/tool_base/file_io.h"
#include "win/gauge_host.h"

namespace {

#ifdef GAUGEVIEW_CONSOLE
// Started by Explorer (double-clicked), a console program gets a console of
// its own, which no one reads: gaugeview lets it go, and the host runs as a
// window program. Run from a console it shares that console with the shell
// and stays a console program.
bool owns_its_console_alone() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}
#else
// The window program is run from the command line when its output is
// redirected to a file or a pipe (a script that reads what it prints): it
// then prints there as the console twin would. Otherwise it was started as
// a window program, whatever handles it was given.
bool output_redirected() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        return false;
    }
    const DWORD type = GetFileType(out);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}
#endif

} // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace gaugeview;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        words.push_back(narrow(argv[i]));
    }
#ifdef GAUGEVIEW_CONSOLE
    const bool windowed = owns_its_console_alone();
    if (windowed) {
        FreeConsole();
    }
    return run_in_gauge_host(words, windowed, !windowed);
#else
    const bool windowed = !output_redirected();
    return run_in_gauge_host(words, windowed, false);
#endif
}
