// window_keys_test.cpp - the window keys of a panel.cfg: values read as
// written, values that cannot be meant warned of with their line and what
// gaugeview takes instead; the screen's windows as the simulator creates
// them; an ident twice and a window larger than the screen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/panel/screen_cfg.h"
#include "engine/panel/screen_layout.h"

namespace gaugeview {
namespace {

PanelWindow window_of(const std::string& keys) {
    return parse_panel_window("[Window00]\nfile=panel.bmp\n" + keys + "\n", "p.cfg", "Window00");
}

// The first text mixes an upper-case key, spaces around the equals sign and a trailing comment
// after a semicolon. The empty warnings list shows that none of these is an error, and the values
// show that none of them leaks into what is stored.
TEST(WindowKeys, ValuesAsWritten) {
    const PanelWindow w = window_of(
        "SIZE_MM = 400 ; the units\nposition=7\nvisible=0\nident=12\nwindow_size_ratio=0.5");
    EXPECT_TRUE(w.warnings.empty());
    EXPECT_EQ(w.keys.size_mm, 400);
    // The line is kept along with the value because a later stage, which sees only the parsed
    // window, has to name it in warnings of its own.
    EXPECT_EQ(w.keys.size_mm_line, 3);
    EXPECT_EQ(w.keys.position, 7);
    EXPECT_FALSE(w.keys.visible);
    EXPECT_EQ(w.keys.ident, 12);
    EXPECT_EQ(w.keys.size_ratio, 0.5);
    const PanelWindow named = window_of("ident=MAIN_PANEL");
    EXPECT_TRUE(named.warnings.empty());
    EXPECT_EQ(named.keys.ident_name, "MAIN_PANEL");
    // A name and a number are held in separate fields. An ident written as a name leaves the
    // numeric one empty, and the layout relies on that to tell the two kinds apart when it orders
    // windows.
    EXPECT_FALSE(named.keys.ident);
    // Without the keys: a unit a pixel, upper left, shown, no ident, 1.0.
    const PanelWindow plain = window_of("");
    // A missing size_mm stays empty instead of becoming a number, since the parser does not know
    // the background's width. The other keys get their defaults at once.
    EXPECT_FALSE(plain.keys.size_mm);
    EXPECT_EQ(plain.keys.position, 0);
    EXPECT_TRUE(plain.keys.visible);
    EXPECT_FALSE(plain.keys.ident);
    EXPECT_EQ(plain.keys.size_ratio, 1.0);
}

TEST(WindowKeys, ValuesThatCannotBeMeantAreWarnedOfWithWhatIsTakenInstead) {
    struct Case {
        const char* line;
        const char* warning; // after "p.cfg:3: warning: "
    };
    // The values sit at or beyond the limits: 0 and 100001 around the range 1 to 100000, a number
    // too long for an integer, position 9 and -1 around 0 to 8, and nan, which compares false with
    // both ends of a range and so slips past a check written as "below or above".
    const Case cases[] = {
        {"size_mm=0", "size_mm=0: is not a width: the window's width in its own units is 1 or "
                      "more; gaugeview takes one unit for one pixel of the background"},
        {"size_mm=-800", "size_mm=-800: is not a width: the window's width in its own units is "
                         "1 or more; gaugeview takes one unit for one pixel of the background"},
        {"size_mm=100001", "size_mm=100001: is more units than any window holds (at most "
                           "100000); gaugeview takes one unit for one pixel of the background"},
        {"size_mm=99999999999999999999", "size_mm=99999999999999999999: is not a whole number; "
                                         "gaugeview takes one unit for one pixel of the "
                                         "background"},
        {"size_mm=eight", "size_mm=eight: is not a whole number; gaugeview takes one unit for "
                          "one pixel of the background"},
        {"size_mm=800,600", "size_mm=800,600: only the width counts; the window's height "
                            "follows its background's proportions"},
        {"position=9", "position=9: a position is a place of the screen's 3 by 3 grid, 0 "
                       "(upper left) to 8 (lower right); gaugeview puts the window at 0 (upper "
                       "left)"},
        {"position=-1", "position=-1: a position is a place of the screen's 3 by 3 grid, 0 "
                        "(upper left) to 8 (lower right); gaugeview puts the window at 0 "
                        "(upper left)"},
        {"visible=2", "visible=2: visible is 0 (hidden at the start) or 1 (shown); gaugeview "
                      "shows the window"},
        {"ident=1 2", "ident=1 2: an ident is a whole number (windows of lower idents drawn "
                      "first) or a name of letters, digits and _; gaugeview draws this window "
                      "as one without an ident, beneath the windows that have one"},
        {"window_size_ratio=0", "window_size_ratio=0: window_size_ratio multiplies the window's "
                                "size, a number from 0.01 to 100; gaugeview takes 1.0"},
        {"window_size_ratio=nan", "window_size_ratio=nan: window_size_ratio multiplies the "
                                  "window's size, a number from 0.01 to 100; gaugeview takes "
                                  "1.0"},
        {"window_size_ratio=-2", "window_size_ratio=-2: window_size_ratio multiplies the "
                                 "window's size, a number from 0.01 to 100; gaugeview takes "
                                 "1.0"},
        {"window_size_ratio=1e300", "window_size_ratio=1e300: window_size_ratio multiplies the "
                                    "window's size, a number from 0.01 to 100; gaugeview takes "
                                    "1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const PanelWindow w = window_of(c.line);
        // This must stop the case when it fails, because the next line reads the first warning.
        ASSERT_EQ(w.warnings.size(), 1u);
        EXPECT_EQ(w.warnings[0], std::string("p.cfg:3: warning: ") + c.warning);
        // Only one key is written per case, so these defaults must hold in all of them: either the
        // key was rejected and its default taken, or it was not given at all.
        EXPECT_EQ(w.keys.position, 0);
        EXPECT_TRUE(w.keys.visible);
        EXPECT_EQ(w.keys.size_ratio, 1.0);
        EXPECT_FALSE(w.keys.ident);
        // The width in "800,600" is still usable, so this is the one case that warns and yet keeps
        // a size_mm. In the others the field is empty, either because the value was refused or
        // because the line sets another key.
        EXPECT_EQ(w.keys.size_mm.has_value(), std::string(c.line) == "size_mm=800,600");
    }
}

TEST(ScreenCfg, WindowsFromWindow00UpToTheFirstNumberMissing) {
    const std::string text = "[Window Titles]\nWindow00=Main\nwindow01=Radio\nWindow03=GPS\n"
                             "[Window00]\nfile=a.bmp\n[WINDOW01]\nfile=b.bmp\n"
                             "[Window03]\nfile=d.bmp\n[Window02]\nfile=c.bmp\n[Window04]\n";
    const PanelScreenCfg screen = parse_panel_screen(text, "p.cfg");
    // Titles 00 and 01 are matched without regard to case, in the key as in the section header;
    // counting stops at 02, which leaves two windows.
    ASSERT_EQ(screen.windows.size(), 2u);
    EXPECT_EQ(screen.windows[0].background, "a.bmp");
    EXPECT_EQ(screen.windows[1].background, "b.bmp");
    EXPECT_EQ(screen.windows[1].title, "Radio");
    ASSERT_EQ(screen.warnings.size(), 3u);
    EXPECT_EQ(screen.warnings[0],
              "p.cfg:9: warning: [Window03]: the simulator creates windows from Window00 up and "
              "stops at Window02, which [Window Titles] does not name, so it never creates this "
              "one; gaugeview does not show it either");
    EXPECT_NE(screen.warnings[1].find("p.cfg:11: warning: [Window02]:"), std::string::npos);
    EXPECT_NE(screen.warnings[2].find("p.cfg:13: warning: [Window04]:"), std::string::npos);

    // Here neither a title nor a section exists for Window00, so there is nothing to show and
    // parsing throws. The text below lacks only the titles, and its [Window00] section is still
    // used, with a warning.
    EXPECT_THROW(parse_panel_screen("[Window Titles]\nWindow01=Radio\n[Window01]\n", "p.cfg"),
                 PanelCfgError);
    const PanelScreenCfg untitled = parse_panel_screen("[Window00]\nfile=a.bmp\n", "p.cfg");
    ASSERT_EQ(untitled.windows.size(), 1u);
    ASSERT_EQ(untitled.warnings.size(), 1u);
    EXPECT_NE(untitled.warnings[0].find("p.cfg:1: warning: [Window Titles] names no Window00"),
              std::string::npos);
}

TEST(ScreenLayout, AnIdentTwiceAndAWindowLargerThanTheScreenAreWarnedOf) {
    const PanelWindow main = window_of("size_mm=100\nident=3\nposition=7");
    PanelWindow big =
        parse_panel_window("[Window01]\nsize_mm=300\nident=3\nposition=4\n", "p.cfg", "Window01");
    PanelWindow named = parse_panel_window("[Window02]\nident=main_panel\n", "p.cfg", "Window02");
    // Each shape points at its window, so the windows must stay alive while the layout is made.
    const std::vector<WindowShape> shapes = {{&main, 100, 50}, {&big, 100, 50}, {&named, 50, 50}};
    // The first window's 100 units span the 640 pixels, which makes 6.4 pixels a unit for all
    // three. Its height is 640 * 50 / 100 = 320, and position 7 sets it at y = 480 - 320 = 160.
    // The second is 300 * 6.4 = 1920 wide, and centring gives x = (640 - 1920) / 2 = -640.
    const ScreenLayout layout = lay_out_screen(shapes, {640, 480});
    ASSERT_EQ(layout.places.size(), 3u);
    // 640 wide, 320 high at the bottom centre.
    EXPECT_EQ(layout.places[0].x, 0);
    EXPECT_EQ(layout.places[0].y, 160);
    EXPECT_EQ(layout.places[0].width, 640);
    // Three times as wide, centred, reaching past every edge.
    EXPECT_EQ(layout.places[1].width, 1920);
    EXPECT_EQ(layout.places[1].height, 960);
    EXPECT_EQ(layout.places[1].x, -640);
    EXPECT_EQ(layout.places[1].y, -240);
    // Without size_mm: its background's 50 pixels against the first's 100 units.
    EXPECT_EQ(layout.places[2].width, 320);
    // The named ident beneath the numbered ones; the shared ident in window order.
    EXPECT_EQ(layout.order, (std::vector<int>{2, 0, 1}));
    ASSERT_EQ(layout.warnings.size(), 2u);
    EXPECT_EQ(layout.warnings[0],
              "p.cfg:2: warning: [Window01] is 1920 by 960 pixels on the 640 by 480 screen, "
              "larger than the screen; gaugeview draws the part of it that lies on the screen, "
              "placed by its position");
    EXPECT_EQ(layout.warnings[1],
              "p.cfg:3: warning: ident=3 of [Window01] is also that of [Window00] (line 4): "
              "each window needs an ident of its own; gaugeview draws the two in the order of "
              "their window numbers, [Window00] first");
}

TEST(ScreenLayout, TheSizeRatioMultipliesTheWindowsSize) {
    const PanelWindow main = window_of("");
    const PanelWindow half =
        parse_panel_window("[Window01]\nwindow_size_ratio=0.5\nposition=8\n", "p.cfg", "Window01");
    // Without size_mm the first window counts 400 units over 800 pixels, so 2 pixels a unit. The
    // second would be 400 by 200, and the ratio of 0.5 halves both to 200 by 100. Position 8 then
    // puts its corner at 800 - 200 = 600 and 600 - 100 = 500.
    const ScreenLayout layout = lay_out_screen({{&main, 400, 300}, {&half, 200, 100}}, {800, 600});
    EXPECT_EQ(layout.places[0].width, 800);
    EXPECT_EQ(layout.places[0].height, 600);
    EXPECT_EQ(layout.places[1].width, 200);
    EXPECT_EQ(layout.places[1].height, 100);
    EXPECT_EQ(layout.places[1].x, 600);
    EXPECT_EQ(layout.places[1].y, 500);
}

} // namespace
} // namespace gaugeview
