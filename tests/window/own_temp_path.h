// own_temp_path.h - a path in the temp folder that is the running test's
// alone: the same test of another build tree, run at the same time by
// another ctest, must not write or remove the files this one watches.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace gaugeview::testing {

// <temp>/<prefix><test name>-<process>
inline std::filesystem::path own_temp_path(const std::string& prefix) {
    return std::filesystem::path(::testing::TempDir()) /
           (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
            std::to_string(getpid()));
}

} // namespace gaugeview::testing
