// panel_text.cpp - a panel.cfg's bytes and the edits of its gauge lines.

#include "panel_text.h"

#include <algorithm>
#include <charconv>

namespace gaugeview {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f';
}

std::string_view leading_space(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && is_space(s[n])) {
        ++n;
    }
    return s.substr(0, n);
}

std::string_view trailing_space(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && is_space(s[s.size() - 1 - n])) {
        ++n;
    }
    return s.substr(s.size() - n);
}

// Where the key and the value of a key line lie in the line, as the reader
// finds them: the comment and the outer spaces left out.
struct KeyLine {
    std::size_t key_begin = 0, key_end = 0;
    std::size_t value_begin = 0, value_end = 0;
};

KeyLine key_line(std::string_view raw) {
    const std::string_view content = panel_cfg_line_content(raw);
    const std::size_t base = static_cast<std::size_t>(content.data() - raw.data());
    const std::size_t equals = content.find('=');
    KeyLine k;
    k.key_begin = base;
    k.key_end = base + equals - trailing_space(content.substr(0, equals)).size();
    const std::string_view after = content.substr(equals + 1);
    k.value_begin = base + equals + 1 + leading_space(after).size();
    k.value_end = base + content.size();
    return k;
}

std::vector<std::string_view> pieces_of(std::string_view value) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const auto comma = value.find(',');
        pieces.push_back(value.substr(0, comma));
        if (comma == std::string_view::npos) {
            return pieces;
        }
        value.remove_prefix(comma + 1);
    }
}

// A field's number as written ("+10" and "010" are 10); none when it is
// no whole number.
std::optional<int> written_number(std::string_view field) {
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
    }
    int n = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), n);
    if (field.empty() || error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return n;
}

// The value with its fields after the name given these numbers: a field
// whose number stays is kept as written, one that changes keeps the spaces
// around it, and one added is spaced as the last one written.
std::string value_with(std::string_view value, const std::vector<int>& numbers) {
    const std::vector<std::string_view> pieces = pieces_of(value);
    std::string out(pieces[0]);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::string number = std::to_string(numbers[i]);
        out += ',';
        if (i + 1 < pieces.size()) {
            std::string_view piece = pieces[i + 1];
            const std::string_view lead = leading_space(piece);
            piece.remove_prefix(lead.size());
            const std::string_view trail = trailing_space(piece);
            piece.remove_suffix(trail.size());
            if (written_number(piece) == numbers[i]) {
                out += pieces[i + 1];
            } else {
                out += std::string(lead) + number + std::string(trail);
            }
        } else {
            const std::string_view last = pieces.size() > 1 ? pieces.back() : " ";
            out += std::string(leading_space(last)) + number;
        }
    }
    return out;
}

std::string digits_of(int number, std::size_t at_least) {
    std::string digits = std::to_string(number);
    if (digits.size() < at_least) {
        digits.insert(0, at_least - digits.size(), '0');
    }
    return digits;
}

// The line end most lines of the text have; CR LF for a text of one line.
std::string usual_end(const std::vector<std::string>& ends) {
    std::size_t crlf = 0, lf = 0, cr = 0;
    for (const std::string& e : ends) {
        crlf += e == "\r\n";
        lf += e == "\n";
        cr += e == "\r";
    }
    if (lf > crlf && lf >= cr) {
        return "\n";
    }
    if (cr > crlf && cr > lf) {
        return "\r";
    }
    return "\r\n";
}

} // namespace

PanelText::PanelText(std::string_view bytes, std::string cfg_file)
    : cfg_file_(std::move(cfg_file)) {
    std::string_view text = panel_cfg_without_byte_order_mark(bytes);
    bom_ = std::string(bytes.substr(0, bytes.size() - text.size()));
    while (!text.empty()) {
        const std::size_t before = text.size();
        const std::string_view raw = take_panel_cfg_line(text);
        const std::size_t taken = before - text.size();
        lines_.push_back(
            {std::string(raw), std::string(raw.data() + raw.size(), taken - raw.size())});
    }
}

PanelText PanelText::open(const std::string& cfg_path) {
    return PanelText(read_panel_cfg_text(panel_cfg_file(cfg_path)), cfg_path);
}

std::string PanelText::compose(std::string_view bom, const std::vector<Line>& lines) {
    std::string out(bom);
    for (const Line& line : lines) {
        out += line.text;
        out += line.end;
    }
    return out;
}

std::string PanelText::bytes() const {
    return compose(bom_, lines_);
}

PanelWindow PanelText::window(const std::string& section) const {
    return parse_panel_window(bytes(), cfg_file_, section);
}

std::string PanelText::where(int line) const {
    return cfg_file_ + ":" + std::to_string(line);
}

const PanelGaugeLine& PanelText::gauge(const PanelWindow& window, int number) const {
    for (const PanelGaugeLine& g : window.gauges) {
        if (g.number == number) {
            return g;
        }
    }
    throw PanelEditError(cfg_file_ + ": [" + window.section + "] has no gauge" +
                         digits_of(number, 2));
}

std::string PanelText::with_numbers(const PanelGaugeLine& g, int x, int y, std::optional<int> width,
                                    std::optional<int> height) const {
    const std::string& raw = lines_[static_cast<std::size_t>(g.line - 1)].text;
    const KeyLine k = key_line(raw);
    std::vector<int> numbers = {x, y};
    if (width && height) {
        numbers.push_back(*width);
        numbers.push_back(*height);
    }
    return raw.substr(0, k.value_begin) +
           value_with(std::string_view(raw).substr(k.value_begin, k.value_end - k.value_begin),
                      numbers) +
           raw.substr(k.value_end);
}

std::string PanelText::with_key_number(const PanelGaugeLine& g, int number) const {
    const std::string& raw = lines_[static_cast<std::size_t>(g.line - 1)].text;
    const KeyLine k = key_line(raw);
    const std::string_view key = std::string_view(raw).substr(k.key_begin, k.key_end - k.key_begin);
    const std::size_t digits = panel_gauge_key_digits(key)->size();
    return raw.substr(0, k.key_end - digits) + digits_of(number, digits) + raw.substr(k.key_end);
}

bool PanelText::commit(std::vector<Line> next, const std::string& section) {
    if (next == lines_) {
        return false;
    }
    try {
        parse_panel_window(compose(bom_, next), cfg_file_, section);
    } catch (const PanelCfgError& error) {
        throw PanelEditError(std::string("the edit is not made: ") + error.what());
    }
    std::size_t front = 0;
    while (front < next.size() && front < lines_.size() && next[front] == lines_[front]) {
        ++front;
    }
    std::size_t back = 0;
    while (back < next.size() - front && back < lines_.size() - front &&
           next[next.size() - 1 - back] == lines_[lines_.size() - 1 - back]) {
        ++back;
    }
    Change change;
    change.at = front;
    change.before.assign(lines_.begin() + long(front), lines_.end() - long(back));
    change.after.assign(next.begin() + long(front), next.end() - long(back));
    lines_ = std::move(next);
    if (saved_at_ > static_cast<long>(done_.size())) {
        saved_at_ = -1; // the saved text was in the history undone, now gone
    }
    done_.push_back(std::move(change));
    undone_.clear();
    return true;
}

void PanelText::apply(const Change& change, bool forward) {
    const std::vector<Line>& from = forward ? change.before : change.after;
    const std::vector<Line>& to = forward ? change.after : change.before;
    const auto at = lines_.begin() + long(change.at);
    lines_.erase(at, at + long(from.size()));
    lines_.insert(lines_.begin() + long(change.at), to.begin(), to.end());
}

bool PanelText::undo() {
    if (done_.empty()) {
        return false;
    }
    apply(done_.back(), false);
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return true;
}

bool PanelText::redo() {
    if (undone_.empty()) {
        return false;
    }
    apply(undone_.back(), true);
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return true;
}

// ------------------------------------------------------------ the edits

bool PanelText::move(const std::string& section, int number, int x, int y) {
    return set_place(section, number, x, y, std::nullopt, std::nullopt);
}

bool PanelText::resize(const std::string& section, int number, int width, int height) {
    const PanelWindow w = window(section);
    const PanelGaugeLine& g = gauge(w, number);
    return set_place(section, number, g.x, g.y, width, height);
}

bool PanelText::set_place(const std::string& section, int number, int x, int y,
                          std::optional<int> width, std::optional<int> height) {
    const PanelWindow w = window(section);
    const PanelGaugeLine& g = gauge(w, number);
    if (width && height && (*width <= 0 || *height <= 0)) {
        throw PanelEditError(where(g.line) + ": " + g.key + ": a size of " +
                             std::to_string(*width) + " by " + std::to_string(*height) +
                             " is not a positive size");
    }
    std::vector<Line> next = lines_;
    next[std::size_t(g.line - 1)].text = width && height ? with_numbers(g, x, y, width, height)
                                                         : with_numbers(g, x, y, g.width, g.height);
    return commit(std::move(next), section);
}

bool PanelText::shift(const std::string& section, int dx, int dy,
                      const std::optional<std::vector<int>>& numbers) {
    const PanelWindow w = window(section);
    std::vector<Line> next = lines_;
    for (const PanelGaugeLine& g : w.gauges) {
        if (numbers && std::find(numbers->begin(), numbers->end(), g.number) == numbers->end()) {
            continue;
        }
        next[std::size_t(g.line - 1)].text = with_numbers(g, g.x + dx, g.y + dy, g.width, g.height);
    }
    return commit(std::move(next), section);
}

int PanelText::add(const std::string& section, const NewGauge& gauge) {
    const PanelWindow w = window(section);
    if (w.gauges.size() >= MAX_WINDOW_GAUGES) {
        throw PanelEditError(cfg_file_ + ": [" + section + "] holds " +
                             std::to_string(MAX_WINDOW_GAUGES) +
                             " gauges, the most a window may hold");
    }
    const int number = w.gauges.empty() ? 0 : w.gauges.back().number + 1;
    std::vector<int> numbers = {gauge.x, gauge.y};
    if (gauge.width && gauge.height) {
        numbers.push_back(*gauge.width);
        numbers.push_back(*gauge.height);
    }
    Line line;
    std::size_t after = 0; // the index of the line the new one follows
    if (w.gauges.empty()) {
        // After the section's last line that holds something.
        after = std::size_t(w.section_line - 1);
        for (std::size_t i = after + 1; i < lines_.size(); ++i) {
            const std::string_view content = panel_cfg_line_content(lines_[i].text);
            if (!content.empty() && content.front() == '[') {
                break;
            }
            if (!content.empty()) {
                after = i;
            }
        }
        line.text = "gauge" + digits_of(number, 2) + "=" + value_with(gauge.name, numbers);
    } else {
        // In the spelling of the window's last gauge line: its indent, the
        // case of its key, the spaces around its = and after its commas.
        const PanelGaugeLine& last = w.gauges.back();
        after = std::size_t(last.line - 1);
        const std::string& raw = lines_[after].text;
        const KeyLine k = key_line(raw);
        const std::size_t digits = panel_gauge_key_digits(std::string_view(raw).substr(
                                                              k.key_begin, k.key_end - k.key_begin))
                                       ->size();
        std::string value =
            gauge.name + value_with(raw.substr(k.value_begin, k.value_end - k.value_begin), numbers)
                             .substr(raw.substr(k.value_begin).find(','));
        line.text = raw.substr(0, k.key_end - digits) + digits_of(number, 2) +
                    raw.substr(k.key_end, k.value_begin - k.key_end) + value;
    }
    std::vector<std::string> ends;
    for (const Line& l : lines_) {
        if (!l.end.empty()) {
            ends.push_back(l.end);
        }
    }
    std::vector<Line> next = lines_;
    line.end = next[after].end.empty() ? "" : next[after].end;
    if (next[after].end.empty()) {
        next[after].end = usual_end(ends); // the last line, which had no end
    }
    next.insert(next.begin() + long(after + 1), line);
    commit(std::move(next), section);
    return number;
}

bool PanelText::remove(const std::string& section, int number) {
    const PanelWindow w = window(section);
    const PanelGaugeLine& g = gauge(w, number);
    std::vector<Line> next = lines_;
    for (const PanelGaugeLine& later : w.gauges) {
        if (later.number > number) {
            next[std::size_t(later.line - 1)].text = with_key_number(later, later.number - 1);
        }
    }
    next.erase(next.begin() + (g.line - 1));
    return commit(std::move(next), section);
}

bool PanelText::reorder(const std::string& section, int number, int step) {
    const PanelWindow w = window(section);
    const PanelGaugeLine& g = gauge(w, number);
    const long at = &g - w.gauges.data();
    const long other = at + (step > 0 ? 1 : -1);
    if (step == 0 || other < 0 || other >= static_cast<long>(w.gauges.size())) {
        return false;
    }
    const PanelGaugeLine& o = w.gauges[std::size_t(other)];
    std::vector<Line> next = lines_;
    next[std::size_t(g.line - 1)].text = with_key_number(g, o.number);
    next[std::size_t(o.line - 1)].text = with_key_number(o, g.number);
    return commit(std::move(next), section);
}

} // namespace gaugeview
