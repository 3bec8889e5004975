// guarded_records.h - the bytes of a module's static records as the library
// was loaded, with the bits that the panel system or the module may change
// marked, so a test can check after every step that nothing else moved, and
// put the records back to their load state before each test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace hardening {

class GuardedRecords {
  public:
    // Snapshots `size` bytes at `address`; every bit of them is fixed until allow() says otherwise.
    template <typename T> void add(const char* name, T& record) {
        add_bytes(name, &record, sizeof record);
    }

    void add_bytes(const char* name, void* address, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(address);
        regions_.push_back(Region{name, static_cast<std::uint8_t*>(address),
                                  std::vector<std::uint8_t>(bytes, bytes + size),
                                  std::vector<std::uint8_t>(size, 0)});
    }

    // Lets the bits of `mask` (little-endian, `width` bytes) at `offset` into `name` change.
    void allow(const char* name, std::size_t offset, std::uint64_t mask, std::size_t width) {
        Region& r = find(name);
        for (std::size_t i = 0; i < width; ++i) {
            r.allowed.at(offset + i) |= static_cast<std::uint8_t>(mask >> (8 * i));
        }
    }

    // "" when only allowed bits differ from the snapshot, else the first offending byte.
    std::string first_violation() const {
        for (const Region& r : regions_) {
            for (std::size_t i = 0; i < r.saved.size(); ++i) {
                const std::uint8_t changed = static_cast<std::uint8_t>(r.address[i] ^ r.saved[i]);
                if ((changed & static_cast<std::uint8_t>(~r.allowed[i])) != 0) {
                    return r.name + "+" + std::to_string(i) + ": was " +
                           std::to_string(r.saved[i]) + ", now " + std::to_string(r.address[i]);
                }
            }
        }
        return "";
    }

    // Puts every byte back as it was snapshot, allowed ones included.
    void restore() const {
        for (const Region& r : regions_) {
            std::memcpy(r.address, r.saved.data(), r.saved.size());
        }
    }

  private:
    struct Region {
        std::string name;
        std::uint8_t* address;
        std::vector<std::uint8_t> saved;
        std::vector<std::uint8_t> allowed;
    };

    Region& find(const char* name) {
        for (Region& r : regions_) {
            if (r.name == name) {
                return r;
            }
        }
        throw std::logic_error(std::string("no guarded record ") + name);
    }

    std::vector<Region> regions_;
};

} // namespace hardening
