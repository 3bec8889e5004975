// png_file.h - writes a Cairo ARGB32 surface as an 8-bit RGB PNG file, with
// no time stamp or other varying chunk, so the same picture gives the same
// bytes.
#pragma once

#include <cairo.h>

#include <string>

namespace artwork {

// Throws std::runtime_error naming the file if it cannot be written.
void write_png(cairo_surface_t* surface, const std::string& path);

} // namespace artwork
