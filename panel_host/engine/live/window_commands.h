// window_commands.h - the live window's commands, one row each: its menu
// and label, its keys, the few words the lists of keys give it, what it
// does and whether it is checked (or enabled) now. The menus, the keys the
// window takes, the readout's key lines, Help > Keys and the kit readme's
// menus and keys are all made from this table (command_texts.h), so a
// command added is one row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/host/sim_variables.h"
#include "engine/live/window_files.h"
#include "engine/live/window_keys.h"

namespace gaugeview {

// What the commands act on: the window, its session and its parts.
class CommandTarget {
  public:
    virtual ~CommandTarget() = default;
    virtual void open_by_dialog(FileKind kind) = 0;
    virtual void reload() = 0;
    virtual void save_frame() = 0;
    virtual void copy_frame() = 0;
    virtual void toggle_recording() = 0;
    virtual bool recording() const = 0;
    virtual void close() = 0;
    virtual void zoom_by(int step) = 0;
    virtual void fit_zoom() = 0;
    virtual void toggle_outlines() = 0;
    virtual bool outlines_shown() const = 0;
    virtual void toggle_readout() = 0;
    virtual bool readout_shown() const = 0;
    virtual void show_keys() = 0;
    virtual void show_about() = 0;
    virtual void toggle_pause() = 0;
    virtual void step() = 0;
    virtual void restart() = 0;
    // The layout mode of a panel window (its own keys are its own).
    virtual void toggle_layout() = 0;
    virtual bool layout_on() const = 0;
    // A variable moved by `step` (feet for a length, units otherwise).
    virtual void nudge(const SimVariable& variable, double step) = 0;
    // The windows of a whole panel, by number (0 for Window00): opened or
    // closed, whether it is open, whether the panel has it, its title.
    virtual void toggle_window(int) {}
    virtual bool window_open(int) const { return false; }
    virtual bool window_there(int) const { return false; }
    virtual std::string window_title(int) const { return {}; }
    template <int number> bool window_open_numbered() const { return window_open(number); }
    template <int number> bool window_there_numbered() const { return window_there(number); }
    // File > Recent files: the files it lists, and one of them opened.
    virtual std::vector<std::string> recent_files() const { return {}; }
    virtual void open_recent(std::size_t) {}
    // "Open with gaugeview" for .gau files, for the user alone: added, removed.
    virtual void register_open_with() {}
    virtual void unregister_open_with() {}
    // A panel.cfg's view: the whole screen on one of LIVE_SCREEN_SIZES (by
    // its index), or one window alone and back; whether a panel.cfg is shown.
    virtual void show_screen(int) {}
    virtual bool screen_shown(int) const { return false; }
    virtual void toggle_alone() {}
    virtual bool alone_shown() const { return false; }
    virtual bool panel_shown() const { return false; }
    template <int size> bool screen_shown_numbered() const { return screen_shown(size); }
};

// The numbers of File > Recent files' items, the first file's first.
inline constexpr unsigned RECENT_FIRST_ID = 1000;

enum class Menu : unsigned char { none, file, edit, view, window, help };
// The menu bar's menus, left to right.
inline constexpr Menu MENUS[] = {Menu::file, Menu::edit, Menu::view, Menu::window, Menu::help};

// The keys held with the command's key (none for a menu item chosen).
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
};

struct WindowCommand {
    using Run = void (*)(CommandTarget& target, const WindowCommand& command, Modifiers held);
    using State = bool (CommandTarget::*)() const;

    Menu menu = Menu::none;
    bool separated = false; // a separator above it in its menu
    // Its menu item, "&" before the letter that chooses it ("&Reload"), or
    // what a key without a menu does ("pause and run").
    const char* label = "";
    // The keys that run it; the first is the one its menu item names.
    std::array<Chord, 2> keys{};
    const char* hint = nullptr;  // in the readout's key lines ("PNG")
    const char* about = nullptr; // a few words more in Help > Keys and the readme
    Run run = nullptr;
    State checked = nullptr;
    // The item's label while checked, instead of a check mark.
    const char* checked_label = nullptr;
    const char* checked_while = nullptr; // when it is checked, in words: "shown"
    State enabled = nullptr;             // none: always
    std::uint32_t variable = 0;          // the token its keys step, for a variable's keys
    int window = -1; // the window it opens and closes (0: Window00), for a window's row
    // Its item is the submenu of the files opened last (recent_files()).
    bool lists_recent = false;
};

// Every command: by menu in the order of its items, then the keys without
// a menu.
std::span<const WindowCommand> window_commands();

// The command a key runs, Ctrl and Shift held or not (nullptr: none).
const WindowCommand* command_for_key(unsigned code, bool ctrl, bool shift = false);

// A command's number for its menu item, and the command of a number.
unsigned command_id(const WindowCommand& command);
const WindowCommand* command_for_id(unsigned id);

// Runs the command unless it is disabled now.
void run_command(const WindowCommand& command, CommandTarget& target, Modifiers held = {});

// The step a variable's key moves it by, Shift or Ctrl held.
double key_step(const SimVariable& variable, Modifiers held);

} // namespace gaugeview
