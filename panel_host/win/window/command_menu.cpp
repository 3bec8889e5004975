// command_menu.cpp - the menu bar and the keys.

#include "command_menu.h"

#include "../../engine/live/command_texts.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

namespace {

// The engine numbers its keys as Windows does.
static_assert(KEY_SPACE.code == VK_SPACE && KEY_PAGE_UP.code == VK_PRIOR &&
              KEY_PAGE_DOWN.code == VK_NEXT && KEY_LEFT.code == VK_LEFT && KEY_UP.code == VK_UP &&
              KEY_RIGHT.code == VK_RIGHT && KEY_DOWN.code == VK_DOWN &&
              KEY_ESCAPE.code == VK_ESCAPE && KEY_PAD_PLUS.code == VK_ADD &&
              KEY_PAD_MINUS.code == VK_SUBTRACT && KEY_F1.code == VK_F1 && KEY_F2.code == VK_F2 &&
              KEY_F3.code == VK_F3 && KEY_F5.code == VK_F5 && KEY_PLUS.code == VK_OEM_PLUS &&
              KEY_MINUS.code == VK_OEM_MINUS && KEY_PERIOD.code == VK_OEM_PERIOD);

// Builds the menu bar from the command table, keeps it in step with the target's state, and turns
// menu ids and key presses back into commands. make() records in items_ what each item shows;
// follow() compares that record with the present state, so that only items that differ are
// modified. The recent files have a popup and a record of their own, which fill_recent() rewrites
// and follow_recent() checks. on_command() and on_key() use no menu state, just the table and the
// target.
bool state(const CommandTarget& target, WindowCommand::State query, bool otherwise) {
    return query == nullptr ? otherwise : (target.*query)();
}

// A window's row names the window by its title, once the panel has it:
// "Radio\tShift+2" ("&" doubled, so that Windows shows it).
std::string item_text(const CommandTarget& target, const WindowCommand& c, bool checked) {
    // A negative window marks a command that is no window's row; it takes the table's own text, as
    // does a window that has no title yet.
    const std::string title = c.window >= 0 ? target.window_title(c.window) : std::string();
    if (title.empty()) {
        return menu_item_text(c, checked);
    }
    std::string text;
    for (const char ch : title) {
        text += ch == '&' ? "&&" : std::string(1, ch);
    }
    // The tab sets the key off in the menu's right-hand column. The checked state does not alter
    // this text; a window's row shows it by the tick from flags().
    return text + "\t" + c.keys[0].name();
}

// A command with a checked_label gets no tick when checked: its text tells the state instead, as
// item_text() passes `checked` on to menu_item_text().
UINT flags(const WindowCommand& command, bool checked, bool enabled) {
    return MF_STRING | (checked && command.checked_label == nullptr ? MF_CHECKED : MF_UNCHECKED) |
           (enabled ? MF_ENABLED : MF_GRAYED);
}

} // namespace

HMENU CommandMenu::make(const CommandTarget& target) {
    items_.clear();
    HMENU bar = CreateMenu();
    for (Menu menu : MENUS) {
        HMENU popup = CreatePopupMenu();
        bool first = true;
        for (const WindowCommand& c : window_commands()) {
            if (c.menu != menu) {
                continue;
            }
            // A separator goes in only below an earlier item, so no popup starts with a line.
            if (c.separated && !first) {
                AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
            }
            first = false;
            // The recent files' popup is not entered in items_, so follow() leaves it alone;
            // recent_ must be set before fill_recent() fills it.
            if (c.lists_recent) {
                recent_ = CreatePopupMenu();
                fill_recent(target);
                AppendMenuA(popup, MF_POPUP, UINT_PTR(recent_), c.label);
                continue;
            }
            // The record points into the command table, whose entries must therefore stay in place
            // as long as follow() is used.
            const Item item{&c, state(target, c.checked, false), state(target, c.enabled, true),
                            item_text(target, c, state(target, c.checked, false))};
            AppendMenuA(popup, flags(c, item.checked, item.enabled), command_id(c),
                        item_text(target, c, item.checked).c_str());
            items_.push_back(item);
        }
        AppendMenuA(bar, MF_POPUP, UINT_PTR(popup), menu_label(menu));
    }
    return bar;
}

// "&1 <file>" each, a letter's & doubled; a grey line while there is none.
void CommandMenu::fill_recent(const CommandTarget& target) {
    // Kept as the list now shown, so that follow_recent() rebuilds the popup only when the files
    // differ from it.
    recent_shown_ = target.recent_files();
    // The items below move up at each deletion, so position 0 is deleted until none is left.
    while (GetMenuItemCount(recent_) > 0) {
        DeleteMenu(recent_, 0, MF_BYPOSITION);
    }
    if (recent_shown_.empty()) {
        AppendMenuA(recent_, MF_STRING | MF_GRAYED, 0, "(none yet)");
    }
    for (std::size_t n = 0; n < recent_shown_.size(); ++n) {
        // Only the first nine get a digit as access key, as that key is a single character. The
        // first file, C:\R&D\a.cfg, reads "&1 C:\R&&D\a.cfg"; the tenth starts with a plain "10 ".
        std::string text = n < 9 ? "&" : "";
        text += std::to_string(n + 1);
        text += ' ';
        for (const char c : recent_shown_[n]) {
            text += c;
            if (c == '&') {
                text += '&';
            }
        }
        // The id carries the file's place in the list, which on_command() gets back by
        // subtraction.
        AppendMenuW(recent_, MF_STRING, RECENT_FIRST_ID + n, widen(text).c_str());
    }
}

void CommandMenu::follow_recent(const CommandTarget& target) {
    if (recent_ != nullptr && target.recent_files() != recent_shown_) {
        fill_recent(target);
    }
}

void CommandMenu::follow(HWND window, const CommandTarget& target) {
    HMENU bar = GetMenu(window);
    for (Item& item : items_) {
        const WindowCommand& c = *item.command;
        const bool checked = state(target, c.checked, false);
        const bool enabled = state(target, c.enabled, true);
        const std::string text = item_text(target, c, checked);
        // The text is compared too: a window's title can change while its checked and enabled
        // states stay as they were.
        if (checked == item.checked && enabled == item.enabled && text == item.text) {
            continue;
        }
        item.checked = checked;
        item.enabled = enabled;
        item.text = text;
        // ModifyMenuA replaces the item whole, so state, id and text are all given again. By
        // command id, it also finds items inside the popups.
        ModifyMenuA(bar, command_id(c), MF_BYCOMMAND | flags(c, checked, enabled), command_id(c),
                    text.c_str());
    }
}

void CommandMenu::on_command(UINT id, CommandTarget& target) {
    // Ids from RECENT_FIRST_ID up are recent files, so the commands' ids must stay below it.
    // RECENT_FIRST_ID + 2 opens the third file, index 2.
    if (id >= RECENT_FIRST_ID) {
        target.open_recent(id - RECENT_FIRST_ID);
    } else if (const WindowCommand* command = command_for_id(id)) {
        run_command(*command, target);
    }
}

void CommandMenu::on_key(WPARAM key, CommandTarget& target) {
    // GetKeyState sets the top bit of its short while a key is down, so a held key reads as
    // negative.
    const Modifiers held{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0};
    if (const WindowCommand* command = command_for_key(unsigned(key), held.ctrl, held.shift)) {
        run_command(*command, target, held);
    }
}

} // namespace gaugeview
