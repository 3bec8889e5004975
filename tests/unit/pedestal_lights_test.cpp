// pedestal_lights_test.cpp - the pedestal overlay's records and routines: a
// frame that only forwards, with a mouse list that has no children.

#include "gauge_facts/picture_table.h"
#include "module_fixture.h"
#include "tests/support/module_records.h"

using namespace pedestal_lights;
using recording::all_zero;
using recording::Call;
using recording::gauge;
using recording::word;

namespace {

// The tests check a gauge whose routines pass their work straight to the panel's services and keep
// no state of their own. They compare the static records with their load values, then the calls
// recorded for each routine, and last the bytes that differ after repeated life cycles. The mouse
// list ties the routines together: install hands it over after the elements, and kill withdraws it
// before them.
struct PedestalRecords {
    static std::vector<recording::RecordRange> records() {
        return recording::pedestal_lights_records();
    }
};

using PedestalLightsTest = recording::ModuleTest<PedestalRecords>;

const std::uint32_t ROOT = word(&pedestal_overlay.header);
// The array decays to a pointer to its first entry, which is the address the mouse services
// receive.
const std::uint32_t RECTS = word(mouse_rects);
const std::uint32_t HEADER = word(&gauge_header);

TEST_F(PedestalLightsTest, ModuleGaugeAndElementRecords) {
    // The last argument, true, demands that module_start and module_stop be the same routine.
    recording::expect_module_records({"Ostrel_PedestalLights by Tavimak", &gauge_header,
                                      &gauge_root, &pedestal_overlay.header, 800, true});

    const ElementHeader& h = pedestal_overlay.header;
    EXPECT_EQ(h.kind, 0u);
    EXPECT_EQ(h.bitmap_id, gauge_pictures::PEDESTAL_OVERLAY.id);
    EXPECT_EQ(h.place_x, 0);
    EXPECT_EQ(h.place_y, 0);
    EXPECT_EQ(h.pivot_x, 0);
    EXPECT_EQ(h.pivot_y, 0);
    EXPECT_EQ(h.owner, &gauge_header);
    EXPECT_EQ(h.children, nullptr);
    EXPECT_EQ(h.failures, nullptr);
    EXPECT_EQ(h.image_flags, 0x5u);
    EXPECT_TRUE(all_zero(h.reserved_10));
    EXPECT_EQ(h.reserved_24, 0u);
    EXPECT_TRUE(all_zero(h.reserved_34));
    EXPECT_EQ(pedestal_overlay.image_ref, nullptr);
    EXPECT_TRUE(all_zero(pedestal_overlay.reserved_40));
}

TEST_F(PedestalLightsTest, MouseListHasNoChildren) {
    // Three entries of 44 bytes make 132, so an added entry or a changed layout stops the build
    // before the loop below could miss it.
    static_assert(sizeof mouse_rects == 132);
    const std::uint32_t roles[3] = {1, 3, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const MouseRect& r = mouse_rects[i];
        EXPECT_EQ(r.role, roles[i]);
        EXPECT_EQ(r.box_x, 0);
        EXPECT_EQ(r.box_y, 0);
        EXPECT_EQ(r.box_width, 0);
        EXPECT_EQ(r.box_height, 0);
        EXPECT_EQ(r.pointer_shape, -1);
        EXPECT_EQ(r.event_mask, 0u);
        EXPECT_EQ(r.click_fn, nullptr);
        // The OR is 0 only when each of the three words is 0.
        EXPECT_EQ(r.reserved_18 | r.reserved_20 | r.reserved_28, 0u);
    }
}

TEST_F(PedestalLightsTest, RoutinesOnlyForward) {
    struct Case {
        const char* name;
        void (*run)();
        std::vector<Call> expected;
    };
    // The extent starts one 4-byte word into the record that image_ref points to. install_fn can
    // only pass this address if install_elements has filled image_ref first, so the expected order
    // of the calls is also a data dependency. It is worked out here because each test has its own
    // panel and so its own record.
    const std::uint32_t extent = word(panel->image_ref_value) + 4;
    const Case cases[] = {
        {"query", [] { gauge().query_fn(); }, {{"query_elements", {ROOT}}}},
        {"install 0",
         [] { gauge().install_fn(0); },
         {{"install_elements", {ROOT, 0}},
          {"install_mouse_rects", {RECTS, HEADER, extent}},
          {"register_mouse_rects", {RECTS, HEADER}}}},
        {"install 0x7FFFFFFF",
         [] { gauge().install_fn(0x7FFFFFFF); },
         {{"install_elements", {ROOT, 0x7FFFFFFF}},
          {"install_mouse_rects", {RECTS, HEADER, extent}},
          {"register_mouse_rects", {RECTS, HEADER}}}},
        {"initialize", [] { gauge().initialize_fn(); }, {{"initialize_elements", {ROOT}}}},
        {"update", [] { gauge().update_fn(); }, {{"update_elements", {ROOT}}}},
        {"generate 0", [] { gauge().generate_fn(0); }, {{"generate_elements", {ROOT, 0}}}},
        {"generate 5", [] { gauge().generate_fn(5); }, {{"generate_elements", {ROOT, 5}}}},
        {"draw", [] { gauge().draw_fn(); }, {{"draw_elements", {ROOT}}}},
        {"kill: the mouse list goes first",
         [] { gauge().kill_fn(); },
         {{"unregister_mouse_rects", {RECTS, HEADER}}, {"kill_elements", {ROOT}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->clear();
        c.run();
        EXPECT_EQ(panel->calls, c.expected);
    }
}

TEST_F(PedestalLightsTest, NothingButTheImageRefEverChanges) {
    // The snapshot is taken with the panel already installed, so it shows what the routines change
    // from here on.
    const recording::RecordSnapshot before(PedestalRecords::records());
    for (int i = 0; i < 3; ++i) {
        Linkage.module_start();
        Linkage.module_stop();
        // The argument differs in each round, so a routine that stored it would leave a nonzero
        // byte behind.
        gauge().install_fn(std::uint32_t(i));
        gauge().update_fn();
        gauge().draw_fn();
        gauge().kill_fn();
    }
    for (const std::string& byte : before.changed_bytes()) {
        // image_ref, bytes 60-63, written by the panel during install_elements
        const bool panel_wrote_it = byte.rfind("pedestal_overlay+6", 0) == 0 &&
                                    std::stoi(byte.substr(17)) >= 60 &&
                                    std::stoi(byte.substr(17)) <= 63;
        const bool panel_table = byte.rfind("ImportTable+", 0) == 0;
        EXPECT_TRUE(panel_wrote_it || panel_table) << byte;
    }
}

} // namespace
