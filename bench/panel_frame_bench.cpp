// panel_frame_bench.cpp - how many radar-altimeter frames (one update pass
// and one draw) the panel host makes a second, with the module linked in and
// its real pictures (from the artwork folder; plain pictures of the right
// sizes stand in when it is missing). The 1998 panel updates about 18 times
// a second; the host aims at 5,000 frames a second on one core.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "artwork/picture_table.h"
#include "engine/panel_host.h"
#include "radar_altimeter/vexlo_gauge.h"

namespace {

using namespace gaugeview;

// Bitmap resources from .bmp files: the file header is dropped, as a
// resource holds none.
using FileBitmaps = gaugeview::BitmapMap;

std::vector<std::uint8_t> plain_dib(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> out(40 + 1024);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out[at + i] = std::uint8_t(v >> (8 * i));
        }
    };
    const int stride = (w + 3) & ~3;
    put32(0, 40);
    put32(4, std::uint32_t(w));
    put32(8, std::uint32_t(h));
    out[12] = 1;
    out[14] = 8;
    put32(20, std::uint32_t(stride * h));
    put32(32, 256);
    put32(36, 256);
    out[40 + 4] = b; // slot 1; slot 0 stays pure black
    out[40 + 5] = g;
    out[40 + 6] = r;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < stride; ++x) {
            const bool edge = x == 0 || y == 0 || x >= w - 1 || y == h - 1;
            out.push_back(x < w && !edge ? 1 : 0);
        }
    }
    return out;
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
        if (bytes.size() > 14 && bytes[0] == 'B' && bytes[1] == 'M') {
            bitmaps->add(p.id, std::vector<std::uint8_t>(bytes.begin() + 14, bytes.end()));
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

} // namespace

BENCHMARK_MAIN();
