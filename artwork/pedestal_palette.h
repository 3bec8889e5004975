// pedestal_palette.h - the pedestal overlay's colour table: the twenty fixed
// colours of the Windows default palette at both ends (slot 0 the near-black
// (2,2,2) instead of black), the picture's own colours in slots 10 to 204
// with the transparent black in slot 196, and white in 205 to 245.
#pragma once

#include "indexed_image.h"
#include "quantise.h"

namespace artwork::pedestal {

inline constexpr Rgb SLOT0_NEAR_BLACK{2, 2, 2};
inline constexpr Rgb ORANGE_195{247, 82, 16};
inline constexpr Rgb ORANGE_197{255, 82, 16};
inline constexpr Rgb AMBER_TOP{255, 165, 33};
inline constexpr Rgb BROWN_BOTTOM{16, 8, 0};
inline constexpr int TRANSPARENT_SLOT = 196;
// Slots used by pixels: slot 0, the transparent slot and 125 own colours.
inline constexpr int USED_SLOTS = 127;

// Colours that keep exactly their value (slot 0's near-black first).
const std::vector<Rgb>& exact_colours();

// Quantises the painting (pixels not painted are see-through) and lays out
// the colour table; throws if the table cannot hold exactly USED_SLOTS.
IndexedImage build_indexed(const ColourImage& painting);

} // namespace artwork::pedestal
