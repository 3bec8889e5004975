// turned_cache.cpp - the sprites and changes of needles lately shown.

#include "turned_cache.h"

#include <algorithm>
#include <cstring>

namespace gaugeview {

TurnedCache::Sprite TurnedCache::sprite(const std::shared_ptr<const void>& owner,
                                        const Picture& src, int place_x, int place_y, int pivot_x,
                                        int pivot_y, double turn_degrees, bool transparent) {
    Key key{&src, place_x, place_y, pivot_x, pivot_y, 0, transparent};
    std::memcpy(&key.turn, &turn_degrees, sizeof key.turn);
    ++clock_;
    for (Entry& e : entries_) {
        if (e.key == key) {
            e.used = clock_;
            return e.sprite;
        }
    }
    if (transparent && !src.has_visible_pixels()) {
        // Draws nothing at any turn.
        static const Sprite none = std::make_shared<const TurnedSprite>();
        return none;
    }
    ++sprites_made_;
    // A kept sprite that no gauge shows any more is made again for this
    // turn, the least lately used of the same picture first (it holds the
    // memory this one takes); while every kept one is shown, one more is
    // kept, up to MOST_SPRITES in MOST_BYTES, and past that this turn's is
    // made apart. So the cache holds what the gauges show and no more, and
    // a long run of turns allocates nothing once it has.
    Entry* slot = nullptr;
    Entry* same = nullptr;
    for (Entry& e : entries_) {
        if (e.sprite.use_count() != 1) {
            continue;
        }
        if (slot == nullptr || e.used < slot->used) {
            slot = &e;
        }
        if (e.key.picture == &src && (same == nullptr || e.used < same->used)) {
            same = &e;
        }
    }
    if (same != nullptr) {
        slot = same;
    }
    const std::size_t room =
        TurnedSprite::most_drawn(src, pivot_x, pivot_y, transparent) * sizeof(Pixel);
    if (same == nullptr && entries_.size() < MOST_SPRITES && bytes_ + room <= MOST_BYTES) {
        entries_.reserve(MOST_SPRITES);
        entries_.push_back(Entry{});
        slot = &entries_.back();
        slot->sprite = std::make_shared<TurnedSprite>();
    } else if (slot == nullptr) {
        return std::make_shared<const TurnedSprite>(src, place_x, place_y, pivot_x, pivot_y,
                                                    turn_degrees, transparent);
    }
    slot->key = key;
    slot->owner = owner;
    slot->used = clock_;
    bytes_ -= slot->sprite->bytes();
    slot->sprite->make(src, place_x, place_y, pivot_x, pivot_y, turn_degrees, transparent, work_);
    bytes_ += slot->sprite->bytes();
    return slot->sprite;
}

const std::vector<Clip>* TurnedCache::changes(const TurnedSprite& from, const TurnedSprite& to,
                                              Clip clip) {
    ++clock_;
    for (Change& c : changes_) {
        if (c.from == from.made() && c.to == to.made() && c.clip.x0 == clip.x0 &&
            c.clip.y0 == clip.y0 && c.clip.x1 == clip.x1 && c.clip.y1 == clip.y1) {
            c.used = clock_;
            return c.found ? &c.runs : nullptr;
        }
    }
    ++changes_found_;
    if (changes_.empty()) {
        // All the room at once, so a long run allocates nothing later.
        changes_.resize(MOST_CHANGES);
        for (Change& c : changes_) {
            c.runs.reserve(MOST_RUNS + 1);
        }
        lines_.resize(2 * std::size_t(std::max(0, clip.x1 - clip.x0)));
    }
    Change& slot =
        *std::min_element(changes_.begin(), changes_.end(),
                          [](const Change& a, const Change& b) { return a.used < b.used; });
    slot.from = from.made();
    slot.to = to.made();
    slot.clip = clip;
    slot.used = clock_;
    slot.runs.clear();
    slot.found = sprite_changes(from, to, clip, GAP, MOST_RUNS, slot.runs, lines_);
    return slot.found ? &slot.runs : nullptr;
}

} // namespace gaugeview
