// panel_cfg.cpp - reads a panel window's section out of a panel.cfg.

#include "panel_cfg.h"

#include <algorithm>
#include <charconv>

#include "file_io.h"
#include "file_names.h"

namespace gaugeview {

namespace {

// Turns the text of a panel.cfg into one PanelWindow: the background file and the gauge lines of a
// single named section, ordered by gauge number. load_panel_window reads the file and hands its
// text to parse_panel_window, which walks it line by line and passes a gauge line on to
// parse_gauge_line. The small helpers return views into that text, so their results must not
// outlive it; the window copies what it keeps into strings. Bad content is reported by throwing
// PanelCfgError, and so is a file that cannot be read.
constexpr int MAX_COORDINATE = 100000;
// A panel.cfg of a whole aircraft is some kilobytes.
constexpr std::size_t MAX_CFG_BYTES = 16u << 20;

std::string_view trim(std::string_view s) {
    // Newline is not in the set because parse_panel_window has already cut the text at '\n'; '\r'
    // is, so files with CRLF line ends read the same.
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
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    int value = 0;
    // from_chars takes no leading '+', hence the strip above. It stops at the first character it
    // cannot use, so the end test below is what refuses "12px" or "3.5".
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || end != s.data() + s.size() ||
        value < -MAX_COORDINATE || value > MAX_COORDINATE) {
        return std::nullopt;
    }
    return value;
}

// Empty fields are kept, so the count reflects what was written: "a,,3" gives three parts and an
// empty string gives one empty part.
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

// gaugeNN: "gauge" then one or more digits, any case.
std::optional<int> gauge_number(std::string_view key) {
    if (key.size() < 6 || !same_name(key.substr(0, 5), "gauge")) {
        return std::nullopt;
    }
    const std::string_view digits = key.substr(5);
    // At most four digits keeps the number at 9999 or below, so from_chars cannot overflow and its
    // result needs no test. "gauge07" and "gauge7" both give 7.
    if (digits.size() > 4 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

PanelGaugeLine parse_gauge_line(std::string_view key, std::string_view value, int number, int line,
                                const std::string& where) {
    PanelGaugeLine g;
    g.line = line;
    g.number = number;
    g.key = std::string(key);
    g.text = std::string(value);
    const auto bad = [&](const std::string& problem) {
        return PanelCfgError(where + ": " + g.key + "=" + g.text + ": " + problem +
                             " (a gauge line reads name, x, y or name, x, y, width, height)");
    };
    const std::vector<std::string_view> parts = split_commas(value);
    if (parts.size() != 3 && parts.size() != 5) {
        throw bad(std::to_string(parts.size()) + (parts.size() == 1 ? " field" : " fields"));
    }
    std::string_view name = parts[0];
    // Cuts at the first '!' or '.': "Lib!Dial" gives library "Lib" and gauge "Dial", while plain
    // "Lib" sets no gauge name.
    const auto mark = name.find_first_of("!.");
    if (mark != std::string_view::npos) {
        const std::string_view gauge = trim(name.substr(mark + 1));
        if (gauge.empty()) {
            throw bad(std::string("no gauge name after '") + name[mark] + "'");
        }
        g.gauge_name = std::string(gauge);
        name = trim(name.substr(0, mark));
    }
    if (name.empty()) {
        throw bad("no library name");
    }
    if (name.find_first_of("/\\:*?\"<>|") != std::string_view::npos) {
        throw bad("the library name '" + std::string(name) +
                  "' is not a plain file name (no folders, no wildcards)");
    }
    g.library = std::string(name);
    static const char* const field_names[] = {"", "x", "y", "width", "height"};
    int numbers[5] = {};
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const auto n = whole_number(parts[i]);
        if (!n) {
            throw bad(std::string(field_names[i]) + " '" + std::string(parts[i]) +
                      "' is not a whole number from -100000 to 100000");
        }
        // Parts 3 and 4 are width and height, which must be above zero; x and y may be negative.
        if (i >= 3 && *n <= 0) {
            throw bad(std::string(field_names[i]) + " " + std::to_string(*n) +
                      " is not a positive size");
        }
        numbers[i] = *n;
    }
    g.x = numbers[1];
    g.y = numbers[2];
    if (parts.size() == 5) {
        g.width = numbers[3];
        g.height = numbers[4];
    }
    return g;
}

} // namespace

PanelWindow parse_panel_window(std::string_view text, const std::string& cfg_file,
                               const std::string& section) {
    PanelWindow window;
    window.cfg_file = cfg_file;
    window.section = section;
    bool inside = false;
    bool found = false;
    int line = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        // The last line may lack its '\n'; then all the rest is consumed, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++line;
        const auto comment = raw.find("//");
        const std::string_view s = trim(raw.substr(0, comment));
        if (s.empty()) {
            continue;
        }
        if (s.front() == '[') {
            // A header without ']' is taken to run to the end of the line.
            const auto close = s.find(']');
            const std::string_view name =
                trim(s.substr(1, close == std::string_view::npos ? s.npos : close - 1));
            inside = same_name(name, section);
            // A later section of the same name is read too and adds to the same window;
            // section_line keeps the first.
            if (inside && !found) {
                found = true;
                window.section_line = line;
            }
            continue;
        }
        if (!inside) {
            continue;
        }
        const auto equals = s.find('=');
        if (equals == std::string_view::npos) {
            continue; // not a key line: the simulator passes over it
        }
        const std::string_view key = trim(s.substr(0, equals));
        const std::string_view value = trim(s.substr(equals + 1));
        const std::string where = cfg_file + ":" + std::to_string(line);
        if (same_name(key, "file")) {
            // When the section has several file lines, the last one wins.
            window.background = std::string(value);
            window.background_line = line;
        } else if (const auto number = gauge_number(key)) {
            PanelGaugeLine g = parse_gauge_line(key, value, *number, line, where);
            // Numbers are compared, not key texts, so "gauge01" after "gauge1" is refused as a
            // repeat.
            for (const PanelGaugeLine& other : window.gauges) {
                if (other.number == g.number) {
                    throw PanelCfgError(where + ": " + g.key + " gives gauge number " +
                                        std::to_string(g.number) + " again (line " +
                                        std::to_string(other.line) + " gave it first)");
                }
            }
            window.gauges.push_back(std::move(g));
        }
    }
    if (!found) {
        throw PanelCfgError(cfg_file + ": no section [" + section + "]");
    }
    // Gauges may stand in the file in any order; callers get them by rising number.
    std::stable_sort(
        window.gauges.begin(), window.gauges.end(),
        [](const PanelGaugeLine& a, const PanelGaugeLine& b) { return a.number < b.number; });
    return window;
}

PanelWindow load_panel_window(const std::string& cfg_path, const std::string& section) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = read_file(cfg_path, "the panel.cfg", MAX_CFG_BYTES);
    } catch (const FileError& error) {
        // Rethrown under the parser's own type, so a caller handles a missing file and a malformed
        // one in the same way.
        throw PanelCfgError(error.what());
    }
    const std::string text(bytes.begin(), bytes.end());
    return parse_panel_window(text, cfg_path, section);
}

} // namespace gaugeview
