// panel_window_compose.cpp - a panel window's frame composed where its
// gauges' pictures changed: a change a gauge above hides left out, each
// changed row made from the top gauge down.

#include <algorithm>

#include "engine/panel/marker.h"
#include "engine/panel/panel_window.h"
#include "engine/pictures/layers.h"

namespace gaugeview {

void RunningWindow::covering(std::size_t index, Clip bounds) {
    covers_.clear();
    if (band_gauges_.empty() || empty(bounds)) {
        return;
    }
    for (std::size_t j = index + 1; j < gauges_.size(); ++j) {
        const WindowGauge& g = gauges_[j];
        // Its picture as the frame shows it, unscaled, and drawn this pass:
        // a gauge about to be shown otherwise is composed whole anyway.
        if (!g.running() || g.scaled() || g.shown != &g.host->panel_picture()) {
            continue;
        }
        const Clip part = g.drawn_part.area();
        const Clip at{g.x + part.x0, g.y + part.y0, g.x + part.x1, g.y + part.y1};
        if (!empty(part) && !empty(intersection(at, bounds))) {
            covers_.push_back(at);
        }
    }
}

bool RunningWindow::hidden(Clip area) const {
    for (const Clip& c : covers_) {
        if (area.x0 >= c.x0 && area.x1 <= c.x1 && area.y0 >= c.y0 && area.y1 <= c.y1) {
            return true;
        }
    }
    return false;
}

Clip RunningWindow::area_of(const WindowGauge& g, Clip c) const {
    if (!g.scaled()) {
        return Clip{g.x + c.x0, g.y + c.y0, g.x + c.x1, g.y + c.y1};
    }
    const auto [x0, x1] = g.window_span(c.x0, c.x1, true);
    const auto [y0, y1] = g.window_span(c.y0, c.y1, false);
    return Clip{g.x + x0, g.y + y0, g.x + x1, g.y + y1};
}

void RunningWindow::mark(Clip area) {
    changed_.add(intersection(area, Clip{0, 0, frame_.width(), frame_.height()}));
}

void RunningWindow::show_changes() {
    const Clip window{0, 0, frame_.width(), frame_.height()};
    for (WindowGauge& g : gauges_) {
        const Clip place = g.place();
        // A gauge shows the picture its last draw left, before the first
        // draw nothing, and once it cannot be drawn its outline.
        const Picture* shown = g.host ? &g.host->panel_picture() : nullptr;
        if (!g.running()) {
            if (g.outline.width() == 0) {
                const Clip part = intersection(place, window);
                if (!empty(part)) {
                    g.outline = Picture(part.x1 - part.x0, part.y1 - part.y0, UNDRAWN);
                    g.outline_x = part.x0;
                    g.outline_y = part.y0;
                    draw_marker(g.outline, g.x - part.x0, g.y - part.y0, g.width, g.height,
                                g.label);
                }
            }
            shown = g.outline.width() > 0 ? &g.outline : nullptr;
        }
        if (shown != g.shown) {
            g.shown = shown;
            mark(place);
        }
    }
    if (!composed_) {
        composed_ = true;
        changed_.clear();
        changed_.add(window);
    }
    if (band_gauges_.empty()) {
        // Which gauges lie across each band of rows: a changed area is
        // composed from those alone, not from every gauge of the window.
        const int band = changed_.band();
        band_gauges_.resize(std::size_t((frame_.height() + band - 1) / band));
        for (std::size_t i = 0; i < gauges_.size(); ++i) {
            const Clip part = intersection(gauges_[i].place(), window);
            for (int b = part.y0 / band; !empty(part) && b * band < part.y1; ++b) {
                band_gauges_[std::size_t(b)].push_back(int(i));
            }
        }
    }
    // Each changed row is composed from the top gauge down: a gauge covers
    // what lies beneath it wherever it draws, so a row is done once full,
    // and only what no gauge drew shows the background.
    for (const Clip& area : changed_.rects()) {
        const std::vector<int>& across = band_gauges_[std::size_t(area.y0 / changed_.band())];
        const int width = area.x1 - area.x0;
        for (int y = area.y0; y < area.y1; ++y) {
            Pixel* row = frame_.row(y) + area.x0;
            std::fill(row, row + width, UNDRAWN);
            int open = width;
            for (auto it = across.rbegin(); it != across.rend() && open > 0; ++it) {
                const WindowGauge& g = gauges_[std::size_t(*it)];
                if (g.shown == nullptr) {
                    continue;
                }
                const bool outline = g.shown == &g.outline;
                const Clip place =
                    outline ? Clip{g.outline_x, g.outline_y, g.outline_x + g.outline.width(),
                                   g.outline_y + g.outline.height()}
                            : g.place();
                if (y < place.y0 || y >= place.y1) {
                    continue;
                }
                const int x0 = std::max(place.x0, area.x0);
                const int x1 = std::min(place.x1, area.x1);
                if (x0 >= x1) {
                    continue;
                }
                const Picture& shown = *g.shown;
                const std::int64_t w = std::int64_t(place.x1) - place.x0;
                const std::int64_t h = std::int64_t(place.y1) - place.y0;
                const bool black_through = !outline && g.scaled();
                const Pixel* src = shown.row(int((y - place.y0) * shown.height() / h));
                Pixel* dst = row + (x0 - area.x0);
                if (w == shown.width() && h == shown.height()) {
                    open -= lay_under(dst, src + (x0 - place.x0), x1 - x0, black_through);
                } else {
                    open -= lay_under_scaled(dst, src, x0 - place.x0, x1 - x0, shown.width(), w,
                                             black_through);
                }
            }
            if (open > 0) {
                fill_undrawn(row, background_.row(y) + area.x0, width);
            }
        }
    }
}

} // namespace gaugeview
