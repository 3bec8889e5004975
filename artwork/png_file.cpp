// png_file.cpp - PNG output through libpng.

#include "png_file.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace artwork {

// Copies a Cairo image surface to a PNG file through libpng, one row at a time, dropping the alpha
// byte. Pending drawing is flushed before the pixels are read, and the header goes out before the
// rows. The surface stays the caller's; the file and the libpng structures belong to this
// function.
void write_png(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error(path + ": cannot create file");
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so it has to be set before the first
    // call that can fail.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error(path + ": cannot write PNG");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t v = 0;
            // A pixel is one 32-bit word in native byte order, so shifts work on any machine:
            // 0xFFFF5210 gives 255, 82, 16. Rows are found by stride because they may be padded.
            std::memcpy(&v, data + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * 4, 4);
            // Opaque surfaces only: the premultiplied colour is the colour.
            row[std::size_t(x) * 3 + 0] = png_byte(v >> 16);
            row[std::size_t(x) * 3 + 1] = png_byte(v >> 8);
            row[std::size_t(x) * 3 + 2] = png_byte(v);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a full disk can show up first here.
    if (std::fclose(file) != 0) {
        throw std::runtime_error(path + ": cannot write PNG");
    }
}

} // namespace artwork
