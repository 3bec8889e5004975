// panel_frame_bench.cpp - how many radar-altimeter frames (one update pass
// and one draw) the panel host makes a second, with the module linked in and
// its real pictures (from the artwork folder; plain pictures of the right
// sizes stand in when it is missing). The 1998 panel updates about 18 times
// a second; the host aims at 5,000 frames a second on one core.

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK_MAIN();
