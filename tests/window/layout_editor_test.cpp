// layout_editor_test.cpp - the layout mode of a live panel window without
// the window: gauges selected, dragged, nudged, sized, snapped, removed and
// reordered on the running radar altimeter, each change checked on the
// saved panel.cfg and on the frame, the gauges running on while moved.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/live/gauge_catalogue.h"
#include "engine/live/layout_editor.h"
#include "engine/live/live_panel.h"
#include "live_panel_fixture.h"
#include "live_session_fixture.h"

namespace gaugeview {
namespace {

using testing::LiveSessionTest;
using testing::RATE;
using testing::TestFiles;
using testing::VexloFolder;
using testing::ZOOM;

constexpr int WIDTH = 500, HEIGHT = 400;

class LayoutEditorTest : public LiveSessionTest {
  protected:
    void SetUp() override {
        LiveSessionTest::SetUp();
        files_.write_bmp("panel.bmp", WIDTH, HEIGHT);
    }
    std::unique_ptr<LiveView> panel_view() {
        LivePanelOptions options;
        options.window = load_panel_window(files_.path("panel.cfg"), "Window00");
        auto source = std::make_shared<PanelSource>();
        source->cfg_file = files_.path("panel.cfg");
        source->open_libraries = [this]() -> std::unique_ptr<GaugeLibraries> {
            return std::make_unique<VexloFolder>(files_, broken_);
        };
        source->list_libraries = [] { return std::vector<std::string>{"Vexlo", "Missing"}; };
        source->zoom = ZOOM;
        options.source = std::move(source);
        return std::make_unique<LivePanel>(std::move(options), LiveLog(log_file_));
    }
    LayoutEditor& open(const std::string& text) {
        files_.write("panel.cfg", text);
        start_on(panel_view());
        EXPECT_EQ(session_->view().set_layout(true), std::nullopt);
        return *session_->view().layout();
    }
    static std::string read_journal(const std::string& cfg) {
        std::ifstream in(PanelFile::journal_path(cfg), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string saved() const {
        std::ifstream in(files_.path("panel.cfg"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The frame of a window opened afresh on the file as saved, after as
    // many passes as the live one ran.
    Picture fresh_frame() {
        auto view = panel_view();
        view->load();
        for (long i = 0; i < session_->view().passes(); ++i) {
            view->pass();
        }
        return *view->frame();
    }
    void expect_frame_as_saved() {
        const Picture fresh = fresh_frame();
        const Picture& live = *session_->view().frame();
        ASSERT_EQ(live.width(), fresh.width());
        ASSERT_EQ(live.height(), fresh.height());
        for (int y = 0; y < live.height(); ++y) {
            for (int x = 0; x < live.width(); ++x) {
                ASSERT_EQ(live.at(x, y), fresh.at(x, y)) << x << "," << y;
            }
        }
    }
    // Where gauge `index` is drawn now, as the layout mode outlines it.
    GaugeBox box(int index) { return surface_boxes().at(std::size_t(index)); }
    std::vector<GaugeBox> surface_boxes() {
        std::vector<GaugeBox> boxes;
        for (const LayoutRect& r : session_->view().layout()->marks().gauges) {
            boxes.push_back({0, 0, "", r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        }
        return boxes;
    }

    TestFiles files_;
    bool broken_ = false;
};

const std::string TWO = "// two radar altimeters\r\n[Window00]\r\nfile=panel.bmp\r\n"
                        "gauge00=Vexlo, 10, 20\r\ngauge01=Vexlo!Pemry Brannic Vexlo Radar "
                        "Altimeter, 300, 40 ; the second\r\n";

TEST_F(LayoutEditorTest, AGaugeDragged40RightAnd20DownLandsThereInTheFileAndTheFrame) {
    LayoutEditor& e = open(TWO);
    ticks(3);
    const long passes = session_->view().passes();
    const GaugeBox before = box(0);
    e.press(before.x + 5, before.y + 5, false);
    EXPECT_EQ(e.selection(), std::vector<int>{0});
    e.drag(before.x + 25, before.y + 15, false, true); // Alt: no snap
    e.drag(before.x + 45, before.y + 25, false, true);
    EXPECT_EQ(box(0).x, before.x + 40); // drawn there while dragged
    e.release();
    EXPECT_TRUE(e.modified());
    ASSERT_TRUE(e.save());
    EXPECT_EQ(saved(), "// two radar altimeters\r\n[Window00]\r\nfile=panel.bmp\r\n"
                       "gauge00=Vexlo, 50, 40\r\ngauge01=Vexlo!Pemry Brannic Vexlo Radar "
                       "Altimeter, 300, 40 ; the second\r\n");
    // The gauges ran on: the passes were not started again.
    ticks(2);
    EXPECT_GT(session_->view().passes(), passes);
    expect_frame_as_saved();
}

TEST_F(LayoutEditorTest, ArrowsMoveTheSelectionOneUnitAndTenWithShift) {
    LayoutEditor& e = open(TWO);
    e.select_next(false);
    EXPECT_EQ(e.selection(), std::vector<int>{0});
    EXPECT_TRUE(e.nudge(1, 0, false));
    EXPECT_TRUE(e.nudge(0, -1, true));
    e.select_next(false);
    EXPECT_EQ(e.selection(), std::vector<int>{1});
    EXPECT_TRUE(e.nudge(-1, 1, true));
    e.select_next(false); // round again
    EXPECT_EQ(e.selection(), std::vector<int>{0});
    ASSERT_TRUE(e.save());
    EXPECT_NE(saved().find("gauge00=Vexlo, 11, 10\r\n"), std::string::npos) << saved();
    EXPECT_NE(saved().find("Altimeter, 290, 50 ; the second\r\n"), std::string::npos) << saved();
    expect_frame_as_saved();
    // Every step undone: the file's own bytes.
    while (e.undo()) {
    }
    ASSERT_TRUE(e.save());
    EXPECT_EQ(saved(), TWO);
    expect_frame_as_saved();
}

TEST_F(LayoutEditorTest, ACornerDragWritesTheSizeAndShiftKeepsTheProportions) {
    LayoutEditor& e = open(TWO);
    const GaugeBox b = box(0);
    e.select({0});
    // The bottom-right handle, 30 right and 10 down.
    const int hx = b.x + b.width - 1, hy = b.y + b.height - 1;
    e.press(hx, hy, false);
    e.drag(hx + 30, hy + 10, false, true);
    e.release();
    ASSERT_TRUE(e.save());
    const std::string sized = "gauge00=Vexlo, 10, 20, " + std::to_string(b.width + 30) + ", " +
                              std::to_string(b.height + 10) + "\r\n";
    EXPECT_NE(saved().find(sized), std::string::npos) << saved();
    expect_frame_as_saved();
    // The top-left handle with Shift: twice as wide, twice as high.
    e.undo();
    e.press(b.x, b.y, false);
    e.drag(b.x - b.width, b.y - 3, true, true);
    e.release();
    ASSERT_TRUE(e.save());
    const std::string doubled = "gauge00=Vexlo, " + std::to_string(10 - b.width) + ", " +
                                std::to_string(20 - b.height) + ", " + std::to_string(2 * b.width) +
                                ", " + std::to_string(2 * b.height) + "\r\n";
    EXPECT_NE(saved().find(doubled), std::string::npos) << saved();
}

TEST_F(LayoutEditorTest, ADragSnapsToTheWindowsAndTheOtherGaugesEdgesUnlessAltIsHeld) {
    LayoutEditor& e = open(TWO);
    const GaugeBox first = box(0), second = box(1);
    e.press(first.x + 1, first.y + 1, false);
    e.drag(first.x + 1 - 7, first.y + 1, false, false); // 3 from the left edge: pulled onto it
    EXPECT_EQ(box(0).x, 0);
    e.drag(first.x + 1 - 7, first.y + 1, false, true); // Alt held: where the pointer is
    EXPECT_EQ(box(0).x, 3);
    // Its right edge 4 short of the second gauge's left edge.
    const int dx = second.x - (first.x + first.width) - 4;
    e.drag(first.x + 1 + dx, first.y + 1, false, false);
    EXPECT_EQ(box(0).x + box(0).width, second.x);
    e.release();
    e.toggle_snap(); // off: one unit off the edge stays so (pressed inside, off the handles)
    e.press(box(0).x + 10, first.y + 10, false);
    e.drag(box(0).x + 11, first.y + 10, false, false);
    e.release();
    EXPECT_EQ(box(0).x + box(0).width, second.x + 1);
}

TEST_F(LayoutEditorTest, SeveralSelectedMoveTogetherAsOneEdit) {
    LayoutEditor& e = open(TWO);
    const GaugeBox first = box(0), second = box(1);
    // A rubber band across both, from the empty corner of the window.
    e.press(WIDTH - 1, HEIGHT - 1, false);
    e.drag(first.x + 2, first.y + 2, false, true);
    EXPECT_TRUE(e.marks().band.has_value());
    e.release();
    EXPECT_EQ(e.selection().size(), 2u);
    e.press(second.x + 1, second.y + 1, false); // already selected: the selection is dragged
    e.drag(second.x + 6, second.y + 3, false, true);
    e.release();
    EXPECT_EQ(box(0).x, first.x + 5);
    EXPECT_EQ(box(1).y, second.y + 2);
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(box(0).x, first.x);
    EXPECT_EQ(box(1).y, second.y);
    EXPECT_FALSE(e.modified());
    // Ctrl+click takes one out again.
    e.press(first.x + 1, first.y + 1, true);
    EXPECT_EQ(e.selection(), std::vector<int>{1});
}

TEST_F(LayoutEditorTest, RemovingAndReorderingRunTheWindowAfreshFromTheText) {
    LayoutEditor& e = open(TWO + "gauge02=Vexlo, 100, 200\r\n");
    e.select({1});
    ASSERT_TRUE(e.reorder_selected(+1));
    EXPECT_EQ(e.selection(), std::vector<int>{2});
    ASSERT_TRUE(e.save());
    EXPECT_NE(saved().find("gauge02=Vexlo!Pemry"), std::string::npos) << saved();
    EXPECT_NE(saved().find("gauge01=Vexlo, 100, 200"), std::string::npos) << saved();
    expect_frame_as_saved();
    e.select({0});
    ASSERT_TRUE(e.remove_selected());
    ASSERT_TRUE(e.save());
    EXPECT_EQ(saved(), "// two radar altimeters\r\n[Window00]\r\nfile=panel.bmp\r\n"
                       "gauge01=Vexlo!Pemry Brannic Vexlo Radar Altimeter, 300, 40 ; the "
                       "second\r\ngauge00=Vexlo, 100, 200\r\n");
    EXPECT_EQ(surface_boxes().size(), 2u);
    expect_frame_as_saved();
}

TEST_F(LayoutEditorTest, TheReadoutShowsThePlacesInUnitsAndPixelsAndTheLineItWrites) {
    LayoutEditor& e = open(TWO);
    e.set_zoom(ZOOM);
    e.press(12, 25, false);
    e.drag(13, 25, false, true);
    const std::vector<std::string> lines = e.readout();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "layout: pointer at 13, 25 (pixels 26, 50); snap held off (Alt)");
    EXPECT_TRUE(lines[1].starts_with("gauge00 Vexlo at 11, 20, ")) << lines[1];
    EXPECT_NE(lines[1].find("(pixels 22, 40, "), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "writes: gauge00=Vexlo, 11, 20");
    e.release();
    EXPECT_EQ(e.readout()[3], "unsaved changes (Ctrl+S saves, Ctrl+Z undoes)");
}

TEST_F(LayoutEditorTest, TheTitleShowsAStarWhileThereAreUnsavedChanges) {
    LayoutEditor& e = open("[Window Titles]\nWindow00=Test\n" + TWO);
    EXPECT_EQ(session_->view().title(), "Test");
    e.select({1});
    e.nudge(0, 1, false);
    EXPECT_EQ(session_->view().title(), "Test *");
    ASSERT_TRUE(e.save());
    EXPECT_EQ(session_->view().title(), "Test");
    e.undo();
    EXPECT_EQ(session_->view().title(), "Test *"); // the file holds the change
}

// The file rewritten by another program: taken when the layout has no
// unsaved changes; over unsaved ones the reload is refused (the window
// asks), and the layout's own save is no change to reload.
TEST_F(LayoutEditorTest, AReloadTakesAnEditFromOutsideOnlyWhereNoChangeIsLost) {
    LayoutEditor& e = open(TWO);
    e.select({0});
    e.nudge(1, 0, false);
    ASSERT_TRUE(e.save());
    EXPECT_EQ(session_->view().reload(), std::nullopt);
    EXPECT_EQ(e.selection(), std::vector<int>{0}); // nothing was read again
    files_.write("panel.cfg", "[Window00]\nfile=panel.bmp\ngauge00=Vexlo, 3, 4\n");
    EXPECT_EQ(session_->view().reload(), std::nullopt);
    EXPECT_EQ(box(0).x, 3);
    EXPECT_FALSE(e.modified());
    e.select({0});
    e.nudge(1, 0, false);
    files_.write("panel.cfg", "[Window00]\nfile=panel.bmp\ngauge00=Vexlo, 7, 7\n");
    const auto refused = session_->view().reload();
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->find("unsaved changes"), std::string::npos) << *refused;
    EXPECT_EQ(box(0).x, 4);
    e.file().accept_disk(); // kept, knowingly
    EXPECT_FALSE(e.file().changed_on_disk());
    ASSERT_TRUE(e.save());
    EXPECT_EQ(saved(), "[Window00]\nfile=panel.bmp\ngauge00=Vexlo, 4, 4\n");
}

TEST_F(LayoutEditorTest, AReadOnlyPanelCfgIsToldWhenTheModeStartsAndNotWritten) {
    files_.write("panel.cfg", TWO);
    std::filesystem::permissions(files_.path("panel.cfg"), std::filesystem::perms::owner_read);
    start_on(panel_view());
    ASSERT_EQ(session_->view().set_layout(true), std::nullopt);
    LayoutEditor& e = *session_->view().layout();
    EXPECT_NE(e.readout().back().find("cannot be saved: "), std::string::npos);
    e.select({0});
    e.nudge(1, 1, false);
    EXPECT_FALSE(e.save());
    EXPECT_EQ(saved(), TWO);
    std::filesystem::permissions(files_.path("panel.cfg"), std::filesystem::perms::owner_all);
}

// The process ending with unsaved changes (as a gauge taking its host down
// ends it) leaves them in the journal: the window opened again takes them
// up, the layout mode on, the history whole. Ended as it should, the
// layout leaves no journal.
TEST_F(LayoutEditorTest, ChangesOutliveTheProcessThatMadeThem) {
    files_.write("panel.cfg", TWO);
    const std::string cfg = files_.path("panel.cfg");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        start_on(panel_view());
        session_->view().set_layout(true);
        LayoutEditor& e = *session_->view().layout();
        e.select({1});
        e.nudge(0, 1, true);
        e.nudge(-1, 0, false);
        ::_exit(PanelFile::has_journal(cfg) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(saved(), TWO);

    start_on(panel_view());
    LayoutEditor* e = session_->view().layout();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->file().restored());
    EXPECT_TRUE(e->modified());
    EXPECT_EQ(box(1).x, 299);
    EXPECT_EQ(box(1).y, 50);
    EXPECT_TRUE(e->undo());
    EXPECT_TRUE(e->undo());
    EXPECT_FALSE(e->modified());
    EXPECT_EQ(box(1).y, 40);
    EXPECT_TRUE(e->redo());
    ASSERT_TRUE(e->save());
    EXPECT_NE(saved().find("Altimeter, 300, 50 ; the second"), std::string::npos) << saved();
    EXPECT_FALSE(PanelFile::has_journal(cfg));

    e->select({0});
    e->nudge(1, 1, false);
    EXPECT_TRUE(PanelFile::has_journal(cfg));
    session_->view().set_layout(false); // the window asked first
    EXPECT_FALSE(PanelFile::has_journal(cfg));
}

TEST_F(LayoutEditorTest, AJournalOfOtherBytesOrOfAnotherFileIsDropped) {
    files_.write("panel.cfg", TWO);
    {
        PanelFile journalled(files_.path("panel.cfg"), true);
        journalled.text().move("Window00", 0, 1, 1);
        journalled.write_journal();
        files_.write("panel.cfg", TWO + "; edited elsewhere since\r\n");
        const std::string journal = read_journal(files_.path("panel.cfg"));
        // The process ends here, the journal left behind.
        std::ofstream(PanelFile::journal_path(files_.path("panel.cfg")) + ".kept", std::ios::binary)
            << journal;
    }
    std::filesystem::rename(PanelFile::journal_path(files_.path("panel.cfg")) + ".kept",
                            PanelFile::journal_path(files_.path("panel.cfg")));
    start_on(panel_view());
    EXPECT_EQ(session_->view().layout(), nullptr);
    EXPECT_FALSE(PanelFile::has_journal(files_.path("panel.cfg")));

    // One naming another panel.cfg (two paths of one name's hash) is no
    // journal of this one's, whatever bytes it was made on.
    const std::string other = files_.path("panel.cfg") + "x";
    std::ofstream(PanelFile::journal_path(files_.path("panel.cfg")), std::ios::binary)
        << other << "\n"
        << saved().size() << "\n"
        << saved() << PanelText(saved(), other).journal();
    start_on(panel_view());
    EXPECT_EQ(session_->view().layout(), nullptr);
    EXPECT_FALSE(PanelFile::has_journal(files_.path("panel.cfg")));
}

// The gauge list: each library of the folder with its gauge's name, size
// and a small picture of what it drew; one added at the pointer takes the
// next number and runs with the others.
TEST_F(LayoutEditorTest, TheGaugeListShowsEachLibrarysGaugeAndAddsOneAtThePointer) {
    LayoutEditor& e = open(TWO);
    const GaugeBox b = box(0);
    const std::vector<CatalogueEntry> list = e.gauge_list(64);
    ASSERT_EQ(list.size(), 2u);
    const CatalogueEntry& vexlo = list[0];
    EXPECT_EQ(vexlo.library, "Vexlo");
    EXPECT_EQ(vexlo.gauge_name, "Pemry Brannic Vexlo Radar Altimeter");
    EXPECT_EQ(vexlo.width, b.width);
    EXPECT_EQ(vexlo.height, b.height);
    EXPECT_TRUE(vexlo.problem.empty()) << vexlo.problem;
    const Picture& t = vexlo.thumbnail;
    ASSERT_EQ(std::max(t.width(), t.height()), 64);
    EXPECT_EQ(t.width(), std::max(1, b.width * 64 / std::max(b.width, b.height)));
    // Each pixel is the gauge's own, as the window shows it where the gauge
    // draws (its see-through black shows the background there).
    const Picture& frame = *session_->view().frame();
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            const Pixel shown =
                frame.at(b.x + x * b.width / t.width(), b.y + y * b.height / t.height());
            ASSERT_TRUE(t.at(x, y) == shown || t.at(x, y) == 0) << x << "," << y;
        }
    }
    EXPECT_NE(list[1].problem.find("no gauge library Missing.gau"), std::string::npos)
        << list[1].problem;
    EXPECT_EQ(list[1].thumbnail.width(), 0);

    e.pointer(100, 200);
    ASSERT_TRUE(e.add_gauge("Vexlo"));
    EXPECT_EQ(e.selection(), std::vector<int>{2});
    EXPECT_EQ(surface_boxes().size(), 3u);
    EXPECT_EQ(box(2).x, 100);
    ASSERT_TRUE(e.save());
    EXPECT_EQ(saved(), TWO + "gauge02=Vexlo, 100, 200\r\n");
    expect_frame_as_saved();
    e.undo();
    EXPECT_EQ(surface_boxes().size(), 2u);
}

// A window of size_mm units other than its background's pixels: the layout
// counts in units, as the file does, and shows its marks and readout in
// pixels where the window draws them.
TEST_F(LayoutEditorTest, AWindowOfItsOwnUnitsIsLaidOutInThem) {
    // 1000 units across the 500 pixels of the background: two a pixel.
    LayoutEditor& e =
        open("[Window00]\nfile=panel.bmp\nsize_mm=1000\ngauge00=Vexlo, 40, 20, 200, 100\n");
    e.set_zoom(ZOOM);
    EXPECT_EQ(e.marks().gauges.at(0), (LayoutRect{20, 10, 120, 60}));
    EXPECT_EQ(e.unit_at(21), 42);
    e.press(e.unit_at(30), e.unit_at(30), false); // inside the gauge, off its handles
    e.drag(e.unit_at(30) + 10, e.unit_at(30) + 4, false, true);
    e.release();
    EXPECT_EQ(e.marks().gauges.at(0), (LayoutRect{25, 12, 125, 62}));
    EXPECT_EQ(e.readout()[1], "gauge00 Vexlo at 50, 24, 200 by 100 (pixels 50, 24, 200 by 100)");
    EXPECT_TRUE(e.nudge(1, 0, true));
    ASSERT_TRUE(e.save());
    EXPECT_EQ(saved(),
              "[Window00]\nfile=panel.bmp\nsize_mm=1000\ngauge00=Vexlo, 60, 24, 200, 100\n");
    expect_frame_as_saved();
}

TEST(GaugeCatalogue, AFoldersLibrariesAreItsGauFilesInTheOrderOfTheirNames) {
    TestFiles files;
    for (const char* name : {"vexlo.gau", "Ostrel.GAU", "ferrow.gau", "notes.txt", "a.gau.bak"}) {
        files.write(name, "x");
    }
    std::filesystem::create_directory(files.path("folder.gau"));
    EXPECT_EQ(gauge_library_names(files.path("")),
              (std::vector<std::string>{"ferrow", "Ostrel", "vexlo"}));
    EXPECT_TRUE(gauge_library_names(files.path("no such folder")).empty());
}

} // namespace
} // namespace gaugeview
