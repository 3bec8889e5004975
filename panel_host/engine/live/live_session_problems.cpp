// live_session_problems.cpp - the live window's list of problems: taken
// from the view and the session's own notices, logged when it changes,
// shown in the readout, a problem selected by a click on its row.

#include "live_session.h"

namespace gaugeview {

namespace {

// The session's own problems carry the view's message after a few words
// ("reload refused: panel.cfg:7: ..."): what they name is the message's.
Problem session_problem(const LiveView& view, const std::string& words,
                        const std::string& message) {
    Problem problem = view.problem_of(message);
    problem.text = words + message;
    return problem;
}

} // namespace

// The view's problems are logged as a list when they change; the session's
// own (a refusal, a stop) have a line of their own already.
void LiveSession::follow_problems() {
    std::vector<Problem> problems = view_->problems();
    const bool logged = problems == logged_problems_;
    if (!logged) {
        logged_problems_ = problems;
    }
    if (view_->stopped()) {
        problems.push_back(session_problem(*view_, "stopped: ", view_->stop_message()));
    }
    if (notice_.alert && !notice_.text.empty()) {
        for (const char* words : {"reload refused: ", "open refused: "}) {
            if (notice_.text.starts_with(words)) {
                problems.push_back(session_problem(
                    *view_, words, notice_.text.substr(std::char_traits<char>::length(words))));
                break;
            }
        }
        if (problems.empty() || problems.back().text != notice_.text) {
            problems.push_back({.text = notice_.text});
        }
    }
    problems_.take(std::move(problems));
    if (logged) {
        return;
    }
    const std::vector<Problem>& listed = logged_problems_;
    log_.say("problems: %zu", listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string target = problem_target(listed[i]);
        log_.say("problem %zu%s%s: %s", i + 1, target.empty() ? "" : ", ", target.c_str(),
                 listed[i].text.c_str());
    }
}

std::vector<ReadoutLine> LiveSession::problem_lines() const {
    const std::vector<Problem>& listed = problems_.problems();
    std::vector<ReadoutLine> lines;
    if (listed.empty()) {
        return lines;
    }
    lines.push_back({problems_heading(listed.size()), true});
    for (std::size_t i = 0; i < listed.size(); ++i) {
        lines.push_back({problem_row(i, listed[i], problems_.selected_index() == i), true});
    }
    return lines;
}

void LiveSession::select_problem(std::size_t index) {
    if (!problems_.select(index)) {
        return;
    }
    const Problem& problem = *problems_.selected();
    const std::string target = problem_target(problem);
    if (const auto place = view_->place_of(problem)) {
        log_.say("problem %zu selected: %s at (%d, %d), %d by %d of the frame", index + 1,
                 place->label.c_str(), place->left, place->top, place->right - place->left,
                 place->bottom - place->top);
    } else {
        log_.say("problem %zu selected: %s", index + 1,
                 target.empty() ? "it names no part of the frame" : target.c_str());
    }
    after_change();
}

std::optional<Outline> LiveSession::selection() const {
    const Problem* problem = problems_.selected();
    return problem ? view_->place_of(*problem) : std::nullopt;
}

void LiveSession::log_problem_rows(const WindowPlace& place) const {
    for (std::size_t i = 0; i < place.problem_rows.size(); ++i) {
        const WindowPlace::Slider& row = place.problem_rows[i];
        if (!row.shown) {
            log_.say("problem %zu row out of view", i + 1);
            continue;
        }
        log_.say("problem %zu row at (%ld, %ld) on the screen, %ld by %ld", i + 1, row.screen_x,
                 row.screen_y, row.width, row.height);
    }
}

} // namespace gaugeview
