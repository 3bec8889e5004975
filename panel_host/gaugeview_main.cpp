// gaugeview_main.cpp - gaugeview.exe: the program the user starts. It loads
// no gauge library itself: it starts the gauge host (gaugehost.exe) with its
// own command line and reports how the host ended (win/gauge_host.h), so
// that nothing a library does can take gaugeview down with it or end it
// unreported.

#include <windows.h>

#include <string>
#include <vector>

#include "lib/tool_base/file_io.h"
#include "win/gauge_host.h"

namespace {

// Started by Explorer (double-clicked, or a file dropped on the icon), a
// console program gets a console of its own, which no one reads: gaugeview
// lets it go, and the host runs as a window program. Run from a console it
// shares that console with the shell and stays a console program.
bool owns_its_console_alone() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace gaugeview;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        words.push_back(narrow(argv[i]));
    }
    const bool windowed = owns_its_console_alone();
    if (windowed) {
        FreeConsole();
    }
    return run_in_gauge_host(words, windowed);
}
