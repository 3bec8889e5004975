// pe_version.cpp - the version resource: its fixed file info and the values
// of its StringFileInfo tables.

#include "pe_internal.h"

#include <algorithm>
#include <cstddef>

namespace pe {

// Decodes the version resource into its fixed version numbers and a flat list of keys and values,
// which the lookup by key searches for the first exact match. read_version() fetches the bytes and
// hands them to a VersionParser, whose parse() checks the root node and its fixed info, then goes
// down through children() to the tables and their strings. Each child is read within the end of
// its parent, so a length that is too large is refused at the node that states it.
std::optional<std::string> VersionInfo::string(const std::string& key) const {
    for (const auto& [k, v] : strings)
        if (k == key)
            return v;
    return std::nullopt;
}

namespace detail {
namespace {

// One node of a version resource: length, value length, type, UTF-16 key,
// value, then child nodes, each on a 4-byte boundary of the resource.
struct VersionNode {
    std::uint32_t start = 0;
    std::uint32_t end = 0; // start + wLength
    // Bytes for the root's fixed info but UTF-16 units for a string, so children() takes the size
    // in bytes from its caller instead of reading this field.
    std::uint16_t value_length = 0;
    std::uint16_t type = 0;
    std::string key;
    std::uint32_t value = 0;    // offset of the value
    std::uint32_t children = 0; // offset of the first child
};

// Holds references only, so the bytes and the path must outlive it.
class VersionParser {
  public:
    VersionParser(const std::vector<std::uint8_t>& d, const std::string& path)
        : d_(d), path_(path) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw PeError(path_, "version resource: " + what);
    }

    // Rounds up to a multiple of 4: 6 becomes 8, and 8 stays 8.
    static std::uint32_t align4(std::uint32_t v) { return (v + 3u) & ~3u; }

    // The limit is an exclusive end and the only bound tested, so callers must keep it within the
    // size of the data. The limits handed down from parse() do.
    std::uint16_t u16(std::uint32_t off, std::uint32_t limit) const {
        if (off > limit || limit - off < 2)
            fail("read at offset " + hex(off) + " runs past its block");
        return static_cast<std::uint16_t>(d_[off] | (d_[off + 1] << 8));
    }

    // A zero-terminated UTF-16 string at `off`, not past `limit`; sets `after`.
    std::string wstring(std::uint32_t off, std::uint32_t limit, std::uint32_t& after,
                        bool need_zero = true) const {
        std::vector<std::uint16_t> units;
        std::uint32_t p = off;
        for (;;) {
            // A single byte left over cannot hold a unit and counts as the end. With need_zero
            // false, reaching the limit just ends the text, so a value stored without its zero is
            // accepted.
            if (p > limit || limit - p < 2) {
                if (need_zero)
                    fail("text at offset " + hex(off) + " has no terminating zero in its block");
                break;
            }
            std::uint16_t u = u16(p, limit);
            p += 2;
            if (u == 0)
                break;
            units.push_back(u);
        }
        after = p;
        return utf16_to_utf8(units);
    }

    VersionNode node(std::uint32_t start, std::uint32_t limit) const {
        VersionNode n;
        n.start = start;
        constexpr std::uint32_t head = sizeof(f::VersionNodeHeader);
        std::uint16_t length = u16(start + offsetof(f::VersionNodeHeader, wLength), limit);
        if (length < head)
            fail("block at offset " + hex(start) + " has length " + std::to_string(length));
        // The read of the length has already shown that start lies within limit, so this
        // subtraction cannot wrap.
        if (length > limit - start)
            fail("block at offset " + hex(start) + " (" + std::to_string(length) +
                 " bytes) runs past its parent, which ends at " + hex(limit));
        n.end = start + length;
        n.value_length = u16(start + offsetof(f::VersionNodeHeader, wValueLength), n.end);
        n.type = u16(start + offsetof(f::VersionNodeHeader, wType), n.end);
        std::uint32_t after = 0;
        n.key = wstring(start + head, n.end, after);
        // Rounding up can step past a node that ends right after its key: with both at 0x2E it
        // gives 0x30. Holding the value to the node's end keeps every later end - value from
        // wrapping.
        n.value = std::min(align4(after), n.end);
        return n;
    }

    // Children of a node whose value takes `value_bytes` bytes.
    std::vector<VersionNode> children(const VersionNode& parent, std::uint32_t value_bytes) const {
        std::vector<VersionNode> out;
        if (value_bytes > parent.end - parent.value)
            fail("value of \"" + parent.key + "\" runs past its block");
        std::uint32_t p = align4(parent.value + value_bytes);
        // Fewer bytes than a header are taken as padding and end the list. A node is at least a
        // header long, so p always advances.
        while (p + sizeof(f::VersionNodeHeader) <= parent.end) {
            VersionNode c = node(p, parent.end);
            out.push_back(c);
            // A node's length need not include the padding before its sibling: one that ends at
            // 0x4E is followed by one at 0x50.
            p = align4(c.end);
        }
        return out;
    }

    VersionInfo parse() const {
        // The root's length is a 16-bit field, and up to 3 bytes of padding may follow. The limit
        // also keeps the 32-bit offset sums far from overflow.
        if (d_.size() > 0xFFFF + 3u)
            fail("larger than a version resource can be (" + std::to_string(d_.size()) + " bytes)");
        std::uint32_t size = static_cast<std::uint32_t>(d_.size());
        VersionNode root = node(0, size);
        if (root.key != "VS_VERSION_INFO")
            fail("root key is \"" + root.key + "\", not \"VS_VERSION_INFO\"");
        constexpr std::uint32_t fixed_size = sizeof(f::FixedFileInfo);
        if (root.value_length != fixed_size)
            fail("fixed file info is " + std::to_string(root.value_length) + " bytes, not " +
                 std::to_string(fixed_size));
        if (root.end - root.value < fixed_size)
            fail("fixed file info runs past the resource");
        const auto fixed = formats::load<f::FixedFileInfo>(d_.data() + root.value);
        if (fixed.dwSignature != f::FIXED_FILE_INFO_SIGNATURE)
            fail("fixed file info has the wrong signature " + hex(fixed.dwSignature));
        VersionInfo info{};
        // Each 32-bit word holds two parts, the high one first: 0x00060001 and 0x00020003 give
        // 6.1.2.3.
        auto split = [](std::uint32_t ms, std::uint32_t ls, std::uint16_t(&v)[4]) {
            v[0] = static_cast<std::uint16_t>(ms >> 16);
            v[1] = static_cast<std::uint16_t>(ms & 0xFFFF);
            v[2] = static_cast<std::uint16_t>(ls >> 16);
            v[3] = static_cast<std::uint16_t>(ls & 0xFFFF);
        };
        split(fixed.dwFileVersionMS, fixed.dwFileVersionLS, info.file_version);
        split(fixed.dwProductVersionMS, fixed.dwProductVersionLS, info.product_version);

        for (const VersionNode& block : children(root, fixed_size)) {
            // Other blocks are passed over by key, though children() has already checked their
            // headers and lengths.
            if (block.key != "StringFileInfo")
                continue;
            // Blocks and tables have no value of their own, hence the 0. The table's key is not
            // kept, so the strings of several tables share one list and a lookup finds the first
            // table's value.
            for (const VersionNode& table : children(block, 0)) {
                for (const VersionNode& str : children(table, 0)) {
                    // A text value's length counts UTF-16 units, its zero included.
                    std::uint32_t bytes = std::uint32_t(str.value_length) * 2;
                    if (bytes > str.end - str.value)
                        fail("value of \"" + str.key + "\" (" + std::to_string(str.value_length) +
                             " characters) runs past its block");
                    std::uint32_t after = 0;
                    // The limit is the value's own stated end, not the block's: a length of 5
                    // allows 10 bytes, and a zero before that ends the text sooner.
                    std::string value = wstring(str.value, str.value + bytes, after, false);
                    info.strings.emplace_back(str.key, value);
                }
            }
        }
        return info;
    }

  private:
    const std::vector<std::uint8_t>& d_;
    const std::string& path_;
};

} // namespace

// An absent resource gives nothing, while a damaged one throws. The local copy in data stays alive
// until parse() has returned.
std::optional<VersionInfo> read_version(const PeImage& img) {
    std::optional<std::vector<std::uint8_t>> data = img.resource(RT_VERSION_TYPE, 1);
    if (!data)
        return std::nullopt;
    return VersionParser(*data, img.path()).parse();
}

} // namespace detail
} // namespace pe
