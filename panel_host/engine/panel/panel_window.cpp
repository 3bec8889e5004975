// panel_window.cpp - composes a panel window from its panel.cfg section.

#include "panel_window.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <system_error>

#include "engine/base/file_names.h"
#include "engine/panel/marker.h"
#include "engine/panel/window_background.h"
#include "engine/pictures/png_io.h"
#include "lib/formats/text_escape.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

namespace {

std::string gauge_where(const PanelWindow& window, const PanelGaugeLine& line) {
    return window.cfg_file + ":" + std::to_string(line.line) + ": " + line.key + "=" + line.text;
}

std::string label_for(const PanelGaugeLine& line, const char* what) {
    return line.library + " - " + what;
}

// A size on the gauge's line wins, then the gauge's own size, then the width its marker label
// needs. The label must therefore be set before place() asks for the size.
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

} // namespace

std::string background_label(const PanelWindow& window) {
    return window.background ? "BACKGROUND " + *window.background + " - NOT READ"
                             : std::string("NO BACKGROUND");
}

// Keeps references, not copies: window_ and each gauge's line point into the caller's PanelWindow,
// so that must outlive this object.
RunningWindow::RunningWindow(const PanelWindow& window, GaugeLibraries& libraries, std::FILE* trace)
    : window_(window), trace_(trace) {
    std::string background_problem;
    std::optional<Picture> background =
        read_background(window, background_problem, background_file_);
    if (!background) {
        background_problem_ = background_problem;
        problems_.push_back(background_problem);
    }
    // Every library is opened and checked first, so the size of a window
    // without its background is known before anything is drawn.
    open_gauges(libraries);
    // A width of 0 stands for a background that was not read. The units must be settled before the
    // loop below, as place() turns units into pixels through units_.
    units_ = units_for(background ? background->width() : 0);
    for (WindowGauge& g : gauges_) {
        place(g);
    }
    // The seen-or-not check is made only against a real bitmap. The grid is instead sized from the
    // gauges' places, so they must be placed before it is drawn.
    if (background) {
        background_ = std::move(*background);
        warn_of_unseen_gauges();
    } else {
        background_ = grid_background();
    }
    frame_ = background_;
    // Takes its height from frame_, so it must follow the line above.
    changed_ = Region(frame_.height(), 64, PanelHost::CHANGE_BAND);
}

// Keeps gauges_ in step with the section's lines: one that cannot be drawn is listed and still
// added, to be shown as an outline. Only too many pixels in all stops the construction, with a
// PanelCfgError.
void RunningWindow::open_gauges(GaugeLibraries& libraries) {
    gauges_.reserve(window_.gauges.size());
    std::int64_t gauge_pixels = 0;
    for (const PanelGaugeLine& line : window_.gauges) {
        WindowGauge g = open_gauge(line, libraries);
        if (!g.problem.empty()) {
            problems_.push_back(g.problem);
        }
        if (g.module != nullptr) {
            gauge_pixels += std::int64_t(g.native_width) * g.native_height;
            // The bound itself is allowed: 32 gauges of 1024 by 1024 hold exactly 33,554,432
            // pixels and pass, and one more pixel throws. The sum is kept in 64 bits so that large
            // sizes cannot overflow it.
            if (gauge_pixels > MAX_WINDOW_GAUGE_PIXELS) {
                throw PanelCfgError(gauge_where(window_, line) +
                                    ": with this gauge the window's "
                                    "gauges hold " +
                                    std::to_string(gauge_pixels) +
                                    " pixels of their own, more than the " +
                                    std::to_string(MAX_WINDOW_GAUGE_PIXELS) +
                                    " a window's gauges may hold together");
            }
        }
        gauges_.push_back(std::move(g));
    }
}

// Turns each HostError met while opening and probing into the gauge's problem and label, so one
// bad line does not stop the others. The module is set as the last step of the try block; a
// non-null module thus means that every check passed.
WindowGauge RunningWindow::open_gauge(const PanelGaugeLine& line, GaugeLibraries& libraries) {
    WindowGauge g;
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
                // Rethrown as a HostError so that it ends in the last handler below, which labels
                // the gauge with `what`.
                throw HostError(error.what());
            }
        }
        const LoadedModule& module = libraries.open(line);
        const ProbedGauge probe = probes_.probe(module);
        // Stored before the name is compared, so a gauge refused for its name still gets an
        // outline of the probed size when its line gives none.
        g.native_width = probe.width;
        g.native_height = probe.height;
        // The name is matched as the library's file name is, without
        // regard to case.
        if (line.gauge_name && !same_name(probe.name, *line.gauge_name)) {
            what = "NOT FOUND";
            throw GaugeMissing(module.file + " holds the gauge \"" + formats::escaped(probe.name) +
                               "\", not \"" + *line.gauge_name + "\"");
        }
        g.module = &module;
    } catch (const GaugeMissing& error) {
        // GaugeMissing derives from HostError, so this handler must stand before the HostError
        // one, which would label a missing library "NOT A GAUGE".
        g.problem = gauge_where(window_, line) + ": " + error.what();
        g.label = label_for(line, "NOT FOUND");
    } catch (const GaugeFault& error) {
        // Its code ran, and went wrong: it is a gauge, one that faults.
        g.problem = gauge_where(window_, line) + ": " + error.what();
        g.label = label_for(line, "FAULT");
    } catch (const HostError& error) {
        g.problem = gauge_where(window_, line) + ": " + error.what();
        g.label = label_for(line, what);
    }
    return g;
}

// Falls back to one unit for one pixel when the section has no size_mm, or when the background's
// width is unknown; only the second case is warned of.
WindowUnits RunningWindow::units_for(int background_width) {
    const WindowKeys& keys = window_.keys;
    if (!keys.size_mm) {
        return WindowUnits{};
    }
    const std::string where = window_.cfg_file + ":" + std::to_string(keys.size_mm_line) +
                              ": warning: size_mm=" + std::to_string(*keys.size_mm) + ": ";
    if (background_width <= 0) {
        warnings_.push_back(where + "the background was not read, so its width is not known; "
                                    "gaugeview takes one unit for one pixel");
        return WindowUnits{};
    }
    const WindowUnits units{*keys.size_mm, background_width};
    // Past this a gauge's every pixel is a block of the window, or a
    // gauge of a common size a dot: most likely the number is amiss.
    constexpr int FAR_APART = 64;
    // With a background 1024 pixels wide, size_mm=16 gives 16 * 64 = 1024 and passes, while 15
    // gives 960 and is warned of. The other test warns above 65536 units. The units are used as
    // given either way.
    if (std::int64_t(units.units) * FAR_APART < units.pixels ||
        std::int64_t(units.pixels) * FAR_APART < units.units) {
        warnings_.push_back(
            where + "the background is " + std::to_string(background_width) +
            " pixels wide, so each unit is " +
            (units.units < units.pixels ? "more than 64 pixels" : "less than 1/64 of a pixel") +
            "; gaugeview draws it so (size_mm is the window's width in its "
            "own units, most often the background's width in pixels)");
    }
    return units;
}

// The size is first settled in units, then turned into pixels, so a gauge whose line gives no size
// takes its own pixel count as units. It can thus be resized by size_mm alone.
void RunningWindow::place(WindowGauge& g) const {
    g.unit_x = g.line->x;
    g.unit_y = g.line->y;
    g.unit_width = drawn_width(g);
    g.unit_height = drawn_height(g);
    g.x = units_.pixel(g.unit_x);
    g.y = units_.pixel(g.unit_y);
    g.width = units_.span(g.unit_x, g.unit_width);
    g.height = units_.span(g.unit_y, g.unit_height);
    g.resized = g.module != nullptr && (g.width != g.native_width || g.height != g.native_height);
}

void RunningWindow::warn_of_unseen_gauges() {
    const int w = background_.width(), h = background_.height();
    const auto in_units = [&](int pixels, bool across) {
        // The window's last unit, as the panel.cfg counts.
        if (units_.one_to_one()) {
            return pixels - 1;
        }
        // size_mm counts units across the width only, so the height is scaled by the same ratio. A
        // background of 1024 by 768 with 512 units is 768 * 512 / 1024 = 384 units high, and y
        // runs from 0 to 383.
        const int units =
            across ? units_.units : int(std::int64_t(h) * units_.units / std::max(1, w));
        return std::max(0, units - 1);
    };
    for (const WindowGauge& g : gauges_) {
        if (std::int64_t(g.x) + g.width > 0 && std::int64_t(g.y) + g.height > 0 && g.x < w &&
            g.y < h) {
            continue;
        }
        const std::string unit = units_.one_to_one() ? "pixels" : "units";
        warnings_.push_back(
            window_.cfg_file + ":" + std::to_string(g.line->line) + ": warning: " + g.line->key +
            "=" + g.line->text + ": the gauge (" + std::to_string(g.unit_width) + " by " +
            std::to_string(g.unit_height) + " at " + std::to_string(g.unit_x) + ", " +
            std::to_string(g.unit_y) + ") lies wholly outside the " +
            (units_.one_to_one() ? std::to_string(w) + " by " + std::to_string(h)
                                 : std::to_string(units_.units) + " units wide") +
            " window, so nothing of it shows: x and y are the window's " + unit +
            " from its top-left corner, x from 0 to " + std::to_string(in_units(w, true)) +
            " and y from 0 to " + std::to_string(in_units(h, false)));
    }
}

Picture RunningWindow::grid_background() const {
    int width = 64, height = 64;
    for (const WindowGauge& g : gauges_) {
        // The lower bound of the clamp is the size reached so far, so the grid grows from 64 to
        // the furthest right edge and never shrinks: edges at 300 and then 200 leave 300.
        // MAX_PICTURE_SIDE caps it.
        width = int(std::clamp<std::int64_t>(std::int64_t(g.x) + g.width, width, MAX_PICTURE_SIDE));
        height =
            int(std::clamp<std::int64_t>(std::int64_t(g.y) + g.height, height, MAX_PICTURE_SIDE));
    }
    Picture grid = default_panel(width, height);
    // Marked in the frame too, not only on the console.
    draw_marker(grid, 0, 0, width, height, background_label(window_));
    return grid;
}

RunningWindow::~RunningWindow() = default;

// Setting faulted makes running() false, which keeps the gauge out of later updates, draws and
// mouse actions. Its host is kept.
void RunningWindow::fault(WindowGauge& gauge, const std::string& message) {
    gauge.faulted = true;
    gauge.label = label_for(*gauge.line, "FAULT");
    problems_.push_back(gauge_where(window_, *gauge.line) + ": " + message);
}

// Runs one step of a gauge's life and turns a HostError into that gauge's fault, so the caller's
// loop goes on to the next gauge. Other exceptions pass through. The result tells compose()
// whether the gauge really drew.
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
    std::vector<const LoadedModule*> none;
    start(none);
}

// Brings each gauge up in a fixed order: its host, the variables set so far, module start if its
// library still needs one, install, initialize. A fault at any step ends the rest for that gauge
// only.
void RunningWindow::start(std::vector<const LoadedModule*>& started_elsewhere) {
    for (WindowGauge& g : gauges_) {
        if (g.module == nullptr) {
            continue;
        }
        PanelHost::Options options;
        options.trace = trace_;
        options.alone = true;
        options.turned = turned_;
        // The pictures its library's probe decoded, not decoded again for
        // each of its gauges.
        guarded(g, [&] {
            g.host = std::make_unique<PanelHost>(
                check_module(*g.module, probes_.pictures(*g.module)), std::move(options));
            // Values set before the start are handed over first, so the gauge's code finds them
            // from its first call on.
            for (const auto& [token, value] : variables_) {
                g.host->set_variable(token, value);
            }
            if (std::find(started_.begin(), started_.end(), g.module) == started_.end() &&
                std::find(started_elsewhere.begin(), started_elsewhere.end(), g.module) ==
                    started_elsewhere.end()) {
                g.host->module_start();
                // Listed only once module_start() has returned. If it faults, the library's next
                // gauge in the window tries again, and stop() does not stop a library that never
                // started.
                started_.push_back(g.module);
                started_elsewhere.push_back(g.module);
            }
            g.host->install(0);
            g.host->initialize();
        });
    }
}

// Every update runs before the first draw, so no gauge is drawn while another still has its update
// of this pass to come.
void RunningWindow::pass() {
    for (WindowGauge& g : gauges_) {
        if (g.running() && g.host->installed()) {
            guarded(g, [&] { g.host->update(); });
        }
    }
    compose();
}

// Works in two rounds. All gauges draw first, because whether a change is hidden depends on what
// the later gauges drew in this same pass; only then are the changed areas marked and the window
// composed.
void RunningWindow::compose() {
    changed_.clear();
    std::vector<bool>& drew = drew_;
    drew.assign(gauges_.size(), false); // kept: a long run allocates nothing
    for (std::size_t i = 0; i < gauges_.size(); ++i) {
        WindowGauge& g = gauges_[i];
        if (g.running() && g.host->installed() && guarded(g, [&] { g.host->draw(); })) {
            drew[i] = true;
            // The first composition is of the whole window: nothing to
            // leave out yet (and a window composed once needs no parts).
            if (composed_) {
                g.drawn_part.follow(g.host->panel_picture(), g.host->last_changes());
            }
        }
    }
    const Clip window{0, 0, frame_.width(), frame_.height()};
    for (std::size_t i = 0; i < gauges_.size(); ++i) {
        if (!drew[i] || gauges_[i].host->last_changes().empty()) {
            continue;
        }
        const WindowGauge& g = gauges_[i];
        // One box around all of the gauge's changes on the window, so covering() gathers the later
        // gauges once and hidden() then tests each area against that list. covering() must come
        // first.
        Clip bounds;
        for (const Clip& area : g.host->last_changes()) {
            bounds = bounding(bounds, intersection(area_of(g, area), window));
        }
        covering(i, bounds);
        for (const Clip& area : g.host->last_changes()) {
            const Clip at = intersection(area_of(g, area), window);
            if (!empty(at) && !hidden(at)) {
                mark(at);
            }
        }
    }
    show_changes();
}

// Marks the gauge's area twice, before and after its fields change. Without the first mark its old
// image would stay in the frame. An index out of range throws from at() before anything is
// altered.
void RunningWindow::place(std::size_t index, int x, int y, int width, int height, bool sized) {
    WindowGauge& g = gauges_.at(index);
    changed_.clear();
    mark(g.place());
    g.unit_x = x;
    g.unit_y = y;
    g.unit_width = width;
    g.unit_height = height;
    g.x = units_.pixel(x);
    g.y = units_.pixel(y);
    g.width = units_.span(x, width);
    g.height = units_.span(y, height);
    g.resized = g.module != nullptr && (g.width != g.native_width || g.height != g.native_height);
    g.sized = sized;
    g.outline = Picture(); // drawn again at the new place when it is shown
    g.shown = nullptr;
    // These lists were made for the old places, so they no longer hold once a gauge has moved.
    band_gauges_.clear();
    mark(g.place());
    show_changes();
}

// Kills every gauge before any library is stopped, so no gauge's kill runs after its library's
// module stop. Libraries that another window started are not in started_ and are left to that
// window.
void RunningWindow::stop() {
    changed_.clear();
    for (WindowGauge& g : gauges_) {
        if (g.running() && g.host->installed()) {
            guarded(g, [&] { g.host->kill(); });
        }
    }
    // Each library once, through one of its gauges that did not fault.
    for (const LoadedModule* module : started_) {
        for (WindowGauge& g : gauges_) {
            // With two gauges of one library, the first faulted, the second carries the stop. If
            // all of them faulted, the library gets no module stop.
            if (g.module == module && g.running()) {
                guarded(g, [&] { g.host->module_stop(); });
                break;
            }
        }
    }
    started_.clear();
    show_changes();
}

// Counts gauges that have a host and did not fault, even those lying outside the window. stop()
// keeps the hosts, so the count still holds after it.
int RunningWindow::gauges_drawn() const {
    return int(std::count_if(gauges_.begin(), gauges_.end(),
                             [](const WindowGauge& g) { return g.running(); }));
}

// The value is stored as well as passed on, so that start() can give it to gauges that have no
// host yet.
void RunningWindow::set_variable(std::uint32_t token, double value) {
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
    // Goes from the last gauge drawn to the first. The index is tested before it is lowered, so
    // the unsigned count ends cleanly at 0 and an empty window is not entered.
    for (std::size_t i = gauges_.size(); i-- > 0;) {
        const WindowGauge& g = gauges_[i];
        int gx = 0, gy = 0;
        if (!g.running() || !g.gauge_point(wx, wy, gx, gy)) {
            continue;
        }
        if (const auto area = g.host->area_at(gx, gy, action)) {
            return Reach{int(i), gx, gy, *area};
        }
    }
    return std::nullopt;
}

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
        // Unlike guarded(), the fault is passed on to the caller after the gauge is marked. The
        // frame is not composed here, so the outline waits for a later composition.
        throw;
    }
    return reached;
}

WindowFrame compose_window(const PanelWindow& window, GaugeLibraries& libraries, std::FILE* trace) {
    RunningWindow running(window, libraries, trace);
    running.start();
    running.pass();
    running.stop();
    // Copied only after stop(), so that faults during kill or module stop are in the problems and
    // the count too. The copies outlive the running window.
    WindowFrame result;
    result.frame = running.frame();
    result.problems = running.problems();
    result.warnings = running.warnings();
    result.gauges_drawn = running.gauges_drawn();
    return result;
}

std::filesystem::path simulator_gauges_folder(const std::string& cfg_path) {
    std::error_code error;
    const std::filesystem::path cfg =
        std::filesystem::absolute(file_path(cfg_path), error).lexically_normal();
    // Drops the file name, the panel folder and the aircraft's folder:
    // <sim>/Aircraft/<aircraft>/panel/panel.cfg leaves <sim>/Aircraft. The path is made absolute
    // and normal first, so a relative path or one with ".." still has these parents. Only the name
    // "Aircraft" is checked.
    const std::filesystem::path aircraft_folder = cfg.parent_path().parent_path().parent_path();
    if (error || !same_name(shown(aircraft_folder.filename()), "Aircraft")) {
        throw PanelCfgError(cfg_path +
                            ": cannot tell the simulator's Gauges folder, as this panel.cfg "
                            "does not lie in <simulator>/Aircraft/<aircraft>/panel/; "
                            "name the folder with --gauges");
    }
    const std::filesystem::path sim = written_like(aircraft_folder.parent_path(), cfg_path);
    const auto gauges = find_entry(sim, "Gauges");
    // A plain file named Gauges is refused as well. With the error code passed in, a folder that
    // cannot be examined gives false rather than a filesystem exception.
    if (!gauges || !std::filesystem::is_directory(*gauges, error)) {
        throw PanelCfgError(cfg_path + ": the simulator folder " + shown(sim) +
                            " has no Gauges folder; name the folder with --gauges");
    }
    return written_like(*gauges, cfg_path);
}

} // namespace gaugeview
