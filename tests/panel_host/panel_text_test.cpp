// panel_text_test.cpp - a panel.cfg's bytes kept through edits: each edit
// changes its own lines and no other byte, undo brings back every byte,
// and a line the panel cannot read is never rewritten.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/panel/panel_text.h"

namespace gaugeview {
namespace {

// The lines of a text split after each line end, ends kept: a changed
// line shows as itself.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        line += text[i];
        // The LF of a CR LF pair closes the line, not its CR, so "a\r\nb" splits into "a\r\n" and
        // "b". A CR with no LF after it closes a line by itself.
        const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if ((text[i] == '\n' || text[i] == '\r') && !crlf) {
            lines.push_back(line);
            line.clear();
        }
    }
    // A last line without its end still counts as a line. A text that does end in a line end adds
    // no empty line here.
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// The lines of `after` that differ from `before`'s, line by line (texts of
// the same number of lines).
std::vector<std::string> changed_lines(const std::string& before, const std::string& after) {
    const auto a = lines_of(before);
    const auto b = lines_of(after);
    // A difference in the number of lines fails the test but does not stop it, since a function
    // that returns a value cannot use ASSERT. The loop below therefore stops at the shorter of the
    // two.
    EXPECT_EQ(a.size(), b.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            changed.push_back(b[i]);
        }
    }
    return changed;
}

// One panel.cfg with something unusual in it. The tests rely on each text having gauge00 and
// gauge01 in [Window00], and on moved_line being spelt byte for byte as the edit must leave it.
struct OddFile {
    const char* what;
    std::string text;
    // gauge01 moved to (7, 8): the line as it must then read, end included.
    std::string moved_line;
};

// Each entry pairs the text with its gauge01 line after the move: only the two numbers differ, so
// "  +3 ,  4" becomes "  7 ,  8" with its spaces kept, while the sign of +3 and the leading zero
// of 03 go with the old numbers.
std::vector<OddFile> odd_files() {
    return {
        {"LF, comments, unknown keys and sections",
         "// the panel\n[Window Titles]\nWindow00=Main\n\n[Window00]\nfile=panel.bmp\n"
         "size_mm=640,480 ; mm\nposition=0\ngauge00=Vexlo!Radar, 1, 2\n"
         "gauge01=ferrow_LE_lights, 40, 20  // lamps\n[Views]\neye=1,2,3\n",
         "gauge01=ferrow_LE_lights, 7, 8  // lamps\n"},
        {"CR LF with a byte-order mark",
         "\xEF\xBB\xBF[Window00]\r\nfile=panel.bmp\r\ngauge00=a, 1, 2\r\ngauge01=b.Display "
         "name, 3, 4, 10, 20\r\n",
         "gauge01=b.Display name, 7, 8, 10, 20\r\n"},
        {"Windows-1252 names and a comment of them",
         "[Window00]\ngauge00=Caf\xE9!Hor\xE9, 1, 2\ngauge01=Caf\xE9, 3, 4 ; pr\xE8s\n",
         "gauge01=Caf\xE9, 7, 8 ; pr\xE8s\n"},
        {"spacing, case and a last line without its end",
         "[WINDOW00]\n  GAUGE00 = a ,1,2\n\tGauge01  =  b!B  ,  +3 ,  4",
         "\tGauge01  =  b!B  ,  7 ,  8"},
        {"CR alone and a leading zero", "[Window00]\rgauge00=a, 1, 2\rgauge01=b, 03, 4\r",
         "gauge01=b, 7, 8\r"},
        {"the section twice, the key of other sections alike",
         "[Window01]\ngauge01=x, 3, 4\n[Window00]\ngauge00=a, 1, 2\n[Window00]\ngauge01=b,3,4\n",
         "gauge01=b,7,8\n"},
    };
}

TEST(PanelText, AnEditChangesItsLineAloneAndUndoingItGivesBackEveryByte) {
    for (const OddFile& f : odd_files()) {
        SCOPED_TRACE(f.what);
        PanelText t(f.text, "panel.cfg");
        // Reading the text must not already change it, or the comparisons below would blame the
        // move for it.
        ASSERT_EQ(t.bytes(), f.text);
        ASSERT_TRUE(t.move("Window00", 1, 7, 8));
        // A list of exactly one line proves both halves at once: gauge01 reads as expected, and no
        // other line, its end included, has changed.
        EXPECT_EQ(changed_lines(f.text, t.bytes()), std::vector<std::string>{f.moved_line});
        EXPECT_TRUE(t.modified());
        // The window is parsed again from the edited text, so the new place must also be readable
        // and not just look right as bytes.
        const PanelWindow w = t.window("Window00");
        EXPECT_EQ(w.gauges[1].x, 7);
        EXPECT_EQ(w.gauges[1].y, 8);
        ASSERT_TRUE(t.undo());
        EXPECT_EQ(t.bytes(), f.text);
        // Undoing back to the text first given counts as unmodified, although mark_saved was never
        // called.
        EXPECT_FALSE(t.modified());
        ASSERT_TRUE(t.redo());
        EXPECT_EQ(changed_lines(f.text, t.bytes()), std::vector<std::string>{f.moved_line});
    }
}

TEST(PanelText, ManyEditsUndoneOneByOneGiveBackEachTextBeforeThem) {
    for (const OddFile& f : odd_files()) {
        SCOPED_TRACE(f.what);
        PanelText t(f.text, "panel.cfg");
        // texts[i] is the text after i edits, with the untouched file at 0, so undo and redo can
        // be checked against the same list.
        std::vector<std::string> texts = {t.bytes()};
        t.resize("Window00", 0, 30, 40);
        texts.push_back(t.bytes());
        // The file has gauges 0 and 1, so the new one becomes number 2. The reorder below depends
        // on that number when it swaps the new gauge with gauge 1.
        t.add("Window00", {"new!Gauge", 5, 6, 11, 12});
        texts.push_back(t.bytes());
        t.reorder("Window00", 2, -1);
        texts.push_back(t.bytes());
        t.remove("Window00", 0);
        texts.push_back(t.bytes());
        // The two numbers are added to each place. Gauges near the left edge get a negative x
        // here, which a line may hold.
        t.shift("Window00", -10, 10);
        texts.push_back(t.bytes());
        // Each text is compared before the undo that leaves it. The loop stops at 1 because
        // texts[0] has no edit before it, and i is unsigned, so it must not count below 0.
        for (std::size_t i = texts.size() - 1; i > 0; --i) {
            ASSERT_EQ(t.bytes(), texts[i]);
            ASSERT_TRUE(t.undo());
        }
        EXPECT_EQ(t.bytes(), f.text);
        // Five edits were taken back by five undos, so a sixth finds nothing and returns false. An
        // edit that recorded two steps, or none, would show up here or in the loop above.
        EXPECT_FALSE(t.undo());
        for (std::size_t i = 1; i < texts.size(); ++i) {
            ASSERT_TRUE(t.redo());
            ASSERT_EQ(t.bytes(), texts[i]);
        }
        EXPECT_FALSE(t.redo());
    }
}

const std::string WINDOW = "[Window00]\r\n"
                           "file=panel.bmp\r\n"
                           "gauge00=a!A, 1, 2\r\n"
                           "; the lamps\r\n"
                           "Gauge01=b, 3, 4\r\n"
                           "gauge02=c, 5, 6, 7, 8 // big\r\n"
                           "gauge03=d, 9, 10\r\n"
                           "[Window01]\r\n"
                           "gauge00=e, 0, 0\r\n";

TEST(PanelText, ASizeIsWrittenAfterThePlaceAndAMoveKeepsIt) {
    PanelText t(WINDOW, "panel.cfg");
    // Gauge01 has a place alone, so its line grows from two numbers to four; the capital G and the
    // CR LF stay.
    ASSERT_TRUE(t.resize("Window00", 1, 60, 30));
    EXPECT_EQ(changed_lines(WINDOW, t.bytes()),
              std::vector<std::string>{"Gauge01=b, 3, 4, 60, 30\r\n"});
    ASSERT_TRUE(t.move("Window00", 2, -5, 0));
    // line() counts from 1 and gives the line without its CR LF. The size 7, 8 and the comment
    // after it are untouched by the move.
    EXPECT_EQ(t.line(6), "gauge02=c, -5, 0, 7, 8 // big");
    // Because this repeated move records nothing, the two undos below are enough to reach the
    // first text.
    EXPECT_FALSE(t.move("Window00", 2, -5, 0)); // no byte to change: nothing recorded
    t.undo();
    t.undo();
    EXPECT_EQ(t.bytes(), WINDOW);
}

TEST(PanelText, RemovingRenumbersTheLaterGaugesSoThatNoGapIsLeft) {
    PanelText t(WINDOW, "panel.cfg");
    // The comment line above Gauge01 stays when the gauge goes. The keys of gauge02 and gauge03
    // each drop by one, and the rest of those lines is kept.
    ASSERT_TRUE(t.remove("Window00", 1));
    EXPECT_EQ(t.bytes(), "[Window00]\r\n"
                         "file=panel.bmp\r\n"
                         "gauge00=a!A, 1, 2\r\n"
                         "; the lamps\r\n"
                         "gauge01=c, 5, 6, 7, 8 // big\r\n"
                         "gauge02=d, 9, 10\r\n"
                         "[Window01]\r\n"
                         "gauge00=e, 0, 0\r\n");
    // A gap in the numbers would give a warning, so an empty list confirms the renumbering from
    // the reader's side.
    EXPECT_TRUE(t.window("Window00").warnings.empty());
    // The window now holds a, c and d as 0, 1 and 2. Removing 2 leaves nothing later to renumber;
    // removing 0 then turns c from gauge01 into gauge00, one line below the comment.
    ASSERT_TRUE(t.remove("Window00", 2));
    ASSERT_TRUE(t.remove("Window00", 0));
    EXPECT_EQ(t.window("Window00").gauges.size(), 1u);
    EXPECT_EQ(t.line(3), "; the lamps");
    EXPECT_EQ(t.line(4), "gauge00=c, 5, 6, 7, 8 // big");
}

TEST(PanelText, AnAddedGaugeTakesTheNextNumberAfterTheLastLineInItsSpelling) {
    PanelText t(WINDOW, "panel.cfg");
    EXPECT_EQ(t.add("Window00", {"Vexlo!Pemry Radar", 100, 200, std::nullopt, std::nullopt}), 4);
    EXPECT_EQ(t.line(8), "gauge04=Vexlo!Pemry Radar, 100, 200");
    EXPECT_EQ(t.line(9), "[Window01]");
    EXPECT_EQ(t.add("Window01", {"f", 1, 2, 3, 4}), 1);
    EXPECT_TRUE(t.bytes().ends_with("[Window01]\r\ngauge00=e, 0, 0\r\ngauge01=f, 1, 2, 3, 4\r\n"));
    // Spaced as the last line is.
    PanelText s("[Window00]\n  Gauge00 = a ,1,2\n[Other]\n", "panel.cfg");
    // The indent, the capital G, the spaces round "=" and the lack of a space after the commas are
    // copied from the last gauge line. The space before its first comma is not.
    s.add("Window00", {"b", 3, 4, 5, 6});
    EXPECT_EQ(s.bytes(), "[Window00]\n  Gauge00 = a ,1,2\n  Gauge01 = b,3,4,5,6\n[Other]\n");
}

TEST(PanelText, TheFirstGaugeGoesAfterTheSectionsLastLineAndEndsAsTheFileDoes) {
    // With no gauge line to copy, the key is written as gauge00 with ", " between fields. Blank
    // lines that close a section stay below the new line. If the last line had no end it gains
    // one, LF where the file uses LF and CR LF where it shows none, and the new last line has
    // none.
    struct Case {
        const char* text;
        const char* after;
    } cases[] = {
        {"[Window00]\r\nfile=p.bmp\r\n\r\n[Window01]\r\n",
         "[Window00]\r\nfile=p.bmp\r\ngauge00=g, 1, 2\r\n\r\n[Window01]\r\n"},
        {"[Window00]\nfile=p.bmp", "[Window00]\nfile=p.bmp\ngauge00=g, 1, 2"},
        {"[Window00]", "[Window00]\r\ngauge00=g, 1, 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PanelText t(c.text, "panel.cfg");
        EXPECT_EQ(t.add("Window00", {"g", 1, 2, std::nullopt, std::nullopt}), 0);
        EXPECT_EQ(t.bytes(), c.after);
        t.undo();
        EXPECT_EQ(t.bytes(), c.text);
    }
}

TEST(PanelText, BringingForwardOrSendingBackSwapsTheNumbersOfNeighbours) {
    PanelText t(WINDOW, "panel.cfg");
    // The lines stay where they are and only the numbers in their keys change hands. Each key
    // keeps its own spelling, so the capital stays with b as Gauge02.
    ASSERT_TRUE(t.reorder("Window00", 1, +1));
    EXPECT_EQ(
        changed_lines(WINDOW, t.bytes()),
        (std::vector<std::string>{"Gauge02=b, 3, 4\r\n", "gauge01=c, 5, 6, 7, 8 // big\r\n"}));
    std::vector<std::string> order;
    // The gauges come back in the order of their numbers, not of their lines: b still stands above
    // c in the text but is now number 2, so c comes first.
    for (const PanelGaugeLine& g : t.window("Window00").gauges) {
        order.push_back(g.library);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "b", "d"}));
    EXPECT_FALSE(t.reorder("Window00", 3, +1)); // drawn last already
    EXPECT_FALSE(t.reorder("Window00", 0, -1));
    // Gauge b carries number 2 by now, so this is the first swap reversed, and it must end in the
    // same bytes without the help of undo.
    ASSERT_TRUE(t.reorder("Window00", 2, -1));
    EXPECT_EQ(t.bytes(), WINDOW);
}

TEST(PanelText, ShiftMovesEveryGaugeOfTheWindowAndNoOther) {
    PanelText t(WINDOW, "panel.cfg");
    // Each x gains 10 and each y loses 2: gauge03 goes from 9, 10 to 19, 8. Sizes are kept, as the
    // 7, 8 of gauge02 shows. A change to gauge00 of [Window01] would appear as a fifth line.
    ASSERT_TRUE(t.shift("Window00", 10, -2));
    EXPECT_EQ(
        changed_lines(WINDOW, t.bytes()),
        (std::vector<std::string>{"gauge00=a!A, 11, 0\r\n", "Gauge01=b, 13, 2\r\n",
                                  "gauge02=c, 15, 4, 7, 8 // big\r\n", "gauge03=d, 19, 8\r\n"}));
}

TEST(PanelText, EditsThatCannotBeMadeAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        std::string text;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*edit)(PanelText&);
        const char* message;
    };
    // The edit tried on this text is aimed at gauge00, which reads well. It is refused because of
    // gauge01: one unreadable line blocks edits to the whole window, since it cannot be rewritten.
    const std::string bad_line = "[Window00]\ngauge00=a, 1, 2\ngauge01=b, one, 2\n";
    const Case cases[] = {
        {"a window with a line the panel cannot read", bad_line,
         [](PanelText& t) { t.move("Window00", 0, 5, 5); },
         "panel.cfg:3: gauge01=b, one, 2: x 'one' is not a whole number"},
        {"no such gauge", WINDOW, [](PanelText& t) { t.remove("Window00", 9); },
         "panel.cfg: [Window00] has no gauge09"},
        {"no such window", WINDOW, [](PanelText& t) { t.shift("Window07", 1, 1); },
         "panel.cfg: no section [Window07]"},
        {"a place beyond the numbers a line holds", WINDOW,
         [](PanelText& t) { t.move("Window00", 0, 100001, 0); },
         "the edit is not made: panel.cfg:3: gauge00=a!A, 100001, 0: x '100001'"},
        {"a size not positive", WINDOW, [](PanelText& t) { t.resize("Window00", 0, 0, 5); },
         "panel.cfg:3: gauge00: a size of 0 by 5 is not a positive size"},
        {"a name with a folder in it", WINDOW,
         [](PanelText& t) {
             t.add("Window00", {"sub\\x", 1, 2, std::nullopt, std::nullopt});
         },
         "is not a plain file name"},
        {"a name written with its .gau", WINDOW,
         [](PanelText& t) {
             t.add("Window00", {"x.gau", 1, 2, std::nullopt, std::nullopt});
         },
         "the library is named without its .gau"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelText t(c.text, "panel.cfg");
        try {
            c.edit(t);
            // This failure does not end the case, so the checks after the catch blocks still tell
            // whether the text was changed.
            ADD_FAILURE() << "no error";
        } catch (const PanelEditError& e) {
            // A refusal may come from the edit or from the reader of panel.cfg, hence two catch
            // blocks. The message is searched for as a part, because some cases give only its
            // telling words.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        } catch (const PanelCfgError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // A refused edit leaves neither a changed byte nor a step to undo.
        EXPECT_EQ(t.bytes(), c.text);
        EXPECT_FALSE(t.can_undo());
    }
}

TEST(PanelText, TheSavedTextIsUnmodifiedWhereverTheHistoryReachesIt) {
    PanelText t(WINDOW, "panel.cfg");
    t.move("Window00", 0, 5, 5);
    t.move("Window00", 0, 6, 6);
    // The history stands at its second step, (6, 6), when it is marked. From here modified()
    // compares against that point, so undoing one step away from it counts as a change.
    t.mark_saved();
    EXPECT_FALSE(t.modified());
    t.undo();
    EXPECT_TRUE(t.modified());
    t.redo();
    EXPECT_FALSE(t.modified());
    t.undo();
    // A new edit after an undo drops the step that could be redone, and here that was the saved
    // one.
    t.move("Window00", 0, 9, 9); // the saved text is no longer in the history
    EXPECT_TRUE(t.modified());
    t.undo();
    t.undo();
    EXPECT_EQ(t.bytes(), WINDOW);
    EXPECT_TRUE(t.modified()); // the file holds (6, 6)
}

TEST(PanelText, AJournalGivesBackTheTextWithItsWholeHistory) {
    for (const OddFile& f : odd_files()) {
        SCOPED_TRACE(f.what);
        PanelText t(f.text, "panel.cfg");
        t.move("Window00", 1, 7, 8);
        t.mark_saved();
        t.add("Window00", {"x", 1, 1, std::nullopt, std::nullopt});
        t.remove("Window00", 0);
        t.undo();
        // At this point the history has three steps, stands after the second with the third left
        // to redo, and was saved after the first. The journal must carry the steps, the position
        // and the saved mark.
        PanelText back = PanelText::from_journal(t.journal(), "panel.cfg");
        EXPECT_EQ(back.bytes(), t.bytes());
        EXPECT_TRUE(back.modified());
        ASSERT_TRUE(back.redo());
        ASSERT_TRUE(t.redo());
        EXPECT_EQ(back.bytes(), t.bytes());
        // After the redo the copy stands at step 3, so two undos bring it to step 1, where
        // mark_saved was called. One more reaches the text first given.
        for (int i = 0; i < 2; ++i) {
            back.undo();
        }
        EXPECT_FALSE(back.modified()); // at the point saved
        back.undo();
        EXPECT_EQ(back.bytes(), f.text);
        EXPECT_FALSE(back.can_undo());
    }
}

TEST(PanelText, AJournalThatDoesNotHoldTogetherIsRefused) {
    PanelText t(WINDOW, "panel.cfg");
    t.move("Window00", 1, 7, 8);
    t.remove("Window00", 0);
    const std::string good = t.journal();
    std::string moved_line = good;
    // Both spellings are 15 characters long, so no length in the journal changes and only the
    // content disagrees. The final text has this gauge as Gauge00 after the removal, so the
    // altered bytes belong to the state between the two edits.
    moved_line.replace(moved_line.find("Gauge01=b, 7, 8"), 15, "Gauge01=b, 9, 9");
    const std::string cases[] = {
        "",         "GVLJ2\n" + good.substr(6), good.substr(0, good.size() - 3),
        good + "x", "GVLJ1\n0\n99999999\n",
        moved_line, // the text no longer where the history left it
    };
    for (const std::string& journal : cases) {
        SCOPED_TRACE(journal.substr(0, 40));
        // Each journal must fail with PanelEditError, whether it is empty, cut, longer than it
        // should be or wrong inside. Another exception type would fail the test too.
        EXPECT_THROW(PanelText::from_journal(journal, "panel.cfg"), PanelEditError);
    }
}

} // namespace
} // namespace gaugeview
