// panel_window.cpp - composes a panel window from its panel.cfg section.

#include "panel_window.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <system_error>

#include "bmp_file.h"
#include "file_io.h"
#include "file_names.h"
#include "marker.h"
#include "png_io.h"
#include "tools/formats/text_escape.h"

namespace gaugeview {

namespace {

// Turns one panel.cfg window section into a picture by running its gauges in turn over a
// background. The RunningWindow constructor reads the background and probes the libraries for
// sizes and names; start() creates and installs the hosts, pass() updates them and composes a
// frame, and stop() kills the gauges and then stops their libraries, the order compose_window
// follows. These steps share gauges_, problems_ and frame_: a HostError from a running gauge marks
// that gauge faulted and adds a problem, while the others go on. reach() and click() work the
// other way, from a window pixel back to a gauge pixel.
constexpr int MAX_WINDOW_SIDE = 16384;

// Prefixes a problem with its place and the offending line, in the form panel.cfg:12: key=text.
std::string gauge_where(const PanelWindow& window, const PanelGaugeLine& line) {
    return window.cfg_file + ":" + std::to_string(line.line) + ": " + line.key + "=" + line.text;
}

std::string label_for(const PanelGaugeLine& line, const char* what) {
    return line.library + " - " + what;
}

// A size on the gauge line wins, then the library's own size, then the width of the marker's
// label. The last case reads g.label, so the label has to be set before this is called.
int drawn_width(const WindowGauge& g) {
    if (g.line->width) {
        return *g.line->width;
    }
    return g.native_width > 0 ? g.native_width : marker_width(g.label);
}

int drawn_height(const WindowGauge& g) {
    if (g.line->height) {
        return *g.line->height;
    }
    return g.native_height > 0 ? g.native_height : marker_height();
}

// Draws `gauge` scaled to width by height at (x, y) of `frame`, nearest
// pixel, leaving its pure-black pixels undrawn.
void draw_scaled(Picture& frame, const Picture& gauge, int x, int y, int width, int height) {
    // Clipping to the frame here keeps the row and pixel indexing below in bounds. The sums are
    // 64-bit, as a large position plus a large size could overflow an int. A zero or negative size
    // leaves the loops empty, so the divisions by height and width are never reached with one.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = int(std::min<std::int64_t>(std::int64_t(x) + width, frame.width()));
    const int y1 = int(std::min<std::int64_t>(std::int64_t(y) + height, frame.height()));
    for (int py = y0; py < y1; ++py) {
        const int sy = int(std::int64_t(py - y) * gauge.height() / height);
        const Pixel* src = gauge.row(sy);
        Pixel* dst = frame.row(py);
        for (int px = x0; px < x1; ++px) {
            // Measured from the unclipped x, so a gauge hanging off the left edge loses its left
            // part instead of shifting. A gauge 100 wide drawn 150 wide shows its pixel 99 at
            // offset 149 (14900 / 150).
            const Pixel p = src[std::int64_t(px - x) * gauge.width() / width];
            if (p != TRANSPARENT_COLOUR) {
                dst[px] = p;
            }
        }
    }
}

std::optional<Picture> read_background(const PanelWindow& window,
                                       std::vector<std::string>& problems) {
    if (!window.background) {
        problems.push_back(window.cfg_file + ":" + std::to_string(window.section_line) + ": [" +
                           window.section + "] has no file= line naming its background bitmap");
        return std::nullopt;
    }
    const std::string where = window.cfg_file + ":" + std::to_string(window.background_line) +
                              ": file=" + *window.background;
    std::string name = *window.background;
    // std::filesystem splits a path at backslashes on Windows only, so folders in the name are
    // given forward slashes before the path is built.
    std::replace(name.begin(), name.end(), '\\', '/');
    // Refused by name, whether or not a file of that name lies there: Windows
    // would read the device, not the file.
    try {
        refuse_device_name(name, "the background bitmap");
    } catch (const FileError& error) {
        problems.push_back(where + ": " + error.what());
        return std::nullopt;
    }
    const std::filesystem::path wanted = file_path(window.cfg_file).parent_path() / file_path(name);
    // A panel.cfg named without a folder gives an empty parent path, which is no folder to search;
    // the current one stands in for it.
    const auto found =
        find_entry(wanted.parent_path().empty() ? std::filesystem::path(".") : wanted.parent_path(),
                   shown(wanted.filename()));
    if (name.empty() || !found) {
        problems.push_back(where + ": no such bitmap beside the panel.cfg (" + shown(wanted) + ")");
        return std::nullopt;
    }
    try {
        return read_bmp(shown(*found));
    } catch (const ImageFileError& error) {
        problems.push_back(where + ": " + error.what());
        return std::nullopt;
    }
}

} // namespace

// Maps a window pixel to the gauge pixel shown there, and returns false with gx and gy untouched
// when the point is outside the drawn rectangle or the gauge has no size of its own. With x = 10
// and a gauge 100 wide drawn 150 wide, wx = 85 gives dx = 75 and gx = 50.
bool WindowGauge::gauge_point(int wx, int wy, int& gx, int& gy) const {
    const std::int64_t dx = std::int64_t(wx) - x;
    const std::int64_t dy = std::int64_t(wy) - y;
    if (dx < 0 || dy < 0 || dx >= width || dy >= height || native_width <= 0 ||
        native_height <= 0) {
        return false;
    }
    // As draw_scaled picks the pixel it shows.
    gx = int(dx * native_width / width);
    gy = int(dy * native_height / height);
    return true;
}

// Converts a range of gauge pixels to the window pixels that show it, rounding both ends up so
// that it agrees with gauge_point. For 100 pixels drawn as 150, gauge pixels 1 to 2 give window
// pixels 2 to 3: window pixel 1 still shows gauge pixel 0, and pixel 3 already shows gauge pixel
// 2.
std::pair<int, int> WindowGauge::window_span(int from, int to, bool horizontal) const {
    const std::int64_t drawn = horizontal ? width : height;
    const std::int64_t native = horizontal ? native_width : native_height;
    if (native <= 0) {
        return {from, to};
    }
    // The first window pixel whose gauge pixel is at or past `g`.
    const auto first = [&](std::int64_t g) { return int((g * drawn + native - 1) / native); };
    return {first(from), first(to)};
}

RunningWindow::RunningWindow(const PanelWindow& window, GaugeLibraries& libraries, std::FILE* trace)
    : window_(window), trace_(trace) {
    std::optional<Picture> background = read_background(window, problems_);

    // Every library is opened and checked first, so the size of a window
    // without its background is known before anything is drawn.
    gauges_.reserve(window.gauges.size());
    for (const PanelGaugeLine& line : window.gauges) {
        WindowGauge g;
        // Points into the caller's PanelWindow, which therefore has to outlive this object. The
        // module pointer set below likewise needs the library to stay loaded.
        g.line = &line;
        const char* what = "NOT A GAUGE";
        try {
            // No library can be found under a name Windows takes for a
            // device, in the simulator as here.
            if (device_name(line.library + ".gau")) {
                what = "DEVICE NAME";
                try {
                    refuse_device_name(line.library + ".gau", "a gauge library");
                } catch (const FileError& error) {
                    // Rethrown as a HostError so that the handler below lists it and labels the
                    // outline like other load failures.
                    throw HostError(error.what());
                }
            }
            const LoadedModule& module = libraries.open(line);
            // A throwaway host, used only to ask for the size and name; start() makes the one that
            // runs.
            PanelHost probe(module, PanelHost::Options{});
            // The size is taken before the name is checked, so a library holding another gauge
            // still gets an outline of its real size.
            g.native_width = probe.gauge_width();
            g.native_height = probe.gauge_height();
            if (line.gauge_name && probe.gauge_name() != *line.gauge_name) {
                what = "NOT FOUND";
                throw GaugeMissing(module.file + " holds the gauge \"" +
                                   formats::escaped(probe.gauge_name()) + "\", not \"" +
                                   *line.gauge_name + "\"");
            }
            g.module = &module;
        } catch (const GaugeMissing& error) {
            problems_.push_back(gauge_where(window, line) + ": " + error.what());
            g.label = label_for(line, "NOT FOUND");
        } catch (const HostError& error) {
            problems_.push_back(gauge_where(window, line) + ": " + error.what());
            g.label = label_for(line, what);
        }
        g.x = line.x;
        g.y = line.y;
        g.width = drawn_width(g);
        g.height = drawn_height(g);
        gauges_.push_back(std::move(g));
    }

    if (background) {
        background_ = std::move(*background);
    } else {
        int width = 64, height = 64;
        for (const WindowGauge& g : gauges_) {
            width =
                int(std::clamp<std::int64_t>(std::int64_t(g.x) + g.width, width, MAX_WINDOW_SIDE));
            height = int(
                std::clamp<std::int64_t>(std::int64_t(g.y) + g.height, height, MAX_WINDOW_SIDE));
        }
        background_ = default_panel(width, height);
    }
    frame_ = background_;
}

RunningWindow::~RunningWindow() = default;

void RunningWindow::fault(WindowGauge& gauge, const std::string& message) {
    gauge.faulted = true;
    gauge.label = label_for(*gauge.line, "FAULT");
    problems_.push_back(gauge_where(window_, *gauge.line) + ": " + message);
}

// Runs one step of a gauge and turns a HostError into a recorded fault and a false result.
// Exceptions of other types pass through to the caller.
template <typename Body> bool RunningWindow::guarded(WindowGauge& gauge, Body body) {
    try {
        body();
        return true;
    } catch (const HostError& error) {
        fault(gauge, error.what());
        return false;
    }
}

void RunningWindow::start() {
    for (WindowGauge& g : gauges_) {
        if (g.module == nullptr) {
            continue;
        }
        PanelHost::Options options;
        options.trace = trace_;
        // The two kinds of gauge get different panels: an unscaled one works in window coordinates
        // on a copy of the background, a scaled one on a picture of just its own size.
        if (g.scaled()) {
            // Drawn at its own size over pure black, then scaled.
            options.panel = Picture(g.native_width, g.native_height, TRANSPARENT_COLOUR);
        } else {
            options.panel = background_;
            options.gauge_x = g.x;
            options.gauge_y = g.y;
        }
        guarded(g, [&] {
            g.host = std::make_unique<PanelHost>(*g.module, std::move(options));
            // Values set before start() are replayed here, so the gauge already has them when it
            // is installed.
            for (const auto& [token, value] : variables_) {
                g.host->set_variable(token, value);
            }
            // Gauges of one library share a single module_start. The library is noted only after
            // that call returns, so if it faults, the next gauge of the same library tries again.
            if (std::find(started_.begin(), started_.end(), g.module) == started_.end()) {
                g.host->module_start();
                started_.push_back(g.module);
            }
            g.host->install(0);
            g.host->initialize();
        });
    }
}

// All updates run before any drawing, and a gauge that faults in its update is dealt with by
// compose() in the same pass.
void RunningWindow::pass() {
    for (WindowGauge& g : gauges_) {
        if (g.running() && g.host->installed()) {
            guarded(g, [&] { g.host->update(); });
        }
    }
    compose();
}

void RunningWindow::compose() {
    // Starting again from the background keeps the previous pass from showing through.
    frame_ = background_;
    for (WindowGauge& g : gauges_) {
        if (g.running() && g.host->installed()) {
            const bool drawn = guarded(g, [&] {
                if (!g.scaled()) {
                    // Hands the gauge the window as the earlier gauges left it, so overlapping
                    // gauges build up in list order.
                    g.host->set_panel_under(frame_);
                }
                g.host->draw();
            });
            if (drawn) {
                if (g.scaled()) {
                    draw_scaled(frame_, g.host->panel_picture(), g.x, g.y, g.width, g.height);
                } else {
                    // The host's panel shares the window's coordinates, so the gauge's rectangle
                    // is copied from and to the same place.
                    copy_area(frame_, g.host->panel_picture(),
                              Clip{g.x, g.y, g.x + g.native_width, g.y + g.native_height});
                }
                continue;
            }
        }
        // A draw that has just faulted also falls through to this test. A gauge that is running
        // but not installed gets neither a picture nor an outline.
        if (!g.running()) {
            draw_marker(frame_, g.x, g.y, g.width, g.height, g.label);
        }
    }
}

// Gauges are killed before their libraries are stopped. No compose() follows, so a fault here
// paints its outline straight onto the finished frame.
void RunningWindow::stop() {
    for (WindowGauge& g : gauges_) {
        if (g.running() && g.host->installed()) {
            if (!guarded(g, [&] { g.host->kill(); })) {
                draw_marker(frame_, g.x, g.y, g.width, g.height, g.label);
            }
        }
    }
    // Each library once, through one of its gauges that did not fault.
    for (const LoadedModule* module : started_) {
        for (WindowGauge& g : gauges_) {
            if (g.module == module && g.running()) {
                if (!guarded(g, [&] { g.host->module_stop(); })) {
                    draw_marker(frame_, g.x, g.y, g.width, g.height, g.label);
                }
                // One attempt for each library, even if module_stop faulted; a library with no
                // running gauge left is not stopped at all.
                break;
            }
        }
    }
    started_.clear();
}

int RunningWindow::gauges_drawn() const {
    return int(std::count_if(gauges_.begin(), gauges_.end(),
                             [](const WindowGauge& g) { return g.running(); }));
}

void RunningWindow::set_variable(std::uint32_t token, double value) {
    // Kept even when no host exists yet, because start() hands the stored values to the hosts it
    // creates.
    variables_[token] = value;
    for (WindowGauge& g : gauges_) {
        if (g.host) {
            g.host->set_variable(token, value);
        }
    }
}

double RunningWindow::variable(std::uint32_t token) const {
    const auto it = variables_.find(token);
    return it == variables_.end() ? 0.0 : it->second;
}

std::optional<RunningWindow::Reach> RunningWindow::reach(int wx, int wy,
                                                         std::uint32_t action) const {
    // Last to first, because later gauges are drawn on top. The decrement inside the test lets the
    // unsigned index end at 0, and an empty list is skipped.
    for (std::size_t i = gauges_.size(); i-- > 0;) {
        const WindowGauge& g = gauges_[i];
        int gx = 0, gy = 0;
        if (!g.running() || !g.gauge_point(wx, wy, gx, gy)) {
            continue;
        }
        // A gauge with no area for this action at the point lets the search go on to the gauges
        // beneath it.
        if (const auto area = g.host->area_at(gx, gy, action)) {
            return Reach{int(i), gx, gy, *area};
        }
    }
    return std::nullopt;
}

// Records a fault as guarded() does, but then rethrows, so the caller learns that the click
// failed. An empty result means that no gauge had an area there.
std::optional<RunningWindow::Reach> RunningWindow::click(int wx, int wy, std::uint32_t action) {
    const auto reached = reach(wx, wy, action);
    if (!reached) {
        return std::nullopt;
    }
    WindowGauge& g = gauges_[std::size_t(reached->gauge)];
    try {
        g.host->click(reached->x, reached->y, action);
    } catch (const HostError& error) {
        fault(g, error.what());
        throw;
    }
    return reached;
}

WindowFrame compose_window(const PanelWindow& window, GaugeLibraries& libraries, std::FILE* trace) {
    RunningWindow running(window, libraries, trace);
    running.start();
    running.pass();
    // Stopped before the results are read, so faults raised while stopping show up in the frame,
    // the problems and the count.
    running.stop();
    WindowFrame result;
    result.frame = running.frame();
    result.problems = running.problems();
    result.gauges_drawn = running.gauges_drawn();
    return result;
}

std::filesystem::path simulator_gauges_folder(const std::string& cfg_path) {
    std::error_code error;
    // Made absolute and normalised first, because the folder is found by counting parents: a bare
    // panel.cfg has none to count, and a .. would be counted as a folder.
    const std::filesystem::path cfg =
        std::filesystem::absolute(file_path(cfg_path), error).lexically_normal();
    // Up from the file to its panel folder, the aircraft's folder and then Aircraft. Only the last
    // of these is checked by name.
    const std::filesystem::path aircraft_folder = cfg.parent_path().parent_path().parent_path();
    if (error || !same_name(shown(aircraft_folder.filename()), "Aircraft")) {
        throw PanelCfgError(cfg_path +
                            ": cannot tell the simulator's Gauges folder, as this panel.cfg "
                            "does not lie in <simulator>/Aircraft/<aircraft>/panel/; "
                            "name the folder with --gauges");
    }
    const std::filesystem::path sim = aircraft_folder.parent_path();
    const auto gauges = find_entry(sim, "Gauges");
    if (!gauges || !std::filesystem::is_directory(*gauges, error)) {
        throw PanelCfgError(cfg_path + ": the simulator folder " + shown(sim) +
                            " has no Gauges folder; name the folder with --gauges");
    }
    return *gauges;
}

} // namespace gaugeview
