// panel_cfg_folder.h - a panel.cfg of a test's own, in a folder of the
// test's own under the temp folder, removed with what it holds; and a
// file's bytes read and written whole.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace gaugeview::testing {

inline std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_all(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The folder's panel.cfg holds `text` at the start of each test.
class PanelCfgFolder : public ::testing::Test {
  protected:
    explicit PanelCfgFolder(std::string text) : text_(std::move(text)) {}
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("panel_cfg." + std::to_string(::getpid()) + "." +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        cfg_ = folder_ / "panel.cfg";
        write_all(cfg_, text_);
    }
    void TearDown() override {
        ::chmod(folder_.c_str(), 0755); // a test may have made it read-only
        std::filesystem::remove_all(folder_);
    }

    std::string text_;
    std::filesystem::path folder_;
    std::filesystem::path cfg_;
};

} // namespace gaugeview::testing
