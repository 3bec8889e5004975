// flap_lights_test.cpp - the flap lights' records, routines and lamp rule.

#include <cmath>
#include <cstring>
#include <limits>

#include "gauge_facts/picture_table.h"
#include "module_fixture.h"
#include "tests/support/module_records.h"

using namespace flap_lights;
using recording::all_zero;
using recording::Call;
using recording::gauge;
using recording::word;

namespace {

// The tests hold the gauge's static records to their expected fields, follow each routine to the
// services it calls, and check how the value read decides the lit lamp's hide bit. They reach the
// routines through gauge(), feed readings in through panel->variable_value and find the calls made
// in panel->calls. The fixture restores the records listed here and installs a new panel before
// each test, so a test may leave flags and values changed.
struct FlapRecords {
    static std::vector<recording::RecordRange> records() {
        return recording::flap_lights_records();
    }
};

using FlapLightsTest = recording::ModuleTest<FlapRecords>;

// Calls keep pointer arguments as 32-bit words, so expected addresses go through the same
// conversion.
const std::uint32_t ROOT = word(&lamps_unlit.header);
const std::uint32_t VAR = word(&lamp_var);

TEST_F(FlapLightsTest, ModuleAndGaugeRecords) {
    recording::expect_module_records(
        {"Ferrow_LE_flap_lights", &gauge_header, &gauge_root, &lamps_unlit.header, 36, false});
}

TEST_F(FlapLightsTest, ElementRecords) {
    struct Expected {
        const char* name;
        ElementHeader* element;
        std::uint32_t kind, bitmap_id, flags;
        ElementHeader** children;
    };
    using namespace gauge_pictures;
    // The lit image is the root's child and loads with 0x7, without the hide bit 0x40000000, so it
    // counts as shown until an update decides otherwise.
    const Expected expected[] = {
        {"lamps_unlit", &lamps_unlit.header, 0, FLAP_LAMPS_UNLIT.id, 0x1, lamps_children},
        {"lamps_lit", &lamps_lit.header, 4, FLAP_LAMPS_LIT.id, 0x7, nullptr},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const ElementHeader& h = *e.element;
        EXPECT_EQ(h.kind, e.kind);
        EXPECT_EQ(h.bitmap_id, e.bitmap_id);
        EXPECT_EQ(h.image_flags, e.flags);
        EXPECT_EQ(h.children, e.children);
        EXPECT_EQ(h.place_x, 0);
        EXPECT_EQ(h.place_y, 0);
        EXPECT_EQ(h.pivot_x, 0);
        EXPECT_EQ(h.pivot_y, 0);
        EXPECT_EQ(h.owner, &gauge_header);
        EXPECT_EQ(h.failures, nullptr);
        EXPECT_TRUE(all_zero(h.reserved_10));
        EXPECT_EQ(h.reserved_24, 0u);
        EXPECT_TRUE(all_zero(h.reserved_34));
    }
    EXPECT_EQ(lamps_children[0], &lamps_lit.header);
    EXPECT_EQ(lamps_children[1], nullptr);
    EXPECT_EQ(lamps_unlit.image_ref, nullptr);
    EXPECT_TRUE(all_zero(lamps_unlit.reserved_40));
    EXPECT_EQ(lamps_lit.fixed_70, 1u);
    EXPECT_TRUE(all_zero(lamps_lit.reserved_3c));
    EXPECT_TRUE(all_zero(lamps_lit.reserved_74));

    // Comparing 28 raw bytes as words also covers padding and the stored double, which must load
    // as +0.0; a -0.0 would set a sign bit and fail.
    std::uint32_t var_words[7];
    std::memcpy(var_words, &lamp_var, sizeof var_words);
    const std::uint32_t expected_var[7] = {FLAP_TOKEN, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(var_words[i], expected_var[i]) << "lamp_var word " << i;
    }
}

TEST_F(FlapLightsTest, RoutinesCallTheirServicesInOrder) {
    struct Case {
        const char* name;
        void (*run)();
        std::vector<Call> expected;
    };
    // Each expected Call leaves its table at 0, and equality compares the table too, so a call
    // through table 1 would fail. The pairs of arguments show that install and generate pass their
    // word on unchanged.
    const Case cases[] = {
        {"query", [] { gauge().query_fn(); }, {{"query_elements", {ROOT}}}},
        {"install 0",
         [] { gauge().install_fn(0); },
         {{"install_elements", {ROOT, 0}}, {"bind_variable", {VAR}}}},
        {"install 0xDEADBEEF",
         [] { gauge().install_fn(0xDEADBEEF); },
         {{"install_elements", {ROOT, 0xDEADBEEF}}, {"bind_variable", {VAR}}}},
        {"initialize", [] { gauge().initialize_fn(); }, {{"initialize_elements", {ROOT}}}},
        {"update",
         [] { gauge().update_fn(); },
         {{"update_elements", {ROOT}}, {"read_variable", {VAR}}}},
        {"generate 0", [] { gauge().generate_fn(0); }, {{"generate_elements", {ROOT, 0}}}},
        {"generate 99", [] { gauge().generate_fn(99); }, {{"generate_elements", {ROOT, 99}}}},
        {"draw", [] { gauge().draw_fn(); }, {{"draw_elements", {ROOT}}}},
        {"kill", [] { gauge().kill_fn(); }, {{"kill_elements", {ROOT}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->clear();
        c.run();
        EXPECT_EQ(panel->calls, c.expected);
    }
}

struct RuleCase {
    double value;
    bool lit;
};

TEST_F(FlapLightsTest, LampRuleAroundTheThreshold) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    // The lamp lights strictly above 8190: that value itself stays dark, while the next double up
    // lights it. NaN of either sign must count as dark, which a test written as "not at or below
    // 8190" would get wrong.
    const RuleCase cases[] = {
        {8190.0, false},
        {std::nextafter(8190.0, INF), true},
        {std::nextafter(8190.0, 0.0), false},
        {16383.0, true},
        {0.0, false},
        {-0.0, false},
        {-8191.0, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {-std::numeric_limits<double>::quiet_NaN(), false},
        {INF, true},
        {-INF, false},
        {1e300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        panel->variable_value = [&](std::uint32_t token) {
            EXPECT_EQ(token, 330u);
            return c.value;
        };
        gauge().update_fn();
        // Dark means 0x7 with 0x40000000 added. Lit and dark rows are mixed, so the routine has to
        // clear the bit as well as set it.
        EXPECT_EQ(lamps_lit.header.image_flags, c.lit ? 0x7u : 0x40000007u);
        // The unlit picture is the root and stays drawn whatever the value; only its child is
        // switched.
        EXPECT_EQ(lamps_unlit.header.image_flags, 0x1u);
    }
}

TEST_F(FlapLightsTest, EachUpdateDecidesFromTheValueItReads) {
    std::vector<std::uint32_t> flags_seen_by_update_elements;
    // The hook runs inside the service, so it catches the flags in the middle of update_fn, before
    // the new value is read.
    panel->during = [&](const std::string& service) {
        if (service == "update_elements") {
            flags_seen_by_update_elements.push_back(lamps_lit.header.image_flags);
        }
    };
    gauge().install_fn(0);
    EXPECT_EQ(lamps_lit.header.image_flags, 0x7u) << "lit until the first update";
    // The repeated 100.0 shows that a dark lamp stays dark and is not toggled. 8190.5 and 8190.0
    // then cross the threshold in both directions.
    const double values[] = {9000.0, 100.0, 100.0, 8190.5, 8190.0};
    const std::uint32_t after[] = {0x7, 0x40000007, 0x40000007, 0x7, 0x40000007};
    for (int i = 0; i < 5; ++i) {
        panel->variable_value = [&](std::uint32_t) { return values[i]; };
        gauge().update_fn();
        EXPECT_EQ(lamps_lit.header.image_flags, after[i]) << "update " << i;
    }
    // update_elements runs before the read, so it sees the previous update's bit.
    const std::vector<std::uint32_t> seen = {0x7, 0x7, 0x40000007, 0x40000007, 0x7};
    // The list is the load flags followed by the first four results of after[]; the fifth result
    // would need a sixth update to be seen.
    EXPECT_EQ(flags_seen_by_update_elements, seen);
}

TEST_F(FlapLightsTest, KillKeepsTheVariableAndItsLastValue) {
    panel->variable_value = [](std::uint32_t) { return 9000.0; };
    gauge().install_fn(0);
    gauge().update_fn();
    gauge().kill_fn();
    // The 9000.0 was written by the panel's read_variable during the update, and neither kill nor
    // the lamp rule may reset it.
    EXPECT_EQ(lamp_var.value, 9000.0);
    EXPECT_EQ(lamp_var.token, 330u);
    EXPECT_EQ(lamps_lit.header.image_flags, 0x7u);
    // Dropping the earlier calls makes sure that the binding found below belongs to the second
    // install: the variable is bound again even though its token was kept.
    panel->clear();
    gauge().install_fn(0);
    EXPECT_EQ(panel->calls.back(), (Call{"bind_variable", {VAR}, 0}));
}

} // namespace
