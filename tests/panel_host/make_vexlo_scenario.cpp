// make_vexlo_scenario.cpp - writes the radar altimeter's end-to-end scenario
// from its template, taking the steps that follow a table of the design from
// that table itself: the knob walk from the decision-height scale, the
// pointer's stops from the altitude scale, and the bitmap ids from the
// picture table. The template is a scenario with these lines in it:
//
//   @NAME@                    anywhere: the bitmap id of picture NAME
//   @walk up: <click line>    a raise through every setting of the knob, each
//                             value checked, then once more at the top
//   @walk down: <click line>  the same downwards, once more at the bottom
//   @altitude marks           the pointer at each row of the altitude scale
//
//   make_vexlo_scenario <template> <scenario>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "gauge_facts/dial_scales.h"
#include "gauge_facts/picture_table.h"

namespace {

using vexlo_scales::ScalePoint;

constexpr double PI = 3.14159265358979323846;

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string hex_id(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(id));
    return text;
}

// Degrees clockwise from twelve o'clock, from the dial centre to a row's point.
double row_direction(const ScalePoint& p) {
    const double d =
        std::atan2(p.x - vexlo_scales::DIAL_CENTRE_X, -(p.y - vexlo_scales::DIAL_CENTRE_Y)) *
        180.0 / PI;
    return d < 0 ? d + 360.0 : d;
}

double turn(double from, double to) {
    double d = std::fmod(to - from + 540.0, 360.0) - 180.0;
    return d == -180.0 ? 180.0 : d;
}

// The direction a value takes between the rows of the altitude scale.
double altitude_direction(double metres) {
    const auto& rows = vexlo_scales::altitude_points;
    const int last = vexlo_scales::ALTITUDE_ROWS - 1;
    if (metres <= rows[0].value) {
        return row_direction(rows[0]);
    }
    for (int i = 0; i < last; ++i) {
        if (metres <= rows[i + 1].value) {
            const double a = row_direction(rows[i]), b = row_direction(rows[i + 1]);
            const double t = (metres - rows[i].value) / (rows[i + 1].value - rows[i].value);
            return a + t * turn(a, b);
        }
    }
    return row_direction(rows[last]);
}

// The scenario sets whole metres: the one either side of the row's value
// whose direction lies nearer the row's.
int whole_metres_at(const ScalePoint& row) {
    const double below = std::floor(row.value), above = std::ceil(row.value);
    const double want = row_direction(row);
    const double miss_below = std::fabs(turn(want, altitude_direction(below)));
    const double miss_above = std::fabs(turn(want, altitude_direction(above)));
    return int(miss_below <= miss_above ? below : above);
}

std::string picture_id(const std::string& name, const std::string& where) {
    static const struct {
        const char* name;
        const gauge_pictures::Picture& picture;
    } names[] = {
        {"VEXLO_DIAL", gauge_pictures::VEXLO_DIAL},
        {"VEXLO_POINTER_NEEDLE", gauge_pictures::VEXLO_POINTER_NEEDLE},
        {"VEXLO_BLANK_NEEDLE", gauge_pictures::VEXLO_BLANK_NEEDLE},
        {"VEXLO_DH_MARKER", gauge_pictures::VEXLO_DH_MARKER},
        {"VEXLO_GREEN_LAMP", gauge_pictures::VEXLO_GREEN_LAMP},
        {"VEXLO_ORANGE_LAMP", gauge_pictures::VEXLO_ORANGE_LAMP},
    };
    for (const auto& n : names) {
        if (name == n.name) {
            return hex_id(n.picture.id);
        }
    }
    throw std::runtime_error(where + ": no picture named '" + name + "'");
}

std::string with_ids(const std::string& line, const std::string& where) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = line.find('@', at);
        if (open == std::string::npos) {
            return out + line.substr(at);
        }
        const std::size_t close = line.find('@', open + 1);
        if (close == std::string::npos) {
            throw std::runtime_error(where + ": an '@' without its closing '@'");
        }
        out +=
            line.substr(at, open - at) + picture_id(line.substr(open + 1, close - open - 1), where);
        at = close + 1;
    }
}

void walk(std::ostream& out, const std::string& click, bool up) {
    const std::string marker = hex_id(gauge_pictures::VEXLO_DH_MARKER.id);
    const int rows = vexlo_scales::DH_ROWS;
    auto step = [&](int row, const char* note) {
        out << click << note << "\nupdate\nexpect needle bitmap " << marker << " value "
            << number(vexlo_scales::dh_points[row].value) << "\n";
    };
    for (int i = 1; i < rows; ++i) {
        step(up ? i : rows - 1 - i, "");
    }
    const int end = up ? rows - 1 : 0;
    const std::string pad(click.size() < 48 ? 48 - click.size() : 1, ' ');
    const std::string note = pad + "# a " + (up ? "raise" : "lower") + " at " +
                             number(vexlo_scales::dh_points[end].value) + " stays there";
    step(end, note.c_str());
}

void altitude_marks(std::ostream& out) {
    const std::string pointer = hex_id(gauge_pictures::VEXLO_POINTER_NEEDLE.id);
    for (int i = 0; i < vexlo_scales::ALTITUDE_ROWS; ++i) {
        const ScalePoint& row = vexlo_scales::altitude_points[i];
        const int metres = whole_metres_at(row);
        char angle[32], frame[32];
        std::snprintf(angle, sizeof angle, "%.2f", row_direction(row));
        std::snprintf(frame, sizeof frame, "vexlo_needle_%02d.png", i);
        out << "set altitude " << metres << "\nupdate 2\nexpect needle bitmap " << pointer
            << " value " << metres << "\nexpect needle bitmap " << pointer << " angle " << angle
            << " within 0.6\ndraw " << frame << "\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <template> <scenario>\n", argv[0]);
        return 2;
    }
    const std::string from = argv[1], to = argv[2];
    try {
        std::ifstream in(from);
        if (!in) {
            throw std::runtime_error(from + ": cannot open the template");
        }
        std::ostringstream out;
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string where = from + ":" + std::to_string(number);
            const std::string up = "@walk up: ", down = "@walk down: ";
            if (line.rfind(up, 0) == 0) {
                walk(out, line.substr(up.size()), true);
            } else if (line.rfind(down, 0) == 0) {
                walk(out, line.substr(down.size()), false);
            } else if (line == "@altitude marks") {
                altitude_marks(out);
            } else {
                out << with_ids(line, where) << "\n";
            }
        }
        std::ofstream file(to, std::ios::binary);
        file << out.str();
        file.close();
        if (!file) {
            throw std::runtime_error(to + ": cannot write the scenario");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_vexlo_scenario: %s\n", e.what());
        return 1;
    }
    return 0;
}
