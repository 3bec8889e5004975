// changed_file.cpp - generated files rewritten only when their bytes change.

#include "changed_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace artwork {

namespace {

// Reads the target back and compares it byte for byte; a missing or unreadable file counts as
// different, and write_if_changed then fills a neighbouring file and renames it into place.
bool holds(const std::string& path, std::string_view bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return old == bytes;
}

} // namespace

void write_if_changed(const std::string& path, std::string_view bytes) {
    if (holds(path, bytes)) {
        return;
    }
    const std::string fresh = path + ".new";
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    // Tested after close, so a failed open, write or final flush ends here too, before the rename
    // can touch the target.
    if (!out || std::rename(fresh.c_str(), path.c_str()) != 0) {
        std::remove(fresh.c_str());
        throw std::runtime_error(path + ": cannot write the file");
    }
}

} // namespace artwork
