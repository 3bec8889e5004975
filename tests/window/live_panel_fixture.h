// live_panel_fixture.h - the fixture of the live window's panel tests: a
// panel.cfg and its files written into a temp folder of the test's own,
// the radar altimeter as the one library of that folder, and a session
// running the panel window.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/file_names.h"
#include "engine/live/live_panel.h"
#include "lib/formats/dib_format.h"
#include "live_session_fixture.h"
#include "own_temp_path.h"

namespace gaugeview::testing {

// The files of a test of its own, in the test's temp folder.
class TestFiles {
  public:
    TestFiles() {
        folder_ = own_temp_path("live_reload_");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    ~TestFiles() { std::filesystem::remove_all(folder_); }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    // A background of one colour.
    void write_bmp(const std::string& name, int width, int height) const {
        const std::vector<dib::format::ColourEntry> pixels(std::size_t(width) * height,
                                                           dib::format::colour(40, 90, 140));
        const auto bytes = dib::format::encode_file(dib::format::Picture24{width, height, pixels});
        write(name, std::string(bytes.begin(), bytes.end()));
    }

  private:
    std::filesystem::path folder_;
};

// The radar altimeter as the one library of a folder: Vexlo.gau there (a
// file the test writes to as a build would), any other name missing.
class VexloFolder final : public GaugeLibraries {
  public:
    VexloFolder(const TestFiles& files, const bool& broken) : files_(files), broken_(broken) {}
    const LoadedModule& open(const PanelGaugeLine& line) override {
        const std::string path = files_.path(line.library + ".gau");
        if (std::find(opened_.begin(), opened_.end(), path) == opened_.end()) {
            opened_.push_back(path);
        }
        if (!same_name(line.library, "Vexlo")) {
            throw GaugeMissing("no gauge library " + line.library + ".gau in the test");
        }
        if (broken_) {
            throw HostError(path + ": not a gauge library: it is cut short");
        }
        if (!module_) {
            module_ = open_vexlo();
        }
        return *module_;
    }
    std::vector<std::string> files() const override { return opened_; }

  private:
    const TestFiles& files_;
    const bool& broken_;
    std::shared_ptr<const LoadedModule> module_;
    std::vector<std::string> opened_;
};

inline constexpr const char* PANEL_HEAD = "[Window Titles]\nWindow00=Test Panel\n[Window00]\n";

class LiveReloadTest : public LiveSessionTest {
  protected:
    void start_panel(const std::string& window) {
        files_.write("panel.cfg", PANEL_HEAD + window);
        files_.write("Vexlo.gau", "the first build");
        LivePanelOptions options;
        options.window = load_panel_window(files_.path("panel.cfg"), "Window00");
        options.open_libraries = [this]() -> std::unique_ptr<GaugeLibraries> {
            return std::make_unique<VexloFolder>(files_, broken_);
        };
        options.zoom = ZOOM;
        session_ = std::make_unique<LiveSession>(
            std::make_unique<LivePanel>(std::move(options), LiveLog(log_file_)), LiveLog(log_file_),
            time_, ZOOM, RATE);
        session_->load();
        session_->opened(WindowPlace{});
    }
    // Enough ticks for a rewrite to settle and be taken (two looks).
    void settle() { ticks(int(3 * FileWatch::LOOK_EVERY_S * RATE) + 1); }
    double value(const char* variable) const {
        return session_->view().variable(sim_variable(variable)->token);
    }
    std::string refused_line() {
        for (const std::string& line : log()) {
            if (line.starts_with("window: reload")) {
                return line;
            }
        }
        return "";
    }

    TestFiles files_;
    bool broken_ = false;
};

} // namespace gaugeview::testing
