// text_escape.h - a text read from a file of unknown origin (a library's
// display name, version string, section or export name, a scenario's line)
// made safe to print: printable ASCII stays as it is, and every other byte
// (control characters, escape sequences, bytes outside ASCII) as well as a
// backslash and a double quote is written \xHH, so that nothing read reaches
// the terminal as anything but text, and a quoted text cannot end early.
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
        if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"') {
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
