// vexlo_random_sequences_test.cpp - long seeded runs of what a panel and a
// user do to the radar altimeter: clicks in and around the four mouse areas,
// update passes with random and hostile heights, kill and reinstall, the
// forwarding routines. Every step is checked against every invariant (see
// vexlo_rig.h); a failure names its seed and step so it can be replayed.
//
// HARDENING_SEEDS (comma-separated) and HARDENING_STEPS override the seeds and
// the run length, for longer runs by hand.

#include <gtest/gtest.h>

#include <bitset>
#include <cstdlib>
#include <random>
#include <sstream>

#include "vexlo_rig.h"

namespace hardening {
namespace {

std::vector<std::uint32_t> seeds() {
    std::vector<std::uint32_t> result = {1, 2, 0x5eed, 20240611, 0xdecaf};
    if (const char* text = std::getenv("HARDENING_SEEDS")) {
        result.clear();
        std::stringstream in(text);
        for (std::string item; std::getline(in, item, ',');) {
            result.push_back(static_cast<std::uint32_t>(std::stoul(item, nullptr, 0)));
        }
    }
    return result;
}

long steps() {
    const char* text = std::getenv("HARDENING_STEPS");
    return text != nullptr ? std::atol(text) : 100000;
}

class VexloRandomSequences : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(VexloRandomSequences, EveryStepKeepsEveryInvariant) {
    const std::uint32_t seed = GetParam();
    std::mt19937 random(seed);
    auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto& hostile = hostile_ground_raw();
    auto hostile_value = [&] { return hostile[below(static_cast<int>(hostile.size()))].value; };

    VexloRig rig;
    long fired = 0, arms = 0;
    std::bitset<51> visited;
    const long total = steps();
    for (long step = 0; step < total; ++step) {
        const int kind = below(100);
        std::string broken;
        if (kind < 35) {
            std::int32_t x, y;
            if (below(2) == 0) {
                // Somewhere in one of the four areas, edges included. Runs of
                // steps lean to raising or to lowering, so the setting sweeps
                // its whole range rather than sitting near 0.
                const bool raising_phase = (step / 4096) % 2 == 0;
                const int pick = below(10);
                const int area = pick < 6 ? (raising_phase == (pick < 4) ? 2 : 1) : 3 + pick % 2;
                const MouseRect& r = vexlo::mouse_rects[area];
                x = r.box_x + below(r.box_width);
                y = r.box_y + below(r.box_height);
                arms += r.click_fn == vexlo::dh_arm_fn;
            } else {
                // Anywhere on or just around the dial: mostly misses.
                x = below(322) - 10;
                y = below(322) - 10;
            }
            broken = rig.click(x, y);
        } else if (kind < 85) {
            // Mostly a descent or climb over rising and falling ground, at
            // times a value no simulator should send.
            rig.altitude = below(20) == 0 ? hostile_value() : uniform(-50.0, 1100.0);
            rig.ground_raw = below(20) == 0 ? hostile_value() : uniform(-20.0, 400.0) * 256.0;
            const std::size_t events = rig.panel().key_events.size();
            broken = rig.update();
            fired += rig.panel().key_events.size() != events;
        } else if (kind < 90) {
            broken = rig.kill_and_install(static_cast<std::uint32_t>(random()));
        } else {
            broken = rig.forward_only(below(4), static_cast<std::uint32_t>(random()));
        }
        ASSERT_EQ(broken, "") << "seed " << seed << ", step " << step;
        visited.set(static_cast<std::size_t>(decision_height_index(vexlo::decision_height_ft)));
    }
    // A run that never armed, never fired or left settings unvisited would
    // prove little (a short run by hand may, so only the full length asks).
    if (total >= 100000) {
        EXPECT_GT(arms, 0) << "seed " << seed;
        EXPECT_GT(fired, 0) << "seed " << seed;
        EXPECT_TRUE(visited.all())
            << "seed " << seed << " visited " << visited.count() << " settings";
    }
    std::cout << "seed " << seed << ": " << total << " steps, " << arms << " arm clicks, " << fired
              << " alerts\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, VexloRandomSequences, ::testing::ValuesIn(seeds()));

} // namespace
} // namespace hardening
