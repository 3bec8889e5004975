// file_watch.h - notices that files the live window shows were written
// anew: a rebuilt library, an edited panel.cfg, background or scenario. A
// change is reported once the files have stayed as they are for one look,
// so that a build caught half way through its write is not loaded before it
// is done; a write that goes on after a look is seen at a later look, so a
// file caught torn is loaded again once it is whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/live/pace_clock.h"

namespace gaugeview {

class FileWatch {
  public:
    // How often the files are looked at; a change settles within two looks.
    static constexpr double LOOK_EVERY_S = 0.2;

    FileWatch(const TimeSource& time, std::vector<std::string> files);

    // Called often (at every timer tick): true once when the files changed
    // since the last time it was true (or since they were first seen) and
    // have not changed since the look before. A file removed is a change
    // too (the reload then says it is missing), and so is its return.
    bool changed();
    // Takes what the files are now as seen: a reload done by hand, or one
    // about to read the files.
    void take_as_seen();
    // Watches `files` from now on: those watched already keep what was
    // seen of them (a write since then is still a change), the others are
    // taken as they are now.
    void follow(std::vector<std::string> files);
    const std::vector<std::string>& files() const { return files_; }

  private:
    // Size and time of writing, or nothing when the file is missing.
    struct Stamp {
        std::uintmax_t size = 0;
        std::int64_t written = 0; // in the finest steps the system keeps
        bool operator==(const Stamp&) const = default;
    };
    using Stamps = std::vector<std::optional<Stamp>>;
    static std::optional<Stamp> look_at(const std::string& file);
    Stamps look() const;

    const TimeSource& time_;
    std::vector<std::string> files_;
    double next_look_ = 0.0;
    Stamps seen_;   // what the last reload took
    Stamps looked_; // what the last look found
};

} // namespace gaugeview
