// gauge_catalogue.cpp - the gauges of a folder drawn once each, small.

#include "gauge_catalogue.h"

#include <algorithm>
#include <cctype>

#include "engine/base/file_names.h"
#include "lib/formats/text_escape.h"

namespace gaugeview {

namespace {

// Nearest pixel, the whole picture inside side by side.
Picture shrunk(const Picture& p, int side) {
    if (p.width() <= 0 || p.height() <= 0) {
        return {};
    }
    const int most = std::max(p.width(), p.height());
    // Both sides are scaled by the longer one, and min() keeps a small picture from being
    // enlarged: 400 by 100 with a side of 64 becomes 64 by 16. A very thin picture still gets one
    // pixel.
    const int w = std::max(1, int(std::int64_t(p.width()) * std::min(side, most) / most));
    const int h = std::max(1, int(std::int64_t(p.height()) * std::min(side, most) / most));
    Picture out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Since x < w and y < h, the rounded-down quotients stay inside the source.
            out.at(x, y) =
                p.at(int(std::int64_t(x) * p.width() / w), int(std::int64_t(y) * p.height() / h));
        }
    }
    return out;
}

CatalogueEntry entry_for(const std::string& library, GaugeLibraries& libraries, int side) {
    CatalogueEntry entry;
    entry.library = library;
    // The gauge alone, as a window of one gauge line runs it.
    PanelWindow alone;
    alone.cfg_file = library + ".gau";
    alone.section = "Window00";
    PanelGaugeLine line;
    line.line = 1;
    line.key = "gauge00";
    line.text = library + ", 0, 0";
    line.library = library;
    alone.gauges.push_back(line);
    RunningWindow running(alone, libraries);
    running.start();
    running.pass();
    const WindowGauge& g = running.gauges().front();
    if (g.running()) {
        // Copied into the entry while the gauge runs, before the stop below; `running` and its
        // gauges end with this function.
        entry.gauge_name = formats::escaped(g.host->gauge_name());
        entry.width = g.native_width;
        entry.height = g.native_height;
        entry.thumbnail = shrunk(g.host->panel_picture(), side);
    }
    running.stop();
    // A background problem alone is not held against the gauge: with one present, it takes a
    // second problem for the count to matter. The last one reported is kept.
    if (!g.running() || running.problems().size() > (running.background_problem() ? 1u : 0u)) {
        entry.problem = running.problems().back();
    }
    return entry;
}

} // namespace

// A folder that cannot be opened gives an empty list: the iterator made with `error` is then
// already at its end.
std::vector<std::string> gauge_library_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = shown(entry.path().filename());
        // The size test leaves out a file called just ".gau", which would give an empty name;
        // "Fuel.GAU" gives "Fuel".
        if (name.size() > 4 && same_name(name.substr(name.size() - 4), ".gau") &&
            entry.is_regular_file(error)) {
            names.push_back(name.substr(0, name.size() - 4));
        }
    }
    const auto lower = [](std::string s) {
        // tolower takes no negative values, so bytes above 127 must go in as unsigned char.
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    // Names that differ only in case compare as equal, and std::sort promises no order between
    // them.
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
    return names;
}

std::vector<CatalogueEntry> gauge_catalogue(const std::vector<std::string>& library_names,
                                            GaugeLibraries& libraries, int side) {
    std::vector<CatalogueEntry> entries;
    for (const std::string& name : library_names) {
        entries.push_back(entry_for(name, libraries, side));
    }
    return entries;
}

} // namespace gaugeview
