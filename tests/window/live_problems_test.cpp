// live_problems_test.cpp - the live window's list of problems without the
// window: what a panel.cfg, its background and libraries, a reload and a
// scenario get wrong, listed with the line and gauge each names, laid out
// in the readout's head, and a problem selected.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/live/readout_text.h"
#include "live_panel_fixture.h"

namespace gaugeview {
namespace {

using testing::LiveReloadTest;
using testing::LiveSessionTest;
using testing::PANEL_HEAD;

// Every listed problem as "<what it names>|<text after the panel.cfg's path>".
std::vector<std::string> named(const ProblemList& list, const std::string& cfg) {
    std::vector<std::string> out;
    for (const Problem& p : list.problems()) {
        out.push_back(problem_target(p) + "|" +
                      (p.text.starts_with(cfg) ? p.text.substr(cfg.size()) : p.text));
    }
    return out;
}

// The usual mistakes, each listed at its line with the gauge it names, in
// the order of the lines; the view's list is logged once, as it is.
TEST_F(LiveReloadTest, APanelsMistakesAreListedWithTheirLinesAndGauges) {
    files_.write_bmp("panel.bmp", 400, 300);
    start_panel("file=panel.bmp\n"               // line 4
                "gauge00=Vexlo, 10, 20\n"        // 5
                "gauge02=Vexlo, 0, 0\n"          // 6: gauge01 left out
                "gauge5=Vexlo, 0, 0\n"           // 7: not two digits, 03 to 04 left out
                "gauge06=Vexlo, 500, 500\n"      // 8: outside the 400 by 300 window
                "gauge07=nothing_here, 1, 2\n"); // 9: no such library
    const std::string cfg = files_.path("panel.cfg");
    const std::vector<std::string> got = named(session_->problems(), cfg);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_TRUE(got[0].starts_with("gauge02|:6: warning: gauge02: the gauge numbers leave out "
                                   "gauge01"))
        << got[0];
    EXPECT_TRUE(got[1].starts_with("gauge05|:7: warning: gauge5: gauge numbers are written with "
                                   "two digits"))
        << got[1];
    EXPECT_TRUE(got[2].starts_with("gauge05|:7: warning: gauge5: the gauge numbers leave out "
                                   "gauge03 to gauge04"))
        << got[2];
    EXPECT_TRUE(got[3].starts_with("gauge06|:8: warning: gauge06=Vexlo, 500, 500: the gauge ("))
        << got[3];
    EXPECT_EQ(got[4], "gauge07|:9: gauge07=nothing_here, 1, 2: no gauge library "
                      "nothing_here.gau in the test");

    const std::vector<std::string> lines = log();
    const auto listed = std::find(lines.begin(), lines.end(), "window: problems: 5");
    ASSERT_NE(listed, lines.end());
    EXPECT_EQ(*(listed + 1),
              "window: problem 1, gauge02: " + session_->problems().problems()[0].text);
    ticks(3);
    for (const std::string& line : log()) {
        EXPECT_FALSE(line.starts_with("window: problem")) << line; // nothing new: logged once
    }

    // The readout's head: the heading with the count, then a row each.
    const Readout r = session_->readout();
    ASSERT_EQ(r.problems.size(), 6u);
    EXPECT_EQ(r.problems[0].text, "5 problems (a click on one selects what it names; the "
                                  "console lists them too):");
    EXPECT_EQ(r.problems[1].text, "  1. " + session_->problems().problems()[0].text);
    for (const ReadoutLine& line : r.problems) {
        EXPECT_TRUE(line.alert) << line.text;
    }
}

// A problem selected is marked in its row and logged with what it names:
// a gauge's place, the background's window; the frame's outline is that.
TEST_F(LiveReloadTest, AProblemSelectedOutlinesWhatItNames) {
    start_panel("file=missing.bmp\ngauge00=Vexlo, 10, 20\ngauge02=Vexlo, 30, 40\n");
    const std::vector<Problem>& problems = session_->problems().problems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_TRUE(problems[0].background);
    log();

    session_->select_problem(1);
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "window: problem 2 selected: gauge02 Vexlo at (30, 40), 302 by 302 of "
                         "the frame"}));
    const auto outline = session_->selection();
    ASSERT_TRUE(outline);
    EXPECT_EQ(std::vector<int>({outline->left, outline->top, outline->right, outline->bottom}),
              std::vector<int>({30, 40, 332, 342}));
    EXPECT_EQ(session_->readout().problems.at(2).text, "> 2. " + problems[1].text);
    EXPECT_EQ(session_->readout().problems.at(1).text.substr(0, 5), "  1. ");

    session_->select_problem(0);
    const Picture& frame = *session_->view().frame();
    const auto window = session_->selection();
    ASSERT_TRUE(window);
    EXPECT_EQ(std::vector<int>({window->left, window->top, window->right, window->bottom}),
              std::vector<int>({0, 0, frame.width(), frame.height()}));

    session_->select_problem(2); // no such problem: the selection stays
    EXPECT_EQ(session_->problems().selected_index(), 0u);
}

// A reload refused is listed while it holds, naming the line of the new
// panel.cfg; the next good edit takes it off the list.
TEST_F(LiveReloadTest, ARefusedReloadIsListedUntilTheNextGoodOne) {
    files_.write_bmp("panel.bmp", 400, 300);
    start_panel("file=panel.bmp\ngauge00=Vexlo, 10, 20\n");
    EXPECT_TRUE(session_->problems().problems().empty());
    EXPECT_TRUE(session_->readout().problems.empty());
    files_.write("panel.cfg", PANEL_HEAD + std::string("file=panel.bmp\ngauge00=Vexlo\n"));
    settle();
    ASSERT_EQ(session_->problems().problems().size(), 1u);
    const Problem& refused = session_->problems().problems()[0];
    EXPECT_TRUE(refused.text.starts_with("reload refused: " + files_.path("panel.cfg") + ":5: "))
        << refused.text;
    EXPECT_EQ(refused.line, 5);
    EXPECT_EQ(refused.gauge, 0);

    files_.write("panel.cfg", PANEL_HEAD + std::string("file=panel.bmp\ngauge00=Vexlo, 0, 0\n"));
    settle();
    EXPECT_TRUE(session_->problems().problems().empty());
}

// A scenario's failed expectations are listed, each with its line, as the
// console prints them; the readout's count says how many.
TEST_F(LiveSessionTest, AScenariosFailedExpectationsAreListed) {
    start(parse_scenario("set altitude 300 ft\nupdate 2\nexpect var altitude 5 ft\n"
                         "expect var altitude 300 ft\nexpect var ground 7 ft\n",
                         "s.txt"));
    ticks(4);
    const std::vector<Problem>& problems = session_->problems().problems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_TRUE(problems[0].text.starts_with("s.txt:3: expected ")) << problems[0].text;
    EXPECT_EQ(problems[0].line, 3);
    EXPECT_FALSE(problems[0].gauge);
    EXPECT_EQ(problems[1].line, 5);
    EXPECT_EQ(session_->readout().problems.at(0).text.substr(0, 11), "2 problems ");
    log();
    session_->select_problem(1);
    EXPECT_EQ(log(), (std::vector<std::string>{"window: problem 2 selected: line 5"}));
    EXPECT_FALSE(session_->selection());
}

// A problem's rows lie in the readout's head, below its lines and above
// the sliders; a point on any row of one (wrapped rows too) is that one.
TEST(ProblemRows, TheRowsOfEachProblemAreFoundByTheirPlace) {
    const TextFit fit = [](const std::string& text, int width) {
        return std::min(text.size(), std::size_t(width / 6));
    };
    ReadoutText text(15, fit);
    Readout r;
    r.head = {{"title"}, {"size"}, {"pass"}, {"about"}, {""}, {""}};
    r.controls = true;
    r.slider_labels = {"a", "b", "c"};
    r.problems = {
        {"2 problems", true}, {"  1. short", true}, {"  2. " + std::string(200, 'x'), true}};
    const std::vector<PlacedLine> lines = text.lay_out(r);
    std::vector<int> problem_of_row;
    for (const PlacedLine& line : lines) {
        if (line.head && line.y >= READOUT_MARGIN + 6 * 15) {
            problem_of_row.push_back(line.problem);
        }
    }
    // The heading, problem 0's row, problem 1's five: its number alone (the
    // x's are broken at the space after it), then 200 x's, 56 a row after
    // the indent.
    EXPECT_EQ(problem_of_row, (std::vector<int>{-1, 0, 1, 1, 1, 1, 1}));
    const int first = READOUT_MARGIN + 6 * 15;
    EXPECT_EQ(text.problem_at(lines, first + 3), -1);
    EXPECT_EQ(text.problem_at(lines, first + 15), 0);
    EXPECT_EQ(text.problem_at(lines, first + 15 + 14), 0);
    EXPECT_EQ(text.problem_at(lines, first + 30), 1);
    EXPECT_EQ(text.problem_at(lines, first + 6 * 15 + 14), 1);
    EXPECT_EQ(text.problem_at(lines, first + 7 * 15), -1);
    ReadoutText moved(15, fit);
    EXPECT_TRUE(moved.follow_head(lines)); // the sliders go below the list
    EXPECT_GT(moved.slider_y(0), first + 7 * 15);
}

// The selection follows its problem when the list changes around it, and
// ends when it is gone.
TEST(ProblemList, TheSelectionFollowsItsProblem) {
    ProblemList list;
    const Problem a{.text = "a"}, b{.text = "b"}, c{.text = "c"};
    EXPECT_TRUE(list.take({a, b}));
    EXPECT_FALSE(list.take({a, b}));
    ASSERT_TRUE(list.select(1));
    EXPECT_TRUE(list.take({c, a, b}));
    EXPECT_EQ(list.selected_index(), 2u);
    EXPECT_TRUE(list.take({a, c}));
    EXPECT_FALSE(list.selected());
    EXPECT_FALSE(list.select(2));
}

TEST(ProblemList, AMessagesLineIsReadAfterItsFile) {
    struct Case {
        const char* text;
        int line;
    } cases[] = {
        {"C:\\x\\panel.cfg:12: warning: gauge02: ...", 12},
        {"C:\\x\\panel.cfg: no section [Window00]", 0},
        {"C:\\x\\panel.cfg:0: ...", 0},
        {"C:\\x\\panel.cfg:12", 0},
        {"C:\\x\\other.cfg:12: ...", 0},
        {"C:\\x\\panel.cfg:-3: ...", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(message_line(c.text, "C:\\x\\panel.cfg"), c.line) << c.text;
    }
}

} // namespace
} // namespace gaugeview
