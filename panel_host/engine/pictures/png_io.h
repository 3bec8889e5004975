// png_io.h - reading a panel picture from PNG and writing frames as PNG.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "engine/pictures/picture.h"
#include "lib/tool_base/error.h"
#include "lib/tool_base/input_file.h"

namespace gaugeview {

// A PNG of the largest picture gaugeview takes could in principle be larger
// than its pixels; nothing near this is a panel picture.
inline constexpr std::size_t MAX_PNG_BYTES = 256u << 20;

class ImageFileError : public Error {
  public:
    using Error::Error;
};

// Any PNG the decoder reads (grey, palette, RGB, with or without alpha:
// alpha is dropped, the picture is taken as it stands on black), up to the
// size picture_size_problem allows.
Picture read_png(const InputFile& file);
// The same for a name not checked yet (UTF-8 path).
Picture read_png(const std::string& path);

// Writes the picture as 8-bit RGB, each pixel as a zoom-by-zoom square.
// Returns only once the file is written and closed; throws ImageFileError
// with the reason otherwise (a frame too large included).
void write_png(const Picture& picture, const std::string& path, int zoom = 1);

} // namespace gaugeview
