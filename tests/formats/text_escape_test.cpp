// text_escape_test.cpp - a text read from a library prints as printable
// ASCII whatever bytes it holds, and different texts stay different.

#include "lib/formats/text_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextEscape, KeepsPrintableAsciiAndWritesEveryOtherByteAsHex) {
    const struct {
        std::string text;
        const char* printed;
    } cases[] = {
        {"Pemry Brannic Vexlo Radar Altimeter", "Pemry Brannic Vexlo Radar Altimeter"},
        {"", ""},
        {"\x1b[31mred\x07", "\\x1B[31mred\\x07"},
        {"tab\tline\nreturn\r", "tab\\x09line\\x0Areturn\\x0D"},
        {"caf\xc3\xa9", "caf\\xC3\\xA9"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x7f\x80\xff", "\\x7F\\x80\\xFF"},
        // A backslash in the text cannot pass for an escape, a quote cannot
        // end a quoted name.
        {"\\x41", "\\x5Cx41"},
        {"a\"b", "a\\x22b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formats::escaped(c.text), c.printed);
    }
}

TEST(TextEscape, EveryByteGivesPrintableAscii) {
    for (int b = 0; b < 256; ++b) {
        for (const char c : formats::escaped(std::string(1, char(b)))) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << b;
        }
    }
}

} // namespace
