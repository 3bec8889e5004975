// gau_module_table.h - what each built .gau library must carry: names,
// versions, pictures and gauge header values, one row per module. The
// pictures come from the picture table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gauge_facts/picture_table.h"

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
    bool start_is_stop;            // Linkage names one routine for start and stop
    std::uint32_t colours_used;    // the pictures' used-colours field
    std::vector<Picture> pictures; // in the order of the picture table
};

// The pictures the picture table gives the library `file`.
inline std::vector<Picture> pictures_of(const char* file) {
    std::vector<Picture> out;
    for (const gauge_pictures::Picture& p : gauge_pictures::ALL) {
        if (std::string(p.library) == file) {
            out.push_back({p.id, p.width, p.height});
        }
    }
    return out;
}

inline const std::vector<Module>& modules() {
    static const std::vector<Module> table = [] {
        std::vector<Module> rows = {
            {"Vexlo.gau",
             {1, 0, 0, 0},
             "Flight Simulator 98 Gauge",
             "Pemry Brannic Vexlo Radar Altimeter",
             57,
             false,
             256,
             {}},
            {"ferrow_LE_lights.gau",
             {1, 0, 0, 0},
             "Flight Simulator 98 Gauge",
             "Ferrow_LE_flap_lights",
             36,
             false,
             256,
             {}},
            {"Ostrel_PedestalLights.gau",
             {1, 0, 0, 1},
             nullptr,
             "Ostrel_PedestalLights by Tavimak",
             800,
             true,
             0,
             {}},
        };
        for (Module& m : rows) {
            m.pictures = pictures_of(m.file);
        }
        return rows;
    }();
    return table;
}

} // namespace gau
