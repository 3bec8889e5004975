// file_watch.cpp - the files' stamps, looked at now and then.

#include "file_watch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "file_names.h"

namespace gaugeview {

// What the files are now becomes the starting point, so loading them first is not reported as a
// change. `time` is kept by reference and must outlive the watch.
FileWatch::FileWatch(const TimeSource& time, std::vector<std::string> files)
    : time_(time), files_(std::move(files)) {
    take_as_seen();
}

// Gives one entry per file in the order of files_, which lets changed() compare whole looks with
// ==.
std::vector<std::optional<FileWatch::Stamp>> FileWatch::look() const {
    std::vector<std::optional<Stamp>> stamps;
    for (const std::string& file : files_) {
        std::error_code error;
        const std::filesystem::path path = file_path(file);
        const auto size = std::filesystem::file_size(path, error);
        // The time is asked for only when the size was read: a second call that succeeded would
        // clear the first one's error.
        const auto written = error ? std::filesystem::file_time_type{}
                                   : std::filesystem::last_write_time(path, error);
        if (error) {
            stamps.emplace_back();
        } else {
            stamps.push_back(Stamp{size, std::int64_t(written.time_since_epoch().count())});
        }
    }
    return stamps;
}

void FileWatch::take_as_seen() {
    seen_ = look();
    looked_ = seen_;
    next_look_ = time_.now() + LOOK_EVERY_S;
}

// A change found by the look at 0.2 s differs from looked_ and gives false; if the look at 0.4 s
// finds the same stamps, it gives true.
bool FileWatch::changed() {
    const double now = time_.now();
    if (files_.empty() || now < next_look_) {
        return false;
    }
    next_look_ = now + LOOK_EVERY_S;
    const std::vector<std::optional<Stamp>> stamps = look();
    // Compared before looked_ is overwritten, or each look would seem settled.
    const bool settled = stamps == looked_;
    looked_ = stamps;
    // A file that is missing is being written anew (or was removed): the
    // last one loaded stays until it is back.
    const bool all_there =
        std::all_of(stamps.begin(), stamps.end(), [](const auto& s) { return s.has_value(); });
    // Files that are back to the stamps in seen_ need no reload, so that is no change either.
    if (!settled || !all_there || stamps == seen_) {
        return false;
    }
    seen_ = stamps;
    return true;
}

} // namespace gaugeview
