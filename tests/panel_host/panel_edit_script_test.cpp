// panel_edit_script_test.cpp - the script of headless panel.cfg edits: its
// lines read, carried out on the file, and refused with their line.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/panel/panel_edit_script.h"
#include "panel_cfg_folder.h"

namespace gaugeview {
namespace {

namespace fs = std::filesystem;

using testing::read_all;

// Scripts of edit commands are parsed by parse_edit_script into an EditScript, which
// run_edit_script carries out on a PanelFile, starting in Window00 and printing to a stream. The
// fixture's tests run whole scripts on a file holding this text, then compare the file's bytes,
// the backup and the printed lines. The EditScript tests need no panel file, as they stop at
// parsing. Both stages report trouble as an EditScriptError beginning with the script's name and
// line.
const std::string PANEL = "[Window00]\r\n"
                          "file=panel.bmp\r\n"
                          "gauge00=Vexlo!Radar, 470, 150\r\n"
                          "gauge01=lamps, 40, 20 ; lamps\r\n"
                          "gauge02=pedestal, 0, 0\r\n"
                          "[Window01]\r\n"
                          "gauge00=other, 1, 1\r\n";

// Hands PANEL to the base class, whose cfg_ is the panel.cfg under test and whose folder_ is where
// its backup appears.
class EditScriptTest : public testing::PanelCfgFolder {
  protected:
    EditScriptTest() : PanelCfgFolder(PANEL) {}
    // Runs the script; what it printed.
    std::string run(const std::string& script) {
        // Opened anew for each run, so edits that the script does not write are gone when run
        // returns.
        PanelFile file(cfg_.string());
        std::FILE* out = std::tmpfile();
        // The whole script is parsed before the first command runs: a line that cannot be read
        // stops it with no edit made.
        run_edit_script(parse_edit_script(script, "edits.txt"), file, "Window00", out);
        // Goes back to the start, which C also requires between writing a stream and reading it.
        std::rewind(out);
        std::string printed;
        // An int, so that EOF stays distinct from every byte value.
        for (int c; (c = std::fgetc(out)) != EOF;) {
            printed += char(c);
        }
        std::fclose(out);
        return printed;
    }
};

TEST_F(EditScriptTest, TheCommandsAreCarriedOutInOrderAndWriteSavesTheFile) {
    // Traced for the lamps: 40, 20 is shifted to 50, 20, then moved by -5 5 to 45, 25. Removing
    // gauge00 renumbers the rest, so the lamps become gauge00, the pedestal gauge01 and the added
    // gauge gauge02. The added one came after the shift and keeps 100, 200.
    const std::string printed = run("# a new background: everything 10 right\n"
                                    "shift 10 0\r\n"
                                    "move gauge01 by -5 5\n"
                                    "size GAUGE01 74 30\n"
                                    "add Ostrel_Pedestal!Pedestal lights at 100 200 size 30 20\n"
                                    "remove gauge00\n"
                                    "back gauge02   # the added one, drawn before the pedestal\n"
                                    "window Window01\n"
                                    "move gauge00 2 2\n"
                                    "write\n");
    // Back exchanges the two numbers and leaves the lines where they are, which is why gauge02
    // stands above gauge01. The file keeps its CR LF and the lamps' comment, though most script
    // lines end in LF.
    EXPECT_EQ(read_all(cfg_), "[Window00]\r\n"
                              "file=panel.bmp\r\n"
                              "gauge00=lamps, 45, 25, 74, 30 ; lamps\r\n"
                              "gauge02=pedestal, 10, 0\r\n"
                              "gauge01=Ostrel_Pedestal!Pedestal lights, 100, 200, 30, 20\r\n"
                              "[Window01]\r\n"
                              "gauge00=other, 2, 2\r\n");
    EXPECT_EQ(read_all(folder_ / "panel.cfg.bak"), PANEL);
    EXPECT_NE(printed.find(cfg_.string() + ":3: gauge00=lamps, 45, 25, 74, 30 ; lamps\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find(cfg_.string() + ": written; the file before kept as " + cfg_.string() +
                           ".bak\n"),
              std::string::npos)
        << printed;
}

TEST_F(EditScriptTest, WithoutWriteTheFileIsLeftAlone) {
    // Undo takes back only the removal; the move is still pending at the end and must not reach
    // the file.
    run("move gauge00 1 1\nremove gauge02\nundo\n");
    EXPECT_EQ(read_all(cfg_), PANEL);
    EXPECT_FALSE(fs::exists(folder_ / "panel.cfg.bak"));
}

TEST_F(EditScriptTest, AnEditThatCannotBeMadeStopsTheScriptAtItsLine) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"move gauge00 1 1\nremove gauge07\nwrite\n",
         "edits.txt:2: {cfg}: [Window00] has no gauge07"},
        {"forward gauge02\n", "edits.txt:1: gauge02 is drawn last already"},
        {"window Window09\nshift 1 1\n", "edits.txt:2: {cfg}: no section [Window09]"},
        {"size gauge00 0 10\n", "edits.txt:1: {cfg}:3: gauge00: a size of 0 by 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            run(c.script);
            ADD_FAILURE() << "ran";
        } catch (const EditScriptError& e) {
            std::string want = c.message;
            if (const auto at = want.find("{cfg}"); at != std::string::npos) {
                // 5 is the length of "{cfg}".
                want.replace(at, 5, cfg_.string());
            }
            EXPECT_NE(std::string(e.what()).find(want), std::string::npos) << e.what();
        }
        // Checked after every case, the first one included, where an edit had already been made in
        // memory.
        EXPECT_EQ(read_all(cfg_), PANEL);
    }
}

TEST(EditScript, LinesThatCannotBeReadAreRefusedWithTheirLine) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"jump gauge00", "edits.txt:2: unknown command 'jump'"},
        {"move gauge00 1", "edits.txt:2: move needs y"},
        {"move gauge00 1 x", "edits.txt:2: y 'x' is not a whole number"},
        {"move lamps 1 2", "edits.txt:2: 'lamps' names no gauge"},
        {"move gauge00 1 2 3", "edits.txt:2: '3' after a whole move command"},
        {"add at 1 2", "edits.txt:2: add reads: add <name> at <x> <y>"},
        {"add g at 1 2 wide 3 4", "edits.txt:2: 'wide' after the place"},
        {"remove", "edits.txt:2: remove needs a gauge"},
        {"window", "edits.txt:2: window needs a section name"},
        {"write now", "edits.txt:2: 'now' after a whole write command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            parse_edit_script(std::string("shift 1 1\n") + c.line + "\n", "edits.txt");
            ADD_FAILURE() << "read";
        } catch (const EditScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(EditScript, AnAddedNameKeepsItsInnerSpacesAndMayHoldTheWordAt) {
    // The literal is split after the byte-order mark because "add" consists of hex digits, which
    // would otherwise be read as part of the \xBF escape.
    const EditScript s = parse_edit_script("\xEF\xBB\xBF"
                                           "add lib!Look at me  now at -3 +4\n",
                                           "edits.txt");
    ASSERT_EQ(s.commands.size(), 1u);
    // The name runs up to the "at" before the two numbers; the earlier "at" and the double space
    // stay in it.
    EXPECT_EQ(s.commands[0].name, "lib!Look at me  now");
    // A plus sign is accepted: +4 reads as 4.
    EXPECT_EQ(s.commands[0].values, (std::vector<int>{-3, 4}));
    EXPECT_FALSE(s.writes());
}

} // namespace
} // namespace gaugeview
