// panel_window.h - one panel window composed as the panel system composes
// it: the window's background bitmap, then each gauge of its panel.cfg
// section, in the order of the gauges' numbers, installed, updated once and
// drawn at its place (scaled to the size the line gives, if it gives one).
//
// The panel host runs one gauge at a time, so the gauges run in turn: each
// is drawn over the window as the gauges before it left it. A gauge given a
// size is drawn at its own size over pure black and scaled to the size
// given, nearest pixel, pure black left see-through as the gauge's own
// drawing leaves it (so a pure-black pixel of an element drawn without
// transparency shows the window beneath, a scaled gauge's one difference).
//
// A gauge that cannot be drawn (no such library, a library that is no
// gauge, a gauge of another name, a fault while it runs) is listed with its
// line and shown as a labelled outline at its place; so is a background
// that cannot be read, the window then being a grey panel with a grid,
// outlined and labelled.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/host/loaded_module.h"
#include "engine/host/panel_host.h"
#include "engine/panel/gauge_probe.h"
#include "engine/panel/panel_cfg.h"
#include "engine/pictures/dirty_region.h"
#include "engine/pictures/drawn_part.h"
#include "engine/pictures/picture.h"

namespace gaugeview {

// What one window's gauges may hold together, in pixels of their own
// pictures: each gauge keeps its picture (4 bytes a pixel) and the rows
// its redraw works on, its library's bitmaps and turned needles are shared,
// so the bound keeps a window well inside a 32-bit program.
inline constexpr std::int64_t MAX_WINDOW_GAUGE_PIXELS = 33'554'432;

// A library that is not where the line says.
class GaugeMissing : public HostError {
  public:
    using HostError::HostError;
};

// Opens the library a gauge line names. Throws GaugeMissing when there is
// no such file, HostError when it is there but cannot be loaded.
class GaugeLibraries {
  public:
    virtual ~GaugeLibraries() = default;
    virtual const LoadedModule& open(const PanelGaugeLine& line) = 0;
    // The files opened, and those looked for and not found, each once: what
    // a live window watches for a rebuild.
    virtual std::vector<std::string> files() const { return {}; }
};

// One gauge line of a running window.
struct WindowGauge {
    const PanelGaugeLine* line = nullptr;
    const LoadedModule* module = nullptr; // null: it cannot be drawn
    std::unique_ptr<PanelHost> host;      // once started
    bool faulted = false;                 // stopped by a fault; shown as its outline
    std::string label;                    // the outline's text when it is not drawn
    std::string problem;                  // why it cannot be drawn, as problems() lists it
    int native_width = 0;                 // the gauge's own size, once known
    int native_height = 0;
    int x = 0, y = 0;          // its place on the window, in the background's pixels
    int width = 0, height = 0; // the size it is drawn at there
    // The same in the window's units, as the panel.cfg counts (size_mm of
    // them across the background; without size_mm, its pixels).
    int unit_x = 0, unit_y = 0, unit_width = 0, unit_height = 0;
    bool resized = false; // drawn at other than its own size
    // Its outline, once it is shown as one: the part on the window, from
    // (outline_x, outline_y).
    Picture outline;
    int outline_x = 0, outline_y = 0;
    const Picture* shown = nullptr; // what the frame shows of it: its picture or its outline
    DrawnPart drawn_part;           // of its picture: what it hides beneath it

    bool running() const { return host != nullptr && !faulted; }
    Clip place() const; // where it is drawn on the window
    bool scaled() const { return line->width.has_value() || resized || sized; }
    bool sized = false; // given a size since its line was read (RunningWindow::place)
    // The gauge pixel shown at window pixel (wx, wy), scaled back as the
    // drawing scales; false outside the gauge's place.
    bool gauge_point(int wx, int wy, int& gx, int& gy) const;
    // The window columns (or rows) showing gauge columns [from, to): the
    // first is at place + returned.first, the end at place + returned.second.
    std::pair<int, int> window_span(int from, int to, bool horizontal) const;
};

// A panel window whose gauges run together, pass after pass, as the panel
// system runs a window: each gauge installed once, every pass each gauge's
// update, then the window composed afresh (the background, then each gauge
// drawn in turn over what the gauges before it left, by its own routines).
// Each gauge draws alone into a picture of its own size, and the window is
// composed anew only where a gauge's drawing changed: the rectangles of
// changed() (dirty rectangles), which a live view repaints. A change that a
// gauge drawn later hides wholly, its picture drawn there in every pixel,
// changes nothing of the window and is left out.
// A library holding several gauges of the window is started once and
// stopped once. A gauge that faults is listed and shown as its outline from
// then on; the others go on. The gauges share one simulation: a variable set
// is set for all of them.
class RunningWindow {
  public:
    // Opens every library and reads the background; throws nothing for a
    // gauge or background that cannot be drawn (those are listed).
    RunningWindow(const PanelWindow& window, GaugeLibraries& libraries, std::FILE* trace = nullptr);
    ~RunningWindow();
    RunningWindow(const RunningWindow&) = delete;
    RunningWindow& operator=(const RunningWindow&) = delete;

    void start(); // module start (once a library), install, initialize
    // The same beside other windows of one panel: a library that one of
    // them started (listed in `started_elsewhere`) is not started again,
    // and is stopped by the window that started it. Stop such windows in
    // the reverse order of their starts.
    void start(std::vector<const LoadedModule*>& started_elsewhere);
    void pass();    // each running gauge's update, then compose()
    void compose(); // each gauge's draw routine, the window composed where they changed
    void stop();    // kill each installed gauge, module stop once a library
    // Draws gauge `index` at another place and size, in the window's units
    // (`sized`: as a line with a size is drawn), running on as it was; the
    // window is composed again where it lay and where it lies now
    // (changed()).
    void place(std::size_t index, int x, int y, int width, int height, bool sized);

    const PanelWindow& window() const { return window_; }
    const Picture& frame() const { return frame_; }
    // What the gauges are drawn over: the bitmap, or the grid drawn instead.
    const Picture& background() const { return background_; }
    // The parts of frame() that the last compose() or stop() may have
    // changed (the first compose: the whole window), none overlapping.
    const std::vector<Clip>& changed() const { return changed_.rects(); }
    std::vector<WindowGauge>& gauges() { return gauges_; }
    const std::vector<WindowGauge>& gauges() const { return gauges_; }
    // Problems in the order found: "<panel.cfg>:<line>: ..." each.
    const std::vector<std::string>& problems() const { return problems_; }
    // Gauges drawn but not seen (wholly outside the window): "...: warning: ...".
    const std::vector<std::string>& warnings() const { return warnings_; }
    int gauges_drawn() const;
    // The background bitmap read, or the one looked for; empty when the
    // section names none that could be looked for.
    const std::string& background_file() const { return background_file_; }
    // Why the background was not read, as problems() lists it; nothing when
    // it was.
    const std::optional<std::string>& background_problem() const { return background_problem_; }

    void set_variable(std::uint32_t token, double value);
    double variable(std::uint32_t token) const;
    // The variables set so far, each with its last value.
    const std::unordered_map<std::uint32_t, double>& variables() const { return variables_; }

    // Where a mouse action at window pixel (wx, wy) goes: the topmost gauge
    // (the last drawn) with a mouse area there that takes the action, by the
    // click rule, the point in that gauge's pixels. Gauges with no such area
    // there let it through to the gauges beneath, as a see-through overlay
    // lets the clicks through to the knobs under it.
    struct Reach {
        int gauge = -1; // index in gauges()
        int x = 0, y = 0;
        MouseArea area;
    };
    std::optional<Reach> reach(int wx, int wy, std::uint32_t action) const;
    // The action sent to that gauge's mouse list; nothing when none is reached.
    // A fault of the gauge is thrown as HostError once the gauge is marked.
    std::optional<Reach> click(int wx, int wy, std::uint32_t action);

    // The window's units against its background's pixels.
    const WindowUnits& units() const { return units_; }

  private:
    // The parts of the construction, in their order.
    void open_gauges(GaugeLibraries& libraries);
    WindowGauge open_gauge(const PanelGaugeLine& line, GaugeLibraries& libraries);
    WindowUnits units_for(int background_width);
    void place(WindowGauge& gauge) const;
    void warn_of_unseen_gauges();
    Picture grid_background() const;

    template <typename Body> bool guarded(WindowGauge& gauge, Body body);
    void fault(WindowGauge& gauge, const std::string& message);
    void mark(Clip area); // adds a window area to changed()
    // The wholly drawn parts of the gauges drawn after gauges()[index] that
    // reach into `bounds`, to covers_; whether one of them hides `area`.
    void covering(std::size_t index, Clip bounds);
    bool hidden(Clip area) const;
    void show_changes(); // outlines where due, then the changed areas composed
    Clip area_of(const WindowGauge& gauge, Clip gauge_area) const;

    const PanelWindow& window_;
    std::FILE* trace_ = nullptr;
    // The needles its gauges show, turned once for all of them.
    std::shared_ptr<TurnedCache> turned_ = std::make_shared<TurnedCache>();
    Picture background_;
    std::string background_file_;
    std::optional<std::string> background_problem_;
    Picture frame_;
    std::vector<WindowGauge> gauges_;
    GaugeProbes probes_; // each library's gauge, checked once for its lines
    WindowUnits units_;
    std::vector<std::string> problems_;
    std::vector<std::string> warnings_;
    std::vector<const LoadedModule*> started_;
    Region changed_;
    std::vector<std::vector<int>> band_gauges_; // by band of rows, the gauges across it
    std::vector<bool> drew_;                    // the gauges drawn this pass
    std::vector<Clip> covers_;                  // see covering()
    bool composed_ = false;
    std::unordered_map<std::uint32_t, double> variables_;
};

// The label of a window whose background was not read, over the grid panel
// it is drawn on instead, at its top-left corner.
std::string background_label(const PanelWindow& window);

struct WindowFrame {
    Picture frame;
    std::vector<std::string> problems; // "<panel.cfg>:<line>: ..." each
    std::vector<std::string> warnings; // the window's, not the panel.cfg's
    int gauges_drawn = 0;
};

// Composes the window: its gauges started, updated once, drawn and stopped.
// The background is looked up beside the panel.cfg without regard to case.
WindowFrame compose_window(const PanelWindow& window, GaugeLibraries& libraries,
                           std::FILE* trace = nullptr);

// The simulator's own gauge folder for `<sim>/Aircraft/<aircraft>/<panel>/
// panel.cfg`: `<sim>/Gauges`, its parts found without regard to case.
// Throws PanelCfgError when the panel.cfg does not lie so or there is no
// such folder.
std::filesystem::path simulator_gauges_folder(const std::string& cfg_path);

} // namespace gaugeview
