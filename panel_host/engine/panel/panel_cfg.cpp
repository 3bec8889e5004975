// panel_cfg.cpp - reads a panel window's section out of a panel.cfg.

#include "panel_cfg.h"

#include <algorithm>
#include <charconv>

#include "engine/base/file_names.h"
#include "lib/formats/text_escape.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

namespace {

// Turns the text of a panel.cfg into one window's gauges, keys and warnings. A file is checked,
// read and decoded, then parse_panel_window takes it line by line, with a SectionReading carrying
// the current section and the window built so far from one line to the next. A gauge line that
// cannot be understood ends the reading with a PanelCfgError, while doubtful numbering only adds a
// warning. The gauges are sorted by number after the last line, and only then searched for gaps.
// The pieces passed between the helpers are views into the text, which must outlive them.
constexpr int MAX_COORDINATE = 100000;
// Gauge numbers as the simulator writes them: two digits.
constexpr std::size_t NUMBER_DIGITS = 2;
// Four digits reach 9999 at most, so the conversion in read_gauge cannot overflow an int and its
// result goes unchecked.
constexpr std::size_t MAX_NUMBER_DIGITS = 4;

// A text of the panel.cfg as a message shows it: in its letters, only
// control characters (a NUL, an escape) written \xHH, so that the message
// is whole and the terminal shows text.
std::string shown_text(std::string_view text) {
    return formats::escaped_controls(text);
}

// Writes the last two digits only: 7 gives gauge07, but 123 would give gauge23, so callers pass
// numbers from 0 to 99.
std::string two_digit_key(int number) {
    return std::string("gauge") + char('0' + number / 10 % 10) + char('0' + number % 10);
}

std::string_view trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f'; };
    while (!s.empty() && space(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && space(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::optional<int> whole_number(std::string_view s) {
    s = trim(s);
    // std::from_chars accepts a minus sign but no plus, so a leading plus is taken off first and
    // "+5" reads as 5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The conversion must use up the whole text: "12px" stops at the p and "1.5" at the point, and
    // both are refused instead of being read as 12 and 1.
    if (s.empty() || error != std::errc() || end != s.data() + s.size() ||
        value < -MAX_COORDINATE || value > MAX_COORDINATE) {
        return std::nullopt;
    }
    return value;
}

// Gives at least one part, even for an empty text, so parts[0] can be read without a test. Empty
// fields are kept: "a,,b" gives three parts, the middle one empty, and the field count stays true
// to the commas.
std::vector<std::string_view> split_commas(std::string_view s) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto comma = s.find(',');
        parts.push_back(trim(s.substr(0, comma)));
        if (comma == std::string_view::npos) {
            return parts;
        }
        s.remove_prefix(comma + 1);
    }
}

// The digits of a gaugeNN key: "gauge" then one or more digits, any case.
std::optional<std::string_view> gauge_digits(std::string_view key) {
    // Six is the five letters and at least one digit; a bare "gauge" is no gauge key and goes on
    // to read_window_key.
    if (key.size() < 6 || !same_name(key.substr(0, 5), "gauge")) {
        return std::nullopt;
    }
    const std::string_view digits = key.substr(5);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return digits;
}

PanelGaugeLine parse_gauge_line(std::string_view key, std::string_view value, int number, int line,
                                const std::string& where) {
    PanelGaugeLine g;
    g.line = line;
    g.number = number;
    g.key = shown_text(key);
    g.text = shown_text(value);
    // Builds the error for the caller to throw. It reads g when it is called, so the key and text
    // must be set before its first use.
    const auto bad = [&](const std::string& problem) {
        return PanelCfgError(where + ": " + g.key + "=" + g.text + ": " + problem +
                             " (a gauge line reads name, x, y or name, x, y, width, height)");
    };
    const std::vector<std::string_view> parts = split_commas(value);
    if (parts.size() != 3 && parts.size() != 5) {
        throw bad(std::to_string(parts.size()) + (parts.size() == 1 ? " field" : " fields"));
    }
    std::string_view name = parts[0];
    const auto mark = name.find_first_of("!.");
    // Cut at '!' alone, where mark also stops at a dot, because the test for .gau needs the dot
    // still in place.
    const std::string_view file_part = trim(name.substr(0, name.find('!')));
    // This must come before the split at mark, or "Foo.gau" would pass as library Foo with a gauge
    // named gau. For "Foo.gau!Bar" the file part is "Foo.gau", and the message proposes "Foo!Bar"
    // followed by the line's own numbers.
    if (file_part.size() > 4 && same_name(file_part.substr(file_part.size() - 4), ".gau")) {
        std::string meant = g.key + "=" +
                            shown_text(trim(file_part.substr(0, file_part.size() - 4))) +
                            shown_text(name.substr(file_part.size()));
        for (std::size_t i = 1; i < parts.size(); ++i) {
            meant += ", " + shown_text(parts[i]);
        }
        throw bad("the library is named without its .gau: " + meant);
    }
    // The first '!' or '.' parts library from gauge, and later ones stay in the gauge's name:
    // "Foo!A.B" is library Foo, gauge A.B. Without a mark the whole field is the library and
    // gauge_name is left unset here.
    if (mark != std::string_view::npos) {
        const std::string_view gauge = trim(name.substr(mark + 1));
        if (gauge.empty()) {
            throw bad(std::string("no gauge name after '") + name[mark] + "'");
        }
        g.gauge_name = shown_text(gauge);
        name = trim(name.substr(0, mark));
    }
    if (name.empty()) {
        throw bad("no library name");
    }
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would count
        // as control characters and names with accented letters would be refused.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (control || name.find_first_of("/\\:*?\"<>|") != std::string_view::npos) {
        throw bad("the library name '" + shown_text(name) +
                  "' is not a plain file name (no folders, no wildcards, no control characters)");
    }
    g.library = std::string(name);
    // Indexed like parts, so a message can name the field at fault; index 0, the gauge's name, is
    // not visited by the loop below.
    static const char* const field_names[] = {"", "x", "y", "width", "height"};
    int numbers[5] = {};
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const auto n = whole_number(parts[i]);
        if (!n) {
            throw bad(std::string(field_names[i]) + " '" + std::string(parts[i]) +
                      "' is not a whole number from -100000 to 100000");
        }
        // Only width and height must be positive; x and y may be zero or negative.
        if (i >= 3 && *n <= 0) {
            throw bad(std::string(field_names[i]) + " " + std::to_string(*n) +
                      " is not a positive size");
        }
        numbers[i] = *n;
    }
    g.x = numbers[1];
    g.y = numbers[2];
    // With three fields the width and height are left as PanelGaugeLine sets them.
    if (parts.size() == 5) {
        g.width = numbers[3];
        g.height = numbers[4];
    }
    return g;
}

// ------------------------------------------------------------ lines

// The text without a UTF-8 byte-order mark at its start.
std::string_view without_byte_order_mark(std::string_view text) {
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    if (text.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    return text;
}

// Takes the next line off the text, without its end. Lines end in CR LF,
// LF or a CR alone.
std::string_view take_line(std::string_view& text) {
    const auto end = text.find_first_of("\r\n");
    const std::string_view raw = text.substr(0, end);
    // A last line without an end takes all that remains. Otherwise at least the line end is
    // removed, so a loop that runs until the text is empty comes to a stop. For "a\r\nb" end is 1
    // and skip goes from 2 to 3, leaving "b"; without the extra step the LF would count as a blank
    // line and put later line numbers out.
    std::size_t skip = end == std::string_view::npos ? text.size() : end + 1;
    if (end != std::string_view::npos && text[end] == '\r' && end + 1 < text.size() &&
        text[end + 1] == '\n') {
        ++skip;
    }
    text.remove_prefix(skip);
    return raw;
}

// A line as read: comments run from // or ; to the end of the line, and
// outer spaces do not count.
std::string_view without_comment(std::string_view raw) {
    // A mark that is not found gives npos, the largest value, so the minimum is the earlier mark,
    // or npos and thus the whole line when there is neither.
    const auto comment = std::min(raw.find("//"), raw.find(';'));
    return trim(raw.substr(0, comment));
}

// ------------------------------------------------------------ the section

// Where a reading of the panel.cfg stands: the line, the section it is in,
// the window read so far.
struct SectionReading {
    // Its cfg_file and section must be filled in before the first line is read: section headers
    // are compared with the one, and messages begin with the other.
    PanelWindow window;
    int line = 0;
    bool inside = false;    // in the window's section
    bool in_titles = false; // in [Window Titles]
    // Stays true after the section ends, so that a section with no lines in it is told from one
    // that is absent.
    bool found = false;
    int beyond_two_digits = 0; // lines of numbers above 99
};

// A [name] line: the section the lines after it belong to.
void enter_section(SectionReading& r, std::string_view s) {
    const auto close = s.find(']');
    // The name starts at index 1, so its length is close - 1: 8 for "[Window00]", where close is
    // 9. Without a closing bracket the name runs to the end of the line.
    const std::string_view name =
        trim(s.substr(1, close == std::string_view::npos ? s.npos : close - 1));
    r.inside = same_name(name, r.window.section);
    r.in_titles = same_name(name, "Window Titles");
    // A section that appears twice is read both times into the same window, but section_line keeps
    // the first place.
    if (r.inside && !r.found) {
        r.found = true;
        r.window.section_line = r.line;
    }
}

// A line of [Window Titles]: the window's title where its key is the
// section's name.
void read_title(SectionReading& r, std::string_view key, std::string_view value) {
    // Works whether the titles stand before or after the window's section, as only the section's
    // name is needed. An empty value does not wipe out a title read earlier.
    if (same_name(key, r.window.section) && !value.empty()) {
        r.window.title = std::string(value);
    }
}

// ------------------------------------------------------------ gauge numbers

// A gaugeNN number that the simulator may read otherwise than it is
// written: above 99 (warned of once, at the first such line), or not of two
// digits.
void warn_of_numbering(SectionReading& r, std::string_view key, std::size_t digits, int number,
                       const std::string& where) {
    if (number > 99) {
        if (r.beyond_two_digits++ == 0) {
            r.window.warnings.push_back(
                where + ": warning: " + shown_text(key) +
                ": gauge numbers above 99 (this line's and those of the lines of such "
                "numbers after it) are beyond the two digits the simulator numbers its "
                "gauges with; gaugeview draws them, the simulator may not");
        }
    } else if (digits != NUMBER_DIGITS) {
        r.window.warnings.push_back(where + ": warning: " + shown_text(key) +
                                    ": gauge numbers are written with two digits: did you "
                                    "mean " +
                                    two_digit_key(number) + "?");
    }
}

// A gaugeNN line of the window's section: warned of and passed over with
// too many digits, else read into the window's gauges, at most
// MAX_WINDOW_GAUGES of them and each number once.
void read_gauge(SectionReading& r, std::string_view key, std::string_view digits,
                std::string_view value, const std::string& where) {
    // Tested before the conversion, which relies on the digit limit. A line passed over here is
    // not stored and so does not count towards MAX_WINDOW_GAUGES.
    if (digits.size() > MAX_NUMBER_DIGITS) {
        r.window.warnings.push_back(
            where + ": warning: " + shown_text(key) + ": a gauge number of more than " +
            std::to_string(MAX_NUMBER_DIGITS) +
            " digits; the line is not read (the simulator numbers a window's gauges "
            "with two digits, gauge00, gauge01, ...)");
        return;
    }
    if (r.window.gauges.size() >= MAX_WINDOW_GAUGES) {
        throw PanelCfgError(where + ": " + shown_text(key) + ": more than " +
                            std::to_string(MAX_WINDOW_GAUGES) + " gauges in [" + r.window.section +
                            "]; gaugeview draws at most " + std::to_string(MAX_WINDOW_GAUGES) +
                            " in one window");
    }
    int number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    warn_of_numbering(r, key, digits.size(), number, where);
    PanelGaugeLine g = parse_gauge_line(key, value, number, r.line, where);
    // Numbers are compared by value, not by how they are written: gauge1 and gauge01 are both
    // number 1, and the second is refused.
    for (const PanelGaugeLine& other : r.window.gauges) {
        if (other.number == g.number) {
            throw PanelCfgError(where + ": " + g.key + " gives gauge number " +
                                std::to_string(g.number) + " again (line " +
                                std::to_string(other.line) + " gave it first)");
        }
    }
    r.window.gauges.push_back(std::move(g));
}

// One line, its comment and outer spaces removed: a section's name, or a
// key line of the window's section or of [Window Titles].
void read_line(SectionReading& r, std::string_view s) {
    if (s.empty()) {
        return;
    }
    // Tested before the search for '=', so a header such as [a=b] is still a header.
    if (s.front() == '[') {
        enter_section(r, s);
        return;
    }
    const auto equals = s.find('=');
    if ((!r.inside && !r.in_titles) || equals == std::string_view::npos) {
        return; // not a key line: the simulator passes over it
    }
    const std::string_view key = trim(s.substr(0, equals));
    const std::string_view value = trim(s.substr(equals + 1));
    // Title lines leave here, before the keys are interpreted; a title whose key is "file" must
    // not become the background.
    if (r.in_titles) {
        read_title(r, key, value);
        return;
    }
    const std::string where = r.window.cfg_file + ":" + std::to_string(r.line);
    if (same_name(key, "file")) {
        r.window.background = std::string(value);
        r.window.background_line = r.line;
    } else if (const auto digits = gauge_digits(key)) {
        read_gauge(r, key, *digits, value, where);
    } else {
        read_window_key(key, value, where, r.line, r.window.keys, r.window.warnings);
    }
}

// The simulator reads gauge00, gauge01, ... in turn: a number left out
// is most likely a line renumbered by hand. The gauges are in order of
// their numbers.
void warn_of_gaps(PanelWindow& window) {
    // Needs the gauges sorted and their numbers unique. For gauges 0, 1 and 4 the expected number
    // at the third is 2, so the warning names gauge02 to gauge03; expected then moves to 5, and
    // the same gap is not told again at later gauges.
    int expected = 0;
    for (const PanelGaugeLine& g : window.gauges) {
        if (g.number != expected && expected <= 99) {
            const std::string missing =
                g.number == expected + 1
                    ? two_digit_key(expected)
                    : two_digit_key(expected) + " to " + two_digit_key(std::min(g.number - 1, 99));
            window.warnings.push_back(window.cfg_file + ":" + std::to_string(g.line) +
                                      ": warning: " + g.key + ": the gauge numbers leave out " +
                                      missing +
                                      ", and the simulator reads a window's gauges from gauge00 "
                                      "up without gaps: did you mean " +
                                      two_digit_key(expected) + "?");
        }
        expected = g.number + 1;
    }
}

} // namespace

PanelWindow parse_panel_window(std::string_view text, const std::string& cfg_file,
                               const std::string& section) {
    SectionReading r;
    r.window.cfg_file = cfg_file;
    r.window.section = section;
    // The loop below eats text up, so the whole is kept for refuse_empty_panel_cfg, which walks it
    // from the start.
    const std::string_view whole = text;
    text = without_byte_order_mark(text);
    while (!text.empty()) {
        const std::string_view raw = take_line(text);
        ++r.line;
        read_line(r, without_comment(raw));
    }
    if (!r.found) {
        // Throws when the file has no content at all, and otherwise returns, so the message about
        // the missing section is kept for files that hold something.
        refuse_empty_panel_cfg(whole, cfg_file);
        throw PanelCfgError(cfg_file + ": no section [" + section + "]");
    }
    std::stable_sort(
        r.window.gauges.begin(), r.window.gauges.end(),
        [](const PanelGaugeLine& a, const PanelGaugeLine& b) { return a.number < b.number; });
    warn_of_gaps(r.window);
    // A member of a local variable is not moved on return by itself; without std::move the window
    // would be copied.
    return std::move(r.window);
}

void refuse_empty_panel_cfg(std::string_view text, const std::string& cfg_file) {
    const bool no_bytes = text.empty();
    text = without_byte_order_mark(text);
    while (!text.empty()) {
        // One line with content is enough to return quietly, whatever it says.
        if (!without_comment(take_line(text)).empty()) {
            return;
        }
    }
    throw PanelCfgError(cfg_file + ": the file is empty" +
                        (no_bytes ? "" : " (it holds only blank lines and comments)") +
                        ": a panel.cfg names its windows in sections such as [Window00]");
}

// This and the three functions after it lend out the rules used above, so that code walking a
// panel.cfg on its own cuts lines, comments and gauge keys just as parse_panel_window does.
std::string_view panel_cfg_without_byte_order_mark(std::string_view text) {
    return without_byte_order_mark(text);
}

std::string_view take_panel_cfg_line(std::string_view& text) {
    return take_line(text);
}

std::string_view panel_cfg_line_content(std::string_view raw) {
    return without_comment(raw);
}

std::optional<std::string_view> panel_gauge_key_digits(std::string_view key) {
    return gauge_digits(key);
}

InputFile panel_cfg_file(const std::string& path) {
    try {
        return InputFile::check(path, "the panel.cfg", MAX_CFG_BYTES);
    } catch (const FileError& error) {
        // File errors are turned into PanelCfgError here and in read_panel_cfg_decoded, so callers
        // can catch a file that cannot be read and one that cannot be parsed alike.
        throw PanelCfgError(error.what());
    }
}

DecodedText read_panel_cfg_decoded(const InputFile& cfg) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = cfg.read();
    } catch (const FileError& error) {
        throw PanelCfgError(error.what());
    }
    DecodedText decoded =
        decoded_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // A refused decoding carries its reason in place of usable text, so it must be tested before
    // the text is handed on.
    if (decoded.refused) {
        throw PanelCfgError(cfg.path() + ": " + *decoded.refused);
    }
    return decoded;
}

std::string read_panel_cfg_text(const InputFile& cfg) {
    return read_panel_cfg_decoded(cfg).text;
}

PanelWindow load_panel_window(const InputFile& cfg, const std::string& section) {
    const DecodedText decoded = read_panel_cfg_decoded(cfg);
    PanelWindow window = parse_panel_window(decoded.text, cfg.path(), section);
    // The parser sees decoded text only, so the form and code page the file was stored in are
    // added afterwards.
    window.text_form = decoded.form;
    window.code_page = decoded.code_page;
    return window;
}

PanelWindow load_panel_window(const std::string& cfg_path, const std::string& section) {
    return load_panel_window(panel_cfg_file(cfg_path), section);
}

// Lists the section headers and the keys of titles that are not empty, with line numbers counted
// from 1 as in parse_panel_window. A repeated section is listed each time, and an empty text gives
// empty lists instead of an error.
PanelCfgNames read_panel_cfg_names(std::string_view text) {
    PanelCfgNames names;
    text = without_byte_order_mark(text);
    bool in_titles = false;
    for (int line = 1; !text.empty(); ++line) {
        const std::string_view s = without_comment(take_line(text));
        if (!s.empty() && s.front() == '[') {
            const auto close = s.find(']');
            const std::string_view name =
                trim(s.substr(1, close == std::string_view::npos ? s.npos : close - 1));
            names.sections.push_back({std::string(name), line});
            in_titles = same_name(name, "Window Titles");
        } else if (in_titles && s.find('=') != std::string_view::npos) {
            const std::string_view key = trim(s.substr(0, s.find('=')));
            if (!trim(s.substr(s.find('=') + 1)).empty()) {
                names.titles.push_back({std::string(key), line});
            }
        }
    }
    return names;
}

} // namespace gaugeview
