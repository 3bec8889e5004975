// gauge_fault_window_test.cpp - a panel window in which one gauge's code
// faults: the fault, as the guarded caller reports it (a GaugeFault), marks
// that gauge alone; it is listed with the routine and outlined, its code is
// not called again, and the window's other gauge runs on. The flap lights
// module is linked in twice, once under a caller that fails its update.

#include <gtest/gtest.h>

#include <string>

#include "engine/host/gauge_calls.h"
#include "engine/panel/marker.h"
#include "engine/panel/panel_window.h"
#include "flap_lights/flap_lights_gauge.h"
#include "frame/panel_codes.h"
#include "tests/support/test_bitmaps.h"

namespace gaugeview {
namespace {

constexpr Pixel UNLIT = rgb(8, 34, 8);
constexpr Pixel LIT = rgb(15, 63, 15);

// Calls straight through, but ends every call of one routine as the guard
// ends a faulting one; counts the calls it lets through.
class FaultingCaller final : public GaugeCaller {
  public:
    explicit FaultingCaller(const void* faulting) : faulting_(faulting) {}
    CallResult call(const GaugeCall& call) const override {
        if (call.routine == faulting_) {
            throw GaugeFault("an illegal instruction at 0x10001000 (broken.gau+0x1000)",
                             call_role(call));
        }
        ++calls;
        return DirectCaller().call(call);
    }
    mutable int calls = 0;

  private:
    const void* faulting_;
};

class TwoLibraries final : public GaugeLibraries {
  public:
    TwoLibraries()
        : broken_caller_(reinterpret_cast<const void*>(flap_lights::gauge_header.update_fn)) {
        bitmaps_.add(0x1000, testing::solid(37, 15, UNLIT));
        bitmaps_.add(0x2000, testing::solid(37, 15, LIT));
        for (LoadedModule* m : {&good_, &broken_}) {
            m->linkage = &Linkage;
            m->import_table = &ImportTable;
            m->bitmaps = &bitmaps_;
        }
        good_.file = "ferrow_LE_lights.gau";
        broken_.file = "broken.gau";
        broken_.caller = &broken_caller_;
    }
    ~TwoLibraries() override { ImportTable.entries[0].supplied = nullptr; }
    const LoadedModule& open(const PanelGaugeLine& line) override {
        return line.library == "broken" ? broken_ : good_;
    }
    FaultingCaller broken_caller_;

  private:
    testing::MapBitmaps bitmaps_;
    LoadedModule good_;
    LoadedModule broken_;
};

TEST(GaugeFaultWindow, TheFaultingGaugeIsOutlinedAndListedAndTheOtherRunsOn) {
    flap_lights::lamps_lit.header.image_flags = 7;
    const PanelWindow window = parse_panel_window("[Window00]\n"
                                                  "gauge00=ferrow_LE_lights, 0, 0\n"
                                                  "gauge01=broken, 50, 0\n",
                                                  "window.cfg", "Window00");
    TwoLibraries libraries;
    RunningWindow running(window, libraries);
    running.start();
    const int calls_at_start = libraries.broken_caller_.calls;
    running.set_variable(330, 9000.0); // the good gauge's lamps light
    running.pass();
    running.pass();

    ASSERT_EQ(running.problems().size(), 2u); // no background, then the fault
    EXPECT_EQ(running.problems()[1],
              "window.cfg:3: gauge01=broken, 50, 0: broken.gau: during the gauge's update "
              "routine: an illegal instruction at 0x10001000 (broken.gau+0x1000)");
    EXPECT_EQ(running.gauges_drawn(), 1);
    EXPECT_FALSE(running.gauges()[0].faulted);
    EXPECT_TRUE(running.gauges()[1].faulted);
    // Nothing more of the faulted gauge's code ran after its fault.
    EXPECT_EQ(libraries.broken_caller_.calls, calls_at_start);

    const Picture& f = running.frame();
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 37; ++x) {
            ASSERT_EQ(f.at(x, y), LIT) << x << "," << y; // drawn, lit on the pass
        }
    }
    for (int x = 50; x < 50 + 37; ++x) {
        ASSERT_EQ(f.at(x, 14), MARKER_COLOUR) << x; // the outline's lower edge
    }
    for (int y = 0; y < 15; ++y) {
        ASSERT_EQ(f.at(50, y), MARKER_COLOUR) << y;
        ASSERT_EQ(f.at(86, y), MARKER_COLOUR) << y;
    }
    running.stop();
    EXPECT_EQ(libraries.broken_caller_.calls, calls_at_start); // not killed either
}

} // namespace
} // namespace gaugeview
