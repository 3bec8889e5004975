// indexed_image.cpp - .bmp writer for 8-bit pictures.

#include "indexed_image.h"

#include <fstream>
#include <stdexcept>

namespace artwork {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

void write_bmp(const IndexedImage& image, const std::string& path) {
    const std::uint32_t stride = (std::uint32_t(image.width) + 3u) & ~3u;
    const std::uint32_t pixel_bytes = stride * std::uint32_t(image.height);
    const std::uint32_t pixel_offset = 14 + 40 + 256 * 4;

    std::vector<std::uint8_t> out;
    out.reserve(pixel_offset + pixel_bytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, pixel_offset + pixel_bytes);
    put32(out, 0);
    put32(out, pixel_offset);

    put32(out, 40);
    put32(out, std::uint32_t(image.width));
    put32(out, std::uint32_t(image.height)); // positive: bottom row stored first
    put16(out, 1);
    put16(out, 8);
    put32(out, 0); // no compression
    put32(out, pixel_bytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, image.colours_used_field);
    put32(out, image.colours_used_field);

    for (const Rgb& c : image.palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            out.push_back(image.at(x, y));
        }
        for (std::uint32_t pad = std::uint32_t(image.width); pad < stride; ++pad) {
            out.push_back(0);
        }
    }

    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) {
        throw std::runtime_error(path + ": cannot write picture");
    }
}

} // namespace artwork
