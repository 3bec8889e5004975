// file_watch.cpp - the files' stamps, looked at now and then.

#include "file_watch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "lib/tool_base/file_io.h"
#endif

#include "engine/base/file_names.h"

namespace gaugeview {

FileWatch::FileWatch(const TimeSource& time, std::vector<std::string> files)
    : time_(time), files_(std::move(files)) {
    take_as_seen();
}

// The time of writing as finely as the file system keeps it. The standard
// library's time on Windows has whole seconds only: a build rewritten
// within the second of a look, to the same size, would not be seen, and a
// copy caught torn would run on as if it were the last build.
std::optional<FileWatch::Stamp> FileWatch::look_at(const std::string& file) {
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(widen(file).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return Stamp{(std::uintmax_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                 std::int64_t((std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                              data.ftLastWriteTime.dwLowDateTime)};
#else
    std::error_code error;
    const std::filesystem::path path = file_path(file);
    const auto size = std::filesystem::file_size(path, error);
    const auto written =
        error ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    return Stamp{size, std::int64_t(written.time_since_epoch().count())};
#endif
}

FileWatch::Stamps FileWatch::look() const {
    Stamps stamps;
    for (const std::string& file : files_) {
        stamps.push_back(look_at(file));
    }
    return stamps;
}

void FileWatch::take_as_seen() {
    seen_ = look();
    looked_ = seen_;
    next_look_ = time_.now() + LOOK_EVERY_S;
}

void FileWatch::follow(std::vector<std::string> files) {
    Stamps seen;
    Stamps looked;
    for (const std::string& file : files) {
        const auto old = std::find(files_.begin(), files_.end(), file);
        if (old != files_.end()) {
            const auto i = std::size_t(old - files_.begin());
            seen.push_back(seen_[i]);
            looked.push_back(looked_[i]);
        } else {
            seen.push_back(look_at(file));
            looked.push_back(seen.back());
        }
    }
    files_ = std::move(files);
    seen_ = std::move(seen);
    looked_ = std::move(looked);
}

// A removed file is a change once it has stayed away for a look: a linker
// that removes its output before writing it anew has it back by then, and
// a file gone for good (a background renamed along with the panel.cfg's
// line) must not hold back the change of the others.
bool FileWatch::changed() {
    const double now = time_.now();
    if (files_.empty() || now < next_look_) {
        return false;
    }
    next_look_ = now + LOOK_EVERY_S;
    Stamps stamps = look();
    const bool settled = stamps == looked_;
    looked_ = stamps;
    if (!settled || stamps == seen_) {
        return false;
    }
    seen_ = std::move(stamps);
    return true;
}

} // namespace gaugeview
