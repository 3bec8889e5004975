// host_drawing.cpp - the panel host's drawing: the pictures a draw puts on
// the panel listed from the element tree, compared with the last draw's,
// and only what differs drawn again; the default panel.

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/host/host_text.h"
#include "engine/host/needle_dial.h"
#include "engine/host/panel_host.h"
#include "engine/pictures/layers.h"
#include "engine/pictures/turned_rows.h"
#include "engine/pictures/turned_sprite.h"
#include "lib/formats/record_limits.h"

namespace gaugeview {

using host_text::address;
using host_text::hex;
using host_text::word;

void PanelHost::draw_elements(ElementHeader* root) {
    record("draw_elements", false, {word(root)});
    if (!take_root("draw_elements", root)) {
        return;
    }
    if (!installed_) {
        fault("draw_elements was called before install_elements");
        return;
    }
    // Listed into a buffer kept from pass to pass and swapped with the last
    // list, room for one picture an element: a long run allocates nothing.
    std::vector<DrawnPicture>& list = listing_;
    list.clear();
    list.reserve(states_.size());
    list_element(root_, 0, list);
    // What differs from the last draw: the pictures from the first one that
    // is not the same (a changed list) or each one that is not (the same
    // length), where they lay and where they lie. Outside that region every
    // pixel is drawn by the same pictures in the same order as before.
    region_.clear();
    runs_.clear();
    changed_.clear();
    if (!drawn_known_ || !fault_.empty()) {
        region_.add(gauge_area());
    } else if (list.size() == drawn_.size()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const DrawnPicture& now = list[i];
            const DrawnPicture& was = drawn_[i];
            if (now == was) {
                continue;
            }
            if (now.sprite && was.sprite && now.picture == was.picture && now.x == was.x &&
                now.y == was.y && now.pivot_x == was.pivot_x && now.pivot_y == was.pivot_y &&
                now.transparent == was.transparent) {
                // A needle turned about the same place: the pixels its two
                // turns draw otherwise, and no more.
                if (const auto* moved = turned_->changes(*was.sprite, *now.sprite, gauge_area())) {
                    runs_.insert(runs_.end(), moved->begin(), moved->end());
                    continue;
                }
            }
            cover(now);
            cover(was);
        }
    } else {
        std::size_t first = 0;
        while (first < list.size() && first < drawn_.size() && list[first] == drawn_[first]) {
            ++first;
        }
        for (std::size_t i = first; i < list.size(); ++i) {
            cover(list[i]);
        }
        for (std::size_t i = first; i < drawn_.size(); ++i) {
            cover(drawn_[i]);
        }
    }
    drawn_known_ = fault_.empty();
    drawn_.swap(list);
    last_change_.reset();
    if (region_.empty() && runs_.empty()) {
        return;
    }
    ++redraws_;
    for (const Clip& area : region_.rects()) {
        redraw(area);
    }
    // The rows a moved needle's changes lie in are asked of the memory all
    // at once, before the first is drawn: a window's gauges' pictures do not
    // stay in the cache, and one row waited for at a time costs more than
    // all their pixels.
    for (const Clip& run : runs_) {
        for (int y = run.y0; y < run.y1; ++y) {
            _mm_prefetch(reinterpret_cast<const char*>(panel_picture_.row(y) + run.x0),
                         _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(panel_picture_.row(y) + run.x1 - 1),
                         _MM_HINT_T0);
        }
    }
    for (const Clip& run : runs_) {
        redraw(run);
    }
}

void PanelHost::redraw(Clip area) {
    pixels_redrawn_ += std::uint64_t(area.x1 - area.x0) * std::uint64_t(area.y1 - area.y0);
    ++areas_redrawn_;
    // The rows as they were, to find what the redraw changed.
    const std::size_t width = std::size_t(area.x1 - area.x0);
    if (before_.size() < width * std::size_t(area.y1 - area.y0)) {
        before_.resize(width * std::size_t(area.y1 - area.y0));
    }
    // Kept and restored in one go: the panel beneath, or UNDRAWN alone.
    for (int y = area.y0; y < area.y1; ++y) {
        Pixel* row = panel_picture_.row(y) + area.x0;
        Pixel* kept = &before_[std::size_t(y - area.y0) * width];
        if (alone_) {
            for (std::size_t i = 0; i < width; ++i) {
                kept[i] = row[i];
                row[i] = UNDRAWN;
            }
        } else {
            const Pixel* under = background_.row(y) + area.x0;
            for (std::size_t i = 0; i < width; ++i) {
                kept[i] = row[i];
                row[i] = under[i];
            }
        }
    }
    for (const DrawnPicture& d : drawn_) {
        if (empty(intersection(d.bounds, area))) {
            continue;
        }
        if (d.sprite) {
            d.sprite->draw(panel_picture_, area);
        } else if (d.turned) {
            draw_turned_rows(panel_picture_, *d.picture, *d.rows, d.transparent, area);
        } else {
            draw_straight(panel_picture_, *d.picture, d.x, d.y, d.transparent, area);
        }
    }
    note_changed(area);
}

void PanelHost::note(Clip changed) {
    changed_.add(changed);
    last_change_ = last_change_ ? bounding(*last_change_, changed) : changed;
    changes_ = bounding(changes_, changed);
}

void PanelHost::note_changed(Clip area) {
    // Runs of changed pixels, row by row; a run ends at a gap this wide, so
    // the two edges of a turned needle's hub are told apart from its middle.
    constexpr int GAP = 12;
    const int width = area.x1 - area.x0;
    if (width <= GAP) {
        // Narrower than a gap (a moved needle's changes): from the first
        // to the last changed pixel of its rows, in one.
        Clip part{area.x1, area.y1, area.x0, area.y0};
        for (int y = area.y0; y < area.y1; ++y) {
            const Pixel* now = panel_picture_.row(y) + area.x0;
            const Pixel* was = &before_[std::size_t(y - area.y0) * std::size_t(width)];
            int first = 0;
            while (first < width && now[first] == was[first]) {
                ++first;
            }
            if (first == width) {
                continue;
            }
            int last = width;
            while (now[last - 1] == was[last - 1]) {
                --last;
            }
            part = Clip{std::min(part.x0, area.x0 + first), std::min(part.y0, y),
                        std::max(part.x1, area.x0 + last), std::max(part.y1, y + 1)};
        }
        if (!empty(part)) {
            note(part);
        }
        return;
    }
    for (int y = area.y0; y < area.y1; ++y) {
        const Pixel* now = panel_picture_.row(y) + area.x0;
        const Pixel* was = &before_[std::size_t(y - area.y0) * std::size_t(width)];
        int x = 0;
        while (x < width) {
            x += same_pixels(now + x, was + x, width - x);
            if (x == width) {
                break;
            }
            const int begin = x;
            int end = x + 1;
            for (++x; x < width && x - end < GAP; ++x) {
                if (now[x] != was[x]) {
                    end = x + 1;
                }
            }
            x = end;
            note(Clip{area.x0 + begin, y, area.x0 + end, y + 1});
        }
    }
}

void PanelHost::cover(const DrawnPicture& d) {
    if (d.sprite) {
        add_sprite_cover(region_, *d.sprite, d.bounds);
    } else if (d.turned) {
        add_turned_cover(region_, *d.rows, d.bounds);
    } else {
        region_.add(d.bounds);
    }
}

bool PanelHost::DrawnPicture::operator==(const DrawnPicture& other) const {
    // The turn bit for bit: a NaN is the same turn as itself.
    return picture == other.picture && x == other.x && y == other.y && pivot_x == other.pivot_x &&
           pivot_y == other.pivot_y && std::memcmp(&turn, &other.turn, sizeof turn) == 0 &&
           turned == other.turned && transparent == other.transparent;
}

void PanelHost::list_element(ElementHeader* element, int depth, std::vector<DrawnPicture>& list) {
    ElementState* state = state_of(element);
    if (state == nullptr) {
        fault("the element tree changed: " + address(element) + " was not in it at load");
        return;
    }
    if ((element->image_flags & NOT_DRAWN) != 0) {
        return;
    }
    const Picture* picture = picture_for(element->bitmap_id);
    if (picture == nullptr) {
        fault("an element now names bitmap " + hex(element->bitmap_id) +
              ", which was not loaded with the gauge");
        return;
    }
    const bool transparent = (element->image_flags & TRANSPARENT_BIT) != 0;
    const Clip clip = gauge_area();
    // Places and pivots are whatever the library holds, anywhere in 32 bits:
    // work the position out in 64 bits and leave out what cannot reach the
    // gauge, so the drawing routines only ever see coordinates near the picture.
    const bool needle = element->kind == ELEMENT_NEEDLE;
    const std::int64_t x =
        std::int64_t(gauge_x_) + element->place_x - (needle ? 0 : element->pivot_x);
    const std::int64_t y =
        std::int64_t(gauge_y_) + element->place_y - (needle ? 0 : element->pivot_y);
    // A needle turns about its place; its pivot lies in its bitmap (checked at
    // load), so no pixel of it lies further out than the bitmap's two sides.
    const std::int64_t reach = needle ? std::int64_t(picture->width()) + picture->height() : 0;
    const bool reaches_gauge = x - reach < clip.x1 && x + picture->width() + reach > clip.x0 &&
                               y - reach < clip.y1 && y + picture->height() + reach > clip.y0;
    if (needle && !pivot_in_bitmap(*element, *picture)) {
        fault("a needle's pivot now lies outside its bitmap " + hex(element->bitmap_id));
        return;
    }
    if (reaches_gauge) {
        DrawnPicture d;
        d.picture = picture;
        d.x = int(x);
        d.y = int(y);
        d.transparent = transparent;
        if (needle) {
            d.turned = true;
            d.pivot_x = element->pivot_x;
            d.pivot_y = element->pivot_y;
            d.turn = turn_for_direction(state->reading.direction);
            turn_needle(d, *state, list.size(), clip);
        } else {
            d.bounds = intersection(
                Clip{d.x, d.y, int(std::min<std::int64_t>(x + picture->width(), clip.x1)),
                     int(std::min<std::int64_t>(y + picture->height(), clip.y1))},
                clip);
        }
        list.push_back(d);
    }
    if (element->children != nullptr && depth < record_limits::TREE_DEPTH) {
        for (ElementHeader** child = element->children; *child != nullptr; ++child) {
            list_element(*child, depth + 1, list);
            if (!fault_.empty()) {
                return;
            }
        }
    }
}

void PanelHost::turn_needle(DrawnPicture& d, ElementState& state, std::size_t at, Clip clip) {
    const bool same = at < drawn_.size() && drawn_[at] == d;
    if (TurnedSprite::most_pixels(*d.picture) <= TurnedCache::MOST_SPRITE_PIXELS &&
        std::isfinite(d.turn)) {
        // What the last draw listed here, the same, is the same sprite;
        // another turn is asked of the turns lately drawn.
        d.sprite = same && drawn_[at].sprite
                       ? drawn_[at].sprite
                       : turned_->sprite(pictures_, *d.picture, d.x, d.y, d.pivot_x, d.pivot_y,
                                         d.turn, d.transparent);
        d.bounds = intersection(d.sprite->box(), clip);
        return;
    }
    // A large needle is turned where it is drawn: its rows are worked out
    // only when it has moved.
    if (same && drawn_[at].rows == &state.rows[state.shown_rows]) {
        d.rows = drawn_[at].rows;
    } else {
        state.shown_rows ^= 1;
        state.rows[state.shown_rows].reset(*d.picture, d.x, d.y, d.pivot_x, d.pivot_y, d.turn,
                                           d.transparent);
        d.rows = &state.rows[state.shown_rows];
    }
    d.bounds = intersection(d.rows->box(), clip);
}

// ------------------------------------------------------------ the default panel

Picture default_panel(int width, int height) {
    constexpr Pixel BASE = rgb(128, 128, 128);
    constexpr Pixel LINE = rgb(120, 120, 120);
    constexpr Pixel MAJOR = rgb(110, 110, 110);
    Picture panel(width, height, BASE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x % 50 == 0 || y % 50 == 0) {
                panel.at(x, y) = MAJOR;
            } else if (x % 10 == 0 || y % 10 == 0) {
                panel.at(x, y) = LINE;
            }
        }
    }
    return panel;
}

} // namespace gaugeview
