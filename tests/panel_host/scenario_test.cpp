// scenario_test.cpp - the scenario language: what it reads, the messages for
// lines it cannot read, and how a run carries out ramps and expectations.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/scenario/scenario.h"
#include "engine/scenario/scenario_runner.h"
#include "tests/support/test_gauge.h"

namespace gaugeview {
namespace {

// Turns a parse into one string to compare: the text of the ScenarioError, or "(parsed)" when
// nothing was thrown. A bad line that is wrongly accepted thus shows up as a plain mismatch. An
// exception of another type is not caught here and fails the test by itself.
std::string parse_error(const std::string& text) {
    try {
        // The name is just a label put in front of messages; no file of that name is opened. The
        // text comes from the string.
        parse_scenario(text, "s.txt");
    } catch (const ScenarioError& e) {
        return e.what();
    }
    return "(parsed)";
}

// The table goes through words missing, unknown, out of range and left over. Numbers have edges of
// their own: 1e999 is too large for a double and is refused as a value, and nan is refused as a
// tolerance, where a comparison with it would never hold.
TEST(ScenarioParser, NamesTheFileAndLineOfABadLine) {
    struct Case {
        const char* line;
        // The message without its "s.txt:4: " prefix, which the loop below adds.
        const char* message;
    } cases[] = {
        {"frobnicate 3",
         "unknown command 'frobnicate' (set, ramp, update, click, call, draw, expect)"},
        {"set", "expected a variable after 'set'"},
        {"set altitude", "expected a value after 'altitude'"},
        {"set altitude high", "expected a value, found 'high'"},
        {"set speed 3",
         "unknown variable 'speed' (use altitude, ground, flaps or a token number such as 0x49)"},
        {"set flaps 3 ft", "the unit 'ft' does not apply to flaps (330)"},
        {"set altitude 3 km", "unexpected 'km' at the end of the line"},
        {"set altitude 1e999", "expected a value, found '1e999'"},
        {"ramp altitude 0 over 5", "expected 'to', found '0'"},
        {"ramp altitude to 0", "expected 'over' after '0'"},
        {"ramp altitude to 0 over 0", "a number of updates 0 is out of range (1 to 10000000)"},
        {"ramp altitude to 0 over 2.5",
         "expected a number of updates (a whole number), found '2.5'"},
        {"update -1", "a number of updates -1 is out of range (1 to 10000000)"},
        {"update 3 4", "unexpected '4' at the end of the line"},
        {"click 10", "expected y after '10'"},
        {"click 10 20 twice", "unexpected 'twice' at the end of the line"},
        {"click 10 20 times", "expected a number of clicks after 'times'"},
        {"call fly",
         "unknown gauge routine 'fly' (query, install, initialize, update, generate, draw, kill)"},
        {"call draw 3", "unexpected '3' at the end of the line"},
        {"draw", "expected a file name for the frame after 'draw'"},
        {"expect", "expected what to expect after 'expect'"},
        {"expect sunshine",
         "unknown expectation 'sunshine' (var, needle, shown, hidden, key, no key, "
         "calls, reached, pixel)"},
        {"expect shown", "expected 'element N' or 'bitmap ID' after 'shown'"},
        {"expect hidden lamp", "expected 'element N' or 'bitmap ID', found 'lamp'"},
        {"expect needle element 1 speed 3", "expected 'value' or 'angle', found 'speed'"},
        // A tolerance is a number of 0 or more in every expectation.
        {"expect needle element 1 angle 3 within -1",
         "a tolerance is a number of 0 or more, not '-1'"},
        {"expect needle element 1 angle 3 within nan",
         "a tolerance is a number of 0 or more, not 'nan'"},
        {"expect needle element 1 value 3 within -0.5",
         "a tolerance is a number of 0 or more, not '-0.5'"},
        {"expect needle element 1 value 3 within wide", "expected a tolerance, found 'wide'"},
        {"expect var altitude 3 within -1 ft", "a tolerance is a number of 0 or more, not '-1'"},
        {"expect var flaps 3 within -1", "a tolerance is a number of 0 or more, not '-1'"},
        {"expect var flaps 3 within -nan", "a tolerance is a number of 0 or more, not '-nan'"},
        {"expect var flaps 3 within some", "expected a tolerance, found 'some'"},
        {"expect var flaps 3 within", "expected a tolerance after 'within'"},
        {"expect pixel 1 2 3 4 5 within -1", "a tolerance -1 is out of range (0 to 255)"},
        {"expect pixel 1 2 3 4 5 within x", "expected a tolerance (a whole number), found 'x'"},
        {"expect key 0x1002C", "expected a key event value after '0x1002C'"},
        {"expect no keys", "expected 'key', found 'keys'"},
        {"expect calls", "expected the names of services, or 'none'"},
        {"expect reached 0", "a mouse list entry 0 is out of range (1 to 100000)"},
        {"expect pixel 1 2 3 4 256", "blue 256 is out of range (0 to 255)"},
        {"expect var flaps", "expected a value after 'flaps'"},
    };
    for (const Case& c : cases) {
        // The bad line stands fourth, after a comment, an empty line and a good command, so the
        // number 4 comes out right only if lines that hold no command are counted too. The good
        // line after it must not hide the error.
        const std::string text = "# a comment\n\nupdate\n" + std::string(c.line) + "\nupdate\n";
        EXPECT_EQ(parse_error(text), std::string("s.txt:4: ") + c.message) << c.line;
    }
}

// A scenario may come from someone else: its frames stay in the output folder,
// as Windows reads a name, and a line that would leave it is refused with the
// rest of the text before anything runs.
TEST(ScenarioParser, DrawNamesStayInTheOutputFolder) {
    struct Refused {
        const char* name;
        const char* why;
    };
    // clang-format off
    const Refused refused[] = {
        {"../x.png",                   "its '..' climbs out of the folder"},
        {"..\\x.png",                  "its '..' climbs out of the folder"},
        {"frames/../../x.png",         "its '..' climbs out of the folder"},
        {"frames\\sub/..\\..\\..\\x.png", "its '..' climbs out of the folder"},
        {"frames/..",                  "its '..' climbs out of the folder"},
        {"..",                         "its '..' climbs out of the folder"},
        {"/home/x.png",                "it begins with '/', at the top of the drive"},
        {"\\Windows\\x.png",           "it begins with '\\', at the top of the drive"},
        {"C:x.png",                    "it names the drive 'C:'"},
        {"c:\\Users\\x.png",           "it names the drive 'c:'"},
        {"C:/x.png",                   "it names the drive 'C:'"},
        {"\xC3\xA9:x.png",             "it names the drive '\xC3\xA9:'"},
        {"\\\\server\\share\\x.png",   "it is a network or device path"},
        {"//server/share/x.png",       "it is a network or device path"},
        {"\\\\?\\C:\\x.png",           "it is a network or device path"},
        {"\\\\.\\PhysicalDrive0",      "it is a network or device path"},
    };
    // clang-format on
    for (const Refused& c : refused) {
        EXPECT_EQ(parse_error(std::string("update\ndraw ") + c.name + "\nupdate\n"),
                  std::string("s.txt:2: the frame ") + c.name +
                      " would be written outside the output folder: " + c.why +
                      " (a scenario writes its frames into the output folder and the folders "
                      "in it)")
            << c.name;
    }
    // Dots are harmless unless a whole part of the path is '..': 'a..b.png', '..a.png',
    // 'a../b.png' and '...png' are ordinary names, and a '.' part stays where it is. Names beyond
    // ASCII are given in UTF-8.
    for (const char* name : {"frame.png", "frames/a.png", "frames\\sub\\a.png", "a..b.png",
                             "..a.png", "a../b.png", "./frame.png", "frames/./a.png", "...png",
                             "\xE9\xA3\x9E\xE6\x9C\xBA/\xE5\xB8\xA7.png", "caf\xC3\xA9.png"}) {
        const Scenario s = parse_scenario(std::string("draw ") + name + "\n", "s.txt");
        ASSERT_EQ(s.commands.size(), 1u) << name;
        // The path is kept as written: './frame.png' does not lose its './' and backslashes are
        // not turned round.
        EXPECT_EQ(std::get<DrawCommand>(s.commands[0].action).path, name);
    }
}

TEST(ScenarioParser, ReadsNumbersUnitsAndComments) {
    // Nine commands that between them use a CRLF line end, a trailing comment, hexadecimal tokens
    // and numbers, units, nan, and the optional words of ramp, click and expect.
    const Scenario s = parse_scenario("set altitude 3000 ft   # the approach starts here\r\n"
                                      "set ground 100 m\n"
                                      "set flaps 0x1.ffe0000000001p+12\n"
                                      "set 0x14A nan\n"
                                      "ramp altitude from 10 m to -5 over 20 updates\n"
                                      "click 31 230 held times 3\n"
                                      "expect needle bitmap 0x2006 value 200\n"
                                      "expect needle element 1 angle 244\n"
                                      "expect var altitude 0 ft within 1 ft\n",
                                      "s.txt");
    ASSERT_EQ(s.commands.size(), 9u);
    // Feet become metres: 3000 * 0.3048 = 914.4. The product may be off in its last bits, so the
    // comparison allows for rounding, unlike the exact ones that follow.
    EXPECT_DOUBLE_EQ(std::get<SetCommand>(s.commands[0].action).value, 914.4);
    EXPECT_EQ(std::get<SetCommand>(s.commands[0].action).token, ALTITUDE_TOKEN);
    // The ground variable is held in 256ths of a metre, so 100 m is stored as 100 * 256 = 25600.
    EXPECT_EQ(std::get<SetCommand>(s.commands[1].action).value, 25600.0);
    // 0x1.ffep+12 is 8190, and the final 1 in the thirteenth hexadecimal digit is the lowest bit
    // of a double. The result must be the very next double above 8190, which shows that no bit is
    // lost in reading.
    EXPECT_EQ(std::get<SetCommand>(s.commands[2].action).value, std::nextafter(8190.0, 9000.0));
    // A nan is unequal even to itself, so it has to be asked for with isnan.
    EXPECT_TRUE(std::isnan(std::get<SetCommand>(s.commands[3].action).value));
    // 0x14A is 330, the flaps token: a variable given by number is the same as the one given by
    // name.
    EXPECT_EQ(std::get<SetCommand>(s.commands[3].action).token, FLAP_TOKEN);
    const auto& ramp = std::get<RampCommand>(s.commands[4].action);
    // The start is optional in a ramp, hence the dereference. Altitude is kept in metres, so '10
    // m' stays 10, and the bare -5 is taken as it stands.
    EXPECT_EQ(*ramp.from, 10.0);
    EXPECT_EQ(ramp.to, -5.0);
    EXPECT_EQ(ramp.updates, 20);
    const auto& click = std::get<ClickCommand>(s.commands[5].action);
    EXPECT_EQ(click.action, MOUSE_LEFT_HELD);
    EXPECT_EQ(click.times, 3);
    const auto& needle = std::get<ExpectNeedle>(s.commands[6].action);
    EXPECT_TRUE(needle.element.by_bitmap);
    EXPECT_EQ(needle.element.number, 0x2006u);
    // Without 'within', a needle's value must match exactly, while its angle, checked next, gets a
    // tolerance of 0.05.
    EXPECT_EQ(needle.within, 0.0);
    EXPECT_EQ(std::get<ExpectNeedle>(s.commands[7].action).within, 0.05);
    // The tolerance is converted by its unit just as the value is: 1 ft becomes 0.3048.
    EXPECT_NEAR(std::get<ExpectVariable>(s.commands[8].action).within, 0.3048, 1e-12);
    EXPECT_EQ(s.commands[8].line, 9);
}

// A written 0 must not be mistaken for a tolerance left out. The first two commands differ in
// nothing else, and give 0 and 0.05.
TEST(ScenarioParser, WithinZeroAsksForAnExactMatch) {
    const Scenario s = parse_scenario("expect needle element 1 angle 244 within 0\n"
                                      "expect needle element 1 angle 244\n"
                                      "expect needle element 1 value 3 within 0\n"
                                      "expect var flaps 3 within 0 \n",
                                      "s.txt");
    ASSERT_EQ(s.commands.size(), 4u);
    EXPECT_EQ(std::get<ExpectNeedle>(s.commands[0].action).within, 0.0);
    EXPECT_EQ(std::get<ExpectNeedle>(s.commands[1].action).within, 0.05);
    EXPECT_EQ(std::get<ExpectNeedle>(s.commands[2].action).within, 0.0);
    EXPECT_EQ(std::get<ExpectVariable>(s.commands[3].action).within, 0.0);
}

TEST(ScenarioParser, SkipsAByteOrderMark) {
    const Scenario s = parse_scenario("\xEF\xBB\xBFupdate 2\nupdate\n", "s.txt");
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(std::get<UpdateCommand>(s.commands[0].action).count, 2);
    // Only at the very start: elsewhere the mark is no part of a command.
    EXPECT_EQ(parse_error("update\n\xEF\xBB\xBFupdate\n"),
              "s.txt:2: unknown command '\xEF\xBB\xBFupdate' (set, ramp, update, click, call, "
              "draw, expect)");
}

TEST(ScenarioParser, BytesThatAreNotTextAreShownEscaped) {
    struct Case {
        // A std::string rather than a C string, since the first text holds zero bytes: it is built
        // with its length, 6, as it would otherwise end at the first zero.
        std::string text;
        std::string message;
    } cases[] = {
        {std::string("MZ\x90\x00\x03\x00", 6),
         "s.txt:1: this is not a line of text: it holds the bytes \"MZ\\x90\\x00\\x03\\x00\" "
         "(this is a Windows library, not a scenario: the gauge library comes first, then the "
         "scenario)"},
        {"update\nset flaps \x1B[31m3\n",
         "s.txt:2: this is not a line of text: it holds the bytes \"set flaps \\x1B[31m3\" (a "
         "scenario is a text file of commands)"},
        // Latin-1, not UTF-8; and a UTF-8 sequence cut short.
        {"set h\xF6he 3\n", "s.txt:1: this is not a line of text: it holds the bytes \"set "
                            "h\\xF6he 3\" (a scenario is a text file of commands)"},
        {"draw \xE9\xA3", "s.txt:1: this is not a line of text: it holds the bytes \"draw "
                          "\\xE9\\xA3\" (a scenario is a text file of commands)"},
        {std::string(40, '\x01'), "s.txt:1: this is not a line of text: it holds the bytes \"" +
                                      [] {
                                          std::string s;
                                          // Forty bytes go in and 32 are shown, followed by "...":
                                          // the message stays short however long the unreadable
                                          // line is.
                                          for (int i = 0; i < 32; ++i) {
                                              s += "\\x01";
                                          }
                                          return s;
                                      }() +
                                      "...\" (a scenario is a text file of commands)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_error(c.text), c.message) << c.text;
    }
    // UTF-8 text is text, tabs too: a file name in Chinese or with accents.
    const Scenario s = parse_scenario(
        "draw \xE9\xA3\x9E\xE6\x9C\xBA/caf\xC3\xA9.png\t# \xF0\x9F\x9B\xA9\n", "s.txt");
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(std::get<DrawCommand>(s.commands[0].action).path,
              "\xE9\xA3\x9E\xE6\x9C\xBA/caf\xC3\xA9.png");
}

TEST(ScenarioParser, OverlongAndSurrogateSequencesAreNotText) {
    // In order: '/' spelled in two bytes and in three, where UTF-8 demands the shortest form; the
    // surrogate U+D800; U+110000, one past the last code point; a five-byte sequence; and the
    // delete character, which is valid UTF-8 but a control character, so is_text asks for more
    // than valid encoding.
    for (const char* bytes : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                              "\xF8\x88\x80\x80\x80", "\x7F"}) {
        // The bytes are escaped for the failure message, as printing them raw could garble the
        // test's output.
        EXPECT_FALSE(is_text(bytes)) << escaped(bytes, 8);
    }
    // The accepted neighbours of the cases above: U+00A0 in two bytes, U+20AC in three, U+10FFFF
    // as the last code point there is, and a tab, the one control character tried here that counts
    // as text.
    for (const char* bytes : {"\xC2\xA0", "\xE2\x82\xAC", "\xF4\x8F\xBF\xBF", "a\tb"}) {
        EXPECT_TRUE(is_text(bytes)) << escaped(bytes, 8);
    }
}

// The examples are read but not run. This shows that their lines are well formed, not that their
// expectations hold on a gauge.
TEST(ScenarioParser, ShippedExamplesParse) {
    for (const char* name : {"approach.txt", "flap_lights.txt", "pedestal.txt"}) {
        const std::string path = std::string(EXAMPLES_DIR) + "/" + name;
        EXPECT_NO_THROW(load_scenario(path)) << path;
    }
}

TEST(ScenarioParser, MissingFileIsNamed) {
    try {
        load_scenario("no/such/scenario.txt");
        // Reached when no error was thrown; FAIL records the failure and returns from the test.
        // The message expected below has no line number, as no line was ever read.
        FAIL();
    } catch (const ScenarioError& e) {
        EXPECT_STREQ(e.what(), "no/such/scenario.txt: cannot open the scenario file: no such file");
    }
}

// Runs scenario texts on a host with the small test gauge and gathers what the run reports. A test
// sees the outcome in three ways: the counts in the RunResult, the failed expectations in errors,
// and the ScenarioError that stops a run, through run_error.
class RunnerTest : public ::testing::Test {
  protected:
    // The test gauge's state lives outside the fixture and would outlast a test that changes it,
    // so it is reset first. The pictures must be in bitmaps before the module is made from them,
    // and the module before its host. One test calls this again for a fresh host between its
    // cases.
    void SetUp() override {
        test_gauge::reset();
        test_gauge::add_pictures(bitmaps);
        host =
            std::make_unique<PanelHost>(test_gauge::loaded_module(bitmaps), PanelHost::Options{});
    }

    // Parses and runs the text on the fixture's host. The host is kept between calls within a
    // test, but errors starts empty on each. A ScenarioError from the parser or the run passes
    // through to the caller.
    RunResult run(const std::string& text) {
        errors.clear();
        // The runner writes its reports to a C stream, so a temporary file catches them.
        std::FILE* sink = std::tmpfile();
        RunOptions options;
        options.errors = sink;
        options.out_dir = out_dir;
        const RunResult result = run_scenario(*host, parse_scenario(text, "s.txt"), options);
        // C requires a repositioning between writing a stream and reading it; this one also goes
        // back to the first report.
        std::rewind(sink);
        char line[512];
        // fgets keeps the line end, which is why the expected reports end in "\n". A report of 512
        // characters or more would arrive as several entries and upset the counts.
        while (std::fgets(line, sizeof line, sink) != nullptr) {
            errors.push_back(line);
        }
        std::fclose(sink);
        return result;
    }

    // Gives the message that stopped the run, or "(ran)" if it came to its end. Failed
    // expectations do not throw, so a run with failures gives "(ran)" as well.
    std::string run_error(const std::string& text) {
        try {
            run(text);
        } catch (const ScenarioError& e) {
            return e.what();
        }
        return "(ran)";
    }

    // Declared before the host, and so destroyed after it.
    testing::MapBitmaps bitmaps;
    std::unique_ptr<PanelHost> host;
    std::vector<std::string> errors;
    std::string out_dir; // the run's output folder; empty: the current folder
};

TEST_F(RunnerTest, RampReachesItsTargetOnTheLastUpdateAndStops) {
    // From 1 to 5 over 4 updates the variable goes 2, 3, 4, 5, and two more updates leave it at 5.
    // The needle shows twice the variable, hence 4 when it is 2. The second ramp never takes a
    // step: the set before the update ends it, and -1 stays.
    const RunResult r = run("set 7 1\n"
                            "ramp 7 to 5 over 4\n"
                            "update\n"
                            "expect var 7 2\n"
                            "expect needle element 1 value 4\n"
                            "update 3\n"
                            "expect var 7 5\n"
                            "update 2\n"
                            "expect var 7 5\n"
                            "ramp 7 from 0 to 10 over 3\n"
                            "set 7 -1\n" // a set ends the ramp
                            "update\n"
                            "expect var 7 -1\n");
    EXPECT_EQ(r.failures, 0) << (errors.empty() ? "" : errors[0]);
    // The count shows that the expectations were really carried out; no failures alone would also
    // be true of a run that skipped them.
    EXPECT_EQ(r.expectations, 5);
}

TEST_F(RunnerTest, FailedExpectationsAreReportedAndTheRunGoesOn) {
    const RunResult r = run("set 7 1\n"
                            "update\n"
                            "expect needle element 1 value 3\n"
                            "expect shown element 2\n"
                            "expect var 7 1\n"
                            "expect reached 2\n");
    EXPECT_EQ(r.expectations, 4);
    EXPECT_EQ(r.failures, 3);
    // Ends the test here if the number is wrong, since the checks below index into errors.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "s.txt:3: expected the needle of element 1 to show 3, got 2\n");
    EXPECT_EQ(errors[1], "s.txt:4: expected element 2 shown, but it is hidden (image_flags "
                         "0x40000006)\n");
    EXPECT_EQ(errors[2], "s.txt:6: expected the last click to reach mouse list entry 2, it "
                         "reached no mouse area\n");
}

TEST_F(RunnerTest, KeyEventsAreExpectedOneAtATime) {
    // The test gauge sends none; a key expectation finds none.
    const RunResult r = run("update\nexpect no key\nexpect key 5 0\n");
    EXPECT_EQ(r.failures, 1);
    ASSERT_EQ(errors.size(), 1u);
    // The event is written in hexadecimal and its value in decimal, whichever way the scenario
    // gave them: 5 becomes 0x5.
    EXPECT_EQ(errors[0], "s.txt:3: expected key event 0x5 with value 0, but none was sent\n");
}

TEST_F(RunnerTest, ExpectCallsComparesTheServicesOfThePreviousCommand) {
    // An expectation does not count as the previous command, so two in a row see the same calls.
    // The same click is made twice: it reaches entry 2 without calling a service, and after the
    // kill, which unregisters the mouse areas, it reaches none.
    const RunResult r = run("update\n"
                            "expect calls update_elements read_variable\n"
                            "expect calls update_elements read_variable\n" // still the update's
                            "call query\n"
                            "expect calls query_elements\n"
                            "click 2 2\n"
                            "expect calls none\n"
                            "expect reached 2\n"
                            "call kill\n"
                            "expect calls kill_elements unregister_mouse_rects\n"
                            "click 2 2\n"
                            "expect reached none\n");
    EXPECT_EQ(r.failures, 0) << (errors.empty() ? "" : errors[0]);
}

TEST_F(RunnerTest, PixelsAreCheckedInTheLastFrame) {
    // Must be set before run, which copies it into the options.
    out_dir = FRAMES_DIR;
    // The last two lines ask for the same colour of the same pixel. The drawn colour is slightly
    // off, so it passes within 1 and fails the exact match: that is the one failure expected.
    const RunResult r = run("set 9 2\nupdate\ndraw runner_test.png\n"
                            "expect pixel 16 1 250 120 0\n"
                            "expect pixel 0 0 110 110 110\n"
                            "expect pixel 5 8 11 20 30 within 1\n"
                            "expect pixel 5 8 11 20 30\n");
    EXPECT_EQ(r.failures, 1);
    EXPECT_EQ(r.frames, 1);
}

TEST_F(RunnerTest, CommandsThatCannotBeCarriedOutStopTheRun) {
    struct Case {
        const char* text;
        const char* message;
        // Used by the cases that name no folder of their own. /dev is given for 'draw full'
        // because Linux's /dev/full fails writes as a full disk would.
        const char* out_dir = "";
    } cases[] = {
        {"expect pixel 0 0 0 0 0\n", "s.txt:1: no frame has been drawn yet (add a 'draw' first)"},
        {"expect shown element 9\n",
         "s.txt:1: the gauge has no element 9 (it has 3, numbered from 0)"},
        {"expect shown bitmap 0x3000\n", "s.txt:1: no element of the gauge shows bitmap 0x3000"},
        {"expect needle element 2 value 0\n", "s.txt:1: element 2 is not a needle"},
        {"call kill\nupdate\n",
         "s.txt:2: cannot update: the gauge is not installed (add 'call install' first)"},
        {"call install\n",
         "s.txt:1: cannot install: the gauge is installed already (add 'call kill' first)"},
        {"draw no/such/folder/x.png\n",
         "s.txt:1: no/such/folder/x.png: cannot write the frame: no such folder"},
        {"draw full\n",
         "s.txt:1: /dev/full: cannot write the frame: the disk is full; make room on it, or "
         "write to another disk",
         "/dev"},
        {"draw aux.png\n", "s.txt:1: aux.png: cannot use this name for the frame: Windows takes "
                           "aux.png for its device AUX whatever the folder or extension, not "
                           "for a file; choose another name"},
        {"draw .\n", "s.txt:1: " FRAMES_DIR "/.: cannot write the frame: it is a folder",
         FRAMES_DIR},
    };
    for (const Case& c : cases) {
        // gtest calls SetUp once for the test, not once for each case. A case such as 'call kill'
        // changes the host, so the next one gets a new gauge and host.
        SetUp();
        out_dir = c.out_dir;
        EXPECT_EQ(run_error(c.text), c.message) << c.text;
    }
}

TEST_F(RunnerTest, AFrameThatIsNotWrittenIsNotCounted) {
    out_dir = "/dev";
    // Asks just that the run stopped; the exact message is checked in the test above.
    EXPECT_NE(run_error("draw full\n"), "(ran)");
    // The run stopped before counting it; a written one is counted.
    out_dir = FRAMES_DIR;
    // The same host runs again after the error. A frame counted in the stopped run and carried
    // over would make this 2.
    const RunResult r = run("draw counted.png\n");
    EXPECT_EQ(r.frames, 1);
}

TEST_F(RunnerTest, ALongRunKeepsOnlyTheCallsItsExpectationsCanAskFor) {
    // Ten million updates would keep 20 million records (update_elements,
    // read_variable) and more than a 32-bit program's memory. LONG_RUN_UPDATES
    // gives a shorter run for the slow checkers (valgrind): the same proof,
    // as nothing kept grows with the count.
    long updates = 10'000'000;
    if (const char* text = std::getenv("LONG_RUN_UPDATES")) {
        // Text that is not a number gives 0 and is stopped by the check below. A number above
        // 10000000 would be refused by the parser as a count of updates.
        updates = std::strtol(text, nullptr, 10);
    }
    ASSERT_GE(updates, 1000) << "LONG_RUN_UPDATES";
    const std::string n = std::to_string(updates);
    const RunResult r = run("update " + n +
                            "\n"
                            "expect calls update_elements read_variable\n"
                            "update\n"
                            "expect calls update_elements read_variable\n");
    // Kept: the last update's three calls and the final kill's.
    EXPECT_LT(host->calls().size(), 10u);
    EXPECT_EQ(r.expectations, 2);
    // The first expectation fails, since it names two services and the long update made two for
    // each of its steps. The single update after it makes just those two, so the second holds: the
    // records start afresh with each command.
    EXPECT_EQ(r.failures, 1);
    ASSERT_EQ(errors.size(), 1u);
    // With 1000 updates there are 2000 service calls: three are listed and 2000 - 3 = 1997 are
    // given as more. The value callback, value_fn, appears in the counts by name but is not one of
    // the 2000.
    EXPECT_EQ(errors[0], "s.txt:2: expected service calls: update_elements read_variable; got: "
                         "update_elements read_variable update_elements ... and " +
                             std::to_string(2 * updates - 3) + " more (" +
                             std::to_string(2 * updates) +
                             " service calls in all; calls by name: update_elements " + n +
                             " value_fn " + n + " read_variable " + n + ")\n");
}

TEST_F(RunnerTest, CallsAreCountedByNameBeyondTheOnesKept) {
    // This test drives the host directly, without a scenario, so it has to start the module and
    // install the gauge itself, in that order.
    host->module_start();
    host->install(0);
    // Drops what the install recorded, so that the totals below come from the 1000 updates alone.
    host->clear_calls();
    host->set_call_limit(2);
    for (int i = 0; i < 1000; ++i) {
        host->update();
    }
    EXPECT_EQ(host->calls().size(), 4u); // two services and two value callbacks
    // Two services in each of 1000 updates: the totals go on past the limit, though the records do
    // not.
    EXPECT_EQ(host->services_called(), 2000u);
    ASSERT_EQ(host->call_counts().size(), 3u);
    // The name is a C string, so its characters are compared, not its address.
    EXPECT_STREQ(host->call_counts()[0].first, "update_elements");
    EXPECT_EQ(host->call_counts()[0].second, 1000u);
    EXPECT_EQ(host->call_counts()[1].second, 1000u);
    EXPECT_EQ(host->call_counts()[2].second, 1000u);
}

TEST_F(RunnerTest, AGaugeFaultNamesTheLineThatLedToIt) {
    // The tree changes after loading: its second child is no element at all.
    test_gauge::children[1] = reinterpret_cast<ElementHeader*>(&test_gauge::lamp_var);
    // Room for "0x", the eight digits of a 32-bit number and the closing zero.
    char where[16];
    std::snprintf(where, sizeof where, "0x%X",
                  unsigned(reinterpret_cast<std::uintptr_t>(&test_gauge::lamp_var)));
    EXPECT_EQ(run_error("update\ndraw x.png\n"),
              std::string("s.txt:2: test.gau: during the gauge's draw routine: the element tree "
                          "changed: ") +
                  where + " was not in it at load");
}

} // namespace
} // namespace gaugeview
