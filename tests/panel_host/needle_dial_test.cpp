// needle_dial_test.cpp - a needle value becomes a direction through its table.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/host/needle_dial.h"

namespace gaugeview {
namespace {

// Takes the point first and the value last; the remaining pair of the row is left at zero.
NonlinearityPoint row(int x, int y, double value) {
    return NonlinearityPoint{x, y, value, {0, 0}};
}

// About (100, 100): up at 0, right at 10, down at 30.
const NonlinearityPoint quarter[] = {row(100, 0, 0.0), row(200, 100, 10.0), row(100, 200, 30.0)};

// Picture coordinates have y growing downwards, so (100, 0) lies straight above the centre and
// gives 0.
TEST(NeedleDial, DirectionsAreClockwiseFromTwelve) {
    EXPECT_DOUBLE_EQ(direction_to(100, 100, 100, 0), 0.0);
    EXPECT_DOUBLE_EQ(direction_to(100, 100, 200, 100), 90.0);
    EXPECT_DOUBLE_EQ(direction_to(100, 100, 100, 200), 180.0);
    EXPECT_DOUBLE_EQ(direction_to(100, 100, 0, 100), 270.0);
}

// The share is taken of the values and applied to the angle: 15 is a quarter of the way from 10 to
// 30, so the direction is 90 + 0.25 * 90 = 112.5.
TEST(NeedleDial, InterpolatesByValueBetweenNeighbouringRows) {
    struct Case {
        double value;
        double direction;
    } cases[] = {
        {0.0, 0.0},    {5.0, 45.0},   {10.0, 90.0},  {15.0, 112.5},
        {20.0, 135.0}, {29.0, 175.5}, {30.0, 180.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(table_direction(quarter, 3, 100, 100, c.value), c.direction, 1e-9)
            << "value " << c.value;
    }
}

TEST(NeedleDial, HoldsAtTheFirstAndLastRowsBeyondThem) {
    EXPECT_DOUBLE_EQ(table_direction(quarter, 3, 100, 100, -50.0), 0.0);
    EXPECT_DOUBLE_EQ(table_direction(quarter, 3, 100, 100, 1e300), 180.0);
    EXPECT_DOUBLE_EQ(table_direction(quarter, 3, 100, 100, -INFINITY), 0.0);
    EXPECT_DOUBLE_EQ(table_direction(quarter, 3, 100, 100, INFINITY), 180.0);
    // NaN compares false with everything, so it needs a settled answer: the first row's direction.
    EXPECT_DOUBLE_EQ(
        table_direction(quarter, 3, 100, 100, std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(NeedleDial, ClockwiseTableCrossesTwelveTheShortWay) {
    // 10 degrees anticlockwise of twelve to 10 degrees clockwise of it.
    const double r = 100.0;
    const double a = 10.0 * 3.14159265358979323846 / 180.0;
    // Rounding to whole pixels gives (83, 2) and (117, 2), about 9.84 degrees either side of
    // twelve. A quarter of the 19.68 degree turn from 350.16 is therefore 355.08, not the 355 of
    // exact 10 degree points.
    const NonlinearityPoint rows[] = {
        row(int(std::lround(100 - r * std::sin(a))), int(std::lround(100 - r * std::cos(a))), 0.0),
        row(int(std::lround(100 + r * std::sin(a))), int(std::lround(100 - r * std::cos(a))), 2.0),
    };
    EXPECT_NEAR(table_direction(rows, 2, 100, 100, 1.0), 0.0, 1e-9);
    EXPECT_NEAR(table_direction(rows, 2, 100, 100, 0.5), 355.08, 0.01);
}

// The rows point to 0, 270 and 180. Values rise while the angle falls, so the sense of the turn
// comes from the shorter way between neighbours: halfway from 0 to 270 is 315, not 135.
TEST(NeedleDial, AnticlockwiseTableTurnsAnticlockwise) {
    const NonlinearityPoint rows[] = {row(100, 0, 0.0), row(0, 100, 10.0), row(100, 200, 20.0)};
    EXPECT_NEAR(table_direction(rows, 3, 100, 100, 5.0), 315.0, 1e-9);
    EXPECT_NEAR(table_direction(rows, 3, 100, 100, 15.0), 225.0, 1e-9);
}

// Starts at the middle row of quarter, which points right; with one row there is no neighbour to
// interpolate towards.
TEST(NeedleDial, OneRowTableAlwaysPointsThere) {
    EXPECT_DOUBLE_EQ(table_direction(quarter + 1, 1, 100, 100, -3.0), 90.0);
    EXPECT_DOUBLE_EQ(table_direction(quarter + 1, 1, 100, 100, 3.0), 90.0);
}

// The value is wrapped into one turn, so 725 - 720 gives 5. NaN and infinity cannot be wrapped and
// give 90, unlike a table, which holds at an end row.
TEST(NeedleDial, NeedleWithoutTableTakesItsValueAsTheDirection) {
    EXPECT_DOUBLE_EQ(free_needle_direction(0.0), 0.0);
    EXPECT_DOUBLE_EQ(free_needle_direction(90.0), 90.0);
    EXPECT_DOUBLE_EQ(free_needle_direction(-90.0), 270.0);
    EXPECT_DOUBLE_EQ(free_needle_direction(725.0), 5.0);
    EXPECT_DOUBLE_EQ(free_needle_direction(std::numeric_limits<double>::quiet_NaN()), 90.0);
    EXPECT_DOUBLE_EQ(free_needle_direction(INFINITY), 90.0);
    // With a count of 0 the null table is not read and the value itself becomes the direction.
    EXPECT_DOUBLE_EQ(table_direction(nullptr, 0, 0, 0, 45.0), 45.0);
}

} // namespace
} // namespace gaugeview
