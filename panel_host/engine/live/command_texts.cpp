// command_texts.cpp - the lists of the live window's commands and keys.
// A variable's keys (its rows up and down, one after the other) are listed
// as one entry, "Up / Down: altitude 10 ft (...)", their steps taken from
// the variable's own row.

#include "command_texts.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace gaugeview {

namespace {

// The columns of the readme's menu list ("  File  Open gauge...  Ctrl+O")
// and of its list of keys ("  Up / Down  altitude ...").
constexpr std::size_t README_ITEM_COLUMN = 8;
constexpr std::size_t README_MENU_COLUMN = 39;
constexpr std::size_t README_KEY_COLUMN = 24;

// The rows listed as one: a command, a variable's keys, or the windows'.
using Entry = std::vector<const WindowCommand*>;

// `windows_as_one`: the windows' rows as one entry, as the readout's short
// line of keys gives them.
std::vector<Entry> entries(Menu menu, bool windows_as_one = false) {
    std::vector<Entry> list;
    for (const WindowCommand& c : window_commands()) {
        if (c.menu != menu) {
            continue;
        }
        const WindowCommand* last = list.empty() ? nullptr : list.back().back();
        if (last != nullptr && ((c.variable != 0 && last->variable == c.variable) ||
                                (windows_as_one && c.window >= 0 && last->window >= 0))) {
            list.back().push_back(&c);
        } else {
            list.push_back({&c});
        }
    }
    return list;
}

// The variable a command's keys step, if they step one.
const SimVariable* variable_of(const Entry& entry) {
    return entry.front()->variable != 0 ? sim_variable(entry.front()->variable) : nullptr;
}

bool has_keys(const Entry& entry) {
    return !entry.front()->keys[0].empty();
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : between) + part;
    }
    return text;
}

// The first key of each row: "Up/Down", "Ctrl+O"; the windows' rows as
// their range, "Shift+1 to Shift+9".
std::string first_keys(const Entry& entry) {
    if (entry.size() > 1 && entry.front()->window >= 0) {
        return entry.front()->keys[0].name() + " to " + entry.back()->keys[0].name();
    }
    std::vector<std::string> names;
    for (const WindowCommand* c : entry) {
        names.push_back(c->keys[0].name());
    }
    return joined(names, "/");
}

// Every key of each row: "Space or P", "Up / Down".
std::string all_keys(const Entry& entry) {
    std::vector<std::string> rows;
    for (const WindowCommand* c : entry) {
        std::vector<std::string> names;
        for (const Chord& chord : c->keys) {
            if (!chord.empty()) {
                names.push_back(chord.name());
            }
        }
        rows.push_back(joined(names, " or "));
    }
    return joined(rows, " / ");
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A variable's steps: "10 ft (Shift 100 ft, Ctrl 1 ft)", the unit given
// once when `short_form`.
std::string steps(const SimVariable& v, bool short_form) {
    const std::string unit = v.is_length() ? " ft" : "";
    const std::string more = short_form ? "" : unit;
    return number(v.key_step) + unit + " (Shift " + number(v.shift_step) + more + ", Ctrl " +
           number(v.ctrl_step) + more + ")";
}

// "altitude 10 ft (Shift 100 ft, Ctrl 1 ft)".
std::string variable_steps(const Entry& entry) {
    const SimVariable* v = variable_of(entry);
    return v == nullptr ? entry.front()->label : std::string(v->name) + " " + steps(*v, false);
}

// The label without its "&" and, unless `dots`, without a closing "...".
std::string shown_label(const char* label, bool dots) {
    std::string text;
    for (const char* p = label; *p != '\0'; ++p) {
        if (*p != '&') {
            text += *p;
        }
    }
    if (!dots && text.ends_with("...")) {
        text.resize(text.size() - 3);
    }
    return text;
}

// What else the lists say of a command: its few words, and when it is checked.
std::string notes(const WindowCommand& c) {
    std::vector<std::string> parts;
    if (c.about != nullptr) {
        parts.push_back(c.about);
    }
    if (c.checked_label != nullptr) {
        parts.push_back(shown_label(c.checked_label, false) + " while " + c.checked_while);
    } else if (c.checked != nullptr) {
        parts.push_back(std::string("checked while ") + c.checked_while);
    }
    return joined(parts, "; ");
}

// "Open scenario (it plays on the gauge open)", "one pass (pausing first)".
std::string described(const Entry& entry, bool dots) {
    if (entry.front()->variable != 0) {
        return variable_steps(entry);
    }
    const std::string more = notes(*entry.front());
    return shown_label(entry.front()->label, dots) + (more.empty() ? "" : " (" + more + ")");
}

std::string padded(std::string text, std::size_t column) {
    text.resize(std::max(column, text.size() + 2), ' ');
    return text;
}

// `line` (what stands before the text, padded to `column`) and `text`
// after it, broken at spaces to stay within the readme's columns.
void put_wrapped(std::string& out, std::string line, const std::string& text, std::size_t column) {
    bool line_empty = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        end = end == std::string::npos ? text.size() : end;
        const std::string word = text.substr(start, end - start);
        if (!line_empty && line.size() + 1 + word.size() > README_COLUMNS) {
            out += line + "\n";
            line = std::string(column, ' ');
            line_empty = true;
        }
        line += (line_empty ? "" : " ") + word;
        line_empty = false;
        start = end + 1;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
}

} // namespace

const char* menu_label(Menu menu) {
    switch (menu) {
    case Menu::file:
        return "&File";
    case Menu::edit:
        return "&Edit";
    case Menu::view:
        return "&View";
    case Menu::window:
        return "&Window";
    case Menu::help:
        return "&Help";
    case Menu::none:
        break;
    }
    return "";
}

std::string menu_item_text(const WindowCommand& command, bool checked) {
    const char* label =
        checked && command.checked_label != nullptr ? command.checked_label : command.label;
    std::string text = label;
    if (!command.keys[0].empty()) {
        text += '\t';
        text += command.keys[0].name();
    }
    return text;
}

std::string key_help() {
    std::vector<std::string> items;
    // Variables stepped alike share their steps: "Up/Down altitude,
    // PgUp/PgDn ground: 10 ft (Shift 100, Ctrl 1)".
    std::string pending; // the steps of the variables listed last, not yet given
    auto give_steps = [&] {
        if (!pending.empty()) {
            items.back() += ": " + pending;
        }
    };
    for (const Entry& e : entries(Menu::none)) {
        const SimVariable* v = variable_of(e);
        const std::string these = v != nullptr ? steps(*v, true) : "";
        if (these != pending) {
            give_steps();
        }
        items.push_back(first_keys(e) + " " + (v != nullptr ? v->name : e.front()->hint));
        pending = these;
    }
    give_steps();
    for (Menu menu : MENUS) {
        for (const Entry& e : entries(menu, true)) {
            if (has_keys(e)) {
                items.push_back(first_keys(e) + " " + e.front()->hint);
            }
        }
    }
    items.emplace_back("wheel scrolls");
    return "keys: " + joined(items, ", ");
}

std::string keys_text(const std::string& pictures) {
    std::string text;
    for (const Entry& e : entries(Menu::none)) {
        text += all_keys(e) + ": " + described(e, false) + "\n";
    }
    for (Menu menu : MENUS) {
        text += '\n';
        text += shown_label(menu_label(menu), false) + " menu\n";
        for (const Entry& e : entries(menu)) {
            if (has_keys(e)) {
                text += all_keys(e) + ": " + described(e, false) + "\n";
            }
        }
    }
    return text + "\nDrop a .gau, a panel.cfg or a scenario on the window to open it.\n" +
           "Frames and GIFs are written into " + pictures;
}

std::string readme_menus() {
    std::string out;
    for (Menu menu : MENUS) {
        std::string head = "  " + shown_label(menu_label(menu), false);
        for (const Entry& e : entries(menu)) {
            const WindowCommand& c = *e.front();
            const std::string more = notes(c);
            const std::string keys = all_keys(e);
            put_wrapped(out,
                        padded(padded(head, README_ITEM_COLUMN) + shown_label(c.label, true),
                               README_MENU_COLUMN),
                        has_keys(e) ? keys + (more.empty() ? "" : " (" + more + ")") : more,
                        README_MENU_COLUMN);
            head = "";
        }
    }
    return out;
}

std::string readme_keys() {
    std::string out;
    for (const Entry& e : entries(Menu::none)) {
        put_wrapped(out, padded("  " + all_keys(e), README_KEY_COLUMN), described(e, false),
                    README_KEY_COLUMN);
    }
    return out;
}

} // namespace gaugeview
