// picture_table.h - the pictures of the gauge libraries: the library
// that carries each, its bitmap id there, the file the artwork generator draws
// it into, its size, and whether its element draws pure black as see-through.
//
// This is the one copy. The modules take their bitmap ids from it; the artwork
// generator names its files and writes each library's resource lines from it;
// CMake reads the file names from it; the tests and the benchmark check the
// built libraries against it. The header needs nothing but the language, so
// the modules, which have no run-time, and a 64-bit host tool can use it.
#pragma once

#include <cstdint>

namespace gauge_pictures {

struct Picture {
    const char* library; // the .gau file that carries it
    std::uint32_t id;    // bitmap resource id in that library
    const char* file;    // the .bmp file drawn at build time and embedded
    int width;
    int height;
    bool see_through; // its element draws (0,0,0) as transparent
    // The point of the picture that the element sets on its place: a needle's
    // hub, about which it turns (the element's pivot_x, pivot_y). (0, 0), the
    // top-left corner, for static images and icons. The gauge's records and
    // the drawing routine both take it from here.
    int pivot_x = 0;
    int pivot_y = 0;
};

// clang-format off
inline constexpr Picture VEXLO_DIAL =           {"Vexlo.gau", 0x1000, "vexlo_dial.bmp",           302, 302, true};
inline constexpr Picture VEXLO_POINTER_NEEDLE = {"Vexlo.gau", 0x2000, "vexlo_pointer_needle.bmp", 125,  49, true, 24, 24};
inline constexpr Picture VEXLO_BLANK_NEEDLE =   {"Vexlo.gau", 0x2003, "vexlo_blank_needle.bmp",   125,  49, true, 24, 24};
inline constexpr Picture VEXLO_DH_MARKER =      {"Vexlo.gau", 0x2006, "vexlo_dh_marker.bmp",      128,  17, true,  0,  8};
inline constexpr Picture VEXLO_GREEN_LAMP =     {"Vexlo.gau", 0x2009, "vexlo_green_lamp.bmp",      19,  19, false};
inline constexpr Picture VEXLO_ORANGE_LAMP =    {"Vexlo.gau", 0x2012, "vexlo_orange_lamp.bmp",     19,  19, false};

inline constexpr Picture FLAP_LAMPS_UNLIT = {"ferrow_LE_lights.gau", 0x1000, "flap_lamps_unlit.bmp", 37, 15, true};
inline constexpr Picture FLAP_LAMPS_LIT =   {"ferrow_LE_lights.gau", 0x2000, "flap_lamps_lit.bmp",   37, 15, true};

inline constexpr Picture PEDESTAL_OVERLAY = {"Ostrel_PedestalLights.gau", 0x1000, "pedestal_overlay.bmp", 800, 600, true};

// Every picture, library by library, each library's in the order of its resource
// script.
inline constexpr Picture ALL[] = {
    VEXLO_DIAL,        VEXLO_POINTER_NEEDLE, VEXLO_BLANK_NEEDLE, VEXLO_DH_MARKER,  VEXLO_GREEN_LAMP,
    VEXLO_ORANGE_LAMP, FLAP_LAMPS_UNLIT,     FLAP_LAMPS_LIT,     PEDESTAL_OVERLAY,
};
// clang-format on
inline constexpr int COUNT = int(sizeof ALL / sizeof ALL[0]);

} // namespace gauge_pictures
