// scenario.cpp - reads the scenario language into commands.

#include "scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/base/file_names.h"
#include "engine/base/text_decoding.h"
#include "frame/panel_codes.h"
#include "lib/formats/text_escape.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

namespace {

// Turns the text of a scenario into a list of commands and throws a ScenarioError at the first
// line it cannot read, so a caller gets the full list or none of it. load_scenario decodes the
// bytes, parse_scenario splits the text into lines, and a Line holds the words of one with a
// cursor that the parse functions move from left to right. Window and gauge prefixes are taken
// first, then the command, and Line::end() last, which makes a leftover word an error. Nothing is
// run here; ranges and units are settled before a command is stored.
constexpr int MAX_COUNT = 10'000'000;
constexpr double DEFAULT_ANGLE_TOLERANCE = 0.05; // degrees
constexpr std::size_t MAX_SHOWN_BYTES = 32;

// The words of one line and a cursor into them. The reading functions move the cursor past what
// they take, peek() and done() leave it alone, and problems are thrown through fail(), which puts
// the file and line number in front.
class Line {
  public:
    Line(const std::string& text, const std::string& where) : where_(where) {
        // Everything from the first '#' on is a comment, even inside a word, so a file name cannot
        // hold one. With no '#', find() gives npos and substr() keeps the whole line.
        std::istringstream in(text.substr(0, text.find('#')));
        std::string word;
        while (in >> word) {
            words_.push_back(word);
        }
    }

    bool empty() const { return words_.empty(); }
    bool done() const { return next_ == words_.size(); }
    const std::string& peek() const {
        // peek() returns a reference, so the end of the line needs a string that outlives the
        // call; callers can then compare the result without testing done() first.
        static const std::string none;
        return done() ? none : words_[next_];
    }

    [[noreturn]] void fail(const std::string& problem) const {
        throw ScenarioError(where_ + ": " + problem);
    }

    std::string word(const std::string& what) {
        if (done()) {
            // words_[next_ - 1] needs a word taken before. parse_scenario skips lines without
            // words, so the first word() of a line finds one and cannot get here with next_ at 0.
            fail("expected " + what + " after '" + words_[next_ - 1] + "'");
        }
        return words_[next_++];
    }

    // Takes the word only when it matches, which is how optional parts are read; on a mismatch the
    // cursor stays, so the next accept() can try another keyword.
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

    std::int64_t integer(const std::string& what, std::int64_t lo, std::int64_t hi) {
        const std::string text = word(what);
        double value = 0.0;
        // A nan fails here, since it is not equal even to itself; an infinity counts as whole and
        // is stopped by the range test below.
        if (!parse_number(text, value) || value != std::floor(value)) {
            fail("expected " + what + " (a whole number), found '" + text + "'");
        }
        if (value < double(lo) || value > double(hi)) {
            fail(what + " " + text + " is out of range (" + std::to_string(lo) + " to " +
                 std::to_string(hi) + ")");
        }
        // The range test must come before the cast, because converting a double that the integer
        // type cannot hold is undefined. The limits used in this file fit a double exactly.
        return static_cast<std::int64_t>(value);
    }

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
        // from_chars takes neither a leading '+' nor the "0x" prefix, so both are stripped by
        // hand: "-0x49" becomes a minus, the hex format and "49", which gives -73.
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negative = text[at] == '-';
            ++at;
        }
        auto format = std::chars_format::general;
        if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
            format = std::chars_format::hex;
            at += 2;
        }
        // A second sign is refused here because from_chars accepts a '-' itself and would read
        // "+-5" as -5.
        if (at >= text.size() || text[at] == '+' || text[at] == '-') {
            return false;
        }
        const char* first = text.data() + at;
        const char* last = text.data() + text.size();
        const auto result = std::from_chars(first, last, value, format);
        // The whole word must be used up, so "12abc" fails, as does a number too large for a
        // double. `value` may have changed by then and counts only when the result is true.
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

std::uint32_t variable_token(Line& line) {
    const std::string text = line.word("a variable");
    // Names are tried before numbers. A token given as a number needs no row in sim_variables(),
    // but it must be whole and from 1 to 0xFFFFFFFF; nan and inf fail these tests.
    if (const SimVariable* named = sim_variable(text)) {
        return named->token;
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
    // The unit is optional, so it is only looked at first: in `ramp altitude to 500 over 10` the
    // next word is `over` and has to stay for the caller. The reference is still good after
    // word(), which moves the cursor and leaves the stored words alone.
    const std::string& unit = line.peek();
    if (unit != "m" && unit != "ft") {
        return value;
    }
    line.word("a unit");
    const SimVariable* variable = sim_variable(token);
    if (variable == nullptr || !variable->is_length()) {
        line.fail("the unit '" + unit + "' does not apply to " + variable_label(token));
    }
    return unit == "m" ? variable->from_metres(value) : variable->from_feet(value);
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

// `within <tol>`: absent, no tolerance given (nullopt); 0 asks for an exact
// match. A tolerance is a number of 0 or more, in every expectation.
std::optional<double> tolerance(Line& line, std::optional<std::uint32_t> length_of = {}) {
    if (!line.accept("within")) {
        return std::nullopt;
    }
    const std::string text = line.peek();
    const double within =
        length_of ? length(line, *length_of, "a tolerance") : line.number("a tolerance");
    // Written as a negation so that nan is refused too; a test for `within < 0.0` would let it
    // through.
    if (!(within >= 0.0)) {
        line.fail("a tolerance is a number of 0 or more, not '" + text + "'");
    }
    return within;
}

Action parse_expect(Line& line) {
    const std::string what = line.word("what to expect");
    if (what == "var") {
        ExpectVariable e{};
        e.token = variable_token(line);
        e.value = length(line, e.token, "a value");
        // A missing tolerance becomes 0, an exact match. A given one is read with its own unit, so
        // a length in ft can have its tolerance in m.
        e.within = tolerance(line, e.token).value_or(0.0);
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
        e.within = tolerance(line).value_or(e.angle ? DEFAULT_ANGLE_TOLERANCE : 0.0);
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
        // A bare `expect calls` is an error, because an empty list already means `none`.
        if (e.services.empty()) {
            line.fail("expected the names of services, or 'none'");
        }
        return e;
    }
    if (what == "reached") {
        if (line.accept("none")) {
            return ExpectReached{0};
        }
        // Entries count from 1, which leaves 0 free to mean that no area was reached.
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

// `gaugeNN` (any case, one to four digits) before a command: the number.
std::optional<int> gauge_prefix(const std::string& word) {
    // The length test goes first: it makes begin() + 5 valid and allows four digits at most, so
    // stoi() cannot overflow. "gauge00" gives 0, while "gauge" alone is no prefix and is left to
    // be read as a command.
    if (word.size() < 6 || word.size() > 9 || !same_name(word.substr(0, 5), "gauge") ||
        !std::all_of(word.begin() + 5, word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(word.substr(5));
}

// `key shift+N`: the key that opens and closes Window(N-1).
Action parse_key(Line& line) {
    const std::string key = line.word("a key (shift+1 to shift+9)");
    if (key.size() != 7 || !same_name(key.substr(0, 6), "shift+") || key[6] < '1' || key[6] > '9') {
        line.fail("unknown key '" + key +
                  "': the keys that open and close windows are shift+1 (Window00) to shift+9 "
                  "(Window08)");
    }
    // The digit is one above the window number: shift+2 gives '2' - '1' = 1, which is Window01.
    // With `toggle` set, the `show` field is not used.
    return ShowWindowCommand{key[6] - '1', true, false};
}

Action parse_command(Line& line) {
    const std::string command = line.word("a command");
    if (command == "key") {
        return parse_key(line);
    }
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
        // At most one button word is taken, and it must come before `times`; without one the
        // action stays the left press set above.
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
        for (Routine r : {Routine::query, Routine::install, Routine::initialize, Routine::update,
                          Routine::generate, Routine::draw, Routine::kill}) {
            if (name == routine_name(r)) {
                CallCommand c{r, 0};
                // Only install and generate take an argument, 0 if it is left out. After any other
                // routine a further word stays unread, and end() rejects it.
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
        // A scenario may come from someone else: its frames go into the
        // output folder, never over a file of the user's elsewhere.
        std::string name = line.word("a file name for the frame");
        if (const std::optional<std::string> why = outside_folder(name)) {
            line.fail("the frame " + name + " would be written outside the output folder: " + *why +
                      " (a scenario writes its frames into the output folder and the "
                      "folders in it)");
        }
        return DrawCommand{std::move(name)};
    }
    if (command == "expect") {
        return parse_expect(line);
    }
    line.fail("unknown command '" + command + "' (set, ramp, update, click, call, draw, expect)");
}

} // namespace

std::string token_text(std::uint32_t token) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", token);
    return text;
}

std::string variable_label(std::uint32_t token) {
    const SimVariable* named = sim_variable(token);
    return named ? named->label() : "token " + token_text(token);
}

// parse_command matches the word after `call` against these names, so changing one changes the
// scenario language. The "?" is only for a value outside the enum.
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
    return "?";
}

Scenario parse_scenario(const std::string& text, const std::string& file) {
    Scenario scenario{file, {}};
    // Editors on Windows like to start a UTF-8 text with a byte-order mark.
    const std::string_view bom = "\xEF\xBB\xBF";
    std::istringstream in(text.starts_with(bom) ? text.substr(bom.size()) : text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // A file with Windows line ends leaves a carriage return on each line. It has to go before
        // is_text(), which would refuse it as a control character.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        const std::string where = file + ":" + std::to_string(number);
        if (!is_text(raw)) {
            const bool library = number == 1 && raw.starts_with("MZ");
            throw ScenarioError(where + ": this is not a line of text: it holds the bytes \"" +
                                escaped(raw, MAX_SHOWN_BYTES) + "\" (" +
                                (library ? "this is a Windows library, not a scenario: the gauge "
                                           "library comes first, then the scenario"
                                         : "a scenario is a text file of commands") +
                                ")");
        }
        Line line(raw, where);
        if (line.empty()) {
            continue;
        }
        std::optional<int> window;
        if (line.peek() == "window") {
            line.word("window");
            window = int(line.integer("a window number (01 for Window01)", 0, 99));
            const bool show = line.accept("show");
            // `window NN show` and `window NN hide` are complete here: the number goes into the
            // action and Command::window stays empty. Any other word falls through, and the window
            // is kept as a prefix to the gauge or command that follows.
            if (show || line.accept("hide")) {
                line.end();
                scenario.commands.push_back(
                    Command{number, raw, ShowWindowCommand{*window, false, show}, std::nullopt});
                continue;
            }
        }
        const std::optional<int> gauge = gauge_prefix(line.peek());
        if (gauge) {
            line.word("a gauge");
        }
        Action action = parse_command(line);
        line.end();
        scenario.commands.push_back(Command{number, raw, std::move(action), gauge, window});
    }
    return scenario;
}

InputFile scenario_file(const std::string& path) {
    try {
        return InputFile::check(path, "the scenario file", MAX_SCENARIO_BYTES);
    } catch (const FileError& error) {
        throw ScenarioError(error.what());
    }
}

Scenario load_scenario(const InputFile& file) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = file.read();
    } catch (const FileError& error) {
        throw ScenarioError(error.what());
    }
    // Decoding comes before parsing because parse_scenario expects UTF-8 and refuses a line that
    // is not.
    const DecodedText decoded =
        decoded_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (decoded.refused) {
        throw ScenarioError(file.path() + ": " + *decoded.refused);
    }
    return parse_scenario(decoded.text, file.path());
}

Scenario load_scenario(const std::string& path) {
    return load_scenario(scenario_file(path));
}

bool is_text(std::string_view line) {
    for (const char c : line) {
        // The cast matters where char is signed: the bytes of a UTF-8 letter beyond ASCII would be
        // negative there and be refused as below 0x20.
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && c != '\t') || b == 0x7F) {
            return false;
        }
    }
    return valid_utf8(line);
}

// max_bytes limits the bytes taken in, not the length of the result, which grows where a byte is
// written as \xNN. The "..." is added only when something was cut off.
std::string escaped(std::string_view bytes, std::size_t max_bytes) {
    std::string out = formats::escaped(bytes.substr(0, max_bytes));
    if (max_bytes < bytes.size()) {
        out += "...";
    }
    return out;
}

} // namespace gaugeview
