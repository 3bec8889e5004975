// pedestal_palette.cpp - colour table of the pedestal overlay.

#include "pedestal_palette.h"
#include "pedestal_shape.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

namespace artwork::pedestal {
namespace {

// The Windows default palette's fixed colours: slots 0-9 and 246-255.
constexpr Rgb SYSTEM_LOW[10] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                                {192, 220, 192}, {166, 202, 240}};
constexpr Rgb SYSTEM_HIGH[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                 {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                 {0, 255, 255},   {255, 255, 255}};

constexpr int OWN_FIRST = 10, OWN_LAST = 204;

double luminance(Rgb c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

bool warm(Rgb c) {
    return c.r > c.b + 6 && c.r >= c.g;
}

std::uint32_t key(Rgb c) {
    return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
}

} // namespace

const std::vector<Rgb>& exact_colours() {
    static const std::vector<Rgb> colours = {
        SLOT0_NEAR_BLACK, {8, 8, 8},  {8, 0, 8},  {0, 8, 8}, {16, 16, 16},
        BROWN_BOTTOM,     ORANGE_195, ORANGE_197, AMBER_TOP,
    };
    return colours;
}

IndexedImage build_indexed(const ColourImage& painting) {
    const std::vector<Rgb>& exact = exact_colours();
    // The median cut's count of colours in use varies a little with its
    // budget; take the first budget that gives exactly the wanted number.
    constexpr int wanted = USED_SLOTS - 1; // all but the transparent slot
    Quantised q;
    bool found = false;
    for (int budget = wanted; budget < wanted + 80 && !found; ++budget) {
        q = quantise(painting, exact, budget);
        drop_unused(q, exact.size(), false);
        found = int(q.colours.size()) == wanted;
    }
    if (!found) {
        throw std::runtime_error("pedestal: no colour table with " + std::to_string(wanted) +
                                 " painted colours");
    }
    for (std::size_t i = 0; i < exact.size(); ++i) {
        if (q.colours[i] != exact[i]) {
            throw std::runtime_error("pedestal: an exact colour is not painted anywhere");
        }
    }

    // Slot of each quantised colour: the near-black in 0, the two oranges
    // beside the transparent slot, the rest sorted: casts of grey first, then
    // browns and ambers, the brightest of them ending in slot 204.
    std::vector<int> slot_of(q.colours.size(), -1);
    slot_of[0] = 0;
    std::vector<int> greys, warms;
    for (int i = 1; i < int(q.colours.size()); ++i) {
        const Rgb c = q.colours[std::size_t(i)];
        if (c == ORANGE_195) {
            slot_of[std::size_t(i)] = TRANSPARENT_SLOT - 1;
        } else if (c == ORANGE_197) {
            slot_of[std::size_t(i)] = TRANSPARENT_SLOT + 1;
        } else {
            (warm(c) ? warms : greys).push_back(i);
        }
    }
    auto by_light = [&](int a, int b) {
        const double la = luminance(q.colours[std::size_t(a)]),
                     lb = luminance(q.colours[std::size_t(b)]);
        return la != lb ? la < lb : key(q.colours[std::size_t(a)]) < key(q.colours[std::size_t(b)]);
    };
    std::sort(greys.begin(), greys.end(), by_light);
    std::sort(warms.begin(), warms.end(), by_light);

    // Slots that no pixel uses are filled with more dark greys of a faint blue
    // cast, sorted in among the used greys, so the greys run unbroken from
    // slot 10 and the browns start with (16,8,0).
    std::vector<int> free_slots;
    for (int s = OWN_FIRST; s <= OWN_LAST; ++s) {
        if (s < TRANSPARENT_SLOT - 1 || s > TRANSPARENT_SLOT + 1) {
            free_slots.push_back(s);
        }
    }
    if (greys.size() + warms.size() > free_slots.size()) {
        throw std::runtime_error("pedestal: too many colours for slots 10 to 204");
    }
    std::set<std::uint32_t> taken;
    for (const Rgb& c : q.colours) {
        taken.insert(key(c));
    }
    struct Grey {
        Rgb colour;
        int quantised; // index into q.colours, or -1 for a filler
    };
    std::vector<Grey> grey_slots;
    for (int i : greys) {
        grey_slots.push_back({q.colours[std::size_t(i)], i});
    }
    const std::size_t fillers = free_slots.size() - greys.size() - warms.size();
    for (int k = 2; grey_slots.size() < greys.size() + fillers; ++k) {
        const Rgb c{std::uint8_t(k), std::uint8_t(k), std::uint8_t(k + 3)};
        if (taken.insert(key(c)).second) {
            grey_slots.push_back({c, -1});
        }
    }
    std::sort(grey_slots.begin(), grey_slots.end(), [](const Grey& a, const Grey& b) {
        const double la = luminance(a.colour), lb = luminance(b.colour);
        return la != lb ? la < lb : key(a.colour) < key(b.colour);
    });

    IndexedImage out(WIDTH, HEIGHT);
    out.colours_used_field = 0;
    out.palette.fill(Rgb{255, 255, 255});
    for (int i = 0; i < 10; ++i) {
        out.palette[std::size_t(i)] = SYSTEM_LOW[i];
        out.palette[std::size_t(246 + i)] = SYSTEM_HIGH[i];
    }
    out.palette[0] = SLOT0_NEAR_BLACK;
    out.palette[TRANSPARENT_SLOT] = Rgb{0, 0, 0};
    for (std::size_t i = 0; i < grey_slots.size(); ++i) {
        out.palette[std::size_t(free_slots[i])] = grey_slots[i].colour;
        if (grey_slots[i].quantised >= 0) {
            slot_of[std::size_t(grey_slots[i].quantised)] = free_slots[i];
        }
    }
    for (std::size_t i = 0; i < warms.size(); ++i) {
        slot_of[std::size_t(warms[warms.size() - 1 - i])] = free_slots[free_slots.size() - 1 - i];
    }
    for (std::size_t i = 0; i < q.colours.size(); ++i) {
        out.palette[std::size_t(slot_of[i])] = q.colours[i];
    }
    for (std::size_t i = 0; i < q.index.size(); ++i) {
        out.pixels[i] = q.index[i] < 0 ? std::uint8_t(TRANSPARENT_SLOT)
                                       : std::uint8_t(slot_of[std::size_t(q.index[i])]);
    }
    return out;
}

} // namespace artwork::pedestal
