// gif_file.h - frames as one looping GIF (giflib): each frame the rectangle
// that changed, laid over the frames before it (disposal "leave in place"),
// shown for the time it is given.
//
// Colours are kept exact wherever 256 serve: one table for the whole
// GIF when all its frames together hold at most 256 colours; else an
// exact table of its own for each frame whose whole picture then holds at
// most 256, and for the frames with more one shared table of 256 cut from
// all their colours (ColourTable::reduced), each pixel mapped onto its
// nearest colour there without dither, so a pixel that stays keeps its
// colour from frame to frame.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/pictures/picture.h"
#include "lib/tool_base/error.h"

namespace gaugeview {

class GifError : public Error {
  public:
    using Error::Error;
};

// One frame: the rectangle of pixels that changed since the frame before
// (the first frame's picture whole), top row first; 0 by 0 when nothing
// changed.
struct GifFrame {
    int x = 0, y = 0, width = 0, height = 0;
    std::span<const Pixel> pixels;
    int delay = 0; // how long it stays, in GIF time units of 1/100 s
};

// The GIF's bytes, `width` by `height` pixels (1 by 1 at least, as large
// as a picture may be). Throws GifError when giflib fails, there is no
// frame, or a frame's rectangle does not lie in the picture or does not
// hold its pixels.
std::vector<std::uint8_t> encode_gif(int width, int height, std::span<const GifFrame> frames);

// Writes the GIF to `path` (FileError with the system's reason when it
// cannot, leaving no cut-short file).
void write_gif(const std::string& path, int width, int height, std::span<const GifFrame> frames);

} // namespace gaugeview
