// gauge_probe.h - what the gauge of a library declares, as a window's lines
// need it before anything runs: its size, its name and the pictures its
// bitmaps give. Every line that names a library names the one gauge of its
// records, so the library is checked and its bitmaps decoded once for all of
// them; nothing of the library's code runs in between.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/host/loaded_module.h"
#include "engine/host/module_check.h"

namespace gaugeview {

struct ProbedGauge {
    int width = 0; // of its root's bitmap
    int height = 0;
    std::string name;        // its display name
    SharedPictures pictures; // for the hosts of its lines to share
};

class GaugeProbes {
  public:
    // The library's gauge, checked the first time it is asked for; throws
    // HostError as check_module does. A library that fails its check is
    // checked again at each line that names it, and fails alike.
    ProbedGauge probe(const LoadedModule& module);
    // The pictures of a library probed; none for one that was not.
    SharedPictures pictures(const LoadedModule& module) const;

  private:
    const ProbedGauge* find(const LoadedModule& module) const;
    std::vector<std::pair<const LoadedModule*, ProbedGauge>> probed_;
};

} // namespace gaugeview
