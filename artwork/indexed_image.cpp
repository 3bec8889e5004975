// indexed_image.cpp - .bmp writer for 8-bit pictures.

#include "indexed_image.h"

#include <string_view>

#include "changed_file.h"
#include "lib/formats/dib_format.h"

namespace artwork {

// Converts the palette into the format's 256 colour entries, joins it with the size and pixel
// indices, has the encoder build the whole file in memory, and passes the bytes to
// write_if_changed, whose exception reaches the caller.
void write_bmp(const IndexedImage& image, const std::string& path) {
    std::array<dib::format::ColourEntry, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = dib::format::colour(image.palette[i].r, image.palette[i].g, image.palette[i].b);
    }
    dib::format::Picture8 picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.table = table;
    picture.indices = image.pixels;
    picture.colours_used = image.colours_used_field;
    const std::vector<std::uint8_t> out = dib::format::encode_file(picture);

    // The view only borrows the bytes of `out`, which lives until the call returns.
    write_if_changed(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

} // namespace artwork
