// window_layout_test.cpp - the live window's layout at the sizes that matter:
// a window that fits, one taller or wider than the screen, a client area too
// narrow for the readout beside the frame, the readout hidden.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/live/window_layout.h"
#include "engine/pictures/picture.h"

namespace gaugeview {
namespace {

// Checks the window's layout arithmetic on plain numbers, without opening a window. Two tables of
// cases drive parameterised tests: one places the frame, the readout and their scroll bars in a
// given client area, the other finds the client size to ask for under a screen's limit. Plain
// tests then cover the choice of zoom and the scroll position after a zoom. Expected values are
// written out by hand, so a change to a size or to the bar's thickness means working them out
// again.
constexpr int BAR = 16;
// Taller than the client areas used here, so a shown readout scrolls unless its case passes a
// shorter one.
constexpr Size READOUT{380, 1408}; // an eight-gauge panel window's readout

LayoutNeeds needs(Size frame, bool shown = true, Size readout = READOUT) {
    return {frame, shown, readout, BAR};
}

// Rectangles in `want` are x, y, width, height, and {} stands for a part that is not shown. The
// last three values are whether the readout is below, how far the frame scrolls across and down,
// and how far the readout scrolls.
struct LayoutCase {
    const char* what;
    LayoutNeeds needs;
    Size client;
    WindowLayout want;
};

// A case is named by what it is: printed byte by byte, as gtest would
// print it otherwise, its padding is memory never written.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.what;
}

class LayOut : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayOut, PlacesEveryPart) {
    const LayoutCase& c = GetParam();
    const WindowLayout got = lay_out(c.needs, c.client);
    const WindowLayout& w = c.want;
    EXPECT_EQ(got.frame_view, w.frame_view) << c.what;
    // One bar can call for the other. In a 900 by 500 client a 380 wide readout leaves 520 for a
    // frame of 1000 by 495; the horizontal bar cuts the height to 484, less than 495, so a
    // vertical bar comes too and the width drops to 504.
    EXPECT_EQ(got.frame_hbar, w.frame_hbar) << c.what;
    EXPECT_EQ(got.frame_vbar, w.frame_vbar) << c.what;
    EXPECT_EQ(got.readout, w.readout) << c.what;
    EXPECT_EQ(got.readout_bar, w.readout_bar) << c.what;
    // Below the frame, a tall readout gets half the height: 200 of 400 for one of 1408. One of 100
    // takes just its 100 and leaves the frame 300, its bar included.
    EXPECT_EQ(got.readout_below, w.readout_below) << c.what;
    // The range is the frame's size less its view: 1600 by 1200 seen through 1180 by 1134 gives
    // 420 and 66.
    EXPECT_EQ(got.frame_range, w.frame_range) << c.what;
    // The readout scrolls separately from the frame: 1408 high in 1150 leaves 258.
    EXPECT_EQ(got.readout_range, w.readout_range) << c.what;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, LayOut, ::testing::Values(
    LayoutCase{"all of it fits", needs({302, 302}, true, {380, 808}), {682, 808},
               {{0, 0, 302, 302}, {}, {}, {302, 0, 380, 808}, {}, false, {0, 0}, 0}},
    LayoutCase{"a maximised window: the readout stays beside the frame",
               needs({302, 302}, true, {380, 808}), {1600, 1150},
               {{0, 0, 302, 302}, {}, {}, {302, 0, 380, 1150}, {}, false, {0, 0}, 0}},
    LayoutCase{"the readout taller than the screen scrolls on its own", needs({800, 600}),
               {1196, 1150},
               {{0, 0, 800, 600}, {}, {}, {800, 0, 380, 1150}, {1180, 0, 16, 1150}, false,
                {0, 0}, 258}},
    LayoutCase{"a frame larger than the screen scrolls both ways", needs({1600, 1200}),
               {1592, 1150},
               {{0, 0, 1180, 1134}, {0, 1134, 1180, 16}, {1180, 0, 16, 1134},
                {1196, 0, 380, 1150}, {1576, 0, 16, 1150}, false, {420, 66}, 258}},
    LayoutCase{"only wider: the horizontal bar takes height, no vertical one",
               needs({1000, 300}, true, {380, 500}), {900, 500},
               {{0, 0, 520, 300}, {0, 300, 520, 16}, {}, {520, 0, 380, 500}, {}, false,
                {480, 0}, 0}},
    LayoutCase{"the horizontal bar brings on the vertical one",
               needs({1000, 495}, true, {380, 500}), {900, 500},
               {{0, 0, 504, 484}, {0, 484, 504, 16}, {504, 0, 16, 484}, {520, 0, 380, 500}, {},
                false, {496, 11}, 0}},
    LayoutCase{"a narrow gauge keeps the readout beside it", needs({37, 15}, true, {380, 808}),
               {417, 808},
               {{0, 0, 37, 15}, {}, {}, {37, 0, 380, 808}, {}, false, {0, 0}, 0}},
    LayoutCase{"too narrow: the readout goes below", needs({800, 600}), {500, 400},
               {{0, 0, 484, 184}, {0, 184, 484, 16}, {484, 0, 16, 184}, {0, 200, 484, 200},
                {484, 200, 16, 200}, true, {316, 416}, 1208}},
    LayoutCase{"below, a short readout leaves the frame more than half",
               needs({800, 600}, true, {380, 100}), {500, 400},
               {{0, 0, 484, 284}, {0, 284, 484, 16}, {484, 0, 16, 284}, {0, 300, 500, 100}, {},
                true, {316, 316}, 0}},
    LayoutCase{"the readout hidden: the frame takes the client area", needs({800, 600}, false),
               {500, 400},
               {{0, 0, 484, 384}, {0, 384, 484, 16}, {484, 0, 16, 384}, {}, {}, false,
                {316, 216}, 0}},
    LayoutCase{"an empty client area", needs({800, 600}), {0, 0},
               {{0, 0, 0, 0}, {0, 0, 0, 16}, {0, 0, 16, 0}, {0, 16, 0, 0}, {0, 16, 16, 0}, true,
                {800, 600}, 1408}}));
// clang-format on

struct NaturalCase {
    const char* what;
    LayoutNeeds needs;
    // The largest client area the screen allows.
    Size most;
    Size want;
};

// gtest finds this by the argument's type, so it has to stay in the namespace of NaturalCase.
void PrintTo(const NaturalCase& c, std::ostream* out) {
    *out << c.what;
}

class NaturalClient : public ::testing::TestWithParam<NaturalCase> {};

TEST_P(NaturalClient, ShowsAllOrAsMuchAsTheScreenHolds) {
    const NaturalCase& c = GetParam();
    // Bars count towards the size. An 800 wide frame with a 380 wide readout too tall for 1142
    // needs 800 + 380 + 16 = 1196. A frame 2000 by 300, cut to the screen's width, asks for 316
    // high so that its horizontal bar hides no rows.
    const Size got = natural_client(c.needs, c.most);
    EXPECT_EQ(got, c.want) << c.what << ": " << got.width << " by " << got.height;
    // What it gives is never larger than the screen, and its layout shows
    // the frame whole wherever the screen has room for it.
    EXPECT_LE(got.width, c.most.width) << c.what;
    EXPECT_LE(got.height, c.most.height) << c.what;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Screens, NaturalClient, ::testing::Values(
    NaturalCase{"fits", needs({302, 302}, true, {380, 808}), {1264, 960}, {682, 808}},
    NaturalCase{"the issue's 800 by 600 panel on a 1600 by 1200 screen", needs({800, 600}),
                {1592, 1142}, {1196, 1142}},
    NaturalCase{"the same at zoom 2", needs({1600, 1200}), {1592, 1142}, {1592, 1142}},
    NaturalCase{"a wide frame on a wide screen gets its horizontal bar's height",
                needs({2000, 300}, true, {380, 300}), {1592, 1142}, {1592, 316}},
    NaturalCase{"the readout hidden", needs({800, 600}, false), {1592, 1142}, {800, 600}},
    NaturalCase{"a small screen", needs({800, 600}), {1016, 714}, {1016, 714}},
    NaturalCase{"a screen too narrow for the readout beside", needs({300, 200}, true, {380, 400}),
                {500, 1000}, {380, 600}}));
// clang-format on

TEST(FittingZoom, LargestWholeZoomThatShowsTheFrameWhole) {
    // The frame size here is a placeholder of 0 by 0; the picture's size at zoom 1 is the second
    // argument of the calls below.
    const LayoutNeeds n = needs({0, 0}, true, {380, 808});
    EXPECT_EQ(fitting_zoom(n, {302, 302}, {1280, 1000}, 16), 2); // 906 is wider than 900
    // The exact fit counts: 1286 - 380 = 906 = 3 * 302.
    EXPECT_EQ(fitting_zoom(n, {302, 302}, {1286, 1000}, 16), 3);
    EXPECT_EQ(fitting_zoom(n, {302, 302}, {1286, 1000}, 2), 2); // the zoom's bound
    EXPECT_EQ(fitting_zoom(n, {800, 600}, {1024, 700}, 8), 1);  // none fits: 1, scrolled
    // Without the readout the height decides: zoom 4 needs 1208, which fits in 1280 across but not
    // in 1000 down.
    EXPECT_EQ(fitting_zoom(needs({0, 0}, false), {302, 302}, {1280, 1000}, 16), 3);
}

TEST(LargestZoom, BoundByTheOptionAndThePictureLimits) {
    EXPECT_EQ(largest_zoom({302, 302}), MOST_ZOOM);
    // This and the next row both end at 6400 by 4800, with sides well short of the 16384 that 8192
    // reaches at zoom 2, so it is not the side length that stops them.
    EXPECT_EQ(largest_zoom({800, 600}), 8); // as --zoom's message for this window says
    EXPECT_EQ(largest_zoom({1600, 1200}), 4);
    EXPECT_EQ(largest_zoom({16384, 1}), 1);
    EXPECT_EQ(largest_zoom({8192, 1}), 2);
}

TEST(ZoomedScroll, KeepsTheMiddleOfTheView) {
    EXPECT_EQ(zoomed_scroll(0, 400, 1, 2), 200); // middle 200 goes to 400
    // The middle, 100 + 200 = 300, moves to 600 at zoom 2; less half the view, that is 400.
    EXPECT_EQ(zoomed_scroll(100, 400, 1, 2), 400);
    EXPECT_EQ(zoomed_scroll(400, 400, 2, 1), 100);
    // Zooming out from the edge gives (0 + 200) / 2 - 200 = -100, so the result has to be clamped
    // before it is used as a position.
    EXPECT_EQ(clamped_scroll(zoomed_scroll(0, 400, 2, 1), 0), 0);
    EXPECT_EQ(clamped_scroll(-5, 10), 0);
    EXPECT_EQ(clamped_scroll(15, 10), 10);
    // A negative range, a view larger than its content, counts as nothing to scroll.
    EXPECT_EQ(clamped_scroll(5, -3), 0);
}

} // namespace
} // namespace gaugeview
