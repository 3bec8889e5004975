// input_file.cpp - a file to read, checked once by name, kind and size.

#include "input_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace gaugeview {

namespace {

// Checks a file's name, kind and size without opening it, then reads it on demand.
// InputFile::check is the way to a new InputFile, since the constructor is private, and read()
// relies on the limit and size it stored. Both report an oversized file through too_large, and
// Closer closes the handle on each way out of read(), exceptions included.
struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string too_large(const std::string& path, const std::string& what, std::size_t max_bytes) {
    return path + ": " + what + " is larger than " + std::to_string(max_bytes) +
           " bytes, more than gaugeview reads";
}

} // namespace

InputFile InputFile::check(const std::string& path, const std::string& what,
                           std::size_t max_bytes) {
    if (path.empty()) {
        throw FileError("cannot open " + what + ": the file name is empty");
    }
    refuse_unusable_name(path, what);
    const auto fail = [&](const std::string& why) {
        return FileError(path + ": cannot open " + what + ": " + why);
    };
    const PathFacts facts = path_facts(path);
    switch (facts.kind) {
    case PathKind::missing:
        throw fail("no such file");
    case PathKind::folder:
        throw fail("it is a folder");
    case PathKind::other:
        // Opening a pipe waits for a writer, and a device never ends.
        throw fail("it is not a plain file (a pipe, a socket or a device)");
    case PathKind::file:
        break;
    }
    // A file of exactly max_bytes passes.
    if (facts.size > max_bytes) {
        throw FileError(too_large(path, what, max_bytes));
    }
    return InputFile(path, what, max_bytes, facts.size);
}

std::vector<std::uint8_t> InputFile::read() const {
    errno = 0;
    std::unique_ptr<std::FILE, Closer> file(open_file(path_, "rb"));
    if (!file) {
        throw FileError(path_ + ": cannot open " + what_ + ": " +
                        (errno == ENOENT ? "no such file" : errno_reason(errno)));
    }
    std::vector<std::uint8_t> bytes;
    // The size is only a hint for the allocation; check() kept it within max_bytes, so it fits a
    // size_t.
    bytes.reserve(std::size_t(size_));
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        if (got == 0) {
            break;
        }
        // Tested before the append, so the buffer never holds more than the limit: with a limit of
        // 100000, a second full chunk would make 131072 and throws.
        if (bytes.size() + got > max_bytes_) {
            throw FileError(too_large(path_, what_, max_bytes_));
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread returns 0 both at the end and on an error; without this test a failed read would pass
    // for a shorter file.
    if (std::ferror(file.get())) {
        throw FileError(path_ + ": cannot read " + what_ + ": " + errno_reason(errno));
    }
    return bytes;
}

} // namespace gaugeview
