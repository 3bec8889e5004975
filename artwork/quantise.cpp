// quantise.cpp - median-cut colour tables that keep the named colours exact.

#include "quantise.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace artwork {
namespace {

// Reduces a painted image to a short colour list and one index per pixel, while a given list of
// colours keeps its exact values. from_surface makes the image, quantise chooses the colours and
// counts their use, drop_unused closes the gaps, and to_indexed writes the final palette and
// pixels. Unpainted pixels carry index -1 from quantise until the palette is laid out.
constexpr int SNAP = 3;

std::uint32_t key(Rgb c) {
    return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
}

// One distinct colour and the number of pixels that have it.
struct Entry {
    Rgb colour;
    std::uint32_t count;
};

// A group of colours that will share one palette entry. It must not be empty, since spread and
// mean divide by the pixel count.
struct Box {
    std::vector<Entry> entries;

    double channel(const Entry& e, int ch) const {
        return ch == 0 ? e.colour.r : ch == 1 ? e.colour.g : e.colour.b;
    }
    // Population-weighted squared error of each channel.
    std::array<double, 3> spread() const {
        std::array<double, 3> sum{}, sq{};
        double n = 0;
        for (const Entry& e : entries) {
            for (int ch = 0; ch < 3; ++ch) {
                sum[ch] += channel(e, ch) * e.count;
                sq[ch] += channel(e, ch) * channel(e, ch) * e.count;
            }
            n += e.count;
        }
        std::array<double, 3> out{};
        for (int ch = 0; ch < 3; ++ch) {
            // Sum of squares less the squared sum over n: value 10 on three pixels and 20 on one
            // give 700 - 2500 / 4 = 75.
            out[ch] = sq[ch] - sum[ch] * sum[ch] / n;
        }
        return out;
    }
    double error() const {
        const auto s = spread();
        return s[0] + s[1] + s[2];
    }
    Rgb mean() const {
        double r = 0, g = 0, b = 0, n = 0;
        for (const Entry& e : entries) {
            r += e.colour.r * double(e.count);
            g += e.colour.g * double(e.count);
            b += e.colour.b * double(e.count);
            n += e.count;
        }
        return Rgb{std::uint8_t(std::lround(r / n)), std::uint8_t(std::lround(g / n)),
                   std::uint8_t(std::lround(b / n))};
    }
};

// Splits the box with the largest error until there are enough boxes, then returns the mean of
// each. It gives fewer colours when no box with two entries and a positive error is left.
std::vector<Rgb> median_cut(std::vector<Entry> entries, int wanted) {
    std::vector<Box> boxes;
    boxes.push_back(Box{std::move(entries)});
    while (int(boxes.size()) < wanted) {
        int best = -1;
        double best_error = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[i].entries.size() < 2) {
                continue;
            }
            const double e = boxes[i].error();
            if (e > best_error) {
                best_error = e;
                best = i;
            }
        }
        if (best < 0) {
            break;
        }
        Box& box = boxes[best];
        const auto s = box.spread();
        const int ch = s[0] >= s[1] && s[0] >= s[2] ? 0 : (s[1] >= s[2] ? 1 : 2);
        // The key settles ties, so the order, and with it the cut, is the same on every run.
        std::sort(box.entries.begin(), box.entries.end(), [&](const Entry& a, const Entry& b) {
            const double ca = box.channel(a, ch), cb = box.channel(b, ch);
            return ca != cb ? ca < cb : key(a.colour) < key(b.colour);
        });
        std::uint64_t total = 0;
        for (const Entry& e : box.entries) {
            total += e.count;
        }
        std::uint64_t run = 0;
        std::size_t cut = 1;
        // Cuts after the entry that brings the running count to half the pixels. The loop stops
        // short of the last entry, so both halves keep at least one: counts 1, 1, 6 are cut into
        // {1, 1} and {6}.
        for (std::size_t i = 0; i + 1 < box.entries.size(); ++i) {
            run += box.entries[i].count;
            cut = i + 1;
            if (2 * run >= total) {
                break;
            }
        }
        // The upper half is copied out before the resize discards it. The push_back comes last
        // because it may move the boxes and leave the reference box dangling.
        Box upper{std::vector<Entry>(box.entries.begin() + std::ptrdiff_t(cut), box.entries.end())};
        box.entries.resize(cut);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb> out;
    for (const Box& b : boxes) {
        out.push_back(b.mean());
    }
    return out;
}

double distance2(Rgb a, Rgb b) {
    const double dr = double(a.r) - b.r, dg = double(a.g) - b.g, db = double(a.b) - b.b;
    return dr * dr + dg * dg + db * db;
}

} // namespace

// Rounds and clamps each channel, so 254.6 becomes 255 and -2 becomes 0; alpha plays no part here.
Rgb over_black(const Sample& s) {
    auto to8 = [](double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
    return Rgb{to8(s.r), to8(s.g), to8(s.b)};
}

ColourImage from_surface(const Surface& surface, double min_alpha) {
    ColourImage image(surface.width(), surface.height());
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Sample s = surface.sample(x, y);
            if (s.a >= min_alpha) {
                image.paint(x, y, over_black(s));
            }
        }
    }
    return image;
}

// The exact colours take the first slots in their given order and count towards the budget. One
// pass over the pixels collects the other shades, and a second assigns the slots.
Quantised quantise(const ColourImage& image, const std::vector<Rgb>& exact, int budget) {
    if (int(exact.size()) > budget) {
        throw std::logic_error("more exact colours than the colour table holds");
    }
    std::map<std::uint32_t, int> exact_slot;
    for (int i = 0; i < int(exact.size()); ++i) {
        exact_slot.emplace(key(exact[i]), i);
    }
    // A pixel all but covered by a named colour (or all but clear of it)
    // takes that colour exactly: edges that fall on the pixel grid stay crisp.
    auto floor_colour = [&exact](Rgb c) {
        // Tested before the named colours: (1,1,3) sums to 5 and takes the floor colour, while
        // (2,2,2) sums to 6 and goes on to the loop.
        if (int(c.r) + c.g + c.b < 6) {
            return NEAR_BLACK_FLOOR;
        }
        // The first match wins, not the nearest, so the order of the list matters: with the
        // pedestal's list (5,5,5) lies within 3 of both (2,2,2) and (8,8,8) and becomes (2,2,2).
        for (Rgb e : exact) {
            if (std::abs(int(c.r) - e.r) <= SNAP && std::abs(int(c.g) - e.g) <= SNAP &&
                std::abs(int(c.b) - e.b) <= SNAP) {
                return e;
            }
        }
        return c;
    };
    // Ordered by colour key, so the result does not depend on where the shades lie in the picture.
    std::map<std::uint32_t, Entry> others;
    for (std::size_t i = 0; i < image.rgb.size(); ++i) {
        if (!image.painted[i]) {
            continue;
        }
        const Rgb c = floor_colour(image.rgb[i]);
        if (exact_slot.count(key(c)) == 0) {
            auto [it, fresh] = others.try_emplace(key(c), Entry{c, 0});
            ++it->second.count;
        }
    }
    Quantised q;
    q.colours = exact;
    std::vector<Entry> entries;
    for (const auto& [k, e] : others) {
        entries.push_back(e);
    }
    const int free_slots = budget - int(exact.size());
    if (!entries.empty() && free_slots <= 0) {
        throw std::logic_error("no colour-table slot left for the picture's shades");
    }
    // Shades that fit are kept unaveraged. The pedestal's first budget of 126 less 9 exact colours
    // leaves room for 117.
    if (int(entries.size()) <= free_slots) {
        for (const Entry& e : entries) {
            q.colours.push_back(e.colour);
        }
    } else {
        for (Rgb c : median_cut(entries, free_slots)) {
            q.colours.push_back(c);
        }
    }
    // Black is kept for see-through areas, so a named colour, a shade or a mean equal to it is
    // refused.
    for (Rgb& c : q.colours) {
        if (c == Rgb{0, 0, 0}) {
            throw std::logic_error("a painted colour would be the transparent black");
        }
    }
    // Each shade goes to the nearest colour of the whole list, not to the mean of its own box. On
    // a tie the lower slot wins, which favours the exact colours, and a mean may end up with no
    // pixels.
    std::map<std::uint32_t, int> chosen;
    for (const auto& [k, e] : others) {
        int best = 0;
        double best_d = 1e30;
        for (int i = 0; i < int(q.colours.size()); ++i) {
            const double d = distance2(e.colour, q.colours[i]);
            if (d < best_d) {
                best_d = d;
                best = i;
            }
        }
        chosen.emplace(k, best);
    }
    q.use.assign(q.colours.size(), 0);
    q.index.assign(image.rgb.size(), -1);
    for (std::size_t i = 0; i < image.rgb.size(); ++i) {
        if (!image.painted[i]) {
            continue;
        }
        // Must map the pixel just as the first pass did, or chosen.at finds no such key and
        // throws.
        const std::uint32_t k = key(floor_colour(image.rgb[i]));
        const auto ex = exact_slot.find(k);
        const int slot = ex != exact_slot.end() ? ex->second : chosen.at(k);
        q.index[i] = slot;
        ++q.use[std::size_t(slot)];
    }
    return q;
}

// Needs the use counts from quantise. Uses 4, 0, 7 renumber the slots to 0, -1, 1. Without
// keep_exact an unpainted exact colour goes too and later ones move up, which build_indexed
// detects by comparing the leading colours.
void drop_unused(Quantised& q, std::size_t exact_count, bool keep_exact) {
    std::vector<int> renumber(q.colours.size(), -1);
    Quantised out;
    for (std::size_t i = 0; i < q.colours.size(); ++i) {
        if (q.use[i] > 0 || (keep_exact && i < exact_count)) {
            renumber[i] = int(out.colours.size());
            out.colours.push_back(q.colours[i]);
            out.use.push_back(q.use[i]);
        }
    }
    out.index = q.index;
    for (int& v : out.index) {
        // A slot that some pixel refers to has a use above zero, so no index turns into -1 here.
        if (v >= 0) {
            v = renumber[std::size_t(v)];
        }
    }
    q = std::move(out);
}

IndexedImage to_indexed(const ColourImage& image, const Quantised& q, bool see_through,
                        Rgb filler) {
    // With see_through, slot 0 is the transparent black and every colour moves up by one, so index
    // 4 becomes slot 5 and at most 255 colours fit.
    const int first = see_through ? 1 : 0;
    if (int(q.colours.size()) + first > 256) {
        throw std::logic_error("picture needs more than 256 colours");
    }
    IndexedImage out(image.width, image.height);
    out.palette.fill(filler);
    if (see_through) {
        out.palette[0] = Rgb{0, 0, 0};
    }
    for (std::size_t i = 0; i < q.colours.size(); ++i) {
        out.palette[first + i] = q.colours[i];
    }
    for (std::size_t i = 0; i < q.index.size(); ++i) {
        if (q.index[i] < 0) {
            if (!see_through) {
                throw std::logic_error("an opaque picture has an unpainted pixel");
            }
            out.pixels[i] = 0;
        } else {
            out.pixels[i] = std::uint8_t(first + q.index[i]);
        }
    }
    return out;
}

} // namespace artwork
