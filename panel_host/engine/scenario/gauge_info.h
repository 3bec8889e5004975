// gauge_info.h - what `gaugeview --info` prints: everything a gauge gave the
// panel, in the terms a scenario and a panel designer use (element numbers,
// mouse-list entry numbers, tokens in hex).
#pragma once

#include <cstdio>

#include "engine/host/panel_host.h"

namespace gaugeview {

// Best called once the gauge is installed: only then are its mouse lists and
// bound variables known.
void print_gauge_info(const PanelHost& host, std::FILE* out);

} // namespace gaugeview
