// live_opener.cpp - the views the live window opens from files.

#include "live_opener.h"

#include <cstdio>

#include "../engine/live/live_gauge.h"
#include "gau_library.h"
#include "live_window.h"
#include "panel_window_cli.h"

namespace gaugeview {

std::function<std::shared_ptr<const LoadedModule>()> library_opener(const std::string& path) {
    // Checked at each opening: a restart or a rebuild reads the file afresh.
    return [path]() -> std::shared_ptr<const LoadedModule> {
        const auto library = std::make_shared<GauLibrary>(gauge_library_file(path), true);
        return {library, &library->module()};
    };
}

ViewMaker window_view_maker(OpenSettings settings) {
    return [settings](FileKind kind, const std::string& path) -> std::unique_ptr<LiveView> {
        if (kind == FileKind::panel_cfg) {
            // The whole screen, as the simulator shows the panel; the
            // session keeps its zoom within what the new frame takes.
            return live_panel_view({path, std::nullopt, std::nullopt, 1, settings.trace},
                                   PanelShow{settings.screen});
        }
        LiveGaugeOptions live;
        live.open = library_opener(path);
        live.library = path;
        live.panel.trace = settings.trace ? stdout : nullptr;
        live.out_dir = settings.out_dir;
        live.zoom = settings.zoom;
        return std::make_unique<LiveGauge>(std::move(live), LiveLog(stdout), system_time());
    };
}

} // namespace gaugeview
