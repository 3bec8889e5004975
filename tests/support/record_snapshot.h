// record_snapshot.h - copies of a module's static records, so each test can
// start from the records as the library was loaded, tell exactly which bytes a
// routine changed, and check that only the bits allowed to move have moved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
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
            allowed_.emplace_back(r.size, 0);
        }
    }

    // Lets the bits of `mask` (little-endian, `width` bytes) at `offset` into
    // record `name` change without counting as a violation.
    void allow(const std::string& name, std::size_t offset, std::uint64_t mask, std::size_t width) {
        std::vector<unsigned char>& allowed = allowed_.at(index_of(name));
        for (std::size_t i = 0; i < width; ++i) {
            allowed.at(offset + i) |= static_cast<unsigned char>(mask >> (8 * i));
        }
    }

    // "" when only allowed bits differ from the snapshot, else the first
    // offending byte with its old and new value.
    std::string first_violation() const {
        for (std::size_t i = 0; i < ranges_.size(); ++i) {
            const auto* now = static_cast<const unsigned char*>(ranges_[i].address);
            for (std::size_t b = 0; b < saved_[i].size(); ++b) {
                const unsigned char moved = static_cast<unsigned char>(now[b] ^ saved_[i][b]);
                if ((moved & static_cast<unsigned char>(~allowed_[i][b])) != 0) {
                    return ranges_[i].name + "+" + std::to_string(b) + ": was " +
                           std::to_string(saved_[i][b]) + ", now " + std::to_string(now[b]);
                }
            }
        }
        return "";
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
    std::size_t index_of(const std::string& name) const {
        for (std::size_t i = 0; i < ranges_.size(); ++i) {
            if (ranges_[i].name == name) {
                return i;
            }
        }
        throw std::logic_error("no record named " + name);
    }

    std::vector<RecordRange> ranges_;
    std::vector<std::vector<unsigned char>> saved_;
    std::vector<std::vector<unsigned char>> allowed_; // bits that may change
};

} // namespace recording
