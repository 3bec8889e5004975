// panel_screen_cli.cpp - the whole panel on one screen, headless.

#include "panel_screen_cli.h"

#include <cstdio>

#include "../engine/base/exit_status.h"
#include "../engine/base/file_names.h"
#include "../engine/panel/gauge_places.h"
#include "../engine/panel/panel_screen.h"
#include "../engine/pictures/bmp_file.h"
#include "../engine/pictures/png_io.h"
#include "../engine/scenario/scenario.h"
#include "../engine/scenario/scenario_runner.h"
#include "lib/tool_base/command_line.h"
#include "lib/tool_base/file_io.h"
#include "panel_scenario_play.h"

namespace gaugeview {

namespace {

// Draws all windows of a panel.cfg on one RunningScreen, either once into a PNG or through a
// scenario. Names and inputs are checked first: the frame's name, the scenario, the panel.cfg and
// then the outside view. Without a scenario the screen is started, given one pass and stopped
// before its frame is read. With one, play_panel_scenario() drives two lambdas that share the
// screen. Both ways list problems before warnings on stderr, and a problem makes the exit status
// non-zero.
void print_lines(const std::vector<std::string>& lines, std::FILE* to) {
    for (const std::string& line : lines) {
        std::fprintf(to, "%s\n", line.c_str());
    }
}

// Each window's place on the screen, then its gauges' places on it.
void print_screen_places(const RunningScreen& screen) {
    for (int i = 0; i < screen.windows(); ++i) {
        const ScreenPlace& p = screen.place(i);
        const PanelWindow& w = screen.window(i).window();
        std::printf("[%s]%s: on the screen at (%d, %d), %d by %d%s\n", w.section.c_str(),
                    w.title ? (" \"" + *w.title + "\"").c_str() : "", p.x, p.y, p.width, p.height,
                    screen.shown(i) ? "" : ", hidden at the start");
        print_lines(window_place_lines(screen.window(i)), stdout);
    }
}

} // namespace

// Splits at the first x or X and leaves the checking of each side to option_number(). For
// "800x600" x is 3, so "800" becomes the width and "600" the height; in "800x600x2" the text read
// as the height is "600x2".
ScreenSize parse_screen_size(const std::string& text) {
    const auto x = text.find_first_of("xX");
    const std::string wanted = "a screen size such as 800x600, each side " +
                               std::to_string(LEAST_SCREEN_SIDE) + " to " +
                               std::to_string(MOST_SCREEN_SIDE);
    if (x == std::string::npos) {
        throw UsageError("--screen takes " + wanted + ", not '" + text + "'");
    }
    ScreenSize size;
    size.width =
        option_number(text.substr(0, x), LEAST_SCREEN_SIDE, MOST_SCREEN_SIDE, "--screen", wanted);
    size.height =
        option_number(text.substr(x + 1), LEAST_SCREEN_SIDE, MOST_SCREEN_SIDE, "--screen", wanted);
    return size;
}

int run_panel_screen(const ScreenRunArguments& a, const InputFile& cfg_file,
                     GaugeLibraries& libraries) {
    const std::string out = a.out.value_or("screen.png");
    refuse_unusable_name(out, "the frame");
    // The scenario too is refused before the panel is read.
    const std::optional<InputFile> scenario_input =
        a.scenario ? std::optional(scenario_file(*a.scenario)) : std::nullopt;
    const PanelScreenCfg cfg = load_panel_screen(cfg_file);
    print_lines(cfg.warnings, stderr);
    RunningScreen::Options options;
    options.size = a.size;
    // A null trace stands for no tracing.
    options.trace = a.trace ? stdout : nullptr;
    if (a.view) {
        refuse_unusable_name(*a.view, "the outside view");
        options.view = read_bmp(*a.view);
    }
    if (scenario_input) {
        // Declared outside `play` because `report` still reads the screen's problems after `play`
        // has returned.
        std::unique_ptr<RunningScreen> screen;
        const auto play = [&](const Scenario& scenario, const RunOptions& run) {
            // The options are moved out here, so `play` can be called once and no more;
            // play_panel_scenario() does just that.
            screen = std::make_unique<RunningScreen>(cfg, libraries, std::move(options));
            if (a.info) {
                print_screen_places(*screen);
            }
            return run_screen_scenario(*screen, scenario, run);
        };
        const auto report = [&] {
            print_lines(screen->problems(), stderr);
            print_lines(screen->warnings(), stderr);
            return !screen->problems().empty();
        };
        return play_panel_scenario(*scenario_input, {a.out_dir, a.animate, a.animate_every, a.zoom},
                                   play, report);
    }
    RunningScreen screen(cfg, libraries, std::move(options));
    screen.start();
    screen.pass();
    screen.stop();
    if (a.info) {
        print_screen_places(screen);
    }
    // --info alone prints the places and writes no PNG; --info with --out does both. The summary
    // below follows the same condition, so it never names a frame that was not written.
    if (!a.info || a.out) {
        write_png(screen.frame(), out, a.zoom);
    }
    std::fflush(stdout);
    print_lines(screen.problems(), stderr);
    print_lines(screen.warnings(), stderr);
    if (!a.info || a.out) {
        // Totals the gauges listed in every window, to set against the number drawn: windows with
        // 3 and 5 gauges give "of 8".
        int gauges = 0;
        for (const PanelWindow& w : cfg.windows) {
            gauges += int(w.gauges.size());
        }
        std::printf("wrote %s: %zu windows of %s on a %d by %d screen, %d of %d gauges drawn\n",
                    out.c_str(), cfg.windows.size(), a.cfg.c_str(), a.size.width, a.size.height,
                    screen.gauges_drawn(), gauges);
    }
    const std::vector<std::string> problems = screen.problems();
    return problems.empty() ? EXIT_ALL_HELD : EXIT_NOT_ALL_DRAWN;
}

} // namespace gaugeview
