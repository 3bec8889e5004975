// module_check.h - everything the panel checks in a loaded gauge library
// before it hands the library its service table: the two exported records,
// the gauge header and its routines, the element tree with its scale tables,
// and every bitmap the tree names. The checks are gauinfo's, run on the loaded
// image (lib/pe_reader/gauge_declaration.h), with the limits of
// lib/formats/record_limits.h. What passes is a CheckedGauge, from which
// the panel runs the gauge; anything else is a HostError naming the library
// and the fault.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/loaded_module.h"
#include "engine/pictures/picture.h"
#include "lib/tool_base/error.h"

namespace gaugeview {

class HostError : public Error {
  public:
    using Error::Error;
};

using PictureList = std::vector<std::pair<std::uint32_t, Picture>>; // by bitmap id
// A library's pictures are decoded once and shared by its gauges.
using SharedPictures = std::shared_ptr<const PictureList>;

struct CheckedGauge {
    std::string file; // names the library in messages
    LinkageRecord* linkage = nullptr;
    ImportTableRecord* import_table = nullptr;
    const ModuleMemory* memory = nullptr;
    const GaugeCaller* caller = nullptr; // null: call straight through the pointers
    GaugeHeader* gauge = nullptr;
    ElementHeader* root = nullptr;
    std::vector<ElementHeader*> elements; // root first, in drawing order
    SharedPictures pictures;              // one for each bitmap the tree names
    int width = 0;                        // of the root's bitmap
    int height = 0;
};

// Throws HostError on the first fault found. Nothing of the library is
// written to. `decoded`, the pictures an earlier check of the same library
// gave, is shared rather than decoded again when it holds the bitmaps the
// gauge names, by id and size.
CheckedGauge check_module(const LoadedModule& module, SharedPictures decoded = nullptr);

// The picture loaded for `bitmap_id`, or null.
const Picture* find_picture(const PictureList& pictures, std::uint32_t bitmap_id);

// A needle turns about its pivot, which must lie in its bitmap.
bool pivot_in_bitmap(const ElementHeader& element, const Picture& picture);

// "static image", "needle" or "icon" (for any other kind, "element").
const char* kind_name(std::uint32_t kind);

} // namespace gaugeview
