// panel_file_test.cpp - a panel.cfg saved whole or not at all: the backup,
// a save cut short by the process ending at any moment, a write that
// fails, a read-only file or folder told on opening, a change on the disk.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/panel/panel_file.h"
#include "lib/tool_base/file_replace.h"
#include "panel_cfg_folder.h"

namespace gaugeview {
namespace {

namespace fs = std::filesystem;

using testing::read_all;
using testing::write_all;

constexpr const char* OLD = "; mine\r\n[Window00]\r\ngauge00=a, 1, 2\r\n";

class PanelFileTest : public testing::PanelCfgFolder {
  protected:
    PanelFileTest() : PanelCfgFolder(OLD) {}
};

TEST_F(PanelFileTest, SavingWritesTheTextAndKeepsTheFileBeforeAsBak) {
    PanelFile file(cfg_.string());
    ASSERT_FALSE(file.not_saveable());
    file.text().move("Window00", 0, 5, 6);
    EXPECT_TRUE(file.text().modified());
    file.save();
    EXPECT_FALSE(file.text().modified());
    EXPECT_EQ(read_all(cfg_), "; mine\r\n[Window00]\r\ngauge00=a, 5, 6\r\n");
    EXPECT_EQ(read_all(folder_ / "panel.cfg.bak"), OLD);
    EXPECT_FALSE(fs::exists(saving_name(cfg_.string())));
    // Everything undone and saved: the original bytes, the backup the
    // file as it stood before this save.
    file.text().undo();
    file.save();
    EXPECT_EQ(read_all(cfg_), OLD);
    EXPECT_EQ(read_all(folder_ / "panel.cfg.bak"), "; mine\r\n[Window00]\r\ngauge00=a, 5, 6\r\n");
}

// A child saves the two texts in turn for as long as it lives and is
// ended at a moment of its own: whenever that falls, the file is one of
// the two, whole.
TEST_F(PanelFileTest, ASaveEndedAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
    const std::string a = std::string(OLD) + std::string(20000, 'a') + "\r\n";
    const std::string b = std::string(OLD) + std::string(30000, 'b') + "\r\n";
    for (int round = 0; round < 12; ++round) {
        write_all(cfg_, a);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                const std::string& next = i % 2 == 0 ? b : a;
                replace_file(
                    cfg_.string(),
                    std::span(reinterpret_cast<const std::uint8_t*>(next.data()), next.size()),
                    std::nullopt, "the panel.cfg");
            }
        }
        ::usleep(useconds_t(2000 + round * 1500));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string now = read_all(cfg_);
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
}

// Ended just after the new bytes are on the disk, before the rename: the
// old file stands whole; the next save goes through over the saving file
// left behind.
TEST_F(PanelFileTest, ASaveEndedBeforeTheRenameLeavesTheOldFileAndTheNextSaveGoesThrough) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PanelFile file(cfg_.string());
        file.text().move("Window00", 0, 5, 6);
        file.save([] { ::_exit(0); });
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_all(cfg_), OLD);
    EXPECT_EQ(read_all(saving_name(cfg_.string())), "; mine\r\n[Window00]\r\ngauge00=a, 5, 6\r\n");

    PanelFile file(cfg_.string());
    file.text().move("Window00", 0, 7, 8);
    file.save();
    EXPECT_EQ(read_all(cfg_), "; mine\r\n[Window00]\r\ngauge00=a, 7, 8\r\n");
    EXPECT_FALSE(fs::exists(saving_name(cfg_.string())));
}

TEST_F(PanelFileTest, AWriteThatFailsLeavesTheFileAsItWas) {
    PanelFile file(cfg_.string());
    file.text().move("Window00", 0, 5, 6);
    fs::create_directory(saving_name(cfg_.string())); // the new file cannot be made
    try {
        file.save();
        ADD_FAILURE() << "saved";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("panel.cfg is as it was"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(read_all(cfg_), OLD);
    EXPECT_TRUE(file.text().modified());
}

TEST_F(PanelFileTest, AReadOnlyFileOrFolderIsToldOnOpeningAndNotWritten) {
    struct Case {
        const char* what;
        bool folder;
        const char* told;
    } cases[] = {
        {"the file", false, "panel.cfg is read-only"},
        {"the folder", true, "is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::chmod(c.folder ? folder_.c_str() : cfg_.c_str(), c.folder ? 0555 : 0444);
        PanelFile file(cfg_.string());
        ASSERT_TRUE(file.not_saveable());
        EXPECT_NE(file.not_saveable()->find(c.told), std::string::npos) << *file.not_saveable();
        file.text().move("Window00", 0, 5, 6);
        EXPECT_THROW(file.save(), FileError);
        ::chmod(folder_.c_str(), 0755);
        ::chmod(cfg_.c_str(), 0644);
        EXPECT_EQ(read_all(cfg_), OLD);
        EXPECT_FALSE(fs::exists(folder_ / "panel.cfg.bak"));
    }
}

TEST_F(PanelFileTest, AChangeOnTheDiskIsNoticedAndAReloadTakesItDroppingTheEdits) {
    PanelFile file(cfg_.string());
    EXPECT_FALSE(file.changed_on_disk());
    file.text().move("Window00", 0, 5, 6);
    EXPECT_FALSE(file.changed_on_disk()); // our edits are not the disk's
    write_all(cfg_, "[Window00]\r\ngauge00=a, 9, 9\r\n");
    EXPECT_TRUE(file.changed_on_disk());
    file.reload();
    EXPECT_FALSE(file.changed_on_disk());
    EXPECT_FALSE(file.text().can_undo());
    EXPECT_EQ(file.text().window("Window00").gauges[0].x, 9);
    // Saved over knowingly, the other edit is the backup.
    file.text().move("Window00", 0, 1, 1);
    write_all(cfg_, "[Window00]\r\ngauge00=a, 3, 3\r\n");
    file.save();
    EXPECT_EQ(read_all(folder_ / "panel.cfg.bak"), "[Window00]\r\ngauge00=a, 3, 3\r\n");
    EXPECT_FALSE(file.changed_on_disk());
}

} // namespace
} // namespace gaugeview
