// flap_hostile_values_test.cpp - the flap lights' lamp rule fed every hostile
// float through read_variable, after every other one: each update decides
// from its own value alone, only NOT_DRAWN of the lit lamps ever moves, and
// the module never writes the variable it reads.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "hostile_values.h"
#include "tests/support/counting_panel.h"
#include "tests/support/module_records.h"

namespace hardening {
namespace {

using flap_lights::lamp_var;
using flap_lights::lamps_lit;

// Feeds chosen doubles to the flap lamps through the panel's sim_value and checks the lamp flags,
// the variable and the module's other records after an update. The snapshot behind those checks is
// taken once, on first use, which SetUp makes its first step so that it precedes the install. The
// fixture restores it around each test, and update_with reports the first deviation as text.
recording::RecordSnapshot& flap_load_state() {
    static recording::RecordSnapshot records = [] {
        using namespace flap_lights;
        recording::RecordSnapshot g(recording::flap_lights_records());
        g.allow("ImportTable", offsetof(ImportEntry, supplied), ~0ull, 4);
        g.allow("lamps_unlit", offsetof(StaticImageElement, image_ref), ~0ull, 4);
        // Just this bit is released, so a change to another bit of the flags word counts as a
        // violation.
        g.allow("lamps_lit", offsetof(ElementHeader, image_flags), NOT_DRAWN, 4);
        g.allow("lamp_var", offsetof(ModuleVar, value), ~0ull, 8);
        return g;
    }();
    return records;
}

// Lit strictly above 8190, as the lamps promise: NaN and everything at or
// below it leave them dark.
bool lit(double value) {
    return !std::isnan(value) && value > 8190.0;
}

class FlapHostileValues : public ::testing::Test {
  protected:
    void SetUp() override {
        // Restoring has to come before the panel is built: the constructor writes the import
        // entry, and a later restore would overwrite that pointer.
        flap_load_state().restore();
        panel = std::make_unique<CountingPanel>();
        panel->sim_value = [this](std::uint32_t token) {
            // Another token yields a value far below 8190, so a module reading the wrong variable
            // would stay dark and fail the lit cases.
            return token == FLAP_TOKEN ? value : -12345.0;
        };
        CountingPanel::gauge().install_fn(0);
        ASSERT_EQ(panel->bound_variable, &lamp_var);
    }
    void TearDown() override {
        // The panel goes first because its destructor still writes the import entry; the restore
        // then puts back the loaded bytes.
        panel.reset();
        flap_load_state().restore();
    }

    // One update with `v` as the variable's value; "" or what went wrong.
    std::string update_with(double v) {
        value = v;
        CountingPanel::gauge().update_fn();
        // The two words differ in bit 30 alone. Comparing the whole word also proves that the low
        // three bits stay set.
        const std::uint32_t expected = lit(v) ? 0x7u : 0x40000007u;
        if (lamps_lit.header.image_flags != expected) {
            return "image_flags " + std::to_string(lamps_lit.header.image_flags) + ", expected " +
                   std::to_string(expected);
        }
        // The snapshot allows the value field to change, so a write by the module would pass
        // first_violation; comparing with the bytes last delivered catches it.
        if (std::memcmp(&lamp_var.value, &panel->last_read, sizeof(double)) != 0) {
            return "the module wrote the variable it reads";
        }
        return flap_load_state().first_violation();
    }

    std::unique_ptr<CountingPanel> panel;
    double value = 0.0;
};

// Adds the threshold and its two neighbouring doubles, so a comparison off by the smallest step,
// or >= in place of >, shows up.
std::vector<Hostile> lamp_values() {
    std::vector<Hostile> v = hostile_values();
    v.push_back({"8190", 8190.0});
    v.push_back({"just above 8190", std::nextafter(8190.0, 1e9)});
    v.push_back({"just below 8190", std::nextafter(8190.0, 0.0)});
    return v;
}

TEST_F(FlapHostileValues, EachUpdateDecidesFromItsOwnValueAfterAnyOther) {
    const std::vector<Hostile> values = lamp_values();
    // Covers the ordered pairs, a value after itself included: 23 shared values plus 3 make 26,
    // hence 676 pairs.
    for (const Hostile& before : values) {
        for (const Hostile& now : values) {
            SCOPED_TRACE(std::string(before.name) + " then " + now.name);
            ASSERT_EQ(update_with(before.value), "");
            ASSERT_EQ(update_with(now.value), "");
        }
    }
}

// Expected results are written out by hand, so this test does not depend on lit() being right.
TEST_F(FlapHostileValues, HostileValuesLightTheLampsOnlyAboveTheThreshold) {
    const struct {
        double value;
        bool lit;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), false},
        {-std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), true},
        {-std::numeric_limits<double>::infinity(), false},
        {1e300, true},
        {-1e300, false},
        {std::nextafter(2147483648.0, 0.0), true},
        {std::nextafter(-2147483648.0, 0.0), false},
        {std::numeric_limits<double>::denorm_min(), false},
        {-0.0, false},
        {8190.0, false},
        {std::nextafter(8190.0, 1e9), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        value = c.value;
        CountingPanel::gauge().update_fn();
        EXPECT_EQ((lamps_lit.header.image_flags & NOT_DRAWN) == 0, c.lit);
    }
}

} // namespace
} // namespace hardening
