// panel_cfg_test.cpp - a panel window's section read out of a panel.cfg
// as the simulator reads it: sections, keys, comments and line ends, the
// title, the gauge lines, their numbers and the warnings about them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/panel/panel_cfg.h"
#include "engine/panel/screen_cfg.h"

namespace gaugeview {
namespace {

// Panel.cfg text goes through load_panel_window or parse_panel_window, and the tests compare
// either the fields of the PanelWindow that comes back or the text of the PanelCfgError thrown.
// Apart from the example panel, the text is built in the test and given the name p.cfg, which is
// why messages begin with it. Line numbers in the expectations count from 1 over the whole text,
// so adding a line to a test's text shifts them. Most cases sit in tables run by one loop, with
// SCOPED_TRACE naming the case that failed. The last test also puts the same text through
// parse_panel_screen.
TEST(PanelCfg, ExampleWindow) {
    const PanelWindow w = load_panel_window(EXAMPLES_DIR "/demo_panel/panel.cfg", "Window00");
    ASSERT_EQ(w.background, "panel.bmp");
    // An ASSERT, since the checks below index three gauges and must not run on a shorter vector.
    ASSERT_EQ(w.gauges.size(), 3u);
    EXPECT_EQ(w.gauges[0].library, "Vexlo");
    EXPECT_EQ(w.gauges[0].gauge_name, "Pemry Brannic Vexlo Radar Altimeter");
    EXPECT_EQ(w.gauges[0].x, 470);
    EXPECT_EQ(w.gauges[0].y, 150);
    EXPECT_FALSE(w.gauges[0].width);
    EXPECT_EQ(w.gauges[1].library, "ferrow_LE_lights");
    EXPECT_EQ(w.gauges[1].gauge_name, "Ferrow_LE_flap_lights");
    EXPECT_EQ(w.gauges[1].width, 74);
    EXPECT_EQ(w.gauges[1].height, 30);
    EXPECT_EQ(w.gauges[2].library, "Ostrel_PedestalLights");
    // Asks whether a name is held at all: a name that is present but empty would fail here.
    EXPECT_FALSE(w.gauges[2].gauge_name);
    EXPECT_EQ(w.title, "Main Panel");
}

// A window's title is the value of its section's key in [Window Titles],
// wherever that section lies and however the names are spelt.
TEST(PanelCfg, TheTitleIsTheWindowsNameInWindowTitles) {
    // The two texts go before and after the window's section, so a case can put the titles on
    // either side of it.
    struct Case {
        const char* titles; // the text before [Window00]
        const char* after;  // the text after it
        // nullopt means no title. Four cases expect it: the key missing, the key with an empty
        // value, a section called [Window Title], and no titles at all.
        std::optional<std::string> title;
    };
    // Ends in a line end so that the text after it starts a line of its own; the texts before it
    // end in one for the same reason.
    const std::string window = "[Window00]\nfile=panel.bmp\n";
    // clang-format off
    const Case cases[] = {
        {"[Window Titles]\nWindow00=Main Panel\nWindow01=Overhead\n", "", "Main Panel"},
        {"", "[window titles]\nWINDOW00 = Main Panel  // the one\n", "Main Panel"},
        {"[Window Titles]\nWindow01=Overhead\n", "", std::nullopt},
        {"[Window Titles]\nWindow00=\n", "", std::nullopt},
        {"[Window Title]\nWindow00=Not the section\n", "", std::nullopt},
        {"[Window Titles]\nWindow00=Bell \x07 \"and\" \xC3\xA9\n", "",
         "Bell \x07 \"and\" \xC3\xA9"},
        {"", "", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles + std::string(c.after));
        const PanelWindow w = parse_panel_window(c.titles + window + c.after, "p.cfg", "Window00");
        EXPECT_EQ(w.title, c.title);
        EXPECT_EQ(w.background, "panel.bmp"); // the window's own keys are read as before
    }
}

TEST(PanelCfg, SectionsKeysAndCommentsAsTheSimulatorReadsThem) {
    const std::string text = "// a comment line\r\n"
                             "[Window00]\r\n"
                             "file=wrong.bmp\r\n"
                             "gauge00=Wrong, 1, 1\r\n"
                             "  [ WINDOW01 ]  // the one asked for\r\n"
                             "FILE = panel one.bmp // its background\r\n"
                             "Gauge02=second ,  -5 , 7\r\n"
                             "gauge1=first!Its Name, 1, 2, 30, 40\r\n"
                             "gaugex=not a gauge, line\r\n"
                             "gauges=not one either\r\n"
                             "size_mm=640\r\n"
                             "no key here\r\n"
                             "//gauge03=commented, out\r\n"
                             "[Window02]\r\n"
                             "gauge03=other window, 0, 0\r\n";
    // Asked for in lower case, while the text has spaces inside the brackets, capitals and a
    // comment after them.
    const PanelWindow w = parse_panel_window(text, "p.cfg", "window01");
    EXPECT_EQ(w.section_line, 5);
    EXPECT_EQ(w.background, "panel one.bmp");
    EXPECT_EQ(w.background_line, 6);
    ASSERT_EQ(w.gauges.size(), 2u);
    EXPECT_EQ(w.gauges[0].number, 1);
    EXPECT_EQ(w.gauges[0].line, 8);
    // The key stays as the file spells it, with its one digit, beside the number 1 read from it.
    EXPECT_EQ(w.gauges[0].key, "gauge1");
    EXPECT_EQ(w.gauges[0].library, "first");
    EXPECT_EQ(w.gauges[0].gauge_name, "Its Name");
    EXPECT_EQ(w.gauges[1].number, 2);
    EXPECT_EQ(w.gauges[1].library, "second");
    EXPECT_EQ(w.gauges[1].x, -5);
    EXPECT_EQ(w.gauges[1].y, 7);
}

TEST(PanelCfg, MalformedGaugeLinesNameTheirLine) {
    struct Case {
        // A string_view because one case holds a NUL: its length of 20 is given by hand, where a
        // plain C string would end after "Vex".
        std::string_view line;
        const char* message;
    };
    // A gauge line has three fields, or five with a size, so 1, 2, 4 and 6 are refused. 100001 is
    // the first number past the upper bound. For a library named with .gau, in either case of
    // letters, the message offers the whole line corrected, keeping any !name.
    const Case cases[] = {
        {"gauge00=Vexlo", "p.cfg:3: gauge00=Vexlo: 1 field"},
        {"gauge00=Vexlo, 1", "2 fields"},
        {"gauge00=Vexlo, 1, 2, 3", "4 fields"},
        {"gauge00=Vexlo, 1, 2, 3, 4, 5", "6 fields"},
        {"gauge00=Vexlo, 1x, 2", "x '1x' is not a whole number"},
        {"gauge00=Vexlo, 1, ", "y '' is not a whole number"},
        {"gauge00=Vexlo, 1, 100001", "y '100001' is not a whole number from -100000 to 100000"},
        {"gauge00=Vexlo, 1, 2, -3, 4", "width -3 is not a positive size"},
        {"gauge00=Vexlo, 1, 2, 3, 0", "height 0 is not a positive size"},
        {"gauge00= , 1, 2", "no library name"},
        {"gauge00=!Name, 1, 2", "no library name"},
        {"gauge00=Vexlo., 1, 2", "no gauge name after '.'"},
        {"gauge00=C:Vexlo, 1, 2", "is not a plain file name"},
        {"gauge00=a\\b, 1, 2", "is not a plain file name"},
        {"gauge00=Vexlo.gau, 10, 10",
         "gauge00=Vexlo.gau, 10, 10: the library is named without its .gau: gauge00=Vexlo, 10, 10"},
        {"gauge00=Vexlo.GAU!Pemry, 10, 10", "named without its .gau: gauge00=Vexlo!Pemry, 10, 10"},
        // A NUL or an escape in a name: the message is whole, the byte shown.
        {std::string_view("gauge00=Vex\0lo, 1, 2", 20),
         "gauge00=Vex\\x00lo, 1, 2: the library name 'Vex\\x00lo' is not a plain file name"},
        {"gauge00=Vex\x1b[2Jlo, 1, 2", "'Vex\\x1B[2Jlo' is not a plain file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        const std::string text = "[Window00]\nfile=x.bmp\n" + std::string(c.line) + "\n";
        try {
            parse_panel_window(text, "p.cfg", "Window00");
            // Reached only when nothing was thrown; without it a line wrongly accepted would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const PanelCfgError& e) {
            // The place is checked for each case here, which lets most messages in the table be
            // just the part that tells them apart.
            EXPECT_NE(std::string(e.what()).find("p.cfg:3: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// The same window as editors write it: a byte-order mark, CR LF, LF or CR
// alone at the ends of lines, comments after // or ;.
TEST(PanelCfg, TextAsEditorsWriteIt) {
    // The last text opens with a comment ended by a CR alone. If that CR were not a line end, the
    // section's header would be lost in the comment.
    const char* const texts[] = {
        "\xEF\xBB\xBF[Window00]\r\nfile=p.bmp\r\ngauge00=a, 1, 2\r\n",
        "[Window00]\rfile=p.bmp\rgauge00=a, 1, 2\r",
        "[Window00]\nfile=p.bmp ; the picture\ngauge00=a, 1, 2 ; on the left\n;gauge01=b, 0, 0\n",
        "; a comment\r[Window00]\r\nfile=p.bmp//x\ngauge00=a, 1, 2\n\r",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const PanelWindow w = parse_panel_window(text, "p.cfg", "Window00");
        EXPECT_EQ(w.background, "p.bmp");
        EXPECT_EQ(w.background_line, 2 + (text[0] == ';'));
        ASSERT_EQ(w.gauges.size(), 1u);
        // The comment after ; and the space before it are not part of the gauge's text.
        EXPECT_EQ(w.gauges[0].text, "a, 1, 2");
        EXPECT_EQ(w.gauges[0].line, 3 + (text[0] == ';'));
        EXPECT_TRUE(w.warnings.empty());
    }
}

// Numbers the simulator would read otherwise than the designer meant: the
// lines are read and drawn, with a warning naming the line and the number
// likely meant.
TEST(PanelCfg, GapsAndNumbersNotOfTwoDigitsAreWarnedAbout) {
    // Gauges counts the lines that were read, warned about or not. Warnings holds a part of each
    // expected message, in the order they are given.
    struct Case {
        const char* lines;
        std::size_t gauges;
        std::vector<const char*> warnings;
    };
    // A gap is named by its ends: gauge00 then gauge05 leaves out gauge01 to gauge04. gauge12345
    // is the one line not read, so its window has 1 gauge. gauge100 and gauge101 together give a
    // single warning about numbers above 99, plus one for the gap before them.
    const Case cases[] = {
        {"gauge00=a, 0, 0\ngauge01=b, 0, 0\n", 2, {}},
        {"gauge00=a, 0, 0\ngauge02=b, 0, 0\n",
         2,
         {"p.cfg:3: warning: gauge02: the gauge numbers leave out gauge01, and the simulator reads "
          "a window's gauges from gauge00 up without gaps: did you mean gauge01?"}},
        {"gauge01=a, 0, 0\n",
         1,
         {"p.cfg:2: warning: gauge01: the gauge numbers leave out gauge00"}},
        {"gauge00=a, 0, 0\ngauge05=b, 0, 0\n", 2, {"leave out gauge01 to gauge04"}},
        {"gauge00=a, 0, 0\ngauge1=b, 0, 0\n",
         2,
         {"p.cfg:3: warning: gauge1: gauge numbers are written with two digits: did you mean "
          "gauge01?"}},
        {"gauge000=a, 0, 0\n", 1, {"gauge000: gauge numbers are written with two digits"}},
        {"gauge00=a, 0, 0\ngauge12345=b, 0, 0\n",
         1,
         {"p.cfg:3: warning: gauge12345: a gauge number of more than 4 digits; the line is not "
          "read"}},
        {"gauge00=a, 0, 0\ngauge100=b, 0, 0\ngauge101=c, 0, 0\n",
         3,
         {"p.cfg:3: warning: gauge100: gauge numbers above 99", "leave out gauge01 to gauge99"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const PanelWindow w =
            parse_panel_window(std::string("[Window00]\n") + c.lines, "p.cfg", "Window00");
        EXPECT_EQ(w.gauges.size(), c.gauges);
        // Equal counts rule out a warning nobody expected, and keep the loop below from indexing
        // past the end.
        ASSERT_EQ(w.warnings.size(), c.warnings.size());
        for (std::size_t i = 0; i < c.warnings.size(); ++i) {
            EXPECT_NE(w.warnings[i].find(c.warnings[i]), std::string::npos) << w.warnings[i];
        }
    }
}

// A window of at most 400 gauges: the line past it stops the run up front.
TEST(PanelCfg, GaugesOfAWindowUpToTheLimit) {
    std::string text = "[Window00]\n";
    for (std::size_t i = 0; i < MAX_WINDOW_GAUGES; ++i) {
        // Pads to two digits, 9 giving gauge09 and 10 giving gauge10, so the numbers run without
        // gaps from gauge00.
        text += "gauge" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=a, 0, 0\n";
    }
    // Exactly the limit is still read, though most of these numbers are above 99: that is a matter
    // for warnings, not an error.
    EXPECT_EQ(parse_panel_window(text, "p.cfg", "Window00").gauges.size(), MAX_WINDOW_GAUGES);
    text += "gauge400=a, 0, 0\ngauge401=a, 0, 0\n";
    try {
        parse_panel_window(text, "p.cfg", "Window00");
        ADD_FAILURE() << "no error";
    } catch (const PanelCfgError& e) {
        EXPECT_STREQ(e.what(), "p.cfg:402: gauge400: more than 400 gauges in [Window00]; "
                               "gaugeview draws at most 400 in one window");
    }
}

TEST(PanelCfg, OneNumberTwiceAndNoSuchSection) {
    try {
        // The keys differ as text but both give the number 1, and it is the number that must be
        // unique.
        parse_panel_window("[Window00]\ngauge01=a, 0, 0\ngauge001=b, 0, 0\n", "p.cfg", "Window00");
        ADD_FAILURE() << "no error";
    } catch (const PanelCfgError& e) {
        EXPECT_STREQ(e.what(),
                     "p.cfg:3: gauge001 gives gauge number 1 again (line 2 gave it first)");
    }
    try {
        parse_panel_window("[Window00]\ngauge01=a, 0, 0\n", "p.cfg", "Window1");
        ADD_FAILURE() << "no error";
    } catch (const PanelCfgError& e) {
        // No line number, as no line is at fault; the section is named as the caller spelt it.
        EXPECT_STREQ(e.what(), "p.cfg: no section [Window1]");
    }
}

// A file with nothing to read is said to be empty, by the window's reader
// and the screen's alike; one with a line of its own is not.
TEST(PanelCfg, AnEmptyFileIsSaidToBeEmpty) {
    const std::string tail = ": a panel.cfg names its windows in sections such as [Window00]";
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // A byte-order mark alone is not "no bytes": it gets the longer message. A lone section header
    // is enough for the file not to be empty, and the complaint is then about the section looked
    // for.
    const Case cases[] = {
        {"no bytes", "", "p.cfg: the file is empty" + tail},
        {"blank lines and comments", "\xEF\xBB\xBF\r\n  \n; a comment\r// another\n\t\n",
         "p.cfg: the file is empty (it holds only blank lines and comments)" + tail},
        {"a byte-order mark alone", "\xEF\xBB\xBF",
         "p.cfg: the file is empty (it holds only blank lines and comments)" + tail},
        {"a line of another section", "; panel\n[Window01]\n", "p.cfg: no section [Window00]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parse_panel_window(c.text, "p.cfg", "Window00");
            ADD_FAILURE() << "no error";
        } catch (const PanelCfgError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        // The same text again through the screen's reader, whatever the first reader did.
        try {
            parse_panel_screen(c.text, "p.cfg");
            ADD_FAILURE() << "no error";
        } catch (const PanelCfgError& e) {
            // Compares only the beginning, so the screen's reader may add words after the shared
            // message.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
    }
}

} // namespace
} // namespace gaugeview
