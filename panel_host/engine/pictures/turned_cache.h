// turned_cache.h - needles turned once for all the gauges that show them:
// the sprites of the turns shown lately, and what changes between two of
// them. The gauges of one library in a window show the same needles, at
// the same turns while they read the same variables, so one sprite and one
// search for the changed pixels serve them all.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/pictures/turned_sprite.h"

namespace gaugeview {

class TurnedCache {
  public:
    using Sprite = std::shared_ptr<const TurnedSprite>;

    // Sprites of pictures no larger than this (TurnedSprite::most_pixels)
    // are made; a larger needle is turned where it is drawn.
    static constexpr std::int64_t MOST_SPRITE_PIXELS = 1 << 20;
    // How far apart two changed pixels of a row may lie and still be
    // redrawn as one run.
    static constexpr int GAP = 16;

    // The sprite of `src` drawn so, made on the first asking. `owner` holds
    // `src`: the cache keeps it while it keeps a sprite of it.
    Sprite sprite(const std::shared_ptr<const void>& owner, const Picture& src, int place_x,
                  int place_y, int pivot_x, int pivot_y, double turn_degrees, bool transparent);
    // The pixels within `clip` that `to` draws otherwise than `from` (two
    // sprites of one place), as sprite_changes finds them with GAP, or
    // null when they take more than MOST_RUNS rectangles (a needle that
    // moved far is better drawn again where it lay and where it lies).
    // What it returns stays as it is until the next call.
    static constexpr std::size_t MOST_RUNS = 128;
    const std::vector<Clip>* changes(const TurnedSprite& from, const TurnedSprite& to, Clip clip);

    // How many sprites were made and how many searches for changes were
    // made (not taken from the cache).
    std::uint64_t sprites_made() const { return sprites_made_; }
    std::uint64_t changes_found() const { return changes_found_; }

  private:
    struct Key {
        const Picture* picture = nullptr;
        int place_x = 0, place_y = 0, pivot_x = 0, pivot_y = 0;
        std::uint64_t turn = 0; // the bits of the double: a NaN is itself
        bool transparent = false;
        bool operator==(const Key& other) const = default;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const void> owner;
        std::shared_ptr<TurnedSprite> sprite;
        std::uint64_t used = 0;
    };
    struct Change {
        std::uint64_t from = ~0ull, to = ~0ull; // TurnedSprite::made(); none yet
        Clip clip;
        bool found = false; // in no more than MOST_RUNS
        std::vector<Clip> runs;
        std::uint64_t used = 0;
    };
    // Kept: the sprites the gauges show (up to MOST_SPRITES, in MOST_BYTES)
    // and the last MOST_CHANGES searches.
    static constexpr std::size_t MOST_SPRITES = 16;
    static constexpr std::size_t MOST_BYTES = std::size_t(8) << 20;
    static constexpr std::size_t MOST_CHANGES = 8;

    std::vector<Entry> entries_;
    std::vector<Change> changes_;
    TurnedRows work_;          // the rows of the sprite being made
    std::vector<Pixel> lines_; // the two rows being compared
    std::size_t bytes_ = 0;    // the kept sprites' memory
    std::uint64_t clock_ = 0;
    std::uint64_t sprites_made_ = 0;
    std::uint64_t changes_found_ = 0;
};

} // namespace gaugeview
