// window_files_test.cpp - the kind of a file the live window opens, by its
// name, and the next free name of a frame or a recording it writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/live/window_files.h"
#include "own_temp_path.h"

namespace gaugeview {
namespace {

// Pins how a file's kind is read from its name alone, and how a free numbered name is picked
// against a real folder. The kind cases are a table of path texts, so none of those files has to
// exist. The free-name tests share a fixture that makes an empty folder before a test and deletes
// it afterwards, so the files one test leaves cannot take numbers from the next.
TEST(FileKind, TheLastPartsExtensionDecidesWithoutRegardToCase) {
    struct Case {
        const char* path;
        FileKind kind;
    };
    // clang-format off
    const Case cases[] = {
        {"Vexlo.gau",                                   FileKind::gauge_library},
        {"C:\\FS98\\Gauges\\VEXLO.GAU",                 FileKind::gauge_library},
        {"C:/Program Files/Gauge View/x.Gau",           FileKind::gauge_library},
        {".gau",                                        FileKind::gauge_library},
        {"Vexlo.gau.",                                  FileKind::gauge_library}, // Windows drops the dot
        {"Vexlo.gau . ",                                FileKind::gauge_library},
        {"C:\\FS98\\Aircraft\\Démo\\panel\\panel.cfg",  FileKind::panel_cfg},
        {"PANEL.CFG",                                   FileKind::panel_cfg},
        {"other_window.cfg",                            FileKind::panel_cfg},
        {"approach.txt",                                FileKind::scenario},
        {"C:\\scénarios\\Approach.TXT",                 FileKind::scenario},
        {"Vexlo.gau.txt",                               FileKind::scenario},
        {"notes.txt.gau",                               FileKind::gauge_library},
        {"Vexlo.gau.bak",                               FileKind::unknown},
        {"Vexlo.gauge",                                 FileKind::unknown},
        {"Vexlo.ga",                                    FileKind::unknown},
        {"panel",                                       FileKind::unknown},
        {"Gauges.gau\\readme",                          FileKind::unknown}, // a folder's extension
        {"Gauges.gau/",                                 FileKind::unknown},
        {"...",                                         FileKind::unknown},
        {"",                                            FileKind::unknown},
        {"frame.png",                                   FileKind::unknown},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The path is printed on failure because the rows share this one assertion.
        EXPECT_EQ(file_kind(c.path), c.kind) << c.path;
    }
}

class NextFreeName : public ::testing::Test {
  protected:
    // Deletes before creating: files left by a run that ended before TearDown would take numbers
    // and shift the expected names. The spaces and the é in the folder's name go through the path
    // handling as well.
    void SetUp() override {
        folder_ = testing::own_temp_path("next free name é ");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next call looks for it.
    void touch(const std::string& name) { std::ofstream(folder_ / name) << "taken"; }
    std::string in_folder(const std::string& name) { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

TEST_F(NextFreeName, TakesTheFirstNumberNotThereWhateverComesAfterIt) {
    EXPECT_EQ(next_free_name(folder_.string(), "frame", ".png"), in_folder("frame-001.png"));
    touch("frame-001.png");
    touch("frame-003.png");
    // If only regular files counted as taken, the answer below would be 002, not 004.
    std::filesystem::create_directory(folder_ / "frame-002.png"); // a folder takes the name too
    // Shares its number with the frames but not their stem, and its stem with the recording asked
    // for below but not the extension, so it blocks neither.
    touch("recording-001.png");
    EXPECT_EQ(next_free_name(folder_.string(), "frame", ".png"), in_folder("frame-004.png"));
    EXPECT_EQ(next_free_name(folder_.string(), "recording", ".gif"),
              in_folder("recording-001.gif"));
}

TEST_F(NextFreeName, NothingWhenAllAreTaken) {
    // The bound is included: the highest number is a usable name, and leaving it free would make
    // the call below return it instead of nothing.
    for (int n = 1; n <= MOST_NUMBERED_FILES; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%03d.png", n);
        touch(name);
    }
    EXPECT_EQ(next_free_name(folder_.string(), "frame", ".png"), std::nullopt);
    // Running out is counted per stem and extension: a full set of frames still leaves the first
    // recording free.
    EXPECT_EQ(next_free_name(folder_.string(), "recording", ".gif"),
              in_folder("recording-001.gif"));
}

} // namespace
} // namespace gaugeview
