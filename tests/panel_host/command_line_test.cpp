// command_line_test.cpp - the option table both of gaugeview's modes read
// their words through: values, switches, operands, and the messages for a
// word it cannot take.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/options/shared_options.h"

namespace gaugeview {
namespace {

// Reads lists of words with read_options into an Arguments and checks the fields it fills, the
// operands it returns, the UsageError texts and the help lines. options() builds the one row list
// for all of this: its own --out row, then the shared_options rows made for Arguments. The reader
// and option_lines both take that list, so a changed row shows in the parsing tests and in the
// usage test alike. Every reading starts from a fresh Arguments, as the reader writes straight
// into it.
struct Arguments {
    std::optional<std::string> out;
    std::optional<std::string> out_dir;
    // 1 is the lowest value --zoom and --animate-every accept, so these two need no unset state;
    // the optional fields stay empty until their option is read.
    int zoom = 1;
    bool trace = false;
    std::optional<std::string> animate;
    int animate_every = 1;
    std::optional<int> rate;
    std::optional<std::string> pictures;
    std::optional<double> call_limit;
};

std::vector<Option<Arguments>> options() {
    // --out has to stay the first row: the usage test compares the first two lines of the help as
    // text.
    std::vector<Option<Arguments>> rows = {
        {"--out", "<frame.png>", "the frame",
         [](Arguments& a, const std::string& v) { a.out = v; }},
    };
    for (const Option<Arguments>& shared : shared_options<Arguments>()) {
        rows.push_back(shared);
    }
    return rows;
}

TEST(CommandLine, OptionsSetTheirFieldsAndOperandsAreKeptInOrder) {
    Arguments a;
    // --zoom, --rate and --call-limit each use up the word after them, so 3 never becomes an
    // operand; --trace takes no value, so "two" right after it does.
    const ReadWords read = read_options(options(),
                                        {"one", "--zoom", "3", "--trace", "two", "--out", "-",
                                         "--rate", "1000", "--call-limit", "0.5"},
                                        a);
    EXPECT_FALSE(read.help);
    EXPECT_EQ(read.operands, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(a.zoom, 3);
    EXPECT_TRUE(a.trace);
    EXPECT_EQ(a.out, "-"); // a value is taken as it is, even one that looks like an option
    EXPECT_EQ(a.rate, 1000);
    // 0.5 has an exact binary form, so plain equality holds here; a value such as 0.1 would depend
    // on rounding.
    EXPECT_EQ(a.call_limit, 0.5);
}

TEST(CommandLine, HelpWordsStopTheReading) {
    for (const char* help : {"--help", "-h", "/?"}) {
        SCOPED_TRACE(help);
        Arguments a;
        // --bogus would raise a UsageError if it were read, so returning at all shows that nothing
        // after the help word is looked at.
        EXPECT_TRUE(read_options(options(), {"x.gau", help, "--bogus"}, a).help);
    }
}

TEST(CommandLine, WordsItCannotTakeAreNamedInTheMessage) {
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    // Numbers are tried just outside their range (17, 0, 0.09, 3600.5) and with trailing text (2x,
    // 2s). "nan" needs its own row because it compares false with both bounds, so a test for
    // "below 0.1 or above 3600" alone would let it through.
    const Case cases[] = {
        {{"--zoom", "2", "--zoom", "3"}, "--zoom is given twice"},
        {{"--out"}, "--out needs a value, <frame.png>"},
        {{"--bogus"}, "unknown option --bogus with --mode"},
        {{"--zoom", "17"}, "--zoom wants a number from 1 to 16, not '17'"},
        {{"--zoom", "2x"}, "--zoom wants a number from 1 to 16, not '2x'"},
        {{"--zoom", ""}, "--zoom wants a number from 1 to 16, not ''"},
        {{"--rate", "0"}, "--rate wants a number of passes a second from 1 to 1000, not '0'"},
        {{"--animate-every", "0"}, "--animate-every wants a number from 1 up, not '0'"},
        {{"--call-limit", "0.09"},
         "--call-limit wants a number of seconds from 0.1 to 3600, not '0.09'"},
        {{"--call-limit", "3600.5"},
         "--call-limit wants a number of seconds from 0.1 to 3600, not '3600.5'"},
        {{"--call-limit", "2s"},
         "--call-limit wants a number of seconds from 0.1 to 3600, not '2s'"},
        {{"--call-limit", "nan"},
         "--call-limit wants a number of seconds from 0.1 to 3600, not 'nan'"},
        {{"--call-limit", "1", "--call-limit", "2"}, "--call-limit is given twice"},
        {{"--animate", "a.png"},
         "--animate writes a GIF: give a file name ending in .gif, not 'a.png'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Arguments a;
        try {
            read_options(options(), c.words, a, "with --mode");
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << "read";
        } catch (const UsageError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(CommandLine, UsageLinesComeFromTheRows) {
    const std::string lines = option_lines(options());
    // The inner find gives the end of the first line, the outer one the end of the second, and the
    // last + 1 keeps that newline, so exactly two lines are compared.
    EXPECT_EQ(lines.substr(0, lines.find('\n', lines.find('\n') + 1) + 1),
              "  --out <frame.png>      the frame\n"
              "  --out-dir <folder>     folder for the frames' relative names (made when\n");
    // A help of several lines goes on at the help column.
    EXPECT_NE(lines.find("(made when\n                         missing)\n"), std::string::npos);
    // This help text starts on a line of its own, 25 spaces in: the column that "  --out
    // <frame.png>" and its six spaces lead to.
    EXPECT_NE(lines.find("\n                         the passes as one looping GIF\n"),
              std::string::npos);
    // Ranges and defaults come from the constants that set them.
    EXPECT_NE(lines.find("(1 to 16)"), std::string::npos);
    EXPECT_NE(lines.find("(1 to 1000, default 18)"), std::string::npos);
    EXPECT_NE(lines.find("(0.1 to 3600, default 2)"), std::string::npos);
}

} // namespace
} // namespace gaugeview
