// window_keys.cpp - reads the window keys of a panel.cfg section.

#include "window_keys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/base/file_names.h"

namespace gaugeview {

namespace {

// Takes the text only if all of it is one number: "12x", "12 " and a number too large for long
// long all give none. The plus sign is dropped first because from_chars does not accept one.
std::optional<long long> whole(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

// A decimal number as the simulator's files write them (1.0, .5, 2); NaN
// and infinities are read as written so that they can be warned of.
std::optional<double> decimal(std::string_view s) {
    if (s.empty() || s.size() > 64) {
        return std::nullopt;
    }
    // strtod needs a terminated string, which a string_view does not promise, hence the copy. It
    // also stops quietly at the first character it cannot use, so the end is compared to refuse
    // text such as "1.0x".
    const std::string text(s);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string quoted(std::string_view key, std::string_view value) {
    std::string out(key);
    out += "=";
    for (const char c : value) {
        // Control characters become question marks, so a value cannot break up the warning it is
        // quoted in. The cast keeps bytes from 0x80 up, negative where char is signed, from being
        // replaced too.
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
    return out;
}

void read_size_mm(std::string_view key, std::string_view value, const std::string& where,
                  WindowKeys& keys, std::vector<std::string>& warnings) {
    // Some panels give the height too (size_mm=800,600): the height
    // follows the background's proportions, so only the width counts.
    const auto comma = value.find(',');
    const std::string_view width = value.substr(0, comma);
    // Drops blanks before the comma, so "800 ,600" reads as 800. When nothing but blanks is there,
    // npos + 1 wraps to 0 and the empty text is refused by whole().
    const auto n = whole(width.substr(0, width.find_last_not_of(" \t") + 1));
    if (n && *n >= 1 && *n <= MOST_SIZE_MM) {
        keys.size_mm = int(*n);
        if (comma != std::string_view::npos) {
            warnings.push_back(where + ": warning: " + quoted(key, value) +
                               ": only the width counts; the window's height follows its "
                               "background's proportions");
        }
        return;
    }
    // Also discards a width from an earlier size_mm line, so the last line decides even when it is
    // refused. The layout then counts the background's pixels instead.
    keys.size_mm.reset();
    // The missing number must be tested first, since the other cases read it. A value of 0 gets
    // the second text, 200000 the third, and one too long for long long the first.
    const std::string problem =
        !n ? "is not a whole number"
           : (*n <= 0 ? "is not a width: the window's width in its own units is 1 or more"
                      : "is more units than any window holds (at most " +
                            std::to_string(MOST_SIZE_MM) + ")");
    warnings.push_back(where + ": warning: " + quoted(key, value) + ": " + problem +
                       "; gaugeview takes one unit for one pixel of the background");
}

void read_position(std::string_view key, std::string_view value, const std::string& where,
                   WindowKeys& keys, std::vector<std::string>& warnings) {
    const auto n = whole(value);
    if (n && *n >= 0 && *n < GRID_PLACES) {
        keys.position = int(*n);
        return;
    }
    // Set again rather than left alone, because an earlier position line may have changed it.
    keys.position = DEFAULT_POSITION;
    warnings.push_back(where + ": warning: " + quoted(key, value) +
                       ": a position is a place of the screen's 3 by 3 grid, 0 (upper left) "
                       "to 8 (lower right); gaugeview puts the window at " +
                       std::to_string(DEFAULT_POSITION) + " (upper left)");
}

void read_visible(std::string_view key, std::string_view value, const std::string& where,
                  WindowKeys& keys, std::vector<std::string>& warnings) {
    const auto n = whole(value);
    if (n && (*n == 0 || *n == 1)) {
        keys.visible = *n == 1;
        return;
    }
    // Any other number, such as 2, or a word such as "yes" ends here, and the window is shown even
    // if an earlier line hid it.
    keys.visible = true;
    warnings.push_back(where + ": warning: " + quoted(key, value) +
                       ": visible is 0 (hidden at the start) or 1 (shown); gaugeview shows "
                       "the window");
}

void read_ident(std::string_view key, std::string_view value, const std::string& where,
                WindowKeys& keys, std::vector<std::string>& warnings) {
    const auto n = whole(value);
    // Clearing both first keeps at most one of them set, which the layout's sorting and its check
    // for shared idents rely on. A refused value leaves neither, even after a good earlier line.
    keys.ident.reset();
    keys.ident_name.reset();
    // A number outside int's range goes on to the name test and fails it by its first character, a
    // digit or a sign, so 3000000000 is warned of and never cut short.
    if (n && *n >= INT32_MIN && *n <= INT32_MAX) {
        keys.ident = int(*n);
        return;
    }
    // A name may hold digits but not begin with one: PANEL_2 is a name, while 2PANEL is neither
    // name nor number.
    const bool name = !value.empty() && !(value.front() >= '0' && value.front() <= '9') &&
                      std::all_of(value.begin(), value.end(), [](char c) {
                          return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                 (c >= '0' && c <= '9') || c == '_';
                      });
    if (name) {
        keys.ident_name = std::string(value);
        return;
    }
    warnings.push_back(where + ": warning: " + quoted(key, value) +
                       ": an ident is a whole number (windows of lower idents drawn first) "
                       "or a name of letters, digits and _; "
                       "gaugeview draws this window as one without an ident, beneath the "
                       "windows that have one");
}

void read_ratio(std::string_view key, std::string_view value, const std::string& where,
                WindowKeys& keys, std::vector<std::string>& warnings) {
    const auto r = decimal(value);
    // Both limits are themselves accepted. "nan" and "inf" get through decimal() and are turned
    // away here, so the layout multiplies by a finite ratio above zero.
    if (r && std::isfinite(*r) && *r >= LEAST_SIZE_RATIO && *r <= MOST_SIZE_RATIO) {
        keys.size_ratio = *r;
        return;
    }
    keys.size_ratio = 1.0;
    char range[64];
    // The range is printed from the constants, so the message follows them if they change; now it
    // reads "0.01 to 100".
    std::snprintf(range, sizeof range, "%g to %g", LEAST_SIZE_RATIO, MOST_SIZE_RATIO);
    warnings.push_back(where + ": warning: " + quoted(key, value) +
                       ": window_size_ratio multiplies the window's size, a number from " + range +
                       "; gaugeview takes 1.0");
}

} // namespace

// Returns true for a known key even when its value is refused, since the warning has been given
// and a default set by then. False means the key is not one of these, with keys and warnings
// untouched.
bool read_window_key(std::string_view key, std::string_view value, const std::string& where,
                     int line, WindowKeys& keys, std::vector<std::string>& warnings) {
    if (same_name(key, "size_mm")) {
        // The line is stored before the value is judged, so a later warning about the window's
        // size can point at it even when the value was refused.
        keys.size_mm_line = line;
        read_size_mm(key, value, where, keys, warnings);
    } else if (same_name(key, "position")) {
        keys.position_line = line;
        read_position(key, value, where, keys, warnings);
    } else if (same_name(key, "visible")) {
        keys.visible_line = line;
        read_visible(key, value, where, keys, warnings);
    } else if (same_name(key, "ident")) {
        keys.ident_line = line;
        read_ident(key, value, where, keys, warnings);
    } else if (same_name(key, "window_size_ratio")) {
        keys.size_ratio_line = line;
        read_ratio(key, value, where, keys, warnings);
    } else {
        return false;
    }
    return true;
}

} // namespace gaugeview
