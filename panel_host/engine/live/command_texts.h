// command_texts.h - what the live window and its kit say of its commands,
// made from the command table (window_commands.h): the menu items, the
// readout's key lines, Help > Keys and the kit readme's menus and keys.
#pragma once

#include <string>
#include <vector>

#include "engine/live/window_commands.h"

namespace gaugeview {

// The menu's own label, "&File" ("" for Menu::none).
const char* menu_label(Menu menu);

// A command's menu item as it reads now: its label (or its checked label
// while checked) and, after a tab, the first of its keys: "&Reload\tF5".
std::string menu_item_text(const WindowCommand& command, bool checked);

// The readout's line of keys (wrapped as it paints it): those without a
// menu, then the menus', the first key of each command.
std::string key_help();

// Help > Keys: every key with what it does, and where Save frame and
// Record GIF write (`pictures`).
std::string keys_text(const std::string& pictures);

// The kit readme's list of the menus (each item with its keys) and of the
// keys without a menu: lines ended "\n", printable ASCII, at most
// README_COLUMNS.
inline constexpr std::size_t README_COLUMNS = 78;
std::string readme_menus();
std::string readme_keys();

} // namespace gaugeview
