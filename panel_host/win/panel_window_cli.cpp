// panel_window_cli.cpp - the command line of the panel window preview and
// the gauge libraries it opens with the Windows loader.

#include "panel_window_cli.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

#include "../engine/base/exit_status.h"
#include "../engine/base/file_names.h"
#include "../engine/base/panel_pace.h"
#include "../engine/live/gauge_catalogue.h"
#include "../engine/live/panel_shows.h"
#include "../engine/options/shared_options.h"
#include "../engine/panel/gauge_places.h"
#include "../engine/panel/panel_window.h"
#include "../engine/pictures/bmp_file.h"
#include "../engine/pictures/png_io.h"
#include "../engine/scenario/run_report.h"
#include "../engine/scenario/scenario.h"
#include "../engine/scenario/scenario_runner.h"
#include "gau_library.h"
#include "gauge_guard.h"
#include "host_report.h"
#include "lib/tool_base/file_io.h"
#include "live_window.h"
#include "panel_scenario_play.h"
#include "panel_screen_cli.h"

namespace gaugeview {

namespace {

// Turns the words after --panel-cfg into one of three runs: a live window, all windows on one
// screen, or a single section drawn once or played through a scenario. run_panel_window() has
// parse() fill an Arguments and check_combinations() refuse clashing options before run() picks
// the way, trying --window first, then --screen. The headless runs open their gauges through one
// FolderLibraries, which is declared before the window or screen using it and so is destroyed
// after it. live_panel_view() instead hands over callbacks that create a new FolderLibraries at
// each call.
struct Arguments {
    std::string cfg;
    std::string section = "Window00";
    // Tells an explicit --window-section Window00 from the default, which `section` alone cannot
    // do.
    bool section_given = false;
    std::optional<ScreenSize> screen;
    std::optional<std::string> view;
    std::optional<std::string> gauges;
    std::optional<std::string> out;
    int zoom = 1;
    bool trace = false;
    bool info = false;
    bool window = false;
    std::optional<int> rate;
    std::optional<std::string> scenario;
    std::optional<std::string> out_dir;
    std::optional<std::string> animate;
    int animate_every = 1;
    std::optional<std::string> pictures;
    std::optional<double> call_limit;
};

// The options of --panel-cfg; the rows it shares with a run of one gauge
// are shared_options().
std::vector<Option<Arguments>> options() {
    std::vector<Option<Arguments>> rows = {
        {"--panel-cfg", "<panel.cfg>", "the aircraft's panel.cfg",
         [](Arguments& a, const std::string& v) { a.cfg = v; }},
        {"--window-section", "<name>", "the section of the window (default Window00)",
         [](Arguments& a, const std::string& v) {
             if (v.empty()) {
                 throw UsageError("--window-section needs a section name");
             }
             a.section = v;
             a.section_given = true;
         }},
        {"--screen", "<W>x<H>",
         "every window of the panel.cfg on a screen of\nW by H pixels (640x480, 800x600, "
         "1024x768, ...),\nplaced and sized as the simulator does",
         [](Arguments& a, const std::string& v) { a.screen = parse_screen_size(v); }},
        {"--view", "<picture.bmp>",
         "with --screen: the outside view behind the windows\n(default: a plain sky and "
         "ground)",
         [](Arguments& a, const std::string& v) { a.view = v; }},
        {"--gauges", "<folder>",
         "where the gauge libraries are (default: the\nsimulator's Gauges folder, for a "
         "panel.cfg in\n<simulator>/Aircraft/<aircraft>/panel/)",
         [](Arguments& a, const std::string& v) { a.gauges = v; }},
        {"--out", "<frame.png>",
         "the frame (default <section>.png); not with a\nscenario, whose draw lines name its "
         "frames",
         [](Arguments& a, const std::string& v) { a.out = v; }},
        {"--info", nullptr,
         "print where each gauge lies, in the panel.cfg's\nunits and the background's pixels "
         "(without a\nscenario no frame is written unless --out names one)",
         [](Arguments& a, const std::string&) { a.info = true; }},
        {"--window", nullptr,
         "fly the whole window by hand in a live window\ninstead of writing a frame",
         [](Arguments& a, const std::string&) { a.window = true; }},
    };
    // The shared rows come last, so the help lists this command's own options first.
    for (const Option<Arguments>& shared : shared_options<Arguments>()) {
        rows.push_back(shared);
    }
    return rows;
}

// The option lines come from the same table that parse() reads, so an option added there shows up
// in the help too.
std::string usage() {
    return "usage: gaugeview --panel-cfg <panel.cfg> [scenario] [options]\n"
           "  Draws one panel window of an aircraft's panel.cfg: its background bitmap\n"
           "  and its gauges, each installed, updated once and drawn at its place; or\n"
           "  plays a scenario on the whole window (gaugeNN before a line: that gauge).\n"
           "options:\n" +
           option_lines(options()) + HELP_LINE + MORE_LINES;
}

// The length is tested first because size() - 4 would wrap around for a shorter name and make
// substr() throw.
bool ends_with_gau(const std::string& name) {
    return name.size() >= 4 && same_name(name.substr(name.size() - 4), ".gau");
}

// Options that the chosen use would leave unused are errors.
void check_combinations(const Arguments& a) {
    // The first clash found is the one reported; later ones show up after it has been corrected.
    if (a.cfg.empty()) {
        throw UsageError("--panel-cfg needs a panel.cfg");
    }
    // `rate` is an optional without a default so that a --rate that was given can be told from
    // none; run() supplies the default pace.
    if (a.rate && !a.window) {
        throw UsageError("--rate needs --window");
    }
    if (a.pictures && !a.window) {
        throw UsageError("--pictures needs --window");
    }
    if (a.scenario && a.out) {
        throw UsageError("--out names the one frame of a run without a scenario; a scenario's "
                         "draw lines name its frames");
    }
    if (a.scenario && a.window) {
        throw UsageError("a panel window plays a scenario headless; --window takes none");
    }
    if (a.animate && !a.scenario) {
        throw UsageError("--animate needs a scenario, whose update passes it draws");
    }
    if (a.out_dir && !a.scenario) {
        throw UsageError("--out-dir is for the frames of a scenario");
    }
    if (a.view && !a.screen) {
        throw UsageError("--view is the outside view behind the windows of --screen");
    }
    // Tests section_given, since `section` holds Window00 even when nothing was named.
    if (a.screen && a.section_given) {
        throw UsageError("--screen shows every window of the panel.cfg; --window-section "
                         "names one window to show alone");
    }
    if (a.info && a.window) {
        throw UsageError("--info prints the places of a run without --window; the live "
                         "window's readout gives them");
    }
    if (a.window && a.out) {
        throw UsageError("--out names the frame written without --window; the live window "
                         "writes none");
    }
}

Arguments parse(const std::vector<std::string>& words) {
    Arguments a;
    const ReadWords read = read_options(options(), words, a, "with --panel-cfg");
    // Help is answered before operands and combinations are looked at, so --help works even beside
    // options that would be refused.
    if (read.help) {
        std::fputs(usage().c_str(), stdout);
        host_exit(0);
    }
    for (const std::string& word : read.operands) {
        // The first word that is not a library becomes the scenario, so a.scenario being set means
        // a second word has come. With "a.txt b.txt" the error names 'b.txt'.
        if (a.scenario || ends_with_gau(word)) {
            throw UsageError("a panel window takes no gauge library and one scenario at most ('" +
                             word + "'): the panel.cfg names the gauges");
        }
        a.scenario = word;
    }
    check_combinations(a);
    return a;
}

// The libraries of one folder, each loaded once for the whole window as the
// simulator loads a module once however many gauges of it a window holds.
// With `private_copies` each is loaded from a copy of its own (see
// GauLibrary), so that a build can overwrite it while a live window runs.
class FolderLibraries final : public GaugeLibraries {
  public:
    FolderLibraries(std::filesystem::path folder, std::string shown_as, bool private_copies)
        : folder_(std::move(folder)), shown_(std::move(shown_as)), private_(private_copies) {}

    // Works in two steps: the line's file name gives a path through found_, and the path gives a
    // loaded library through open_. Two spellings that lead to the same path therefore share one
    // library. The reference returned belongs to a GauLibrary kept in open_, from which nothing is
    // erased, so it must not be used after this object is gone.
    const LoadedModule& open(const PanelGaugeLine& line) override {
        const std::string file = line.library + ".gau";
        // The folder is read once for each name, not once for each line.
        auto place = found_.find(file);
        if (place == found_.end()) {
            const auto found = find_entry(folder_, file);
            if (!found) {
                // A missing file is noted under the path where it would have been, so files() also
                // lists what was looked for. The miss is not kept in found_, so the next line with
                // that name searches the folder again.
                note(shown(folder_ / file_path(file)));
                throw GaugeMissing("no gauge library " + file + " in " + shown_);
            }
            place = found_.emplace(file, shown(*found)).first;
        }
        const std::string& path = place->second;
        // Noted before loading, so a library that fails to load is still in files().
        note(path);
        // Checked and loaded once for the window, however many of its gauges
        // it holds.
        auto it = open_.find(path);
        // The library is constructed before the map takes it. If checking or loading throws, open_
        // gains no entry, and the next gauge from this file tries again.
        if (it == open_.end()) {
            it =
                open_
                    .emplace(path, std::make_unique<GauLibrary>(gauge_library_file(path), private_))
                    .first;
        }
        return it->second->module();
    }

    std::vector<std::string> files() const override { return files_; }

  private:
    // Keeps each path once, in the order first met. The search is linear, which keeps that order
    // without a second container.
    void note(const std::string& path) {
        if (std::find(files_.begin(), files_.end(), path) == files_.end()) {
            files_.push_back(path);
        }
    }

    std::filesystem::path folder_;
    std::string shown_;
    bool private_;
    // Keyed by the path found, not by the name in the panel.cfg. The unique_ptr gives each library
    // a fixed address.
    std::map<std::string, std::unique_ptr<GauLibrary>> open_;
    std::map<std::string, std::string> found_; // a line's file name: the path it found
    std::vector<std::string> files_;           // opened or looked for, in that order
};

void print_places(const RunningWindow& running) {
    for (const std::string& line : window_place_lines(running)) {
        std::printf("%s\n", line.c_str());
    }
}

// A scenario on the whole window: its lines for the window, or for one
// gauge where they begin with its gaugeNN.
int run_scenario_on(const PanelWindow& window, GaugeLibraries& libraries, const Arguments& a,
                    const InputFile& scenario_input) {
    // Lives outside both lambdas: `play` fills it and `report` reads it afterwards. Calling
    // `report` first would dereference null.
    std::unique_ptr<RunningWindow> running;
    const auto play = [&](const Scenario& scenario, const RunOptions& options) {
        // Created inside `play`, so the window is built only after the scenario has been loaded
        // and the output folder made.
        running = std::make_unique<RunningWindow>(window, libraries, a.trace ? stdout : nullptr);
        if (a.info) {
            // Printed before the scenario runs, so the places stand ahead of its output.
            print_places(*running);
        }
        return run_window_scenario(*running, scenario, options);
    };
    const auto report = [&] {
        for (const std::string& problem : running->problems()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
        }
        for (const std::string& warning : running->warnings()) {
            std::fprintf(stderr, "%s\n", warning.c_str());
        }
        // Warnings are printed but do not count: problems alone make the run report that not
        // everything was drawn.
        return !running->problems().empty();
    };
    return play_panel_scenario(scenario_input, {a.out_dir, a.animate, a.animate_every, a.zoom},
                               play, report);
}

// The folder of the gauge libraries: the one given, or the simulator's
// Gauges folder above the panel.cfg; with the name messages show.
std::pair<std::filesystem::path, std::string>
gauges_folder(const InputFile& cfg, const std::optional<std::string>& given) {
    // Without --gauges the folder is worked out from the path of the panel.cfg, and messages show
    // that path. A folder that was given is shown in messages just as it was typed.
    if (!given) {
        std::filesystem::path folder = simulator_gauges_folder(cfg.path());
        return {folder, shown(folder)};
    }
    refuse_unusable_name(*given, "the folder of gauge libraries");
    // Refused here, once, since otherwise a mistyped folder would show up as one missing library
    // for each gauge.
    if (path_kind(*given) != PathKind::folder) {
        throw PanelCfgError(*given + ": no such folder of gauge libraries");
    }
    return {file_path(*given), *given};
}

// The warnings go to stderr here, as soon as the section is read, so they come ahead of anything
// the gauges cause.
PanelWindow read_window(const InputFile& cfg, const std::string& section) {
    PanelWindow window = load_panel_window(cfg, section);
    for (const std::string& warning : window.warnings) {
        std::fprintf(stderr, "%s\n", warning.c_str());
    }
    return window;
}

int run(const Arguments& a) {
    // Set before the three ways part, so the limit is in place for each of them before a gauge
    // library is opened.
    if (a.call_limit) {
        set_call_limit(*a.call_limit);
    }
    if (a.window) {
        // Everything that is bad input is refused here: the window opens
        // whatever its gauges do, listing those it cannot draw. Without a
        // section named it shows the whole screen, as the simulator would.
        PanelShow show;
        // `alone` follows section_given, so --window by itself shows the screen at its default
        // size, and --window-section shows that one section.
        show.screen = a.screen.value_or(DEFAULT_LIVE_SCREEN);
        show.alone = a.section_given;
        show.section = a.section;
        return run_live_window(live_panel_view({a.cfg, a.gauges, a.view, a.zoom, a.trace}, show),
                               a.zoom, a.rate.value_or(PANEL_PASSES_PER_SECOND),
                               {a.pictures, a.trace, a.out_dir.value_or(""), ""});
    }
    if (a.screen) {
        const InputFile cfg = panel_cfg_file(a.cfg);
        const auto [folder, folder_shown] = gauges_folder(cfg, a.gauges);
        // No private copies: a headless run loads the libraries from where they lie.
        FolderLibraries libraries(folder, folder_shown, false);
        ScreenRunArguments screen;
        screen.cfg = a.cfg;
        screen.size = *a.screen;
        screen.view = a.view;
        screen.out = a.out;
        screen.scenario = a.scenario;
        screen.out_dir = a.out_dir;
        screen.animate = a.animate;
        screen.animate_every = a.animate_every;
        screen.zoom = a.zoom;
        screen.trace = a.trace;
        screen.info = a.info;
        return run_panel_screen(screen, cfg, libraries);
    }
    // With no --out and no --window-section this gives "Window00.png". The name is checked even
    // when --info or a scenario means that no frame will be written under it.
    const std::string out = a.out ? *a.out : a.section + ".png";
    // Before any gauge runs: a frame that cannot be written is bad input.
    refuse_unusable_name(out, "the frame");
    const InputFile cfg = panel_cfg_file(a.cfg);
    // The scenario too is refused before the window is read.
    const std::optional<InputFile> scenario =
        a.scenario ? std::optional(scenario_file(*a.scenario)) : std::nullopt;
    // Read before the gauges folder is settled, so an error in the panel.cfg is reported ahead of
    // one about the folder.
    const PanelWindow window = read_window(cfg, a.section);
    const auto [folder, folder_shown] = gauges_folder(cfg, a.gauges);
    FolderLibraries libraries(folder, folder_shown, false);
    if (scenario) {
        return run_scenario_on(window, libraries, a, *scenario);
    }
    // Declared after `libraries` and therefore destroyed before it, so the modules outlast the
    // window that runs on them.
    RunningWindow running(window, libraries, a.trace ? stdout : nullptr);
    // One full life of the window: its gauges are started, given a single pass and stopped. The
    // frame, the problems and the counts are read after that, so problems met while stopping are
    // included.
    running.start();
    running.pass();
    running.stop();
    if (a.info) {
        print_places(running);
    }
    // --info without --out is a question about places and leaves no file behind; the closing
    // "wrote" line keeps to the same condition.
    if (!a.info || a.out) {
        write_png(running.frame(), out, a.zoom);
    }
    // Places and trace lines go to stdout and problems to stderr; flushing in between keeps them
    // in order when both go to the same place.
    std::fflush(stdout);
    for (const std::string& problem : running.problems()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    for (const std::string& warning : running.warnings()) {
        std::fprintf(stderr, "%s\n", warning.c_str());
    }
    if (!a.info || a.out) {
        std::printf("wrote %s: [%s] of %s, %d by %d pixels, %d of %zu gauges drawn\n", out.c_str(),
                    a.section.c_str(), a.cfg.c_str(), running.frame().width(),
                    running.frame().height(), running.gauges_drawn(), window.gauges.size());
    }
    // The frame has been written by now, so a gauge that could not be drawn changes the exit
    // status but does not withhold the picture.
    return running.problems().empty() ? EXIT_ALL_HELD : EXIT_NOT_ALL_DRAWN;
}

} // namespace

// Looks for the exact word anywhere among the arguments and checks nothing else; its value and the
// other options are left to parse().
bool wants_panel_window(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--panel-cfg") {
            return true;
        }
    }
    return false;
}

// A UsageError is answered with its message, the usage text and EXIT_BAD_INPUT. Exceptions of
// other types pass through to the caller, which has to handle them.
int run_panel_window(const std::vector<std::string>& args) {
    try {
        const int status = run(parse(args));
        // A null argument flushes every open output stream, not stdout alone.
        std::fflush(nullptr);
        return status;
    } catch (const UsageError& error) {
        std::fprintf(stderr, "gaugeview: %s\n%s", error.what(), usage().c_str());
        return EXIT_BAD_INPUT;
    }
}

// Both ways of showing a panel.cfg open its libraries alike, and so does
// every start of either.
std::unique_ptr<LiveView> live_panel_view(const LivePanelFiles& files, const PanelShow& show) {
    // The panel.cfg, the folder and the outside view are checked here, before a view exists, so
    // bad input is thrown to the caller instead of turning up in an open window.
    const InputFile cfg = panel_cfg_file(files.cfg);
    auto source = std::make_shared<PanelSource>();
    source->cfg_file = files.cfg;
    const auto [folder, folder_shown] = gauges_folder(cfg, files.gauges);
    // The folder and its shown name are captured by value because the source calls this after the
    // function has returned. Each call gives a new FolderLibraries with nothing loaded yet, and
    // `true` asks for private copies.
    source->open_libraries = [folder, folder_shown]() -> std::unique_ptr<GaugeLibraries> {
        return std::make_unique<FolderLibraries>(folder, folder_shown, true);
    };
    // Looks the names up at each call, so libraries added to the folder later can be listed.
    source->list_libraries = [folder] { return gauge_library_names(folder); };
    if (files.view) {
        refuse_unusable_name(*files.view, "the outside view");
        // Read once here, so every start made from this source uses the same picture.
        source->view = read_bmp(*files.view);
    }
    source->trace = files.trace ? stdout : nullptr;
    source->zoom = files.zoom;
    return panel_view(std::move(source), show, LiveLog(stdout));
}

} // namespace gaugeview
