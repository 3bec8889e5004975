// problem_list.cpp - the problems the live window lists.

#include "problem_list.h"

#include <algorithm>
#include <charconv>

namespace gaugeview {

// Finds what a problem's message refers to, words it for the log and the readout, and keeps the
// list with its selection. The selection is an index into the stored list, so it is valid only
// together with that list: taking a new list recomputes it, and selecting checks the range first.
int message_line(const std::string& text, const std::string& file) {
    if (file.empty() || text.size() <= file.size() + 1 || !text.starts_with(file) ||
        text[file.size()] != ':') {
        return 0;
    }
    const char* first = text.data() + file.size() + 1;
    const char* end = text.data() + text.size();
    int line = 0;
    const auto [next, error] = std::from_chars(first, end, line);
    // The number must be followed by a colon: for file "panel.cfg", "panel.cfg:7: text" gives 7,
    // while "panel.cfg:7" ends too early and gives 0.
    if (error != std::errc() || next == first || next == end || *next != ':' || line <= 0) {
        return 0;
    }
    return line;
}

std::string problem_target(const Problem& problem) {
    if (problem.gauge) {
        const int n = *problem.gauge;
        return std::string("gauge") + (n < 10 ? "0" : "") + std::to_string(n);
    }
    if (problem.background) {
        return "the background";
    }
    return problem.line > 0 ? "line " + std::to_string(problem.line) : "";
}

std::string problems_heading(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " problem" : " problems") +
           " (a click on one selects what it names; the console lists them too):";
}

std::string problem_row(std::size_t index, const Problem& problem, bool selected) {
    return (selected ? "> " : "  ") + std::to_string(index + 1) + ". " + problem.text;
}

bool ProblemList::take(std::vector<Problem> problems) {
    if (problems == problems_) {
        return false;
    }
    std::optional<std::size_t> kept;
    if (selected_) {
        const Problem& was = problems_[*selected_];
        // Equality covers all four fields, not the text alone; of several equal problems the first
        // one becomes selected.
        const auto it = std::find(problems.begin(), problems.end(), was);
        if (it != problems.end()) {
            kept = std::size_t(it - problems.begin());
        }
    }
    // Replaced only after the search, since `was` refers into the old list.
    problems_ = std::move(problems);
    selected_ = kept;
    return true;
}

bool ProblemList::select(std::size_t index) {
    if (index >= problems_.size()) {
        return false;
    }
    selected_ = index;
    return true;
}

// The pointer leads into the stored list and holds until a take that changes it.
const Problem* ProblemList::selected() const {
    return selected_ ? &problems_[*selected_] : nullptr;
}

} // namespace gaugeview
