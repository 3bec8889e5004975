// file_io.h - every file gaugeview reads or writes goes through here, so that
// each one gets the same care: paths are UTF-8 text (on Windows opened through
// the wide-character interfaces, so any name works), names that Windows takes
// for devices are refused before anything opens them, reads are bounded, and
// a write counts as done only when the bytes are written and the file closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lib/tool_base/error.h"

namespace gaugeview {

class FileError : public Error {
  public:
    using Error::Error;
};

// The device a path's last part names, spelt as Windows spells it ("AUX",
// "COM1"), when Windows would open that device instead of a file: CON, PRN,
// AUX, NUL, COM1-9, LPT1-9 (also with the superscript digits), CONIN$ and
// CONOUT$, in any case, with any extension, with spaces before the dot.
std::optional<std::string> device_name(std::string_view path);

// Throws FileError "<path>: cannot use this name for <what>: ..." when the
// path names a device.
void refuse_device_name(const std::string& path, const std::string& what);

// The part of a path that ends in a dot or a space ("frames.", "panel.cfg "),
// which Windows drops when it opens the name, so that another file than the
// one named is read or written; "." and ".." are no such parts.
std::optional<std::string> part_with_trailing_dot_or_space(std::string_view path);

// What every file read or written must pass by name: not a device, and no
// part ending in a dot or a space. Throws FileError "<path>: cannot use this
// name for <what>: ...".
void refuse_unusable_name(const std::string& path, const std::string& what);

// The system's reason for a failed write (an errno value), in words a user
// can act on where the bare text says little ("the disk is full").
std::string write_reason(int error);

// The whole file, checked as InputFile::check does and read: for a name that
// comes in where it is read. `what` names the file's role in messages ("the
// scenario file").
std::vector<std::uint8_t> read_file(const std::string& path, const std::string& what,
                                    std::size_t max_bytes);

// Writes the bytes to a new file (replacing an old one); throws FileError
// with the system's reason when any of opening, writing or closing fails,
// and then removes what was left of the file when it is a plain file.
void write_file(const std::string& path, std::span<const std::uint8_t> bytes,
                const std::string& what);

// A file written a piece at a time, for output too large to hold whole (the
// drawn passes of a long run). Opening refuses what write_file refuses;
// write() and close() throw FileError with the system's reason. A file that
// is not closed, or whose writing failed, is removed when it is a plain
// file: a cut-short file is never left to pass for a whole one.
class FileWriter {
  public:
    FileWriter(const std::string& path, const std::string& what);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void write(std::span<const std::uint8_t> bytes);
    void close();
    bool is_open() const { return file_ != nullptr; }

  private:
    [[noreturn]] void fail(int error);
    std::string path_;
    std::string what_;
    std::FILE* file_ = nullptr;
};

// Removes a file, whatever became of it.
void remove_file(const std::string& path);

// Creates the folder and any missing folders above it; throws FileError with
// the system's reason when it cannot, or when the path names a file.
void make_folders(const std::string& path);

enum class PathKind { missing, file, folder, other };
PathKind path_kind(const std::string& path);

// What is at the path, and the size of a plain file (0 for anything else).
struct PathFacts {
    PathKind kind = PathKind::missing;
    std::uint64_t size = 0;
};
PathFacts path_facts(const std::string& path);

// std::fopen for a UTF-8 path (on Windows through the wide interface), with
// no check of the name: for the gate's own parts, which check it first.
std::FILE* open_file(const std::string& path, const char* mode);

// The system's text for an errno value; "error N" when it has none.
std::string errno_reason(int error);

#ifdef _WIN32
// UTF-8 to and from the UTF-16 of the Windows interfaces. Bytes that are not
// UTF-8 become U+FFFD rather than vanishing.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);
// The system's text for a GetLastError() code, as UTF-8, without its final
// full stop; "error N" when the system has none.
std::string windows_reason(unsigned long error);
#endif

} // namespace gaugeview
