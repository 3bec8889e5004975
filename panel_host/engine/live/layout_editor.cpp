// layout_editor.cpp - a panel window's gauges laid out by hand.

#include "layout_editor.h"

#include <algorithm>
#include <cstdlib>

#include "engine/live/live_view.h"

namespace gaugeview {

namespace {

// The right and bottom edges are exclusive: a box at 10 with a width of 5 covers 10 to 14 and has
// x1 = 15. contains() and overlaps() count on this, so boxes that merely touch do not overlap.
LayoutRect rect_of(const GaugeBox& b) {
    return {b.x, b.y, b.x + b.width, b.y + b.height};
}

bool contains(const LayoutRect& r, int x, int y) {
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

bool overlaps(const LayoutRect& a, const LayoutRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The far edge is reckoned from the near one, not from the middle, so that an odd side keeps its
// full length: a side of 7 about 100 would run from 97 up to 104, exclusive.
LayoutRect handle_at(int x, int y) {
    const int h = LayoutEditor::HANDLE;
    return {x - h / 2, y - h / 2, x - h / 2 + h, y - h / 2 + h};
}

// The corner handles of a box: top-left, top-right, bottom-left,
// bottom-right.
std::vector<LayoutRect> handles_of(const LayoutRect& r) {
    // The index in this list is the corner number that press() stores and sized_box() decodes, so
    // the order must stay. The "- 1" centres a handle on the last unit inside the box, as x1 and
    // y1 lie just outside.
    return {handle_at(r.x0, r.y0), handle_at(r.x1 - 1, r.y0), handle_at(r.x0, r.y1 - 1),
            handle_at(r.x1 - 1, r.y1 - 1)};
}

// The candidate nearest to `edge` within the snap's reach, as an offset.
std::optional<int> pull(int edge, const std::vector<int>& candidates) {
    std::optional<int> best;
    for (const int c : candidates) {
        const int d = c - edge;
        // A strict comparison: of two candidates equally near, the earlier one stays.
        if (std::abs(d) <= LayoutEditor::SNAP_DISTANCE &&
            (!best || std::abs(d) < std::abs(*best))) {
            best = d;
        }
    }
    return best;
}

} // namespace

LayoutEditor::LayoutEditor(LayoutSurface& surface)
    : surface_(surface), file_(std::make_unique<PanelFile>(surface.cfg_file(), true)) {
    // Restored changes are in the text but not yet on the surface, so follow_text() has to bring
    // them there. It may replace this message with a problem of its own.
    if (file_->restored()) {
        problem_ = "the changes not saved when the layout last ended (the gauge host going "
                   "down with them) are back, with their history";
        follow_text();
    }
}

std::optional<GaugeBox> LayoutEditor::box_of(int number) const {
    for (const GaugeBox& b : boxes()) {
        if (b.number == number) {
            return b;
        }
    }
    return std::nullopt;
}

// Searched from the last box back, so that where boxes overlap the later one is hit. -1 means no
// gauge is there.
int LayoutEditor::gauge_at(int x, int y) const {
    const std::vector<GaugeBox> all = boxes();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (contains(rect_of(*it), x, y)) {
            return it->number;
        }
    }
    return -1;
}

// ------------------------------------------------------------ the mouse

void LayoutEditor::press(int x, int y, bool ctrl) {
    pointer(x, y);
    drag_ = Drag{};
    drag_.from_x = drag_.to_x = x;
    drag_.from_y = drag_.to_y = y;
    // Handles are tried before gauges, because about half of each sticks out of its box and may
    // lie over a neighbour. With Ctrl they are passed over, so that the click can still take the
    // gauge out of the selection.
    if (selected_.size() == 1 && !ctrl) {
        if (const auto b = box_of(selected_[0])) {
            const std::vector<LayoutRect> handles = handles_of(rect_of(*b));
            for (int corner = 0; corner < 4; ++corner) {
                if (contains(handles[std::size_t(corner)], x, y)) {
                    drag_.kind = Drag::size;
                    drag_.corner = corner;
                    drag_.before = {*b};
                    return;
                }
            }
        }
    }
    const int number = gauge_at(x, y);
    if (number < 0) {
        drag_.kind = Drag::band; // with Ctrl, what it takes is added to the selection
        if (!ctrl) {
            selected_.clear();
        }
        return;
    }
    const auto at = std::find(selected_.begin(), selected_.end(), number);
    if (ctrl && at != selected_.end()) {
        selected_.erase(at);
        return; // taken out of the selection: nothing to drag
    }
    // A plain press on a gauge already selected changes nothing here: the whole selection stays,
    // so that several gauges can be dragged by any one of them.
    if (ctrl) {
        selected_.push_back(number);
    } else if (at == selected_.end()) {
        selected_ = {number};
    }
    drag_.kind = Drag::move;
    // The boxes as they stood at the press. Each later step is reckoned from these and the whole
    // distance, never from the boxes already moved, so steps and snaps do not add up.
    for (const GaugeBox& b : boxes()) {
        if (std::find(selected_.begin(), selected_.end(), b.number) != selected_.end()) {
            drag_.before.push_back(b);
        }
    }
}

// Returns the distance to move by, corrected so that an edge meets a snap line. A box from 10 to
// 30 moved by 47 lands on 57 and 77; with another gauge's edge at 60, and 3 within reach, it moves
// by 50 instead.
std::pair<int, int> LayoutEditor::snapped(LayoutRect moved, int dx, int dy) const {
    std::vector<int> xs = {0, surface_.window_width()};
    std::vector<int> ys = {0, surface_.window_height()};
    for (const GaugeBox& b : boxes()) {
        // Selected gauges offer no edges: they move along, and would otherwise pull the selection
        // back to where it is.
        if (std::find(selected_.begin(), selected_.end(), b.number) == selected_.end()) {
            xs.insert(xs.end(), {b.x, b.x + b.width});
            ys.insert(ys.end(), {b.y, b.y + b.height});
        }
    }
    // The nearer of the two pulls wins, the left or top edge on a tie. Each axis is settled by
    // itself, so one may snap while the other does not.
    const auto best = [](std::optional<int> a, std::optional<int> b) {
        return !a ? b : !b ? a : std::abs(*a) <= std::abs(*b) ? a : b;
    };
    const auto px = best(pull(moved.x0 + dx, xs), pull(moved.x1 + dx, xs));
    const auto py = best(pull(moved.y0 + dy, ys), pull(moved.y1 + dy, ys));
    return {dx + px.value_or(0), dy + py.value_or(0)};
}

LayoutRect LayoutEditor::sized_box(const GaugeBox& box, int corner, int dx, int dy, bool keep,
                                   bool use_snap) const {
    LayoutRect r = rect_of(box);
    const bool left = corner == 0 || corner == 2;
    const bool top = corner == 0 || corner == 1;
    // References into `r`: writing ex and ey moves the dragged corner, while the two opposite
    // edges stay put.
    int& ex = left ? r.x0 : r.x1;
    int& ey = top ? r.y0 : r.y1;
    ex += dx;
    ey += dy;
    if (use_snap) {
        // The moving corner pulled onto the nearest edges.
        const auto [sx, sy] = snapped({ex, ey, ex, ey}, 0, 0);
        ex += sx;
        ey += sy;
    }
    // At least a pixel each way, the fixed corner where it was.
    if (r.x1 - r.x0 < 1) {
        ex = left ? r.x1 - 1 : r.x0 + 1;
    }
    if (r.y1 - r.y0 < 1) {
        ey = top ? r.y1 - 1 : r.y0 + 1;
    }
    // The width leads and the height follows, rounded to the nearest: 200 by 100 made 150 wide
    // gives (15000 + 100) / 200 = 75. This replaces the vertical drag and its snap; only the
    // horizontal ones count.
    if (keep && box.width > 0 && box.height > 0) {
        const int w = r.x1 - r.x0;
        const int h = std::max(1, int((std::int64_t(w) * box.height + box.width / 2) / box.width));
        ey = top ? r.y1 - h : r.y0 + h;
    }
    return r;
}

void LayoutEditor::drag(int x, int y, bool shift, bool alt) {
    pointer(x, y);
    // Kept because release() is not told of the keys and must reach the same snap as the last drag
    // did.
    alt_ = alt;
    if (drag_.kind == Drag::none) {
        return;
    }
    drag_.to_x = x;
    drag_.to_y = y;
    const int dx = x - drag_.from_x, dy = y - drag_.from_y;
    const bool use_snap = snap_ && !alt;
    const std::vector<GaugeBox> all = boxes();
    // The surface places by position in boxes(), while a drag remembers gauge numbers. A number no
    // longer found gives all.size(), which the callers test for.
    const auto index_of = [&](int number) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].number == number) {
                return i;
            }
        }
        return all.size();
    };
    if (drag_.kind == Drag::move && !drag_.before.empty()) {
        // The selection snaps as one rectangle and every gauge moves by the same distance, so the
        // spaces between them are kept.
        LayoutRect bound = rect_of(drag_.before[0]);
        for (const GaugeBox& b : drag_.before) {
            const LayoutRect r = rect_of(b);
            bound = {std::min(bound.x0, r.x0), std::min(bound.y0, r.y0), std::max(bound.x1, r.x1),
                     std::max(bound.y1, r.y1)};
        }
        const auto [sx, sy] = use_snap ? snapped(bound, dx, dy) : std::pair{dx, dy};
        // The snapped distance replaces the pointer's own, so release() writes exactly what is
        // shown. A resize keeps the raw pointer instead, and release() runs sized_box() on it
        // again with the same `keep` and snap.
        drag_.to_x = drag_.from_x + sx;
        drag_.to_y = drag_.from_y + sy;
        for (const GaugeBox& b : drag_.before) {
            const std::size_t i = index_of(b.number);
            if (i < all.size()) {
                surface_.place(i, b.x + sx, b.y + sy, b.width, b.height, b.sized);
            }
        }
    } else if (drag_.kind == Drag::size) {
        const GaugeBox& b = drag_.before[0];
        const LayoutRect r = sized_box(b, drag_.corner, dx, dy, shift, use_snap);
        drag_.keep = shift;
        const std::size_t i = index_of(b.number);
        if (i < all.size()) {
            surface_.place(i, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, true);
        }
    }
}

void LayoutEditor::release() {
    // The drag is copied and ended before anything is written, so none is left under way even if
    // the edit is refused.
    const Drag d = drag_;
    drag_ = Drag{};
    const std::string& section = surface_.section();
    PanelText& text = file_->text();
    const int dx = d.to_x - d.from_x, dy = d.to_y - d.from_y;
    if (d.kind == Drag::move && !d.before.empty() && (dx != 0 || dy != 0)) {
        std::vector<int> numbers;
        for (const GaugeBox& b : d.before) {
            numbers.push_back(b.number);
        }
        // While the mouse moves, drag() only places boxes on the surface; the text changes here,
        // in one shift by the whole distance.
        edit([&] { return text.shift(section, dx, dy, numbers); });
        return;
    }
    if (d.kind == Drag::size && (dx != 0 || dy != 0)) {
        const LayoutRect r = sized_box(d.before[0], d.corner, dx, dy, d.keep, snap_ && !alt_);
        edit([&] {
            return text.set_place(section, d.before[0].number, r.x0, r.y0, r.x1 - r.x0,
                                  r.y1 - r.y0);
        });
        return;
    }
    if (d.kind == Drag::band) {
        // The band may be drawn in any direction: from 50 back to 20 it covers 20 to 50. The + 1
        // gives a click without movement a band one unit wide. Touching a gauge is enough to take
        // it, and those selected already are not added twice.
        const LayoutRect band{std::min(d.from_x, d.to_x), std::min(d.from_y, d.to_y),
                              std::max(d.from_x, d.to_x) + 1, std::max(d.from_y, d.to_y) + 1};
        for (const GaugeBox& b : boxes()) {
            if (overlaps(band, rect_of(b)) &&
                std::find(selected_.begin(), selected_.end(), b.number) == selected_.end()) {
                selected_.push_back(b.number);
            }
        }
    }
    follow_text(); // a drag of no distance, or refused: the places as written
}

// ------------------------------------------------------------ keys and edits

bool LayoutEditor::nudge(int dx, int dy, bool big) {
    if (selected_.empty()) {
        return false;
    }
    // Nudges go by exact units and do not snap, whatever the snap setting.
    const int step = big ? BIG_STEP : 1;
    return edit(
        [&] { return file_->text().shift(surface_.section(), dx * step, dy * step, selected_); });
}

void LayoutEditor::select_next(bool back) {
    const std::vector<GaugeBox> all = boxes();
    if (all.empty()) {
        return;
    }
    // With nothing selected the start lies just outside the list, so one step reaches its first or
    // last box: of 4 boxes, -1 goes to 0, and 4 goes back to 3.
    long at = back ? long(all.size()) : -1;
    if (!selected_.empty()) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].number == selected_.back()) {
                at = long(i);
            }
        }
    }
    const long n = long(all.size());
    // Adding n before the second % wraps backwards too: from 0 of 4, -1 % 4 is -1 in C++, and (-1
    // + 4) % 4 is 3.
    at = ((back ? at - 1 : at + 1) % n + n) % n;
    selected_ = {all[std::size_t(at)].number};
}

bool LayoutEditor::remove_selected() {
    // A copy, because every edit() ends in follow_text(), which drops numbers from selected_ while
    // this loop runs.
    std::vector<int> numbers = selected_;
    std::sort(numbers.rbegin(), numbers.rend()); // the later first: the numbers before stay
    bool changed = false;
    for (const int n : numbers) {
        // edit() stands left of the ||, so it runs for each number even after one removal has
        // succeeded.
        changed = edit([&] { return file_->text().remove(surface_.section(), n); }) || changed;
    }
    selected_.clear();
    return changed;
}

bool LayoutEditor::reorder_selected(int step) {
    if (selected_.size() != 1) {
        return false;
    }
    const std::vector<GaugeBox> all = boxes();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The neighbour in the direction of the step; the first gauge has none before it and the
        // last none after it, and then nothing is edited.
        const long other = long(i) + (step > 0 ? 1 : -1);
        if (all[i].number == selected_[0] && other >= 0 && other < long(all.size())) {
            const int number = all[std::size_t(other)].number;
            if (edit([&] {
                    return file_->text().reorder(surface_.section(), selected_[0], step);
                })) {
                // The moved gauge now bears its neighbour's number, read before the edit, so the
                // selection stays on the same gauge.
                selected_ = {number};
                return true;
            }
        }
    }
    return false;
}

bool LayoutEditor::add_gauge(const std::string& library) {
    int number = -1;
    const bool added = edit([&] {
        // Put where the pointer was last, but not left of or above the window's origin. Without a
        // size in its line, follow_text() falls back on the gauge's native size.
        number = file_->text().add(surface_.section(),
                                   {library, std::max(0, pointer_x_), std::max(0, pointer_y_),
                                    std::nullopt, std::nullopt});
        return true;
    });
    // `added` is false only when add() threw an Error; the number is then still -1 and must not be
    // selected.
    if (added) {
        selected_ = {number};
    }
    return added;
}

bool LayoutEditor::undo() {
    // Undo and redo go through edit() like other changes, so the journal and the surface follow
    // them as well.
    return edit([&] { return file_->text().undo(); });
}

bool LayoutEditor::redo() {
    return edit([&] { return file_->text().redo(); });
}

// The way by which the editor's commands change the text. An Error becomes problem_ and counts as
// no change; the journal is written only after a real one. The surface is matched to the text in
// either case, which puts the boxes of a refused drag back where the text has them.
bool LayoutEditor::edit(const std::function<bool()>& change) {
    bool changed = false;
    try {
        changed = change();
        problem_.clear();
    } catch (const Error& error) {
        problem_ = error.what();
    }
    if (changed) {
        file_->write_journal();
    }
    follow_text();
    return changed;
}

// Brings the surface in line with the text, which is what counts. If the window cannot be read
// from the text, the surface and the selection stay as they are and problem_ says why.
void LayoutEditor::follow_text() {
    PanelWindow w;
    try {
        w = file_->text().window(surface_.section());
    } catch (const Error& error) {
        problem_ = error.what();
        return;
    }
    const std::vector<GaugeBox> all = boxes();
    // The same gauges on the same lines in the same order need only be placed; anything else calls
    // for a rebuild. Unequal counts end the loop before it starts, so w.gauges[i] stays in range.
    bool same = w.gauges.size() == all.size();
    for (std::size_t i = 0; same && i < all.size(); ++i) {
        same = w.gauges[i].number == all[i].number && w.gauges[i].line == all[i].line;
    }
    if (!same) {
        if (const auto why = surface_.rebuild(file_->text().bytes())) {
            problem_ = *why;
        }
    } else {
        for (std::size_t i = 0; i < all.size(); ++i) {
            const PanelGaugeLine& g = w.gauges[i];
            const GaugeBox& b = all[i];
            // The written size comes first, then the native one if known, then the present one. A
            // line without a size whose native width is 120, stretched to 150 by a refused drag,
            // thus goes back to 120.
            const int width = g.width ? *g.width : b.native_width > 0 ? b.native_width : b.width;
            const int height = g.height              ? *g.height
                               : b.native_height > 0 ? b.native_height
                                                     : b.height;
            if (b.x != g.x || b.y != g.y || b.width != width || b.height != height ||
                b.sized != g.width.has_value()) {
                surface_.place(i, g.x, g.y, width, height, g.width.has_value());
            }
        }
    }
    // Numbers the text no longer has are dropped, so that later edits do not name a gauge that is
    // gone.
    std::erase_if(selected_, [&](int n) {
        return std::none_of(w.gauges.begin(), w.gauges.end(),
                            [&](const PanelGaugeLine& g) { return g.number == n; });
    });
}

bool LayoutEditor::save() {
    try {
        file_->save();
        problem_.clear();
        return true;
    } catch (const Error& error) {
        problem_ = error.what();
        return false;
    }
}

// The selection is cleared because a number may mean another gauge in the file read anew. problem_
// is cleared before follow_text(), which may set it again.
void LayoutEditor::reload() {
    file_->reload();
    selected_.clear();
    problem_.clear();
    follow_text();
}

// ------------------------------------------------------------ what is shown

LayoutMarks LayoutEditor::marks() const {
    // Edges are converted, not sizes, so two boxes that share an edge also share its pixel.
    const auto shown = [&](const LayoutRect& r) {
        return LayoutRect{surface_.pixel_of(r.x0), surface_.pixel_of(r.y0), surface_.pixel_of(r.x1),
                          surface_.pixel_of(r.y1)};
    };
    LayoutMarks m;
    for (const GaugeBox& b : boxes()) {
        m.gauges.push_back(shown(rect_of(b)));
        if (std::find(selected_.begin(), selected_.end(), b.number) != selected_.end()) {
            m.selected.push_back(shown(rect_of(b)));
            // Handles are shown only for a single selected gauge, as press() grasps them only
            // then.
            if (selected_.size() == 1) {
                for (const LayoutRect& h : handles_of(rect_of(b))) {
                    m.handles.push_back(shown(h));
                }
            }
        }
    }
    if (drag_.kind == Drag::band) {
        // The same rectangle release() selects by, so what the band touches on screen is what it
        // takes.
        m.band = shown(LayoutRect{
            std::min(drag_.from_x, drag_.to_x), std::min(drag_.from_y, drag_.to_y),
            std::max(drag_.from_x, drag_.to_x) + 1, std::max(drag_.from_y, drag_.to_y) + 1});
    }
    return m;
}

std::vector<std::string> LayoutEditor::readout() const {
    const int zoom = zoom_;
    std::vector<std::string> lines;
    const auto px = [&](int unit) { return surface_.pixel_of(unit) * zoom; };
    // The difference of two converted edges, since rounding depends on the position: if pixel_of
    // halved and rounded down, 3 units from 1 would span 2 - 0 = 2 pixels, while 3 converted alone
    // would give 1.
    const auto span = [&](int from, int size) {
        return (surface_.pixel_of(from + size) - surface_.pixel_of(from)) * zoom;
    };
    lines.push_back(formatted("layout: pointer at %d, %d (pixels %d, %d); snap %s", pointer_x_,
                              pointer_y_, px(pointer_x_), px(pointer_y_),
                              snap_ ? (alt_ ? "held off (Alt)" : "on") : "off"));
    const std::vector<GaugeBox> all = boxes();
    std::vector<GaugeBox> chosen;
    for (const GaugeBox& b : all) {
        if (std::find(selected_.begin(), selected_.end(), b.number) != selected_.end()) {
            chosen.push_back(b);
        }
    }
    if (chosen.empty()) {
        lines.push_back("no gauge selected: click one, or Tab");
    } else if (chosen.size() == 1) {
        const GaugeBox& b = chosen[0];
        lines.push_back(formatted("%s at %d, %d, %d by %d (pixels %d, %d, %d by %d)",
                                  b.name.c_str(), b.x, b.y, b.width, b.height, px(b.x), px(b.y),
                                  span(b.x, b.width), span(b.y, b.height)));
        // The line as it stands, or as the drag will leave it.
        PanelText preview = file_->text();
        try {
            if (dragging()) {
                // Tried on the copy, so the file's own text stays untouched until release(). A
                // gauge without a size of its own passes none, and its line is previewed without
                // one.
                preview.set_place(surface_.section(), b.number, b.x, b.y,
                                  b.sized ? std::optional(b.width) : std::nullopt,
                                  b.sized ? std::optional(b.height) : std::nullopt);
            }
            lines.push_back("writes: " + preview.line(b.line));
        } catch (const Error& error) {
            lines.push_back(std::string("cannot write: ") + error.what());
        }
    } else {
        LayoutRect bound = rect_of(chosen[0]);
        for (const GaugeBox& b : chosen) {
            const LayoutRect r = rect_of(b);
            bound = {std::min(bound.x0, r.x0), std::min(bound.y0, r.y0), std::max(bound.x1, r.x1),
                     std::max(bound.y1, r.y1)};
        }
        lines.push_back(formatted("%zu gauges selected, together at %d, %d, %d by %d (pixels %d, "
                                  "%d, %d by %d)",
                                  chosen.size(), bound.x0, bound.y0, bound.x1 - bound.x0,
                                  bound.y1 - bound.y0, px(bound.x0), px(bound.y0),
                                  span(bound.x0, bound.x1 - bound.x0),
                                  span(bound.y0, bound.y1 - bound.y0)));
    }
    // The reason a file cannot be saved takes the place of the saved or unsaved line, which would
    // offer Ctrl+S in vain.
    if (file_->not_saveable()) {
        lines.push_back("cannot be saved: " + *file_->not_saveable());
    } else {
        lines.push_back(modified() ? "unsaved changes (Ctrl+S saves, Ctrl+Z undoes)"
                                   : "saved as the file holds it");
    }
    if (!problem_.empty()) {
        lines.push_back(problem_);
    }
    return lines;
}

} // namespace gaugeview
