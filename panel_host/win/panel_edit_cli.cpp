// panel_edit_cli.cpp - the command line of headless panel.cfg edits.

#include "panel_edit_cli.h"

#include <algorithm>

#include "../engine/base/exit_status.h"
#include "../engine/options/shared_options.h"
#include "../engine/panel/panel_edit_script.h"
#include "lib/tool_base/command_line.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

namespace {

// Applies a script of edits to one panel.cfg without opening a window. The command line is read
// through one option table into EditArguments; the script is then read and parsed in full before
// the panel file is opened, and the edits run last. Wrong usage and failed edits both end in
// EXIT_BAD_INPUT with a message on `err`, but only wrong usage prints the help text too. The
// script may be at most 16 MiB (16 x 1048576 bytes).
constexpr std::size_t MAX_SCRIPT_BYTES = 16u << 20;

// `script` holds the script file's path, not its text. An empty `cfg` means the option was not
// given, and run_panel_edit refuses it.
struct EditArguments {
    std::string cfg;
    std::string section = "Window00";
    std::string script;
};

// Both the parser and the usage text take this table, so an option added here shows in the help by
// itself.
std::vector<Option<EditArguments>> options() {
    return {
        {"--panel-cfg", "<panel.cfg>", "the panel.cfg to edit",
         [](EditArguments& a, const std::string& v) { a.cfg = v; }},
        {"--window-section", "<name>",
         "the window the script edits until a window line\n(default Window00)",
         [](EditArguments& a, const std::string& v) {
             // An empty value would otherwise replace the default Window00.
             if (v.empty()) {
                 throw UsageError("--window-section needs a section name");
             }
             a.section = v;
         }},
        {"--edit", "<script>", "the edits, one a line (below)",
         [](EditArguments& a, const std::string& v) { a.script = v; }},
    };
}

// The option lines come from the table, but the script lines are written out by hand and must be
// kept in step with what parse_edit_script accepts.
std::string usage() {
    return "usage: gaugeview --panel-cfg <panel.cfg> [--window-section <name>] --edit <script>\n"
           "  Edits the panel.cfg's gauge lines as the script says, every other byte of the\n"
           "  file kept; a write line saves it, the file before kept as panel.cfg.bak.\n"
           "options:\n" +
           option_lines(options()) + HELP_LINE +
           "script lines (# starts a comment; gauges by key, gauge00):\n"
           "  window <section>                  the window of the lines after it\n"
           "  move gauge03 <x> <y>              to that place\n"
           "  move gauge03 by <dx> <dy>         by that much\n"
           "  size gauge03 <width> <height>     drawn at that size\n"
           "  shift <dx> <dy>                   every gauge of the window\n"
           "  add <name> at <x> <y> [size <width> <height>]\n"
           "                                    at the window's next number\n"
           "  remove gauge03                    and the later ones renumbered\n"
           "  forward gauge03 | back gauge03    drawn one later | one earlier\n"
           "  undo | redo | write\n" +
           MORE_LINES;
}

} // namespace

// Matches the whole word anywhere in the list, so "--edit=x" does not count.
bool wants_panel_edit(const std::vector<std::string>& words) {
    return std::find(words.begin(), words.end(), "--edit") != words.end();
}

int run_panel_edit(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
    EditArguments a;
    try {
        const ReadWords read = read_options(options(), words, a, "with --edit");
        // Answered before the checks below, so help works without --panel-cfg.
        if (read.help) {
            std::fputs(usage().c_str(), out);
            return EXIT_ALL_HELD;
        }
        if (!read.operands.empty()) {
            throw UsageError("--edit takes no '" + read.operands[0] +
                             "': the script names every edit");
        }
        if (a.cfg.empty()) {
            throw UsageError("--edit needs --panel-cfg <panel.cfg>");
        }
    } catch (const UsageError& error) {
        std::fprintf(err, "gaugeview: %s\n%s", error.what(), usage().c_str());
        return EXIT_BAD_INPUT;
    }
    try {
        const std::vector<std::uint8_t> bytes =
            read_file(a.script, "the edit script", MAX_SCRIPT_BYTES);
        const EditScript script =
            parse_edit_script(std::string(bytes.begin(), bytes.end()), a.script);
        PanelFile file(a.cfg);
        // Tested before the first edit, so a script that could not save does not report edits and
        // then fail at its write line. A script without a write line still runs on such a file, as
        // a trial.
        if (script.writes() && file.not_saveable()) {
            throw EditScriptError(a.cfg +
                                  ": cannot be saved, so no edit is made: " + *file.not_saveable());
        }
        run_edit_script(script, file, a.section, out);
        // Edits left unsaved are mentioned but still count as success.
        if (!script.writes() && file.text().modified()) {
            std::fprintf(out, "%s: not written (the script has no write line)\n", a.cfg.c_str());
        }
        return EXIT_ALL_HELD;
    } catch (const Error& error) {
        // Pushes out the lines of edits already run, so they come before the error when both
        // streams go to the same place.
        std::fflush(out);
        std::fprintf(err, "gaugeview: %s\n", error.what());
        return EXIT_BAD_INPUT;
    }
}

} // namespace gaugeview
