// readout_text.cpp - the readout's rows, wrapped and placed.

#include "readout_text.h"

#include <algorithm>

#include "engine/host/sim_variables.h"
#include "engine/live/command_texts.h"
#include "engine/live/screen_scale.h"

namespace gaugeview {

namespace {

// Turns a Readout into rows with a y for each, from the top down: head lines, problems, slider
// labels, then the gauges' lines and the key help. Slider positions are kept between layouts and
// depend on the number of head rows, which is known only after wrapping. So a caller lays out,
// passes the rows to follow_head, and lays out again when that returns true. The head never counts
// as less than HEAD_LINES, which keeps the sliders still while it is short.
int head_rows(const std::vector<PlacedLine>& lines) {
    const auto rows =
        std::count_if(lines.begin(), lines.end(), [](const PlacedLine& line) { return line.head; });
    return std::max(Readout::HEAD_LINES, int(rows));
}

} // namespace

// With 8 bytes fitting a row, "alpha, beta gamma" becomes "alpha,", "  beta" and "  gamma": the
// first cut follows the comma, the second falls on a space.
std::vector<std::string> wrapped(const std::string& text, int width, const TextFit& fit) {
    std::vector<std::string> rows;
    std::string rest = text;
    const std::size_t indent = std::min(text.find_first_not_of(' '), text.size()) + 2;
    // An empty `fit` skips the loop, and the text stays one row.
    while (fit) {
        const std::size_t fits = fit(rest, width);
        if (fits >= rest.size()) {
            break;
        }
        const std::size_t first = rows.empty() ? 0 : indent; // the indent stays on its row
        // The search stops at fits - 1 because the comma itself must still fit on the row.
        std::size_t cut = rest.rfind(", ", fits - 1);
        // A comma in the first half of what fits is passed over for a later space, so that rows do
        // not end far too short.
        if (cut == std::string::npos || cut <= first || cut < fits / 2) {
            cut = rest.rfind(' ', fits);
        } else {
            cut += 1; // the comma stays on the row
        }
        if (cut == std::string::npos || cut <= first) {
            // Cutting at least one byte past the indent makes each continuation row use up text;
            // otherwise the loop could repeat forever on a long word.
            cut = std::max(fits, first + 1);
        }
        rows.push_back(rest.substr(0, cut));
        const std::size_t next = std::min(rest.find_first_not_of(' ', cut), rest.size());
        rest = std::string(indent, ' ') + rest.substr(next);
    }
    rows.push_back(rest);
    return rows;
}

ReadoutMeasures readout_measures(int dpi) {
    return {dpi_scaled(READOUT_WIDTH, dpi), dpi_scaled(READOUT_MARGIN, dpi),
            dpi_scaled(SLIDER_HEIGHT, dpi), dpi_scaled(READOUT_GAP, dpi)};
}

ReadoutText::ReadoutText(int line_height, TextFit fit, ReadoutMeasures measures)
    : line_height_(line_height), fit_(std::move(fit)), measures_(measures),
      slider_y_(sim_variables().size()) {
    place_slider_rows();
}

void ReadoutText::rescale(int line_height, ReadoutMeasures measures) {
    line_height_ = line_height;
    measures_ = measures;
    // The remembered measurements belong to the old font and would wrap lines at the wrong places.
    fit_.forget();
    place_slider_rows();
}

// With a margin of 8, lines of 16, 5 head rows, sliders of 26 and a gap of 4, the labels stand at
// 96, 142 and so on, 46 apart.
void ReadoutText::place_slider_rows() {
    int y = measures_.margin + head_rows_ * line_height_ + measures_.margin;
    for (int& slider : slider_y_) {
        slider = y;
        y += line_height_ + measures_.slider_height + measures_.gap;
    }
    gauge_lines_y_ = y + measures_.gap;
}

bool ReadoutText::follow_head(const std::vector<PlacedLine>& lines) {
    if (head_rows(lines) == head_rows_) {
        return false;
    }
    head_rows_ = head_rows(lines);
    place_slider_rows();
    return true;
}

int ReadoutText::problem_at(const std::vector<PlacedLine>& lines, int y) const {
    for (const PlacedLine& line : lines) {
        if (line.problem >= 0 && y >= line.y && y < line.y + line_height_) {
            return line.problem;
        }
    }
    return -1;
}

int ReadoutText::height(const std::vector<PlacedLine>& lines) const {
    // The first value covers the last slider, which lies below its label and has no row of its
    // own.
    return std::max(gauge_lines_y_, lines.empty() ? 0 : lines.back().y + line_height_) +
           measures_.margin;
}

std::vector<PlacedLine> ReadoutText::lay_out(const Readout& readout) const {
    std::vector<PlacedLine> lines;
    int y = measures_.margin;
    bool head = true;
    const TextFit fit =
        fit_.measures()
            ? TextFit([this](const std::string& text, int width) { return fit_.fit(text, width); })
            : TextFit();
    auto put = [&](const std::string& line, bool alert = false, int problem = -1) {
        for (std::string& row : wrapped(line, measures_.width - 2 * measures_.margin, fit)) {
            lines.push_back({y, std::move(row), alert, head, problem});
            y += line_height_;
        }
    };
    for (const ReadoutLine& line : readout.head) {
        put(line.text, line.alert);
    }
    for (std::size_t i = 0; i < readout.problems.size(); ++i) {
        // Entry 0 is the list's heading and gets -1, which means no problem; entry 1 is problem 0.
        put(readout.problems[i].text, readout.problems[i].alert, int(i) - 1);
    }
    // Rows put from here on are left out of the head count that moves the sliders.
    head = false;
    // The sliders stand in every window, a loaded one or not: so do their labels.
    for (std::size_t i = 0; i < slider_y_.size() && i < readout.slider_labels.size(); ++i) {
        y = slider_y_[i];
        put(readout.slider_labels[i]);
    }
    if (readout.controls) {
        y = gauge_lines_y_;
        for (std::size_t n = 0; n < readout.gauges.size(); ++n) {
            for (const ReadoutLine& line : readout.gauges[n]) {
                put(line.text, line.alert);
            }
            if (n + 1 < readout.gauges.size()) {
                y += line_height_ / 2;
            }
        }
        for (const ReadoutLine& line : readout.not_drawn) {
            put(line.text, line.alert);
        }
        put(readout.mouse);
        y += line_height_ / 2;
        put(key_help());
        if (!readout.pictures.empty()) {
            put(readout.pictures);
        }
    }
    return lines;
}

} // namespace gaugeview
