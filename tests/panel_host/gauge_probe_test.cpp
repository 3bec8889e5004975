// gauge_probe_test.cpp - a window's libraries each checked once for all the
// lines that name them: the gauges of one library share the pictures its
// check decoded, two libraries keep their own sizes and pictures, and a
// library that fails its check is listed at every line that names it.
// The flap lights module is linked in once and given as three libraries,
// each with bitmaps of its own.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/panel/panel_window.h"
#include "flap_lights/flap_lights_gauge.h"
#include "tests/support/test_bitmaps.h"

namespace gaugeview {
namespace {

constexpr Pixel NARROW = rgb(8, 34, 8);
constexpr Pixel WIDE = rgb(40, 10, 90);

class ThreeLibraries final : public GaugeLibraries {
  public:
    ThreeLibraries() {
        add("narrow_lights", 37, 15, NARROW, true);
        add("wide_lights", 50, 10, WIDE, true);
        add("broken_lights", 20, 20, WIDE, false); // its lit lamps' bitmap missing
    }
    ~ThreeLibraries() override { ImportTable.entries[0].supplied = nullptr; }
    const LoadedModule& open(const PanelGaugeLine& line) override {
        const auto it = libraries_.find(line.library);
        if (it == libraries_.end()) {
            throw GaugeMissing("no gauge library " + line.library + ".gau in the test");
        }
        return it->second.module;
    }
    const LoadedModule& library(const std::string& name) { return libraries_.at(name).module; }

  private:
    struct Library {
        testing::MapBitmaps bitmaps;
        LoadedModule module;
    };
    void add(const std::string& name, int width, int height, Pixel unlit, bool whole) {
        Library& l = libraries_[name];
        l.bitmaps.add(0x1000, testing::solid(width, height, unlit));
        if (whole) {
            l.bitmaps.add(0x2000, testing::solid(width, height, rgb(255, 255, 0)));
        }
        l.module.file = name + ".gau";
        l.module.linkage = &Linkage;
        l.module.import_table = &ImportTable;
        l.module.bitmaps = &l.bitmaps;
    }
    std::map<std::string, Library> libraries_;
};

TEST(GaugeProbes, TheGaugesOfOneLibraryShareItsPicturesAndEachLibraryKeepsItsOwn) {
    flap_lights::lamps_lit.header.image_flags = 7;
    const PanelWindow window = parse_panel_window("[Window00]\n"
                                                  "gauge00=narrow_lights, 0, 0\n"
                                                  "gauge01=wide_lights, 0, 20\n"
                                                  "gauge02=broken_lights, 60, 0\n"
                                                  "gauge03=narrow_lights, 0, 40\n"
                                                  "gauge04=wide_lights, 60, 40\n"
                                                  "gauge05=broken_lights, 60, 60\n",
                                                  "probe.cfg", "Window00");
    ThreeLibraries libraries;
    std::string broken;
    try {
        check_module(libraries.library("broken_lights"));
        FAIL() << "a library without its lit lamps passed the check";
    } catch (const HostError& error) {
        broken = error.what();
    }
    RunningWindow running(window, libraries);
    running.start();
    running.pass();

    // Every line of the broken library lists the check's fault, not only the first.
    ASSERT_EQ(running.problems().size(), 3u);
    EXPECT_NE(running.problems()[0].find("has no file= line"), std::string::npos);
    EXPECT_EQ(running.problems()[1], "probe.cfg:4: gauge02=broken_lights, 60, 0: " + broken);
    EXPECT_EQ(running.problems()[2], "probe.cfg:7: gauge05=broken_lights, 60, 60: " + broken);

    const std::vector<WindowGauge>& g = running.gauges();
    ASSERT_EQ(g.size(), 6u);
    EXPECT_FALSE(g[2].running());
    EXPECT_FALSE(g[5].running());
    struct Drawn {
        std::size_t gauge, same_as;
        int width, height;
        Pixel colour;
    } drawn[] = {{0, 3, 37, 15, NARROW}, {1, 4, 50, 10, WIDE}};
    for (const Drawn& d : drawn) {
        for (const std::size_t i : {d.gauge, d.same_as}) {
            ASSERT_TRUE(g[i].running()) << i;
            EXPECT_EQ(g[i].native_width, d.width) << i;
            EXPECT_EQ(g[i].native_height, d.height) << i;
            // Every pixel of its place shows its own library's picture.
            for (int y = g[i].y; y < g[i].y + d.height; ++y) {
                for (int x = g[i].x; x < g[i].x + d.width; ++x) {
                    ASSERT_EQ(running.frame().at(x, y), d.colour) << i << ": " << x << ", " << y;
                }
            }
        }
        // One decoded set for both lines of the library.
        EXPECT_EQ(g[d.gauge].host->shared_bitmaps(), g[d.same_as].host->shared_bitmaps());
    }
    EXPECT_NE(g[0].host->shared_bitmaps(), g[1].host->shared_bitmaps());
    running.stop();
}

} // namespace
} // namespace gaugeview
