// panel_frame_bench.cpp - how many radar-altimeter frames (one update pass
// and one draw) the panel host makes a second, with the module linked in and
// its real pictures (from the artwork folder; plain pictures of the right
// sizes stand in when it is missing). The 1998 panel updates about 18 times
// a second; the host aims at 5,000 frames a second on one core.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/panel_host.h"
#include "engine/panel/panel_cfg.h"
#include "engine/panel/panel_window.h"
#include "gauge_facts/picture_table.h"
#include "lib/formats/dib_format.h"
#include "radar_altimeter/vexlo_gauge.h"

namespace {

using namespace gaugeview;

// Bitmap resources from .bmp files: the file header is dropped, as a
// resource holds none.
using FileBitmaps = gaugeview::BitmapMap;

// A stand-in picture: colour slot 1 inside a one-pixel border of slot 0,
// which stays pure black.
std::vector<std::uint8_t> plain_dib(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::array<dib::format::ColourEntry, 256> table{};
    table[1] = dib::format::colour(r, g, b);
    std::vector<std::uint8_t> indices(std::size_t(w) * std::size_t(h), 0);
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            indices[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 1;
        }
    }
    dib::format::Picture8 picture;
    picture.width = w;
    picture.height = h;
    picture.table = table;
    picture.indices = indices;
    return dib::format::encode(picture);
}

std::unique_ptr<FileBitmaps> vexlo_pictures(bool& real) {
    // The colour of each stand-in picture.
    struct File {
        const gauge_pictures::Picture& picture;
        std::uint8_t r, g, b;
    } files[] = {
        {gauge_pictures::VEXLO_DIAL, 15, 20, 22},
        {gauge_pictures::VEXLO_POINTER_NEEDLE, 160, 160, 160},
        {gauge_pictures::VEXLO_BLANK_NEEDLE, 0, 0, 0},
        {gauge_pictures::VEXLO_DH_MARKER, 150, 170, 0},
        {gauge_pictures::VEXLO_GREEN_LAMP, 100, 200, 0},
        {gauge_pictures::VEXLO_ORANGE_LAMP, 170, 85, 0},
    };
    auto bitmaps = std::make_unique<FileBitmaps>();
    real = true;
    for (const File& f : files) {
        const gauge_pictures::Picture& p = f.picture;
        std::ifstream in(std::string(ARTWORK_DIR) + "/" + p.file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        constexpr std::size_t file_header = sizeof(dib::format::FileHeader);
        if (bytes.size() > file_header &&
            formats::load<dib::format::FileHeader>(bytes.data()).bfType ==
                dib::format::FILE_SIGNATURE) {
            bitmaps->add(p.id, std::vector<std::uint8_t>(bytes.begin() + file_header, bytes.end()));
        } else {
            real = false;
            bitmaps->add(p.id, plain_dib(p.width, p.height, f.r, f.g, f.b));
        }
    }
    return bitmaps;
}

void RadarAltimeterFrame(benchmark::State& state) {
    bool real = false;
    const auto bitmaps = vexlo_pictures(real);
    LoadedModule loaded;
    loaded.file = "Vexlo (linked in)";
    loaded.linkage = &Linkage;
    loaded.import_table = &ImportTable;
    loaded.bitmaps = bitmaps.get();
    PanelHost host(loaded, PanelHost::Options{});
    host.module_start();
    host.install(0);
    host.initialize();
    host.set_variable(GROUND_ELEVATION_TOKEN, 0.0);
    // Sweep the height so the needle turns from frame to frame.
    int frame = 0;
    for (auto _ : state) {
        host.set_variable(ALTITUDE_TOKEN, double(frame % 800));
        host.update();
        host.draw();
        host.clear_calls();
        ++frame;
    }
    benchmark::DoNotOptimize(host.panel_picture().at(151, 151));
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(real ? "real pictures" : "plain pictures (artwork folder not found)");
    host.kill();
}
BENCHMARK(RadarAltimeterFrame)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------ many in one window

// The linked-in radar altimeter for every gauge line of a window.
class LinkedVexlo final : public GaugeLibraries {
  public:
    LinkedVexlo() : bitmaps_(vexlo_pictures(real_)) {
        module_.file = "Vexlo.gau";
        module_.linkage = &Linkage;
        module_.import_table = &ImportTable;
        module_.bitmaps = bitmaps_.get();
    }
    const LoadedModule& open(const PanelGaugeLine&) override { return module_; }

  private:
    bool real_ = false;
    std::unique_ptr<FileBitmaps> bitmaps_;
    LoadedModule module_;
};

// `count` radar altimeters spread over a window of width by height (its
// size: the gauges reach its right and bottom edges), overlapping where
// they must, in rows.
std::string window_of(int count, int width, int height) {
    std::string text = "[Window00]\n";
    int columns = 1;
    while (columns * columns * height < count * width) {
        ++columns;
    }
    const int rows = (count + columns - 1) / columns;
    const int side = gauge_pictures::VEXLO_DIAL.width;
    for (int i = 0; i < count; ++i) {
        const int x = columns > 1 ? (i % columns) * (width - side) / (columns - 1) : 0;
        const int y = rows > 1 ? (i / columns) * (height - side) / (rows - 1) : 0;
        text += "gauge" + std::to_string(i) + "=Vexlo, " + std::to_string(x) + ", " +
                std::to_string(y) + "\n";
    }
    return text;
}

// One window pass (every gauge's update, then the window composed) of
// range(0) radar altimeters on range(1) by range(2); with range(3) the
// height moves 10 ft each pass (up and down a stretch of 600 ft), without
// it stays where it is.
void WindowPass(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool moving = state.range(3) != 0;
    LinkedVexlo libraries;
    const PanelWindow window = parse_panel_window(
        window_of(count, int(state.range(1)), int(state.range(2))), "bench.cfg", "Window00");
    RunningWindow running(window, libraries);
    running.set_variable(GROUND_ELEVATION_TOKEN, 0.0);
    running.set_variable(ALTITUDE_TOKEN, 600 * 0.3048);
    running.start();
    running.pass();
    long step = 0;
    std::uint64_t composed = 0;
    for (auto _ : state) {
        if (moving) {
            const long phase = step++ % 120;
            const long feet = 300 + 10 * (phase < 60 ? phase : 120 - phase);
            running.set_variable(ALTITUDE_TOKEN, double(feet) * 0.3048);
        }
        running.pass();
        for (const Clip& c : running.changed()) {
            composed += std::uint64_t(c.x1 - c.x0) * std::uint64_t(c.y1 - c.y0);
        }
    }
    benchmark::DoNotOptimize(running.frame().at(0, 0));
    std::uint64_t redrawn = 0;
    std::uint64_t areas = 0;
    for (const WindowGauge& g : running.gauges()) {
        redrawn += g.host->pixels_redrawn();
        areas += g.host->areas_redrawn();
    }
    state.counters["areas_per_gauge_pass"] = double(areas) / count / double(state.iterations() + 1);
    state.counters["px_per_gauge_pass"] = double(redrawn) / count / double(state.iterations() + 1);
    state.counters["window_px_per_pass"] = double(composed) / double(state.iterations());
    running.stop();
}
// clang-format off
BENCHMARK(WindowPass)->Unit(benchmark::kMillisecond)
    ->ArgNames({"gauges", "width", "height", "moving"})
    ->Args({1, 800, 600, 0})->Args({1, 800, 600, 1})
    ->Args({50, 800, 600, 0})->Args({50, 800, 600, 1})
    ->Args({200, 1600, 1200, 0})->Args({200, 1600, 1200, 1});
// clang-format on

// A window's start as a headless run makes it, of range(0) radar
// altimeters on range(1) by range(2): its libraries opened and each gauge
// probed, every gauge installed and initialized, the first pass (each
// gauge drawn whole, the window composed whole), the gauges killed.
void WindowStart(benchmark::State& state) {
    const int count = int(state.range(0));
    LinkedVexlo libraries;
    const PanelWindow window = parse_panel_window(
        window_of(count, int(state.range(1)), int(state.range(2))), "bench.cfg", "Window00");
    for (auto _ : state) {
        RunningWindow running(window, libraries);
        running.start();
        running.pass();
        running.stop();
        benchmark::DoNotOptimize(running.frame().at(0, 0));
    }
}
// clang-format off
BENCHMARK(WindowStart)->Unit(benchmark::kMillisecond)
    ->ArgNames({"gauges", "width", "height"})
    ->Args({1, 1600, 1200})->Args({200, 1600, 1200});
// clang-format on

std::size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What each radar altimeter added to a window holds once it has run a
// pass: the heap of a window of 60 less that of one of 10, over 50.
void MemoryPerGauge(benchmark::State& state) {
    LinkedVexlo libraries;
    double per_gauge = 0.0;
    for (auto _ : state) {
        std::size_t held[2] = {};
        const int counts[2] = {10, 60};
        for (int k = 0; k < 2; ++k) {
            const std::size_t before = heap_in_use();
            const PanelWindow window =
                parse_panel_window(window_of(counts[k], 1600, 1200), "bench.cfg", "Window00");
            RunningWindow running(window, libraries);
            running.start();
            running.pass();
            held[k] = heap_in_use() - before;
            running.stop();
        }
        per_gauge = double(held[1] - held[0]) / (counts[1] - counts[0]);
    }
    state.counters["MiB_per_gauge"] = per_gauge / (1024.0 * 1024.0);
}
BENCHMARK(MemoryPerGauge)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
