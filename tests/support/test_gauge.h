// test_gauge.h - a small gauge written for the engine tests: a 20 by 12 root,
// one needle with a three-row table, one icon, a free-standing variable and a
// mouse list whose children overlap and differ in their event masks. Its
// routines forward to the panel services the way a real gauge's do, through
// its own import table; reset() puts every record back to its load state.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/host/loaded_module.h"
#include "frame/gauge_frame.h"
#include "tests/support/test_bitmaps.h"

namespace test_gauge {

struct Click {
    std::uint32_t point;
    std::uint32_t action;
};

inline ImportTableRecord imports;
inline LinkageRecord linkage;
inline GaugeHeader header;
inline ElementHeader* root_ref;
inline StaticImageElement root;
inline NeedleElement needle;
inline IconElement icon;
inline ElementHeader* children[3];
inline NonlinearityPoint table[3];
inline MouseRect rects[6];
inline ModuleVar lamp_var;
inline std::vector<Click> clicks_a, clicks_b, clicks_c;
inline std::vector<void*> extents_seen;

inline PanelServices* svc() {
    return imports.entries[0].supplied;
}

inline void GAUGE_CALL module_routine() {}
inline void GAUGE_CALL query() {
    svc()->query_elements(root_ref);
}
inline void GAUGE_CALL install(std::uint32_t arg) {
    svc()->install_elements(root_ref, arg);
    auto* extent = static_cast<std::uint8_t*>(root.image_ref) + 4;
    extents_seen.push_back(extent);
    svc()->install_mouse_rects(rects, &header, extent);
    svc()->register_mouse_rects(rects, &header);
    svc()->bind_variable(&lamp_var);
}
inline void GAUGE_CALL initialize() {
    svc()->initialize_elements(root_ref);
}
inline void GAUGE_CALL update() {
    svc()->update_elements(root_ref);
    svc()->read_variable(&lamp_var);
    if (lamp_var.value > 1.0) {
        icon.header.image_flags &= ~NOT_DRAWN;
    } else {
        icon.header.image_flags |= NOT_DRAWN;
    }
}
inline void GAUGE_CALL generate(std::uint32_t arg) {
    svc()->generate_elements(root_ref, arg);
}
inline void GAUGE_CALL draw() {
    svc()->draw_elements(root_ref);
}
inline void GAUGE_CALL kill() {
    svc()->kill_elements(root_ref);
    svc()->unregister_mouse_rects(rects, &header);
}
inline double GAUGE_CALL needle_value(ModuleVar* source) {
    return source->value * 2.0;
}
inline std::uint32_t GAUGE_CALL click_a(std::uint32_t p, std::uint32_t a) {
    clicks_a.push_back({p, a});
    return 0;
}
inline std::uint32_t GAUGE_CALL click_b(std::uint32_t p, std::uint32_t a) {
    clicks_b.push_back({p, a});
    return 0;
}
inline std::uint32_t GAUGE_CALL click_c(std::uint32_t p, std::uint32_t a) {
    clicks_c.push_back({p, a});
    return 7;
}

inline constexpr std::uint32_t NEEDLE_TOKEN = 7;
inline constexpr std::uint32_t LAMP_TOKEN = 9;
inline constexpr gaugeview::Pixel FACE = gaugeview::rgb(10, 20, 30);
inline constexpr gaugeview::Pixel NEEDLE = gaugeview::rgb(200, 200, 200);
inline constexpr gaugeview::Pixel LAMP = gaugeview::rgb(250, 120, 0);
inline constexpr gaugeview::Pixel NEAR_BLACK = gaugeview::rgb(1, 1, 1);

inline MouseRect child(int x, int y, int w, int h, std::uint32_t mask, ClickFn fn) {
    return MouseRect{RECT_CHILD, x, y, w, h, 1, 0, mask, 0, fn, 0};
}

inline void reset() {
    imports = ImportTableRecord{{{PANEL_SERVICES_ID, nullptr}, {0, nullptr}}};
    header = frame::gauge_header("test gauge", &root_ref, query, install, initialize, update,
                                 generate, draw, kill, 20);
    linkage = frame::linkage(module_routine, module_routine, &header);
    root_ref = &root.header;
    children[0] = &needle.header;
    children[1] = &icon.header;
    children[2] = nullptr;
    root = StaticImageElement{};
    root.header = ElementHeader{
        ELEMENT_STATIC_IMAGE, 0x1000, 0, 0, {0, 0}, 0, 0, &header, 0, children, nullptr, 5, {0, 0}};
    needle = NeedleElement{};
    needle.header = ElementHeader{ELEMENT_NEEDLE, 0x2000, 10,      5,       {0, 0}, 1,     1,
                                  &header,        0,      nullptr, nullptr, 7,      {0, 0}};
    needle.source.token = NEEDLE_TOKEN;
    needle.value_fn = needle_value;
    needle.fixed_68 = NEEDLE_FIXED_68;
    needle.fixed_6c = NEEDLE_FIXED_6C;
    // Up, right, down from the needle's place (10, 5) for 0, 10, 20.
    table[0] = NonlinearityPoint{10, 0, 0.0, {0, 0}};
    table[1] = NonlinearityPoint{15, 5, 10.0, {0, 0}};
    table[2] = NonlinearityPoint{10, 10, 20.0, {0, 0}};
    needle.scale_table = table;
    needle.scale_rows = 3;
    icon = IconElement{};
    icon.header = ElementHeader{ELEMENT_ICON, 0x2001, 16,      1,       {0, 0}, 0,     0,
                                &header,      0,      nullptr, nullptr, 6,      {0, 0}};
    icon.fixed_70 = ICON_FIXED_70;
    rects[0] = frame::rect_marker(RECT_PARENT);
    rects[1] = child(0, 0, 10, 6, CLICK_EVENT_MASK, click_a); // overlaps b in x 6..9
    rects[2] = child(6, 0, 10, 6, CLICK_EVENT_MASK, click_b);
    rects[3] = child(0, 6, 20, 6, MOUSE_LEFT_HELD, click_c); // only the held bit
    rects[4] = frame::rect_marker(RECT_END_OF_PARENT);
    rects[5] = frame::rect_marker(RECT_END_OF_LIST);
    lamp_var = ModuleVar{LAMP_TOKEN, 0, 0, 0.0, {0, 0}};
    clicks_a.clear();
    clicks_b.clear();
    clicks_c.clear();
    extents_seen.clear();
}

// The gauge's pictures: a face with a see-through corner pixel and a
// near-black one that must be drawn; a 5 by 3 needle pointing right from its
// pivot (1, 1) with see-through corners; a 2 by 2 lamp.
inline void add_pictures(gaugeview::testing::MapBitmaps& bitmaps) {
    using gaugeview::testing::IndexedPicture;
    IndexedPicture face(20, 12, {0, FACE, NEAR_BLACK}, 1);
    face.at(0, 0) = 0;
    face.at(1, 0) = 2;
    bitmaps.add(0x1000, face);
    IndexedPicture hand(5, 3, {0, NEEDLE}, 1);
    hand.at(0, 0) = 0;
    hand.at(0, 2) = 0;
    bitmaps.add(0x2000, hand);
    bitmaps.add(0x2001, gaugeview::testing::solid(2, 2, LAMP));
}

inline gaugeview::LoadedModule loaded_module(const gaugeview::BitmapSource& bitmaps) {
    gaugeview::LoadedModule h;
    h.file = "test.gau";
    h.linkage = &linkage;
    h.import_table = &imports;
    h.bitmaps = &bitmaps;
    return h;
}

} // namespace test_gauge
