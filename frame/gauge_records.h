// gauge_records.h - the static records a gauge module shares with the panel system.
//
// The panel system reads and writes these records in place, so every size and
// offset below is part of the contract and is pinned by a static_assert. The
// same header is compiled for the Windows i686 modules and for the 32-bit Linux
// unit tests; both must produce byte-identical layouts.
//
// Everything crossing the module boundary uses the callee-pops convention of
// 32-bit Windows system interfaces (stdcall); a double result comes back in ST0.
//
// Binding and reserved: every field named here is read (or written) by the
// panel system at its offset, and a module sets it to the value its comment
// gives. Fields called reserved_* (and other_* in the services) are not ours:
// a module builds them as 0, never reads or writes them, and keeps them only
// so that the named fields stay where the panel system looks for them.
//
// What a module shares with the rest of the build, besides these records:
// - Bitmap ids: each element names its picture by `bitmap_id`, a numeric
//   bitmap resource of the same library. 0x1000 is the gauge's root picture
//   (its background static image), 0x2000 onward the pictures drawn over it.
//   The ids, sizes and pivots are rows of gauge_facts/picture_table.h; the
//   build refuses a library whose records name an id its resources lack, or
//   whose resources hold an id no element names.
// - The preferred load address (IMAGE_BASE in the module's CMakeLists.txt),
//   one of its own for each library so that a panel loads them all without
//   relocating any. Taken, 4 MiB each: 0x61580000 (radar_altimeter),
//   0x68F80000 (flap_lights), 0x6C700000 (pedestal_lights); scripts/new-gauge
//   gives a new gauge the first free one from 0x62000000 up.
// - Version numbers: frame/module_versions.h, read by the module's .rc.
#pragma once

#include <cstddef>
#include <cstdint>

#include "panel_codes.h"

#if !defined(__i386__)
#error "gauge records describe a 32-bit x86 address space"
#endif

// Lays out the plain-data records through which a gauge module and the panel system work together.
// A LinkageRecord leads to a GaugeHeader, whose root_ref leads through gauge_root to a tree of
// elements, each beginning with an ElementHeader that gives its kind, children and failure list.
// Calls run both ways: the gauge's routines are function pointers in its header, and the module
// calls back through a PanelServices table whose address arrives in an ImportEntry. The layout
// depends on the packing of 4 set around the records, and the assertions at the end stop the build
// if a field moves.
#define GAUGE_CALL __attribute__((stdcall))

static_assert(sizeof(void*) == 4, "records hold 32-bit addresses");
static_assert(sizeof(double) == 8);

// Named ahead of their definitions because the records point at each other: a GaugeHeader leads to
// its ElementHeader root, and each ElementHeader has an owner pointer back to a GaugeHeader.
struct ElementHeader;
struct GaugeHeader;
struct MouseRect;
struct ModuleVar;
struct PanelServices;

using ModuleRoutine = void(GAUGE_CALL*)();
using GaugeRoutine = void(GAUGE_CALL*)();
using GaugeArgRoutine = void(GAUGE_CALL*)(std::uint32_t);
using ValueFn = double(GAUGE_CALL*)(ModuleVar*);
using ClickFn = std::uint32_t(GAUGE_CALL*)(std::uint32_t, std::uint32_t);

// Windows i686 would align a double member to 8; the records put one at 12.
#pragma pack(push, 4)

// ---------------------------------------------------------------- module level

inline constexpr std::uint32_t MODULE_KIND = 0x13;
// Goes into requested_id of the first import entry, the one frame::services() reads.
inline constexpr std::uint32_t PANEL_SERVICES_ID = 0x0F;

// Exported by name ("Linkage", ordinal 2, a data export): all the panel system
// learns of a module besides ImportTable.
struct LinkageRecord {
    std::uint32_t module_kind;  // MODULE_KIND in every module
    ModuleRoutine module_start; // called once the library is loaded; ours do nothing
    ModuleRoutine module_stop;  // called before it is unloaded; ours do nothing
    std::uint32_t reserved[3];
    GaugeHeader* gauges[2]; // one gauge per module, then the null that ends the list
};

// Exported by name ("ImportTable", ordinal 1, a data export). The module asks
// for the services table (PANEL_SERVICES_ID) and leaves `supplied` null; the
// panel system writes the table's address there before any gauge routine runs.
struct ImportEntry {
    std::uint32_t requested_id; // PANEL_SERVICES_ID, then 0 ending the list
    PanelServices* supplied;    // written by the panel system, never by the module
};

// Entry 0 asks for the panel services and entry 1 is all zero. frame::services() looks at entry 0
// alone, so the services request has to stay first.
struct ImportTableRecord {
    ImportEntry entries[2];
};

// ---------------------------------------------------------------- gauge level

inline constexpr std::uint32_t GAUGE_FORMAT_VERSION = 610;

// One per gauge, named by Linkage. The seven routines are the gauge's life as
// the panel system drives it: install first and kill last, the others between
// them as often as it likes. Each forwards the root to the element service of
// the same name (frame::ElementRoutines); a gauge adds its own lines around the
// forwarding call: binding a free-standing ModuleVar after install_elements,
// reading it after update_elements (see ModuleVar), its mouse list after
// install_elements and around kill_elements (frame::MouseRoutines).
struct GaugeHeader {
    std::uint32_t format_version; // GAUGE_FORMAT_VERSION
    const char* display_name;     // the name a panel's configuration selects the gauge by
    ElementHeader** root_ref;     // address of gauge_root, not of the root itself
    GaugeRoutine query_fn;
    GaugeArgRoutine install_fn; // its argument goes to install_elements unchanged
    GaugeRoutine initialize_fn;
    GaugeRoutine update_fn;
    GaugeArgRoutine generate_fn; // its argument goes to generate_elements unchanged
    GaugeRoutine draw_fn;
    GaugeRoutine kill_fn;
    // The number in a reserved field's name is its hexadecimal offset in the record, here 0x28.
    // Keep the two in step when splitting or naming such a field.
    std::uint32_t reserved_28;
    // The gauge's default size: one unsigned number the panel system reads, in
    // a unit of its own (not the picture's pixels: 57 for the 302-pixel dial,
    // 36 for the 37-pixel flap lamps, 800 for the 800-pixel overlay).
    std::uint32_t default_size;
    std::uint32_t reserved_30[10];
};

// ---------------------------------------------------------------- variables

// A simulator variable, by token. Embedded in a needle (its `source`), the
// panel system fills `value` before each call of the needle's value_fn and
// the module never binds or reads it. Free-standing, the module calls
// bind_variable once after install_elements, then read_variable once each
// update after update_elements, and reads `value` right after that call.
struct ModuleVar {
    std::uint32_t token; // the variable's number; 0 for none
    std::uint32_t reserved_04;
    std::uint32_t reserved_08;
    double value; // at 12 on both targets, hence the packing above
    std::uint32_t reserved_14[2];
};

// ---------------------------------------------------------------- elements

inline constexpr std::uint32_t ELEMENT_STATIC_IMAGE = 0;
inline constexpr std::uint32_t ELEMENT_NEEDLE = 1;
// Kinds 2 and 3 are not used here; element_kind_name() returns null for them.
inline constexpr std::uint32_t ELEMENT_ICON = 4;

// image_flags: set at build time; at run time a module changes NOT_DRAWN
// only, by a read-modify-write (frame::set_not_drawn, frame::clear_not_drawn).
// TRANSPARENT_BIT: pure black (0,0,0) pixels of the picture are not drawn.
// PANEL_OPTION_2 and PANEL_OPTION_4 are drawing options of the panel system
// whose meaning is its own; the gauges carry them as below.
// NOT_DRAWN: the element is hidden while set.
inline constexpr std::uint32_t TRANSPARENT_BIT = 0x1;
inline constexpr std::uint32_t PANEL_OPTION_2 = 0x2; // on every needle and icon
inline constexpr std::uint32_t PANEL_OPTION_4 = 0x4; // on every element but the flap lamps' root
// Bit 30 of image_flags. set_not_drawn() and clear_not_drawn() change this bit alone, so
// TRANSPARENT_BIT and the rest keep their values while an element is hidden and shown.
inline constexpr std::uint32_t NOT_DRAWN = 0x40000000;

// The build-time image_flags of each kind of element, as the gauges set them.
inline constexpr std::uint32_t STATIC_IMAGE_FLAGS = TRANSPARENT_BIT | PANEL_OPTION_4; // 0x5
inline constexpr std::uint32_t NEEDLE_FLAGS = TRANSPARENT_BIT | PANEL_OPTION_2 | PANEL_OPTION_4;
// An icon drawn with transparency (0x7); one whose picture holds no pure
// black may leave TRANSPARENT_BIT out (0x6).
inline constexpr std::uint32_t ICON_FLAGS = TRANSPARENT_BIT | PANEL_OPTION_2 | PANEL_OPTION_4;
static_assert(STATIC_IMAGE_FLAGS == 0x5 && NEEDLE_FLAGS == 0x7 && ICON_FLAGS == 0x7);

// Fixed words the panel system expects in every needle and icon.

inline constexpr std::uint32_t NEEDLE_FIXED_68 = 247;
inline constexpr std::uint32_t NEEDLE_FIXED_6C = 51;
inline constexpr std::uint32_t ICON_FIXED_70 = 1;

// A failure number and an action number, both the panel system's to interpret.
struct FailureRecord {
    std::uint32_t key; // 0 ends the list
    std::uint32_t action;
};

// The first member of every element. Coordinates are pixels of the gauge's
// root picture, x to the right and y down from its top-left corner.
struct ElementHeader {
    std::uint32_t kind;      // ELEMENT_STATIC_IMAGE, ELEMENT_NEEDLE or ELEMENT_ICON
    std::uint32_t bitmap_id; // the element's picture among the library's bitmaps
    std::int32_t place_x;    // where on the gauge the pivot is set: a needle turns about it
    std::int32_t place_y;
    std::uint32_t reserved_10[2];
    // The point of the element's own picture set on the place: (0, 0) for
    // static images and icons, a needle's hub for a needle; the picture
    // table's pivot_x and pivot_y for the picture.
    std::int32_t pivot_x;
    std::int32_t pivot_y;
    GaugeHeader* owner; // the gauge's header, in every element of the gauge
    std::uint32_t reserved_24;
    ElementHeader** children;  // null-terminated array, or null; only the root has one
    FailureRecord* failures;   // list ended by key 0, or null
    std::uint32_t image_flags; // the bits above
    std::uint32_t reserved_34[2];
};

// A picture drawn as it is; the root of every gauge is one.
struct StaticImageElement {
    ElementHeader header;
    void* image_ref; // filled by the panel system during install_elements
    std::uint32_t reserved_40[4];
};

// One row of a needle's scale: the needle points from its place through
// (x, y) when its value is `value`. Rows run from the lowest value up.
struct NonlinearityPoint {
    std::int32_t x;
    std::int32_t y;
    double value;
    std::uint32_t reserved_10[2];
};

// A picture turned about its place. The panel system fills source.value and
// calls value_fn(&source) for the value to show; through scale_table when it
// has one, otherwise as degrees clockwise from twelve o'clock.
struct NeedleElement {
    ElementHeader header;
    ModuleVar source; // the variable it follows (token 0: none, value_fn supplies all)
    ValueFn value_fn; // returns the value to show; may overwrite source.value
    std::uint32_t reserved_5c[3];
    std::uint32_t fixed_68;         // NEEDLE_FIXED_68
    std::uint32_t fixed_6c;         // NEEDLE_FIXED_6C
    NonlinearityPoint* scale_table; // its first row, or null
    std::uint32_t scale_rows;       // rows at scale_table; 0 without one
    std::uint32_t reserved_78[26];
};

// A picture shown at its place or, with NOT_DRAWN set, not at all; the
// module's own code decides which.
struct IconElement {
    ElementHeader header;
    std::uint32_t reserved_3c[13];
    std::uint32_t fixed_70; // ICON_FIXED_70
    std::uint32_t reserved_74[4];
};

// ---------------------------------------------------------------- mouse

inline constexpr std::uint32_t RECT_END_OF_LIST = 0;
// The list is flat, and nesting is expressed by order: a parent marker, its children, an end of
// parent, and at last the end of the list.
inline constexpr std::uint32_t RECT_PARENT = 1;
inline constexpr std::uint32_t RECT_CHILD = 2;
inline constexpr std::uint32_t RECT_END_OF_PARENT = 3;
inline constexpr std::int32_t NO_POINTER = -1;

// One entry of a gauge's mouse list: a parent (box all 0), its children, an
// end of the parent, an end of the list (frame::rect_marker, frame::rect_child).
struct MouseRect {
    std::uint32_t role; // RECT_PARENT, RECT_CHILD, RECT_END_OF_PARENT or RECT_END_OF_LIST
    std::int32_t box_x; // the child's area, in the root picture's pixels
    std::int32_t box_y;
    std::int32_t box_width;
    std::int32_t box_height;
    std::int32_t pointer_shape; // the pointer shown over the area; NO_POINTER for none
    std::uint32_t reserved_18;
    std::uint32_t
        event_mask; // the mouse actions that call click_fn (CLICK_EVENT_MASK); 0 but on children
    std::uint32_t reserved_20;
    ClickFn click_fn; // called with two words the gauges ignore; returns 0
    std::uint32_t reserved_28;
};

// ---------------------------------------------------------------- services

using ElementsService = void(GAUGE_CALL*)(ElementHeader* root);
using ElementsArgService = void(GAUGE_CALL*)(ElementHeader* root, std::uint32_t arg);
using MouseInstallService = void(GAUGE_CALL*)(MouseRect* rects, GaugeHeader* gauge, void* extent);
using MouseService = void(GAUGE_CALL*)(MouseRect* rects, GaugeHeader* gauge);
using KeyEventService = void(GAUGE_CALL*)(std::uint32_t event, std::uint32_t value);
using VariableService = void(GAUGE_CALL*)(ModuleVar* var);

// The panel system's table. Only the entries named here are called by a module;
// the others are opaque to us but keep the named ones at their offsets.
struct PanelServices {
    // 24 pointers of 4 bytes take up 0x60, the offset of query_elements.
    void* other_00[24];
    ElementsService query_elements;          // 0x60
    ElementsArgService install_elements;     // 0x64
    ElementsService initialize_elements;     // 0x68
    ElementsService update_elements;         // 0x6C
    ElementsArgService generate_elements;    // 0x70
    ElementsService draw_elements;           // 0x74
    // Unused by modules but not removable: without it kill_elements would slide from 0x7C to 0x78,
    // and every later call would go through the wrong slot.
    void* other_78;                          // 0x78
    ElementsService kill_elements;           // 0x7C
    // Called before register_mouse_rects and after install_elements, which supplies the image_ref
    // that extent is worked out from.
    MouseInstallService install_mouse_rects; // 0x80
    MouseService register_mouse_rects;       // 0x84
    MouseService unregister_mouse_rects;     // 0x88
    void* other_8c;                          // 0x8C
    KeyEventService send_key_event;          // 0x90
    void* other_94;                          // 0x94
    VariableService bind_variable;           // 0x98
    void* other_9c;                          // 0x9C
    VariableService read_variable;           // 0xA0
};

#pragma pack(pop)

// ---------------------------------------------------------------- layout checks

static_assert(sizeof(LinkageRecord) == 32);
// Offsets are checked as well as the size because swapping two fields of equal width, such as
// module_start and module_stop, would leave the size at 32.
static_assert(offsetof(LinkageRecord, module_kind) == 0);
static_assert(offsetof(LinkageRecord, module_start) == 4);
static_assert(offsetof(LinkageRecord, module_stop) == 8);
static_assert(offsetof(LinkageRecord, reserved) == 12);
static_assert(offsetof(LinkageRecord, gauges) == 24);

static_assert(sizeof(ImportEntry) == 8);
static_assert(sizeof(ImportTableRecord) == 16);
static_assert(offsetof(ImportEntry, requested_id) == 0);
static_assert(offsetof(ImportEntry, supplied) == 4);

static_assert(sizeof(GaugeHeader) == 88);
static_assert(offsetof(GaugeHeader, format_version) == 0x00);
static_assert(offsetof(GaugeHeader, display_name) == 0x04);
static_assert(offsetof(GaugeHeader, root_ref) == 0x08);
static_assert(offsetof(GaugeHeader, query_fn) == 0x0C);
static_assert(offsetof(GaugeHeader, install_fn) == 0x10);
static_assert(offsetof(GaugeHeader, initialize_fn) == 0x14);
static_assert(offsetof(GaugeHeader, update_fn) == 0x18);
static_assert(offsetof(GaugeHeader, generate_fn) == 0x1C);
static_assert(offsetof(GaugeHeader, draw_fn) == 0x20);
static_assert(offsetof(GaugeHeader, kill_fn) == 0x24);
static_assert(offsetof(GaugeHeader, reserved_28) == 0x28);
static_assert(offsetof(GaugeHeader, default_size) == 0x2C);
static_assert(offsetof(GaugeHeader, reserved_30) == 0x30);

// 3 words, the double and 2 more words: 12 + 8 + 8 = 28. With the double aligned to 8, value would
// move to 16 and the size would grow to 32.
static_assert(sizeof(ModuleVar) == 28);
static_assert(offsetof(ModuleVar, token) == 0x00);
static_assert(offsetof(ModuleVar, reserved_04) == 0x04);
static_assert(offsetof(ModuleVar, reserved_08) == 0x08);
static_assert(offsetof(ModuleVar, value) == 0x0C);
static_assert(offsetof(ModuleVar, reserved_14) == 0x14);

static_assert(sizeof(FailureRecord) == 8);
static_assert(offsetof(FailureRecord, key) == 0);
static_assert(offsetof(FailureRecord, action) == 4);

// 15 words of 4 bytes. The fields that follow the header in each element record therefore start at
// 60, or 0x3C.
static_assert(sizeof(ElementHeader) == 60);
static_assert(offsetof(ElementHeader, kind) == 0x00);
static_assert(offsetof(ElementHeader, bitmap_id) == 0x04);
static_assert(offsetof(ElementHeader, place_x) == 0x08);
static_assert(offsetof(ElementHeader, place_y) == 0x0C);
static_assert(offsetof(ElementHeader, reserved_10) == 0x10);
static_assert(offsetof(ElementHeader, pivot_x) == 0x18);
static_assert(offsetof(ElementHeader, pivot_y) == 0x1C);
static_assert(offsetof(ElementHeader, owner) == 0x20);
static_assert(offsetof(ElementHeader, reserved_24) == 0x24);
static_assert(offsetof(ElementHeader, children) == 0x28);
static_assert(offsetof(ElementHeader, failures) == 0x2C);
static_assert(offsetof(ElementHeader, image_flags) == 0x30);
static_assert(offsetof(ElementHeader, reserved_34) == 0x34);

static_assert(sizeof(StaticImageElement) == 80);
static_assert(offsetof(StaticImageElement, header) == 0x00);
static_assert(offsetof(StaticImageElement, image_ref) == 0x3C);
static_assert(offsetof(StaticImageElement, reserved_40) == 0x40);

static_assert(sizeof(NonlinearityPoint) == 24);
static_assert(offsetof(NonlinearityPoint, x) == 0);
static_assert(offsetof(NonlinearityPoint, y) == 4);
static_assert(offsetof(NonlinearityPoint, value) == 8);
static_assert(offsetof(NonlinearityPoint, reserved_10) == 16);

// The reserved tail starts at 0x78, or 120, and its 26 words add 104, which makes 224.
static_assert(sizeof(NeedleElement) == 224);
static_assert(offsetof(NeedleElement, header) == 0x00);
static_assert(offsetof(NeedleElement, source) == 0x3C);
// Checks the packing through the nested record: 0x3C for source plus 0x0C for value gives 0x48.
static_assert(offsetof(NeedleElement, source) + offsetof(ModuleVar, value) == 0x48);
static_assert(offsetof(NeedleElement, value_fn) == 0x58);
static_assert(offsetof(NeedleElement, reserved_5c) == 0x5C);
static_assert(offsetof(NeedleElement, fixed_68) == 0x68);
static_assert(offsetof(NeedleElement, fixed_6c) == 0x6C);
static_assert(offsetof(NeedleElement, scale_table) == 0x70);
static_assert(offsetof(NeedleElement, scale_rows) == 0x74);
static_assert(offsetof(NeedleElement, reserved_78) == 0x78);

static_assert(sizeof(IconElement) == 132);
static_assert(offsetof(IconElement, header) == 0x00);
static_assert(offsetof(IconElement, reserved_3c) == 0x3C);
static_assert(offsetof(IconElement, fixed_70) == 0x70);
static_assert(offsetof(IconElement, reserved_74) == 0x74);

static_assert(sizeof(MouseRect) == 44);
static_assert(offsetof(MouseRect, role) == 0x00);
static_assert(offsetof(MouseRect, box_x) == 0x04);
static_assert(offsetof(MouseRect, box_y) == 0x08);
static_assert(offsetof(MouseRect, box_width) == 0x0C);
static_assert(offsetof(MouseRect, box_height) == 0x10);
static_assert(offsetof(MouseRect, pointer_shape) == 0x14);
static_assert(offsetof(MouseRect, reserved_18) == 0x18);
static_assert(offsetof(MouseRect, event_mask) == 0x1C);
static_assert(offsetof(MouseRect, reserved_20) == 0x20);
static_assert(offsetof(MouseRect, click_fn) == 0x24);
static_assert(offsetof(MouseRect, reserved_28) == 0x28);

static_assert(offsetof(PanelServices, query_elements) == 0x60);
static_assert(offsetof(PanelServices, install_elements) == 0x64);
static_assert(offsetof(PanelServices, initialize_elements) == 0x68);
static_assert(offsetof(PanelServices, update_elements) == 0x6C);
static_assert(offsetof(PanelServices, generate_elements) == 0x70);
static_assert(offsetof(PanelServices, draw_elements) == 0x74);
static_assert(offsetof(PanelServices, kill_elements) == 0x7C);
static_assert(offsetof(PanelServices, install_mouse_rects) == 0x80);
static_assert(offsetof(PanelServices, register_mouse_rects) == 0x84);
static_assert(offsetof(PanelServices, unregister_mouse_rects) == 0x88);
static_assert(offsetof(PanelServices, send_key_event) == 0x90);
static_assert(offsetof(PanelServices, bind_variable) == 0x98);
static_assert(offsetof(PanelServices, read_variable) == 0xA0);
// 41 pointers, ending with read_variable at 0xA0. The size covers the entries declared here, so a
// service added after it changes this number too.
static_assert(sizeof(PanelServices) == 0xA4);
