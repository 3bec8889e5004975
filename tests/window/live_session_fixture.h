// live_session_fixture.h - the fixture of the live session's tests: the
// radar altimeter module linked in, as a fresh load finds it, run by a
// LiveSession on a clock set by hand, and the "window:" lines it logged
// read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/live/live_gauge.h"
#include "engine/live/live_session.h"
#include "engine/scenario/scenario.h"
#include "fake_time.h"
#include "tests/support/vexlo_host.h"

namespace gaugeview::testing {

struct LinkedVexlo {
    testing::MapBitmaps bitmaps;
    LoadedModule module;
};

// The module as a fresh load finds it.
inline std::shared_ptr<const LoadedModule> open_vexlo() {
    testing::reset_vexlo();
    ImportTable.entries[0].supplied = nullptr;
    auto linked = std::make_shared<LinkedVexlo>();
    for (const testing::PictureSize& p : testing::vexlo_pictures()) {
        linked->bitmaps.add(p.id, testing::solid(p.width, p.height, p.colour));
    }
    linked->module.file = "Vexlo.gau";
    linked->module.linkage = &Linkage;
    linked->module.import_table = &ImportTable;
    linked->module.bitmaps = &linked->bitmaps;
    return {linked, &linked->module};
}

inline constexpr int ZOOM = 2;
inline constexpr int RATE = 8; // a pass each 0.125 s, exact on the hand-set clock

class LiveSessionTest : public ::testing::Test {
  protected:
    void SetUp() override { log_file_ = open_memstream(&log_text_, &log_size_); }
    void TearDown() override {
        session_.reset();
        std::fclose(log_file_);
        std::free(log_text_);
    }

    // A view of the linked radar altimeter, as a window opens one.
    std::unique_ptr<LiveView>
    vexlo_view(std::optional<Scenario> scenario = std::nullopt,
               std::function<std::shared_ptr<const LoadedModule>()> open = open_vexlo,
               const std::string& library = "Vexlo.gau") {
        LiveGaugeOptions options;
        options.open = std::move(open);
        options.library = library;
        options.scenario = std::move(scenario);
        options.zoom = ZOOM;
        return std::make_unique<LiveGauge>(std::move(options), LiveLog(log_file_), time_);
    }

    void start(std::optional<Scenario> scenario = std::nullopt,
               std::function<std::shared_ptr<const LoadedModule>()> open = open_vexlo) {
        start_on(vexlo_view(std::move(scenario), std::move(open)));
    }

    void start_on(std::unique_ptr<LiveView> view) {
        session_ =
            std::make_unique<LiveSession>(std::move(view), LiveLog(log_file_), time_, ZOOM, RATE);
        session_->load();
        session_->opened(WindowPlace{});
    }

    // The log lines since the last call.
    std::vector<std::string> log() {
        std::fflush(log_file_);
        std::vector<std::string> lines;
        std::string text(log_text_ + read_, log_size_ - read_);
        read_ = log_size_;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }
    bool logged(const std::string& line) {
        const std::vector<std::string> lines = log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Timer ticks, one a pass period apart.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            time_.t += 1.0 / RATE;
            session_->tick();
        }
    }

    testing::FakeTime time_;
    std::unique_ptr<LiveSession> session_;
    std::FILE* log_file_ = nullptr;
    char* log_text_ = nullptr;
    std::size_t log_size_ = 0;
    std::size_t read_ = 0;
};

} // namespace gaugeview::testing
