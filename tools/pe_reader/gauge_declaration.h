// gauge_declaration.h - what a gauge library declares, read from the file:
// its Linkage and ImportTable records, each gauge's header, element tree,
// scale tables, failure lists, mouse list and the variables it reads.
//
// The records are those of frame/gauge_records.h, which describe a 32-bit
// address space; this reader is built only where they compile (the native
// 32-bit and Windows builds). Addresses in the records are kept as the file
// holds them and are never followed except through PeImage, which checks
// every range, so a damaged library gives a PeError, never a crash.
//
// The mouse list and a free-standing variable are not named by any record:
// the install routine passes them to the panel. They are found through the
// addresses install_fn's code holds, which the base relocations mark.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/gauge_records.h"
#include "tools/pe_reader/pe_reader.h"

namespace pe {

struct DeclaredElement {
    std::uint32_t address = 0;
    int depth = 0;   // 0 for the root
    int parent = -1; // index in GaugeDeclaration::elements, -1 for the root
    ElementHeader header{};
    std::optional<NeedleElement> needle;            // kind 1
    std::optional<IconElement> icon;                // kind 4
    std::optional<StaticImageElement> static_image; // kind 0
    std::vector<NonlinearityPoint> scale;           // a needle's table, in order
    std::vector<FailureRecord> failures;            // without the ending entry
};

struct DeclaredVariable {
    std::uint32_t token = 0;
    std::uint32_t address = 0; // of the ModuleVar
    int element = -1;          // the needle whose source it is, or -1 for a free-standing one
};

struct DeclaredBitmap {
    std::uint32_t id = 0;
    bool present = false; // the library holds a bitmap resource of this id
    int width = 0;
    int height = 0; // rows
    std::uint32_t bytes = 0;
    std::string problem; // why it does not decode, empty when it does
};

struct GaugeDeclaration {
    std::uint32_t address = 0; // of the GaugeHeader
    GaugeHeader header{};
    std::string name;
    std::uint32_t root_address = 0;        // the value gauge_root holds
    std::vector<DeclaredElement> elements; // depth first, root first
    std::uint32_t mouse_address = 0;       // 0: no list found
    std::vector<MouseRect> mouse;          // the whole list, its ending entry included
    std::vector<DeclaredVariable> variables;
    std::vector<DeclaredBitmap> bitmaps; // each id the elements name, in first use
    // Size of the root bitmap, 0 x 0 when it is missing or does not decode.
    int width = 0;
    int height = 0;
};

struct LibraryDeclaration {
    std::uint32_t linkage_address = 0;
    LinkageRecord linkage{};
    std::uint32_t import_table_address = 0;
    ImportTableRecord import_table{};
    std::vector<GaugeDeclaration> gauges;
};

// Reads the declaration of a gauge library. A PeError says "not a gauge
// library" when the file lacks the Linkage or ImportTable export, and names
// the record and address of any damage.
LibraryDeclaration read_declaration(const PeImage& image);

// The name of a simulator variable this project's gauges read, or null.
const char* token_name(std::uint32_t token);

// A record's address field as the 32-bit address the file holds.
template <class P> std::uint32_t address_of(P* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

} // namespace pe
