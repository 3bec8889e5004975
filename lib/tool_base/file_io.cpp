// file_io.cpp - files by UTF-8 path, with device names refused, bounded
// reads and checked writes.

#include "file_io.h"

#include "input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gaugeview {

namespace {

// Opens and writes files and makes folders by UTF-8 path, turned into UTF-16 on Windows and passed
// on unchanged elsewhere. The writing functions first refuse names that Windows takes for a device
// or would alter, then check what is at the path, and only then touch the disk; failures become a
// FileError with the path and a reason. A failed write removes its partial file: write_file() does
// all this in one call, while FileWriter keeps the stream open between calls and counts the file
// as finished only after close().
bool is_separator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// A path that ends in a separator gives an empty part. The result is a view into the caller's text
// and lives no longer than that.
std::string_view last_part(std::string_view path) {
    std::size_t at = path.size();
    while (at > 0 && !is_separator(path[at - 1])) {
        --at;
    }
    std::string_view part = path.substr(at);
    // "C:aux.txt" names aux.txt in the current folder of drive C.
    if (at == 0 && part.size() >= 2 && part[1] == ':') {
        part.remove_prefix(2);
    }
    return part;
}

// Tries to make the folder first and looks at what is there only after a failure, so one that
// another process makes at the same moment counts as success. The reason is set only when the
// result is false.
bool make_one_folder(const std::string& path, std::string& why) {
#ifdef _WIN32
    if (CreateDirectoryW(widen(path).c_str(), nullptr) != 0) {
        return true;
    }
    // Saved before path_kind() runs, whose own system calls may change the last error.
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS && path_kind(path) == PathKind::folder) {
        return true;
    }
    why = windows_reason(error);
    return false;
#else
    if (::mkdir(path.c_str(), 0777) == 0) {
        return true;
    }
    const int error = errno;
    if (error == EEXIST && path_kind(path) == PathKind::folder) {
        return true;
    }
    why = errno_reason(error);
    return false;
#endif
}

} // namespace

// The result is dropped, so a file that cannot be removed does not displace the write error that
// write_file() or FileWriter::fail() is about to report.
void remove_file(const std::string& path) {
#ifdef _WIN32
    _wremove(widen(path).c_str());
#else
    std::remove(path.c_str());
#endif
}

std::string errno_reason(int error) {
    const char* text = std::strerror(error);
    return text != nullptr && *text != '\0' ? text : "error " + std::to_string(error);
}

std::string write_reason(int error) {
    if (error == ENOSPC) {
        return "the disk is full; make room on it, or write to another disk";
    }
    return errno_reason(error);
}

// The caller owns the stream and must close it. A null result leaves the cause in errno, which
// callers clear beforehand and read at once.
std::FILE* open_file(const std::string& path, const char* mode) {
#ifdef _WIN32
    return _wfopen(widen(path).c_str(), widen(mode).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

#ifdef _WIN32
// The first call asks for the size and the second fills the text. The length is passed explicitly,
// so the view needs no terminating zero and none is counted in the result. Empty text returns
// early because the Windows call treats a length of 0 as an error.
std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(size > 0 ? size : 0), L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
    }
    return wide;
}

// The reverse of widen(), in the same two steps; a conversion that fails gives an empty string.
std::string narrow(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), size, nullptr,
                            nullptr);
    }
    return utf8;
}

std::string windows_reason(unsigned long error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the function stores the address of a buffer of its own through the
    // pointer, hence the cast, and LocalFree must release it. IGNORE_INSERTS leaves placeholders
    // such as %1 alone, since no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 && text != nullptr ? narrow({text, length}) : "";
    if (text != nullptr) {
        LocalFree(text);
    }
    // System messages usually end in a full stop and a line break, which would break up the
    // sentence the reason is put into.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : message;
}
#endif

// Looks at the last part alone and ignores case, extension and trailing spaces or colons:
// out/nul.tar.gz gives NUL, and "com1 .log" gives COM1. The test is the same on every platform, so
// a name refused on one is refused on the others.
std::optional<std::string> device_name(std::string_view path) {
    std::string_view base = last_part(path);
    // Cut at the first dot, not the last, so that a double extension does not hide a device name.
    base = base.substr(0, base.find('.'));
    while (!base.empty() && (base.back() == ' ' || base.back() == ':')) {
        base.remove_suffix(1);
    }
    std::string upper;
    for (const char c : base) {
        // Changes ASCII letters only, whatever the locale, and leaves the bytes of UTF-8
        // characters as they are for the superscript test below.
        upper += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (upper == device) {
            return upper;
        }
    }
    if (upper.size() >= 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0)) {
        // Exactly one digit from 1 to 9 makes a device, so COM, COM0 and COM10 pass as ordinary
        // names.
        const std::string_view digit = std::string_view(upper).substr(3);
        if (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') {
            return upper;
        }
        // The superscript digits one, two and three, in UTF-8.
        if (digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3") {
            return upper;
        }
    }
    return std::nullopt;
}

void refuse_device_name(const std::string& path, const std::string& what) {
    if (const auto device = device_name(path)) {
        throw FileError(path + ": cannot use this name for " + what + ": Windows takes " +
                        std::string(last_part(path)) + " for its device " + *device +
                        " whatever the folder or extension, not for a file; choose another name");
    }
}

// Tests every part, folders included, and returns the first that ends in a dot or space:
// out./a.bmp gives "out.". The parts "." and ".." have a meaning of their own and pass.
std::optional<std::string> part_with_trailing_dot_or_space(std::string_view path) {
#ifdef _WIN32
    // A name that begins \\?\ reaches the file system as it is written.
    if (path.substr(0, 4) == "\\\\?\\") {
        return std::nullopt;
    }
#endif
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = at;
        while (end < path.size() && !is_separator(path[end])) {
            ++end;
        }
        const std::string_view part = path.substr(at, end - at);
        if (!part.empty() && part != "." && part != ".." &&
            (part.back() == '.' || part.back() == ' ')) {
            return std::string(part);
        }
        at = end + 1;
    }
    return std::nullopt;
}

// The device test comes first, so "nul." is reported as a device and not for its dot.
void refuse_unusable_name(const std::string& path, const std::string& what) {
    refuse_device_name(path, what);
    if (const auto part = part_with_trailing_dot_or_space(path)) {
        // All trailing dots and spaces go, not just the last: "frame. ." leaves "frame", the name
        // shown in the message.
        std::string kept = *part;
        while (!kept.empty() && (kept.back() == '.' || kept.back() == ' ')) {
            kept.pop_back();
        }
        throw FileError(path + ": cannot use this name for " + what + ": '" + *part +
                        "' ends in a " + (part->back() == '.' ? "dot" : "space") +
                        ", which Windows drops, so that it would use '" + kept +
                        "' instead; choose a name without it");
    }
}

// A failed query gives default facts whatever its cause, so a path that may not be looked at is
// not told apart from one that is absent. Only a plain file reports a size; folders and devices
// give 0.
PathFacts path_facts(const std::string& path) {
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data) == 0) {
        return {};
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {PathKind::folder, 0};
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        return {PathKind::other, 0};
    }
    // The high half is widened before the shift, so files of 4 GiB and more keep their size: high
    // 1 and low 0 give 4294967296.
    return {PathKind::file, std::uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow};
#else
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0) {
        return {};
    }
    if (S_ISDIR(s.st_mode)) {
        return {PathKind::folder, 0};
    }
    if (!S_ISREG(s.st_mode)) {
        return {PathKind::other, 0};
    }
    return {PathKind::file, std::uint64_t(s.st_size)};
#endif
}

PathKind path_kind(const std::string& path) {
    return path_facts(path).kind;
}

std::vector<std::uint8_t> read_file(const std::string& path, const std::string& what,
                                    std::size_t max_bytes) {
    return InputFile::check(path, what, max_bytes).read();
}

// Opening with "wb" empties a file already there, so after a failed write its former contents are
// gone as well.
void write_file(const std::string& path, std::span<const std::uint8_t> bytes,
                const std::string& what) {
    refuse_unusable_name(path, what);
    const auto fail = [&](const std::string& why) {
        return FileError(path + ": cannot write " + what + ": " + why);
    };
    if (path.empty()) {
        throw FileError("cannot write " + what + ": the file name is empty");
    }
    if (path_kind(path) == PathKind::folder) {
        throw fail("it is a folder");
    }
    // Not every failing library call sets errno. Starting from 0 keeps an older error out of the
    // message, and a 0 found after a failed write is reported as EIO.
    errno = 0;
    std::FILE* file = open_file(path, "wb");
    if (file == nullptr) {
        throw fail(errno == ENOENT ? "no such folder" : errno_reason(errno));
    }
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    // The flush is tried only when all bytes were taken, so errno still belongs to the first step
    // that failed.
    int error = written == bytes.size() && std::fflush(file) == 0 ? 0 : (errno ? errno : EIO);
    // Closing writes what is still buffered, so it can fail too.
    if (std::fclose(file) != 0 && error == 0) {
        error = errno ? errno : EIO;
    }
    if (error != 0) {
        // A cut-short file would pass for a frame; a device or anything
        // else that is not a plain file is left alone.
        if (path_kind(path) == PathKind::file) {
            remove_file(path);
        }
        throw fail(write_reason(error));
    }
}

// Runs the same checks in the same order as write_file(). If it throws, the destructor does not
// run, and no stream is open then. Afterwards file_ is non-null exactly while the stream is open,
// which the other methods rely on.
FileWriter::FileWriter(const std::string& path, const std::string& what)
    : path_(path), what_(what) {
    refuse_unusable_name(path, what);
    if (path.empty()) {
        throw FileError("cannot write " + what + ": the file name is empty");
    }
    if (path_kind(path) == PathKind::folder) {
        throw FileError(path + ": cannot write " + what + ": it is a folder");
    }
    errno = 0;
    file_ = open_file(path, "wb");
    if (file_ == nullptr) {
        throw FileError(path + ": cannot write " + what + ": " +
                        (errno == ENOENT ? "no such folder" : errno_reason(errno)));
    }
}

// A stream still open here means close() was never called, as when an exception unwinds the
// caller, so the partial file is removed. After close() or fail() the pointer is null and nothing
// happens.
FileWriter::~FileWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
        if (path_kind(path_) == PathKind::file) {
            remove_file(path_);
        }
    }
}

// Ends the writer for good and always throws. close() calls it with the stream already gone, hence
// the null test. The stream is closed before the removal, because Windows does not normally delete
// a file that is open.
void FileWriter::fail(int error) {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (path_kind(path_) == PathKind::file) {
        remove_file(path_);
    }
    throw FileError(path_ + ": cannot write " + what_ + ": " + write_reason(error ? error : EIO));
}

// May be called many times. Bytes can wait in the stream's buffer, so a full disk may show only in
// a later write() or in close().
void FileWriter::write(std::span<const std::uint8_t> bytes) {
    if (file_ == nullptr) {
        throw FileError(path_ + ": cannot write " + what_ + ": it is closed already");
    }
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        fail(errno);
    }
}

// Must be called to keep the file, since the destructor removes one left open. A second call does
// nothing.
void FileWriter::close() {
    if (file_ == nullptr) {
        return;
    }
    errno = 0;
    int error = std::fflush(file_) == 0 ? 0 : (errno ? errno : EIO);
    std::FILE* f = file_;
    // Cleared before fclose(), which ends the stream even when it fails, so that neither fail()
    // nor the destructor closes it again.
    file_ = nullptr;
    // Closing writes what is still buffered, so it can fail too.
    if (std::fclose(f) != 0 && error == 0) {
        error = errno ? errno : EIO;
    }
    if (error != 0) {
        fail(error);
    }
}

// Makes the folder and its missing parents: out/a/b is tried as out, out/a and out/a/b. The whole
// path is tested for unusable names before anything is made, but folders made before a later
// failure stay.
void make_folders(const std::string& path) {
    refuse_unusable_name(path, "the output folder");
    const PathKind kind = path_kind(path);
    if (kind == PathKind::folder) {
        return;
    }
    if (kind != PathKind::missing) {
        throw FileError(path + ": cannot make the output folder: a file of that name is there");
    }
    // Every folder from the top down, the ones there already left as they are.
    std::size_t at = 0;
    while (at < path.size()) {
        std::size_t end = at;
        while (end < path.size() && !is_separator(path[end])) {
            ++end;
        }
        const std::string prefix = path.substr(0, end);
        // A leading separator gives an empty prefix and a drive gives "C:". Neither can be made,
        // so both count as present.
        const bool is_root = prefix.empty() || (prefix.size() == 2 && prefix[1] == ':');
        const PathKind there = is_root ? PathKind::folder : path_kind(prefix);
        if (there != PathKind::folder && there != PathKind::missing) {
            throw FileError(path + ": cannot make the output folder: " + prefix +
                            " is a file, not a folder");
        }
        if (there == PathKind::missing) {
            std::string why;
            if (!make_one_folder(prefix, why)) {
                // The prefix is named only when it is a parent, since the message already begins
                // with the full path.
                throw FileError(path + ": cannot make the output folder" +
                                (prefix == path ? "" : " " + prefix) + ": " + why);
            }
        }
        at = end + 1;
    }
}

} // namespace gaugeview
