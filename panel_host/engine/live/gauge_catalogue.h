// gauge_catalogue.h - the gauges a layout can add: each library of the
// Gauges folder opened, its gauge installed, updated and drawn once alone
// and stopped, for its display name, its size and a small picture of what
// it drew itself.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/panel/panel_window.h"
#include "engine/pictures/picture.h"

namespace gaugeview {

struct CatalogueEntry {
    std::string library;    // the file's name without .gau, as a line names it
    std::string gauge_name; // its display name, escaped for showing
    int width = 0, height = 0;
    Picture thumbnail;   // at most `side` a side, the proportions kept
    std::string problem; // why it cannot be drawn (then no name or picture)
};

// The libraries of a folder: the names of its files ending in .gau (any
// case) without it, in the order of their names without regard to case.
std::vector<std::string> gauge_library_names(const std::filesystem::path& folder);

// An entry for each library named, in that order, opened through
// `libraries`; the thumbnails at most `side` pixels a side.
std::vector<CatalogueEntry> gauge_catalogue(const std::vector<std::string>& library_names,
                                            GaugeLibraries& libraries, int side);

} // namespace gaugeview
