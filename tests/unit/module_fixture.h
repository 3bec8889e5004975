// module_fixture.h - a test fixture that puts a module's records back to their
// load-time bytes before every test and installs a recording panel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/support/record_snapshot.h"
#include "tests/support/recording_panel.h"

namespace recording {

// Every byte of a reserved field must be 0.
template <typename T, std::size_t N> bool all_zero(const T (&words)[N]) {
    return std::all_of(words, words + N, [](const T& w) { return w == T{}; });
}

inline GaugeHeader& gauge() {
    return *Linkage.gauges[0];
}

struct ExpectedModule {
    const char* display_name;
    GaugeHeader* header;
    ElementHeader** root_ref;
    ElementHeader* root;
    std::uint32_t default_size;
    bool one_routine_starts_and_stops;
};

// Linkage and GaugeHeader as the library is loaded.
inline void expect_module_records(const ExpectedModule& e) {
    EXPECT_EQ(Linkage.module_kind, 0x13u);
    ASSERT_NE(Linkage.module_start, nullptr);
    ASSERT_NE(Linkage.module_stop, nullptr);
    EXPECT_EQ(Linkage.module_start == Linkage.module_stop, e.one_routine_starts_and_stops);
    EXPECT_TRUE(all_zero(Linkage.reserved));
    EXPECT_EQ(Linkage.gauges[0], e.header);
    EXPECT_EQ(Linkage.gauges[1], nullptr);

    const GaugeHeader& h = *e.header;
    EXPECT_EQ(h.format_version, 610u);
    EXPECT_STREQ(h.display_name, e.display_name);
    EXPECT_EQ(h.root_ref, e.root_ref);
    EXPECT_EQ(*h.root_ref, e.root);
    const GaugeRoutine plain[] = {h.query_fn, h.initialize_fn, h.update_fn, h.draw_fn, h.kill_fn};
    for (auto fn : plain) {
        EXPECT_NE(fn, nullptr);
    }
    EXPECT_NE(h.install_fn, nullptr);
    EXPECT_NE(h.generate_fn, nullptr);
    EXPECT_EQ(h.reserved_28, 0u);
    EXPECT_EQ(h.default_size, e.default_size);
    EXPECT_TRUE(all_zero(h.reserved_30));
}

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
