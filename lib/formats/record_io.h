// record_io.h - copies a file-format record to and from the bytes of a file.
//
// The records of lib/formats/ are declared exactly as the files store them:
// little-endian fields, packed, every size and offset pinned. Every target we
// build for is little-endian, so a record is its bytes and a copy is enough.
// The callers check the range first; these helpers only copy.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace formats {

static_assert(std::endian::native == std::endian::little,
              "file records are copied as they lie in the file");

// The record of type T that starts at `data`.
template <class T> T load(const std::uint8_t* data) {
    static_assert(std::is_trivially_copyable_v<T>);
    T out;
    std::memcpy(&out, data, sizeof out);
    return out;
}

// A record of which only the first `available` bytes are present (an optional
// header shorter than the struct); the rest reads as zero.
template <class T> T load_prefix(const std::uint8_t* data, std::size_t available) {
    static_assert(std::is_trivially_copyable_v<T>);
    T out{};
    std::memcpy(&out, data, available < sizeof out ? available : sizeof out);
    return out;
}

// Writes `record` at `offset`, growing `bytes` when it ends short of the record.
template <class T>
void store(std::vector<std::uint8_t>& bytes, std::size_t offset, const T& record) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (bytes.size() < offset + sizeof record)
        bytes.resize(offset + sizeof record);
    std::memcpy(bytes.data() + offset, &record, sizeof record);
}

// Appends `record` to `bytes`.
template <class T> void append(std::vector<std::uint8_t>& bytes, const T& record) {
    store(bytes, bytes.size(), record);
}

} // namespace formats
