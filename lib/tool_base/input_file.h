// input_file.h - a file to read, resolved and checked once, where its name
// comes in (the command line, a dialog, a folder looked through): the name
// one Windows can hold as written, a plain file there, no larger than its
// role allows. What is handed on is the checked value, which the layers
// below take as it is instead of checking the name again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lib/tool_base/file_io.h"

namespace gaugeview {

class InputFile {
  public:
    // Throws FileError "<path>: ..." naming `what` (the file's role: "the
    // panel.cfg") when the name is empty, a device's or has a part ending in
    // a dot or a space; when nothing is there, or a folder, a device or a
    // pipe; or when the file holds more than max_bytes.
    static InputFile check(const std::string& path, const std::string& what, std::size_t max_bytes);

    // The name as it was given (UTF-8), for the system and for messages.
    const std::string& path() const { return path_; }
    const std::string& what() const { return what_; }
    std::uint64_t size() const { return size_; }

    // The whole file. Throws FileError only when reading fails, or when the
    // file has grown past its limit since it was checked.
    std::vector<std::uint8_t> read() const;

  private:
    InputFile(std::string path, std::string what, std::size_t max_bytes, std::uint64_t size)
        : path_(std::move(path)), what_(std::move(what)), max_bytes_(max_bytes), size_(size) {}

    std::string path_;
    std::string what_;
    std::size_t max_bytes_;
    std::uint64_t size_;
};

} // namespace gaugeview
