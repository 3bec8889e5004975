// readout_text_test.cpp - the readout's rows as the window paints them, with
// a font of fixed-width letters: lines wrapped at the column, the sliders'
// rows below the head (and moved down when the head grows), the gauges'
// lines below the sliders, the height down to the last row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host/sim_variables.h"
#include "engine/live/readout_text.h"

namespace gaugeview {
namespace {

constexpr int LETTER = 6; // pixels a letter
constexpr int LINE = 16;
constexpr int COLUMN = READOUT_WIDTH - 2 * READOUT_MARGIN; // 60 letters

std::size_t fixed_fit(const std::string& text, int width) {
    return std::min(text.size(), std::size_t(width / LETTER));
}

struct WrapCase {
    const char* what;
    std::string text;
    int width; // in letters
    std::vector<std::string> rows;
};

void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << c.what;
}

class Wrapped : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapped, BreaksWhereItShould) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(wrapped(c.text, c.width * LETTER, fixed_fit), c.rows);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, Wrapped, ::testing::Values(
    WrapCase{"a line that fits", "pass 36, 18.0 passes a second", 30,
             {"pass 36, 18.0 passes a second"}},
    WrapCase{"after a comma near the end", "aaaa bbbb, cccc dddd, eeee", 21,
             {"aaaa bbbb, cccc dddd,", "  eeee"}},
    WrapCase{"at a space when the comma lies in the first half", "aa, bbbb cccc dddd eeee", 20,
             {"aa, bbbb cccc dddd", "  eeee"}},
    WrapCase{"an indented line goes on two further in", "  alpha beta gamma delta", 16,
             {"  alpha beta", "    gamma delta"}},
    WrapCase{"a word wider than the column is cut", "abcdefghijklmnop", 10,
             {"abcdefghij", "  klmnop"}},
    WrapCase{"rows after the first keep their indent", "a b c d e f g h i j k l", 6,
             {"a b c", "  d e", "  f g", "  h i", "  j k", "  l"}}));
// clang-format on

TEST(Wrapped, NothingIsWrappedWhenTheFontCannotBeMeasured) {
    const std::string text(200, 'x');
    EXPECT_EQ(wrapped(text, 60, nullptr), std::vector<std::string>{text});
}

Readout readout_of(std::vector<std::string> head, bool controls) {
    Readout r;
    for (std::string& line : head) {
        r.head.push_back({std::move(line), false});
    }
    r.controls = controls;
    for (const SimVariable& v : sim_variables()) {
        r.slider_labels.push_back(v.name);
    }
    r.gauges = {{{"first gauge", false}}, {{"second gauge", true}}};
    r.mouse = "mouse: no click yet";
    r.pictures = "pictures: into P";
    return r;
}

const std::vector<std::string> SIX_LINES = {"1", "2", "3", "4", "5", "6"};

TEST(ReadoutText, PlacesTheHeadTheSlidersTheGaugesAndTheKeys) {
    const ReadoutText text(LINE, fixed_fit);
    const std::vector<PlacedLine> lines = text.lay_out(readout_of(SIX_LINES, true));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(lines[i], (PlacedLine{READOUT_MARGIN + i * LINE, SIX_LINES[i], false, true}));
    }
    // Each slider's label above the slider, below the head and its margin.
    const int first_slider = READOUT_MARGIN + 6 * LINE + READOUT_MARGIN;
    for (std::size_t i = 0; i < sim_variables().size(); ++i) {
        EXPECT_EQ(text.slider_y(i), first_slider + int(i) * (LINE + SLIDER_HEIGHT + 4));
        EXPECT_EQ(lines[6 + i], (PlacedLine{text.slider_y(i), sim_variables()[i].name, false}));
    }
    const std::size_t gauges = 6 + sim_variables().size();
    const int below_sliders =
        text.slider_y(sim_variables().size() - 1) + LINE + SLIDER_HEIGHT + 4 + 4;
    EXPECT_EQ(lines[gauges], (PlacedLine{below_sliders, "first gauge", false}));
    // Half a line between two gauges; the second's alert is kept.
    EXPECT_EQ(lines[gauges + 1],
              (PlacedLine{below_sliders + LINE + LINE / 2, "second gauge", true}));
    EXPECT_EQ(lines[gauges + 2].text, "mouse: no click yet");
    // The key lines last, half a line below, wrapped to the column.
    EXPECT_EQ(lines[gauges + 3].y, lines[gauges + 2].y + LINE + LINE / 2);
    EXPECT_EQ(lines[gauges + 3].text.substr(0, 6), "keys: ");
    EXPECT_GT(lines.size(), gauges + 4);
    // The pictures' folder on the last row, just below the keys.
    EXPECT_EQ(lines.back().text, "pictures: into P");
    for (std::size_t i = gauges + 3; i < lines.size(); ++i) {
        EXPECT_LE(int(lines[i].text.size()) * LETTER, COLUMN) << lines[i].text;
        EXPECT_EQ(lines[i].y, lines[gauges + 3].y + int(i - gauges - 3) * LINE);
    }
    EXPECT_EQ(text.height(lines), lines.back().y + LINE + READOUT_MARGIN);
}

TEST(ReadoutText, WithoutAGaugeTheHeadAndTheSlidersLabelsAreShown) {
    const ReadoutText text(LINE, fixed_fit);
    const std::vector<PlacedLine> lines = text.lay_out(readout_of({"nothing is open"}, false));
    ASSERT_EQ(lines.size(), 1 + sim_variables().size());
    EXPECT_EQ(lines[0].text, "nothing is open");
    // The sliders stand in the empty window too, each with its label.
    for (std::size_t i = 0; i < sim_variables().size(); ++i) {
        EXPECT_EQ(lines[1 + i], (PlacedLine{text.slider_y(i), sim_variables()[i].name, false}));
    }
    // The readout still reaches below the sliders' rows, which stay in place.
    EXPECT_EQ(text.height(lines), text.slider_y(sim_variables().size() - 1) + LINE + SLIDER_HEIGHT +
                                      4 + 4 + READOUT_MARGIN);
}

TEST(ReadoutText, AHeadGrownPastItsRowsMovesTheSlidersDown) {
    ReadoutText text(LINE, fixed_fit);
    const int first = text.slider_y(0);
    std::vector<std::string> head = SIX_LINES;
    head.back() = "reload refused: " + std::string(50, 'x'); // two rows
    EXPECT_TRUE(text.follow_head(text.lay_out(readout_of(head, true))));
    EXPECT_EQ(text.slider_y(0), first + LINE);
    EXPECT_FALSE(text.follow_head(text.lay_out(readout_of(head, true))));
    EXPECT_TRUE(text.follow_head(text.lay_out(readout_of(SIX_LINES, true))));
    EXPECT_EQ(text.slider_y(0), first);
}

} // namespace
} // namespace gaugeview
