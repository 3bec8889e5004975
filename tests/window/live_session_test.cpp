// live_session_test.cpp - the live window's run without the window: the
// radar altimeter module linked in, run by a LiveSession on a clock set by
// hand, driven in client pixels and key steps as the window drives it. The
// "window:" lines are the ones the window tests and users read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/file_names.h"
#include "engine/live/live_empty.h"
#include "engine/live/live_gauge.h"
#include "engine/live/live_panel.h"
#include "engine/live/live_session.h"
#include "engine/pictures/png_io.h"
#include "engine/scenario/scenario.h"
#include "fake_time.h"
#include "lib/formats/dib_format.h"
#include "lib/tool_base/file_io.h"
#include "own_temp_path.h"
#include "tests/support/gif_decode.h"
#include "tests/support/vexlo_host.h"

namespace gaugeview {
namespace {

struct LinkedVexlo {
    testing::MapBitmaps bitmaps;
    LoadedModule module;
};

// The module as a fresh load finds it.
std::shared_ptr<const LoadedModule> open_vexlo() {
    testing::reset_vexlo();
    ImportTable.entries[0].supplied = nullptr;
    auto linked = std::make_shared<LinkedVexlo>();
    for (const testing::PictureSize& p : testing::vexlo_pictures()) {
        linked->bitmaps.add(p.id, testing::solid(p.width, p.height, p.colour));
    }
    linked->module.file = "Vexlo.gau";
    linked->module.linkage = &Linkage;
    linked->module.import_table = &ImportTable;
    linked->module.bitmaps = &linked->bitmaps;
    return {linked, &linked->module};
}

constexpr int ZOOM = 2;
constexpr int RATE = 8; // a pass each 0.125 s, exact on the hand-set clock

class LiveSessionTest : public ::testing::Test {
  protected:
    void SetUp() override { log_file_ = open_memstream(&log_text_, &log_size_); }
    void TearDown() override {
        session_.reset();
        std::fclose(log_file_);
        std::free(log_text_);
    }

    // A view of the linked radar altimeter, as a window opens one.
    std::unique_ptr<LiveView>
    vexlo_view(std::optional<Scenario> scenario = std::nullopt,
               std::function<std::shared_ptr<const LoadedModule>()> open = open_vexlo,
               const std::string& library = "Vexlo.gau") {
        LiveGaugeOptions options;
        options.open = std::move(open);
        options.library = library;
        options.scenario = std::move(scenario);
        options.zoom = ZOOM;
        return std::make_unique<LiveGauge>(std::move(options), LiveLog(log_file_), time_);
    }

    void start(std::optional<Scenario> scenario = std::nullopt,
               std::function<std::shared_ptr<const LoadedModule>()> open = open_vexlo) {
        start_on(vexlo_view(std::move(scenario), std::move(open)));
    }

    void start_on(std::unique_ptr<LiveView> view) {
        session_ =
            std::make_unique<LiveSession>(std::move(view), LiveLog(log_file_), time_, ZOOM, RATE);
        session_->load();
        session_->opened(WindowPlace{});
    }

    // The log lines since the last call.
    std::vector<std::string> log() {
        std::fflush(log_file_);
        std::vector<std::string> lines;
        std::string text(log_text_ + read_, log_size_ - read_);
        read_ = log_size_;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }
    bool logged(const std::string& line) {
        const std::vector<std::string> lines = log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Timer ticks, one a pass period apart.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            time_.t += 1.0 / RATE;
            session_->tick();
        }
    }

    testing::FakeTime time_;
    std::unique_ptr<LiveSession> session_;
    std::FILE* log_file_ = nullptr;
    char* log_text_ = nullptr;
    std::size_t log_size_ = 0;
    std::size_t read_ = 0;
};

// A display name is the library's text: the title, logged and shown at the
// head of the readout, carries it escaped, never a control byte.
TEST_F(LiveSessionTest, TitleShowsTheDisplayNameEscaped) {
    const char* const name = Linkage.gauges[0]->display_name;
    Linkage.gauges[0]->display_name = "Radar\x1b[31m \"alt\"\x07\xe9";
    start();
    const std::string escaped = "Radar\\x1B[31m \\x22alt\\x22\\x07\\xE9";
    const std::vector<std::string> lines = log();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "window: opened \"" + escaped +
                            "\": "
                            "client area at (0, 0) on the screen, 0 by 0; gauge area 604 by 604 "
                            "(frame 302 by 302, zoom 2, gauge at 0,0 of it); readout at (0, 0); 8 "
                            "passes a second"),
              lines.end());
    EXPECT_EQ(session_->readout().head.at(0).text, escaped);
    Linkage.gauges[0]->display_name = name;
}

TEST_F(LiveSessionTest, KeyStepsSetTheVariableAndLogIt) {
    struct Case {
        const char* variable;
        std::vector<double> steps;
        const char* last_line;
        const char* slider_label;
    };
    // clang-format off
    const Case cases[] = {
        {"altitude", {10, 10, 10}, "window: altitude 30.0 ft (9.14 m) (key)",
                                   "altitude (0x49): 30.0 ft = 9.14 m   [Up/Down]"},
        {"altitude", {1, -100},    "window: altitude -99.0 ft (-30.18 m) (key)",
                                   "altitude (0x49): -99.0 ft = -30.18 m   [Up/Down]"},
        {"ground",   {100, -1},    "window: ground 99.0 ft (30.18 m, 7725 in 1/256 m) (key)",
                                   "ground (2): 99.0 ft = 30.18 m   [PgUp/PgDn]"},
        {"flaps",    {1000, 100, -1}, "window: flaps 1099 (key)",
                                   "flaps (330): 1099   [Right/Left]"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        start();
        const SimVariable& variable = *sim_variable(c.variable);
        log();
        for (double step : c.steps) {
            session_->nudge(variable, step);
        }
        EXPECT_EQ(log().back(), c.last_line);
        const Readout readout = session_->readout();
        const std::size_t row = std::size_t(&variable - sim_variables().data());
        EXPECT_EQ(readout.slider_labels.at(row), c.slider_label);
    }
}

// A build that fails to load is refused: the gauge that ran runs on, and
// the readout says why; the next good build is loaded with the variables
// flown by hand kept.
TEST_F(LiveSessionTest, ReloadRefusesABadBuildAndKeepsTheFlownVariables) {
    bool broken = false;
    start(std::nullopt, [&broken] {
        if (broken) {
            throw HostError("Vexlo.gau: not a gauge library: it is cut short");
        }
        return open_vexlo();
    });
    session_->nudge(*sim_variable("altitude"), 300);
    session_->nudge(*sim_variable("flaps"), 8200);
    ticks(3);
    const long passes = session_->view().passes();
    const double altitude = session_->view().variable(sim_variable("altitude")->token);
    const double flaps = session_->view().variable(sim_variable("flaps")->token);
    log();

    broken = true;
    session_->reload();
    EXPECT_TRUE(logged("window: reload refused: Vexlo.gau: not a gauge library: it is cut short"));
    ticks(2);
    EXPECT_EQ(session_->view().passes(), passes + 2);
    const ReadoutLine refused = session_->readout().head.back();
    EXPECT_EQ(refused.text, "reload refused: Vexlo.gau: not a gauge library: it is cut short");
    EXPECT_TRUE(refused.alert);

    broken = false;
    session_->reload();
    EXPECT_EQ(log().front(), "window: reloaded \"Pemry Brannic Vexlo Radar Altimeter\": frame "
                             "302 by 302");
    EXPECT_EQ(session_->view().passes(), 0);
    EXPECT_EQ(session_->view().variable(sim_variable("altitude")->token), altitude);
    EXPECT_EQ(session_->view().variable(sim_variable("flaps")->token), flaps);
    EXPECT_EQ(flaps, 8200.0);
    EXPECT_EQ(session_->readout().head.back().text, "");
}

// Ten steps of a tenth of a foot come to one foot exactly: heights are
// kept to a thousandth of a foot.
TEST_F(LiveSessionTest, HeightStepsAddUpToRoundFigures) {
    start();
    const SimVariable& altitude = *sim_variable("altitude");
    for (int i = 0; i < 10; ++i) {
        session_->nudge(altitude, 0.1);
    }
    EXPECT_EQ(session_->view().variable(altitude.token), 1.0 * METRES_PER_FOOT);
}

TEST_F(LiveSessionTest, SliderSetsItsVariableOnlyWhenItMoves) {
    start();
    const SimVariable& altitude = *sim_variable("altitude");
    log();
    session_->slide(altitude, 30);
    EXPECT_EQ(log().back(), "window: altitude 300.0 ft (91.44 m) (slider)");
    EXPECT_EQ(slider_position(altitude, session_->view().variable(altitude.token)), 30);
    session_->slide(altitude, 30);
    EXPECT_TRUE(log().empty());
}

TEST_F(LiveSessionTest, PressesInClientPixelsReachTheGaugePixelUnderThem) {
    start();
    EXPECT_EQ(session_->readout().mouse, "mouse: no click yet");
    log();
    EXPECT_TRUE(session_->press(2 * 10 + 1, 2 * 230 + 1));
    EXPECT_TRUE(logged("window: click at gauge (10, 230) left: mouse list entry 2"));
    EXPECT_EQ(session_->readout().mouse, "mouse: (10, 230) reached entry 2");
    EXPECT_TRUE(session_->release());
    EXPECT_FALSE(session_->release()); // only the first release is the button's
    EXPECT_EQ(log(), std::vector<std::string>{"window: left button released"});
    session_->right_press(20, 460);
    EXPECT_EQ(log(),
              std::vector<std::string>{"window: click at gauge (10, 230) right: no mouse area"});
    EXPECT_EQ(session_->readout().mouse, "mouse: (10, 230) reached no area");
    // Off the frame: no click at all.
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {2 * 302, 0}, {0, 2 * 302}}) {
        EXPECT_FALSE(session_->press(x, y));
    }
    EXPECT_TRUE(log().empty());
}

// A zoom stays within 1 and the largest the frame takes; the presses and
// the readout follow it, and the saved frame is shown at it.
TEST_F(LiveSessionTest, ZoomStaysInItsRangeAndThePressesFollowIt) {
    start();
    log();
    EXPECT_TRUE(session_->set_zoom(3));
    EXPECT_EQ(log().front(), "window: zoom 3");
    EXPECT_EQ(session_->readout().head.at(1).text, "302 by 302 pixels, zoom 3, frame 302 by 302");
    EXPECT_TRUE(session_->press(3 * 10 + 2, 3 * 230 + 2));
    EXPECT_TRUE(logged("window: click at gauge (10, 230) left: mouse list entry 2"));
    session_->release();
    EXPECT_FALSE(session_->press(3 * 302, 0)); // past the frame at this zoom
    struct Case {
        int asked, got;
        bool changed;
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {0,  1,  true,  "window: zoom 1"},
        {-4, 1,  false, "window: zoom 1, unchanged (1 to 16)"},
        {16, 16, true,  "window: zoom 16"},
        {17, 16, false, "window: zoom 16, unchanged (1 to 16)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        log();
        EXPECT_EQ(session_->set_zoom(c.asked), c.changed) << c.asked;
        EXPECT_EQ(session_->zoom(), c.got) << c.asked;
        EXPECT_EQ(log().front(), c.line) << c.asked;
    }
}

// After a new layout the window's places are logged as at its opening:
// the frame's view and its scroll, the readout's, each slider or that it
// is out of view.
TEST_F(LiveSessionTest, NewLayoutLogsThePlaces) {
    start();
    log();
    WindowPlace place;
    place.screen_x = 4;
    place.screen_y = 42;
    place.client_width = 1016;
    place.client_height = 722;
    place.readout_x = 619;
    place.view_width = 619;
    place.view_height = 600;
    place.scroll_x = 181;
    place.range_x = 181;
    place.readout_width = 380;
    place.readout_height = 722;
    place.readout_scroll = 90;
    place.readout_range = 622;
    place.sliders = {{"altitude", 631, 73, 364, 26, 1500, true},
                     {"ground", 0, 0, 0, 0, 1000, false}};
    session_->laid_out(place);
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "window: laid out: client area at (4, 42) on the screen, 1016 by 722; "
                         "gauge area 604 by 604 (frame 302 by 302, zoom 2, gauge at 0,0 of it); "
                         "readout at (619, 0)",
                         "window: frame view at (0, 0), 619 by 600, scrolled to (181, 0) of "
                         "(181, 0); readout at (619, 0), 380 by 722, scrolled to 90 of 622",
                         "window: slider altitude at (631, 73) on the screen, 364 by 26, "
                         "positions 0 to 1500",
                         "window: slider ground out of view"}));
    place.readout_shown = false;
    session_->laid_out(place);
    const std::vector<std::string> hidden = log();
    EXPECT_TRUE(hidden.at(0).ends_with("of it); readout hidden")) << hidden.at(0);
    EXPECT_TRUE(hidden.at(1).ends_with("of (181, 0); readout hidden")) << hidden.at(1);
}

TEST_F(LiveSessionTest, PointerShapesAreLoggedWhenTheAreaChanges) {
    start();
    log();
    EXPECT_EQ(session_->pointer(20, 460), 2);
    EXPECT_EQ(session_->pointer(21, 461), 2);
    EXPECT_EQ(session_->pointer(100, 460), 1);
    EXPECT_EQ(session_->pointer(-5, 460), -1);
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "window: pointer over mouse list entry 2: shape 2, down arrow",
                         "window: pointer over mouse list entry 3: shape 1, up arrow",
                         "window: pointer over no mouse area: arrow"}));
}

TEST_F(LiveSessionTest, HeldButtonRepeatsOncePerPassAfterItsDelay) {
    start();
    ASSERT_TRUE(session_->press(100, 460)); // the right knob half, entry 3
    log();
    ticks(2); // 0.25 s: not yet
    ticks(2); // 0.375 s and 0.5 s: a held action each
    EXPECT_TRUE(session_->release());
    const std::vector<std::string> lines = log();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "window: held for 2 passes: mouse list entry 3");
    EXPECT_EQ(lines.back(), "window: left button released");
}

// Paused before its first pass, a window with no scenario steps to pass 1:
// the pass that finds the (empty) scenario's end runs the gauge's update.
TEST_F(LiveSessionTest, TheFirstStepIsAPass) {
    start();
    log();
    session_->toggle_pause();
    session_->step();
    const std::vector<std::string> lines = log();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "window: stepped to pass 1"), lines.end());
    EXPECT_EQ(session_->view().passes(), 1);
}

TEST_F(LiveSessionTest, ReadoutAndLogFollowPauseAndStep) {
    start();
    const std::vector<ReadoutLine> head = session_->readout().head;
    ASSERT_EQ(head.size(), std::size_t(Readout::HEAD_LINES));
    const std::vector<std::string> want = {"Pemry Brannic Vexlo Radar Altimeter",
                                           "302 by 302 pixels, zoom 2, frame 302 by 302",
                                           "pass 0, 0.0 passes a second (pace 8), 0.0 frames shown "
                                           "a second, 0 passes not shown  running",
                                           "no scenario: flown by hand",
                                           "",
                                           ""};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(head[i].text, want[i]);
        EXPECT_FALSE(head[i].alert);
    }
    ticks(1); // with no scenario, the first pass finds its end and is flown by hand
    log();
    session_->step();
    session_->step();
    ticks(3); // paused: nothing runs
    session_->toggle_pause();
    std::vector<std::string> pauses; // what the gauge shows meanwhile left out
    for (const std::string& line : log()) {
        if (line.find(" pass ") != std::string::npos) {
            pauses.push_back(line);
        }
    }
    EXPECT_EQ(pauses,
              (std::vector<std::string>{"window: paused at pass 1", "window: stepped to pass 2",
                                        "window: stepped to pass 3", "window: running at pass 3"}));
    ticks(2);
    // Five passes, the last 0.625 s after the first, each frame shown.
    EXPECT_EQ(session_->readout().head[2].text,
              "pass 5, 6.4 passes a second (pace 8), 6.4 frames shown a second, 0 passes not shown "
              " running");
    // A late tick runs the three passes due and shows the last one's frame.
    time_.t += 3.0 / RATE;
    session_->tick();
    const std::string line = session_->readout().head[2].text;
    EXPECT_EQ(line.substr(0, 7), "pass 8,");
    EXPECT_NE(line.find(", 2 passes not shown  running"), std::string::npos) << line;
}

TEST_F(LiveSessionTest, ScenarioOutcomeGivesTheExitStatus) {
    struct Case {
        const char* text;
        int status;
        const char* last_head; // the readout's stop line
    };
    // clang-format off
    const Case cases[] = {
        {"set altitude 100\nupdate 2\nexpect var altitude 100\n", 0, ""},
        {"update\nexpect var altitude 5\n",                       1, ""},
        {"call kill\nupdate\n", 2, "stopped: s.txt:2: cannot update: the gauge is not installed (add 'call install' first)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        start(parse_scenario(c.text, "s.txt"));
        ticks(4);
        const ReadoutLine stop = session_->readout().head.back();
        EXPECT_EQ(stop.text, c.last_head);
        EXPECT_EQ(stop.alert, c.status == 2);
        EXPECT_EQ(session_->finish(), c.status);
    }
}

// ------------------------------------------------------------ reloads from files

// The files of a test of its own, in the test's temp folder.
class TestFiles {
  public:
    TestFiles() {
        folder_ = testing::own_temp_path("live_reload_");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    ~TestFiles() { std::filesystem::remove_all(folder_); }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    // A background of one colour.
    void write_bmp(const std::string& name, int width, int height) const {
        const std::vector<dib::format::ColourEntry> pixels(std::size_t(width) * height,
                                                           dib::format::colour(40, 90, 140));
        const auto bytes = dib::format::encode_file(dib::format::Picture24{width, height, pixels});
        write(name, std::string(bytes.begin(), bytes.end()));
    }

  private:
    std::filesystem::path folder_;
};

// The radar altimeter as the one library of a folder: Vexlo.gau there (a
// file the test writes to as a build would), any other name missing.
class VexloFolder final : public GaugeLibraries {
  public:
    VexloFolder(const TestFiles& files, const bool& broken) : files_(files), broken_(broken) {}
    const LoadedModule& open(const PanelGaugeLine& line) override {
        const std::string path = files_.path(line.library + ".gau");
        if (std::find(opened_.begin(), opened_.end(), path) == opened_.end()) {
            opened_.push_back(path);
        }
        if (!same_name(line.library, "Vexlo")) {
            throw GaugeMissing("no gauge library " + line.library + ".gau in the test");
        }
        if (broken_) {
            throw HostError(path + ": not a gauge library: it is cut short");
        }
        if (!module_) {
            module_ = open_vexlo();
        }
        return *module_;
    }
    std::vector<std::string> files() const override { return opened_; }

  private:
    const TestFiles& files_;
    const bool& broken_;
    std::shared_ptr<const LoadedModule> module_;
    std::vector<std::string> opened_;
};

constexpr const char* PANEL_HEAD = "[Window Titles]\nWindow00=Test Panel\n[Window00]\n";

class LiveReloadTest : public LiveSessionTest {
  protected:
    void start_panel(const std::string& window) {
        files_.write("panel.cfg", PANEL_HEAD + window);
        files_.write("Vexlo.gau", "the first build");
        LivePanelOptions options;
        options.window = load_panel_window(files_.path("panel.cfg"), "Window00");
        options.open_libraries = [this]() -> std::unique_ptr<GaugeLibraries> {
            return std::make_unique<VexloFolder>(files_, broken_);
        };
        options.zoom = ZOOM;
        session_ = std::make_unique<LiveSession>(
            std::make_unique<LivePanel>(std::move(options), LiveLog(log_file_)), LiveLog(log_file_),
            time_, ZOOM, RATE);
        session_->load();
        session_->opened(WindowPlace{});
    }
    // Enough ticks for a rewrite to settle and be taken (two looks).
    void settle() { ticks(int(3 * FileWatch::LOOK_EVERY_S * RATE) + 1); }
    double value(const char* variable) const {
        return session_->view().variable(sim_variable(variable)->token);
    }
    std::string refused_line() {
        for (const std::string& line : log()) {
            if (line.starts_with("window: reload")) {
                return line;
            }
        }
        return "";
    }

    TestFiles files_;
    bool broken_ = false;
};

// The panel.cfg edited (the gauge moved): the panel is read afresh and
// runs with the flown variables, the gauge at its new place.
TEST_F(LiveReloadTest, AnEditedPanelCfgIsLoadedWithTheFlownVariables) {
    files_.write_bmp("panel.bmp", 400, 350);
    start_panel("file=panel.bmp\ngauge00=Vexlo, 10, 20\n");
    const std::vector<Outline> before = session_->view().outlines();
    ASSERT_FALSE(before.empty());
    session_->nudge(*sim_variable("altitude"), 300);
    session_->nudge(*sim_variable("flaps"), 8200);
    ticks(2);
    const double altitude = value("altitude");
    log();

    files_.write("panel.cfg", PANEL_HEAD + std::string("file=panel.bmp\ngauge00=Vexlo, 60, 40\n"));
    settle();
    EXPECT_EQ(refused_line(),
              "window: reloaded \"Test Panel\": frame 400 by 350, 1 of 1 gauges drawn");
    EXPECT_EQ(value("altitude"), altitude);
    EXPECT_EQ(value("flaps"), 8200.0);
    const std::vector<Outline> after = session_->view().outlines();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].left, before[0].left + 50);
    EXPECT_EQ(after[0].top, before[0].top + 20);
    EXPECT_GT(session_->view().passes(), 0); // and it runs on
}

// What no longer reads is refused and shown; the last good panel runs on
// until the next good edit, which is loaded.
TEST_F(LiveReloadTest, WhatNoLongerReadsIsRefusedAndTheLastGoodPanelRunsOn) {
    struct Case {
        const char* name;
        const char* file;    // rewritten
        std::string text;    // as
        bool broken_library; // the library fails to open
        std::string message; // the start of the refusal, after the panel.cfg's path
    };
    const std::string window = "file=panel.bmp\ngauge00=Vexlo, 10, 20\n";
    const Case cases[] = {
        {"a gauge line", "panel.cfg", PANEL_HEAD + std::string("file=panel.bmp\ngauge00=Vexlo\n"),
         false, ":5: gauge00="},
        {"the background", "panel.bmp", "BM not a bitmap", false, ":4: file=panel.bmp: "},
        {"the library", "Vexlo.gau", "a torn build", true,
         ":5: gauge00=Vexlo, 10, 20: " + files_.path("Vexlo.gau") +
             ": not a gauge library: it is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files_.write_bmp("panel.bmp", 400, 350);
        broken_ = false;
        start_panel(window);
        session_->nudge(*sim_variable("altitude"), 300);
        log();
        files_.write(c.file, c.text);
        broken_ = c.broken_library;
        settle();
        const std::string refused = "window: reload refused: " + files_.path("panel.cfg");
        const std::string line = refused_line();
        EXPECT_TRUE(line.starts_with(refused + c.message)) << line;
        const long passes = session_->view().passes();
        ticks(3);
        EXPECT_EQ(session_->view().passes(), passes + 3);
        const ReadoutLine shown = session_->readout().head.back();
        EXPECT_EQ("window: " + shown.text, line);
        EXPECT_TRUE(shown.alert);

        // The next good edit: the panel.cfg's gauge moved, all else as it was.
        files_.write_bmp("panel.bmp", 400, 350);
        broken_ = false;
        files_.write("Vexlo.gau", "the next build");
        files_.write("panel.cfg",
                     PANEL_HEAD + std::string("file=panel.bmp\ngauge00=Vexlo, 0, 0\n"));
        settle();
        EXPECT_EQ(refused_line(),
                  "window: reloaded \"Test Panel\": frame 400 by 350, 1 of 1 gauges drawn");
        EXPECT_EQ(session_->readout().head.back().text, "");
        EXPECT_EQ(value("altitude"), 300 * METRES_PER_FOOT);
    }
}

// The files watched are those of the panel.cfg that runs: a background
// renamed is watched, the old one no longer; a frame of another size is
// laid out anew. A library the running panel never had does not hold a
// reload back; one a refused panel.cfg names is watched for its fix.
TEST_F(LiveReloadTest, TheWatchedFilesFollowThePanelCfg) {
    files_.write_bmp("panel.bmp", 400, 350);
    files_.write_bmp("wide.bmp", 500, 320);
    start_panel("file=panel.bmp\ngauge00=Vexlo, 10, 20\ngauge01=Missing, 0, 0\n");
    const std::vector<std::string> first = {files_.path("panel.cfg"), files_.path("panel.bmp"),
                                            files_.path("Vexlo.gau"), files_.path("Missing.gau")};
    EXPECT_EQ(session_->watched_files(), first);

    files_.write("panel.cfg",
                 PANEL_HEAD + std::string("file=wide.bmp\ngauge00=Vexlo, 10, 20\n"
                                          "gauge01=Missing, 0, 0\ngauge02=Vexlo, 100, 0\n"));
    settle();
    EXPECT_EQ(refused_line(),
              "window: reloaded \"Test Panel\": frame 500 by 320, 2 of 3 gauges drawn");
    EXPECT_EQ(session_->frame_width(), 500);
    EXPECT_EQ(session_->frame_height(), 320);
    EXPECT_EQ(session_->watched_files(),
              (std::vector<std::string>{files_.path("panel.cfg"), files_.path("wide.bmp"),
                                        files_.path("Vexlo.gau"), files_.path("Missing.gau")}));
    files_.write_bmp("panel.bmp", 10, 10); // no longer the panel's
    settle();
    EXPECT_EQ(refused_line(), "");
    files_.write_bmp("wide.bmp", 520, 320);
    settle();
    EXPECT_EQ(refused_line(),
              "window: reloaded \"Test Panel\": frame 520 by 320, 2 of 3 gauges drawn");

    files_.write("panel.cfg", PANEL_HEAD + std::string("file=wide.bmp\ngauge00=Vexlo, 10, 20\n"
                                                       "gauge01=Missing, 0, 0\n"
                                                       "gauge02=Added, 100, 0\n"));
    settle();
    EXPECT_EQ(refused_line(), "window: reload refused: " + files_.path("panel.cfg") +
                                  ":7: gauge02=Added, 100, 0: no gauge library Added.gau in the "
                                  "test");
    const std::vector<std::string> watched = session_->watched_files();
    EXPECT_NE(std::find(watched.begin(), watched.end(), files_.path("Added.gau")), watched.end());
}

// A scenario file edited: read afresh and played from its start, on the
// values a fresh start gives (the flaps set by hand are not kept, so the
// scenario's expectations hold as in a headless run); one that no longer
// reads is refused and the old one plays on.
TEST_F(LiveReloadTest, AnEditedScenarioIsPlayedFromItsStart) {
    files_.write("s.txt", "set altitude 100 ft\nupdate 40\n");
    start(load_scenario(files_.path("s.txt")));
    EXPECT_EQ(session_->watched_files(),
              (std::vector<std::string>{"Vexlo.gau", files_.path("s.txt")}));
    ticks(4);
    session_->nudge(*sim_variable("flaps"), 8200);
    log();

    files_.write("s.txt", "update -5\n");
    settle();
    EXPECT_EQ(refused_line(), "window: reload refused: " + files_.path("s.txt") +
                                  ":1: a number of updates -5 is out of range (1 to 10000000)");
    const long passes = session_->view().passes();
    ticks(2);
    EXPECT_EQ(session_->view().passes(), passes + 2);
    EXPECT_EQ(value("flaps"), 8200.0);

    files_.write("s.txt", "set ground 50 ft\nupdate 40\n");
    settle();
    EXPECT_EQ(refused_line(), "window: reloaded \"Pemry Brannic Vexlo Radar Altimeter\": frame "
                              "302 by 302, scenario " +
                                  files_.path("s.txt") + " from its start");
    EXPECT_EQ(value("flaps"), 0.0);
    EXPECT_EQ(value("altitude"), 0.0);
    EXPECT_EQ(value("ground"), sim_variable("ground")->from_feet(50));
    EXPECT_EQ(session_->readout().head.at(3).text, "scenario " + files_.path("s.txt") + ": line 2");
}

// ------------------------------------------------------------ files

// A folder of the test's own, removed before and after.
class LiveFilesTest : public LiveSessionTest {
  protected:
    void SetUp() override {
        LiveSessionTest::SetUp();
        folder_ = testing::own_temp_path("live files é ");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        LiveSessionTest::TearDown();
        std::filesystem::remove_all(folder_);
    }
    std::string in_folder(const std::string& name) const { return (folder_ / name).string(); }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return in_folder(name);
    }

    std::filesystem::path folder_;
};

// The frame as shown: at the window's zoom, into the pictures folder, made
// when missing, under the first free name.
TEST_F(LiveFilesTest, SaveFrameWritesTheFrameAsShownIntoThePicturesFolder) {
    start();
    const std::string pictures = in_folder("Pictures/gaugeview");
    session_->set_pictures_folder(pictures);
    session_->nudge(*sim_variable("altitude"), 300);
    ticks(2);
    log();
    session_->save_frame();
    session_->save_frame();
    const std::string first = (std::filesystem::path(pictures) / "frame-001.png").string();
    const std::string second = (std::filesystem::path(pictures) / "frame-002.png").string();
    EXPECT_EQ(log(),
              (std::vector<std::string>{"window: saved " + first, "window: saved " + second}));
    EXPECT_EQ(session_->readout().head.back().text, "saved " + second);
    EXPECT_FALSE(session_->readout().head.back().alert);
    const Picture& frame = *session_->view().frame();
    for (const std::string& name : {first, second}) {
        const Picture saved = read_png(name);
        ASSERT_EQ(saved.width(), frame.width() * ZOOM);
        ASSERT_EQ(saved.height(), frame.height() * ZOOM);
        for (int y = 0; y < saved.height(); ++y) {
            for (int x = 0; x < saved.width(); ++x) {
                ASSERT_EQ(saved.row(y)[x], frame.row(y / ZOOM)[x / ZOOM]) << x << "," << y;
            }
        }
    }
}

TEST_F(LiveFilesTest, AFrameThatCannotBeSavedIsShownAndTheGaugeRunsOn) {
    start();
    ticks(2);
    session_->set_pictures_folder(write("a file", "not a folder"));
    log();
    session_->save_frame();
    const std::vector<std::string> lines = log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("window: frame not saved: " + in_folder("a file"), 0), 0u) << lines[0];
    EXPECT_TRUE(session_->readout().head.back().alert);
    const long passes = session_->view().passes();
    ticks(2);
    EXPECT_EQ(session_->view().passes(), passes + 2);

    session_->set_pictures_folder("");
    session_->save_frame();
    EXPECT_EQ(log().back(), "window: frame not saved: no Pictures folder to write into: give one "
                            "with --pictures <folder>");
}

// Each pass drawn while it records is a frame, at zoom 1, shown at the
// panel's pace; the GIF read back by giflib's decoder shows the frames.
TEST_F(LiveFilesTest, RecordingWritesEachPassDrawnAsAFrameOfTheGif) {
    start();
    session_->set_pictures_folder(folder_.string());
    log();
    EXPECT_TRUE(session_->toggle_recording());
    EXPECT_EQ(log(), (std::vector<std::string>{"window: recording GIF"}));
    std::vector<std::vector<Pixel>> passes;
    for (int k = 0; k < 5; ++k) {
        session_->nudge(*sim_variable("altitude"), 200); // the needle moves at each pass
        ticks(1);
        passes.push_back(session_->view().frame()->pixels());
    }
    session_->toggle_pause();
    ticks(3); // paused: no pass, no frame
    session_->step();
    passes.push_back(session_->view().frame()->pixels());
    EXPECT_EQ(session_->readout().head.back().text, "recording GIF: 6 frames (Ctrl+G stops)");
    log();
    EXPECT_FALSE(session_->toggle_recording());
    const std::string gif = in_folder("recording-001.gif");
    EXPECT_EQ(log(), (std::vector<std::string>{"window: recorded " + gif + " (6 frames)"}));

    const testing::Decoded d = testing::decode_gif(read_file(gif, "the GIF", 1 << 26));
    EXPECT_EQ(d.width, 302);
    EXPECT_EQ(d.height, 302);
    EXPECT_TRUE(d.loops);
    EXPECT_EQ(d.delays, (std::vector<int>{6, 5, 6, 5, 6, 5}));
    ASSERT_EQ(d.pictures.size(), passes.size());
    for (std::size_t k = 0; k < passes.size(); ++k) {
        EXPECT_TRUE(d.pictures[k] == passes[k]) << "frame " << k;
    }
    EXPECT_NE(passes[0], passes[4]);

    // Closing the window writes a recording going on.
    session_->toggle_recording();
    session_->step();
    log();
    session_->close();
    EXPECT_EQ(log(), (std::vector<std::string>{"window: recorded " +
                                               in_folder("recording-002.gif") + " (1 frames)"}));
}

TEST_F(LiveFilesTest, ARecordingStopsAtItsLimitAndIsWritten) {
    start();
    session_->set_pictures_folder(folder_.string());
    session_->toggle_recording();
    log();
    ticks(GifRecording::MOST_FRAMES + 2);
    EXPECT_FALSE(session_->recording());
    const std::vector<std::string> lines = log();
    const std::string gif = in_folder("recording-001.gif");
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "window: recording GIF stopped: it holds 5400 frames, the most it keeps "
                        "(300 s at the panel's pace)"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "window: recorded " + gif + " (5400 frames)"),
              lines.end());
    const ReadoutLine shown = session_->readout().head.back();
    EXPECT_EQ(shown.text, "recorded 5400 frames (stopped: it holds 5400 frames, the most it keeps "
                          "(300 s at the panel's pace)): " +
                              gif);
    EXPECT_TRUE(shown.alert);
}

// A gauge library or a panel.cfg opened replaces what runs; one that does
// not load is refused and shown, and what ran runs on.
TEST_F(LiveFilesTest, OpenReplacesTheGaugeOrRefusesAndKeepsIt) {
    start();
    std::vector<std::pair<FileKind, std::string>> asked;
    session_->set_view_maker([&](FileKind kind, const std::string& path) {
        asked.emplace_back(kind, path);
        if (path == "broken.gau") {
            return vexlo_view(std::nullopt, []() -> std::shared_ptr<const LoadedModule> {
                throw HostError("broken.gau: not a gauge library: it is cut short");
            });
        }
        return vexlo_view(std::nullopt, open_vexlo, path);
    });
    session_->nudge(*sim_variable("altitude"), 300);
    ticks(3);
    log();

    session_->open("broken.gau");
    EXPECT_EQ(log(),
              (std::vector<std::string>{
                  "window: open refused: broken.gau: not a gauge library: it is cut short"}));
    EXPECT_EQ(session_->readout().head.back().text,
              "open refused: broken.gau: not a gauge library: it is cut short");
    EXPECT_TRUE(session_->readout().head.back().alert);
    const long passes = session_->view().passes();
    ticks(2);
    EXPECT_EQ(session_->view().passes(), passes + 2); // the gauge that ran runs on

    session_->open("C:/FS98/Gauges/Other Vexlo.GAU");
    EXPECT_EQ(log().front(), "window: opened gauge C:/FS98/Gauges/Other Vexlo.GAU");
    EXPECT_EQ(session_->view().passes(), 0);
    EXPECT_EQ(session_->view().variable(sim_variable("altitude")->token), 0.0);
    EXPECT_EQ(session_->readout().head.back().text, "");
    EXPECT_EQ(session_->open_folder(), "C:/FS98/Gauges");
    // The new library is the one watched for rebuilds.
    EXPECT_EQ(session_->watched_files(),
              (std::vector<std::string>{"C:/FS98/Gauges/Other Vexlo.GAU"}));

    session_->open("C:\\FS98\\Aircraft\\Demo\\panel\\panel.cfg");
    const std::vector<std::pair<FileKind, std::string>> want = {
        {FileKind::gauge_library, "broken.gau"},
        {FileKind::gauge_library, "C:/FS98/Gauges/Other Vexlo.GAU"},
        {FileKind::panel_cfg, "C:\\FS98\\Aircraft\\Demo\\panel\\panel.cfg"}};
    EXPECT_EQ(asked, want);

    // What is no gauge, panel.cfg or scenario is not given to the maker.
    log();
    session_->open("frame.png");
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "window: open refused: frame.png: gaugeview opens gauge libraries "
                         "(.gau), panel.cfg files (.cfg) and scenarios (.txt)"}));
    session_->open("NUL.gau");
    EXPECT_EQ(log().back().rfind("window: open refused: NUL.gau: cannot use this name", 0), 0u);
    EXPECT_EQ(asked.size(), 3u);
}

// A scenario plays on the gauge open from its first line; one that cannot
// be read is refused with its line, and one with no gauge open says what
// to open first.
TEST_F(LiveFilesTest, AScenarioPlaysOnTheGaugeOpen) {
    start();
    const std::string good = write("approach é.txt", "set altitude 100\nupdate 2\n");
    const std::string bad = write("bad.txt", "update 2\nupdate -5\n");
    ticks(3);
    const long passes = session_->view().passes();
    log();
    session_->open(bad);
    EXPECT_EQ(log(), (std::vector<std::string>{"window: open refused: " + bad +
                                               ":2: a number of updates -5 is out of range (1 "
                                               "to 10000000)"}));
    EXPECT_EQ(session_->view().passes(), passes);

    session_->open(good);
    EXPECT_EQ(log().front(), "window: opened scenario " + good);
    EXPECT_EQ(session_->view().about_lines().at(0), "scenario " + good + ": line 0");
    ticks(4);
    EXPECT_EQ(session_->view().variable(sim_variable("altitude")->token), 100.0);
    EXPECT_EQ(session_->view().title(), "Pemry Brannic Vexlo Radar Altimeter");

    start_on(std::make_unique<LiveEmpty>(LiveLog(log_file_)));
    log();
    session_->open(good);
    EXPECT_EQ(log(), (std::vector<std::string>{"window: open refused: " + good +
                                               ": a scenario plays on the gauge open in the "
                                               "window: open a gauge library first, then the "
                                               "scenario"}));
    const Readout empty = session_->readout();
    ASSERT_EQ(empty.head.size(), 2u);
    EXPECT_TRUE(empty.head[1].alert);
}

// The window writes a scenario's frames into its pictures folder (or
// --out-dir): a scenario opened whose draw line would leave that folder is
// refused with its line, as a headless run refuses it, and writes nothing
// beside the folder; one that draws inside it plays and writes there.
TEST_F(LiveFilesTest, AScenarioThatWouldDrawOutsideTheFolderIsRefused) {
    LiveGaugeOptions options;
    options.open = open_vexlo;
    options.library = "Vexlo.gau";
    options.out_dir = in_folder("Pictures");
    options.zoom = ZOOM;
    start_on(std::make_unique<LiveGauge>(std::move(options), LiveLog(log_file_), time_));
    const std::string climbs = write("climbs.txt", "update\ndraw ../outside.png\n");
    const std::string inside = write("inside.txt", "update\ndraw inside.png\n");
    log();
    session_->open(climbs);
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "window: open refused: " + climbs +
                         ":2: the frame ../outside.png would be written outside the output "
                         "folder: its '..' climbs out of the folder (a scenario writes its "
                         "frames into the output folder and the folders in it)"}));
    session_->open(inside);
    ticks(3);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / "Pictures" / "inside.png"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "outside.png"));
}

} // namespace
} // namespace gaugeview
