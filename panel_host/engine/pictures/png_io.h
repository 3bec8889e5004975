// png_io.h - reading a panel picture from PNG and writing frames as PNG.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/pictures/picture.h"
#include "lib/tool_base/error.h"

namespace gaugeview {

class ImageFileError : public Error {
  public:
    using Error::Error;
};

// Any PNG the decoder reads (grey, palette, RGB, with or without alpha:
// alpha is dropped, the picture is taken as it stands on black), up to the
// size picture_size_problem allows. The path is UTF-8.
Picture read_png(const std::string& path);

// Writes the picture as 8-bit RGB, each pixel as a zoom-by-zoom square.
// Returns only once the file is written and closed; throws ImageFileError
// with the reason otherwise (a frame too large included).
void write_png(const Picture& picture, const std::string& path, int zoom = 1);

} // namespace gaugeview
