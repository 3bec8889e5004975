// text_decoding.h - the text of a panel.cfg or a scenario read as Windows
// programs of its time read it: UTF-8 when its bytes are valid UTF-8 (with
// or without a byte-order mark), UTF-16 when it starts with that form's
// byte-order mark, and otherwise the system's ANSI code page (Windows-1252
// unless the program is told another). The text comes out as UTF-8, and
// the form it was read in stays with it, so that a line can be written
// back in the file's own bytes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gaugeview {

enum class TextForm : unsigned char {
    utf8,     // valid UTF-8, no byte-order mark
    utf8_bom, // valid UTF-8 after a byte-order mark
    utf16le,  // after the byte-order mark FF FE
    utf16be,  // after FE FF
    ansi,     // the ANSI code page
    // Holds a control character other than a tab or a line's end (a NUL, an
    // escape): no text, left as it is for the reader to refuse or show as
    // its bytes.
    bytes,
};

struct DecodedText {
    std::string text; // UTF-8, without the byte-order mark
    TextForm form = TextForm::utf8;
    unsigned code_page = 0; // the ANSI code page, for TextForm::ansi
    // Why it cannot be read (a UTF-16 text cut short or without its mark);
    // the text is then empty.
    std::optional<std::string> refused;
};

DecodedText decoded_text(std::string_view bytes);

// `utf8` in the bytes of `form` (with its byte-order mark; `code_page` for
// TextForm::ansi); nothing when a letter of it has no byte in the code page.
std::optional<std::string> encoded_text(std::string_view utf8, TextForm form, unsigned code_page);

// The hint for a text saved as UTF-16 that cannot be read as such.
inline constexpr const char* UTF16_HINT = "saved as UTF-16: save it as ANSI or UTF-8";

// Windows-1252, the ANSI code page where the system names no other: a byte
// as UTF-8, and back. Its five bytes without a letter stand for the control
// characters of their own number, as Windows maps them, so every byte reads
// back as itself.
std::string cp1252_to_utf8(std::string_view bytes);
std::optional<std::string> utf8_to_cp1252(std::string_view utf8);

// The ANSI code page of the system and its conversions, for a program that
// runs where another than 1252 is the system's (on Windows, GetACP()).
struct AnsiCodePage {
    unsigned number = 1252;
    std::function<std::string(std::string_view)> to_utf8;
    std::function<std::optional<std::string>(std::string_view)> from_utf8;
};
void set_ansi_code_page(AnsiCodePage code_page);

// True when `bytes` are UTF-8 as the standard has it: shortest forms, no
// UTF-16 halves, nothing past U+10FFFF.
bool valid_utf8(std::string_view bytes);

} // namespace gaugeview
