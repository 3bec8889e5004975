// panel_screen_test.cpp - every window of a panel.cfg on one screen: a main
// panel at the bottom, a radio stack hidden at the start, an overhead panel
// of a lower ident beneath the main panel. Each screen is checked pixel for
// pixel against a composition made here from the rules: the first window
// across the screen's width, the others by their size_mm, heights by their
// backgrounds' proportions, places on the 3 x 3 grid, drawn by ident, the
// backgrounds' pure black showing what lies beneath.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/live/live_screen.h"
#include "engine/live/panel_shows.h"
#include "engine/panel/panel_screen.h"
#include "lib/formats/dib_format.h"
#include "tests/panel_host/flap_library.h"

namespace gaugeview {
namespace {

using testing::FlapLibrary;

constexpr int GAUGE_W = testing::FLAP_W, GAUGE_H = testing::FLAP_H;

Pixel gauge_pixel(int gx, int) {
    return testing::flap_pixel(gx);
}

struct GaugeSpec {
    int x, y, w, h; // units; w 0: the gauge's own size
};

struct WindowSpec {
    const char* file;
    int bg_w, bg_h;
    Pixel tint;     // the background's pattern
    int black_rows; // its first rows pure black
    int size_mm;
    int position;
    bool visible;
    int ident;
    std::vector<GaugeSpec> gauges;

    Pixel background(int x, int y) const {
        return y < black_rows ? 0 : tint + rgb(unsigned(x * 2 % 64), unsigned(y * 3 % 64), 0);
    }
};

const std::vector<WindowSpec> WINDOWS = {
    // The main panel: 160 units across its 80 pixels, a black band at its top.
    {"main.bmp",
     80,
     30,
     rgb(100, 60, 30),
     5,
     160,
     7,
     true,
     10,
     {{10, 40, 0, 0}, {100, 20, 30, 16}}},
    // The radio stack, hidden at the start, over everything.
    {"radio.bmp", 40, 20, rgb(30, 100, 60), 0, 80, 5, false, 20, {{2, 2, 0, 0}}},
    // The overhead panel, beneath the main panel.
    {"over.bmp", 60, 20, rgb(60, 30, 100), 0, 120, 4, true, 5, {{10, 5, 20, 10}}},
};

// The panel in a folder of the test's own (the cases run at once).
std::string write_panel(const std::string& name) {
    const std::string folder = FRAMES_DIR "/panel_screen_" + name;
    std::filesystem::create_directories(folder);
    std::string cfg = "[Window Titles]\nWindow00=Main\nWindow01=Radio\nWindow02=Overhead\n";
    for (std::size_t i = 0; i < WINDOWS.size(); ++i) {
        const WindowSpec& w = WINDOWS[i];
        std::vector<dib::format::ColourEntry> pixels;
        for (int y = 0; y < w.bg_h; ++y) {
            for (int x = 0; x < w.bg_w; ++x) {
                const Pixel p = w.background(x, y);
                pixels.push_back(dib::format::colour(std::uint8_t(red(p)), std::uint8_t(green(p)),
                                                     std::uint8_t(blue(p))));
            }
        }
        const auto bytes = dib::format::encode_file(dib::format::Picture24{w.bg_w, w.bg_h, pixels});
        std::ofstream(folder + "/" + w.file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        cfg += "\n[Window0" + std::to_string(i) + "]\nfile=" + w.file +
               "\nsize_mm=" + std::to_string(w.size_mm) +
               "\nposition=" + std::to_string(w.position) + "\nvisible=" + (w.visible ? "1" : "0") +
               "\nident=" + std::to_string(w.ident) + "\n";
        for (std::size_t g = 0; g < w.gauges.size(); ++g) {
            const GaugeSpec& s = w.gauges[g];
            cfg += "gauge0" + std::to_string(g) + "=ferrow_LE_lights, " + std::to_string(s.x) +
                   ", " + std::to_string(s.y);
            if (s.w > 0) {
                cfg += ", " + std::to_string(s.w) + ", " + std::to_string(s.h);
            }
            cfg += "\n";
        }
    }
    std::ofstream(folder + "/panel.cfg", std::ios::binary) << cfg;
    return folder + "/panel.cfg";
}

// A window as its own frame shows it: the background, each gauge at its
// place in units, scaled nearest-pixel, its pure black see-through.
Picture window_frame(const WindowSpec& w) {
    Picture f(w.bg_w, w.bg_h, 0);
    for (int y = 0; y < w.bg_h; ++y) {
        for (int x = 0; x < w.bg_w; ++x) {
            f.at(x, y) = w.background(x, y);
        }
    }
    const auto px = [&](int units) { return int(std::floor(double(units) * w.bg_w / w.size_mm)); };
    for (const GaugeSpec& g : w.gauges) {
        const int gw = g.w > 0 ? g.w : GAUGE_W, gh = g.w > 0 ? g.h : GAUGE_H;
        const int x0 = px(g.x), x1 = px(g.x + gw), y0 = px(g.y), y1 = px(g.y + gh);
        for (int y = std::max(y0, 0); y < std::min(y1, w.bg_h); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, w.bg_w); ++x) {
                const Pixel p =
                    gauge_pixel((x - x0) * GAUGE_W / (x1 - x0), (y - y0) * GAUGE_H / (y1 - y0));
                if (p != 0) {
                    f.at(x, y) = p;
                }
            }
        }
    }
    return f;
}

struct Rect {
    int x, y, w, h;
};

Rect screen_rect(const WindowSpec& w, int screen_w, int screen_h) {
    const double across = double(screen_w) * w.size_mm / WINDOWS[0].size_mm;
    const int width = int(std::lround(across));
    const int height = int(std::lround(across * w.bg_h / w.bg_w));
    const int column = w.position % 3, row = w.position / 3;
    const int xs[] = {0, (screen_w - width) / 2, screen_w - width};
    const int ys[] = {0, (screen_h - height) / 2, screen_h - height};
    return {xs[column], ys[row], width, height};
}

Picture expected_screen(int sw, int sh, bool radio_shown) {
    Picture s(sw, sh, 0);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            s.at(x, y) = y < sh / 2 ? VIEW_SKY : VIEW_GROUND;
        }
    }
    // By ident: the overhead (5), the main panel (10), the radio (20).
    for (const std::size_t i : {std::size_t(2), std::size_t(0), std::size_t(1)}) {
        const WindowSpec& w = WINDOWS[i];
        if (i == 1 && !radio_shown) {
            continue;
        }
        const Picture f = window_frame(w);
        const Rect r = screen_rect(w, sw, sh);
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, sh); ++y) {
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, sw); ++x) {
                const int wx = (x - r.x) * w.bg_w / r.w, wy = (y - r.y) * w.bg_h / r.h;
                if (f.at(wx, wy) != 0 || w.background(wx, wy) != 0) {
                    s.at(x, y) = f.at(wx, wy);
                }
            }
        }
    }
    return s;
}

void expect_screen(const Picture& got, const Picture& want) {
    ASSERT_EQ(got.width(), want.width());
    ASSERT_EQ(got.height(), want.height());
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            ASSERT_EQ(got.at(x, y), want.at(x, y)) << x << ", " << y;
        }
    }
}

TEST(PanelScreen, EveryWindowInItsPlaceAndSizeDrawnByIdentTheHiddenOneOnlyOnceShown) {
    flap_lights::lamps_lit.header.image_flags = 7;
    const std::string cfg_path = write_panel("places");
    const PanelScreenCfg cfg = load_panel_screen(cfg_path);
    ASSERT_EQ(cfg.windows.size(), 3u);
    EXPECT_TRUE(cfg.warnings.empty()) << cfg.warnings[0];
    for (const ScreenSize size : {ScreenSize{800, 600}, ScreenSize{1024, 768}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        FlapLibrary library;
        RunningScreen::Options options;
        options.size = size;
        RunningScreen screen(cfg, library, std::move(options));
        EXPECT_TRUE(screen.problems().empty());
        EXPECT_TRUE(screen.warnings().empty()) << screen.warnings()[0];
        EXPECT_EQ(screen.order(), (std::vector<int>{2, 0, 1}));
        for (int i = 0; i < 3; ++i) {
            const Rect r = screen_rect(WINDOWS[std::size_t(i)], size.width, size.height);
            EXPECT_EQ(screen.place(i).x, r.x) << i;
            EXPECT_EQ(screen.place(i).y, r.y) << i;
            EXPECT_EQ(screen.place(i).width, r.w) << i;
            EXPECT_EQ(screen.place(i).height, r.h) << i;
        }
        // The main panel across the whole width, at the bottom.
        EXPECT_EQ(screen.place(0).width, size.width);
        EXPECT_EQ(screen.place(0).y + screen.place(0).height, size.height);
        screen.start();
        screen.pass();
        EXPECT_FALSE(screen.shown(1));
        expect_screen(screen.frame(), expected_screen(size.width, size.height, false));
        screen.show(screen.window_numbered(1), true);
        expect_screen(screen.frame(), expected_screen(size.width, size.height, true));
        screen.show(1, false);
        expect_screen(screen.frame(), expected_screen(size.width, size.height, false));
        screen.stop();
    }
}

TEST(PanelScreen, OneSimulationForAllWindows) {
    flap_lights::lamps_lit.header.image_flags = 7;
    const PanelScreenCfg cfg = load_panel_screen(write_panel("simulation"));
    FlapLibrary library;
    RunningScreen screen(cfg, library, {});
    screen.start();
    screen.set_variable(FLAP_TOKEN, 8191);
    screen.pass();
    for (int i = 0; i < screen.windows(); ++i) {
        for (const WindowGauge& g : screen.window(i).gauges()) {
            EXPECT_EQ(g.host->variable(FLAP_TOKEN), 8191) << i;
            EXPECT_EQ(g.host->panel_picture().at(20, 5), testing::FLAP_LIT) << i;
        }
    }
    screen.stop();
}

// The live window's view of the screen: its windows opened and closed by
// number, the readout by window and gauge, the outlines where the screen
// shows them.
TEST(LiveScreen, WindowsOpenAndCloseAndTheReadoutGoesByWindow) {
    flap_lights::lamps_lit.header.image_flags = 7;
    LiveScreenOptions options;
    const std::string cfg_path = write_panel("live");
    options.cfg = load_panel_screen(cfg_path);
    options.size = {800, 600};
    auto source = std::make_shared<PanelSource>();
    source->cfg_file = cfg_path;
    source->open_libraries = [] { return std::make_unique<FlapLibrary>(); };
    options.source = std::move(source);
    std::FILE* log = std::tmpfile();
    LiveScreen view(std::move(options), LiveLog(log, log));
    view.load();
    view.pass();
    ASSERT_NE(view.frame(), nullptr);
    expect_screen(*view.frame(), expected_screen(800, 600, false));
    EXPECT_EQ(view.window_count(), 3);
    EXPECT_EQ(view.window_title(1), "Radio");
    EXPECT_FALSE(view.window_open(1));
    view.toggle_window(1);
    EXPECT_TRUE(view.window_open(1));
    expect_screen(*view.frame(), expected_screen(800, 600, true));
    const auto blocks = view.gauge_blocks();
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[2][0].text.rfind("Window01 gauge00 ferrow_LE_lights: ", 0), 0u)
        << blocks[2][0].text;
    EXPECT_TRUE(view.outlines().empty()); // the flap lights take no clicks
    EXPECT_EQ(view.size_line(1), "3 windows, 4 of 4 gauges drawn, zoom 1, screen 800 by 600");
    view.log_places();
    view.set_variable(FLAP_TOKEN, 8191);
    view.pass();
    EXPECT_EQ(view.variable(FLAP_TOKEN), 8191);
    EXPECT_FALSE(view.reload().has_value());
    EXPECT_TRUE(view.window_open(1)); // a reload keeps the windows open
    view.unload();
    std::fclose(log);
}

// The screen composed whole from the windows' frames as they are now, as
// the rules compose it: the plain view, then each shown window by ident.
Picture whole_screen(const RunningScreen& screen) {
    Picture s = plain_view(screen.size());
    for (const int i : screen.order()) {
        if (!screen.shown(i)) {
            continue;
        }
        const Picture& f = screen.window(i).frame();
        const Picture& bg = screen.window(i).background();
        const ScreenPlace& p = screen.place(i);
        for (int y = std::max(p.y, 0); y < std::min(p.y + p.height, s.height()); ++y) {
            for (int x = std::max(p.x, 0); x < std::min(p.x + p.width, s.width()); ++x) {
                const int wx = (x - p.x) * f.width() / p.width,
                          wy = (y - p.y) * f.height() / p.height;
                if (f.at(wx, wy) != 0 || bg.at(wx, wy) != 0) {
                    s.at(x, y) = f.at(wx, wy);
                }
            }
        }
    }
    return s;
}

bool within(const std::vector<Clip>& areas, int x, int y) {
    for (const Clip& a : areas) {
        if (x >= a.x0 && x < a.x1 && y >= a.y0 && y < a.y1) {
            return true;
        }
    }
    return false;
}

// Every pixel that changed lies within the areas named as changed.
void expect_changes_within(const Picture& before, const Picture& after,
                           const std::vector<Clip>& changed) {
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.at(x, y) != after.at(x, y)) {
                ASSERT_TRUE(within(changed, x, y)) << x << ", " << y;
            }
        }
    }
}

// The areas, apart from one another, cover `whole` and nothing else.
void expect_exactly(const std::vector<Clip>& areas, Clip whole) {
    std::int64_t pixels = 0;
    for (const Clip& a : areas) {
        EXPECT_TRUE(a.x0 >= whole.x0 && a.y0 >= whole.y0 && a.x1 <= whole.x1 && a.y1 <= whole.y1);
        pixels += std::int64_t(a.x1 - a.x0) * (a.y1 - a.y0);
    }
    EXPECT_EQ(pixels, std::int64_t(whole.x1 - whole.x0) * (whole.y1 - whole.y0));
}

TEST(ScreenChanges, APassWithNothingChangingDrawsNothing) {
    const PanelScreenCfg cfg = load_panel_screen(write_panel("unchanged"));
    FlapLibrary library;
    RunningScreen screen(cfg, library, {});
    screen.start();
    screen.pass();
    expect_exactly(screen.changed(), {0, 0, 800, 600}); // the first: the whole screen
    screen.pass();
    EXPECT_TRUE(screen.changed().empty());
    screen.compose();
    EXPECT_TRUE(screen.changed().empty());
    screen.stop();
}

// With the overhead panel closed and the radio stack hidden, the lamps lit
// change the main panel's two gauges only: the screen draws their boxes
// and nothing else, and what it shows is the whole composition.
TEST(ScreenChanges, AGaugeChangedDrawsOnlyItsBoxOnTheScreen) {
    const PanelScreenCfg cfg = load_panel_screen(write_panel("box"));
    FlapLibrary library;
    RunningScreen screen(cfg, library, {});
    screen.start();
    screen.pass();
    Picture before = screen.frame();
    screen.show(2, false);
    const ScreenPlace& over = screen.place(2);
    // The overhead's place, within the screen.
    expect_exactly(screen.changed(),
                   {std::max(over.x, 0), std::max(over.y, 0), std::min(over.x + over.width, 800),
                    std::min(over.y + over.height, 600)});
    expect_changes_within(before, screen.frame(), screen.changed());
    expect_screen(screen.frame(), whole_screen(screen));

    before = screen.frame();
    screen.set_variable(FLAP_TOKEN, 8191);
    screen.pass();
    ASSERT_FALSE(screen.changed().empty());
    // Each gauge's box on the screen: the screen pixels showing its window
    // pixels. The window and the screen hold the areas changed in bands of
    // rows, so they may reach the window's band rows of the box, and a
    // screen band's rows above and below that, no further.
    const RunningWindow& main = screen.window(0);
    const ScreenPlace& p = screen.place(0);
    std::vector<Clip> boxes;
    for (const WindowGauge& g : main.gauges()) {
        const Clip place = g.place();
        const Clip c{place.x0, place.y0 / Region::BAND * Region::BAND, place.x1,
                     (place.y1 + Region::BAND - 1) / Region::BAND * Region::BAND};
        Clip box{800, 600, 0, 0};
        for (int y = p.y; y < p.y + p.height; ++y) {
            for (int x = p.x; x < p.x + p.width; ++x) {
                const int wx = (x - p.x) * main.frame().width() / p.width,
                          wy = (y - p.y) * main.frame().height() / p.height;
                if (wx >= c.x0 && wx < c.x1 && wy >= c.y0 && wy < c.y1) {
                    box = {std::min(box.x0, x), std::min(box.y0, y - Region::BAND),
                           std::max(box.x1, x + 1), std::max(box.y1, y + 1 + Region::BAND)};
                }
            }
        }
        boxes.push_back(box);
    }
    for (const Clip& area : screen.changed()) {
        for (int y = area.y0; y < area.y1; ++y) {
            for (int x = area.x0; x < area.x1; ++x) {
                ASSERT_TRUE(y >= p.y && within(boxes, x, y)) << x << ", " << y;
            }
        }
    }
    expect_changes_within(before, screen.frame(), screen.changed());
    expect_screen(screen.frame(), whole_screen(screen));
    screen.stop();
}

// Windows opened and closed, lamps lit and put out, passes and redraws by
// hand in a random order: each partial frame is the whole composition,
// changed only where it says, on two screen sizes.
TEST(ScreenChanges, PartialFramesEqualAWholeRedrawOverARandomSequence) {
    const PanelScreenCfg cfg = load_panel_screen(write_panel("random"));
    for (const ScreenSize size : {ScreenSize{800, 600}, ScreenSize{1024, 768}}) {
        FlapLibrary library;
        RunningScreen::Options options;
        options.size = size;
        RunningScreen screen(cfg, library, options);
        screen.start();
        screen.pass();
        std::uint32_t seed = 12345;
        const auto next = [&seed](std::uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 16) % n;
        };
        const double flaps[] = {0, 4000, 8191, 16383};
        for (int step = 0; step < 60; ++step) {
            const Picture before = screen.frame();
            switch (next(4)) {
            case 0: {
                const int w = int(next(3));
                screen.show(w, !screen.shown(w));
                break;
            }
            case 1:
                screen.set_variable(FLAP_TOKEN, flaps[next(4)]);
                screen.compose();
                break;
            default:
                screen.set_variable(FLAP_TOKEN, flaps[next(4)]);
                screen.pass();
                break;
            }
            expect_changes_within(before, screen.frame(), screen.changed());
            expect_screen(screen.frame(), whole_screen(screen));
            if (::testing::Test::HasFatalFailure()) {
                FAIL() << "step " << step << " of " << size.width;
            }
        }
        screen.stop();
    }
}

// The live screen shows the window last opened alone and goes back to the
// whole screen at the size it had; another size shows the whole screen
// there.
TEST(LiveScreen, OneWindowAloneAndBackToTheWholeScreen) {
    const std::string cfg_path = write_panel("alone");
    auto source = std::make_shared<PanelSource>();
    source->cfg_file = cfg_path;
    source->open_libraries = [] { return std::make_unique<FlapLibrary>(); };
    std::FILE* log = std::tmpfile();
    std::unique_ptr<LiveView> view = panel_view(source, PanelShow{{800, 600}}, LiveLog(log, log));
    view->load();
    PanelShow show = *view->panel_show();
    EXPECT_FALSE(show.alone);
    EXPECT_EQ(show.section, "Window00"); // the main panel lies over the overhead
    view->toggle_window(1);
    show = *view->panel_show();
    EXPECT_EQ(show.section, "Window01"); // the radio stack, opened last
    show.alone = true;
    std::unique_ptr<LiveView> alone = view->shown_as(show);
    alone->load();
    EXPECT_EQ(alone->window_count(), 0);
    EXPECT_EQ(alone->title(), "Radio");
    EXPECT_EQ(alone->frame()->width(), WINDOWS[1].bg_w);
    EXPECT_EQ(alone->frame()->height(), WINDOWS[1].bg_h);
    PanelShow back = *alone->panel_show();
    EXPECT_TRUE(back.alone);
    EXPECT_EQ(back.screen.width, 800);
    back.alone = false;
    back.screen = {640, 480};
    std::unique_ptr<LiveView> screen = alone->shown_as(back);
    screen->load();
    EXPECT_EQ(screen->window_count(), 3);
    EXPECT_EQ(screen->title(), "the panel of panel.cfg, 640 by 480");
    expect_screen(*screen->frame(), expected_screen(640, 480, false));
    screen->unload();
    alone->unload();
    view->unload();
    std::fclose(log);
}

} // namespace
} // namespace gaugeview
