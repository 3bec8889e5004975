// panel_edit_script.cpp - a script of panel.cfg edits read and carried out.

#include "panel_edit_script.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace gaugeview {

namespace {

// Turns a script's text into commands and carries them out on one open panel.cfg. The whole script
// is parsed first: parse_edit_script cuts the text into lines and words and read_command checks
// them, so a malformed line stops the run before an edit is made. run_edit_script then takes the
// commands in order, keeps track of the window being edited and hands the edits to carry_out,
// which works on the file's PanelText. What an edit changed is found by comparing the window's
// gauge lines before and after it. Errors of both halves carry the script's file and line.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        const std::size_t begin = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            ++at;
        }
        if (at > begin) {
            words.push_back(line.substr(begin, at - begin));
        }
    }
    return words;
}

// One script line being checked. The words are views into the script's text, so whatever a command
// keeps is copied into a std::string. The messages read words[0], so there must be at least one
// word; parse_edit_script skips lines without any.
struct LineReader {
    std::string where;
    std::vector<std::string_view> words;

    [[noreturn]] void fail(const std::string& problem) const {
        throw EditScriptError(where + ": " + problem);
    }
    int number(std::size_t i, const char* what) const {
        if (i >= words.size()) {
            fail(std::string(words[0]) + " needs " + what);
        }
        std::string_view w = words[i];
        // from_chars accepts a minus but no plus, so a leading plus is taken off here: "+12" reads
        // as 12.
        if (!w.empty() && w.front() == '+') {
            w.remove_prefix(1);
        }
        int n = 0;
        const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), n);
        // The number must use up the whole word: "12px" stops at the p and is refused, as are a
        // lone "+" and a value too large for int.
        if (w.empty() || error != std::errc() || end != w.data() + w.size()) {
            fail(std::string(what) + " '" + std::string(words[i]) + "' is not a whole number");
        }
        return n;
    }
    int gauge(std::size_t i) const {
        if (i >= words.size()) {
            fail(std::string(words[0]) + " needs a gauge, such as gauge00");
        }
        const auto digits = panel_gauge_key_digits(words[i]);
        // At most four digits keeps the number to 9999, well inside int, which is why the
        // from_chars below goes unchecked.
        if (!digits || digits->size() > 4) {
            fail("'" + std::string(words[i]) +
                 "' names no gauge (a gauge is named by its key, "
                 "such as gauge00)");
        }
        int n = 0;
        std::from_chars(digits->data(), digits->data() + digits->size(), n);
        return n;
    }
    // The count includes the command word itself: for "undo now", ends_at(1) finds two words and
    // names "now" as the one too many.
    void ends_at(std::size_t count) const {
        if (words.size() > count) {
            fail("'" + std::string(words[count]) + "' after a whole " + std::string(words[0]) +
                 " command");
        }
    }
};

EditCommand read_command(const LineReader& r, int line) {
    EditCommand c;
    c.line = line;
    c.word = std::string(r.words[0]);
    const std::string& w = c.word;
    if (w == "window") {
        if (r.words.size() < 2) {
            r.fail("window needs a section name, such as Window00");
        }
        r.ends_at(2);
        c.section = std::string(r.words[1]);
    } else if (w == "move") {
        c.number = r.gauge(1);
        // The word "by" moves the numbers one place along: "move gauge03 by 5 -2" has them at 3
        // and 4 and ends at 5 words, "move gauge03 5 2" at 2 and 3 and ends at 4.
        c.relative = r.words.size() > 2 && r.words[2] == "by";
        const std::size_t at = c.relative ? 3 : 2;
        c.values = {r.number(at, c.relative ? "dx" : "x"),
                    r.number(at + 1, c.relative ? "dy" : "y")};
        r.ends_at(at + 2);
    } else if (w == "size") {
        c.number = r.gauge(1);
        c.values = {r.number(2, "width"), r.number(3, "height")};
        r.ends_at(4);
    } else if (w == "shift") {
        c.values = {r.number(1, "dx"), r.number(2, "dy")};
        r.ends_at(3);
    } else if (w == "add") {
        // Searched from the end, so a gauge name may itself hold the word "at": in "add Lib!Look
        // at me at 10 20" the last one, at index 4, splits name from place.
        auto at = std::find(r.words.rbegin(), r.words.rend(), "at");
        const std::size_t at_index = std::size_t(r.words.rend() - at) - 1;
        // With no "at" found, at_index has wrapped round to a huge value, so the test against
        // rend() must come first. An index below 2 means that no name stands before it.
        if (at == r.words.rend() || at_index < 2) {
            r.fail("add reads: add <name> at <x> <y> [size <width> <height>]");
        }
        // The name as written, inner spaces and all.
        c.name = std::string(r.words[1].data(),
                             std::size_t(r.words[at_index - 1].data() +
                                         r.words[at_index - 1].size() - r.words[1].data()));
        c.values = {r.number(at_index + 1, "x"), r.number(at_index + 2, "y")};
        // Words beyond x and y can only be the size with both its numbers, so values ends up with
        // two entries or four; carry_out tells the two forms apart by that count.
        if (r.words.size() > at_index + 3) {
            if (r.words[at_index + 3] != "size") {
                r.fail("'" + std::string(r.words[at_index + 3]) +
                       "' after the place: add reads: add <name> at <x> <y> [size <width> "
                       "<height>]");
            }
            c.values.push_back(r.number(at_index + 4, "width"));
            c.values.push_back(r.number(at_index + 5, "height"));
            r.ends_at(at_index + 6);
        }
    } else if (w == "remove" || w == "forward" || w == "back") {
        c.number = r.gauge(1);
        r.ends_at(2);
    } else if (w == "undo" || w == "redo" || w == "write") {
        r.ends_at(1);
    } else {
        r.fail("unknown command '" + w +
               "' (window, move, size, shift, add, remove, forward, back, undo, redo, write)");
    }
    return c;
}

std::string key_of(int number) {
    std::string digits = std::to_string(number);
    // Pads to two digits for messages: 3 gives gauge03, 123 stays gauge123. The size test keeps
    // the unsigned subtraction from wrapping for three digits or more.
    return "gauge" + std::string(digits.size() < 2 ? 2 - digits.size() : 0, '0') + digits;
}

// Carries one command out; false when it changed nothing.
bool carry_out(const EditCommand& c, PanelFile& file, const std::string& section) {
    PanelText& t = file.text();
    if (c.word == "move") {
        int x = c.values[0], y = c.values[1];
        // PanelText::move takes a place, not a distance, so the offset is added to where the gauge
        // stands now: from 100, 50 a move by 5 -2 goes to 105, 48.
        if (c.relative) {
            for (const PanelGaugeLine& g : t.window(section).gauges) {
                if (g.number == c.number) {
                    x += g.x;
                    y += g.y;
                }
            }
        }
        return t.move(section, c.number, x, y);
    }
    if (c.word == "size") {
        return t.resize(section, c.number, c.values[0], c.values[1]);
    }
    if (c.word == "shift") {
        return t.shift(section, c.values[0], c.values[1]);
    }
    if (c.word == "add") {
        NewGauge g{c.name, c.values[0], c.values[1], std::nullopt, std::nullopt};
        if (c.values.size() == 4) {
            g.width = c.values[2];
            g.height = c.values[3];
        }
        t.add(section, g);
        return true;
    }
    if (c.word == "remove") {
        return t.remove(section, c.number);
    }
    if (c.word == "forward" || c.word == "back") {
        // A gauge already at the end of the drawing order is an error that stops the script,
        // unlike other edits without effect, which are only reported as having changed nothing.
        if (!t.reorder(section, c.number, c.word == "forward" ? 1 : -1)) {
            throw PanelEditError(key_of(c.number) + " is drawn " +
                                 (c.word == "forward" ? "last" : "first") + " already");
        }
        return true;
    }
    if (c.word == "undo") {
        return t.undo();
    }
    // Only redo is left: run_edit_script handles window and write itself, and read_command lets no
    // unknown word through.
    return t.redo();
}

// The gauge lines of the window now, by line number.
std::set<std::pair<int, std::string>> gauge_lines(const PanelText& t, const std::string& section) {
    // The line number is part of each entry, so a gauge line with the same text at another place
    // in the file counts as changed too.
    std::set<std::pair<int, std::string>> lines;
    try {
        for (const PanelGaugeLine& g : t.window(section).gauges) {
            lines.insert({g.line, t.line(g.line)});
        }
    } catch (const PanelCfgError&) {
        // A window that cannot be read lists nothing; its edits are refused.
    }
    return lines;
}

} // namespace

bool EditScript::writes() const {
    // Edits stay in memory unless the script says write; run_edit_script does not save at its end.
    return std::any_of(commands.begin(), commands.end(),
                       [](const EditCommand& c) { return c.word == "write"; });
}

EditScript parse_edit_script(std::string_view text, const std::string& file) {
    EditScript script;
    script.file = file;
    int line = 0;
    while (!text.empty()) {
        // Blank and comment lines are counted as well, so that messages name the line an editor
        // shows.
        ++line;
        const auto end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        // The last line may lack its line feed; then the rest of the text is taken and the loop
        // ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line == 1 && raw.substr(0, 3) == "\xEF\xBB\xBF") {
            raw.remove_prefix(3);
        }
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
        // A `#` starts a comment wherever it stands, even inside a gauge name. Without one, find
        // gives npos and the line stays whole.
        raw = raw.substr(0, raw.find('#'));
        LineReader r{file + ":" + std::to_string(line), words_of(raw)};
        if (!r.words.empty()) {
            script.commands.push_back(read_command(r, line));
        }
    }
    return script;
}

void run_edit_script(const EditScript& script, PanelFile& file, const std::string& section,
                     std::FILE* out) {
    // Starts as the caller's section and changes with each window command. The name is not looked
    // up at that point; only the edits that follow use it.
    std::string window = section;
    for (const EditCommand& c : script.commands) {
        const std::string where = script.file + ":" + std::to_string(c.line);
        if (c.word == "window") {
            window = c.section;
            continue;
        }
        if (c.word == "write") {
            try {
                file.save();
            } catch (const Error& error) {
                throw EditScriptError(where + ": " + error.what());
            }
            std::fprintf(out, "%s: written; the file before kept as %s\n", file.path().c_str(),
                         file.backup_path().c_str());
            continue;
        }
        // Taken before the edit, since carry_out changes the text in place.
        const auto before = gauge_lines(file.text(), window);
        try {
            if (!carry_out(c, file, window)) {
                std::fprintf(out, "%s: %s changed nothing\n", where.c_str(), c.word.c_str());
                continue;
            }
        } catch (const Error& error) {
            throw EditScriptError(where + ": " + error.what());
        }
        // Prints the lines that are new or different after the edit. A removed line has no entry
        // here and so is not printed itself.
        for (const auto& [line, text] : gauge_lines(file.text(), window)) {
            if (before.count({line, text}) == 0) {
                std::fprintf(out, "%s:%d: %s\n", file.path().c_str(), line, text.c_str());
            }
        }
    }
}

} // namespace gaugeview
