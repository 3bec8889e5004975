// vexlo_records_test.cpp - the radar altimeter's static records hold exactly
// the values the panel system expects, as the library is loaded.

#include <cmath>
#include <cstring>

#include "gauge_facts/picture_table.h"
#include "vexlo_fixture.h"

using namespace vexlo;
using recording::all_zero;

namespace {

// Compares the module's static data field by field with tables of literal values: the gauge
// header, the import table, the element tree, the needle scales, the mouse list and the starting
// state. The element test checks the header part that all six elements share, and the needle test
// the part that only needles have; the scale tests then read the rows the needles point to. The
// last test calls the library's entry points and checks that they change no record and ask the
// panel for nothing.
TEST_F(VexloTest, LinkageAndGaugeHeader) {
    recording::expect_module_records({"Pemry Brannic Vexlo Radar Altimeter", &gauge_header,
                                      &gauge_root, &altimeter_dial.header, 57, false});
}

TEST_F(VexloTest, ImportTableAsLoadedAsksForThePanelServices) {
    panel.reset(); // the recording panel has written its address already
    std::uint32_t words[4];
    // The bytes are copied into plain words, so an entry is compared as a number whatever type its
    // field has.
    std::memcpy(words, &ImportTable, sizeof words);
    EXPECT_EQ(words[0], 0x0Fu);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(words[3], 0u);
}

// One row of the element table. The initialisers are positional, so the order of these fields is
// the order of the columns: placement first, then pivot, then the image flags.
struct ExpectedElement {
    const char* name;
    ElementHeader* element;
    std::uint32_t kind, bitmap_id;
    std::int32_t place_x, place_y, pivot_x, pivot_y;
    std::uint32_t image_flags;
};

TEST_F(VexloTest, ElementHeadersMatchTheTree) {
    using namespace gauge_pictures;
    // clang-format off
    const ExpectedElement expected[] = {
        {"altimeter_dial",  &altimeter_dial.header,  0, VEXLO_DIAL.id,           0,   0,   0,  0,  5},
        {"altitude_needle", &altitude_needle.header, 1, VEXLO_POINTER_NEEDLE.id, 151, 151, 24, 24, 7},
        {"ground_needle",   &ground_needle.header,   1, VEXLO_BLANK_NEEDLE.id,   151, 151, 24, 24, 7},
        {"dh_marker",       &dh_marker.header,       1, VEXLO_DH_MARKER.id,      151, 151, 0,  8,  7},
        {"armed_lamp",      &armed_lamp.header,      4, VEXLO_ORANGE_LAMP.id,    215, 130, 0,  0,  6},
        {"alert_lamp",      &alert_lamp.header,      4, VEXLO_GREEN_LAMP.id,     215, 130, 0,  0,  6},
    };
    // clang-format on
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const ElementHeader& h = *e.element;
        EXPECT_EQ(h.kind, e.kind);
        EXPECT_EQ(h.bitmap_id, e.bitmap_id);
        EXPECT_EQ(h.place_x, e.place_x);
        EXPECT_EQ(h.place_y, e.place_y);
        EXPECT_EQ(h.pivot_x, e.pivot_x);
        EXPECT_EQ(h.pivot_y, e.pivot_y);
        EXPECT_EQ(h.image_flags, e.image_flags);
        EXPECT_EQ(h.owner, &gauge_header);
        EXPECT_EQ(h.failures, altimeter_failures);
        // Only the root carries a child list; the five elements below it are leaves and must hold
        // null here.
        EXPECT_EQ(h.children, e.element == gauge_root ? dial_children : nullptr);
        EXPECT_TRUE(all_zero(h.reserved_10));
        EXPECT_EQ(h.reserved_24, 0u);
        EXPECT_TRUE(all_zero(h.reserved_34));
    }
    // Null only until an install, which stores the panel's image record here; the mouse list is
    // then installed with an address taken from it.
    EXPECT_EQ(altimeter_dial.image_ref, nullptr);
    EXPECT_TRUE(all_zero(altimeter_dial.reserved_40));
    for (IconElement* lamp : {&armed_lamp, &alert_lamp}) {
        EXPECT_EQ(lamp->fixed_70, 1u);
        EXPECT_TRUE(all_zero(lamp->reserved_3c));
        EXPECT_TRUE(all_zero(lamp->reserved_74));
    }
}

// What a needle has beyond the common header: the variable it follows, the callback that turns it
// into a reading, and the scale with its row count. A needle without a scale has a null table and
// 0 rows.
struct ExpectedNeedle {
    const char* name;
    NeedleElement* needle;
    std::uint32_t token;
    ValueFn value_fn;
    NonlinearityPoint* table;
    std::uint32_t rows;
};

// The marker follows no panel variable: it has NO_TOKEN, and its callback supplies
// decision_height_ft instead. The row counts here must agree with the 11 and 51 rows checked in
// the scale tests below.
TEST_F(VexloTest, NeedlesFollowTheirVariablesThroughTheirTables) {
    // clang-format off
    const ExpectedNeedle expected[] = {
        {"altitude_needle", &altitude_needle, ALTITUDE_TOKEN,         radar_altitude_fn,   altitude_scale.rows, 11},
        {"ground_needle",   &ground_needle,   GROUND_ELEVATION_TOKEN, ground_elevation_fn, nullptr,             0},
        {"dh_marker",       &dh_marker,       NO_TOKEN,               decision_height_fn,  dh_scale.rows,       51},
    };
    // clang-format on
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const NeedleElement& n = *e.needle;
        EXPECT_EQ(n.source.token, e.token);
        EXPECT_EQ(n.source.reserved_04, 0u);
        EXPECT_EQ(n.source.reserved_08, 0u);
        EXPECT_EQ(n.source.value, 0.0);
        // -0.0 compares equal to 0.0, so the check above alone would let a wrong sign bit through.
        EXPECT_FALSE(std::signbit(n.source.value));
        EXPECT_TRUE(all_zero(n.source.reserved_14));
        EXPECT_EQ(n.value_fn, e.value_fn);
        EXPECT_TRUE(all_zero(n.reserved_5c));
        EXPECT_EQ(n.fixed_68, 247u);
        EXPECT_EQ(n.fixed_6c, 51u);
        EXPECT_EQ(n.scale_table, e.table);
        EXPECT_EQ(n.scale_rows, e.rows);
        EXPECT_TRUE(all_zero(n.reserved_78));
    }
}

// Callbacks run in this order as well, so the altitude is worked out before the ground of the same
// pass is read; swapping the first two entries would remove the lag of one pass that the heights
// test expects.
TEST_F(VexloTest, ChildrenInDrawingOrderThenNull) {
    ElementHeader* const expected[] = {&altitude_needle.header, &ground_needle.header,
                                       &dh_marker.header,       &armed_lamp.header,
                                       &alert_lamp.header,      nullptr};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(dial_children[i], expected[i]) << "entry " << i;
    }
}

TEST_F(VexloTest, FailureListHoldsOneEntryThenTheEnd) {
    const std::uint32_t expected[6] = {1, 1, 0, 0, 0, 0};
    std::uint32_t words[6];
    // Keeps the copy below within both arrays: a list that grew or shrank stops the build instead
    // of being read short or past its end.
    static_assert(sizeof altimeter_failures == sizeof words);
    std::memcpy(words, altimeter_failures, sizeof words);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(words[i], expected[i]) << "word " << i;
    }
}

// The fields compared for one mouse list entry. Entries that only structure the list have an empty
// box, pointer -1, mask 0 and no click routine; the four children have all of these set.
struct ExpectedRect {
    std::uint32_t role;
    std::int32_t x, y, w, h, pointer;
    std::uint32_t mask;
    ClickFn click;
};

TEST_F(VexloTest, MouseListParentFourChildrenAndEnds) {
    const ExpectedRect expected[7] = {
        {1, 0, 0, 0, 0, -1, 0, nullptr},
        {2, 0, 210, 33, 45, 2, CLICK_EVENT_MASK, dh_down_fn},
        {2, 30, 210, 33, 45, 1, CLICK_EVENT_MASK, dh_up_fn},
        {2, 30, 276, 26, 15, 1, CLICK_EVENT_MASK, dh_arm_fn},
        {2, 43, 258, 26, 15, 2, CLICK_EVENT_MASK, dh_disarm_fn},
        {3, 0, 0, 0, 0, -1, 0, nullptr},
        {0, 0, 0, 0, 0, -1, 0, nullptr},
    };
    // Seven entries of 44 bytes each, so the loop below covers the whole list.
    static_assert(sizeof mouse_rects == 308);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const MouseRect& r = mouse_rects[i];
        EXPECT_EQ(r.role, expected[i].role);
        EXPECT_EQ(r.box_x, expected[i].x);
        EXPECT_EQ(r.box_y, expected[i].y);
        EXPECT_EQ(r.box_width, expected[i].w);
        EXPECT_EQ(r.box_height, expected[i].h);
        EXPECT_EQ(r.pointer_shape, expected[i].pointer);
        EXPECT_EQ(r.event_mask, expected[i].mask);
        EXPECT_EQ(r.click_fn, expected[i].click);
        EXPECT_EQ(r.reserved_18, 0u);
        EXPECT_EQ(r.reserved_20, 0u);
        EXPECT_EQ(r.reserved_28, 0u);
    }
    // The arm area must be clickable on the face and clear of the other controls.
    const MouseRect& arm = mouse_rects[3];
    EXPECT_GE(arm.box_y, 0);
    EXPECT_LE(arm.box_y + arm.box_height, 302);
    for (int other : {1, 2, 4}) {
        const MouseRect& r = mouse_rects[other];
        // Two boxes are apart when one ends at or before the start of the other on either axis, so
        // touching edges pass. The arm area spans y 276 to 291. The first two children end at 210
        // + 45 = 255 and the last at 258 + 15 = 273. That last one shares columns 43 to 56 with
        // the arm area, so only the 3 rows between them keep the two apart.
        const bool apart =
            arm.box_y + arm.box_height <= r.box_y || r.box_y + r.box_height <= arm.box_y ||
            arm.box_x + arm.box_width <= r.box_x || r.box_x + r.box_width <= arm.box_x;
        EXPECT_TRUE(apart) << "arm area overlaps child " << other;
    }
}

struct Row {
    std::int32_t x, y;
    double value;
};

// Compares count rows exactly, without a tolerance; the caller must pass no more rows than both
// arrays hold. Failures name rows from 1, so index 0 is reported as row 1.
void expect_table(const NonlinearityPoint* rows, const Row* expected, int count) {
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(rows[i].x, expected[i].x);
        EXPECT_EQ(rows[i].y, expected[i].y);
        EXPECT_EQ(rows[i].value, expected[i].value); // the nearest double to the decimal
        EXPECT_TRUE(all_zero(rows[i].reserved_10));
        // Values must rise strictly: two equal ones would leave no interval between their points.
        // The first row has nothing before it to compare with.
        if (i > 0) {
            EXPECT_GT(rows[i].value, rows[i - 1].value);
        }
    }
}

// Values are metres at round figures in feet: 15.24 is 50 ft, and both this scale and the decision
// height scale put it at (202, 39). The last row, 762.0, is also the limit of the height callback,
// so a held height lands on the scale's end.
TEST_F(VexloTest, AltitudeScaleRows) {
    // clang-format off
    const Row expected[11] = {{143, 27, 0.0},    {202, 39, 15.24},   {238, 64, 30.48},
                              {268, 111, 60.96}, {268, 191, 91.44},  {220, 253, 121.92},
                              {151, 273, 152.4}, {117, 269, 304.8},  {85, 256, 457.2},
                              {58, 232, 609.6},  {39, 204, 762.0}};
    // clang-format on
    expect_table(altitude_scale.rows, expected, 11);
}

// Values are feet, in steps of 10 up to 100, of 20 up to 500 and of 100 up to 2500, which makes 11
// + 20 + 20 = 51 rows.
TEST_F(VexloTest, DecisionHeightScaleRows) {
    // clang-format off
    const Row expected[51] = {
        {151, 28, 0},     {163, 29, 10},    {174, 30, 20},    {184, 32, 30},
        {193, 35, 40},    {202, 39, 50},    {210, 43, 60},    {217, 47, 70},
        {225, 53, 80},    {231, 58, 90},    {238, 64, 100},   {245, 72, 120},
        {252, 81, 140},   {258, 91, 160},   {263, 101, 180},  {268, 111, 200},
        {271, 125, 220},  {274, 142, 240},  {274, 159, 260},  {272, 176, 280},
        {268, 191, 300},  {259, 209, 320},  {253, 222, 340},  {244, 234, 360},
        {235, 243, 380},  {220, 253, 400},  {208, 261, 420},  {195, 266, 440},
        {181, 271, 460},  {166, 273, 480},  {151, 274, 500},  {142, 274, 600},
        {135, 273, 700},  {129, 272, 800},  {124, 270, 900},  {117, 269, 1000},
        {109, 267, 1100}, {102, 265, 1200}, {97, 262, 1300},  {92, 259, 1400},
        {86, 255, 1500},  {79, 251, 1600},  {74, 248, 1700},  {68, 243, 1800},
        {64, 238, 1900},  {59, 234, 2000},  {53, 226, 2100},  {50, 221, 2200},
        {46, 216, 2300},  {43, 211, 2400},  {40, 205, 2500}};
    // clang-format on
    expect_table(dh_scale.rows, expected, 51);
}

TEST_F(VexloTest, StateStartsDisarmedAtZero) {
    EXPECT_EQ(decision_height_ft, 0);
    EXPECT_EQ(dh_armed, 0);
    EXPECT_EQ(ground_elevation_m, 0);
    EXPECT_EQ(radar_altitude_m, 0);
}

TEST_F(VexloTest, EntryRoutineAnswersSuccessForEveryNotification) {
    // Taken before the first call, so that a byte changed by any notification, or by the module's
    // start or stop, shows up in the comparison at the end.
    const recording::RecordSnapshot before(VexloRecords::records());
    // Process attach, thread attach and detach, process detach.
    for (std::uint32_t reason : {1u, 2u, 3u, 0u}) {
        EXPECT_EQ(DllEntryPoint(nullptr, reason, nullptr), 1) << "reason " << reason;
    }
    Linkage.module_start();
    Linkage.module_stop();
    EXPECT_TRUE(before.changed_bytes().empty());
    EXPECT_TRUE(panel->calls.empty());
}

} // namespace
