// window_commands.cpp - the table of the live window's commands.

#include "window_commands.h"

#include <iterator>

#include "frame/panel_codes.h"

namespace gaugeview {

namespace {

using T = CommandTarget;

// Holds the live window's commands in one constant table and looks them up by key or by menu id. A
// row carries its menu label, its chords, its help texts and a pointer to the function that runs
// it. The small templates here fix a CommandTarget method, a file kind or a number at compile
// time, so that all of them share one signature and fit the same field. A key press or menu choice
// is first turned into a row by command_for_key or command_for_id; run_command then checks that
// the row is enabled and calls it on the target.
template <void (T::*action)()> void call(T& target, const WindowCommand&, Modifiers) {
    (target.*action)();
}

template <FileKind kind> void open(T& target, const WindowCommand&, Modifiers) {
    target.open_by_dialog(kind);
}

template <int step> void zoom(T& target, const WindowCommand&, Modifiers) {
    target.zoom_by(step);
}

template <int number> void toggle_window(T& target, const WindowCommand&, Modifiers) {
    target.toggle_window(number);
}

// A window's row: Shift and its number, as in the simulator. The readout's
// line of keys gives the nine as one.
template <int number> constexpr WindowCommand window_row(const char* label, Key key) {
    // The number is one less than the key: window_row<0> is labelled Window 1, sits on Shift+1 and
    // stands for Window00. Only that row carries the explanation, and the shared hint is the same
    // text in all nine.
    return {.menu = Menu::window,
            .label = label,
            .keys = {Chord{key, Ctrl::without, true}},
            .hint = "open/close windows",
            .about = number == 0 ? "Window00; Shift+2 Window01, and so on" : nullptr,
            .run = toggle_window<number>,
            .checked = &T::window_open_numbered<number>,
            .checked_while = "open",
            .enabled = &T::window_there_numbered<number>,
            .window = number};
}

// `size` is a number from 0 to 3, not a measure in pixels; the rows that use it name their sizes
// in the order of LIVE_SCREEN_SIZES, so a change to one needs the same change in the other.
template <int size> void show_screen(T& target, const WindowCommand&, Modifiers) {
    target.show_screen(size);
}

// A screen size's row of the View menu, for a panel.cfg's whole screen.
template <int size> constexpr WindowCommand screen_row(const char* label) {
    // The separator and the explanation go to the first size alone, which therefore has to stay
    // the first of its group in the table.
    return {.menu = Menu::view,
            .separated = size == 0,
            .label = label,
            .about = size == 0 ? "every window of a panel.cfg on a screen of that size" : nullptr,
            .run = show_screen<size>,
            .checked = &T::screen_shown_numbered<size>,
            .checked_while = "shown",
            .enabled = &T::panel_shown};
}

// One function serves every variable: the row's token says which to change, the template argument
// gives the sign, and the held modifiers set the amount. A token that sim_variable does not find
// changes nothing.
template <int direction> void nudge(T& target, const WindowCommand& command, Modifiers held) {
    if (const SimVariable* v = sim_variable(command.variable)) {
        target.nudge(*v, direction * key_step(*v, held));
    }
}

// Keeps a bare key apart from the same key with Ctrl: O toggles the mouse-area outlines while
// Ctrl+O opens a gauge, and P pauses while Ctrl+P opens a panel.cfg.
constexpr Chord plain(Key key) {
    return {key, Ctrl::without};
}
constexpr Chord ctrl(Key key) {
    return {key, Ctrl::held};
}
// The arrow and page keys need this form because Ctrl held with them picks a larger or smaller
// step in key_step rather than another command.
constexpr Chord any(Key key) {
    return {key, Ctrl::either};
}

// Menu ids are this number plus the row's position, so inserting or moving a row changes the ids
// of the rows after it; an id should not be kept beyond the running program.
constexpr unsigned FIRST_ID = 100;

// clang-format off
constexpr WindowCommand COMMANDS[] = {
    {.menu = Menu::file, .label = "&Open gauge...", .keys = {ctrl(KEY_O)}, .hint = "open gauge",
     .about = "a gauge library", .run = open<FileKind::gauge_library>},
    {.menu = Menu::file, .label = "Open &panel.cfg...", .keys = {ctrl(KEY_P)},
     .hint = "open panel.cfg", .run = open<FileKind::panel_cfg>},
    {.menu = Menu::file, .label = "Open sce&nario...", .keys = {ctrl(KEY_L)},
     .hint = "open scenario", .about = "it plays on the gauge open",
     .run = open<FileKind::scenario>},
    {.menu = Menu::file, .label = "Recent &files", .about = "the last eight of each kind",
     .lists_recent = true},
    {.menu = Menu::file, .separated = true, .label = "&Reload", .keys = {plain(KEY_F5)},
     .hint = "reload", .run = call<&T::reload>},
    {.menu = Menu::file, .label = "&Save frame as PNG", .keys = {ctrl(KEY_S)}, .hint = "PNG",
     .about = "as shown, to frame-NNN.png", .run = call<&T::save_frame>},
    {.menu = Menu::file, .label = "Record &GIF", .keys = {ctrl(KEY_G)}, .hint = "GIF",
     .about = "to recording-NNN.gif", .run = call<&T::toggle_recording>,
     .checked = &T::recording, .checked_label = "Stop recording &GIF",
     .checked_while = "it records"},
    {.menu = Menu::file, .separated = true, .label = "&Add \"Open with gaugeview\" for .gau files",
     .about = "for this user only", .run = call<&T::register_open_with>},
    {.menu = Menu::file, .label = "Re&move \"Open with gaugeview\"",
     .run = call<&T::unregister_open_with>},
    // Esc closes the window only when the window itself takes it: the Esc
    // that closes a menu or a dialog is theirs (win/window/message_loop).
    {.menu = Menu::file, .separated = true, .label = "E&xit",
     .keys = {{plain(KEY_ESCAPE), ctrl(KEY_Q)}}, .hint = "close",
     .about = "Esc only in the window, not in a menu or a dialog", .run = call<&T::close>},

    {.menu = Menu::edit, .label = "&Copy frame", .keys = {ctrl(KEY_C)}, .hint = "copy",
     .about = "as shown, to the clipboard as a bitmap", .run = call<&T::copy_frame>},

    {.menu = Menu::view, .label = "Zoom &in", .keys = {{plain(KEY_PLUS), plain(KEY_PAD_PLUS)}},
     .hint = "zoom in", .run = zoom<+1>},
    {.menu = Menu::view, .label = "Zoom &out", .keys = {{plain(KEY_MINUS), plain(KEY_PAD_MINUS)}},
     .hint = "zoom out", .run = zoom<-1>},
    {.menu = Menu::view, .label = "&Fit to window", .keys = {ctrl(KEY_F)},
     .hint = "fit to window", .about = "the largest whole zoom that shows the frame whole",
     .run = call<&T::fit_zoom>},
    {.menu = Menu::view, .separated = true, .label = "&Mouse-area outlines",
     .keys = {plain(KEY_O)}, .hint = "mouse areas", .run = call<&T::toggle_outlines>,
     .checked = &T::outlines_shown, .checked_while = "shown"},
    {.menu = Menu::view, .label = "&Readout", .keys = {plain(KEY_F2)}, .hint = "readout",
     .run = call<&T::toggle_readout>, .checked = &T::readout_shown, .checked_while = "shown"},
    screen_row<0>("Screen &640 x 480"), screen_row<1>("Screen &800 x 600"),
    screen_row<2>("Screen &1024 x 768"), screen_row<3>("Screen 1280 x 10&24"),
    {.menu = Menu::view, .separated = true, .label = "&Layout mode", .keys = {plain(KEY_F3)},
     .hint = "layout", .about = "move and size a panel window's gauges, saved to its panel.cfg",
     .run = call<&T::toggle_layout>, .checked = &T::layout_on, .checked_while = "on"},

    window_row<0>("Window &1", KEY_1), window_row<1>("Window &2", KEY_2),
    window_row<2>("Window &3", KEY_3), window_row<3>("Window &4", KEY_4),
    window_row<4>("Window &5", KEY_5), window_row<5>("Window &6", KEY_6),
    window_row<6>("Window &7", KEY_7), window_row<7>("Window &8", KEY_8),
    window_row<8>("Window &9", KEY_9),
    {.menu = Menu::window, .separated = true, .label = "This window &alone",
     .about = "the window last opened, else the topmost", .run = call<&T::toggle_alone>,
     .checked = &T::alone_shown, .checked_label = "The &whole screen",
     .checked_while = "one window is shown alone", .enabled = &T::panel_shown},

    {.menu = Menu::help, .label = "&Keys", .keys = {plain(KEY_F1)}, .hint = "keys",
     .about = "this list", .run = call<&T::show_keys>},
    {.menu = Menu::help, .label = "&About", .about = "the versions of gaugeview and of the gauges",
     .run = call<&T::show_about>},

    {.label = "altitude up", .keys = {any(KEY_UP)}, .run = nudge<+1>, .variable = ALTITUDE_TOKEN},
    {.label = "altitude down", .keys = {any(KEY_DOWN)}, .run = nudge<-1>,
     .variable = ALTITUDE_TOKEN},
    {.label = "ground up", .keys = {any(KEY_PAGE_UP)}, .run = nudge<+1>,
     .variable = GROUND_ELEVATION_TOKEN},
    {.label = "ground down", .keys = {any(KEY_PAGE_DOWN)}, .run = nudge<-1>,
     .variable = GROUND_ELEVATION_TOKEN},
    {.label = "flaps up", .keys = {any(KEY_RIGHT)}, .run = nudge<+1>, .variable = FLAP_TOKEN},
    {.label = "flaps down", .keys = {any(KEY_LEFT)}, .run = nudge<-1>, .variable = FLAP_TOKEN},
    {.label = "pause and run", .keys = {{any(KEY_SPACE), plain(KEY_P)}}, .hint = "pause",
     .run = call<&T::toggle_pause>},
    {.label = "one pass", .keys = {{any(KEY_N), any(KEY_PERIOD)}}, .hint = "step a pass",
     .about = "pausing first", .run = call<&T::step>},
    {.label = "restart", .keys = {any(KEY_R)}, .hint = "restart",
     .about = "load the library afresh, start again", .run = call<&T::restart>},
};
// clang-format on

} // namespace

// The span views the constant table itself, so it and references to its rows stay good for the
// whole run, and command_id accepts those rows.
std::span<const WindowCommand> window_commands() {
    return COMMANDS;
}

// Rows are tried in table order and the first match wins, so if two rows shared a chord the later
// one would never be reached by it. A row with two chords, such as Esc and Ctrl+Q for Exit, is
// found by either. Whether the command is enabled is not looked at here.
const WindowCommand* command_for_key(unsigned code, bool ctrl_down, bool shift_down) {
    for (const WindowCommand& c : COMMANDS) {
        for (const Chord& chord : c.keys) {
            if (chord.matches(code, ctrl_down, shift_down)) {
                return &c;
            }
        }
    }
    return nullptr;
}

// The position comes from the address, so `command` must be a row of COMMANDS itself; for a copy
// of a row the subtraction has no meaning.
unsigned command_id(const WindowCommand& command) {
    return FIRST_ID + unsigned(&command - COMMANDS);
}

const WindowCommand* command_for_id(unsigned id) {
    // The lower bound is tested first because the subtraction is unsigned and would wrap for a
    // smaller id. Id 102 gives row 2, Open scenario, and an id past the last row gives null.
    return id >= FIRST_ID && id - FIRST_ID < std::size(COMMANDS) ? &COMMANDS[id - FIRST_ID]
                                                                 : nullptr;
}

void run_command(const WindowCommand& command, CommandTarget& target, Modifiers held) {
    // A row without a run function, such as Recent files, does nothing here, and one without an
    // enabled test always runs. Testing at this point also covers keys, which reach a command
    // without a menu that could grey it out.
    if (command.run != nullptr && (command.enabled == nullptr || (target.*command.enabled)())) {
        command.run(target, command, held);
    }
}

double key_step(const SimVariable& variable, Modifiers held) {
    // Ctrl wins when both are held: with steps of 10 plain, 100 for Shift and 1000 for Ctrl,
    // Ctrl+Shift gives 1000, and nudge<-1> then hands on -1000.
    return held.ctrl ? variable.ctrl_step : held.shift ? variable.shift_step : variable.key_step;
}

} // namespace gaugeview
