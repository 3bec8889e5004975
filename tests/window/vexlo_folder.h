// vexlo_folder.h - the files of a live panel's test in a folder of its
// own: its panel.cfg and background, and the radar altimeter linked in as
// the one library of that folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/file_names.h"
#include "engine/panel/panel_window.h"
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

} // namespace gaugeview::testing
