// text_decoding_test.cpp - a panel.cfg's or scenario's bytes read as the
// platform reads them: UTF-8 when valid, UTF-16 after its mark, else the
// ANSI code page (1252 here); each form written back byte for byte; a
// title shown in its letters with only control characters escaped.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <string>
#include <unistd.h>

#include "engine/base/text_decoding.h"
#include "engine/panel/panel_cfg.h"
#include "engine/scenario/scenario.h"
#include "lib/formats/text_escape.h"

namespace gaugeview {
namespace {

const std::string UBERKOPF = "\xC3\x9C"
                             "berkopf"; // in UTF-8

TEST(TextDecoding, EachFormIsReadAsItsBytesSay) {
    struct Case {
        const char* name;
        std::string bytes;
        TextForm form;
        std::string text;
    };
    const Case cases[] = {
        {"ASCII", "Window00=Main", TextForm::utf8, "Window00=Main"},
        {"UTF-8", "T=" + UBERKOPF, TextForm::utf8, "T=" + UBERKOPF},
        {"UTF-8 with its mark", "\xEF\xBB\xBFT=" + UBERKOPF, TextForm::utf8_bom, "T=" + UBERKOPF},
        {"1252",
         "T=\xDC"
         "berkopf \x80 \x85",
         TextForm::ansi, "T=" + UBERKOPF + " \xE2\x82\xAC \xE2\x80\xA6"},
        // A mark and then bytes that are no UTF-8: the mark is 1252 too.
        {"a mark before 1252", "\xEF\xBB\xBF\xDC", TextForm::ansi,
         "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\x9C"},
        {"UTF-16 LE", std::string("\xFF\xFET\0=\0\xDC\0", 8), TextForm::utf16le, "T=\xC3\x9C"},
        {"UTF-16 BE", std::string("\xFE\xFF\0T\0=\0\xDC", 8), TextForm::utf16be, "T=\xC3\x9C"},
        {"UTF-16 pair", std::string("\xFF\xFE\x3D\xD8\x69\xDE", 6), TextForm::utf16le,
         "\xF0\x9F\x99\xA9"},
        {"a NUL", std::string("MZ\x90\0\x03\0\0\0\x04\0", 10), TextForm::bytes,
         std::string("MZ\x90\0\x03\0\0\0\x04\0", 10)},
        {"an escape", "set \xFF\x1B[31m", TextForm::bytes, "set \xFF\x1B[31m"},
        {"tabs and line ends", "\xDC\t1\r\n2\r3\n", TextForm::ansi, "\xC3\x9C\t1\r\n2\r3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedText d = decoded_text(c.bytes);
        EXPECT_FALSE(d.refused);
        EXPECT_EQ(d.form, c.form);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.code_page, c.form == TextForm::ansi ? 1252u : 0u);
        // Written back in its own form: the bytes it was read from.
        if (c.form != TextForm::ansi || c.bytes.substr(0, 3) != "\xEF\xBB\xBF") {
            EXPECT_EQ(encoded_text(d.text, d.form, d.code_page), c.bytes);
        }
    }
}

TEST(TextDecoding, UTF16ThatCannotBeReadIsRefusedWithTheHint) {
    const std::string cases[] = {
        std::string("\xFF\xFEW\0i\0n", 7),           // cut short: an odd size
        std::string("\xFF\xFEW\0\x00\xDC", 6),       // a low half alone
        std::string("\xFF\xFE\x3D\xD8W\0", 6),       // a high half without its low one
        std::string("[\0W\0i\0n\0d\0o\0w\0]\0", 16), // no mark, little-endian
        std::string("\0[\0W\0i\0n\0d\0o\0w\0]", 16), // no mark, big-endian
    };
    for (const std::string& bytes : cases) {
        const DecodedText d = decoded_text(bytes);
        ASSERT_TRUE(d.refused) << formats::escaped(bytes);
        EXPECT_TRUE(d.refused->starts_with(UTF16_HINT)) << *d.refused;
        EXPECT_EQ(d.text, "");
    }
}

// Every byte of 1252 reads as a letter (or the control of its number) and
// back as itself; a letter 1252 lacks has no byte.
TEST(TextDecoding, Windows1252ReadsEveryByteBackAsItself) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += char(b);
    }
    const std::string utf8 = cp1252_to_utf8(all);
    EXPECT_TRUE(valid_utf8(utf8));
    EXPECT_EQ(utf8_to_cp1252(utf8), all);
    EXPECT_EQ(cp1252_to_utf8("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    EXPECT_EQ(cp1252_to_utf8("\x8A\x9F\xFF"), "\xC5\xA0\xC5\xB8\xC3\xBF");
    EXPECT_FALSE(utf8_to_cp1252("\xE2\x82\xAC \xCE\xA9")); // the euro sign, then omega
}

// The system's code page, when it is not 1252, reads the bytes that are no
// UTF-8; 1252 again once it is set back.
TEST(TextDecoding, TheSystemsCodePageReadsWhatIsNoUTF8) {
    set_ansi_code_page({866, [](std::string_view b) { return "866:" + std::string(b); },
                        [](std::string_view t) -> std::optional<std::string> {
                            return std::string(t.substr(4));
                        }});
    const DecodedText d = decoded_text("\x80");
    set_ansi_code_page({});
    EXPECT_EQ(d.form, TextForm::ansi);
    EXPECT_EQ(d.code_page, 866u);
    EXPECT_EQ(d.text, "866:\x80");
    EXPECT_EQ(decoded_text("\x80").text, "\xE2\x82\xAC");
}

TEST(TextDecoding, OnlyControlCharactersAreEscapedInAShownText) {
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {UBERKOPF + " \xE2\x82\xAC \\ \"q\"", UBERKOPF + " \xE2\x82\xAC \\ \"q\""},
        {"a\x07"
         "b\x1B[31m\x7F",
         "a\\x07b\\x1B[31m\\x7F"},
        {"c1 \xC2\x85 nbsp \xC2\xA0", "c1 \\xC2\\x85 nbsp \xC2\xA0"},
        {"bad \xDC \xC3", "bad \\xDC \\xC3"},
        {"overlong \xC0\xAF \xE0\x80\xAF half \xED\xA0\x80",
         "overlong \\xC0\\xAF \\xE0\\x80\\xAF half \\xED\\xA0\\x80"},
        {"\xF0\x9F\x99\xA9 \xF4\x90\x80\x80", "\xF0\x9F\x99\xA9 \\xF4\\x90\\x80\\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formats::escaped_controls(c.text), c.shown) << formats::escaped(c.text);
    }
}

class TextFiles : public ::testing::Test {
  protected:
    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = std::filesystem::path(::testing::TempDir()) /
                          ("text_decoding_" + std::to_string(getpid()) + "_" + name);
        std::ofstream(path, std::ios::binary) << bytes;
        written_.push_back(path);
        return path.string();
    }
    void TearDown() override {
        for (const auto& path : written_) {
            std::filesystem::remove(path);
        }
    }
    std::vector<std::filesystem::path> written_;
};

// A panel.cfg saved by Notepad in the Windows code page, as UTF-8 or as
// UTF-16: the same title and gauge names, the form kept with the window.
TEST_F(TextFiles, APanelCfgIsReadInItsForm) {
    const std::string text = "[Window Titles]\r\nWindow00=\xDC"
                             "berkopf\r\n[Window00]\r\nfile=panel.bmp\r\n"
                             "gauge00=Vexlo!K\xF6nig, 1, 2\r\n";
    std::string utf16 = "\xFF\xFE";
    const std::u16string units = u"[Window Titles]\r\nWindow00=\u00DCberkopf\r\n[Window00]\r\n"
                                 u"file=panel.bmp\r\ngauge00=Vexlo!K\u00F6nig, 1, 2\r\n";
    for (const char16_t u : units) {
        utf16 += char(u & 0xFF);
        utf16 += char(u >> 8);
    }
    struct Case {
        const char* name;
        std::string bytes;
        TextForm form;
    } cases[] = {
        {"ansi.cfg", text, TextForm::ansi},
        {"utf8.cfg", "\xEF\xBB\xBF" + cp1252_to_utf8(text), TextForm::utf8_bom},
        {"utf16.cfg", utf16, TextForm::utf16le},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelWindow w = load_panel_window(write(c.name, c.bytes), "Window00");
        EXPECT_EQ(w.title, UBERKOPF);
        ASSERT_EQ(w.gauges.size(), 1u);
        EXPECT_EQ(w.gauges[0].gauge_name, "K\xC3\xB6nig");
        EXPECT_EQ(w.text_form, c.form);
        // The title written back in the file's form reads as it did.
        const auto back = encoded_text(*w.title, w.text_form, w.code_page);
        ASSERT_TRUE(back);
        EXPECT_EQ(decoded_text(*back).text, UBERKOPF);
        if (c.form == TextForm::ansi) {
            EXPECT_EQ(*back, "\xDC"
                             "berkopf");
        }
    }
    try {
        load_panel_window(write("bare16.cfg", utf16.substr(2)), "Window00");
        ADD_FAILURE() << "UTF-16 without its mark was read";
    } catch (const PanelCfgError& error) {
        EXPECT_EQ(std::string(error.what()),
                  written_.back().string() + ": " + UTF16_HINT + " (it has no byte-order mark)");
    }
}

// A scenario in the Windows code page names its frame in its letters.
TEST_F(TextFiles, AScenarioIsReadInItsForm) {
    const Scenario s = load_scenario(write("s.txt", "update\ndraw \xDC"
                                                    "berkopf.png\n"));
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[1].text, "draw " + UBERKOPF + ".png");
}

} // namespace
} // namespace gaugeview
