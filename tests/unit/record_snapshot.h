// record_snapshot.h - copies of a module's static records, so each test can
// start from the records as the library was loaded, and so a test can tell
// exactly which bytes a routine changed.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace recording {

struct RecordRange {
    std::string name;
    void* address;
    std::size_t size;
};

template <typename T> RecordRange range(const char* name, T& record) {
    return RecordRange{name, &record, sizeof record};
}

class RecordSnapshot {
  public:
    explicit RecordSnapshot(std::vector<RecordRange> ranges) : ranges_(std::move(ranges)) {
        for (const auto& r : ranges_) {
            const auto* bytes = static_cast<const unsigned char*>(r.address);
            saved_.emplace_back(bytes, bytes + r.size);
        }
    }

    void restore() const {
        for (std::size_t i = 0; i < ranges_.size(); ++i) {
            std::memcpy(ranges_[i].address, saved_[i].data(), saved_[i].size());
        }
    }

    // "record+offset" for every byte that differs from the snapshot.
    std::vector<std::string> changed_bytes() const {
        std::vector<std::string> changed;
        for (std::size_t i = 0; i < ranges_.size(); ++i) {
            const auto* now = static_cast<const unsigned char*>(ranges_[i].address);
            for (std::size_t b = 0; b < saved_[i].size(); ++b) {
                if (now[b] != saved_[i][b]) {
                    changed.push_back(ranges_[i].name + "+" + std::to_string(b));
                }
            }
        }
        return changed;
    }

  private:
    std::vector<RecordRange> ranges_;
    std::vector<std::vector<unsigned char>> saved_;
};

} // namespace recording
