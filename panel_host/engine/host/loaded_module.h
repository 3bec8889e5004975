// loaded_module.h - what the panel needs to know about a loaded gauge library:
// its two exported records, where its memory lies (so that addresses read
// from a broken library are refused before they are followed) and how to
// fetch its bitmap resources. The Windows loader fills this in for a real
// .gau; the native tests fill it in for a module linked into the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frame/gauge_records.h"

namespace gaugeview {

class GaugeCaller;

class ModuleMemory {
  public:
    virtual ~ModuleMemory() = default;
    // True when [address, address + size) lies in the library's image.
    virtual bool holds(const void* address, std::size_t size) const = 0;
    // True when a routine may start at `address` (an executable part of it).
    virtual bool holds_code(const void* address) const = 0;
    // True when [address, address + size) lies in a part of the image that
    // may be written (the panel writes into ImportTable and the elements).
    virtual bool writable(const void* address, std::size_t size) const = 0;
};

// For a module linked into the running program: everything is trusted.
class LinkedMemory final : public ModuleMemory {
  public:
    bool holds(const void*, std::size_t) const override { return true; }
    bool holds_code(const void*) const override { return true; }
    bool writable(const void*, std::size_t) const override { return true; }
};

class BitmapSource {
  public:
    virtual ~BitmapSource() = default;
    // The bytes of bitmap resource `id` (an information header, colour table
    // and rows, no file header), or nothing when the library holds none.
    virtual std::optional<std::span<const std::uint8_t>> bitmap(std::uint32_t id) const = 0;
};

// Bitmaps held in memory by id, for callers that read the resources
// themselves (tests, the benchmark) rather than through the Windows loader.
class BitmapMap : public BitmapSource {
  public:
    void add(std::uint32_t id, std::vector<std::uint8_t> bytes) { bitmaps_[id] = std::move(bytes); }
    std::optional<std::span<const std::uint8_t>> bitmap(std::uint32_t id) const override {
        const auto it = bitmaps_.find(id);
        if (it == bitmaps_.end()) {
            return std::nullopt;
        }
        return std::span<const std::uint8_t>(it->second);
    }

  private:
    std::map<std::uint32_t, std::vector<std::uint8_t>> bitmaps_;
};

// A view of a library that is loaded: what it exports and holds. It owns
// nothing; whoever loaded the library keeps it loaded while this is in use.
struct LoadedModule {
    std::string file; // names the library in messages
    LinkageRecord* linkage = nullptr;
    ImportTableRecord* import_table = nullptr;
    const ModuleMemory* memory = nullptr;
    const BitmapSource* bitmaps = nullptr;
    // How the library's routines are called (gauge_calls.h); null: straight
    // through the pointers, for a module linked into the running program.
    const GaugeCaller* caller = nullptr;
};

} // namespace gaugeview
