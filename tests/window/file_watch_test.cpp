// file_watch_test.cpp - a rewritten file is reported once its write has
// settled, on a clock set by hand and real files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/live/file_watch.h"
#include "fake_time.h"
#include "own_temp_path.h"

namespace gaugeview {
namespace {

class FileWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = testing::own_temp_path("file_watch_").string() + ".gau";
        write("first build");
        watch_.emplace(time_, std::vector<std::string>{path_.string()});
    }
    void TearDown() override { std::filesystem::remove(path_); }

    void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    // The next look's answer.
    bool look() {
        time_.t += FileWatch::LOOK_EVERY_S;
        return watch_->changed();
    }

    testing::FakeTime time_;
    std::filesystem::path path_;
    std::optional<FileWatch> watch_;
};

TEST_F(FileWatchTest, AFileLeftAloneIsNeverReported) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(look());
    }
}

// A rewrite is reported at the look after the one that saw it, and once.
TEST_F(FileWatchTest, ARewriteIsReportedOnceItHasSettled) {
    write("the second build, longer");
    EXPECT_FALSE(look());
    EXPECT_TRUE(look());
    EXPECT_FALSE(look());
    EXPECT_FALSE(look());
}

// A build still being written changes between looks: it is not reported
// until it holds still.
TEST_F(FileWatchTest, AWriteInProgressWaitsUntilItIsDone) {
    write("the second");
    EXPECT_FALSE(look());
    write("the second build");
    EXPECT_FALSE(look());
    write("the second build, done");
    EXPECT_FALSE(look());
    EXPECT_TRUE(look());
}

// A file removed and written anew at once (as a linker may do) is one
// change; one that stays away is a change of its own (the reload then says
// it is missing), and so is its return.
TEST_F(FileWatchTest, ARemovalIsAChangeOnceItHasSettled) {
    std::filesystem::remove(path_);
    EXPECT_FALSE(look());
    write("the second build, longer");
    EXPECT_FALSE(look());
    EXPECT_TRUE(look());

    std::filesystem::remove(path_);
    EXPECT_FALSE(look());
    EXPECT_TRUE(look());
    EXPECT_FALSE(look());
    write("the third build");
    EXPECT_FALSE(look());
    EXPECT_TRUE(look());
}

TEST_F(FileWatchTest, NoLookBeforeItsTimeNorAfterAReloadByHand) {
    write("the second build, longer");
    time_.t += FileWatch::LOOK_EVERY_S / 2;
    EXPECT_FALSE(watch_->changed());
    watch_->take_as_seen();
    EXPECT_FALSE(look());
    EXPECT_FALSE(look());
}

// Several files: a write to any of them is reported once all have held
// still, one report for writes that follow each other between looks.
TEST_F(FileWatchTest, SeveralFilesSettleTogether) {
    const std::filesystem::path other = path_.string() + ".cfg";
    std::ofstream(other) << "first";
    watch_.emplace(time_, std::vector<std::string>{path_.string(), other.string()});
    write("the second build, longer");
    EXPECT_FALSE(look());
    std::ofstream(other) << "first, edited";
    EXPECT_FALSE(look()); // the second file moved meanwhile
    EXPECT_TRUE(look());
    EXPECT_FALSE(look());
    std::filesystem::remove(other);
}

// The files watched change with a reload: one watched already keeps what
// was seen of it, so a write before the reload took it is still reported;
// one new to the watch is taken as it is.
TEST_F(FileWatchTest, FollowingNewFilesKeepsWhatWasSeenOfTheOld) {
    const std::filesystem::path added = path_.string() + ".bmp";
    std::ofstream(added) << "a background";
    write("the second build, longer");
    watch_->follow({added.string(), path_.string()});
    EXPECT_EQ(watch_->files(), (std::vector<std::string>{added.string(), path_.string()}));
    EXPECT_FALSE(look());
    EXPECT_TRUE(look());
    EXPECT_FALSE(look());
    std::ofstream(added) << "a background, redrawn";
    EXPECT_FALSE(look());
    EXPECT_TRUE(look());
    watch_->follow({added.string()});
    write("the third build, not watched");
    EXPECT_FALSE(look());
    EXPECT_FALSE(look());
    std::filesystem::remove(added);
}

} // namespace
} // namespace gaugeview
