// command_menu.h - the window's menu bar and keys, made from the command
// table (engine/window_commands): each command's item in its menu, checked
// (or relabelled) and enabled as its state reads, and its keys run it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "../../engine/live/window_commands.h"

namespace gaugeview {

class CommandMenu {
  public:
    // The menu bar, its items as the commands' states read now.
    HMENU make(const CommandTarget& target);
    // The items whose command's state changed since they were shown.
    void follow(HWND window, const CommandTarget& target);
    // The recent files as they are now: read from the registry, so asked
    // only as a menu opens, not at every pass or key.
    void follow_recent(const CommandTarget& target);

    // A menu item chosen (WM_COMMAND).
    static void on_command(UINT id, CommandTarget& target);
    // A key pressed (WM_KEYDOWN), with the Shift and Ctrl keys held now.
    static void on_key(WPARAM key, CommandTarget& target);

  private:
    struct Item {
        const WindowCommand* command;
        bool checked;
        bool enabled;
        std::string text; // as the menu shows it
    };
    void fill_recent(const CommandTarget& target);

    std::vector<Item> items_;
    HMENU recent_ = nullptr;                // File > Recent files
    std::vector<std::string> recent_shown_; // as it lists them
};

} // namespace gaugeview
