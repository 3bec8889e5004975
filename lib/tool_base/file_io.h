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

// The whole file, refused when it is a device, a folder or larger than
// max_bytes. `what` names the file's role in messages ("the scenario file").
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

// Creates the folder and any missing folders above it; throws FileError with
// the system's reason when it cannot, or when the path names a file.
void make_folders(const std::string& path);

enum class PathKind { missing, file, folder, other };
PathKind path_kind(const std::string& path);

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
