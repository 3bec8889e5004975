// panel_edit_script.h - the edits of a panel.cfg written as a script, for
// the command line and the tests: one command a line, `#` starting a
// comment, the gauges named by their keys (`gauge03`, any case).
//
//     window <section>              the window the lines after it edit
//                                   (at first the one given with the file)
//     move gauge03 <x> <y>          to that place
//     move gauge03 by <dx> <dy>     by that much
//     size gauge03 <width> <height> drawn at that size
//     shift <dx> <dy>               every gauge of the window by that much
//     add <name> at <x> <y> [size <width> <height>]
//                                   a new gauge at the window's next number
//     remove gauge03                the line removed, the later ones
//                                   numbered one less
//     forward gauge03 / back gauge03
//                                   drawn one later / one earlier
//     undo / redo                   the last edit undone, or done again
//     write                         the file saved (the old one kept as
//                                   panel.cfg.bak)
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/panel/panel_file.h"
#include "lib/tool_base/error.h"

namespace gaugeview {

class EditScriptError : public Error {
  public:
    using Error::Error;
};

struct EditCommand {
    int line = 0; // in the script, from 1
    std::string word;
    std::string section; // for `window`
    std::string name;    // for `add`
    int number = -1;     // the gauge's, where one is named
    bool relative = false;
    std::vector<int> values;
};

struct EditScript {
    std::string file;
    std::vector<EditCommand> commands;
    bool writes() const;
};

// Reads a script; throws EditScriptError ("<file>:<line>: ...").
EditScript parse_edit_script(std::string_view text, const std::string& file);

// Carries the commands out on the file in order, printing what each left
// (the gauge lines it changed, the file written) to `out`. Throws
// EditScriptError naming the script's line for an edit that cannot be made
// and for a write that fails; the file is then as the last write left it.
void run_edit_script(const EditScript& script, PanelFile& file, const std::string& section,
                     std::FILE* out);

} // namespace gaugeview
