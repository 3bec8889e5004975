// pe_text.cpp - the text the reader writes: numbers in its messages, and the
// UTF-16 names and values of resources as UTF-8.

#include "pe_reader.h"

#include <cstdio>

namespace pe {

// Turns numbers and UTF-16 text into the strings that messages and resource names use. Neither
// function keeps any state, and a unit that cannot be decoded is replaced rather than refused, so
// damaged text still gives valid UTF-8.
std::string hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
    return buf;
}

std::string utf16_to_utf8(const std::vector<std::uint16_t>& units) {
    std::string out;
    // Each byte after the first carries six bits: U+20AC becomes E2 82 AC.
    auto put = [&out](std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
            // U+1F600.
            put(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // Only this unit is replaced: D800 0041 gives U+FFFD and then "A".
            put(0xFFFD);
        } else {
            put(u);
        }
    }
    return out;
}

} // namespace pe
