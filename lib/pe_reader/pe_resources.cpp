// pe_resources.cpp - the resource directory: the tree of types, names and
// languages walked to its leaves, and the resources looked up by type and id.

#include "pe_internal.h"

#include <algorithm>
#include <set>

namespace pe {
namespace detail {
namespace {

// Walks the resource tree depth first and adds one Resource for each language leaf, with the type
// and name gathered on the way down. Offsets inside the tree count from the start of the directory
// and are checked against its size, while a leaf gives its data by RVA, which is checked against
// the sections. The lookups at the end scan the flat list of leaves and need no tree.
constexpr std::uint32_t MAX_RESOURCES = 65536;

// The resource tree: type, name and language levels, then a data entry.
class ResourceWalker {
  public:
    ResourceWalker(PeImage& img, std::uint32_t rva, std::uint32_t size, std::vector<Resource>& out)
        : img_(img), b_(img.bytes(), img.path()), size_(size), out_(out) {
        base_ = locate(img, rva, size, "resource directory");
    }

    void walk() { directory(0, 0, Resource{}); }

  private:
    [[noreturn]] void fail(const std::string& what) const {
        b_.fail("resource directory: " + what);
    }

    // Compares by subtraction, so that no sum can wrap: offset 0x10 with size 0x20 fails in a
    // 0x28-byte directory, where only 0x18 bytes are left.
    void need(std::uint64_t offset, std::uint64_t size, const char* what) const {
        if (offset > size_ || size > size_ - offset)
            fail(std::string(what) + " at offset " + hex(offset) + " lies outside the " +
                 std::to_string(size_) + "-byte resource directory");
    }

    std::string name_at(std::uint32_t offset) const {
        constexpr std::uint32_t head = sizeof(f::ResourceNameLength);
        need(offset, head, "name");
        std::uint16_t length =
            b_.record<f::ResourceNameLength>(base_ + offset, "resource name").Length;
        // The length counts UTF-16 units, so a name of 5 units takes 10 bytes after its length
        // word.
        need(offset + head, std::uint64_t(length) * 2, "name");
        std::vector<std::uint16_t> units(length);
        for (std::uint16_t i = 0; i < length; ++i)
            units[i] = b_.u16(base_ + offset + head + std::uint64_t(i) * 2, "resource name");
        std::string s = utf16_to_utf8(units);
        // An empty type_name or id_name marks a numeric one, so a named entry with no text could
        // not be told from a number.
        if (s.empty())
            fail("empty name at offset " + hex(offset));
        return s;
    }

    void directory(std::uint32_t offset, int level, Resource partial) {
        static const char* const levels[] = {"type", "name", "language"};
        // Offsets stay in the set for the whole walk, so a directory shared by two entries is
        // refused as well as one that leads back to itself.
        if (!visited_.insert(offset).second)
            fail("the directory at offset " + hex(offset) + " is reached twice (a loop)");
        constexpr std::uint32_t head = sizeof(f::ResourceDirectory);
        constexpr std::uint32_t entry_size = sizeof(f::ResourceDirectoryEntry);
        need(offset, head, "directory");
        const auto dir = b_.record<f::ResourceDirectory>(base_ + offset, "resource directory");
        std::uint32_t count = std::uint32_t(dir.NumberOfNamedEntries) + dir.NumberOfIdEntries;
        need(offset + head, std::uint64_t(count) * entry_size, "directory entries");
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint64_t e = base_ + offset + head + std::uint64_t(i) * entry_size;
            const auto entry = b_.record<f::ResourceDirectoryEntry>(e, "resource entry");
            std::uint32_t name = entry.Name;
            std::uint32_t target = entry.OffsetToData;
            // Each entry fills in its own copy, so a type or name set here reaches the levels
            // below it but not its siblings.
            Resource r = partial;
            std::string label;
            // The top bit of the word is a flag and the rest an offset: 0x80000120 means the name
            // stored at offset 0x120.
            if (name & f::RESOURCE_NAME_IS_STRING) {
                std::string n = name_at(name & f::RESOURCE_OFFSET_MASK);
                label = "\"" + n + "\"";
                if (level == 0)
                    r.type_name = n;
                else if (level == 1)
                    r.id_name = n;
                else
                    fail("language entry " + std::to_string(i) + " has a name, not a number");
            } else {
                label = hex(name);
                if (level == 0)
                    r.type = name;
                else if (level == 1)
                    r.id = name;
                else
                    r.language = name;
            }
            bool is_dir = (target & f::RESOURCE_DATA_IS_DIRECTORY) != 0;
            std::uint32_t where = target & f::RESOURCE_OFFSET_MASK;
            // Types and names must lead to a directory and languages to data, which keeps the
            // recursion to three levels.
            if (level < 2 && !is_dir)
                fail(std::string(levels[level]) + " entry " + label +
                     " points to data where a directory belongs");
            if (level == 2 && is_dir)
                fail("language entry " + label +
                     " points to a directory: the tree nests deeper than type/name/language");
            if (is_dir) {
                directory(where, level + 1, r);
            } else {
                need(where, sizeof(f::ResourceDataEntry), "data entry");
                const auto data =
                    b_.record<f::ResourceDataEntry>(base_ + where, "resource data entry");
                r.data_rva = data.OffsetToData;
                r.size = data.Size;
                // Called for its check alone: the offset is dropped here, and resource() works it
                // out again when the bytes are wanted.
                locate(img_, r.data_rva, r.size, "resource data");
                // The visited set holds directories only, and many language entries may point to
                // one data entry, so the number of leaves needs a limit of its own.
                if (out_.size() >= MAX_RESOURCES)
                    fail("more than " + std::to_string(MAX_RESOURCES) + " resources");
                out_.push_back(r);
            }
        }
    }

    PeImage& img_;
    ByteReader b_;
    std::uint32_t size_;
    // File offset of the directory's start; the offsets stored in the tree are added to it.
    std::uint32_t base_ = 0;
    std::vector<Resource>& out_;
    std::set<std::uint32_t> visited_;
};

} // namespace

// Leaves are appended as they are found, so those found before a failure are still in out when the
// PeError leaves.
void read_resources(PeImage& img, std::uint32_t rva, std::uint32_t size,
                    std::vector<Resource>& out) {
    ResourceWalker(img, rva, size, out).walk();
}

} // namespace detail

using detail::locate;

// An id present in several languages is listed once, where it first occurs. The test of type_name
// keeps out named types, whose numeric type is 0 and would match a request for type 0.
std::vector<std::uint32_t> PeImage::resource_ids(std::uint32_t type) const {
    std::vector<std::uint32_t> ids;
    for (const Resource& r : resources_)
        if (r.type_name.empty() && r.type == type && r.id_name.empty() &&
            std::find(ids.begin(), ids.end(), r.id) == ids.end())
            ids.push_back(r.id);
    return ids;
}

std::optional<std::vector<std::uint8_t>> PeImage::resource(std::uint32_t type,
                                                           std::uint32_t id) const {
    // The leaves are in directory order, so the first match is the language the directory lists
    // first.
    for (const Resource& r : resources_)
        if (r.type_name.empty() && r.type == type && r.id_name.empty() && r.id == id) {
            // Checked at parse time: the data lies inside one section.
            std::uint32_t off = locate(*this, r.data_rva, r.size, "resource data");
            return std::vector<std::uint8_t>(bytes_.begin() + off, bytes_.begin() + off + r.size);
        }
    return std::nullopt;
}

} // namespace pe
