// panel_shows.cpp - a panel.cfg's views in the live window.

#include "panel_shows.h"

#include "engine/live/live_panel.h"
#include "engine/live/live_screen.h"
#include "engine/panel/screen_cfg.h"

namespace gaugeview {

// Builds one of two views from a panel.cfg read anew on each call: the single window of
// show.section when show.alone is set, otherwise the whole screen, with the warnings from reading
// sent to the log before the view is made.
std::unique_ptr<LiveView> panel_view(std::shared_ptr<const PanelSource> source,
                                     const PanelShow& show, LiveLog log) {
    if (show.alone) {
        LivePanelOptions alone;
        alone.window = load_panel_window(source->cfg_file, show.section);
        for (const std::string& warning : alone.window.warnings) {
            log.problem(warning);
        }
        // The source is moved only here because the load above still reads cfg_file through it;
        // from this line on `source` is null.
        alone.source = std::move(source);
        alone.screen = show.screen;
        return std::make_unique<LivePanel>(std::move(alone), log);
    }
    LiveScreenOptions screen;
    screen.cfg = load_panel_screen(source->cfg_file);
    for (const std::string& warning : screen.cfg.warnings) {
        log.problem(warning);
    }
    screen.source = std::move(source);
    screen.size = show.screen;
    return std::make_unique<LiveScreen>(std::move(screen), log);
}

} // namespace gaugeview
