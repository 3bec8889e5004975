// lifecycle_soak_test.cpp - one gauge module, linked in, run on the panel
// host engine through many install / update / draw / kill cycles, with the
// bitmaps the built library carries. The host's heap in use must not grow
// from the first thousand cycles to the last, and every cycle must run clean.
//
// Built once per module: SOAK_GAU names the built library whose pictures the
// host draws. SOAK_CYCLES overrides the cycle count.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>

#include "engine/host/panel_host.h"
#include "frame/gauge_frame.h"
#include "lib/pe_reader/pe_reader.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer allocator's own count (GCC ships no header declaring it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Heap bytes in use, from whichever allocator the program runs on.
std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The bitmap resources of the built library, as the Windows loader would find them.
class GauBitmaps final : public gaugeview::BitmapMap {
  public:
    explicit GauBitmaps(const std::string& path) {
        const pe::PeImage image = pe::PeImage::load(path);
        for (std::uint32_t id : image.resource_ids(pe::RT_BITMAP_TYPE)) {
            add(id, *image.resource(pe::RT_BITMAP_TYPE, id));
        }
    }
};

long cycles() {
    const char* text = std::getenv("SOAK_CYCLES");
    return text != nullptr ? std::atol(text) : 100000;
}

TEST(LifecycleSoak, HeapStaysFlatOverInstallUpdateDrawKillCycles) {
    GauBitmaps bitmaps(SOAK_GAU);
    gaugeview::LoadedModule loaded;
    loaded.file = SOAK_GAU;
    loaded.linkage = &Linkage;
    loaded.import_table = &ImportTable;
    loaded.bitmaps = &bitmaps;
    auto host = std::make_unique<gaugeview::PanelHost>(loaded, gaugeview::PanelHost::Options{});
    host->module_start();

    const long total = cycles();
    constexpr long WARM_UP = 1000;
    std::size_t after_warm_up = 0;
    std::size_t highest_since = 0;
    long key_events = 0;
    for (long cycle = 1; cycle <= total; ++cycle) {
        // Values that move every cycle: heights through the whole scale and
        // beyond, the flap variable across its threshold.
        host->set_variable(ALTITUDE_TOKEN, static_cast<double>(cycle % 1700) - 100.0);
        host->set_variable(GROUND_ELEVATION_TOKEN, static_cast<double>(cycle % 300) * 256.0);
        host->set_variable(FLAP_TOKEN, (cycle % 2) != 0 ? 9000.0 : 100.0);
        try {
            host->install(static_cast<std::uint32_t>(cycle));
            host->click(40, 280, MOUSE_LEFT_PRESS); // the radar altimeter's arm area
            host->update();
            host->draw();
            host->kill();
        } catch (const std::exception& e) {
            FAIL() << "cycle " << cycle << ": " << e.what();
        }
        // The host logs every call and key event by design; a soak keeps
        // what the gauge leaves behind, not the log.
        key_events += static_cast<long>(host->key_events().size());
        host->key_events().clear();
        host->clear_calls();

        const std::size_t in_use = heap_in_use();
        if (cycle == WARM_UP) {
            after_warm_up = in_use;
        } else if (cycle > WARM_UP) {
            highest_since = std::max(highest_since, in_use);
        }
    }
    host->module_stop();
    if (total > WARM_UP) {
        EXPECT_LE(highest_since, after_warm_up)
            << "heap grew by " << (highest_since - after_warm_up) << " bytes after cycle "
            << WARM_UP;
    }
    std::printf("%s: %ld cycles, heap in use %zu bytes after cycle %ld, at most %zu after; "
                "%ld key events\n",
                SOAK_GAU, total, after_warm_up, WARM_UP, highest_since, key_events);
}

} // namespace
