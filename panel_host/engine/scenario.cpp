// scenario.cpp - reads the scenario language into commands.

#include "scenario.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "frame/panel_codes.h"

namespace gaugeview {

namespace {

// Text is cut into lines, each line into words, and each command line into one Command holding its
// line number, raw text and parsed action. A Line carries the words and a cursor; the parsing
// functions take it by reference and move the cursor past what they understand, so the order of
// their calls is the grammar. A misfit throws ScenarioError with file and line number, so a caller
// gets a whole scenario or none. The name table serves both the parsing and the labels used in
// messages.
constexpr double METRES_PER_FOOT = 0.3048;
constexpr int MAX_COUNT = 10'000'000;

// The last number is how many of the variable's units make a metre; 0 marks a variable that is no
// length, for which length() refuses a unit.
const std::vector<VariableName> NAMES = {
    {"altitude", ALTITUDE_TOKEN, "altitude, metres", 1.0},
    {"ground", GROUND_ELEVATION_TOKEN, "ground elevation, 1/256 metre", 256.0},
    {"flaps", FLAP_TOKEN, "flap variable", 0.0},
};

// The words are fixed at construction and only next_ moves, forward one word at a time, so a
// reference from peek() stays good while the Line lives.
class Line {
  public:
    // Everything from the first '#' is dropped, even inside a word: 'draw a#b.png' leaves 'draw'
    // and 'a'. Without a '#', find gives npos and substr keeps the whole text.
    Line(const std::string& text, const std::string& where) : where_(where) {
        std::istringstream in(text.substr(0, text.find('#')));
        std::string word;
        while (in >> word) {
            words_.push_back(word);
        }
    }

    bool empty() const { return words_.empty(); }
    bool done() const { return next_ == words_.size(); }
    // Gives an empty string at the end of the line, which no split word can equal, so callers can
    // compare without asking done() first.
    const std::string& peek() const {
        static const std::string none;
        return done() ? none : words_[next_];
    }

    // Marked noreturn so that functions with a result may end in a call to it.
    [[noreturn]] void fail(const std::string& problem) const {
        throw ScenarioError(where_ + ": " + problem);
    }

    // The message quotes the word before the cursor, so one must exist: a blank line must not get
    // this far, and parse_scenario skips those.
    std::string word(const std::string& what) {
        if (done()) {
            fail("expected " + what + " after '" + words_[next_ - 1] + "'");
        }
        return words_[next_++];
    }

    // Steps over the word only on a match; otherwise the cursor stays and the caller may try
    // another word, which is how optional parts are read.
    bool accept(const std::string& keyword) {
        if (!done() && words_[next_] == keyword) {
            ++next_;
            return true;
        }
        return false;
    }

    void keyword(const std::string& keyword) {
        const std::string got = word("'" + keyword + "'");
        if (got != keyword) {
            fail("expected '" + keyword + "', found '" + got + "'");
        }
    }

    double number(const std::string& what) {
        const std::string text = word(what);
        double value = 0.0;
        if (!parse_number(text, value)) {
            fail("expected " + what + ", found '" + text + "'");
        }
        return value;
    }

    // Reads through a double, so '1e3' and '0x10' count as 1000 and 16. NaN fails the floor
    // comparison because it equals nothing; infinity passes it but falls to the range check.
    std::int64_t integer(const std::string& what, std::int64_t lo, std::int64_t hi) {
        const std::string text = word(what);
        double value = 0.0;
        if (!parse_number(text, value) || value != std::floor(value)) {
            fail("expected " + what + " (a whole number), found '" + text + "'");
        }
        // The range is checked before the cast, since casting a double that does not fit an
        // int64_t is undefined.
        if (value < double(lo) || value > double(hi)) {
            fail(what + " " + text + " is out of range (" + std::to_string(lo) + " to " +
                 std::to_string(hi) + ")");
        }
        return static_cast<std::int64_t>(value);
    }

    // Run after a command is parsed, this refuses leftover words, such as a second number after
    // 'update 5'.
    void end() {
        if (!done()) {
            fail("unexpected '" + words_[next_] + "' at the end of the line");
        }
    }

    // Numbers: decimal, hexadecimal integers and floats ("0x49", "0x1.8p3"),
    // "nan" and "inf", with an optional sign.
    static bool parse_number(const std::string& text, double& value) {
        std::size_t at = 0;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negative = text[at] == '-';
            ++at;
        }
        auto format = std::chars_format::general;
        // from_chars takes neither a plus sign nor a 0x prefix, so both are stripped by hand and
        // the prefix selects the hex format: '-0x10' is noted as negative, read as '10' in hex,
        // and gives -16.
        if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
            format = std::chars_format::hex;
            at += 2;
        }
        // from_chars would accept a minus itself, so a second sign, as in '--5' or '0x-5', has to
        // be refused here.
        if (at >= text.size() || text[at] == '+' || text[at] == '-') {
            return false;
        }
        const char* first = text.data() + at;
        const char* last = text.data() + text.size();
        const auto result = std::from_chars(first, last, value, format);
        // Stopping short of the end means trailing characters, as in '12abc'; a value beyond a
        // double's range, such as 1e999, comes back as an error.
        if (result.ec != std::errc{} || result.ptr != last) {
            return false;
        }
        if (negative) {
            value = -value;
        }
        return true;
    }

  private:
    std::string where_;
    std::vector<std::string> words_;
    std::size_t next_ = 0;
};

// Names are tried first, then a whole number from 1 to 0xFFFFFFFF, so '0x49' gives token 73
// whether or not NAMES has a row for it.
std::uint32_t variable_token(Line& line) {
    const std::string text = line.word("a variable");
    for (const VariableName& n : NAMES) {
        if (text == n.name) {
            return n.token;
        }
    }
    double value = 0.0;
    if (Line::parse_number(text, value) && value == std::floor(value) && value >= 1 &&
        value <= 0xFFFFFFFF) {
        return static_cast<std::uint32_t>(value);
    }
    line.fail("unknown variable '" + text +
              "' (use altitude, ground, flaps or a token number such as 0x49)");
}

// A length with an optional unit, in the variable's own units.
double length(Line& line, std::uint32_t token, const std::string& what) {
    const double value = line.number(what);
    const std::string& unit = line.peek();
    // Another word, such as 'to' or 'within', is left for the caller, and the number is taken to
    // be in the variable's own units.
    if (unit != "m" && unit != "ft") {
        return value;
    }
    line.word("a unit");
    double per_metre = 0.0;
    // Matching by token rather than by the word written lets a variable given by number take units
    // too, if NAMES has it.
    for (const VariableName& n : NAMES) {
        if (n.token == token) {
            per_metre = n.per_metre;
        }
    }
    if (per_metre == 0.0) {
        line.fail("the unit '" + unit + "' does not apply to " + variable_label(token));
    }
    // For ground, '100 ft' gives 100 * 0.3048 * 256 = 7802.88; for altitude it gives 30.48.
    return unit == "m" ? value * per_metre : value * METRES_PER_FOOT * per_metre;
}

Selector selector(Line& line) {
    const std::string how = line.word("'element N' or 'bitmap ID'");
    if (how == "element") {
        return Selector{false, std::uint32_t(line.integer("an element number", 0, 100000))};
    }
    if (how == "bitmap") {
        return Selector{true, std::uint32_t(line.integer("a bitmap id", 0, 0xFFFFFFFF))};
    }
    line.fail("expected 'element N' or 'bitmap ID', found '" + how + "'");
}

double tolerance(Line& line) {
    if (!line.accept("within")) {
        return 0.0;
    }
    const double within = line.number("a tolerance");
    // Written as a negated >= so that NaN, which parse_number accepts, is refused too.
    if (!(within >= 0.0)) {
        line.fail("a tolerance cannot be negative");
    }
    return within;
}

// The first word picks the kind of expectation and so the type held in the Action. Leftover words
// are not checked here but by end() in parse_scenario.
Action parse_expect(Line& line) {
    const std::string what = line.word("what to expect");
    if (what == "var") {
        ExpectVariable e{};
        e.token = variable_token(line);
        e.value = length(line, e.token, "a value");
        e.within = 0.0;
        if (line.accept("within")) {
            // The tolerance is read as a length, so it takes a unit and scales as the value does:
            // for altitude, 'within 10 ft' is 3.048.
            e.within = std::fabs(length(line, e.token, "a tolerance"));
        }
        return e;
    }
    if (what == "needle") {
        ExpectNeedle e{};
        e.element = selector(line);
        const std::string kind = line.word("'value' or 'angle'");
        if (kind != "value" && kind != "angle") {
            line.fail("expected 'value' or 'angle', found '" + kind + "'");
        }
        e.angle = kind == "angle";
        e.expected = line.number(e.angle ? "an angle in degrees" : "a value");
        e.within = tolerance(line);
        // tolerance() gives 0 both without 'within' and for 'within 0', so an angle gets 0.05
        // degrees in either case, while a value keeps 0.
        if (e.angle && e.within == 0.0) {
            e.within = 0.05;
        }
        return e;
    }
    if (what == "shown" || what == "hidden") {
        return ExpectShown{selector(line), what == "shown"};
    }
    if (what == "key") {
        ExpectKey e{};
        e.event = std::uint32_t(line.integer("a key event number", 0, 0xFFFFFFFF));
        e.value = std::uint32_t(line.integer("a key event value", 0, 0xFFFFFFFF));
        return e;
    }
    if (what == "no") {
        line.keyword("key");
        return ExpectKey{true, 0, 0};
    }
    if (what == "calls") {
        ExpectCalls e;
        if (line.accept("none")) {
            return e;
        }
        while (!line.done()) {
            e.services.push_back(line.word("a service"));
        }
        // An empty list stands for 'none', so a bare 'expect calls' is refused rather than read as
        // that.
        if (e.services.empty()) {
            line.fail("expected the names of services, or 'none'");
        }
        return e;
    }
    if (what == "reached") {
        if (line.accept("none")) {
            // Entries count from 1, which leaves 0 free to mean 'none'.
            return ExpectReached{0};
        }
        return ExpectReached{int(line.integer("a mouse list entry", 1, 100000))};
    }
    if (what == "pixel") {
        ExpectPixel e{};
        e.x = int(line.integer("x", 0, 100000));
        e.y = int(line.integer("y", 0, 100000));
        e.r = unsigned(line.integer("red", 0, 255));
        e.g = unsigned(line.integer("green", 0, 255));
        e.b = unsigned(line.integer("blue", 0, 255));
        e.within = 0;
        if (line.accept("within")) {
            e.within = unsigned(line.integer("a tolerance", 0, 255));
        }
        return e;
    }
    line.fail("unknown expectation '" + what +
              "' (var, needle, shown, hidden, key, no key, calls, reached, pixel)");
}

Action parse_command(Line& line) {
    const std::string command = line.word("a command");
    if (command == "set") {
        SetCommand c{};
        c.token = variable_token(line);
        c.value = length(line, c.token, "a value");
        return c;
    }
    if (command == "ramp") {
        RampCommand c{};
        c.token = variable_token(line);
        if (line.accept("from")) {
            c.from = length(line, c.token, "a starting value");
        }
        line.keyword("to");
        c.to = length(line, c.token, "a target value");
        line.keyword("over");
        c.updates = int(line.integer("a number of updates", 1, MAX_COUNT));
        // The word after the count is optional and may be singular; a different word stays unread
        // and is refused by end().
        if (!line.accept("updates")) {
            line.accept("update");
        }
        return c;
    }
    if (command == "update") {
        UpdateCommand c{1};
        if (!line.done()) {
            c.count = int(line.integer("a number of updates", 1, MAX_COUNT));
        }
        return c;
    }
    if (command == "click") {
        ClickCommand c{};
        c.x = int(line.integer("x", -100000, 100000));
        c.y = int(line.integer("y", -100000, 100000));
        c.action = MOUSE_LEFT_PRESS;
        c.times = 1;
        // At most one button word is read, and before 'times': 'click 5 5 times 2 held' leaves
        // 'held' unread and fails in end(). The word 'left' only spells out the default set above.
        if (line.accept("held")) {
            c.action = MOUSE_LEFT_HELD;
        } else if (line.accept("right")) {
            c.action = MOUSE_RIGHT_PRESS;
        } else if (line.accept("mask")) {
            c.action = std::uint32_t(line.integer("a mouse action bit", 1, 0xFFFFFFFF));
        } else {
            line.accept("left");
        }
        if (line.accept("times")) {
            c.times = int(line.integer("a number of clicks", 1, MAX_COUNT));
        }
        return c;
    }
    if (command == "call") {
        const std::string name = line.word("a gauge routine");
        // Comparing with routine_name() keeps the spellings in one place; a new routine has to be
        // added to this list as well as to that switch.
        for (Routine r : {Routine::query, Routine::install, Routine::initialize, Routine::update,
                          Routine::generate, Routine::draw, Routine::kill}) {
            if (name == routine_name(r)) {
                CallCommand c{r, 0};
                // Only these two take an argument, 0 when left out; after another routine an extra
                // word is refused by end().
                if ((r == Routine::install || r == Routine::generate) && !line.done()) {
                    c.arg = std::uint32_t(line.integer("an argument", 0, 0xFFFFFFFF));
                }
                return c;
            }
        }
        line.fail("unknown gauge routine '" + name +
                  "' (query, install, initialize, update, generate, draw, kill)");
    }
    if (command == "draw") {
        // The name is a single word of the split line, so it can hold neither spaces nor '#'.
        return DrawCommand{line.word("a file name for the frame")};
    }
    if (command == "expect") {
        return parse_expect(line);
    }
    line.fail("unknown command '" + command + "' (set, ramp, update, click, call, draw, expect)");
}

} // namespace

const std::vector<VariableName>& variable_names() {
    return NAMES;
}

std::string variable_label(std::uint32_t token) {
    for (const VariableName& n : NAMES) {
        if (n.token == token) {
            return std::string(n.name) + " (variable " + std::to_string(token) + ")";
        }
    }
    return "variable " + std::to_string(token);
}

const char* routine_name(Routine routine) {
    switch (routine) {
    case Routine::query:
        return "query";
    case Routine::install:
        return "install";
    case Routine::initialize:
        return "initialize";
    case Routine::update:
        return "update";
    case Routine::generate:
        return "generate";
    case Routine::draw:
        return "draw";
    case Routine::kill:
        return "kill";
    }
    // Reached only by a value outside the cases above.
    return "?";
}

Scenario parse_scenario(const std::string& text, const std::string& file) {
    Scenario scenario{file, {}};
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted too, so the numbers in messages match those of an
        // editor.
        ++number;
        // load_scenario reads in binary, so a line ended by CR LF still carries its '\r' here;
        // without this it would stay in the text kept with the Command.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        Line line(raw, file + ":" + std::to_string(number));
        if (line.empty()) {
            continue;
        }
        Action action = parse_command(line);
        line.end();
        scenario.commands.push_back(Command{number, raw, std::move(action)});
    }
    return scenario;
}

Scenario load_scenario(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ScenarioError(path + ": cannot open the scenario file");
    }
    std::ostringstream text;
    // For an empty file this sets the failure flag of text, but str() still gives an empty string
    // and the scenario has no commands.
    text << in.rdbuf();
    return parse_scenario(text.str(), path);
}

} // namespace gaugeview
