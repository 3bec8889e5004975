// module_fixture.h - a test fixture that puts a module's records back to their
// load-time bytes before every test and installs a recording panel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "record_snapshot.h"
#include "recording_panel.h"

namespace recording {

// Every byte of a reserved field must be 0.
template <typename T, std::size_t N> bool all_zero(const T (&words)[N]) {
    return std::all_of(words, words + N, [](const T& w) { return w == T{}; });
}

inline GaugeHeader& gauge() { return *Linkage.gauges[0]; }

// Records that `Module` lists as its static state; `Module::records()` gives them.
template <typename Module> class ModuleTest : public ::testing::Test {
  protected:
    static RecordSnapshot& load_state() {
        static RecordSnapshot snapshot(Module::records());
        return snapshot;
    }
    static void SetUpTestSuite() { load_state(); }
    void SetUp() override {
        load_state().restore();
        panel = std::make_unique<RecordingPanel>();
    }
    void TearDown() override { panel.reset(); }

    std::unique_ptr<RecordingPanel> panel;
};

} // namespace recording
