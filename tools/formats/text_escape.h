// text_escape.h - a text read from a library (a display name, a version
// string, a section or export name), made safe to print: printable ASCII
// stays as it is, a backslash is doubled, and every other byte (control
// characters, escape sequences, bytes outside ASCII) is written \xHH, so that
// nothing a library holds reaches the terminal as anything but text.
#pragma once

#include <string>
#include <string_view>

namespace formats {

inline std::string escaped(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\\') {
            out += "\\\\";
        } else if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 0xF];
        }
    }
    return out;
}

} // namespace formats
