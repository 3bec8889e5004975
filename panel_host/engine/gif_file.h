// gif_file.h - an Animation as one looping GIF (giflib): each frame the
// rectangle that changed, laid over the frames before it (disposal "leave
// in place"), shown for its share of the panel's 18 passes a second.
//
// Colours are kept exact wherever 256 serve: one table for the whole
// animation when all its frames together hold at most 256 colours; else an
// exact table of its own for each frame whose whole picture then holds at
// most 256, and for the frames with more one shared table of 256 cut from
// all their colours (ColourTable::reduced), each pixel mapped onto its
// nearest colour there without dither, so a pixel that stays keeps its
// colour from frame to frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "animation.h"

namespace gaugeview {

// The GIF's bytes; throws AnimationError when giflib fails or the animation
// holds no frame.
std::vector<std::uint8_t> encode_gif(const Animation& animation);

// Writes the GIF to `path` (FileError with the system's reason when it
// cannot, leaving no cut-short file).
void write_gif(const std::string& path, const Animation& animation);

} // namespace gaugeview
