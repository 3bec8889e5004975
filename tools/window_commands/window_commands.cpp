// window_commands - writes what the kit says of the live window's menus and
// keys, from the window's own command table (panel_host/engine/
// window_commands.cpp), for scripts/make-kit.sh and the kit's test:
//
//   window_commands <menus.txt> <keys.txt> <items.txt>
//
// menus.txt and keys.txt are the readme's list of the menus and of the keys
// without a menu; items.txt holds each menu item as the window makes it
// ("Record &GIF\tCtrl+G"), one a line, and its checked label too where it
// has one (without the key, which is its item's).
#include <cstdio>
#include <string>

#include "engine/live/command_texts.h"

namespace {

bool write(const char* path, const std::string& text) {
    std::FILE* file = std::fopen(path, "wb");
    const bool written = file != nullptr &&
                         std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                         std::fclose(file) == 0;
    if (!written) {
        std::fprintf(stderr, "window_commands: cannot write %s\n", path);
    }
    return written;
}

} // namespace

int main(int argc, char** argv) {
    using namespace gaugeview;
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_commands <menus.txt> <keys.txt> <items.txt>\n");
        return 2;
    }
    std::string items;
    for (const WindowCommand& c : window_commands()) {
        if (c.menu == Menu::none) {
            continue;
        }
        items += menu_item_text(c, false) + "\n";
        if (c.checked_label != nullptr) {
            items += std::string(c.checked_label) + "\n";
        }
    }
    return write(argv[1], readme_menus()) && write(argv[2], readme_keys()) && write(argv[3], items)
               ? 0
               : 1;
}
