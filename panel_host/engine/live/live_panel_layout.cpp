// live_panel_layout.cpp - a panel window's gauges as the layout mode lays
// them out: their boxes, moved and sized where they run, and the window run
// afresh from the edited text.

#include "live_panel.h"

namespace gaugeview {

std::optional<std::string> LivePanel::set_layout(bool on) {
    if (!on) {
        layout_.reset();
        return std::nullopt;
    }
    if (!running_) {
        return std::string("nothing loaded to lay out");
    }
    try {
        layout_ = std::make_unique<LayoutEditor>(static_cast<LayoutSurface&>(*this));
    } catch (const Error& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

int LivePanel::window_width() const {
    return running_ ? unit_of(running_->frame().width()) : 0;
}

int LivePanel::window_height() const {
    return running_ ? unit_of(running_->frame().height()) : 0;
}

int LivePanel::pixel_of(int unit) const {
    return running_ ? running_->units().pixel(unit) : unit;
}

// The unit `pixel` lies in: the last whose first pixel is at or before it,
// and of several units on that one pixel the first.
int LivePanel::unit_of(int pixel) const {
    if (!running_ || running_->units().one_to_one()) {
        return pixel;
    }
    const WindowUnits& u = running_->units();
    const long long product = (long long)pixel * u.units;
    long long unit = product / u.pixels;
    if (product % u.pixels != 0 && product < 0) {
        --unit;
    }
    while (u.pixel(int(unit + 1)) <= pixel) {
        ++unit;
    }
    while (u.pixel(int(unit)) > pixel) {
        --unit;
    }
    // Of several units on one pixel, the first.
    while (u.pixel(int(unit - 1)) == u.pixel(int(unit))) {
        --unit;
    }
    return int(unit);
}

std::vector<GaugeBox> LivePanel::boxes() const {
    std::vector<GaugeBox> boxes;
    if (!running_) {
        return boxes;
    }
    for (const WindowGauge& g : running_->gauges()) {
        boxes.push_back({g.line->number, g.line->line, name_of(g), g.unit_x, g.unit_y, g.unit_width,
                         g.unit_height, g.native_width, g.native_height,
                         g.line->width.has_value() || g.sized});
    }
    return boxes;
}

void LivePanel::place(std::size_t index, int x, int y, int width, int height, bool sized) {
    if (!running_) {
        return;
    }
    running_->place(index, x, y, width, height, sized);
    frame_changed(running_->changed());
}

std::optional<std::string> LivePanel::rebuild(const std::string& text) {
    return replace_with(
        [&] { return parse_panel_window(text, window_->cfg_file, window_->section); });
}

std::optional<std::string> LivePanel::reload_laid_out() {
    if (!layout_->file().changed_on_disk()) {
        return std::nullopt; // the layout's own save: what runs is what the file holds
    }
    if (layout_->modified()) {
        return std::string("the panel.cfg changed on the disk while the layout has unsaved "
                           "changes: reload it (dropping them) or keep them");
    }
    const auto refused =
        replace_with([&] { return load_panel_window(window_->cfg_file, window_->section); });
    if (!refused) {
        layout_->reload();
    }
    return refused;
}

void LivePanel::take_up_layout() {
    if (layout_ || !PanelFile::has_journal(window_->cfg_file)) {
        return;
    }
    if (set_layout(true)) {
        return;
    }
    if (!layout_->file().restored()) {
        set_layout(false); // a journal of other bytes than the file's, dropped
        return;
    }
    log_.say("layout mode on: the unsaved changes of %s taken up from its journal",
             window_->cfg_file.c_str());
}

std::vector<CatalogueEntry> LivePanel::catalogue(int side) const {
    if (!options_.source->list_libraries) {
        return {};
    }
    const std::unique_ptr<GaugeLibraries> libraries = options_.source->open_libraries();
    return gauge_catalogue(options_.source->list_libraries(), *libraries, side);
}

} // namespace gaugeview
