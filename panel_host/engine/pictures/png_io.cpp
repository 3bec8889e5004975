// png_io.cpp - PNG in and out through the stb single-file libraries, the
// files themselves through file_io.

#include "png_io.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "lib/tool_base/file_io.h"

#define STBI_ONLY_PNG
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_STDIO
// Must be defined before stb_image.h is included, or the library falls back on its own limit.
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace gaugeview {

namespace {

// Fails the build if one limit is changed without the other, which would let the decoder and
// picture_size_problem disagree.
static_assert(STBI_MAX_DIMENSIONS == MAX_PICTURE_SIDE);

// stb allocates with malloc unless told otherwise, so its buffers go back through free, not
// delete.
struct StbFree {
    void operator()(void* p) const { std::free(p); }
};

} // namespace

Picture read_png(const std::string& path) {
    return read_png(InputFile::check(path, "the picture", MAX_PNG_BYTES));
}

Picture read_png(const InputFile& file) {
    const std::string& path = file.path();
    const std::vector<std::uint8_t> bytes = file.read();
    if (bytes.empty()) {
        throw ImageFileError(path + ": cannot read the picture: the file is empty");
    }
    // stb takes the length as an int; MAX_PNG_BYTES is 268,435,456, which fits.
    const int length = int(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Reads just the header, so a picture of a refused size is turned away before its pixels are
    // decoded.
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) {
        throw ImageFileError(path + ": cannot read the picture (" + stbi_failure_reason() + ")");
    }
    if (const auto problem = picture_size_problem(width, height)) {
        throw ImageFileError(path + ": cannot take the picture: " + *problem);
    }
    // The last argument asks for three bytes per pixel whatever the file holds. channels still
    // reports the file's own count, so the loop below steps by 3 and not by channels.
    std::unique_ptr<unsigned char, StbFree> data(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 3));
    if (!data) {
        throw ImageFileError(path + ": cannot read the picture (" + stbi_failure_reason() + ")");
    }
    // The runs are not indexed here: index_runs() has to be called on the result before a
    // transparent draw.
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = data.get() + (std::size_t(y) * width + x) * 3;
            picture.at(x, y) = rgb(p[0], p[1], p[2]);
        }
    }
    return picture;
}

void write_png(const Picture& picture, const std::string& path, int zoom) {
    if (zoom < 1) {
        zoom = 1;
    }
    refuse_unusable_name(path, "the frame");
    // Widened before multiplying, so a large zoom reaches the size check as its true value. A 1920
    // by 1080 picture passes at zoom 4 (33,177,600 pixels) and is refused at zoom 5 (51,840,000).
    const std::int64_t wide = std::int64_t(picture.width()) * zoom;
    const std::int64_t high = std::int64_t(picture.height()) * zoom;
    if (const auto problem = picture_size_problem(wide, high)) {
        throw ImageFileError(path + ": cannot write the frame: " + *problem);
    }
    const int width = int(wide);
    const int height = int(high);
    std::unique_ptr<unsigned char, StbFree> png;
    int png_length = 0;
    // Running out of memory for the rows leaves png null, just as a failed encoding does, so both
    // end in the one message below.
    try {
        std::vector<std::uint8_t> rows(std::size_t(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            const Pixel* in = picture.row(y / zoom);
            std::uint8_t* out = rows.data() + std::size_t(y) * width * 3;
            for (int x = 0; x < width; ++x) {
                // Integer division repeats each pixel: at zoom 3, columns 0 to 2 read pixel 0 and
                // columns 3 to 5 pixel 1, as y / zoom does for rows.
                const Pixel p = in[x / zoom];
                out[0] = std::uint8_t(red(p));
                out[1] = std::uint8_t(green(p));
                out[2] = std::uint8_t(blue(p));
                out += 3;
            }
        }
        png.reset(stbi_write_png_to_mem(rows.data(), width * 3, width, height, 3, &png_length));
    } catch (const std::bad_alloc&) {
        png.reset();
    }
    if (!png) {
        throw ImageFileError(path + ": cannot write the frame: not enough memory to encode " +
                             std::to_string(width) + " by " + std::to_string(height) + " pixels");
    }
    // Turns the file error into ImageFileError with its text kept, so a caller can catch one type
    // for size, memory and writing.
    try {
        write_file(path, {png.get(), std::size_t(png_length)}, "the frame");
    } catch (const FileError& error) {
        throw ImageFileError(error.what());
    }
}

} // namespace gaugeview
