// gauge_declaration.h - what a gauge library declares, read and checked: its
// Linkage and ImportTable records, each gauge's header, element tree, scale
// tables, failure lists, bitmaps, mouse list and the variables it reads.
//
// This is the one check of a library's records: gauinfo runs it on the file,
// the panel (gaugeview) on the loaded image before it writes anything into
// it, so both give one library the same verdict and the same message. A
// LibraryView says where the records are read from.
//
// The records are those of frame/gauge_records.h, which describe a 32-bit
// address space; this reader is built only where they compile (the native
// 32-bit and Windows builds). Addresses in the records are kept as the library
// holds them and are never followed except through the view, which checks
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
#include "lib/dib/dib_reader.h"
#include "lib/pe_reader/pe_reader.h"

namespace pe {

// A library's address space as the checks see it. Addresses are those the
// records hold (the file's, or the loaded image's).
class LibraryView {
  public:
    virtual ~LibraryView() = default;
    // Names the library at the start of every message.
    virtual const std::string& name() const = 0;
    // True when [va, va + size) lies within the library's image.
    virtual bool inside(std::uint32_t va, std::uint32_t size) const = 0;
    // Copies [va, va + size) to `out`; false unless the library holds all of it.
    virtual bool read(std::uint32_t va, void* out, std::uint32_t size) const = 0;
    // True when a routine may start at `va` (an executable part of the image).
    virtual bool code(std::uint32_t va) const = 0;
    // True when [va, va + size) may be written once loaded.
    virtual bool writable(std::uint32_t va, std::uint32_t size) const = 0;
    // The bytes of bitmap resource `id`, or nothing when the library holds none.
    // A PeError when its data does not lie within the library.
    virtual std::optional<std::vector<std::uint8_t>> bitmap(std::uint32_t id) const = 0;
    // The file, where the view reads one: the mouse list and free-standing
    // variables are found through its base relocations.
    virtual const PeImage* file() const { return nullptr; }
};

// The view of a library's file, its records where the loader would put them:
// every byte of the image reads as the loaded image holds it
// (PeImage::read_loaded), and what is writable or code ends where the panel's
// view of the loaded image ends it, at each section's virtual size.
class FileView final : public LibraryView {
  public:
    explicit FileView(const PeImage& image) : image_(image) {}
    const std::string& name() const override { return image_.path(); }
    bool inside(std::uint32_t va, std::uint32_t size) const override;
    bool read(std::uint32_t va, void* out, std::uint32_t size) const override;
    bool code(std::uint32_t va) const override;
    bool writable(std::uint32_t va, std::uint32_t size) const override;
    std::optional<std::vector<std::uint8_t>> bitmap(std::uint32_t id) const override;
    const PeImage* file() const override { return &image_; }

  private:
    const PeImage& image_;
};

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
    std::uint32_t bytes = 0; // of the resource
    dib::Bitmap picture;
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
    int width = 0;                       // of the root bitmap
    int height = 0;
};

struct LibraryDeclaration {
    std::uint32_t linkage_address = 0;
    LinkageRecord linkage{};
    std::uint32_t import_table_address = 0;
    ImportTableRecord import_table{};
    std::vector<GaugeDeclaration> gauges;
};

// Where the two exported records lie.
struct ExportedRecords {
    std::uint32_t linkage = 0;
    std::uint32_t import_table = 0;
};

// What in a PE file's structure the Windows loader would trip over, which
// the reader itself lets pass: a section alignment or section address it
// does not map, an image too large to map, parts of the image outside it, a
// machine or kind of file that is no 32-bit library. Checked before the
// library is loaded, and by read_declaration.
std::optional<std::string> loader_problem(const PeImage& image);

// What a library's exports lack of the two records every gauge library
// exports ("it exports no record named Linkage"), or nothing. Read from the
// file, so that a DLL that is no gauge library is refused before the loader
// runs any of its code.
std::optional<std::string> missing_record(const PeImage& image);

// Reads and checks the declaration of a gauge library; a PeError names the
// library, the record and what is wrong with it.
LibraryDeclaration check_library(const LibraryView& view, ExportedRecords records);

// The same for a library's file, its records found through its exports. A
// PeError says "not a gauge library" when it lacks the Linkage or ImportTable
// export.
LibraryDeclaration read_declaration(const PeImage& image);

// The name of a simulator variable this project's gauges read, or null.
const char* token_name(std::uint32_t token);

// A record's address field as the 32-bit address the file holds.
template <class P> std::uint32_t address_of(P* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

} // namespace pe
