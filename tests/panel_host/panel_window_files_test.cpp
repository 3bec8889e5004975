// panel_window_files_test.cpp - the files of a panel window preview, read
// natively: panel.cfg sections and BMP backgrounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/panel/panel_cfg.h"
#include "engine/pictures/bmp_file.h"
#include "engine/pictures/png_io.h"
#include "lib/formats/dib_format.h"

namespace gaugeview {
namespace {

// ------------------------------------------------------------ panel.cfg

TEST(PanelCfg, ExampleWindow) {
    // EXAMPLES_DIR is a macro holding a string literal, joined to the rest of the path when
    // compiled.
    const PanelWindow w = load_panel_window(EXAMPLES_DIR "/demo_panel/panel.cfg", "Window00");
    ASSERT_EQ(w.background, "panel.bmp");
    // This stops the test on a wrong count, as the lines below index the gauges without looking.
    ASSERT_EQ(w.gauges.size(), 3u);
    EXPECT_EQ(w.gauges[0].library, "Vexlo");
    EXPECT_EQ(w.gauges[0].gauge_name, "Pemry Brannic Vexlo Radar Altimeter");
    EXPECT_EQ(w.gauges[0].x, 470);
    EXPECT_EQ(w.gauges[0].y, 150);
    // A gauge line with a place alone leaves its size unset, which is not the same as a size of 0.
    EXPECT_FALSE(w.gauges[0].width);
    EXPECT_EQ(w.gauges[1].library, "ferrow_LE_lights");
    EXPECT_EQ(w.gauges[1].gauge_name, "Ferrow_LE_flap_lights");
    EXPECT_EQ(w.gauges[1].width, 74);
    EXPECT_EQ(w.gauges[1].height, 30);
    EXPECT_EQ(w.gauges[2].library, "Ostrel_PedestalLights");
    // A library named without "!" or "." after it leaves gauge_name unset, where an empty name
    // after "." is an error in the malformed lines below.
    EXPECT_FALSE(w.gauges[2].gauge_name);
    EXPECT_EQ(w.title, "Main Panel");
}

// A window's title is the value of its section's key in [Window Titles],
// wherever that section lies and however the names are spelt.
TEST(PanelCfg, TheTitleIsTheWindowsNameInWindowTitles) {
    // The titles section is tried both before and after the window, so a reader that stops at the
    // end of [Window00] would miss the second. A title is unset when its key is absent, when its
    // value is empty and when the section's name differs by one letter. Control and non-ASCII
    // bytes and quotes come through unchanged.
    struct Case {
        const char* titles; // the text before [Window00]
        const char* after;  // the text after it
        std::optional<std::string> title;
    };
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
        // One side has to be a std::string, as two C strings cannot be added.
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
    // The section is asked for in lower case and stands in the text as "[ WINDOW01 ]", so neither
    // case nor the spaces inside the brackets count. What lies in the sections before and after it
    // must not leak in.
    const PanelWindow w = parse_panel_window(text, "p.cfg", "window01");
    EXPECT_EQ(w.section_line, 5);
    EXPECT_EQ(w.background, "panel one.bmp");
    EXPECT_EQ(w.background_line, 6);
    // Of the lines in this section that begin with "gauge", only those with digits after it are
    // gauges; gaugex and gauges are passed over without an error, and so is the line with no "=".
    ASSERT_EQ(w.gauges.size(), 2u);
    EXPECT_EQ(w.gauges[0].number, 1);
    EXPECT_EQ(w.gauges[0].line, 8);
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
        // The line is a view with its own length because one case has a NUL in the middle. A plain
        // C string would end there, which is why that case gives its length, 20, by hand.
        std::string_view line;
        // A part of the message is enough, except that the first case also pins the order of file,
        // line, text and reason. A place may run from -100000 to 100000, a size must be above 0,
        // and a gauge line has 3 or 5 fields.
        const char* message;
    };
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
            ADD_FAILURE() << "no error";
        } catch (const PanelCfgError& e) {
            EXPECT_NE(std::string(e.what()).find("p.cfg:3: "), std::string::npos) << e.what();
            // what() is a C string, so a raw NUL in the quoted name would cut the message off. It
            // is written as \x00 instead, and the words after it can be found.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// The same window as editors write it: a byte-order mark, CR LF, LF or CR
// alone at the ends of lines, comments after // or ;.
TEST(PanelCfg, TextAsEditorsWriteIt) {
    // The same three facts in four spellings. A comment may start right after a value, as in
    // "p.bmp//x", and a line that begins with ";" is no gauge. The last text mixes CR, CR LF and
    // LF, and ends in LF CR, which is two line ends.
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
        // The value kept is the part before the comment, without the spaces that stood ahead of
        // ";".
        EXPECT_EQ(w.gauges[0].text, "a, 1, 2");
        EXPECT_EQ(w.gauges[0].line, 3 + (text[0] == ';'));
        EXPECT_TRUE(w.warnings.empty());
    }
}

// Numbers the simulator would read otherwise than the designer meant: the
// lines are read and drawn, with a warning naming the line and the number
// likely meant.
TEST(PanelCfg, GapsAndNumbersNotOfTwoDigitsAreWarnedAbout) {
    struct Case {
        const char* lines;
        // How many gauges are still read. A gap or an odd number of digits costs no gauge; a
        // number of more than 4 digits does, so gauge12345 leaves one gauge of two.
        std::size_t gauges;
        // Parts of the warnings, in the order the reader gives them. gauge100 and gauge101
        // together give one warning about numbers above 99 and one about the gap, not one for each
        // line.
        std::vector<const char*> warnings;
    };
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
        // The exact count catches a warning too many as well as one missing, and it guards the
        // indexing below.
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
        // Numbers below 10 get a leading zero and those from 100 on have three digits. The latter
        // are warned about but still read, so they count towards the limit.
        text += "gauge" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=a, 0, 0\n";
    }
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
        // gauge01 and gauge001 differ as text but both give number 1. The numbers are what must be
        // unique, and the message names the second line and points back to the first.
        parse_panel_window("[Window00]\ngauge01=a, 0, 0\ngauge001=b, 0, 0\n", "p.cfg", "Window00");
        ADD_FAILURE() << "no error";
    } catch (const PanelCfgError& e) {
        EXPECT_STREQ(e.what(),
                     "p.cfg:3: gauge001 gives gauge number 1 again (line 2 gave it first)");
    }
    try {
        // A missing section has no line to point at, so this message has the file name alone.
        parse_panel_window("[Window00]\ngauge01=a, 0, 0\n", "p.cfg", "Window1");
        ADD_FAILURE() << "no error";
    } catch (const PanelCfgError& e) {
        EXPECT_STREQ(e.what(), "p.cfg: no section [Window1]");
    }
}

// ------------------------------------------------------------ BMP

namespace df = dib::format;

// A 3 by 2 BMP: 24-bit, or 8-bit with a 4-entry table and `gap` bytes
// between the table and the rows. Row 0 (top) is red green blue, row 1
// white black grey.
std::vector<std::uint8_t> bmp(int bits, bool top_down, std::size_t gap = 0) {
    // A 24-bit row of 3 pixels is 9 bytes padded to 12, so the file is 14 + 40 + 2 * 12 = 78
    // bytes. The cut-short case further down counts on that.
    if (bits == 24) {
        const df::ColourEntry pixels[6] = {df::colour(255, 0, 0), df::colour(0, 255, 0),
                                           df::colour(0, 0, 255), df::colour(255, 255, 255),
                                           df::colour(0, 0, 0),   df::colour(128, 128, 128)};
        return df::encode_file(df::Picture24{3, 2, pixels, top_down});
    }
    const df::ColourEntry table[4] = {df::colour(0, 0, 0), df::colour(255, 0, 0),
                                      df::colour(0, 255, 0), df::colour(0, 0, 255)};
    // The top row is red, green, blue as in the 24-bit form, but the second is blue, black, red,
    // since the table has no white or grey.
    const std::uint8_t indices[6] = {1, 2, 3, 3, 0, 1};
    std::vector<std::uint8_t> b = df::encode_file(df::Picture8{3, 2, table, indices, 4, top_down});
    auto file = formats::load<df::FileHeader>(b.data());
    // The gap goes in where the rows start now, so this has to come before the offset is raised.
    // The rows begin at byte 14 + 40 + 4 * 4 = 70, and at 76 with a gap of 6.
    b.insert(b.begin() + file.bfOffBits, gap, 0);
    file.bfOffBits += std::uint32_t(gap);
    file.bfSize += std::uint32_t(gap);
    // load gave a copy of the header, so the new offset and size take effect only once stored back
    // into the bytes.
    formats::store(b, 0, file);
    return b;
}

// `b` with its file header or its information header changed by `change`.
template <class Header, class Change>
std::vector<std::uint8_t> changed(std::vector<std::uint8_t> b, Change change) {
    // The file header is at byte 0 and the information header follows it directly, so the type
    // asked for decides the place. The bytes are taken by value, and the caller's own stay as they
    // were.
    const std::size_t at = std::is_same_v<Header, df::FileHeader> ? 0 : sizeof(df::FileHeader);
    auto header = formats::load<Header>(b.data() + at);
    change(header);
    formats::store(b, at, header);
    return b;
}

TEST(BmpFile, TwentyFourBitBothRowOrders) {
    for (const bool top_down : {false, true}) {
        const std::vector<std::uint8_t> b = bmp(24, top_down);
        const Picture p = decode_bmp(b.data(), b.size(), "t.bmp");
        ASSERT_EQ(p.width(), 3);
        ASSERT_EQ(p.height(), 2);
        // Written top row first for both orders: the order of the rows in the file must not show
        // in the decoded picture.
        const Pixel want[6] = {rgb(255, 0, 0),     rgb(0, 255, 0), rgb(0, 0, 255),
                               rgb(255, 255, 255), rgb(0, 0, 0),   rgb(128, 128, 128)};
        for (int i = 0; i < 6; ++i) {
            // i counts along the rows: i = 4 is x = 1, y = 1, the black pixel.
            EXPECT_EQ(p.at(i % 3, i / 3), want[i]) << top_down << " " << i;
        }
    }
}

TEST(BmpFile, EightBitWithAndWithoutAGapBeforeTheRows) {
    // With the gap, a reader that takes the rows to start right after the table would read 6 zero
    // bytes as pixels. Only the offset in the file header tells where they are.
    for (const std::size_t gap : {std::size_t(0), std::size_t(6)}) {
        const std::vector<std::uint8_t> b = bmp(8, false, gap);
        const Picture p = decode_bmp(b.data(), b.size(), "t.bmp");
        ASSERT_EQ(p.width(), 3);
        const Pixel want[6] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255),
                               rgb(0, 0, 255), rgb(0, 0, 0),   rgb(255, 0, 0)};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(p.at(i % 3, i / 3), want[i]) << gap << " " << i;
        }
    }
}

// Every form Windows' bitmap reader takes, each written here from the same
// 7 by 5 picture of colour-table indices, against that picture written as
// uncompressed 24 bits.
struct BmpForm {
    const char* name;
    // Bits a pixel. Up to 8, a pixel is an index into a colour table; above that, it holds its
    // colour.
    unsigned bits;
    std::uint32_t compression; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    // Written as a negative height, which the 12-byte header has no sign for, so a form with that
    // header must leave this false. Run-length forms must too, as they are stored bottom row
    // first.
    bool top_down;
    std::uint32_t header_size;          // 12, 40 or 124
    // Also set for uncompressed 16 and 32 bits, where form_file packs the pixels by them but does
    // not write them to the file. Forms with a table or 24 bits leave them at zero and never pack.
    std::array<std::uint32_t, 3> masks; // bit fields: red, green, blue
};

// The odd width makes rows end inside a byte at 1 and 4 bits and need padding at 24, and the odd
// height makes a row order mistake visible.
constexpr int FORM_W = 7, FORM_H = 5;

// Index of pixel (x, y), top row first: runs, and stretches of differing
// indices, as the run-length forms code them.
unsigned form_index(int x, int y, unsigned bits) {
    // The first three pixels of row y all have index y, a run. The other four step by 5 and so
    // differ from their neighbours: row 0 is 0 0 0 15 4 9 14. The indices stay below 16 even at 8
    // bits, which lets the table be short.
    const unsigned i = x < 3 ? unsigned(y) : unsigned(x * 5 + y * 3);
    return bits == 1 ? i % 2 : i % 16;
}

// Colours each form holds exactly (5 bits 16 widen to 132, 6 bits 32 to 130).
Pixel form_colour(unsigned index, const BmpForm& f) {
    static constexpr unsigned five[4] = {0, 66, 132, 255}, six[4] = {0, 65, 130, 255};
    // The green mask alone tells 5-6-5 from the other layouts. Green needs values that survive 6
    // bits there, and 5 bits elsewhere.
    const bool green_six = f.masks[1] == 0x07E0;
    const unsigned green = green_six ? six[index / 4 % 4] : five[index / 4 % 4];
    // Red and green together are different for each index from 0 to 15, so two indices never share
    // a colour. Index 6 gives red 132, green 66, blue 255. Index 0 gives 0, 0, 66, which is not
    // black, so a pixel left unset does not pass for colour 0.
    return rgb(five[index % 4], green, five[(index + 1) % 4]);
}

void put16(std::vector<std::uint8_t>& b, unsigned v) {
    // BMP numbers are little-endian: the low byte goes first, and bits above the sixteenth are
    // dropped. put32 builds on this by writing its low half first.
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

std::uint32_t packed(Pixel c, const std::array<std::uint32_t, 3>& masks) {
    std::uint32_t out = 0;
    const unsigned channel[3] = {red(c), green(c), blue(c)};
    for (int i = 0; i < 3; ++i) {
        // The shift is the place of the mask's lowest bit and the width its number of bits, so
        // each mask has to be one unbroken, non-zero group of bits.
        const int shift = std::countr_zero(masks[i]), width = std::popcount(masks[i]);
        // The channel keeps its top bits: red 132 under 0x7C00 has shift 10 and width 5, so 132 >>
        // 3 = 16 and 16 << 10 = 0x4000. The min keeps the right shift from going below 0.
        out |= (std::uint32_t(channel[i]) >> (8 - std::min(width, 8))) << shift;
    }
    return out;
}

// Run-length codes one stored row: runs of equal indices as pairs, three or
// more differing ones written out (padded to a 16-bit word), then the end of
// the row.
void rle_row(std::vector<std::uint8_t>& b, const std::vector<unsigned>& row, bool four) {
    std::size_t x = 0;
    while (x < row.size()) {
        // How many pixels from x on have the same index. Counts are written as one byte, so a row
        // may have at most 255 pixels; here it has 7.
        std::size_t run = 1;
        while (x + run < row.size() && row[x + run] == row[x]) {
            ++run;
        }
        // How many pixels from x on differ from the one after them. It stops in front of the pixel
        // that starts the next run, and the last pixel of the row counts too.
        std::size_t literal = 0;
        while (x + literal < row.size() &&
               (x + literal + 1 >= row.size() || row[x + literal + 1] != row[x + literal])) {
            ++literal;
        }
        // A 0 followed by 0, 1 or 2 marks the end of a row, the end of the picture or a move, so a
        // written-out stretch needs at least 3 pixels. Shorter ones become runs of 1. Row 0 is
        // coded as 3, 0 and then 0, 4 with the indices 15, 4, 9, 14.
        if (run == 1 && literal >= 3) {
            b.push_back(0);
            // The count is of pixels, not of bytes, at 4 bits as well, and the padding byte is not
            // part of it.
            b.push_back(std::uint8_t(literal));
            std::vector<std::uint8_t> bytes;
            for (std::size_t i = 0; i < literal; ++i) {
                if (!four) {
                    bytes.push_back(std::uint8_t(row[x + i]));
                } else if (i % 2 == 0) {
                    // At 4 bits the first pixel of a pair takes the high half of the byte and the
                    // second is merged into the low half: 15, 4, 9, 14 become F4 9E.
                    bytes.push_back(std::uint8_t(row[x + i] << 4));
                } else {
                    bytes.back() |= std::uint8_t(row[x + i]);
                }
            }
            if (bytes.size() % 2 == 1) {
                bytes.push_back(0);
            }
            b.insert(b.end(), bytes.begin(), bytes.end());
            x += literal;
        } else {
            b.push_back(std::uint8_t(run));
            // A 4-bit run alternates between the two halves of its byte, so both hold the same
            // index: three pixels of 2 are 03 22.
            b.push_back(std::uint8_t(four ? row[x] << 4 | row[x] : row[x]));
            x += run;
        }
    }
    b.push_back(0);
    b.push_back(0);
}

std::vector<std::uint8_t> form_file(const BmpForm& f) {
    const bool table = f.bits <= 8;
    // 2 entries at 1 bit and 16 at both 4 and 8 bits, since no index reaches 16. The 8-bit table
    // is thus shorter than the usual 256, and the count written to the header has to say so.
    const unsigned entries = table ? 1u << std::min(f.bits, 4u) : 0;
    std::vector<std::uint8_t> head; // from the information header on
    // The 12-byte header has 16-bit width and height and no fields for compression or table
    // length. A reader takes the table to have 2 to the power of the bits, which is 16 at 4 bits
    // and matches; an 8-bit form with this header would need all 256.
    if (f.header_size == 12) {
        put32(head, 12);
        put16(head, FORM_W);
        put16(head, FORM_H);
        put16(head, 1);
        put16(head, f.bits);
    } else {
        put32(head, f.header_size);
        put32(head, FORM_W);
        // A negative height means the top row is stored first. The cast turns -5 into 0xFFFFFFFB,
        // the same 32 bits.
        put32(head, std::uint32_t(f.top_down ? -FORM_H : FORM_H));
        put16(head, 1);
        put16(head, f.bits);
        put32(head, f.compression);
        // Image size and the two resolutions, left at 0.
        for (int i = 0; i < 3; ++i) {
            put32(head, 0);
        }
        // The table length in use, then the count of important colours, where 0 means that they
        // all are. With no table the length is 0.
        put32(head, entries);
        put32(head, 0);
        // The masks belong at byte 40 of the header either way: after a 40-byte header they are 12
        // extra bytes, and in a 124-byte one they are fields of its own.
        if (f.compression == 3) {
            for (std::uint32_t m : f.masks) {
                put32(head, m);
            }
        }
        // Pads the 124-byte header with zeros. Taking the larger size keeps the masks after a
        // 40-byte header, 52 bytes in all, from being cut off again.
        head.resize(std::max<std::size_t>(head.size(), f.header_size), 0);
    }
    for (unsigned i = 0; i < entries; ++i) {
        const Pixel c = form_colour(i, f);
        // Table entries are stored blue, green, red, with a fourth zero byte except under the
        // 12-byte header, where an entry is 3 bytes.
        head.push_back(std::uint8_t(blue(c)));
        head.push_back(std::uint8_t(green(c)));
        head.push_back(std::uint8_t(red(c)));
        if (f.header_size != 12) {
            head.push_back(0);
        }
    }
    std::vector<std::uint8_t> rows;
    for (int k = 0; k < FORM_H; ++k) {
        // k counts rows as stored and y as seen: bottom row first, k = 0 is y = 4.
        const int y = f.top_down ? k : FORM_H - 1 - k;
        std::vector<unsigned> row;
        for (int x = 0; x < FORM_W; ++x) {
            row.push_back(form_index(x, y, f.bits));
        }
        if (f.compression == 1 || f.compression == 2) {
            rle_row(rows, row, f.compression == 2);
            // Coded rows carry their own end marks and padding, so the fill to 4 bytes below is
            // not for them.
            continue;
        }
        // A row is rounded up to whole 32-bit words: 7 pixels of 24 bits are 168 bits, (168 + 31)
        // / 32 = 6 words or 24 bytes, 3 of them padding.
        std::vector<std::uint8_t> bytes((FORM_W * f.bits + 31) / 32 * 4, 0);
        for (int x = 0; x < FORM_W; ++x) {
            const Pixel c = form_colour(row[x], f);
            if (table) {
                const unsigned bit = unsigned(x) * f.bits;
                // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 3 starts
                // at bit 12: byte 1, shifted by 8 - 4 - 4 = 0, the low half.
                bytes[bit / 8] |= std::uint8_t(row[x] << (8 - f.bits - bit % 8));
            } else if (f.bits == 24) {
                bytes[3 * x] = std::uint8_t(blue(c));
                bytes[3 * x + 1] = std::uint8_t(green(c));
                bytes[3 * x + 2] = std::uint8_t(red(c));
            } else {
                const std::uint32_t v = packed(c, f.masks);
                for (unsigned i = 0; i < f.bits / 8; ++i) {
                    // The packed value goes out low byte first, 2 bytes a pixel at 16 bits and 4
                    // at 32.
                    bytes[f.bits / 8 * x + i] = std::uint8_t(v >> (8 * i));
                }
            }
        }
        rows.insert(rows.end(), bytes.begin(), bytes.end());
    }
    if (f.compression == 1 || f.compression == 2) {
        // The end-of-picture mark, once after the last row's own end mark.
        rows.push_back(0);
        rows.push_back(1);
    }
    std::vector<std::uint8_t> file{'B', 'M'};
    put32(file, std::uint32_t(14 + head.size() + rows.size()));
    put32(file, 0);
    // The offset of the rows from the start of the file. 14 is the size of the file header, which
    // head does not include.
    put32(file, std::uint32_t(14 + head.size()));
    file.insert(file.end(), head.begin(), head.end());
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

// The layout of uncompressed 16-bit pixels when no masks are given, with the top bit unused. The
// reader has to know it, because that form does not write it to the file.
constexpr std::array<std::uint32_t, 3> RGB555{0x7C00, 0x03E0, 0x001F};
constexpr std::array<std::uint32_t, 3> RGB565{0xF800, 0x07E0, 0x001F};
constexpr std::array<std::uint32_t, 3> RGB888{0xFF0000, 0x00FF00, 0x0000FF};
// Red and blue are swapped against the usual 32-bit order, so a reader that ignores the masks
// would give wrong colours.
constexpr std::array<std::uint32_t, 3> BGR888{0x0000FF, 0x00FF00, 0xFF0000};

// clang-format off
const BmpForm BMP_FORMS[] = {
    {"1 bit",                   1, 0, false, 40,  {}},
    {"1 bit, top row first",    1, 0, true,  40,  {}},
    {"4 bits",                  4, 0, false, 40,  {}},
    {"4 bits, core header",     4, 0, false, 12,  {}},
    {"4 bits, run-length",      4, 2, false, 40,  {}},
    {"8 bits",                  8, 0, false, 40,  {}},
    {"8 bits, top row first",   8, 0, true,  40,  {}},
    {"8 bits, run-length",      8, 1, false, 40,  {}},
    {"8 bits, 124-byte header", 8, 0, false, 124, {}},
    {"16 bits",                 16, 0, false, 40, RGB555},
    {"16 bits, 5-6-5 fields",   16, 3, true,  40, RGB565},
    {"16 bits, fields in a 124-byte header", 16, 3, false, 124, RGB565},
    {"24 bits, top row first",  24, 0, true,  40, {}},
    {"32 bits",                 32, 0, false, 40, RGB888},
    {"32 bits, top row first",  32, 0, true,  40, RGB888},
    {"32 bits, fields",         32, 3, false, 40, BGR888},
    {"32 bits, fields in a 124-byte header", 32, 3, false, 124, RGB888},
};
// clang-format on

TEST(BmpFile, EveryFormWindowsReadsGivesThePictureWrittenUncompressed) {
    for (const BmpForm& f : BMP_FORMS) {
        SCOPED_TRACE(f.name);
        // The uncompressed picture of the same indices and colours.
        std::vector<std::uint8_t> want_file;
        {
            // The pixels go in top row first, from the same form_index and form_colour that
            // form_file uses, but are written by another encoder. A mistake in form_file's layout
            // therefore does not cancel out.
            std::vector<df::ColourEntry> pixels;
            for (int y = 0; y < FORM_H; ++y) {
                for (int x = 0; x < FORM_W; ++x) {
                    const Pixel c = form_colour(form_index(x, y, f.bits), f);
                    pixels.push_back(df::colour(std::uint8_t(red(c)), std::uint8_t(green(c)),
                                                std::uint8_t(blue(c))));
                }
            }
            want_file = df::encode_file(df::Picture24{FORM_W, FORM_H, pixels, false});
        }
        const Picture want = decode_bmp(want_file.data(), want_file.size(), "plain.bmp");
        const std::vector<std::uint8_t> b = form_file(f);
        const Picture got = decode_bmp(b.data(), b.size(), "form.bmp");
        ASSERT_EQ(got.width(), FORM_W);
        ASSERT_EQ(got.height(), FORM_H);
        for (int y = 0; y < FORM_H; ++y) {
            for (int x = 0; x < FORM_W; ++x) {
                // The match can be exact because form_colour keeps to values that come back
                // unchanged after losing their low bits.
                EXPECT_EQ(got.at(x, y), want.at(x, y)) << x << ", " << y;
            }
        }
    }
}

// The run-length forms' other marks: a move right and up leaves the pixels
// it passes over in colour 0, as does the end of the picture before its
// last row.
TEST(BmpFile, RunLengthMovesAndAnEarlyEndLeaveColourZero) {
    const BmpForm f{"8 bits, run-length", 8, 1, false, 40, {}};
    std::vector<std::uint8_t> b = form_file(f);
    // The rows start after 14 + 40 + 16 * 4 = 118 bytes. Cutting there keeps the headers and the
    // table, and new codes are put in place of the rows.
    const std::size_t rows_at = formats::load<df::FileHeader>(b.data()).bfOffBits;
    b.resize(rows_at);
    // Bottom row: 2 pixels of 5, then a move 3 right and 1 up, 1 pixel of 7,
    // the end of that row, and the end of the picture.
    for (unsigned v : {2u, 5u, 0u, 2u, 3u, 1u, 1u, 7u, 0u, 0u, 0u, 1u}) {
        b.push_back(std::uint8_t(v));
    }
    const Picture p = decode_bmp(b.data(), b.size(), "moved.bmp");
    const auto colour = [&](unsigned i) { return form_colour(i, f); };
    for (int y = 0; y < FORM_H; ++y) {
        for (int x = 0; x < FORM_W; ++x) {
            // Rows are stored from the bottom, so the first codes fill y = 4 at x = 0 and 1. The
            // move goes from x = 2 to 5 and up to y = 3. Rows 2 to 0 are never reached. Colour 0
            // has blue 66, so pixels left as plain black would fail.
            const Pixel want = y == 4 && x < 2    ? colour(5)
                               : y == 3 && x == 5 ? colour(7)
                                                  : colour(0);
            EXPECT_EQ(p.at(x, y), want) << x << ", " << y;
        }
    }
}

// The same forms as another encoder writes them.
TEST(BmpFile, FilesOfAnotherEncoderGiveTheirUncompressedPicture) {
    const std::string dir = BMP_FIXTURES_DIR;
    const struct {
        const char* file;
        const char* reference;
    } files[] = {
        {"4bit.bmp", "rgb24.bmp"},
        {"rle8.bmp", "rgb24.bmp"},
        {"rgba32_v5.bmp", "rgb24.bmp"},
        {"two_colours_1bit.bmp", "two_colours_rgb24.bmp"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        // The reference goes through the same reader, as plain 24 bits.
        const Picture want = read_bmp(dir + "/" + f.reference);
        const Picture got = read_bmp(dir + "/" + f.file);
        ASSERT_EQ(got.width(), want.width());
        ASSERT_EQ(got.height(), want.height());
        for (int y = 0; y < want.height(); ++y) {
            for (int x = 0; x < want.width(); ++x) {
                EXPECT_EQ(got.at(x, y), want.at(x, y)) << x << ", " << y;
            }
        }
    }
    // Its 16-bit file says bit fields but holds no masks: Windows would take
    // the first pixels for them.
    try {
        // The rows are said to start at byte 54, right after the 14 + 40 bytes of headers, but bit
        // fields need three masks of 4 bytes there, up to byte 66.
        read_bmp(dir + "/rgb555_without_masks.bmp");
        ADD_FAILURE() << "no error";
    } catch (const ImageFileError& e) {
        EXPECT_NE(std::string(e.what()).find("rgb555_without_masks.bmp: its rows would start at "
                                             "byte 54, inside its headers, colour masks"),
                  std::string::npos)
            << e.what();
    }
}

TEST(BmpFile, RefusesWhatIsNoBackground) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "too short for a BMP file (0 bytes)"});
    using File = df::FileHeader;
    using Info = df::InfoHeader;
    // The first two bytes become "PM" where a BMP has "BM", the low byte being stored first.
    cases.push_back({"magic", changed<File>(bmp(24, false), [](File& h) { h.bfType = 0x4D50; }),
                     "not a BMP file"});
    cases.push_back({"12 bits", changed<Info>(bmp(24, false), [](Info& h) { h.biBitCount = 12; }),
                     "12 bits a pixel; a BMP has 1, 4, 8, 16, 24 or 32"});
    // Compression 2 is the 4-bit run-length code, so the pair is refused although 8 bits and
    // compression 2 are each known by themselves.
    cases.push_back({"a coded form of another depth",
                     changed<Info>(bmp(8, false), [](Info& h) { h.biCompression = 2; }),
                     "compression 2 with 8 bits a pixel"});
    cases.push_back({"run-length, top row first",
                     changed<Info>(bmp(8, false),
                                   [](Info& h) {
                                       h.biCompression = 1;
                                       h.biHeight = -2;
                                   }),
                     "a run-length coded picture is stored bottom row first"});
    cases.push_back({"a JPEG inside",
                     changed<Info>(bmp(24, false), [](Info& h) { h.biCompression = 4; }),
                     "compression 4 with 24 bits a pixel"});
    // The file still holds rows for 3 pixels, so it is also too short for this width. The message
    // expected shows that the size is judged before the length of the rows.
    cases.push_back({"larger than gaugeview holds",
                     changed<Info>(bmp(24, false), [](Info& h) { h.biWidth = 16385; }),
                     "16385 by 2 pixels is no picture size gaugeview takes"});
    cases.push_back({"compressed",
                     changed<Info>(bmp(24, false), [](Info& h) { h.biCompression = 1; }),
                     "compression 1"});
    auto b = bmp(24, false);
    // One byte less than the 78 worked out in bmp(). The case takes a copy, so b can be reused
    // below.
    b.resize(b.size() - 1);
    cases.push_back({"cut short", b, "the file is cut short: its rows need 78 bytes, it has 77"});
    cases.push_back({"no width", changed<Info>(bmp(24, false), [](Info& h) { h.biWidth = 0; }),
                     "0 by 2 pixels is no picture size"});
    // In 32 bits, 0xFFFFFFF0 plus the 24 bytes of rows wraps round to 8, which would seem to lie
    // inside the file. The case holds only if the end of the rows is worked out without that wrap.
    cases.push_back({"rows far out",
                     changed<File>(bmp(24, false), [](File& h) { h.bfOffBits = 0xFFFFFFF0u; }),
                     "the file is cut short"});
    // Byte 20 is inside the information header, so the headers themselves would be read as pixels.
    cases.push_back({"rows inside the table",
                     changed<File>(bmp(8, false), [](File& h) { h.bfOffBits = 20; }),
                     "inside its headers, colour masks and colour table"});
    b = bmp(8, false);
    // An index past the 4-entry table, in the second stored row.
    b[formats::load<File>(b.data()).bfOffBits + df::row_stride(3)] = 9;
    cases.push_back({"index out of table", b, "t.bmp: "});
    cases.push_back({"a header of 20 bytes",
                     changed<Info>(bmp(8, false), [](Info& h) { h.biSize = 20; }),
                     "its information header has 20 bytes; a BMP has one of 12 or of at least 40"});
    // A 40-byte header has its masks after it, and a longer one holds them at bytes 40 to 52. With
    // 44 bytes there is room for the first mask alone.
    cases.push_back({"bit fields with a header too short for their masks",
                     changed<Info>(bmp(24, false),
                                   [](Info& h) {
                                       h.biSize = 44;
                                       h.biBitCount = 32;
                                       h.biCompression = 3;
                                   }),
                     "its 44-byte information header is too short to hold the colour masks"});
    b = form_file({"8 bits, run-length", 8, 1, false, 40, {}});
    // Drops the final 0, 1. Each row is still complete with its own end mark, so what is missing
    // is the end of the picture alone.
    b.resize(b.size() - 2);
    cases.push_back({"run-length without its end", b,
                     "the run-length coded rows end before their end-of-picture mark"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            decode_bmp(c.bytes.data(), c.bytes.size(), "t.bmp");
            ADD_FAILURE() << "no error";
        } catch (const ImageFileError& e) {
            // The name given to decode_bmp has to be in each message, so that a user with several
            // files can tell which one is meant.
            EXPECT_NE(std::string(e.what()).find("t.bmp: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace gaugeview
