// dib_bitmap_fuzz.cpp - feeds arbitrary bytes to the bitmap reader as a
// bitmap resource, and a picture it accepts to the panel host's conversion
// (colours and see-through runs), as the host does when it loads a library.

#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "lib/dib/dib_reader.h"
#include "panel_host/engine/pictures/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = "fuzz bitmap 0x2000";
    try {
        const dib::Bitmap bitmap = dib::decode(data, size, name);
        if (bitmap.width <= 0 || bitmap.rows() <= 0 ||
            bitmap.indices.size() != std::size_t(bitmap.width) * std::size_t(bitmap.rows()) ||
            bitmap.palette_entries > 256) {
            fuzz::defect("decoded bitmap is inconsistent");
        }
        const gaugeview::Picture picture = gaugeview::Picture::from_bitmap(bitmap);
        if (picture.width() != bitmap.width || picture.height() != bitmap.rows()) {
            fuzz::defect("picture size differs from the bitmap's");
        }
    } catch (const dib::DibError& error) {
        fuzz::check_names_input(error.what(), name);
    }
    return 0;
}
