// mouse_areas_test.cpp - the radar altimeter's mouse areas against its
// pictures as the built library holds them: where the panel's own picture of
// the knob and the buttons shows through the gauge, in every state the
// gauge's elements can take (any needle direction, either lamp shown).

#include "gau_pictures.h"
#include "radar_altimeter/vexlo_gauge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::uint32_t SEE_THROUGH_FLAG = 1; // bit 0 of image_flags

const MouseRect& area(int entry) { // 1-based, as --info and scenarios count
    return vexlo::mouse_rects[entry - 1];
}

bool inside(const MouseRect& r, int x, int y) {
    return x >= r.box_x && x < r.box_x + r.box_width && y >= r.box_y && y < r.box_y + r.box_height;
}

bool painted(const ElementHeader& e, const dib::Bitmap& b, int x, int y) {
    return (e.image_flags & SEE_THROUGH_FLAG) == 0 || b.pixel(x, y) != art::BLACK;
}

// Whether any drawing of the element, at any direction a needle can take,
// can cover the gauge pixel (x, y).
bool can_cover(const ElementHeader& e, int x, int y) {
    const dib::Bitmap& b = art::picture("Vexlo.gau", e.bitmap_id);
    if (e.kind == ELEMENT_NEEDLE) {
        // Turned about its pivot, a painted pixel reaches no farther from the
        // needle's place than its farthest corner, plus the nearest-pixel
        // rounding of the turn.
        double reach = 0.0;
        for (int by = 0; by < b.rows(); ++by) {
            for (int bx = 0; bx < b.width; ++bx) {
                if (painted(e, b, bx, by)) {
                    reach = std::max(reach, std::hypot(std::abs(bx - e.pivot_x) + 1.0,
                                                       std::abs(by - e.pivot_y) + 1.0));
                }
            }
        }
        return std::hypot(x - e.place_x, y - e.place_y) <= reach + 1.0;
    }
    const int bx = x - (e.place_x - e.pivot_x), by = y - (e.place_y - e.pivot_y);
    return bx >= 0 && by >= 0 && bx < b.width && by < b.rows() && painted(e, b, bx, by);
}

bool see_through_in_every_state(int x, int y) {
    for (int i = 0; vexlo::dial_children[i] != nullptr; ++i) {
        if (can_cover(*vexlo::dial_children[i], x, y)) {
            return false;
        }
    }
    return !can_cover(vexlo::altimeter_dial.header, x, y);
}

TEST(VexloMouseAreas, EveryPixelOfTheArmAreaIsSeeThroughInEveryState) {
    const MouseRect& arm = area(4);
    ASSERT_EQ(arm.click_fn, vexlo::dh_arm_fn);
    for (int y = arm.box_y; y < arm.box_y + arm.box_height; ++y) {
        for (int x = arm.box_x; x < arm.box_x + arm.box_width; ++x) {
            ASSERT_TRUE(see_through_in_every_state(x, y)) << "arm area pixel " << x << ", " << y;
        }
    }
}

TEST(VexloMouseAreas, TheArmAreaIsClearOfTheKnobAndTheDisarmAreaInsideTheDial) {
    const MouseRect& arm = area(4);
    EXPECT_GE(arm.box_y, 0);
    EXPECT_LE(arm.box_y + arm.box_height, 302);
    for (int entry : {2, 3, 5}) {
        for (int y = arm.box_y; y < arm.box_y + arm.box_height; ++y) {
            for (int x = arm.box_x; x < arm.box_x + arm.box_width; ++x) {
                ASSERT_FALSE(inside(area(entry), x, y))
                    << "entry " << entry << ": " << x << ", " << y;
            }
        }
    }
}

// The shares the designer's tables give: how much of each area the panel's
// picture shows through.
TEST(VexloMouseAreas, SeeThroughShareOfEachArea) {
    const struct {
        int entry;
        const char* name;
        int see_through;
        int pixels;
    } areas[] = {
        {2, "left knob half", 1479, 1485},
        {3, "right knob half", 710, 1485},
        {4, "arm area", 390, 390},
        {5, "disarm area", 390, 390},
    };
    for (const auto& a : areas) {
        const MouseRect& r = area(a.entry);
        int count = 0;
        for (int y = r.box_y; y < r.box_y + r.box_height; ++y) {
            for (int x = r.box_x; x < r.box_x + r.box_width; ++x) {
                count += see_through_in_every_state(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(r.box_width * r.box_height, a.pixels) << a.name;
        EXPECT_EQ(count, a.see_through) << a.name;
    }
}

} // namespace
