// gauge_frame.h - what every gauge module is built from: the two exported
// records, calls into the panel services, record builders usable in constant
// initialisation, and the routines that only forward a gauge to the panel.
//
// A module has no run-time: nothing runs before the panel system reads the
// records, so every record is built by the constexpr helpers here and declared
// constinit, which turns any record needing a run-time initialiser into a
// compile error.
#pragma once

#include "gauge_records.h"

extern "C" {
extern ImportTableRecord ImportTable;
extern LinkageRecord Linkage;
// The library entry routine (the loader's, not the panel system's).
int GAUGE_CALL DllEntryPoint(void* instance, std::uint32_t reason, void* reserved);
}

namespace frame {

// The panel system may replace its table at any time before a gauge routine
// runs, so the address is loaded from ImportTable on every call and never kept.
inline PanelServices* services() {
    return *static_cast<PanelServices* volatile*>(&ImportTable.entries[0].supplied);
}

inline void set_not_drawn(ElementHeader& element) {
    element.image_flags |= NOT_DRAWN;
}
inline void clear_not_drawn(ElementHeader& element) {
    element.image_flags &= ~NOT_DRAWN;
}

// ------------------------------------------------------------ record builders

struct Placement {
    std::int32_t place_x = 0;
    std::int32_t place_y = 0;
    std::int32_t pivot_x = 0;
    std::int32_t pivot_y = 0;
};

constexpr ElementHeader element_header(std::uint32_t kind, std::uint32_t bitmap_id, Placement at,
                                       GaugeHeader* owner, ElementHeader** children,
                                       FailureRecord* failures, std::uint32_t image_flags) {
    return ElementHeader{kind,       bitmap_id,   at.place_x, at.place_y, {0, 0},
                         at.pivot_x, at.pivot_y,  owner,      0,          children,
                         failures,   image_flags, {0, 0}};
}

constexpr StaticImageElement static_image(ElementHeader header) {
    return StaticImageElement{header, nullptr, {0, 0, 0, 0}};
}

// A needle's scale table, built from rows of plain points ({x, y, value}).
template <std::size_t N> struct ScaleTable { NonlinearityPoint rows[N]; };

template <std::size_t N, typename Point>
constexpr ScaleTable<N> scale_table(const Point (&points)[N]) {
    ScaleTable<N> table{};
    for (std::size_t i = 0; i < N; ++i) {
        table.rows[i] = NonlinearityPoint{points[i].x, points[i].y, points[i].value, {0, 0}};
    }
    return table;
}

// The needle record of both builders below: `rows` rows of scale table at
// `scale_rows`, or none.
constexpr NeedleElement needle_record(ElementHeader header, std::uint32_t token, ValueFn value_fn,
                                      NonlinearityPoint* scale_rows, std::uint32_t rows) {
    return NeedleElement{header,
                         ModuleVar{token, 0, 0, 0.0, {0, 0}},
                         value_fn,
                         {0, 0, 0},
                         NEEDLE_FIXED_68,
                         NEEDLE_FIXED_6C,
                         scale_rows,
                         rows,
                         {}};
}

// A needle placed through its scale table, whose row count the table gives;
// without a table the panel system takes the value as degrees.
template <std::size_t N>
constexpr NeedleElement needle(ElementHeader header, std::uint32_t token, ValueFn value_fn,
                               ScaleTable<N>& scale) {
    return needle_record(header, token, value_fn, scale.rows, std::uint32_t{N});
}

constexpr NeedleElement needle(ElementHeader header, std::uint32_t token, ValueFn value_fn) {
    return needle_record(header, token, value_fn, nullptr, 0);
}

constexpr IconElement icon(ElementHeader header) {
    return IconElement{header, {}, ICON_FIXED_70, {0, 0, 0, 0}};
}

constexpr ModuleVar module_var(std::uint32_t token) {
    return ModuleVar{token, 0, 0, 0.0, {0, 0}};
}

constexpr MouseRect rect_marker(std::uint32_t role) {
    return MouseRect{role, 0, 0, 0, 0, NO_POINTER, 0, 0, 0, nullptr, 0};
}

constexpr MouseRect rect_child(std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t pointer_shape, ClickFn click_fn) {
    return MouseRect{RECT_CHILD,       x, y,        width, height, pointer_shape, 0,
                     CLICK_EVENT_MASK, 0, click_fn, 0};
}

constexpr GaugeHeader gauge_header(const char* display_name, ElementHeader** root_ref,
                                   GaugeRoutine query, GaugeArgRoutine install,
                                   GaugeRoutine initialize, GaugeRoutine update,
                                   GaugeArgRoutine generate, GaugeRoutine draw, GaugeRoutine kill,
                                   std::uint32_t default_size) {
    return GaugeHeader{GAUGE_FORMAT_VERSION,
                       display_name,
                       root_ref,
                       query,
                       install,
                       initialize,
                       update,
                       generate,
                       draw,
                       kill,
                       0,
                       default_size,
                       {}};
}

constexpr LinkageRecord linkage(ModuleRoutine start, ModuleRoutine stop, GaugeHeader* gauge) {
    return LinkageRecord{MODULE_KIND, start, stop, {0, 0, 0}, {gauge, nullptr}};
}

// ------------------------------------------------------------ forwarding routines

// The routines that every gauge forwards unchanged to the element services.
// RootRef is the gauge's gauge_root; it is read on every call.
template <ElementHeader** RootRef> struct ElementRoutines {
    static void GAUGE_CALL query() { services()->query_elements(*RootRef); }
    static void GAUGE_CALL initialize() { services()->initialize_elements(*RootRef); }
    static void GAUGE_CALL update() { services()->update_elements(*RootRef); }
    static void GAUGE_CALL generate(std::uint32_t arg) {
        services()->generate_elements(*RootRef, arg);
    }
    static void GAUGE_CALL draw() { services()->draw_elements(*RootRef); }
    static void GAUGE_CALL kill() { services()->kill_elements(*RootRef); }
    static void GAUGE_CALL install(std::uint32_t arg) {
        services()->install_elements(*RootRef, arg);
    }
};

// The mouse half of install and kill for a gauge that has a mouse list.
template <ElementHeader** RootRef, MouseRect* Rects, GaugeHeader* Gauge> struct MouseRoutines {
    // Called right after install_elements: the panel system has just filled the
    // root's image_ref, and the mouse service wants the address 4 bytes into it.
    static void install() {
        auto* root = reinterpret_cast<StaticImageElement*>(*RootRef);
        void* image_ref = *static_cast<void* volatile*>(&root->image_ref);
        void* extent = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(image_ref) + 4);
        services()->install_mouse_rects(Rects, Gauge, extent);
        services()->register_mouse_rects(Rects, Gauge);
    }
    static void unregister() { services()->unregister_mouse_rects(Rects, Gauge); }
};

} // namespace frame
