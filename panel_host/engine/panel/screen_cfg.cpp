// screen_cfg.cpp - the windows of a panel.cfg that the simulator creates.

#include "screen_cfg.h"

#include <optional>

#include "engine/base/file_names.h"

namespace gaugeview {

namespace {

// The number of a [WindowNN] name of two digits, any case.
std::optional<int> window_number(const std::string& name) {
    if (name.size() != 8 || !same_name(name.substr(0, 6), "Window") || name[6] < '0' ||
        name[6] > '9' || name[7] < '0' || name[7] > '9') {
        return std::nullopt;
    }
    return (name[6] - '0') * 10 + (name[7] - '0');
}

const PanelCfgNames::Named* find(const std::vector<PanelCfgNames::Named>& names, int number) {
    for (const PanelCfgNames::Named& n : names) {
        if (window_number(n.name) == number) {
            return &n;
        }
    }
    return nullptr;
}

} // namespace

std::string window_section_name(int number) {
    return std::string("Window") + char('0' + number / 10 % 10) + char('0' + number % 10);
}

PanelScreenCfg parse_panel_screen(std::string_view text, const std::string& cfg_file) {
    PanelScreenCfg screen;
    screen.cfg_file = cfg_file;
    const PanelCfgNames names = read_panel_cfg_names(text);
    if (find(names.sections, 0) == nullptr) {
        refuse_empty_panel_cfg(text, cfg_file);
        throw PanelCfgError(cfg_file + ": no section [Window00]: the simulator's first window, "
                                       "the main panel, is [Window00]");
    }
    // Created: each number from 00 up with a section and a title.
    int created = 0;
    while (created < MAX_SCREEN_WINDOWS && find(names.sections, created) &&
           find(names.titles, created)) {
        ++created;
    }
    // The main panel is created without a title too: gaugeview shows it,
    // and says that the simulator would not list it.
    const bool untitled_main = created == 0;
    if (untitled_main) {
        created = 1;
        screen.warnings.push_back(cfg_file + ":" + std::to_string(find(names.sections, 0)->line) +
                                  ": warning: [Window Titles] names no Window00: the simulator "
                                  "creates the windows from Window00 up while [Window Titles] "
                                  "names them; gaugeview shows [Window00] alone");
    }
    for (int n = 0; n < created; ++n) {
        PanelWindow window = parse_panel_window(text, cfg_file, window_section_name(n));
        for (const std::string& w : window.warnings) {
            screen.warnings.push_back(w);
        }
        screen.windows.push_back(std::move(window));
    }
    // A section of a higher number is one the simulator never reaches.
    for (const PanelCfgNames::Named& s : names.sections) {
        const auto n = window_number(s.name);
        if (!n || *n < created) {
            continue;
        }
        const std::string missing = window_section_name(created);
        const bool no_section = find(names.sections, created) == nullptr;
        screen.warnings.push_back(
            cfg_file + ":" + std::to_string(s.line) + ": warning: [" + s.name +
            "]: the simulator creates windows from Window00 up and stops at " + missing +
            ", which " + (no_section ? "has no section" : "[Window Titles] does not name") +
            ", so it never creates this one; gaugeview does not show it either");
    }
    return screen;
}

PanelScreenCfg load_panel_screen(const InputFile& cfg) {
    return parse_panel_screen(read_panel_cfg_text(cfg), cfg.path());
}

PanelScreenCfg load_panel_screen(const std::string& cfg_path) {
    return load_panel_screen(panel_cfg_file(cfg_path));
}

} // namespace gaugeview
