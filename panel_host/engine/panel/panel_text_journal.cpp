// panel_text_journal.cpp - a panel text with its history written as bytes
// and read back: what a layout keeps outside the process that edits it,
// so that the process ending takes no change with it.
//
// The bytes: "GVLJ1\n", then numbers as decimal text each ended by a line
// feed and texts as their length so written and their bytes: the byte-order
// mark, the lines (each text and end), the changes done and those undone
// (each its place, the lines before and after), the point of the history
// that is saved.

#include "panel_text.h"

#include <charconv>

namespace gaugeview {

namespace {

constexpr std::string_view MAGIC = "GVLJ1\n";

void put_number(std::string& out, std::size_t n) {
    out += std::to_string(n);
    out += '\n';
}

void put_text(std::string& out, std::string_view text) {
    put_number(out, text.size());
    out += text;
}

struct Reader {
    std::string_view in;

    [[noreturn]] static void fail() {
        throw PanelEditError("the layout journal does not hold together");
    }
    std::size_t number() {
        const auto end = in.find('\n');
        std::size_t n = 0;
        if (end == std::string_view::npos ||
            std::from_chars(in.data(), in.data() + end, n).ptr != in.data() + end || end == 0) {
            fail();
        }
        in.remove_prefix(end + 1);
        return n;
    }
    std::string text() {
        const std::size_t n = number();
        if (n > in.size()) {
            fail();
        }
        std::string t(in.substr(0, n));
        in.remove_prefix(n);
        return t;
    }
    // A count of things each taking at least `least` bytes: bounded by
    // what is left, so that a damaged count cannot ask for all memory.
    std::size_t count(std::size_t least) {
        const std::size_t n = number();
        if (n > in.size() / least) {
            fail();
        }
        return n;
    }
};

} // namespace

std::string PanelText::journal() const {
    std::string out(MAGIC);
    put_text(out, bom_);
    const auto put_lines = [&](const std::vector<Line>& lines) {
        put_number(out, lines.size());
        for (const Line& l : lines) {
            put_text(out, l.text);
            put_text(out, l.end);
        }
    };
    const auto put_changes = [&](const std::vector<Change>& changes) {
        put_number(out, changes.size());
        for (const Change& c : changes) {
            put_number(out, c.at);
            put_lines(c.before);
            put_lines(c.after);
        }
    };
    put_lines(lines_);
    put_changes(done_);
    put_changes(undone_);
    put_number(out, saved_at_ < 0 ? 0 : std::size_t(saved_at_) + 1);
    return out;
}

PanelText PanelText::from_journal(std::string_view journal, std::string cfg_file) {
    if (journal.substr(0, MAGIC.size()) != MAGIC) {
        Reader::fail();
    }
    Reader r{journal.substr(MAGIC.size())};
    PanelText t;
    t.cfg_file_ = std::move(cfg_file);
    t.bom_ = r.text();
    const auto lines = [&] {
        std::vector<Line> out(r.count(4));
        for (Line& l : out) {
            l.text = r.text();
            l.end = r.text();
        }
        return out;
    };
    const auto changes = [&] {
        std::vector<Change> out(r.count(6));
        for (Change& c : out) {
            c.at = r.number();
            c.before = lines();
            c.after = lines();
        }
        return out;
    };
    t.lines_ = lines();
    t.done_ = changes();
    t.undone_ = changes();
    const std::size_t saved = r.number();
    t.saved_at_ = saved == 0 ? -1 : long(saved - 1);
    if (!r.in.empty()) {
        Reader::fail();
    }
    // Each change undone in turn must find its lines where it left them,
    // back to the text first opened: a journal that does not is refused
    // rather than trusted.
    PanelText check = t;
    while (!check.done_.empty()) {
        const Change& c = check.done_.back();
        if (c.at + c.after.size() > check.lines_.size() ||
            !std::equal(c.after.begin(), c.after.end(), check.lines_.begin() + long(c.at))) {
            Reader::fail();
        }
        check.undo();
    }
    while (!check.undone_.empty()) {
        const Change& c = check.undone_.back();
        if (c.at + c.before.size() > check.lines_.size() ||
            !std::equal(c.before.begin(), c.before.end(), check.lines_.begin() + long(c.at))) {
            Reader::fail();
        }
        check.redo();
    }
    return t;
}

} // namespace gaugeview
