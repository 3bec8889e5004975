// module_host.h - runs one of our modules, linked into the test, on the
// panel host, with plain pictures of the sizes its elements name.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/host/panel_host.h"
#include "frame/gauge_frame.h"
#include "gauge_facts/picture_table.h"
#include "tests/support/test_bitmaps.h"

namespace gaugeview::testing {

struct PictureSize {
    std::uint32_t id;
    int width;
    int height;
    Pixel colour;
};

// A picture of the library, as a plain picture of one colour.
inline PictureSize solid_picture(const gauge_pictures::Picture& p, Pixel colour) {
    return {p.id, p.width, p.height, colour};
}

class ModuleHost {
  public:
    // `started`: module_start, install and initialize have run; otherwise the
    // host holds the module loaded and checked, and the caller starts it.
    enum class Start { started, loaded };

    explicit ModuleHost(const std::vector<PictureSize>& pictures, Start start = Start::started) {
        for (const PictureSize& p : pictures) {
            bitmaps_.add(p.id, solid(p.width, p.height, p.colour));
        }
        LoadedModule loaded;
        loaded.file = "module under test";
        loaded.linkage = &Linkage;
        loaded.import_table = &ImportTable;
        loaded.bitmaps = &bitmaps_;
        host_ = std::make_unique<PanelHost>(loaded, PanelHost::Options{});
        if (start == Start::started) {
            host_->module_start();
            host_->install(0);
            host_->initialize();
        }
    }
    ~ModuleHost() {
        if (host_->installed()) {
            host_->kill();
        }
        ImportTable.entries[0].supplied = nullptr;
    }
    PanelHost& operator*() { return *host_; }
    PanelHost* operator->() { return host_.get(); }

  private:
    MapBitmaps bitmaps_;
    std::unique_ptr<PanelHost> host_;
};

} // namespace gaugeview::testing
