// panel_window_files_test.cpp - the files of a panel window preview and of
// an animation, read natively: panel.cfg sections, BMP backgrounds, the
// stream of drawn passes and the animation's frame times.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/bmp_file.h"
#include "engine/panel_cfg.h"
#include "engine/pass_stream.h"
#include "engine/png_io.h"
#include "tools/formats/dib_format.h"

namespace gaugeview {
namespace {

// ------------------------------------------------------------ panel.cfg

TEST(PanelCfg, ExampleWindow) {
    const PanelWindow w = load_panel_window(EXAMPLES_DIR "/demo_panel/panel.cfg", "Window00");
    ASSERT_EQ(w.background, "panel.bmp");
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
    EXPECT_FALSE(w.gauges[2].gauge_name);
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
    const PanelWindow w = parse_panel_window(text, "p.cfg", "window01");
    EXPECT_EQ(w.section_line, 5);
    EXPECT_EQ(w.background, "panel one.bmp");
    EXPECT_EQ(w.background_line, 6);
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
        const char* line;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = std::string("[Window00]\nfile=x.bmp\n") + c.line + "\n";
        try {
            parse_panel_window(text, "p.cfg", "Window00");
            ADD_FAILURE() << "no error";
        } catch (const PanelCfgError& e) {
            EXPECT_NE(std::string(e.what()).find("p.cfg:3: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(PanelCfg, OneNumberTwiceAndNoSuchSection) {
    try {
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
        EXPECT_STREQ(e.what(), "p.cfg: no section [Window1]");
    }
}

// ------------------------------------------------------------ BMP

namespace df = dib::format;

// A 3 by 2 BMP: 24-bit, or 8-bit with a 4-entry table and `gap` bytes
// between the table and the rows. Row 0 (top) is red green blue, row 1
// white black grey.
std::vector<std::uint8_t> bmp(int bits, bool top_down, std::size_t gap = 0) {
    if (bits == 24) {
        const df::ColourEntry pixels[6] = {df::colour(255, 0, 0), df::colour(0, 255, 0),
                                           df::colour(0, 0, 255), df::colour(255, 255, 255),
                                           df::colour(0, 0, 0),   df::colour(128, 128, 128)};
        return df::encode_file(df::Picture24{3, 2, pixels, top_down});
    }
    const df::ColourEntry table[4] = {df::colour(0, 0, 0), df::colour(255, 0, 0),
                                      df::colour(0, 255, 0), df::colour(0, 0, 255)};
    const std::uint8_t indices[6] = {1, 2, 3, 3, 0, 1};
    std::vector<std::uint8_t> b = df::encode_file(df::Picture8{3, 2, table, indices, 4, top_down});
    auto file = formats::load<df::FileHeader>(b.data());
    b.insert(b.begin() + file.bfOffBits, gap, 0);
    file.bfOffBits += std::uint32_t(gap);
    file.bfSize += std::uint32_t(gap);
    formats::store(b, 0, file);
    return b;
}

// `b` with its file header or its information header changed by `change`.
template <class Header, class Change>
std::vector<std::uint8_t> changed(std::vector<std::uint8_t> b, Change change) {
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
        const Pixel want[6] = {rgb(255, 0, 0),     rgb(0, 255, 0), rgb(0, 0, 255),
                               rgb(255, 255, 255), rgb(0, 0, 0),   rgb(128, 128, 128)};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(p.at(i % 3, i / 3), want[i]) << top_down << " " << i;
        }
    }
}

TEST(BmpFile, EightBitWithAndWithoutAGapBeforeTheRows) {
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
    cases.push_back({"magic", changed<File>(bmp(24, false), [](File& h) { h.bfType = 0x4D50; }),
                     "not a BMP file"});
    cases.push_back({"16 bits", changed<Info>(bmp(24, false), [](Info& h) { h.biBitCount = 16; }),
                     "16 bits a pixel"});
    cases.push_back({"compressed",
                     changed<Info>(bmp(24, false), [](Info& h) { h.biCompression = 1; }),
                     "compression 1"});
    auto b = bmp(24, false);
    b.resize(b.size() - 1);
    cases.push_back({"cut short", b, "the file is cut short: its rows need 78 bytes, it has 77"});
    cases.push_back({"no width", changed<Info>(bmp(24, false), [](Info& h) { h.biWidth = 0; }),
                     "0 by 2 pixels is no picture size"});
    cases.push_back({"rows far out",
                     changed<File>(bmp(24, false), [](File& h) { h.bfOffBits = 0xFFFFFFF0u; }),
                     "the file is cut short"});
    cases.push_back({"rows inside the table",
                     changed<File>(bmp(8, false), [](File& h) { h.bfOffBits = 20; }),
                     "overlap or lie beyond"});
    b = bmp(8, false);
    // An index past the 4-entry table, in the second stored row.
    b[formats::load<File>(b.data()).bfOffBits + df::row_stride(3)] = 9;
    cases.push_back({"index out of table", b, "t.bmp: "});
    cases.push_back({"8-bit with a larger header",
                     changed<Info>(bmp(8, false), [](Info& h) { h.biSize = 108; }),
                     "needs the 40-byte information header"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            decode_bmp(c.bytes.data(), c.bytes.size(), "t.bmp");
            ADD_FAILURE() << "no error";
        } catch (const ImageFileError& e) {
            EXPECT_NE(std::string(e.what()).find("t.bmp: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// ------------------------------------------------------------ passes

TEST(PassStream, FrameTimesFollowTheEighteenPassesASecond) {
    std::vector<int> once, four;
    int sum = 0;
    for (int k = 0; k < 18; ++k) {
        once.push_back(frame_delay(k, 1));
        sum += once.back();
    }
    EXPECT_EQ(once, (std::vector<int>{6, 5, 6, 5, 6, 5, 6, 5, 6, 6, 5, 6, 5, 6, 5, 6, 5, 6}));
    EXPECT_EQ(sum, 100);
    for (int k = 0; k < 9; ++k) {
        four.push_back(frame_delay(k, 4));
    }
    EXPECT_EQ(four, (std::vector<int>{22, 22, 23, 22, 22, 22, 23, 22, 22}));
    EXPECT_EQ(frame_delay(0, 18), 100);
    // No drift over an hour of passes.
    int hour = 0;
    for (int k = 0; k < 18 * 3600; ++k) {
        hour += frame_delay(k, 1);
    }
    EXPECT_EQ(hour, 360000);
}

TEST(PassStream, WritesOnlyWhatChangedAndReadsItBack) {
    const std::string path = FRAMES_DIR "/passes_round_trip.bin";
    std::vector<std::uint32_t> picture(5 * 4, 0x102030);
    {
        PassStreamWriter w(path, 2);
        w.add(1, picture.data(), 5, 4);
        picture[1 * 5 + 3] = 0xFF0000; // (3, 1)
        picture[2 * 5 + 1] = 0x00FF00; // (1, 2)
        w.add(3, picture.data(), 5, 4);
        w.add(5, picture.data(), 5, 4); // no change
        w.finish();
        EXPECT_EQ(w.frames(), 3);
    }
    const PassStream s = read_pass_stream(path);
    EXPECT_EQ(s.width, 5);
    EXPECT_EQ(s.height, 4);
    EXPECT_EQ(s.every, 2);
    ASSERT_EQ(s.frames.size(), 3u);
    EXPECT_EQ(s.frames[0].width, 5);
    EXPECT_EQ(s.frames[0].height, 4);
    EXPECT_EQ(s.frames[0].pixels, std::vector<std::uint32_t>(20, 0x102030));
    const PassFrame& f = s.frames[1];
    EXPECT_EQ(f.pass, 3);
    EXPECT_EQ(f.x, 1);
    EXPECT_EQ(f.y, 1);
    EXPECT_EQ(f.width, 3);
    EXPECT_EQ(f.height, 2);
    EXPECT_EQ(f.pixels, (std::vector<std::uint32_t>{0x102030, 0x102030, 0xFF0000, 0x00FF00,
                                                    0x102030, 0x102030}));
    EXPECT_EQ(s.frames[2].width, 0);
    EXPECT_EQ(s.frames[2].pass, 5);

    // Every byte cut off the end is found.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::vector<std::uint8_t> bytes(1000);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    for (std::size_t keep = 0; keep < bytes.size(); ++keep) {
        const std::string cut = FRAMES_DIR "/passes_cut.bin";
        std::FILE* out = std::fopen(cut.c_str(), "wb");
        std::fwrite(bytes.data(), 1, keep, out);
        std::fclose(out);
        const std::size_t frame_ends[] = {32, 32 + 20 + 60, 32 + 20 + 60 + 20 + 18};
        const bool whole = keep == frame_ends[1] || keep == frame_ends[2];
        if (whole) {
            EXPECT_NO_THROW(read_pass_stream(cut)) << keep;
        } else {
            EXPECT_THROW(read_pass_stream(cut), PassStreamError) << keep;
        }
    }
}

TEST(PassStream, RefusesFramesOfAnotherSize) {
    PassStreamWriter w(FRAMES_DIR "/passes_sizes.bin", 1);
    std::vector<std::uint32_t> a(6), b(8);
    w.add(1, a.data(), 3, 2);
    EXPECT_THROW(w.add(2, b.data(), 4, 2), PassStreamError);
    EXPECT_THROW(PassStreamWriter(FRAMES_DIR "/passes_every.bin", 0), PassStreamError);
}

} // namespace
} // namespace gaugeview
