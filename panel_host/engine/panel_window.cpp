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

namespace gaugeview {

namespace {

constexpr int MAX_WINDOW_SIDE = 16384;

// What became of one gauge line before anything is drawn.
struct Prepared {
    const PanelGaugeLine* line = nullptr;
    const LoadedModule* module = nullptr; // null: it cannot be drawn
    std::string label;
    int native_width = 0; // the gauge's own size, once known
    int native_height = 0;
};

std::string gauge_where(const PanelWindow& window, const PanelGaugeLine& line) {
    return window.cfg_file + ":" + std::to_string(line.line) + ": " + line.key + "=" + line.text;
}

std::string label_for(const PanelGaugeLine& line, const char* what) {
    return line.library + " - " + what;
}

int drawn_width(const Prepared& p) {
    if (p.line->width) {
        return *p.line->width;
    }
    return p.native_width > 0 ? p.native_width : marker_width(p.label);
}

int drawn_height(const Prepared& p) {
    if (p.line->height) {
        return *p.line->height;
    }
    return p.native_height > 0 ? p.native_height : marker_height();
}

// Draws `gauge` scaled to width by height at (x, y) of `frame`, nearest
// pixel, leaving its pure-black pixels undrawn.
void draw_scaled(Picture& frame, const Picture& gauge, int x, int y, int width, int height) {
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = int(std::min<std::int64_t>(std::int64_t(x) + width, frame.width()));
    const int y1 = int(std::min<std::int64_t>(std::int64_t(y) + height, frame.height()));
    for (int py = y0; py < y1; ++py) {
        const int sy = int(std::int64_t(py - y) * gauge.height() / height);
        const Pixel* src = gauge.row(sy);
        Pixel* dst = frame.row(py);
        for (int px = x0; px < x1; ++px) {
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

WindowFrame compose_window(const PanelWindow& window, GaugeLibraries& libraries, std::FILE* trace) {
    WindowFrame result;
    std::optional<Picture> background = read_background(window, result.problems);

    // Every library is opened and checked first, so the size of a window
    // without its background is known before anything is drawn.
    std::vector<Prepared> prepared;
    for (const PanelGaugeLine& line : window.gauges) {
        Prepared p;
        p.line = &line;
        const char* what = "NOT A GAUGE";
        try {
            // No library can be found under a name Windows takes for a
            // device, in the simulator as here.
            if (device_name(line.library + ".gau")) {
                what = "DEVICE NAME";
                try {
                    refuse_device_name(line.library + ".gau", "a gauge library");
                } catch (const FileError& error) {
                    throw HostError(error.what());
                }
            }
            const LoadedModule& module = libraries.open(line);
            PanelHost probe(module, PanelHost::Options{});
            p.native_width = probe.gauge_width();
            p.native_height = probe.gauge_height();
            if (line.gauge_name && probe.gauge_name() != *line.gauge_name) {
                what = "NOT FOUND";
                throw GaugeMissing(module.file + " holds the gauge \"" + probe.gauge_name() +
                                   "\", not \"" + *line.gauge_name + "\"");
            }
            p.module = &module;
        } catch (const GaugeMissing& error) {
            result.problems.push_back(gauge_where(window, line) + ": " + error.what());
            p.label = label_for(line, "NOT FOUND");
        } catch (const HostError& error) {
            result.problems.push_back(gauge_where(window, line) + ": " + error.what());
            p.label = label_for(line, what);
        }
        prepared.push_back(std::move(p));
    }

    if (background) {
        result.frame = std::move(*background);
    } else {
        int width = 64, height = 64;
        for (const Prepared& p : prepared) {
            width = int(std::clamp<std::int64_t>(std::int64_t(p.line->x) + drawn_width(p), width,
                                                 MAX_WINDOW_SIDE));
            height = int(std::clamp<std::int64_t>(std::int64_t(p.line->y) + drawn_height(p), height,
                                                  MAX_WINDOW_SIDE));
        }
        result.frame = default_panel(width, height);
    }

    for (Prepared& p : prepared) {
        const PanelGaugeLine& line = *p.line;
        if (p.module != nullptr) {
            try {
                const bool scaled = line.width.has_value();
                PanelHost::Options options;
                options.trace = trace;
                if (scaled) {
                    options.panel = Picture(p.native_width, p.native_height, TRANSPARENT_COLOUR);
                } else {
                    options.panel = result.frame;
                    options.gauge_x = line.x;
                    options.gauge_y = line.y;
                }
                PanelHost host(*p.module, std::move(options));
                host.module_start();
                host.install(0);
                host.initialize();
                host.update();
                host.draw();
                if (scaled) {
                    draw_scaled(result.frame, host.panel_picture(), line.x, line.y, *line.width,
                                *line.height);
                } else {
                    result.frame = host.panel_picture();
                }
                host.kill();
                host.module_stop();
                ++result.gauges_drawn;
                continue;
            } catch (const HostError& error) {
                result.problems.push_back(gauge_where(window, line) + ": " + error.what());
                p.label = label_for(line, "FAULT");
            }
        }
        draw_marker(result.frame, line.x, line.y, drawn_width(p), drawn_height(p), p.label);
    }
    return result;
}

std::filesystem::path simulator_gauges_folder(const std::string& cfg_path) {
    std::error_code error;
    const std::filesystem::path cfg =
        std::filesystem::absolute(file_path(cfg_path), error).lexically_normal();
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
