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

// A text decoded to UTF-8 (a title of a panel.cfg, a name) shown in its
// letters: only control characters (C0, DEL and the C1 range) and bytes
// that are no UTF-8 are written \xHH, each byte of them.
inline std::string escaped_controls(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    auto hex = [&](unsigned char b) {
        out += "\\x";
        out += digits[b >> 4];
        out += digits[b & 0xF];
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) {
                hex(b);
            } else {
                out += char(b);
            }
            ++i;
            continue;
        }
        const std::size_t more = b >= 0xC2 && b <= 0xDF   ? 1
                                 : b >= 0xE0 && b <= 0xEF ? 2
                                 : b >= 0xF0 && b <= 0xF4 ? 3
                                                          : 0;
        bool whole = more > 0 && text.size() - i > more;
        for (std::size_t k = 1; whole && k <= more; ++k) {
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        const auto second = whole ? static_cast<unsigned char>(text[i + 1]) : 0;
        // Overlong forms, UTF-16 halves and code points past U+10FFFF are no UTF-8.
        whole = whole && !(b == 0xE0 && second < 0xA0) && !(b == 0xED && second >= 0xA0) &&
                !(b == 0xF0 && second < 0x90) && !(b == 0xF4 && second >= 0x90);
        const bool c1 = whole && b == 0xC2 && second < 0xA0;
        if (!whole || c1) {
            const std::size_t n = c1 ? 2 : 1;
            for (std::size_t k = 0; k < n; ++k) {
                hex(static_cast<unsigned char>(text[i + k]));
            }
            i += n;
            continue;
        }
        out.append(text.substr(i, more + 1));
        i += more + 1;
    }
    return out;
}

} // namespace formats
