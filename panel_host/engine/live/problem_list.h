// problem_list.h - what is wrong with what the live window shows, listed in
// the window as the console prints it: a panel.cfg's warnings, gauges and a
// background not drawn, a scenario's failed expectations, an open or a
// reload refused, a stop. Each problem keeps the text of its console line
// ("<file>:<line>: ...") and what it names, so that a click on it in the
// readout selects that gauge (outlined in the frame) or that line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace gaugeview {

struct Problem {
    std::string text; // as the console prints it
    int line = 0;     // the line of its file it names; 0 for none
    // The gauge line it names (gaugeNN's number), or the background.
    std::optional<int> gauge = std::nullopt;
    bool background = false;
    bool operator==(const Problem&) const = default;
};

// The line a "<file>:<line>: ..." message of `file` names; 0 when it reads
// otherwise.
int message_line(const std::string& text, const std::string& file);

// What a problem names, in a few words for the log: "gauge05", "the
// background", "line 7", or "" for nothing.
std::string problem_target(const Problem& problem);

// The readout's heading of the list: how many, and what a click does.
std::string problems_heading(std::size_t count);
// A problem's row: its number, its text; marked while it is selected.
std::string problem_row(std::size_t index, const Problem& problem, bool selected);

// The problems listed, the one selected, and what has been logged of them.
class ProblemList {
  public:
    // Takes the problems as they are now; the selection follows its problem
    // (by its text) or ends when it is gone. True when the list changed.
    bool take(std::vector<Problem> problems);
    const std::vector<Problem>& problems() const { return problems_; }
    // Selects problem `index` (nothing when out of range); false when none.
    bool select(std::size_t index);
    const Problem* selected() const;
    std::optional<std::size_t> selected_index() const { return selected_; }

  private:
    std::vector<Problem> problems_;
    std::optional<std::size_t> selected_;
};

} // namespace gaugeview
