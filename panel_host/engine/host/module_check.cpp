// module_check.cpp - the checks of a loaded gauge library: the one check of
// a library's records (the one gauinfo makes on the file), run on the image
// the loader mapped, and the pictures its bitmaps give.

#include "module_check.h"

#include <cstring>

#include "frame/record_names.h"
#include "lib/pe_reader/gauge_declaration.h"

namespace gaugeview {

namespace {

// Turns a loaded gauge library into a CheckedGauge, or stops with an error that names the library.
// check_module first makes sure the exported records and bitmaps are there, then lets
// pe::check_library read the mapped image through LoadedView. The addresses it declares become
// typed pointers into that image, so a CheckedGauge is usable only while the library stays loaded.
// Pictures are taken from an earlier check when they match, and decoded otherwise.
template <class T> T* at(std::uint32_t va) {
    return reinterpret_cast<T*>(std::uintptr_t(va));
}

// The loaded library as the checks read it: addresses are pointers of this
// 32-bit process, followed only once the library's memory holds them.
class LoadedView final : public pe::LibraryView {
  public:
    LoadedView(const LoadedModule& module, const ModuleMemory& memory)
        : module_(module), memory_(memory) {}

    const std::string& name() const override { return module_.file; }
    bool inside(std::uint32_t va, std::uint32_t size) const override {
        return va != 0 && memory_.holds(at<const void>(va), size);
    }
    bool read(std::uint32_t va, void* out, std::uint32_t size) const override {
        // Copies without asking memory_, so inside() must have accepted the same range first.
        // memcpy also puts up with a record at an unaligned address.
        std::memcpy(out, at<const void>(va), size);
        return true;
    }
    bool code(std::uint32_t va) const override {
        return va != 0 && memory_.holds_code(at<const void>(va));
    }
    bool writable(std::uint32_t va, std::uint32_t size) const override {
        return memory_.writable(at<const void>(va), size);
    }
    std::optional<std::vector<std::uint8_t>> bitmap(std::uint32_t id) const override {
        const auto bytes = module_.bitmaps->bitmap(id);
        if (!bytes) {
            return std::nullopt;
        }
        // The resource's bytes are tested against the library's memory before the copy below reads
        // them. A missing bitmap gives nullopt, while one with data outside the library is an
        // error.
        if (!memory_.holds(bytes->data(), bytes->size())) {
            throw pe::PeError(module_.file,
                              "bitmap " + pe::hex(id) + ": its data lies outside the library");
        }
        return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
    }

  private:
    // Both are borrowed: the view must not outlive the module or its memory. check_module uses it
    // as a temporary within one call.
    const LoadedModule& module_;
    const ModuleMemory& memory_;
};

} // namespace

CheckedGauge check_module(const LoadedModule& module, SharedPictures decoded) {
    // Static because gauge.memory may point at it long after this function has returned.
    static const LinkedMemory linked;
    CheckedGauge gauge;
    gauge.file = module.file;
    gauge.memory = module.memory != nullptr ? module.memory : &linked;
    // These three null tests come before check_library because LoadedView::bitmap follows
    // module.bitmaps without a test, and the two records give the addresses where the check
    // starts.
    if (module.linkage == nullptr) {
        throw HostError(module.file + ": not a gauge library: it exports no record named Linkage");
    }
    if (module.import_table == nullptr) {
        throw HostError(module.file +
                        ": not a gauge library: it exports no record named ImportTable");
    }
    if (module.bitmaps == nullptr) {
        throw HostError(module.file + ": no bitmap resources to draw the gauge from");
    }
    pe::LibraryDeclaration declared;
    try {
        declared = pe::check_library(
            LoadedView(module, *gauge.memory),
            {pe::address_of(module.linkage), pe::address_of(module.import_table)});
    } catch (const pe::PeError& error) {
        // Rethrown with the same text, so callers meet a fault of the records as a HostError too.
        throw HostError(error.what());
    }
    // The panel shows a library's first gauge.
    const pe::GaugeDeclaration& first = declared.gauges.front();
    gauge.linkage = module.linkage;
    gauge.import_table = module.import_table;
    gauge.caller = module.caller;
    gauge.gauge = at<GaugeHeader>(first.address);
    gauge.root = at<ElementHeader>(first.root_address);
    for (const pe::DeclaredElement& e : first.elements) {
        gauge.elements.push_back(at<ElementHeader>(e.address));
    }
    // True when the list has the same ids in the same order with the same sizes; pixels are not
    // compared. A bitmap height may be negative, so -64 matches a picture 64 high. Widening to 64
    // bits before negating keeps the lowest 32-bit value from overflowing.
    const auto same = [&](const PictureList& pictures) {
        if (pictures.size() != first.bitmaps.size()) {
            return false;
        }
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const dib::Bitmap& b = first.bitmaps[i].picture;
            const Picture& p = pictures[i].second;
            if (pictures[i].first != first.bitmaps[i].id || p.width() != b.width ||
                p.height() != (b.height < 0 ? -std::int64_t(b.height) : b.height)) {
                return false;
            }
        }
        return true;
    };
    // With nothing decoded before, or with one id or size that differs, the whole list is decoded
    // afresh; the two lists are never mixed.
    if (decoded && same(*decoded)) {
        gauge.pictures = std::move(decoded);
    } else {
        auto pictures = std::make_shared<PictureList>();
        for (const pe::DeclaredBitmap& b : first.bitmaps) {
            pictures->emplace_back(b.id, Picture::from_bitmap(b.picture));
        }
        gauge.pictures = std::move(pictures);
    }
    gauge.width = first.width;
    gauge.height = first.height;
    return gauge;
}

// The result points into the list, so it lasts only as long as the list does and is not moved.
// With a repeated id the first entry wins.
const Picture* find_picture(const PictureList& pictures, std::uint32_t bitmap_id) {
    for (const auto& [id, picture] : pictures) {
        if (id == bitmap_id) {
            return &picture;
        }
    }
    return nullptr;
}

// The far edges are outside: in a bitmap 100 wide, pivot_x 99 passes and 100 fails.
bool pivot_in_bitmap(const ElementHeader& element, const Picture& picture) {
    return element.pivot_x >= 0 && element.pivot_y >= 0 && element.pivot_x < picture.width() &&
           element.pivot_y < picture.height();
}

const char* kind_name(std::uint32_t kind) {
    const char* name = element_kind_name(kind);
    return name != nullptr ? name : "element";
}

} // namespace gaugeview
