// live_reload_test.cpp - the live window's reloads without the window: a
// panel window's panel.cfg, background and library, and a scenario file,
// rewritten while the session runs, are read afresh or refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/file_names.h"
#include "engine/live/live_panel.h"
#include "engine/scenario/scenario.h"
#include "lib/formats/dib_format.h"
#include "live_panel_fixture.h"
#include "own_temp_path.h"

namespace gaugeview {
namespace {

using testing::LiveReloadTest;
using testing::open_vexlo;
using testing::PANEL_HEAD;
using testing::RATE;
using testing::TestFiles;
using testing::ZOOM;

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

} // namespace
} // namespace gaugeview
