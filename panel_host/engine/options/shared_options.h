// shared_options.h - the option rows both of gaugeview's modes take, made
// once for either mode's arguments.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/file_names.h"
#include "engine/base/panel_pace.h"
#include "engine/host/gauge_calls.h"
#include "engine/pictures/picture.h"
#include "lib/tool_base/command_line.h"

namespace gaugeview {

// The last lines of each usage: where the rest is told, for a user of the
// Windows kit (whose readme.txt lies beside gaugeview.exe) and for one of
// the source tree.
inline constexpr const char* MORE_LINES =
    "Keys, menus, scenario lines, exit statuses and limits: readme.txt beside\n"
    "gaugeview.exe (in the source tree: panel_host/README.md).\n";

// The fastest --rate.
inline constexpr int MOST_RATE = 1000;

// A number as the help texts write it: 0.1, 2, 3600.
inline std::string help_number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Help texts that give a range read it from the constants that set it;
// each is made once and kept, as the option rows hold plain text.
inline const char* zoom_help() {
    static const std::string text =
        "write frames (or show the window) n times larger\n(1 to " + help_number(MOST_ZOOM) + ")";
    return text.c_str();
}
inline const char* rate_help() {
    static const std::string text = "with --window: update passes a second\n(1 to " +
                                    help_number(MOST_RATE) + ", default " +
                                    help_number(PANEL_PASSES_PER_SECOND) + ")";
    return text.c_str();
}
inline const char* call_limit_help() {
    static const std::string text =
        "end a call into a library's code that runs longer,\nas a fault of the gauge (" +
        help_number(LEAST_CALL_LIMIT) + " to " + help_number(MOST_CALL_LIMIT) + ", default " +
        help_number(DEFAULT_CALL_LIMIT) + ")";
    return text.c_str();
}

// The rows both modes share, for arguments with the fields they set.
template <typename Arguments> std::vector<Option<Arguments>> shared_options() {
    return {
        {"--out-dir", "<folder>", "folder for the frames' relative names (made when\nmissing)",
         [](Arguments& a, const std::string& v) { a.out_dir = v; }},
        {"--zoom", "<n>", zoom_help(),
         [](Arguments& a, const std::string& v) {
             a.zoom = option_number(v, 1, MOST_ZOOM, "--zoom",
                                    "a number from 1 to " + help_number(MOST_ZOOM));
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
        {"--rate", "<n>", rate_help(),
         [](Arguments& a, const std::string& v) {
             a.rate =
                 option_number(v, 1, MOST_RATE, "--rate",
                               "a number of passes a second from 1 to " + help_number(MOST_RATE));
         }},
        {"--call-limit", "<seconds>", call_limit_help(),
         [](Arguments& a, const std::string& v) {
             char* end = nullptr;
             const double seconds = std::strtod(v.c_str(), &end);
             if (v.empty() || *end != '\0' ||
                 !(seconds >= LEAST_CALL_LIMIT && seconds <= MOST_CALL_LIMIT)) {
                 throw UsageError("--call-limit wants a number of seconds from " +
                                  help_number(LEAST_CALL_LIMIT) + " to " +
                                  help_number(MOST_CALL_LIMIT) + ", not '" + v + "'");
             }
             a.call_limit = seconds;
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
