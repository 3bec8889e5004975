// colour_table.cpp - exact and reduced colour tables.

#include "colour_table.h"

#include <algorithm>
#include <stdexcept>

namespace gaugeview {

namespace {

using Entry = std::pair<Pixel, std::uint64_t>;

// Takes the channels from the high byte down, in the order rgb() is given them: of 0x204060,
// channel 0 is 0x20 and channel 2 is 0x60. Bits above the low 24 play no part.
unsigned channel(Pixel p, int c) {
    return (p >> (16 - 8 * c)) & 0xFF;
}

struct Box {
    // Indexes rather than iterators. A cut reorders entries only inside its own box, so the ranges
    // of the other boxes keep holding the same colours.
    std::size_t begin, end; // entries [begin, end)
    unsigned span = 0;      // of its widest channel
    int widest = 0;
    std::uint64_t pixels = 0;
};

// Needs begin < end. With no entry to look at, high - low would be 0 - 255 in unsigned arithmetic
// and wrap round to an enormous span. cut_colours keeps to this by measuring nothing for an empty
// histogram and by cutting so that both halves hold an entry.
Box measure(const std::vector<Entry>& entries, std::size_t begin, std::size_t end) {
    Box box{begin, end};
    unsigned low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (std::size_t i = begin; i < end; ++i) {
        box.pixels += entries[i].second;
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], channel(entries[i].first, c));
            high[c] = std::max(high[c], channel(entries[i].first, c));
        }
    }
    for (int c = 0; c < 3; ++c) {
        // Strictly greater, so on equal spans the lower channel is the one cut.
        if (high[c] - low[c] > box.span) {
            box.span = high[c] - low[c];
            box.widest = c;
        }
    }
    return box;
}

// The colour that stands for a box: its most frequent one when that covers
// at least half the box's pixels (a face or a background stays exact), else
// the box's mean colour, weighted by pixels, which is as close as one colour
// gets to all of them.
Pixel stand_in(const std::vector<Entry>& entries, const Box& box) {
    const auto first = entries.begin() + std::ptrdiff_t(box.begin);
    const auto last = entries.begin() + std::ptrdiff_t(box.end);
    // On equal counts the colour with the smaller value is the maximum, so the choice does not
    // hang on the order the entries were left in.
    const auto most = std::max_element(first, last, [](const Entry& a, const Entry& b) {
        return a.second != b.second ? a.second < b.second : a.first > b.first;
    });
    // With 10 pixels in the box, a colour of 5 is kept as it is and one of 4 gives way to the
    // mean. The test fails only when box.pixels is above zero, so the mean below never divides by
    // zero.
    if (2 * most->second >= box.pixels) {
        return most->first;
    }
    double sum[3] = {0, 0, 0};
    for (auto e = first; e != last; ++e) {
        for (int c = 0; c < 3; ++c) {
            sum[c] += double(channel(e->first, c)) * double(e->second);
        }
    }
    const auto mean = [&](int c) { return unsigned(sum[c] / double(box.pixels) + 0.5); };
    return rgb(mean(0), mean(1), mean(2));
}

} // namespace

std::vector<Pixel> cut_colours(std::vector<Entry> entries, std::size_t boxes) {
    // The entries come out of a hash map in no fixed order. Sorting them first, and cutting with a
    // stable partition later, is what makes the result depend on the histogram alone.
    std::sort(entries.begin(), entries.end());
    std::vector<Box> cut;
    if (!entries.empty()) {
        cut.push_back(measure(entries, 0, entries.size()));
    }
    // Each turn replaces one box by two, so the loop ends at `boxes` or at the break. For an empty
    // histogram max_element returns end() at once, and the result is empty.
    while (cut.size() < boxes) {
        auto widest = std::max_element(cut.begin(), cut.end(), [](const Box& a, const Box& b) {
            return a.span != b.span ? a.span < b.span : a.pixels < b.pixels;
        });
        if (widest == cut.end() || widest->span == 0) {
            break; // every box holds one colour
        }
        // A copy, because the element itself is overwritten by the lower half before the upper
        // half is measured.
        const Box box = *widest;
        // The box keeps only the width of its span, so the ends are looked up again to find the
        // middle.
        unsigned low = 255, high = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            low = std::min(low, channel(entries[i].first, box.widest));
            high = std::max(high, channel(entries[i].first, box.widest));
        }
        // Rounded up so that low < middle <= high whenever the span is not zero, which leaves an
        // entry on each side. For 10 and 11 the middle is 11: 10 goes below, 11 above. Rounded
        // down it would be 10, and the lower half would be empty.
        const unsigned middle = (low + high + 1) / 2;
        const auto first = entries.begin() + std::ptrdiff_t(box.begin);
        const auto split = std::stable_partition(
            first, entries.begin() + std::ptrdiff_t(box.end),
            [&](const Entry& e) { return channel(e.first, box.widest) < middle; });
        const std::size_t at = std::size_t(split - entries.begin());
        *widest = measure(entries, box.begin, at);
        // Last, since push_back may move the boxes and leave `widest` dangling.
        cut.push_back(measure(entries, at, box.end));
    }
    std::vector<Pixel> colours;
    for (const Box& box : cut) {
        colours.push_back(stand_in(entries, box));
    }
    std::sort(colours.begin(), colours.end());
    return colours;
}

// The index must fit a byte, so at most 256 colours may come in; exact() checks this and reduced()
// asks for no more boxes than that. Where a colour is repeated, emplace keeps its first place, the
// lower index.
ColourTable::ColourTable(std::vector<Pixel> colours) : colours_(std::move(colours)) {
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        index_.emplace(colours_[i], std::uint8_t(i));
    }
}

ColourTable ColourTable::exact(std::vector<Pixel> colours) {
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    // Counted after the repeats are gone: 10,000 pixels of 200 colours pass, 257 different colours
    // throw.
    if (colours.size() > MAX_TABLE_COLOURS) {
        throw std::length_error("an exact colour table of more than 256 colours");
    }
    return ColourTable(std::move(colours));
}

ColourTable ColourTable::reduced(const std::unordered_map<Pixel, std::uint64_t>& histogram) {
    return ColourTable(
        cut_colours(std::vector<Entry>(histogram.begin(), histogram.end()), MAX_TABLE_COLOURS));
}

// Not const: an answer found by searching is stored in index_, so the whole table is searched once
// for a colour however many pixels have it. Colours of the table itself were stored by the
// constructor and are found at once.
std::uint8_t ColourTable::index(Pixel colour) {
    const auto known = index_.find(colour);
    if (known != index_.end()) {
        return known->second;
    }
    std::size_t best = 0;
    // Negative means nothing has been compared yet, so the first colour is taken whatever its
    // distance.
    std::int64_t best_distance = -1;
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        std::int64_t d = 0;
        for (int c = 0; c < 3; ++c) {
            const std::int64_t step = std::int64_t(channel(colour, c)) - channel(colours_[i], c);
            d += step * step;
        }
        if (best_distance < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    index_.emplace(colour, std::uint8_t(best));
    return std::uint8_t(best);
}

} // namespace gaugeview
