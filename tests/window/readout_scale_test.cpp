// readout_scale_test.cpp - the readout's measures at a screen's DPI: as
// given at 96, each scaled and rounded at another, and the rows of a
// readout rescaled for a window moved to such a screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host/sim_variables.h"
#include "engine/live/readout_text.h"
#include "engine/live/screen_scale.h"

namespace gaugeview {
namespace {

struct ScaleCase {
    int dpi;
    ReadoutMeasures measures;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.dpi << " DPI";
}

class MeasuresAt : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(MeasuresAt, TheDpi) {
    EXPECT_EQ(readout_measures(GetParam().dpi), GetParam().measures);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Screens, MeasuresAt, ::testing::Values(
    ScaleCase{96, {READOUT_WIDTH, READOUT_MARGIN, SLIDER_HEIGHT, READOUT_GAP}}, // as given
    ScaleCase{0, {380, 8, 26, 4}},    // none known: as at 96
    ScaleCase{120, {475, 10, 33, 5}}, // 125 %: 32.5 rounds up
    ScaleCase{144, {570, 12, 39, 6}}, // 150 %
    ScaleCase{168, {665, 14, 46, 7}}, // 175 %: 45.5 rounds up
    ScaleCase{192, {760, 16, 52, 8}}, // 200 %
    ScaleCase{72, {285, 6, 20, 3}})); // below 96: 19.5 rounds up
// clang-format on

TEST(DpiScaled, RoundsHalfAwayFromZero) {
    EXPECT_EQ(dpi_scaled(1, 144), 2); // 1.5
    EXPECT_EQ(dpi_scaled(-1, 144), -2);
    EXPECT_EQ(dpi_scaled(1, 143), 1); // 1.49
    EXPECT_EQ(dpi_scaled(0, 192), 0);
    EXPECT_EQ(dpi_scaled(1'000'000, 480), 5'000'000); // no overflow on the way
}

constexpr int LETTER = 6;
std::size_t fixed_fit(const std::string& text, int width) {
    return std::min(text.size(), std::size_t(width / LETTER));
}

Readout readout_with(const std::string& head_line) {
    Readout r;
    r.head.push_back({head_line, false});
    r.controls = true;
    for (const SimVariable& v : sim_variables()) {
        r.slider_labels.push_back(v.name);
    }
    r.mouse = "mouse";
    return r;
}

TEST(ReadoutText, RescaledItsRowsFollowTheNewLineHeightAndMeasures) {
    ReadoutText text(16, fixed_fit);
    EXPECT_EQ(text.measures(), readout_measures(96));
    const ReadoutMeasures m = readout_measures(192);
    text.rescale(32, m);
    EXPECT_EQ(text.measures(), m);
    EXPECT_EQ(text.line_height(), 32);
    const int first = m.margin + Readout::HEAD_LINES * 32 + m.margin;
    for (std::size_t i = 0; i < sim_variables().size(); ++i) {
        EXPECT_EQ(text.slider_y(i), first + int(i) * (32 + m.slider_height + m.gap));
    }
    // A line wraps at the column's new width: 121 letters of 6 pixels fit
    // in 760 less two margins of 16 (60 did at 96 DPI).
    const std::string line(121, 'x');
    const std::vector<PlacedLine> rows = text.lay_out(readout_with(line));
    EXPECT_EQ(rows.front(), (PlacedLine{m.margin, line, false, true}));
    const std::vector<PlacedLine> wider = text.lay_out(readout_with(line + "x"));
    EXPECT_EQ(wider[1].text, "  x");
    EXPECT_EQ(text.height(rows), rows.back().y + 32 + m.margin);
}

} // namespace
} // namespace gaugeview
