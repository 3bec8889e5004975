// vexlo_routines_test.cpp - the radar altimeter's seven gauge routines make
// exactly the service calls the panel system expects, in order.

#include <functional>

#include "vexlo_fixture.h"

using namespace vexlo;
using recording::Call;
using recording::gauge;
using recording::word;

namespace {

// Runs the gauge's routines against a recording panel and compares the calls it logged, with their
// arguments and order. Expected arguments are record addresses turned into 32-bit words, as the
// log holds them. The log grows until it is cleared, so a test that looks at one routine clears it
// first. Later tests swap the image record or the service table between calls, to show that
// neither address is kept from earlier.
const std::uint32_t ROOT = word(&altimeter_dial.header);
const std::uint32_t RECTS = word(mouse_rects);
const std::uint32_t HEADER = word(&gauge_header);

// The 4 is added to the address as a number, so it means bytes: a record at 0x1000 gives 0x1004.
std::uint32_t extent_of(void* image_ref) {
    return word(image_ref) + 4;
}

struct RoutineCase {
    const char* name;
    std::function<void()> run;
    std::vector<Call> expected;
};

// The extremes 0 and 0xFFFFFFFF must arrive unchanged. Update makes a single call here because the
// alert has not been armed; kill releases the elements before it unregisters the mouse list.
TEST_F(VexloTest, EachRoutineForwardsToItsServices) {
    const std::uint32_t extent = extent_of(panel->image_ref_value);
    // clang-format off
    const RoutineCase cases[] = {
        {"query", [] { gauge().query_fn(); }, {{"query_elements", {ROOT}}}},
        {"install 0", [] { gauge().install_fn(0); },
         {{"install_elements", {ROOT, 0}},
          {"install_mouse_rects", {RECTS, HEADER, extent}},
          {"register_mouse_rects", {RECTS, HEADER}}}},
        {"install 0xFFFFFFFF", [] { gauge().install_fn(0xFFFFFFFF); },
         {{"install_elements", {ROOT, 0xFFFFFFFF}},
          {"install_mouse_rects", {RECTS, HEADER, extent}},
          {"register_mouse_rects", {RECTS, HEADER}}}},
        {"initialize", [] { gauge().initialize_fn(); }, {{"initialize_elements", {ROOT}}}},
        {"update", [] { gauge().update_fn(); }, {{"update_elements", {ROOT}}}},
        {"generate 0", [] { gauge().generate_fn(0); }, {{"generate_elements", {ROOT, 0}}}},
        {"generate 0x8000002A", [] { gauge().generate_fn(0x8000002A); },
         {{"generate_elements", {ROOT, 0x8000002A}}}},
        {"draw", [] { gauge().draw_fn(); }, {{"draw_elements", {ROOT}}}},
        {"kill", [] { gauge().kill_fn(); },
         {{"kill_elements", {ROOT}}, {"unregister_mouse_rects", {RECTS, HEADER}}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->clear();
        c.run();
        EXPECT_EQ(panel->calls, c.expected);
    }
}

TEST_F(VexloTest, InstallPassesTheImageRefFilledByThisInstallPlusFour) {
    // Two records at different addresses: an install that reused the first one's address would
    // fail in the second round.
    static std::uint32_t first_record[4], second_record[4];
    for (std::uint32_t* record : {first_record, second_record}) {
        panel->clear();
        panel->image_ref_value = record;
        gauge().install_fn(7);
        ASSERT_EQ(panel->calls.size(), 3u);
        EXPECT_EQ(altimeter_dial.image_ref, record);
        EXPECT_EQ(panel->calls[1].args[2], word(record) + 4);
    }
}

TEST_F(VexloTest, QueryIsTheSameBeforeAndAfterInstall) {
    gauge().query_fn();
    gauge().install_fn(1);
    gauge().query_fn();
    EXPECT_EQ(panel->calls.front(), panel->calls.back());
}

// The panel may move its table; every call must go through the one the
// ImportTable holds at that moment.
TEST_F(VexloTest, ServiceTableIsReadAfreshForEveryCall) {
    // The hook moves the table while a service runs, so the next call of the same routine must
    // already go through table 1; a routine that fetched the table once would still show 0.
    panel->during = [this](const std::string& service) {
        if (service == "install_elements" || service == "kill_elements" ||
            service == "send_key_event") {
            panel->use_table(1);
        }
    };
    gauge().install_fn(3);
    ASSERT_EQ(panel->calls.size(), 3u);
    EXPECT_EQ(panel->calls[0].table, 0);
    EXPECT_EQ(panel->calls[1].table, 1);
    EXPECT_EQ(panel->calls[2].table, 1);

    // Back to the first table, or the kill would start on table 1 and the move would not show.
    panel->use_table(0);
    panel->clear();
    gauge().kill_fn();
    ASSERT_EQ(panel->calls.size(), 2u);
    EXPECT_EQ(panel->calls[0].table, 0);
    EXPECT_EQ(panel->calls[1].table, 1);

    panel->use_table(0);
    panel->clear();
    dh_arm_fn(0, 0); // height 0 is at or below a setting of 0: the alert fires
    gauge().update_fn();
    ASSERT_EQ(panel->calls.size(), 2u);
    EXPECT_EQ(panel->calls[0], (Call{"send_key_event", {0x1002C, 0}, 0}));
    EXPECT_EQ(panel->calls[1], (Call{"update_elements", {ROOT}, 1}));
}

TEST_F(VexloTest, RoutinesNeverWriteTheImportTable) {
    const recording::RecordSnapshot table({recording::range("ImportTable", ImportTable)});
    gauge().query_fn();
    gauge().install_fn(0);
    gauge().initialize_fn();
    // Arming before the update brings the key event's path under the check too.
    dh_arm_fn(0, 0);
    gauge().update_fn();
    gauge().generate_fn(0);
    gauge().draw_fn();
    gauge().kill_fn();
    EXPECT_TRUE(table.changed_bytes().empty());
}

} // namespace
