// app_icon.cpp - the programs' icon (gaugeview.ico), made from the radar
// altimeter's own dial: the face cut round, a bold needle laid over it so
// that it still reads as a gauge at 16 pixels, and that picture averaged
// down to 16, 32 and 48 pixels. Each size is a 32-bit image with its alpha
// and the AND mask older Windows draws with.
//   app_icon <out.ico>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pictures.h"

namespace {

constexpr int ICON_SIZES[] = {16, 32, 48};

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0; // premultiplied by a
};

// The dial with what lies outside its bezel see-through, and the needle.
class Face {
  public:
    Face() : dial_(artwork::draw_dial()) {
        centre_ = dial_.width / 2.0;
        radius_ = dial_.width / 2.0 - 0.5;
    }

    // The face at (x, y) in the dial's pixels, a point between them.
    Rgba at(double x, double y) const {
        const double dx = x - centre_;
        const double dy = y - centre_;
        if (std::hypot(dx, dy) > radius_) {
            return {};
        }
        // The needle, from the hub towards 300 ft, down and to the right.
        const double angle = 0.5;
        const double ux = std::cos(angle);
        const double uy = std::sin(angle);
        const double along = dx * ux + dy * uy;
        const double across = std::abs(-dx * uy + dy * ux);
        if (along > -0.08 * radius_ && along < 0.78 * radius_ && across < 0.075 * radius_) {
            return {0.86, 0.86, 0.86, 1};
        }
        const int px = std::clamp(int(x), 0, dial_.width - 1);
        const int py = std::clamp(int(y), 0, dial_.height - 1);
        const artwork::Rgb c = dial_.palette[dial_.at(px, py)];
        return {c.r / 255.0, c.g / 255.0, c.b / 255.0, 1};
    }

    int size() const { return dial_.width; }

  private:
    artwork::IndexedImage dial_;
    double centre_ = 0;
    double radius_ = 0;
};

// The face averaged down to `n` x `n` pixels, 8 x 8 samples a pixel; BGRA,
// bottom row first, as an icon's image holds it.
std::vector<std::uint8_t> scaled(const Face& face, int n) {
    constexpr int SAMPLES = 8;
    const double step = double(face.size()) / n;
    std::vector<std::uint8_t> bgra(std::size_t(n) * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            Rgba sum;
            for (int j = 0; j < SAMPLES; ++j) {
                for (int i = 0; i < SAMPLES; ++i) {
                    const Rgba s =
                        face.at((x + (i + 0.5) / SAMPLES) * step, (y + (j + 0.5) / SAMPLES) * step);
                    sum.r += s.r;
                    sum.g += s.g;
                    sum.b += s.b;
                    sum.a += s.a;
                }
            }
            const double count = SAMPLES * SAMPLES;
            const double a = sum.a / count;
            auto channel = [&](double v) {
                return std::uint8_t(a == 0 ? 0
                                           : std::lround(std::clamp(v / sum.a, 0.0, 1.0) * 255));
            };
            std::uint8_t* p = &bgra[(std::size_t(n - 1 - y) * n + x) * 4];
            p[0] = channel(sum.b);
            p[1] = channel(sum.g);
            p[2] = channel(sum.r);
            p[3] = std::uint8_t(std::lround(a * 255));
        }
    }
    return bgra;
}

void put16(std::string& out, unsigned v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// One size as an icon file holds it: the bitmap header (twice the height,
// for the mask below the colours), the colours, then the AND mask (1 where
// the pixel is wholly see-through), each row of it 4-byte aligned.
std::string icon_image(const std::vector<std::uint8_t>& bgra, int n) {
    std::string out;
    put32(out, 40);
    put32(out, std::uint32_t(n));
    put32(out, std::uint32_t(2 * n));
    put16(out, 1);
    put16(out, 32);
    for (int i = 0; i < 6; ++i) {
        put32(out, 0);
    }
    out.append(reinterpret_cast<const char*>(bgra.data()), bgra.size());
    const int mask_row = (n + 31) / 32 * 4;
    for (int y = 0; y < n; ++y) {
        std::string row(std::size_t(mask_row), '\0');
        for (int x = 0; x < n; ++x) {
            if (bgra[(std::size_t(y) * n + x) * 4 + 3] == 0) {
                row[std::size_t(x / 8)] = char(row[std::size_t(x / 8)] | (0x80 >> (x % 8)));
            }
        }
        out += row;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out.ico>\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    try {
        const Face face;
        std::vector<std::string> images;
        for (const int n : ICON_SIZES) {
            images.push_back(icon_image(scaled(face, n), n));
        }
        std::string file;
        put16(file, 0);
        put16(file, 1); // an icon
        put16(file, unsigned(images.size()));
        std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
        for (std::size_t i = 0; i < images.size(); ++i) {
            file += char(ICON_SIZES[i]);
            file += char(ICON_SIZES[i]);
            file += '\0'; // no colour table
            file += '\0';
            put16(file, 1);
            put16(file, 32);
            put32(file, std::uint32_t(images[i].size()));
            put32(file, offset);
            offset += std::uint32_t(images[i].size());
        }
        for (const std::string& image : images) {
            file += image;
        }
        // Written whole under a name of its own, then put in place.
        const std::string part = path + ".part";
        std::ofstream out(part, std::ios::binary);
        out << file;
        out.close();
        if (!out || std::rename(part.c_str(), path.c_str()) != 0) {
            std::remove(part.c_str());
            throw std::runtime_error(path + ": cannot write the icon");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "app_icon: %s\n", error.what());
        return 1;
    }
    return 0;
}
