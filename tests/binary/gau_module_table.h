// gau_module_table.h - what each built .gau library must carry: names,
// versions, pictures and gauge header values, one row per module.
#pragma once

#include <cstdint>
#include <vector>

namespace gau {

struct Picture {
    std::uint32_t id;
    int width;
    int height;
};

struct Module {
    const char* file;
    std::uint16_t version[4]; // file and product version
    const char* description;  // FileDescription, or null where none is prescribed
    const char* display_name; // the gauge header's name
    std::uint32_t default_size;
    bool start_is_stop;         // Linkage names one routine for start and stop
    std::uint32_t colours_used; // the pictures' used-colours field
    std::vector<Picture> pictures;
};

inline const std::vector<Module>& modules() {
    static const std::vector<Module> table = {
        {"Vexlo.gau",
         {1, 0, 0, 0},
         "Flight Simulator 98 Gauge",
         "Pemry Brannic Vexlo Radar Altimeter",
         57,
         false,
         256,
         {{0x1000, 302, 302},
          {0x2000, 125, 49},
          {0x2003, 125, 49},
          {0x2006, 128, 17},
          {0x2009, 19, 19},
          {0x2012, 19, 19}}},
        {"ferrow_LE_lights.gau",
         {1, 0, 0, 0},
         "Flight Simulator 98 Gauge",
         "Ferrow_LE_flap_lights",
         36,
         false,
         256,
         {{0x1000, 37, 15}, {0x2000, 37, 15}}},
        {"Ostrel_PedestalLights.gau",
         {1, 0, 0, 1},
         nullptr,
         "Ostrel_PedestalLights by Tavimak",
         800,
         true,
         0,
         {{0x1000, 800, 600}}},
    };
    return table;
}

} // namespace gau
