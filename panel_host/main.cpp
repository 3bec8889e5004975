// main.cpp - gaugeview: loads a gauge library, runs its gauge on a stand-in
// panel and draws it, optionally following a scenario. See README.md.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine/panel_host.h"
#include "engine/pass_recorder.h"
#include "engine/png_io.h"
#include "engine/scenario.h"
#include "engine/scenario_runner.h"
#include "win/gau_library.h"
#include "win/live_window.h"
#include "win/panel_window_cli.h"

namespace {

using namespace gaugeview;

constexpr int EXIT_EXPECTATIONS = 1;
constexpr int EXIT_BAD_INPUT = 2;

const char* const USAGE =
    "usage: gaugeview <file.gau> [scenario] [options]\n"
    "  Runs the gauge of a gauge library on a stand-in panel and draws it.\n"
    "  Without a scenario: installs the gauge, runs one update and writes one\n"
    "  frame (to --out, or <library name>.png in the current folder).\n"
    "options:\n"
    "  --panel <picture.png>  draw the gauge over this panel picture\n"
    "                         (default: a grey panel with a fine grid)\n"
    "  --at <x>,<y>           where the gauge's top-left lies on the panel picture\n"
    "  --out <frame.png>      the frame written when there is no scenario\n"
    "  --out-dir <folder>     folder for the scenario's relative frame names\n"
    "  --zoom <n>             write frames n times larger (1 to 16)\n"
    "  --trace                print every panel service call and callback\n"
    "  --info                 print the gauge's element tree\n"
    "  --animate-frames <f>   draw every update pass and write the passes to f,\n"
    "                         for the ./gaugeview script's --animate <file.gif>\n"
    "  --animate-every <n>    keep every n-th pass only\n"
    "  --window               fly the gauge by hand in a live window (scenario at the\n"
    "                         panel's pace); keys and controls: panel_host/README.md\n"
    "  --rate <n>             with --window: update passes a second (default 18)\n"
    "or: gaugeview --panel-cfg <panel.cfg> [options]   (--panel-cfg --help)\n";

struct Arguments {
    std::string library;
    std::optional<std::string> scenario;
    std::optional<std::string> panel;
    std::optional<std::string> out;
    std::string out_dir;
    int at_x = 0;
    int at_y = 0;
    int zoom = 1;
    bool trace = false;
    bool info = false;
    std::optional<std::string> animate_frames;
    int animate_every = 1;
    bool window = false;
    std::optional<int> rate;
};

[[noreturn]] void usage_error(const std::string& problem) {
    std::fprintf(stderr, "gaugeview: %s\n%s", problem.c_str(), USAGE);
    std::exit(EXIT_BAD_INPUT);
}

int whole_number(const std::string& text, const char* option) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < -100000 || value > 100000) {
        usage_error(std::string(option) + " wants a whole number, not '" + text + "'");
    }
    return int(value);
}

Arguments parse_arguments(int argc, char** argv) {
    Arguments args;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage_error(a + " needs a value");
            }
            return argv[++i];
        };
        if (a == "--panel") {
            args.panel = value();
        } else if (a == "--out") {
            args.out = value();
        } else if (a == "--out-dir") {
            args.out_dir = value();
        } else if (a == "--at") {
            const std::string v = value();
            const auto comma = v.find(',');
            if (comma == std::string::npos) {
                usage_error("--at wants <x>,<y>, not '" + v + "'");
            }
            args.at_x = whole_number(v.substr(0, comma), "--at");
            args.at_y = whole_number(v.substr(comma + 1), "--at");
        } else if (a == "--zoom") {
            args.zoom = whole_number(value(), "--zoom");
            if (args.zoom < 1 || args.zoom > 16) {
                usage_error("--zoom wants a number from 1 to 16");
            }
        } else if (a == "--animate-frames") {
            args.animate_frames = value();
        } else if (a == "--animate-every") {
            args.animate_every = whole_number(value(), "--animate-every");
            if (args.animate_every < 1) {
                usage_error("--animate-every wants a number from 1 up");
            }
        } else if (a == "--animate") {
            usage_error("--animate <file.gif> is the ./gaugeview script's: it runs gaugeview.exe "
                        "with --animate-frames and assembles the GIF");
        } else if (a == "--trace") {
            args.trace = true;
        } else if (a == "--info") {
            args.info = true;
        } else if (a == "--window") {
            args.window = true;
        } else if (a == "--rate") {
            args.rate = whole_number(value(), "--rate");
            if (*args.rate < 1 || *args.rate > 1000) {
                usage_error("--rate wants a number of passes a second from 1 to 1000");
            }
        } else if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else if (a.size() > 1 && a[0] == '-') {
            usage_error("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty() || positional.size() > 2) {
        usage_error(positional.empty() ? "no gauge library given" : "too many arguments");
    }
    if (args.rate && !args.window) {
        usage_error("--rate needs --window");
    }
    if (args.window && args.animate_frames) {
        usage_error("--animate-frames cannot go with --window");
    }
    args.library = positional[0];
    if (positional.size() == 2) {
        args.scenario = positional[1];
    }
    if (args.animate_frames && !args.scenario) {
        usage_error("an animation needs a scenario to play");
    }
    return args;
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

void print_info(const PanelHost& host) {
    std::printf("gauge \"%s\", %d by %d pixels, default size %u\n", host.gauge_name().c_str(),
                host.gauge_width(), host.gauge_height(), host.gauge().default_size);
    const auto& elements = host.elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const ElementHeader* e = elements[i];
        const char* kind = kind_name(e->kind);
        std::printf("  element %zu: %s, bitmap 0x%X at (%d, %d), pivot (%d, %d), flags 0x%X", i,
                    kind, e->bitmap_id, e->place_x, e->place_y, e->pivot_x, e->pivot_y,
                    e->image_flags);
        if (e->kind == ELEMENT_NEEDLE) {
            const auto* n = reinterpret_cast<const NeedleElement*>(e);
            std::printf(", variable %u, %u scale rows", n->source.token, n->scale_rows);
        }
        std::printf("\n");
    }
}

int run(const Arguments& args) {
    // The scenario is read first: a bad line is reported before anything runs.
    std::optional<Scenario> scenario;
    if (args.scenario) {
        scenario = load_scenario(*args.scenario);
    }
    PanelHost::Options options;
    if (args.panel) {
        options.panel = read_png(*args.panel);
        options.gauge_x = args.at_x;
        options.gauge_y = args.at_y;
    }
    options.trace = args.trace ? stdout : nullptr;

    if (args.window) {
        return run_live_window(LiveWindowOptions{
            args.library, std::move(scenario), std::move(options), args.zoom,
            args.rate.value_or(18), args.out_dir, args.info ? print_info : nullptr});
    }

    GauLibrary library(args.library);
    PanelHost host(library.module(), std::move(options));
    if (args.info) {
        print_info(host);
    }

    if (!scenario) {
        Scenario one{args.library, {}};
        one.commands.push_back(Command{0, "update", UpdateCommand{1}});
        one.commands.push_back(Command{
            0, "draw", DrawCommand{args.out ? *args.out : default_frame_name(args.library)}});
        scenario = std::move(one);
    }
    RunOptions run_options;
    run_options.out_dir = args.scenario ? args.out_dir : "";
    run_options.zoom = args.zoom;
    run_options.log = stdout;
    run_options.errors = stderr;
    std::optional<PassRecorder> recorder;
    if (args.animate_frames) {
        recorder.emplace(*args.animate_frames, args.animate_every, args.zoom);
        run_options.on_drawn_pass = [&recorder](const Picture& frame) { (*recorder)(frame); };
    }
    const RunResult result = run_scenario(host, *scenario, run_options);
    if (recorder) {
        recorder->finish();
        if (recorder->frames() == 0) {
            std::fprintf(stderr, "gaugeview: %s: no update pass, so nothing to animate\n",
                         args.scenario->c_str());
            return EXIT_BAD_INPUT;
        }
        std::printf("animation: %d passes drawn, %d kept\n", recorder->passes(),
                    recorder->frames());
    }
    if (args.scenario) {
        std::printf("%s: %d of %d expectations met, %d frame%s written\n", args.scenario->c_str(),
                    result.expectations - result.failures, result.expectations, result.frames,
                    result.frames == 1 ? "" : "s");
    }
    return result.failures == 0 ? 0 : EXIT_EXPECTATIONS;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::vector<std::string> all(argv + 1, argv + argc); wants_panel_window(all)) {
        return run_panel_window(all);
    }
    const Arguments args = parse_arguments(argc, argv);
    try {
        const int status = run(args);
        std::fflush(nullptr);
        return status;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "gaugeview: %s\n", error.what());
        return EXIT_BAD_INPUT;
    }
}
