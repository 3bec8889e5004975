// live_files_test.cpp - the files the live window writes and opens,
// without the window: Save frame, Record GIF, and gauge libraries,
// panel.cfgs and scenarios opened.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/sim_variables.h"
#include "engine/live/live_empty.h"
#include "engine/live/live_gauge.h"
#include "engine/pictures/png_io.h"
#include "engine/scenario/scenario.h"
#include "lib/tool_base/file_io.h"
#include "live_session_fixture.h"
#include "own_temp_path.h"
#include "tests/support/gif_decode.h"

namespace gaugeview {
namespace {

using testing::LiveSessionTest;
using testing::open_vexlo;
using testing::ZOOM;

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

// The window says where its pictures go, in the log when it opens and on
// the readout's last line, and that there is nowhere when there is no folder.
TEST_F(LiveFilesTest, TheWindowSaysWhereItsPicturesGo) {
    start();
    const std::string pictures = in_folder("Pictures/gaugeview");
    for (const auto& [folder, line] :
         {std::pair{pictures, "pictures: Save frame and Record GIF write into " + pictures},
          std::pair{
              std::string(),
              std::string("pictures: none (no Pictures folder; give one with --pictures)")}}) {
        session_->set_pictures_folder(folder);
        log();
        session_->opened(WindowPlace{});
        const std::vector<std::string> lines = log();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "window: " + line), lines.end()) << line;
        EXPECT_EQ(session_->readout().pictures, line);
    }
    EXPECT_FALSE(std::filesystem::exists(pictures)); // said, not made
}

// Record GIF into a folder that cannot hold it is refused when it starts,
// with the reason, and nothing records.
TEST_F(LiveFilesTest, ARecordingIntoAnUnusableFolderIsRefusedAtItsStart) {
    start();
    ticks(2);
    const std::string file = write("a file", "not a folder");
    struct Case {
        std::string folder;
        std::string message;
    };
    const Case cases[] = {
        {file, "window: not recording: " + file},
        {file + "/below", "window: not recording: " + file},
        {"", "window: not recording: no Pictures folder to write into: give one with "
             "--pictures <folder>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        session_->set_pictures_folder(c.folder);
        log();
        EXPECT_FALSE(session_->toggle_recording());
        const std::vector<std::string> lines = log();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(c.message, 0), 0u) << lines[0];
        const Readout r = session_->readout();
        EXPECT_TRUE(r.head.back().alert);
        EXPECT_EQ(r.head.back().text.rfind("not recording: ", 0), 0u) << r.head.back().text;
        // Nothing records while the passes run on.
        ticks(2);
        EXPECT_EQ(session_->readout().head.back().text.find("recording GIF"), std::string::npos);
    }
    EXPECT_EQ(std::filesystem::file_size(file), std::string("not a folder").size());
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
                                               in_folder("recording-002.gif") + " (1 frame)"}));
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
    // The empty window's sliders keep their labels.
    ASSERT_EQ(empty.slider_labels.size(), sim_variables().size());
    EXPECT_EQ(empty.slider_labels[0], slider_label(sim_variables()[0], 0.0));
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
