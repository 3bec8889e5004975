// png_io.cpp - PNG in and out through the stb single-file libraries.

#include "png_io.h"

#include <cstdint>
#include <vector>

#define STBI_ONLY_PNG
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace gaugeview {

// Both directions hold the whole picture in memory as tightly packed three-byte RGB rows and
// translate between those and Pixel one pixel at a time. Reading takes the file's own size, while
// writing can enlarge each pixel to a square block. A file that stb cannot read or write becomes
// an ImageFileError naming the path.
Picture read_png(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    // Asking for 3 channels makes stb convert grey and alpha pictures to RGB, so the step of 3
    // below fits whatever channels reports.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (data == nullptr) {
        throw ImageFileError(path + ": cannot read the picture (" + stbi_failure_reason() + ")");
    }
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = data + (std::size_t(y) * width + x) * 3;
            picture.at(x, y) = rgb(p[0], p[1], p[2]);
        }
    }
    stbi_image_free(data);
    return picture;
}

void write_png(const Picture& picture, const std::string& path, int zoom) {
    if (zoom < 1) {
        zoom = 1;
    }
    const int width = picture.width() * zoom;
    const int height = picture.height() * zoom;
    std::vector<std::uint8_t> bytes(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division repeats pixels: at zoom 3, output columns 0 to 2 read column 0 and
            // column 3 reads column 1.
            const Pixel p = picture.at(x / zoom, y / zoom);
            std::uint8_t* out = bytes.data() + (std::size_t(y) * width + x) * 3;
            out[0] = std::uint8_t(red(p));
            out[1] = std::uint8_t(green(p));
            out[2] = std::uint8_t(blue(p));
        }
    }
    if (stbi_write_png(path.c_str(), width, height, 3, bytes.data(), width * 3) == 0) {
        throw ImageFileError(path + ": cannot write the picture");
    }
}

} // namespace gaugeview
