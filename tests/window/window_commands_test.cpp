// window_commands_test.cpp - the live window's command table: each key runs
// the command it always ran, with the step its Shift or Ctrl gives; no key
// is taken twice; the menus read as the window tests and the readme expect;
// and what the lists of keys say names every key there is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/live/command_texts.h"
#include "engine/live/window_commands.h"
#include "frame/panel_codes.h"

namespace gaugeview {
namespace {

// Every call a command makes, as a word.
class Recorder final : public CommandTarget {
  public:
    // Kept in order and compared whole, so a command that makes a second call or the wrong one
    // fails just as one that makes none.
    std::vector<std::string> calls;
    // One flag answers recording, outlines_shown, readout_shown and layout_on alike. The toggles
    // only log their word and leave it as it is, so a test sets the state by hand.
    bool on = false; // what every state reads

    void open_by_dialog(FileKind kind) override {
        // The second word comes from file_kind_word, so the expected texts "open gauge", "open
        // panel.cfg" and "open scenario" change with that function.
        calls.push_back(std::string("open ") + file_kind_word(kind));
    }
    void reload() override { calls.push_back("reload"); }
    void save_frame() override { calls.push_back("save frame"); }
    void copy_frame() override { calls.push_back("copy frame"); }
    void toggle_recording() override { calls.push_back("record"); }
    bool recording() const override { return on; }
    void close() override { calls.push_back("close"); }
    // to_string writes no plus sign, so zooming in reads "zoom 1" and zooming out "zoom -1",
    // unlike the signed steps of nudge.
    void zoom_by(int step) override { calls.push_back("zoom " + std::to_string(step)); }
    void fit_zoom() override { calls.push_back("fit"); }
    void toggle_outlines() override { calls.push_back("outlines"); }
    bool outlines_shown() const override { return on; }
    void toggle_readout() override { calls.push_back("readout"); }
    bool readout_shown() const override { return on; }
    void show_keys() override { calls.push_back("keys"); }
    void show_about() override { calls.push_back("about"); }
    void toggle_pause() override { calls.push_back("pause"); }
    void step() override { calls.push_back("step"); }
    void restart() override { calls.push_back("restart"); }
    void toggle_layout() override { calls.push_back("layout"); }
    bool layout_on() const override { return on; }
    void nudge(const SimVariable& variable, double step) override {
        char text[64];
        // %+g writes the sign for either direction and drops trailing zeros: a step of 10.0 on
        // altitude becomes "altitude +10", one of -1.0 "altitude -1". A name too long for the
        // buffer would be cut, not written past its end.
        std::snprintf(text, sizeof text, "%s %+g", variable.name, step);
        calls.push_back(text);
    }
};

// One key press with the modifiers held, and the single call it should lead to.
struct KeyCase {
    Key key;
    bool shift, ctrl;
    const char* call; // "" for none
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failing case would be shown as raw bytes instead of as a key such as
// Ctrl+Shift+ and its name.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << (c.ctrl ? "Ctrl+" : "") << (c.shift ? "Shift+" : "") << c.key.name;
}

class KeyRuns : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyRuns, ItsCommand) {
    const KeyCase& c = GetParam();
    Recorder target;
    // The lookup takes the key and Ctrl but not Shift: Ctrl can choose another command (O alone
    // toggles the outlines, Ctrl+O opens a gauge), while Shift reaches only run_command, where it
    // sizes the step. With both held Ctrl wins, as the Down case with "altitude -1" shows. A key
    // without a command gives null, and nothing is recorded.
    if (const WindowCommand* command = command_for_key(c.key.code, c.ctrl)) {
        run_command(*command, target, {c.shift, c.ctrl});
    }
    // An empty call text has to become an empty list; a list holding one empty string would not
    // equal the recorder's untouched one.
    EXPECT_EQ(target.calls,
              *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, KeyRuns, ::testing::Values(
    KeyCase{KEY_O,         false, true,  "open gauge"},
    KeyCase{KEY_O,         false, false, "outlines"},
    KeyCase{KEY_P,         false, true,  "open panel.cfg"},
    KeyCase{KEY_P,         false, false, "pause"},
    KeyCase{KEY_L,         false, true,  "open scenario"},
    KeyCase{KEY_L,         false, false, ""},
    KeyCase{KEY_S,         false, true,  "save frame"},
    KeyCase{KEY_S,         false, false, ""},
    KeyCase{KEY_G,         false, true,  "record"},
    KeyCase{KEY_F,         false, true,  "fit"},
    KeyCase{KEY_F,         false, false, ""},
    KeyCase{KEY_F5,        false, false, "reload"},
    KeyCase{KEY_F5,        false, true,  ""},
    KeyCase{KEY_ESCAPE,    false, false, "close"},
    KeyCase{KEY_ESCAPE,    false, true,  ""},
    KeyCase{KEY_Q,         false, true,  "close"},
    KeyCase{KEY_Q,         false, false, ""},
    KeyCase{KEY_C,         false, true,  "copy frame"},
    KeyCase{KEY_C,         false, false, ""},
    KeyCase{KEY_PLUS,      true,  false, "zoom 1"},
    KeyCase{KEY_PAD_PLUS,  false, false, "zoom 1"},
    KeyCase{KEY_MINUS,     false, false, "zoom -1"},
    KeyCase{KEY_PAD_MINUS, false, false, "zoom -1"},
    KeyCase{KEY_F2,        false, false, "readout"},
    KeyCase{KEY_F3,        false, false, "layout"},
    KeyCase{KEY_F1,        false, false, "keys"},
    KeyCase{KEY_SPACE,     false, true,  "pause"},
    KeyCase{KEY_N,         false, true,  "step"},
    KeyCase{KEY_PERIOD,    false, false, "step"},
    KeyCase{KEY_R,         false, true,  "restart"},
    KeyCase{KEY_UP,        false, false, "altitude +10"},
    KeyCase{KEY_UP,        true,  false, "altitude +100"},
    KeyCase{KEY_DOWN,      false, true,  "altitude -1"},
    KeyCase{KEY_DOWN,      true,  true,  "altitude -1"},
    KeyCase{KEY_PAGE_UP,   true,  false, "ground +100"},
    KeyCase{KEY_PAGE_DOWN, false, false, "ground -10"},
    KeyCase{KEY_RIGHT,     false, false, "flaps +100"},
    KeyCase{KEY_LEFT,      true,  false, "flaps -1000"},
    KeyCase{KEY_LEFT,      false, true,  "flaps -1"}));
// clang-format on

TEST(WindowCommands, EachKeyRunsTheOneCommandThatNamesIt) {
    // Taken by reference because the check below compares addresses: command_for_key returns a
    // pointer to a row of this same table, which a copy would never equal.
    for (const WindowCommand& c : window_commands()) {
        for (const Chord& chord : c.keys) {
            // Both states of Ctrl are tried because a chord may match in either; one that matches
            // in both must lead to the same command each time.
            for (const bool ctrl : {false, true}) {
                // Unused key slots are empty chords and have no code to look up.
                if (chord.empty() || !chord.matches(chord.key.code, ctrl)) {
                    continue;
                }
                EXPECT_EQ(command_for_key(chord.key.code, ctrl), &c)
                    << (ctrl ? "Ctrl+" : "") << chord.key.name << " is taken by an earlier command"
                    << " than \"" << c.label << "\"";
            }
        }
    }
}

TEST(WindowCommands, EachMenuItemHasItsOwnNumber) {
    // A round trip from row to number and back: two rows with the same number would make one of
    // them come back as the other.
    for (const WindowCommand& c : window_commands()) {
        EXPECT_EQ(command_for_id(command_id(c)), &c) << c.label;
    }
    // The numbers just outside the range must find nothing: 0, and the one after the last row's.
    EXPECT_EQ(command_for_id(0), nullptr);
    EXPECT_EQ(command_for_id(command_id(window_commands().back()) + 1), nullptr);
}

TEST(WindowCommands, ADisabledCommandDoesNothing) {
    // A copy, so that the condition set on it does not stay in the shared table for the tests that
    // run after this one.
    WindowCommand row = window_commands().front();
    // The condition is a pointer to a member function of the target. Recorder answers recording
    // with its flag, so the row is disabled while on is false and runs once it is true.
    row.enabled = &CommandTarget::recording;
    Recorder target;
    run_command(row, target);
    EXPECT_TRUE(target.calls.empty());
    target.on = true;
    run_command(row, target);
    EXPECT_EQ(target.calls, std::vector<std::string>{"open gauge"});
}

// Each menu's items in order ("-" a separator), as the window shows them
// unchecked. The window tests choose items by their letters (Alt+F, S).
TEST(WindowCommands, TheMenusReadAsTheyAlwaysDid) {
    const std::vector<std::vector<std::string>> want = {
        {"&Open gauge...\tCtrl+O", "Open &panel.cfg...\tCtrl+P", "Open sce&nario...\tCtrl+L",
         "Recent &files", "-", "&Reload\tF5", "&Save frame as PNG\tCtrl+S", "Record &GIF\tCtrl+G",
         "-", "&Add \"Open with gaugeview\" for .gau files", "Re&move \"Open with gaugeview\"", "-",
         "E&xit\tEsc"},
        {"&Copy frame\tCtrl+C"},
        {"Zoom &in\t+", "Zoom &out\t-", "&Fit to window\tCtrl+F", "-", "&Mouse-area outlines\tO",
         "&Readout\tF2", "-", "Screen &640 x 480", "Screen &800 x 600", "Screen &1024 x 768",
         "Screen 1280 x 10&24", "-", "&Layout mode\tF3"},
        {"Window &1\tShift+1", "Window &2\tShift+2", "Window &3\tShift+3", "Window &4\tShift+4",
         "Window &5\tShift+5", "Window &6\tShift+6", "Window &7\tShift+7", "Window &8\tShift+8",
         "Window &9\tShift+9", "-", "This window &alone"},
        {"&Keys\tF1", "&About"}};
    std::vector<std::vector<std::string>> got;
    for (Menu menu : MENUS) {
        got.emplace_back();
        // Items are picked by their menu in table order, so the order of the rows is the order on
        // screen. Commands reached by key alone, such as pause and step, turn up in none of these
        // lists.
        for (const WindowCommand& c : window_commands()) {
            if (c.menu == menu) {
                // The separator belongs to the item below it, and is left out when that item would
                // be the first of its menu, so no menu opens with a line.
                if (c.separated && !got.back().empty()) {
                    got.back().push_back("-");
                }
                got.back().push_back(menu_item_text(c, false));
            }
        }
    }
    EXPECT_EQ(got, want);
    // Joined into one text, the labels check the order and the number of the menus at once.
    std::string labels;
    for (Menu menu : MENUS) {
        labels += menu_label(menu);
    }
    EXPECT_EQ(labels, "&File&Edit&View&Window&Help");
}

TEST(WindowCommands, RecordingRelabelsItsItemAndTheOthersAreCheckedInstead) {
    for (const WindowCommand& c : window_commands()) {
        // Without a label of its own for the checked state, an item must read the same in both
        // states.
        if (c.checked_label == nullptr) {
            EXPECT_EQ(menu_item_text(c, true), menu_item_text(c, false)) << c.label;
        }
    }
    // Finds the first row with a second label, the null pointer counting as false. It must exist
    // before it is dereferenced below.
    const auto gif = std::find_if(window_commands().begin(), window_commands().end(),
                                  [](const WindowCommand& c) { return c.checked_label; });
    ASSERT_NE(gif, window_commands().end());
    EXPECT_EQ(menu_item_text(*gif, true), "Stop recording &GIF\tCtrl+G");
}

TEST(WindowCommands, NoTwoItemsOfAMenuShareTheirLetter) {
    for (Menu menu : MENUS) {
        // A fresh set for each menu: a letter may serve again in another one, as R does for Reload
        // under File and Readout under View.
        std::set<char> letters;
        for (const WindowCommand& c : window_commands()) {
            const char* amp = std::strchr(c.label, '&');
            if (c.menu == menu) {
                // Stops the test here, since the next line reads the character after the
                // ampersand.
                ASSERT_NE(amp, nullptr) << c.label << " has no letter to choose it by";
                // Compared in lower case, since a menu letter is chosen without regard to case.
                // The letter need not start a word: "Screen 1280 x 10&24" is chosen by 2. insert
                // reports false when the letter is already there.
                EXPECT_TRUE(letters.insert(char(std::tolower(amp[1]))).second)
                    << c.label << ": its letter is taken in " << menu_label(menu);
            }
        }
    }
}

// What the lists say names every key: a row added shows in all of them.
TEST(CommandTexts, EveryKeyIsListed) {
    const std::string keys = keys_text("C:\\pictures");
    const std::string help = key_help();
    const std::string readme = readme_menus() + readme_keys();
    EXPECT_NE(keys.find("C:\\pictures"), std::string::npos);
    EXPECT_NE(help.find(", Shift+1 to Shift+9 open/close windows, "), std::string::npos) << help;
    for (const WindowCommand& c : window_commands()) {
        // Some commands are reached by menu alone, "About" for one, and have no key to list.
        if (c.keys[0].empty()) {
            continue;
        }
        // The readout's short line gives the windows' keys as their range.
        if (c.window <= 0) {
            // The short line has to name only a command's first key; the full list and the readme,
            // checked below, must name every one.
            EXPECT_NE(help.find(c.keys[0].name()), std::string::npos) << c.label;
        }
        for (const Chord& chord : c.keys) {
            if (!chord.empty()) {
                EXPECT_NE(keys.find(chord.name()), std::string::npos) << c.label;
                EXPECT_NE(readme.find(chord.name()), std::string::npos) << c.label;
            }
        }
    }
}

TEST(CommandTexts, VariablesSteppedAlikeShareTheirSteps) {
    // Altitude and ground have the same steps and unit, so the short line gives them once for
    // both, while flaps, without a unit, stand apart. The full list below repeats them for each
    // variable. The numbers are the ones the key cases expect of nudge: 10, 100 with Shift, 1 with
    // Ctrl.
    EXPECT_NE(key_help().find("keys: Up/Down altitude, PgUp/PgDn ground: 10 ft (Shift 100, Ctrl "
                              "1), Right/Left flaps: 100 (Shift 1000, Ctrl 1), Space pause, "),
              std::string::npos)
        << key_help();
    EXPECT_NE(keys_text("").find("Up / Down: altitude 10 ft (Shift 100 ft, Ctrl 1 ft)\n"
                                 "PgUp / PgDn: ground 10 ft (Shift 100 ft, Ctrl 1 ft)\n"
                                 "Right / Left: flaps 100 (Shift 1000, Ctrl 1)\n"),
              std::string::npos)
        << keys_text("");
}

// The readme's lists go into a plain-ASCII readme of at most 78 columns,
// each menu item beside its menu's name or below it, its keys in a column.
TEST(CommandTexts, TheReadmeListsKeepToItsForm) {
    for (const std::string& text : {readme_menus(), readme_keys()}) {
        // Must hold before back() is called, which is undefined on an empty string.
        ASSERT_FALSE(text.empty());
        // The loop below leans on this: with a newline at the end each find succeeds and start
        // finishes at the text's size. Without it end would be npos, and npos + 1 wraps round to
        // 0.
        EXPECT_EQ(text.back(), '\n');
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            EXPECT_LE(line.size(), README_COLUMNS) << line;
            // Blank lines are allowed, and the test for them comes first because back() needs a
            // character.
            EXPECT_TRUE(line.empty() || line.back() != ' ') << "'" << line << "'";
            for (const char ch : line) {
                // The range from space to tilde also shuts out tabs, so the tab that parts label
                // from key in a menu item's text must have become spaces.
                EXPECT_TRUE(ch >= ' ' && ch <= '~') << line;
            }
            start = end + 1;
        }
    }
    // The 47 characters are 8 for the menu's name with its indent, 31 for the label's column and 8
    // for "Ctrl+O (". The label has lost its ampersand on the way.
    EXPECT_EQ(readme_menus().substr(0, 47), "  File  Open gauge...                  Ctrl+O (");
    EXPECT_NE(readme_menus().find("\n  View  Zoom in                        + or keypad +\n"),
              std::string::npos);
    // A command with several keys gets one row, its keys joined by "or".
    EXPECT_NE(readme_keys().find("\n  Space or P            pause and run\n"), std::string::npos);
}

} // namespace
} // namespace gaugeview
