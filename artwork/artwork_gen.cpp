// artwork_gen.cpp - draws every picture of the three gauges and writes them as
// .bmp files into the folder named on the command line, with one resource
// script fragment per library (<library>_pictures.rc) that embeds its pictures
// under their bitmap ids.

#include <cstdio>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>

#include "changed_file.h"
#include "pictures.h"

namespace {

// "Vexlo.gau" -> "Vexlo_pictures.rc"
std::string fragment_name(const std::string& library) {
    return library.substr(0, library.rfind('.')) + "_pictures.rc";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    try {
        std::map<std::string, std::string> fragments;
        for (const artwork::PictureInfo& p : artwork::all_pictures()) {
            const artwork::IndexedImage image = p.draw();
            if (image.width != p.width || image.height != p.height) {
                throw std::runtime_error(
                    std::string(p.file) + ": drawn " + std::to_string(image.width) + " x " +
                    std::to_string(image.height) + ", the table gives " + std::to_string(p.width) +
                    " x " + std::to_string(p.height));
            }
            artwork::write_bmp(image, dir + "/" + p.file);
            char line[96];
            std::snprintf(line, sizeof line, "0x%04X BITMAP \"%s\"\n", unsigned(p.id), p.file);
            std::string& text = fragments[fragment_name(p.library)];
            if (text.empty()) {
                text = "// Written by artwork_gen from gauge_facts/picture_table.h.\n";
            }
            text += line;
        }
        for (const auto& [name, text] : fragments) {
            artwork::write_if_changed(dir + "/" + name, text);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artwork_gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
