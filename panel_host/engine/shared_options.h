// shared_options.h - the option rows both of gaugeview's modes take, made
// once for either mode's arguments.
#pragma once

#include <string>
#include <vector>

#include "file_names.h"
#include "lib/tool_base/command_line.h"

namespace gaugeview {

// The usage line of --call-limit: every mode takes it, as it is read before
// the mode's own options.
inline constexpr const char* CALL_LIMIT_LINE =
    "  --call-limit <seconds> end a call into a library's code that runs longer,\n"
    "                         as a fault of the gauge (0.1 to 3600, default 2)\n";

// The last lines of each usage: where the rest is told, for a user of the
// Windows kit (whose readme.txt lies beside gaugeview.exe) and for one of
// the source tree.
inline constexpr const char* MORE_LINES =
    "Keys, menus, scenario lines, exit statuses and limits: readme.txt beside\n"
    "gaugeview.exe (in the source tree: panel_host/README.md).\n";

// The largest --zoom; the picture size limits can bind it lower.
inline constexpr int MOST_ZOOM = 16;

// The rows both modes share, for arguments with the fields they set.
template <typename Arguments> std::vector<Option<Arguments>> shared_options() {
    return {
        {"--out-dir", "<folder>", "folder for the frames' relative names (made when\nmissing)",
         [](Arguments& a, const std::string& v) { a.out_dir = v; }},
        {"--zoom", "<n>", "write frames (or show the window) n times larger\n(1 to 16)",
         [](Arguments& a, const std::string& v) {
             a.zoom = option_number(v, 1, MOST_ZOOM, "--zoom", "a number from 1 to 16");
         }},
        {"--trace", nullptr, "print every panel service call and callback",
         [](Arguments& a, const std::string&) { a.trace = true; }},
        {"--animate", "<file.gif>",
         "with a scenario: draw every update pass and write\nthe passes as one looping GIF",
         [](Arguments& a, const std::string& v) {
             const auto dot = v.find_last_of('.');
             if (dot == std::string::npos || !same_name(v.substr(dot), ".gif")) {
                 throw UsageError("--animate writes a GIF: give a file name ending in .gif, not '" +
                                  v + "'");
             }
             a.animate = v;
         }},
        {"--animate-every", "<n>", "keep every n-th pass only",
         [](Arguments& a, const std::string& v) {
             a.animate_every =
                 option_number(v, 1, 1000000, "--animate-every", "a number from 1 up");
         }},
        {"--rate", "<n>", "with --window: update passes a second (default 18)",
         [](Arguments& a, const std::string& v) {
             a.rate =
                 option_number(v, 1, 1000, "--rate", "a number of passes a second from 1 to 1000");
         }},
        {"--pictures", "<folder>",
         "with --window: where Save frame and Record GIF write\n(default: gaugeview in the "
         "user's Pictures folder)",
         [](Arguments& a, const std::string& v) {
             if (v.empty()) {
                 throw UsageError("--pictures needs a folder");
             }
             a.pictures = v;
         }},
    };
}

} // namespace gaugeview
