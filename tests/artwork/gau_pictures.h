// gau_pictures.h - the pictures of the built gauge libraries, decoded from
// their bitmap resources, and small helpers for checking pixels.
#pragma once

#include "gauge_facts/picture_table.h"
#include "lib/dib/dib_reader.h"

#include <cstdint>
#include <string>

namespace art {

inline constexpr dib::Rgb BLACK{0, 0, 0};

// The picture `id` of the library `file` (e.g. "Vexlo.gau") in the dist
// folder, decoded once. Throws std::runtime_error with a message naming the
// file when it is missing or does not hold the picture.
const dib::Bitmap& picture(const std::string& file, std::uint32_t id);
// The same, for an entry of the picture table.
const dib::Bitmap& picture(const gauge_pictures::Picture& p);

// Every picture of every module, from the picture table: library file,
// resource id, size, and whether its element draws (0,0,0) as transparent.
struct PictureRef {
    const char* file;
    std::uint32_t id;
    int width;
    int height;
    bool see_through;
};
const PictureRef* all_pictures(int& count);

std::string describe(dib::Rgb c);

} // namespace art
