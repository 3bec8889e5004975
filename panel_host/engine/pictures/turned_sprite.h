// turned_sprite.h - a needle turned once: every pixel draw_turned writes
// for one picture, place, pivot, turn and see-through flag, kept row by row
// from the first pixel it writes to the last. Drawn again, it is copied,
// not turned; two of them at one place are compared to find the pixels a
// move changes, so a needle that moved is drawn again over those alone.
//
// The pixels are those of TurnedRows, stepped as draw_turned_rows steps:
// drawing a sprite, whole or cut to a clip, writes exactly what
// draw_turned_rows writes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pictures/picture.h"
#include "engine/pictures/turned_rows.h"

namespace gaugeview {

class TurnedSprite {
  public:
    TurnedSprite() = default; // writes nothing
    TurnedSprite(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y,
                 double turn_degrees, bool transparent);
    // Turned again, in the memory it holds: made once with room for
    // turns larger than the first, a sprite turned again and again
    // allocates nothing after the first few turns.
    // `work` holds the rows while they are stepped through.
    void make(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y,
              double turn_degrees, bool transparent, TurnedRows& work);

    // The pixels it writes lie in this box (empty when it writes none).
    Clip box() const { return box_; }
    // Row y's columns [x0, x1), from the first pixel written to the last,
    // and their pixels, UNDRAWN where nothing is written; false for none.
    bool row(int y, int& x0, int& x1, const Pixel*& pixels) const {
        if (y < box_.y0 || y >= box_.y1) {
            return false;
        }
        const Row& r = rows_[std::size_t(y - box_.y0)];
        if (r.x0 >= r.x1) {
            return false;
        }
        x0 = r.x0;
        x1 = r.x1;
        pixels = pixels_.data() + r.at;
        return true;
    }
    // Writes its pixels within `clip`.
    void draw(Picture& dst, Clip clip) const;
    // The memory it holds, in bytes.
    std::size_t bytes() const;
    // Which making of a sprite this is: no two makings of any sprites in
    // one run have the same (0 for none).
    std::uint64_t made() const { return made_; }

    // How many pixels a sprite of this picture can hold at most: its
    // turned box, whatever the turn.
    static std::int64_t most_pixels(const Picture& src);
    // How many pixels, at most, it keeps for any turn of `src` about this
    // pivot: what make() sets aside, so a sprite made again and again
    // keeps the memory it took first.
    static std::size_t most_drawn(const Picture& src, int pivot_x, int pivot_y, bool transparent);

  private:
    struct Row {
        std::int32_t x0 = 0, x1 = 0;
        std::uint32_t at = 0; // its first pixel in pixels_
    };
    Clip box_;
    std::uint64_t made_ = 0;
    std::vector<Row> rows_; // by row of box_
    std::vector<Pixel> pixels_;
};

// Adds to `runs` the pixels, within `clip`, that drawing `b` gives
// otherwise than drawing `a` (one writes and the other does not, or the
// two write other colours), as rectangles: the runs of each row, a run
// taking in a gap of fewer than `gap` pixels, joined down the rows where
// that adds few pixels. Both sprites must be of the same place. Adds
// nothing and returns false when that takes more than `most` rectangles.
// `lines` is room to compare rows in.
bool sprite_changes(const TurnedSprite& a, const TurnedSprite& b, Clip clip, int gap,
                    std::size_t most, std::vector<Clip>& runs, std::vector<Pixel>& lines);

// Adds to `region` every pixel within `clip` that the sprite writes: in
// each row, from the first pixel written to the last.
class Region;
void add_sprite_cover(Region& region, const TurnedSprite& sprite, Clip clip);

} // namespace gaugeview
