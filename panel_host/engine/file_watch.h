// file_watch.h - notices that files the live window shows were written
// anew: a rebuilt library, an edited scenario. A change is reported once the
// files have stayed as they are for one look, so that a build caught half
// way through its write is not loaded before it is done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pace_clock.h"

namespace gaugeview {

class FileWatch {
  public:
    // How often the files are looked at; a change settles within two looks.
    static constexpr double LOOK_EVERY_S = 0.2;

    FileWatch(const TimeSource& time, std::vector<std::string> files);

    // Called often (at every timer tick): true once when the files changed
    // since the last time it was true (or since they were first seen) and
    // have not changed since the look before.
    bool changed();
    // Takes what the files are now as seen: a reload done by hand.
    void take_as_seen();
    const std::vector<std::string>& files() const { return files_; }

  private:
    // Size and time of writing, or nothing when the file is missing.
    struct Stamp {
        std::uintmax_t size = 0;
        std::int64_t written = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::vector<std::optional<Stamp>> look() const;

    const TimeSource& time_;
    std::vector<std::string> files_;
    double next_look_ = 0.0;
    std::vector<std::optional<Stamp>> seen_;   // what the last reload took
    std::vector<std::optional<Stamp>> looked_; // what the last look found
};

} // namespace gaugeview
