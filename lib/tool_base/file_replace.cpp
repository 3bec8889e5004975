// file_replace.cpp - a file rewritten through a new file and a rename.

#include "file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gaugeview {

namespace {

// Rewrites a file through a sibling and a rename, as the last step of replace_file, which can
// first put the old bytes through the same route into a backup. The helpers hand back a reason
// instead of throwing, and write_whole turns it into a FileError. Nothing here opens the target
// itself for writing. why_not_replaceable creates and removes the same saving name, so it must not
// run while a replacement of that path is under way. The limit below is 1 GiB: a larger old file
// fails the backup, and so the replacement.
constexpr std::size_t MAX_BACKUP_BYTES = std::size_t(1) << 30;

std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of(
#ifdef _WIN32
        "/\\"
#else
        "/"
#endif
    );
    // "a/b.cfg" gives "a", "/b.cfg" gives "/" and a bare "b.cfg" gives ".".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Writes the bytes to the file and onto the disk; the reason when it fails.
std::optional<std::string> write_through(const std::string& path,
                                         std::span<const std::uint8_t> bytes) {
    errno = 0;
    std::FILE* file = open_file(path, "wb");
    if (file == nullptr) {
        return errno == ENOENT ? std::string("no such folder") : errno_reason(errno);
    }
    int error = 0;
    // fflush must come before the disk flush below, which sees only what has left the stdio
    // buffer. Empty input writes 0 of 0 bytes and makes an empty file.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fflush(file) != 0) {
        error = errno ? errno : EIO;
    }
#ifdef _WIN32
    if (error == 0 && FlushFileBuffers(HANDLE(_get_osfhandle(_fileno(file)))) == 0) {
        error = EIO;
    }
#else
    if (error == 0 && ::fsync(fileno(file)) != 0) {
        error = errno;
    }
#endif
    // The close runs even after an error, to release the handle, but the first error is the one
    // kept.
    if (std::fclose(file) != 0 && error == 0) {
        error = errno ? errno : EIO;
    }
    if (error != 0) {
        remove_file(path);
        return write_reason(error);
    }
    return std::nullopt;
}

// Renames `from` over `to` in one step; the reason when it fails.
std::optional<std::string> rename_over(const std::string& from, const std::string& to) {
#ifdef _WIN32
    if (MoveFileExW(widen(from).c_str(), widen(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        return windows_reason(GetLastError());
    }
#else
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        return errno_reason(errno);
    }
    // The rename itself onto the disk: the folder's entries flushed.
    const int folder = ::open(folder_of(to).c_str(), O_RDONLY | O_DIRECTORY);
    // The outcome of this flush is not reported: the new bytes already stand under the name, and a
    // reason returned here would make write_whole say the file is as it was.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#endif
    return std::nullopt;
}

// Writes the bytes whole to `path` through its saving file.
void write_whole(const std::string& path, std::span<const std::uint8_t> bytes,
                 const std::string& what, const std::function<void()>& before_rename) {
    const std::string saving = saving_name(path);
    if (const auto why = write_through(saving, bytes)) {
        throw FileError(saving + ": cannot write " + what + ": " + *why + " (" + path +
                        " is as it was)");
    }
    if (before_rename) {
        before_rename();
    }
    if (const auto why = rename_over(saving, path)) {
        remove_file(saving);
        throw FileError(path + ": cannot replace " + what + " with " + saving + ": " + *why + " (" +
                        path + " is as it was)");
    }
}

} // namespace

std::string saving_name(const std::string& path) {
    return path + ".saving";
}

void replace_file(const std::string& path, std::span<const std::uint8_t> bytes,
                  const std::optional<std::string>& backup, const std::string& what,
                  const std::function<void()>& before_rename) {
    refuse_device_name(path, what);
    if (path_kind(path) == PathKind::folder) {
        throw FileError(path + ": cannot write " + what + ": it is a folder");
    }
    // With no old file there is nothing to keep, and the backup is skipped. A failure in this
    // block throws before the new bytes are written anywhere.
    if (backup && path_kind(path) == PathKind::file) {
        const std::vector<std::uint8_t> old = read_file(path, what, MAX_BACKUP_BYTES);
        refuse_device_name(*backup, "the backup of " + what);
        // The empty hook keeps before_rename for the main file's rename alone.
        write_whole(*backup, old, "the backup of " + what, {});
    }
    write_whole(path, bytes, what, before_rename);
}

std::optional<std::string> why_not_replaceable(const std::string& path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so it must be ruled out before the read-only bit
    // means anything.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return path + " is read-only";
    }
#else
    struct stat file {};
    // A POSIX rename asks leave of the folder, not of the file it replaces, so a read-only mark
    // has to be looked for here. Mode 0444 has no write bit and is refused; 0644 leaves 0200 and
    // passes.
    if (::stat(path.c_str(), &file) == 0 && (file.st_mode & 0222) == 0) {
        return path + " is read-only";
    }
    struct stat folder {};
    if (::stat(folder_of(path).c_str(), &folder) == 0 && (folder.st_mode & 0222) == 0) {
        return "its folder " + folder_of(path) + " is read-only";
    }
#endif
    // The folder must take the new file the bytes are written to first.
    const std::string saving = saving_name(path);
    errno = 0;
    // Mode bits don't tell everything, such as a file system mounted read-only, so a file is
    // really created.
    std::FILE* probe = open_file(saving, "wb");
    if (probe == nullptr) {
        return "its folder " + folder_of(path) + " takes no new file (" +
               (errno ? errno_reason(errno) : std::string("refused")) + ")";
    }
    std::fclose(probe);
    remove_file(saving);
    return std::nullopt;
}

} // namespace gaugeview
