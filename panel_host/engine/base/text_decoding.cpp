// text_decoding.cpp - a file's text as the platform decodes it.

#include "text_decoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace gaugeview {

namespace {

// Taken off by decoded_text and put back by encoded_text, so a text read as utf8_bom gets its mark
// again when it is written.
constexpr std::string_view UTF8_MARK = "\xEF\xBB\xBF";

// The letters of Windows-1252 from 0x80 to 0x9F; the rest of its bytes are
// the code points of their own number.
constexpr std::array<char16_t, 32> CP1252_HIGH = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Picks the shortest form that holds the code, then takes its bits from the top, six for each byte
// after the first: 0x20AC falls in the three-byte range and gives E2 82 AC. Surrogates are not
// refused here; from_utf16 has already joined or rejected them.
void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The code point at `i` of valid UTF-8, `i` moved past it.
std::uint32_t next_code(std::string_view utf8, std::size_t& i) {
    const auto c = static_cast<unsigned char>(utf8[i++]);
    // The first byte alone tells how many follow, which holds only for input valid_utf8 would
    // accept: 0xE2 means two more, and the mask 0x3F >> 2 keeps its low four bits. The size test
    // in the loop keeps a sequence cut off at the end from being read past it.
    const int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    std::uint32_t code = more == 0 ? c : c & (0x3F >> more);
    for (int k = 0; k < more && i < utf8.size(); ++k) {
        code = (code << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
    }
    return code;
}

// The one code page that set_ansi_code_page, decoded_text and encoded_text share. It is made at
// the first call, so it exists even when another file's static initialisation asks for it.
AnsiCodePage& ansi() {
    static AnsiCodePage code_page;
    return code_page;
}

// UTF-16 after its mark, in the byte order given; nothing when it is cut
// short or holds half a pair.
std::optional<std::string> from_utf16(std::string_view bytes, bool little_endian) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return little_endian ? a | (b << 8) : (a << 8) | b;
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t code = unit(i);
        // The branch below steps over the low half of a good pair, so a low half met here has no
        // high half before it.
        if (code >= 0xDC00 && code <= 0xDFFF) {
            return std::nullopt;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 2 >= bytes.size()) {
                return std::nullopt;
            }
            const std::uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                return std::nullopt;
            }
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        append_utf8(out, code);
    }
    return out;
}

std::string to_utf16(std::string_view utf8, bool little_endian) {
    std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    auto put = [&](std::uint32_t u) {
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        out += little_endian ? lo : hi;
        out += little_endian ? hi : lo;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t code = next_code(utf8, i);
        if (code >= 0x10000) {
            // The reverse of the sum in from_utf16: 0x1F600 less 0x10000 is 0xF600, whose upper
            // ten bits give D83D and lower ten DE00.
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            put(code);
        }
    }
    return out;
}

// A text without a byte-order mark saved as UTF-16: most of the bytes on
// one side of each pair of its start are NULs, as the letters of a
// panel.cfg are ASCII.
bool looks_like_utf16(std::string_view bytes) {
    // Looks at no more than the first 64 bytes, rounded down to whole pairs. "AB" in little-endian
    // UTF-16 is 41 00 42 00: two pairs with two NULs at odd places and none at even ones, so it
    // counts. NULs on both sides rule it out, and so does a text of fewer than two bytes.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 64) & ~std::size_t(1);
    int even = 0, odd = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] == '\0') {
            (i % 2 == 0 ? even : odd) += 1;
        }
    }
    const int pairs = int(n / 2);
    return pairs >= 1 && (even * 2 > pairs || odd * 2 > pairs) && (even == 0 || odd == 0);
}

} // namespace

bool valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only start an overlong form,
        // and 0xF5 upward would pass U+10FFFF; these get -1.
        const int more = c >= 0xC2 && c <= 0xDF   ? 1
                         : c >= 0xE0 && c <= 0xEF ? 2
                         : c >= 0xF0 && c <= 0xF4 ? 3
                                                  : -1;
        // The character needs `more` bytes beyond the one at `i`, so the bytes left must exceed
        // `more`. This keeps the loop below inside the text.
        if (more < 0 || bytes.size() - i <= std::size_t(more)) {
            return false;
        }
        std::uint32_t code = c & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs each length, by number of following bytes. E0 80 80 decodes
        // to 0, below 0x800, and is refused as overlong.
        constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[more] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += std::size_t(more) + 1;
    }
    return true;
}

std::string cp1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        append_utf8(out, b >= 0x80 && b < 0xA0 ? CP1252_HIGH[b - 0x80] : b);
    }
    return out;
}

std::optional<std::string> utf8_to_cp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t code = next_code(utf8, i);
        // Codes 0x80 to 0x9F go on to the table search: 0x81 stands there for itself, while 0x80
        // is not in it and has no byte, since byte 0x80 is the euro sign.
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            out += char(code);
            continue;
        }
        std::size_t k = 0;
        while (k < CP1252_HIGH.size() && CP1252_HIGH[k] != code) {
            ++k;
        }
        if (k == CP1252_HIGH.size()) {
            return std::nullopt;
        }
        out += char(0x80 + k);
    }
    return out;
}

// Replaces number and conversions together. A text decoded earlier keeps its old number in
// DecodedText::code_page, and encoded_text compares that with the number set here.
void set_ansi_code_page(AnsiCodePage code_page) {
    ansi() = std::move(code_page);
}

// The order of the tests decides the form: marks of UTF-16 first, then UTF-16 without a mark,
// control characters, UTF-8, and the ANSI code page for what is left.
DecodedText decoded_text(std::string_view bytes) {
    DecodedText d;
    const bool le = bytes.starts_with("\xFF\xFE");
    if (le || bytes.starts_with("\xFE\xFF")) {
        d.form = le ? TextForm::utf16le : TextForm::utf16be;
        if (auto text = from_utf16(bytes.substr(2), le)) {
            d.text = std::move(*text);
        } else {
            d.refused = std::string(UTF16_HINT) + " (its UTF-16 is cut short or broken)";
        }
        return d;
    }
    // Must come before the search for control characters, which would find the NULs of such a text
    // and pass it on as plain bytes without the hint.
    if (looks_like_utf16(bytes)) {
        d.form = TextForm::bytes;
        d.refused = std::string(UTF16_HINT) + " (it has no byte-order mark)";
        return d;
    }
    const auto control = std::find_if(bytes.begin(), bytes.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
    if (control != bytes.end()) {
        d.form = TextForm::bytes;
        d.text = std::string(bytes);
        return d;
    }
    // If the bytes after the mark are not valid UTF-8, the test below fails as well, and the mark
    // is decoded as ANSI letters with the rest.
    if (bytes.starts_with(UTF8_MARK) && valid_utf8(bytes.substr(UTF8_MARK.size()))) {
        d.form = TextForm::utf8_bom;
        d.text = std::string(bytes.substr(UTF8_MARK.size()));
        return d;
    }
    // Pure ASCII and an empty text end here, with the default form utf8.
    if (valid_utf8(bytes)) {
        d.text = std::string(bytes);
        return d;
    }
    d.form = TextForm::ansi;
    // Kept with the text so that encoded_text can tell whether the code page in use is still the
    // one it was read with.
    d.code_page = ansi().number;
    d.text = ansi().to_utf8 ? ansi().to_utf8(bytes) : cp1252_to_utf8(bytes);
    return d;
}

std::optional<std::string> encoded_text(std::string_view utf8, TextForm form, unsigned code_page) {
    switch (form) {
    case TextForm::utf8:
    case TextForm::bytes:
        return std::string(utf8);
    case TextForm::utf8_bom:
        return std::string(UTF8_MARK) + std::string(utf8);
    case TextForm::utf16le:
    case TextForm::utf16be:
        return to_utf16(utf8, form == TextForm::utf16le);
    case TextForm::ansi:
        // The conversions set by the program go first, but only for their own code page. Without
        // them 1252 still works through the built-in table; another number gives nothing.
        if (code_page == ansi().number && ansi().from_utf8) {
            return ansi().from_utf8(utf8);
        }
        return code_page == 1252 ? utf8_to_cp1252(utf8) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace gaugeview
