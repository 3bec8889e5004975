// colour_table.h - the colour tables of a GIF: at most 256 colours each, and
// for every pixel the index of its colour there, exact wherever the table
// holds it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/pictures/picture.h"

namespace gaugeview {

inline constexpr std::size_t MAX_TABLE_COLOURS = 256;

class ColourTable {
  public:
    // A table of exactly these colours (at most 256, any order, repeats
    // allowed), sorted by value.
    static ColourTable exact(std::vector<Pixel> colours);
    // At most 256 colours standing for the colours of a histogram (colour,
    // pixels of it), see cut_colours.
    static ColourTable reduced(const std::unordered_map<Pixel, std::uint64_t>& histogram);

    const std::vector<Pixel>& colours() const { return colours_; }
    // The index of the colour in the table, else of the nearest one
    // (squared distance in RGB; the lower index on a tie).
    std::uint8_t index(Pixel colour);

  private:
    explicit ColourTable(std::vector<Pixel> colours);
    std::vector<Pixel> colours_;
    std::unordered_map<Pixel, std::uint8_t> index_;
};

// Splits the histogram's colours into at most `boxes` boxes: again and again
// the box with the widest span of one channel (then the one with the most
// pixels) is cut in two at the middle of that span, until there are `boxes`
// boxes or each holds one colour. Returns one colour for each box, sorted:
// its most frequent colour when that covers at least half its pixels (so a
// gauge's face or a panel's ground stays exact), else its mean colour
// weighted by pixels. The same histogram always gives the same colours.
std::vector<Pixel> cut_colours(std::vector<std::pair<Pixel, std::uint64_t>> histogram,
                               std::size_t boxes);

} // namespace gaugeview
