// file_watch_test.cpp - a rewritten file is reported once its write has
// settled, on a clock set by hand and real files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/file_watch.h"
#include "fake_time.h"

namespace gaugeview {
namespace {

class FileWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ =
            std::filesystem::path(::testing::TempDir()) /
            ("file_watch_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".gau");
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

// A file removed is written anew by the build: nothing is reported while it
// is missing, and its return is.
TEST_F(FileWatchTest, AMissingFileIsWaitedFor) {
    std::filesystem::remove(path_);
    EXPECT_FALSE(look());
    EXPECT_FALSE(look());
    write("the second build, longer");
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

} // namespace
} // namespace gaugeview
