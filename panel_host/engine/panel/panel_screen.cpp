// panel_screen.cpp - every window of a panel.cfg on one screen.

#include "panel_screen.h"

#include <algorithm>

namespace gaugeview {

namespace {

// The picture scaled to the size, nearest pixel.
Picture scaled_to(const Picture& from, ScreenSize size) {
    Picture to(size.width, size.height, 0);
    for (int y = 0; y < size.height; ++y) {
        // Rounds down, so the row stays below from.height(): two rows scaled to four are read as
        // 0, 0, 1, 1. The product is made in 64 bits so that large pictures do not overflow it.
        const Pixel* src = from.row(int(std::int64_t(y) * from.height() / size.height));
        Pixel* dst = to.row(y);
        for (int x = 0; x < size.width; ++x) {
            dst[x] = src[std::int64_t(x) * from.width() / size.width];
        }
    }
    return to;
}

} // namespace

Picture plain_view(ScreenSize size) {
    Picture view(size.width, size.height, VIEW_GROUND);
    // With an odd height the middle row belongs to the ground: of 5 rows, 0 and 1 are sky.
    for (int y = 0; y < size.height / 2; ++y) {
        std::fill(view.row(y), view.row(y) + size.width, VIEW_SKY);
    }
    return view;
}

RunningScreen::RunningScreen(const PanelScreenCfg& cfg, GaugeLibraries& libraries, Options options)
    : cfg_(cfg), options_(std::move(options)) {
    // Shapes, windows_ and the layout's places share one index, the window's position in
    // cfg.windows. The layout needs the size of each background, so it can be made only after the
    // windows are.
    std::vector<WindowShape> shapes;
    for (const PanelWindow& w : cfg.windows) {
        ScreenWindow sw;
        sw.run = std::make_unique<RunningWindow>(w, libraries, options_.trace);
        sw.shown = w.keys.visible;
        shapes.push_back({&w, sw.run->background().width(), sw.run->background().height()});
        windows_.push_back(std::move(sw));
    }
    layout_ = lay_out_screen(shapes, options_.size);
    view_ = options_.view ? scaled_to(*options_.view, options_.size) : plain_view(options_.size);
    // Only the scaled copy is used from here on, so the picture handed in is released.
    options_.view.reset();
    frame_ = view_;
    // Many windows' gauges side by side in one band.
    changed_ = Region(frame_.height(), 16);
}

RunningScreen::~RunningScreen() = default;

void RunningScreen::start() {
    for (ScreenWindow& w : windows_) {
        // Values set before the start are given to each window ahead of its gauges starting.
        for (const auto& [token, value] : variables_) {
            w.run->set_variable(token, value);
        }
        w.run->start(started_);
    }
}

void RunningScreen::pass() {
    // Hidden windows run too, so their frames are current when show() opens them.
    for (ScreenWindow& w : windows_) {
        w.run->pass();
    }
    lay_changes();
}

void RunningScreen::compose() {
    for (ScreenWindow& w : windows_) {
        w.run->compose();
    }
    lay_changes();
}

void RunningScreen::lay_changes() {
    changed_.clear();
    // The first time the whole screen is laid, since no window has been put on the frame yet.
    // Later calls redo only what the shown windows report as changed.
    if (!composed_) {
        composed_ = true;
        changed_.add({0, 0, frame_.width(), frame_.height()});
    } else {
        for (int i = 0; i < windows(); ++i) {
            if (!shown(i)) {
                continue; // composed whole when it opens
            }
            for (const Clip& area : window(i).changed()) {
                changed_.add(on_screen(i, area));
            }
        }
    }
    compose_changed();
}

// Screen pixel sx shows window pixel (sx - x) * W / width, so the window's
// columns [x0, x1) are the screen's from x + ceil(x0 * width / W) up to
// x + ceil(x1 * width / W); rows alike.
Clip RunningScreen::on_screen(int i, Clip area) const {
    const ScreenPlace& p = place(i);
    const std::int64_t fw = window(i).frame().width(), fh = window(i).frame().height();
    // Adding fw - 1 before dividing rounds up. A window 100 wide shown 50 wide at x 10 turns
    // columns [3, 5) into [12, 13): screen pixel 12 shows column 4, and column 3 is not shown at
    // all.
    const auto across = [&](int v) { return p.x + (v * std::int64_t(p.width) + fw - 1) / fw; };
    const auto down = [&](int v) { return p.y + (v * std::int64_t(p.height) + fh - 1) / fh; };
    const std::int64_t x0 = std::max<std::int64_t>({across(area.x0), p.x, 0}),
                       x1 = std::min<std::int64_t>(
                           {across(area.x1), std::int64_t(p.x) + p.width, frame_.width()}),
                       y0 = std::max<std::int64_t>({down(area.y0), p.y, 0}),
                       y1 = std::min<std::int64_t>(
                           {down(area.y1), std::int64_t(p.y) + p.height, frame_.height()});
    // Nothing is left when the area lies off the screen or falls between the shown pixels, as
    // column 3 alone does in a window shown at half size.
    if (x1 <= x0 || y1 <= y0) {
        return {};
    }
    return {int(x0), int(y0), int(x1), int(y1)};
}

void RunningScreen::compose_changed() {
    for (const Clip& area : changed_.rects()) {
        // The view goes back first. lay() leaves see-through pixels alone, so without this they
        // would keep what an earlier frame had there.
        for (int y = area.y0; y < area.y1; ++y) {
            std::copy(view_.row(y) + area.x0, view_.row(y) + area.x1, frame_.row(y) + area.x0);
        }
        // Back to front: a later window covers an earlier one. Every shown window is laid again
        // within the area, not just the changed one, because they may overlap.
        for (const int i : layout_.order) {
            const ScreenWindow& w = windows_[std::size_t(i)];
            if (w.shown) {
                lay(w, layout_.places[std::size_t(i)], area);
            }
        }
    }
}

void RunningScreen::lay(const ScreenWindow& w, const ScreenPlace& place, Clip area) {
    const Picture& window = w.run->frame();
    const Picture& background = w.run->background();
    // Cut to both the window's place and the area, so nothing outside the area is touched. The far
    // edges are summed in 64 bits, as place plus size could exceed int.
    const int x0 = std::max(place.x, area.x0),
              x1 = int(std::min<std::int64_t>(std::int64_t(place.x) + place.width, area.x1));
    const int y0 = std::max(place.y, area.y0),
              y1 = int(std::min<std::int64_t>(std::int64_t(place.y) + place.height, area.y1));
    for (int sy = y0; sy < y1; ++sy) {
        // Rounds down, the counterpart of the rounding up in on_screen(). The two must agree, or a
        // changed area would miss pixels at its edges.
        const int wy = int((std::int64_t(sy) - place.y) * window.height() / place.height);
        const Pixel* src = window.row(wy);
        const Pixel* under = background.row(wy);
        Pixel* dst = frame_.row(sy);
        for (int sx = x0; sx < x1; ++sx) {
            const int wx = int((std::int64_t(sx) - place.x) * window.width() / place.width);
            // The background's pure black, where no gauge covers it, is
            // the window's see-through part.
            if (src[wx] != 0 || under[wx] != 0) {
                dst[sx] = src[wx];
            }
        }
    }
}

void RunningScreen::stop() {
    // Windows stop in the reverse of the order they started in. The whole screen is then laid
    // again from the frames they leave.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        it->run->stop();
    }
    changed_.clear();
    changed_.add({0, 0, frame_.width(), frame_.height()});
    compose_changed();
}

void RunningScreen::show(int i, bool shown) {
    windows_[std::size_t(i)].shown = shown;
    changed_.clear();
    const Picture& f = window(i).frame();
    // The window's whole place is redone either way: opening lays its current frame, hiding brings
    // back the view and the windows beneath.
    changed_.add(on_screen(i, {0, 0, f.width(), f.height()}));
    compose_changed();
}

int RunningScreen::window_numbered(int number) const {
    // Gives the index, not the number: with sections numbered 0 and 2 loaded in that order, number
    // 2 gives index 1. No match gives -1.
    for (int i = 0; i < windows(); ++i) {
        if (window(i).window().section == window_section_name(number)) {
            return i;
        }
    }
    return -1;
}

void RunningScreen::set_variable(std::uint32_t token, double value) {
    // Kept here as well as passed on, for start() to hand out again and for variable() to read; a
    // token never set reads as 0.
    variables_[token] = value;
    for (ScreenWindow& w : windows_) {
        w.run->set_variable(token, value);
    }
}

double RunningScreen::variable(std::uint32_t token) const {
    const auto it = variables_.find(token);
    return it == variables_.end() ? 0.0 : it->second;
}

bool RunningScreen::window_point(int i, int sx, int sy, int& wx, int& wy) const {
    const ScreenPlace& p = place(i);
    const std::int64_t dx = std::int64_t(sx) - p.x, dy = std::int64_t(sy) - p.y;
    // Outside the place, wx and wy are left as they were.
    if (dx < 0 || dy < 0 || dx >= p.width || dy >= p.height) {
        return false;
    }
    // The same rounding as in lay(), so the point found is the window pixel seen there.
    wx = int(dx * window(i).frame().width() / p.width);
    wy = int(dy * window(i).frame().height() / p.height);
    return true;
}

std::optional<RunningScreen::Reach> RunningScreen::reach(int sx, int sy,
                                                         std::uint32_t action) const {
    // Front to back, the reverse of the drawing order, so the topmost window is asked first. One
    // that has nothing for this action at the point lets the search go on to those beneath.
    for (auto it = layout_.order.rbegin(); it != layout_.order.rend(); ++it) {
        int wx = 0, wy = 0;
        if (!shown(*it) || !window_point(*it, sx, sy, wx, wy)) {
            continue;
        }
        if (const auto in = window(*it).reach(wx, wy, action)) {
            return Reach{*it, *in};
        }
    }
    return std::nullopt;
}

std::optional<RunningScreen::Reach> RunningScreen::click(int sx, int sy, std::uint32_t action) {
    const auto reached = reach(sx, sy, action);
    if (!reached) {
        return std::nullopt;
    }
    int wx = 0, wy = 0;
    // The result can be ignored: reach() has already found the point inside this window.
    window_point(reached->window, sx, sy, wx, wy);
    const auto in = window(reached->window).click(wx, wy, action);
    return in ? std::optional<Reach>(Reach{reached->window, *in}) : std::nullopt;
}

std::vector<std::string> RunningScreen::problems() const {
    std::vector<std::string> all;
    for (const ScreenWindow& w : windows_) {
        all.insert(all.end(), w.run->problems().begin(), w.run->problems().end());
    }
    return all;
}

std::vector<std::string> RunningScreen::warnings() const {
    // The layout's own warnings come first, then those of the windows in their cfg order.
    std::vector<std::string> all = layout_.warnings;
    for (const ScreenWindow& w : windows_) {
        all.insert(all.end(), w.run->warnings().begin(), w.run->warnings().end());
    }
    return all;
}

int RunningScreen::gauges_drawn() const {
    int n = 0;
    // Hidden windows are counted too.
    for (const ScreenWindow& w : windows_) {
        n += w.run->gauges_drawn();
    }
    return n;
}

} // namespace gaugeview
