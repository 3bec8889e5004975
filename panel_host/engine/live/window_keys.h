// window_keys.h - the keys the live window takes: each by the number
// Windows gives it (its virtual-key code; the window checks every one
// against the system's own) and the name the menus, the readout, Help >
// Keys and the kit's readme give it; and a key with or without Ctrl.
#pragma once

#include <string>

namespace gaugeview {

struct Key {
    unsigned code = 0; // 0: no key
    const char* name = "";
};

// clang-format off
inline constexpr Key KEY_SPACE     {0x20, "Space"};
inline constexpr Key KEY_PAGE_UP   {0x21, "PgUp"};
inline constexpr Key KEY_PAGE_DOWN {0x22, "PgDn"};
inline constexpr Key KEY_LEFT      {0x25, "Left"};
inline constexpr Key KEY_UP        {0x26, "Up"};
inline constexpr Key KEY_RIGHT     {0x27, "Right"};
inline constexpr Key KEY_DOWN      {0x28, "Down"};
inline constexpr Key KEY_ESCAPE    {0x1B, "Esc"};
inline constexpr Key KEY_1         {'1',  "1"};
inline constexpr Key KEY_2         {'2',  "2"};
inline constexpr Key KEY_3         {'3',  "3"};
inline constexpr Key KEY_4         {'4',  "4"};
inline constexpr Key KEY_5         {'5',  "5"};
inline constexpr Key KEY_6         {'6',  "6"};
inline constexpr Key KEY_7         {'7',  "7"};
inline constexpr Key KEY_8         {'8',  "8"};
inline constexpr Key KEY_9         {'9',  "9"};
inline constexpr Key KEY_C         {'C',  "C"};
inline constexpr Key KEY_F         {'F',  "F"};
inline constexpr Key KEY_G         {'G',  "G"};
inline constexpr Key KEY_L         {'L',  "L"};
inline constexpr Key KEY_N         {'N',  "N"};
inline constexpr Key KEY_O         {'O',  "O"};
inline constexpr Key KEY_P         {'P',  "P"};
inline constexpr Key KEY_Q         {'Q',  "Q"};
inline constexpr Key KEY_R         {'R',  "R"};
inline constexpr Key KEY_S         {'S',  "S"};
inline constexpr Key KEY_PAD_PLUS  {0x6B, "keypad +"};
inline constexpr Key KEY_PAD_MINUS {0x6D, "keypad -"};
inline constexpr Key KEY_F1        {0x70, "F1"};
inline constexpr Key KEY_F2        {0x71, "F2"};
inline constexpr Key KEY_F3        {0x72, "F3"};
inline constexpr Key KEY_F5        {0x74, "F5"};
inline constexpr Key KEY_PLUS      {0xBB, "+"};
inline constexpr Key KEY_MINUS     {0xBD, "-"};
inline constexpr Key KEY_PERIOD    {0xBE, "."};
// clang-format on

// Whether Ctrl is to be held with the key. Shift matters to which command
// a key is only for a chord that asks for it (Shift+1 opens and closes the
// first window, as in the simulator); otherwise it only makes a variable's
// step larger.
enum class Ctrl : unsigned char { without, held, either };

struct Chord {
    Key key;
    Ctrl ctrl = Ctrl::without;
    bool shift = false; // Shift to be held

    bool empty() const { return key.code == 0; }
    bool matches(unsigned code, bool ctrl_down, bool shift_down = false) const {
        return code != 0 && code == key.code &&
               (ctrl == Ctrl::either || (ctrl == Ctrl::held) == ctrl_down) &&
               (!shift || shift_down);
    }
    // "Ctrl+O", "F5", "Space", "Shift+1".
    std::string name() const {
        return std::string(shift ? "Shift+" : "") + (ctrl == Ctrl::held ? "Ctrl+" : "") +
               std::string(key.name);
    }
};

} // namespace gaugeview
