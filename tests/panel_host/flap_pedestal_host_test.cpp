// flap_pedestal_host_test.cpp - the flap lights or the pedestal module, linked
// in, on the panel host (one module per executable: FLAP_LIGHTS picks).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/module_host.h"

#if defined(FLAP_LIGHTS)
#include "flap_lights/flap_lights_gauge.h"
#else
#include "pedestal_lights/pedestal_lights_gauge.h"
#endif

namespace gaugeview {
namespace {

using testing::ModuleHost;

#if defined(FLAP_LIGHTS)

TEST(FlapLightsHost, LampsFollowVariable330ThroughReadVariable) {
    // The lamp record is a global of the linked module that its update changes, so it gets a known
    // value before the host is made.
    flap_lights::lamps_lit.header.image_flags = 7;
    ModuleHost host({testing::solid_picture(gauge_pictures::FLAP_LAMPS_UNLIT, rgb(8, 34, 8)),
                     testing::solid_picture(gauge_pictures::FLAP_LAMPS_LIT, rgb(15, 63, 15))});
    struct Case {
        double value;
        bool lit;
    } cases[] = {
        {0.0, false},
        {8190.0, false},
        {std::nextafter(8190.0, 1e9), true},
        {-8191.0, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {INFINITY, true},
        {-INFINITY, false},
    };
    // The limit is strict: 8190 leaves the lamps dark and the next double above it lights them.
    // NaN compares false with everything and stays dark.
    for (const Case& c : cases) {
        host->set_variable(FLAP_TOKEN, c.value);
        // Clearing after the variable is set leaves only the update's own calls in the list.
        host->clear_calls();
        host->update();
        EXPECT_EQ((flap_lights::lamps_lit.header.image_flags & NOT_DRAWN) == 0, c.lit) << c.value;
        // An ASSERT, because the next line indexes the second call.
        ASSERT_EQ(host->calls().size(), 2u);
        EXPECT_STREQ(host->calls()[1].name, "read_variable");
    }
}

#else

TEST(PedestalHost, KillUnregistersTheMouseListBeforeTheElements) {
    ModuleHost host({testing::solid_picture(gauge_pictures::PEDESTAL_OVERLAY, rgb(2, 2, 2))});
    EXPECT_TRUE(host->mouse_active());
    // Entry 0 means that no rectangle took the click, although the list is registered.
    EXPECT_EQ(host->click(100, 100, MOUSE_LEFT_PRESS).entry, 0);
    host->clear_calls();
    host->kill();
    // Exactly two calls, so kill makes no others.
    ASSERT_EQ(host->calls().size(), 2u);
    EXPECT_STREQ(host->calls()[0].name, "unregister_mouse_rects");
    EXPECT_STREQ(host->calls()[1].name, "kill_elements");
    EXPECT_FALSE(host->mouse_active());
}

#endif

} // namespace
} // namespace gaugeview
