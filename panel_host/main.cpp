// main.cpp - the gauge host of gaugeview (gaugehost.exe): loads a gauge
// library, runs its gauge on a stand-in panel and draws it, optionally
// following a scenario, as gaugeview.exe, which starts it, was asked to
// (gaugeview_main.cpp). See README.md.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/exit_status.h"
#include "engine/base/file_names.h"
#include "engine/base/panel_pace.h"
#include "engine/host/panel_host.h"
#include "engine/live/live_empty.h"
#include "engine/live/live_gauge.h"
#include "engine/live/window_files.h"
#include "engine/live/window_layout.h"
#include "engine/options/shared_options.h"
#include "engine/pictures/png_io.h"
#include "engine/scenario/animation.h"
#include "engine/scenario/gauge_info.h"
#include "engine/scenario/run_report.h"
#include "engine/scenario/scenario.h"
#include "engine/scenario/scenario_runner.h"
#include "lib/tool_base/file_io.h"
#include "win/ansi_code_page.h"
#include "win/gau_library.h"
#include "win/gauge_guard.h"
#include "win/host_report.h"
#include "win/live_opener.h"
#include "win/live_window.h"
#include "win/panel_edit_cli.h"
#include "win/panel_window_cli.h"

namespace {

using namespace gaugeview;

struct Arguments {
    std::string library;
    std::optional<std::string> scenario;
    std::optional<std::string> panel;
    std::optional<std::string> out;
    std::optional<std::string> out_dir;
    std::optional<std::pair<int, int>> at;
    int zoom = 1;
    bool trace = false;
    bool info = false;
    std::optional<std::string> animate;
    int animate_every = 1;
    bool window = false;
    std::optional<int> rate;
    std::optional<std::string> pictures;
    std::optional<double> call_limit;
};

[[noreturn]] void usage_error(const std::string& problem);

// The options of a run of one gauge; the rows it shares with --panel-cfg
// are shared_options().
std::vector<Option<Arguments>> options() {
    std::vector<Option<Arguments>> rows = {
        {"--panel", "<picture.png>",
         "draw the gauge over this panel picture\n(default: a grey panel with a fine grid)",
         [](Arguments& a, const std::string& v) { a.panel = v; }},
        {"--at", "<x>,<y>", "where the gauge's top-left lies on the --panel\npicture",
         [](Arguments& a, const std::string& v) {
             const auto comma = v.find(',');
             if (comma == std::string::npos) {
                 throw UsageError("--at wants <x>,<y>, not '" + v + "'");
             }
             a.at = {option_number(v.substr(0, comma), -100000, 100000, "--at", "a whole number"),
                     option_number(v.substr(comma + 1), -100000, 100000, "--at", "a whole number")};
         }},
        {"--out", "<frame.png>", "the frame written when there is no scenario",
         [](Arguments& a, const std::string& v) { a.out = v; }},
        {"--info", nullptr,
         "print what the gauge declares: elements, mouse\nlist, variables and bitmaps",
         [](Arguments& a, const std::string&) { a.info = true; }},
        {"--window", nullptr,
         "fly the gauge by hand in a live window (a scenario\ngiven plays at the panel's pace)",
         [](Arguments& a, const std::string&) { a.window = true; }},
    };
    for (const Option<Arguments>& shared : shared_options<Arguments>()) {
        rows.push_back(shared);
    }
    return rows;
}

std::string usage() {
    return "usage: gaugeview <file.gau> [scenario] [options]\n"
           "  Runs the gauge of a gauge library on a stand-in panel and draws it.\n"
           "  Without a scenario: installs the gauge, runs one update and writes one\n"
           "  frame (to --out, or <library name>.png in the current folder).\n"
           "options:\n" +
           option_lines(options()) + HELP_LINE +
           "or: gaugeview --panel-cfg <panel.cfg> [scenario] [options]  (--panel-cfg /?)\n"
           "Double-clicked, or with a file dropped on its icon, it opens the live window.\n" +
           MORE_LINES;
}

[[noreturn]] void usage_error(const std::string& problem) {
    std::fprintf(stderr, "gaugeview: %s\n%s", problem.c_str(), usage().c_str());
    host_exit(EXIT_BAD_INPUT);
}

// Options that the chosen mode would otherwise leave unused are errors: a
// run that quietly ignores what it was asked gives a picture the user did
// not ask for.
void check_combinations(const Arguments& args) {
    if (args.out && args.scenario) {
        throw UsageError("--out names the one frame of a run without a scenario; a scenario "
                         "names its frames in its 'draw' lines (--out-dir gives their folder)");
    }
    if (args.animate && !args.scenario) {
        throw UsageError("an animation needs a scenario to play");
    }
    if (args.at && !args.panel) {
        throw UsageError("--at places the gauge on a --panel picture; without one the frame is "
                         "the gauge itself");
    }
    if (args.rate && !args.window) {
        throw UsageError("--rate needs --window");
    }
    if (args.pictures && !args.window) {
        throw UsageError("--pictures needs --window");
    }
    if (args.window && args.animate) {
        throw UsageError("--animate cannot go with --window");
    }
}

Arguments read_arguments(const std::vector<std::string>& words) {
    Arguments args;
    const ReadWords read = read_options(options(), words, args);
    if (read.help) {
        std::fputs(usage().c_str(), stdout);
        host_exit(0);
    }
    const std::vector<std::string>& operands = read.operands;
    if (operands.empty()) {
        throw UsageError("no gauge library given");
    }
    if (operands.size() > 2) {
        throw UsageError("too many arguments: '" + operands[2] +
                         "' (one gauge library and one scenario at most)");
    }
    args.library = operands[0];
    if (operands.size() == 2) {
        args.scenario = operands[1];
    }
    check_combinations(args);
    return args;
}

Arguments parse_arguments(const std::vector<std::string>& words) {
    try {
        return read_arguments(words);
    } catch (const UsageError& error) {
        usage_error(error.what());
    }
}

std::string default_frame_name(const std::string& library) {
    std::string name = library;
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return name + ".png";
}

void bad_input(const std::string& problem) {
    throw FileError(problem);
}

// The gauge must keep at least one pixel on the panel picture; one wholly off
// it would draw nothing and take no click, and every frame would show only
// the panel.
void check_place(const PanelHost& host, const Arguments& args) {
    if (!args.at) {
        return;
    }
    const auto [x, y] = *args.at;
    const int w = host.gauge_width();
    const int h = host.gauge_height();
    const int pw = host.panel_picture().width();
    const int ph = host.panel_picture().height();
    if (std::int64_t(x) + w <= 0 || x >= pw || std::int64_t(y) + h <= 0 || y >= ph) {
        bad_input("--at " + std::to_string(x) + "," + std::to_string(y) + " puts the " +
                  std::to_string(w) + " by " + std::to_string(h) + " gauge wholly outside the " +
                  std::to_string(pw) + " by " + std::to_string(ph) +
                  " panel picture, where nothing of it is drawn (x from " + std::to_string(1 - w) +
                  " to " + std::to_string(pw - 1) + " and y from " + std::to_string(1 - h) +
                  " to " + std::to_string(ph - 1) + " keep some of it on the panel)");
    }
}

void check_zoom(const PanelHost& host, int zoom) {
    const int w = host.panel_picture().width();
    const int h = host.panel_picture().height();
    const auto problem = picture_size_problem(std::int64_t(w) * zoom, std::int64_t(h) * zoom);
    if (!problem) {
        return;
    }
    const int most = largest_zoom({w, h});
    bad_input("--zoom " + std::to_string(zoom) + ": " + *problem + "; for this " +
              std::to_string(w) + " by " + std::to_string(h) + " frame use --zoom " +
              std::to_string(most) + " at most");
}

// A text file where the library should be is most often a scenario given
// first, or a panel.cfg without --panel-cfg: the message says which goes
// where.
void open_library(std::optional<GauLibrary>& library, const InputFile& file,
                  const Arguments& args) {
    try {
        library.emplace(file);
    } catch (const TextFileError& error) {
        if (file_kind(args.library) == FileKind::panel_cfg) {
            throw HostError(args.library + " is a panel.cfg: it goes after --panel-cfg");
        }
        throw HostError(error.what() + std::string(args.scenario
                                                       ? " (the gauge library comes first "
                                                         "on the command line, then the "
                                                         "scenario)"
                                                       : ""));
    }
}

Scenario read_scenario_file(const InputFile& file) {
    Scenario scenario = load_scenario(file);
    if (scenario.commands.empty()) {
        std::fprintf(stderr,
                     "gaugeview: warning: %s holds no commands (it is empty or all "
                     "comments): it checked nothing\n",
                     file.path().c_str());
    }
    return scenario;
}

// The files the run reads, each checked once here, where its name comes in
// from the command line, and taken as they are from then on.
struct Inputs {
    InputFile library;
    std::optional<InputFile> scenario;
    std::optional<InputFile> panel;
};

Inputs check_inputs(const Arguments& args) {
    Inputs inputs{gauge_library_file(args.library), std::nullopt, std::nullopt};
    if (args.scenario) {
        inputs.scenario = scenario_file(*args.scenario);
    }
    if (args.panel) {
        inputs.panel = InputFile::check(*args.panel, "the panel picture", MAX_PNG_BYTES);
    }
    return inputs;
}

// The live window loads, checks and runs the library itself, and loads it
// afresh on a restart so that the gauge's own state starts over. The checks a
// headless run makes before anything runs are made here first, on a copy of
// the library that is let go again before the window opens.
int run_window(const Arguments& args, const Inputs& inputs, PanelHost::Options options) {
    // The library took an earlier host of this window down: the window
    // opens without it, saying why, until it is rebuilt and opened again;
    // the run's status is that of the fault unless another file is opened.
    if (host_skip(args.library)) {
        return run_live_window(std::make_unique<LiveEmpty>(LiveLog(stdout), EXIT_BAD_INPUT), 1,
                               PANEL_PASSES_PER_SECOND, {std::nullopt, false, "", args.library});
    }
    {
        std::optional<GauLibrary> library;
        open_library(library, inputs.library, args);
        PanelHost host(library->module(), options);
        check_place(host, args);
        check_zoom(host, args.zoom);
    }
    std::optional<Scenario> scenario;
    if (inputs.scenario) {
        scenario = read_scenario_file(*inputs.scenario);
    }
    if (args.out_dir) {
        make_folders(*args.out_dir);
    }
    LiveGaugeOptions live;
    live.open = library_opener(args.library);
    live.library = args.library;
    live.scenario = std::move(scenario);
    live.panel = std::move(options);
    live.out_dir = args.out_dir.value_or(window_pictures_folder(args.pictures));
    live.zoom = args.zoom;
    if (args.info) {
        live.loaded = [](const PanelHost& h) { print_gauge_info(h, stdout); };
    }
    return run_live_window(
        std::make_unique<LiveGauge>(std::move(live), LiveLog(stdout), system_time()), args.zoom,
        args.rate.value_or(PANEL_PASSES_PER_SECOND),
        {args.pictures, args.trace, args.out_dir.value_or(""), ""});
}

// Names Windows would take for devices or change would swallow a write or
// put it elsewhere: refused before anything is written.
void refuse_unusable_names(const Arguments& args) {
    const std::pair<const std::optional<std::string>*, const char*> files[] = {
        {&args.out, "the frame"},
        {&args.out_dir, "the output folder"},
        {&args.animate, "the animation"}};
    for (const auto& [file, what] : files) {
        if (*file) {
            refuse_unusable_name(**file, what);
        }
    }
}

PanelHost::Options panel_options(const Arguments& args, const Inputs& inputs) {
    PanelHost::Options options;
    if (inputs.panel) {
        options.panel = read_png(*inputs.panel);
        if (args.at) {
            options.gauge_x = args.at->first;
            options.gauge_y = args.at->second;
        }
    }
    options.trace = args.trace ? stdout : nullptr;
    return options;
}

// The scenario, read whole before the gauge runs so that a bad line is
// reported before anything happens; without one, an update and a frame.
Scenario headless_scenario(const Arguments& args, const Inputs& inputs) {
    if (inputs.scenario) {
        return read_scenario_file(*inputs.scenario);
    }
    Scenario scenario{"", {}};
    scenario.commands.push_back(Command{0, "update", UpdateCommand{1}});
    // --info lists the gauge and draws it as a frame would, but writes a
    // frame only when asked to.
    if (!args.info || args.out) {
        scenario.commands.push_back(Command{
            0, "draw", DrawCommand{args.out ? *args.out : default_frame_name(args.library)}});
    } else {
        scenario.commands.push_back(Command{0, "draw", CallCommand{Routine::draw, 0}});
    }
    return scenario;
}

int run(const Arguments& args) {
    if (args.call_limit) {
        set_call_limit(*args.call_limit);
    }
    // The library first: a library and a scenario given the other way round
    // then reads as the text file that is no library.
    const Inputs inputs = check_inputs(args);
    refuse_unusable_names(args);
    PanelHost::Options options = panel_options(args, inputs);
    if (args.window) {
        return run_window(args, inputs, std::move(options));
    }
    std::optional<GauLibrary> library;
    open_library(library, inputs.library, args);
    PanelHost host(library->module(), std::move(options));
    check_place(host, args);
    check_zoom(host, args.zoom);
    const Scenario scenario = headless_scenario(args, inputs);
    if (args.out_dir) {
        make_folders(*args.out_dir);
    }

    RunOptions run_options;
    run_options.out_dir = args.out_dir.value_or("");
    run_options.zoom = args.zoom;
    run_options.log = stdout;
    run_options.errors = stderr;
    if (args.info) {
        run_options.on_installed = [](const PanelHost& h) { print_gauge_info(h, stdout); };
    }
    std::optional<PassRecorder> recorder;
    if (args.animate) {
        recorder.emplace(args.animate_every, args.zoom);
        run_options.on_drawn_pass = [&recorder](const Picture& frame) { (*recorder)(frame); };
    }
    const RunResult result = run_scenario(host, scenario, run_options);
    if (recorder && !write_animation(*recorder, *args.animate, *args.scenario, stdout, stderr)) {
        return EXIT_BAD_INPUT;
    }
    if (args.scenario) {
        report_scenario(scenario, result, stdout, stderr);
    }
    return result.failures == 0 ? EXIT_ALL_HELD : EXIT_EXPECTATION_FAILED;
}

// gaugeview.exe was started as a window program (double-clicked, or a
// file dropped on its icon): problems are shown in a box as well.
bool windowed = false;

// What a window program does with its command line: a dropped .gau or
// panel.cfg opens in the live window. (A scenario, which needs a gauge to
// play on, opens in an empty window that says so.)
std::vector<std::string> window_words(const std::vector<std::string>& words) {
    if (words.size() != 1) {
        return words;
    }
    const std::string& file = words[0];
    switch (file_kind(file)) {
    case FileKind::panel_cfg:
        return {"--panel-cfg", file, "--window"};
    case FileKind::gauge_library:
        return {"--window", file};
    default:
        return words;
    }
}

int run_empty_window(const std::string& open_first) {
    return run_live_window(std::make_unique<LiveEmpty>(LiveLog(stdout)), 1, PANEL_PASSES_PER_SECOND,
                           {std::nullopt, false, "", open_first, true});
}

int report(const char* problem) {
    std::fflush(stdout);
    std::fprintf(stderr, "gaugeview: %s\n", problem);
    std::fflush(nullptr);
    if (windowed) {
        MessageBoxW(nullptr, widen(problem).c_str(), L"gaugeview", MB_OK | MB_ICONERROR);
    }
    return EXIT_BAD_INPUT;
}

// The run itself, in the gauge host.
int host_main(std::vector<std::string> words) {
    // Before any library is loaded: its faults end the run with a message.
    start_guard();
    try {
        if (host_windowed()) {
            windowed = true;
            if (words.empty()) {
                return run_empty_window("");
            }
            if (words.size() == 1 && file_kind(words[0]) == FileKind::scenario) {
                return run_empty_window(words[0]);
            }
            words = window_words(words);
        }
        if (wants_panel_edit(words)) {
            const int status = run_panel_edit(words, stdout, stderr);
            std::fflush(nullptr);
            return status;
        }
        if (wants_panel_window(words)) {
            const int status = run_panel_window(words);
            std::fflush(nullptr);
            return status;
        }
        const Arguments args = parse_arguments(words);
        const int status = run(args);
        std::fflush(nullptr);
        return status;
    } catch (const std::exception& error) {
        return report(user_message(error).c_str());
    } catch (...) {
        return report(INTERNAL_ERROR);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Lines end in "\n" alone, whatever reads them; text is UTF-8 bytes as
    // they stand, shown right by a console set to UTF-8.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    use_system_code_page(); // for the panel.cfg and scenario texts that are no UTF-8
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        words.push_back(narrow(argv[i]));
    }
    if (!attach_host_channel()) {
        std::fputs("gaugehost: this program runs the gauges for gaugeview.exe, which starts "
                   "it; run gaugeview.exe\n",
                   stderr);
        return EXIT_BAD_INPUT;
    }
    const int status = host_main(std::move(words));
    host_finished(status);
    return status;
}
