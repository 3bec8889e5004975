// indexed_image.h - an 8-bit picture with a 256-entry colour table, and the
// writer that stores it as a .bmp file for the resource compiler.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::array<Rgb, 256> palette{};
    std::vector<std::uint8_t> pixels; // top row first, width * height slots
    // Value of the used- and important-colour fields: 256, or 0 meaning all.
    std::uint32_t colours_used_field = 256;

    IndexedImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h, 0) {}
    std::uint8_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Writes the picture as a bottom-up, uncompressed 8-bit .bmp, leaving a file
// that already holds those bytes untouched; throws std::runtime_error naming
// the file if it cannot be written.
void write_bmp(const IndexedImage& image, const std::string& path);

} // namespace artwork
