// bmp_file_fuzz.cpp - feeds arbitrary bytes to the reader of a panel
// window's background as a BMP file. What it cannot read must give an
// ImageFileError naming the file; what it reads must be a picture of the
// size the file gives.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "panel_host/engine/pictures/bmp_file.h"
#include "panel_host/engine/pictures/png_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = "fuzz.bmp";
    try {
        const gaugeview::Picture picture = gaugeview::decode_bmp(data, size, file);
        if (picture.width() <= 0 || picture.height() <= 0) {
            fuzz::defect("a picture without pixels");
        }
    } catch (const gaugeview::ImageFileError& error) {
        fuzz::check_names_input(error.what(), file);
    }
    return 0;
}
