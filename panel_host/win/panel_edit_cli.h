// panel_edit_cli.h - `gaugeview --panel-cfg <panel.cfg> --edit <script>`:
// a panel.cfg edited headless by a script of edits (panel_edit_script.h).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace gaugeview {

// True when the command line (without the program name) asks for edits.
bool wants_panel_edit(const std::vector<std::string>& words);

// Reads the words, carries the script out and gives the exit status: 0 when
// every edit was made (and written where the script writes), 2 for bad
// input (the command line, the panel.cfg or the script unreadable, an edit
// that cannot be made, a file that cannot be saved), the message on `err`
// naming the file and line.
int run_panel_edit(const std::vector<std::string>& words, std::FILE* out, std::FILE* err);

} // namespace gaugeview
