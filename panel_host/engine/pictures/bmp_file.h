// bmp_file.h - a panel window's background: a Windows BMP file in any form
// Windows reads (1 to 32 bits a pixel, uncompressed or run-length coded).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/pictures/picture.h"

namespace gaugeview {

// Decodes the bytes of a BMP file; `what` names it in messages. Throws
// ImageFileError for anything else, and for any file cut short or whose
// fields do not agree; nothing is read past `size` bytes.
Picture decode_bmp(const std::uint8_t* data, std::size_t size, const std::string& what);

// Reads and decodes the file.
Picture read_bmp(const std::string& path);

} // namespace gaugeview
