// TABs to spaces, spaces to TABs and trailing white space over the whole document: what
// each changes, the one undo step it makes (or none), the caret and selection afterwards,
// the guards, multi-caret mode, the macro item, wrapped lines, saving and a failure half way.
#include "../editor/MarkedMemo.h"

#include "MessageDriver.h"

#include "editor/Macro.h"
#include "platform/FileIO.h"
#include "platform/Utf8.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoReplace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum class Spacing { TabsToSpaces, SpacesToTabs, LeadingSpacesToTabs, TrimTrailing };

void RunCommand(TQXMemo& memo, Spacing command, bool bSave = false)
{
    switch (command) {
    case Spacing::TabsToSpaces:
        memo.acnConvertTabsToSpaces(bSave);
        break;
    case Spacing::SpacesToTabs:
        memo.acnConvertSpacesToTabs(false);
        break;
    case Spacing::LeadingSpacesToTabs:
        memo.acnConvertSpacesToTabs(true);
        break;
    case Spacing::TrimTrailing:
        memo.acnRemoveTrailingWhiteSpaces(bSave);
        break;
    }
}

using zelvo::fuzz::Narrow;

class WhiteSpaceCommands : public MarkedMemo {
protected:
    WhiteSpaceCommands() { memo->SetTabSize(4); }

    int Records() const { return memo->GetInternalUndoList()->Count(); }
};

struct ConversionCase {
    const char* name;
    Spacing command;
    std::u16string_view start; // a picture: '|' is the caret, "\|" a literal bar
    std::u16string_view after; // the picture after the command
    bool record;               // one undo step was made
};

// Tab width 4 throughout.
TEST_F(WhiteSpaceCommands, ChangeWhatTheirConversionChangesAsOneUndoStep)
{
    const ConversionCase cases[] = {
        {"no tab: nothing, and the caret stays", Spacing::TabsToSpaces, u"ab|c\nd e", u"ab|c\nd e", false},
        {"a TAB becomes spaces to the next stop", Spacing::TabsToSpaces, u"a\tb|", u"a   b|", true},
        {"TABs after expanded ones count their columns", Spacing::TabsToSpaces, u"\tx\ty|", u"    x   y|",
         true},
        {"spaces to the stop become a TAB", Spacing::SpacesToTabs, u"a   b|", u"a\tb|", true},
        {"one space before a stop stays", Spacing::SpacesToTabs, u"abc d|", u"abc d|", false},
        {"a TAB already there: unchanged", Spacing::SpacesToTabs, u"a\tb|", u"a\tb|", false},
        {"a line shorter than the tab width", Spacing::SpacesToTabs, u"a |", u"a |", false},
        {"eight leading spaces, leading only", Spacing::LeadingSpacesToTabs, u"        x|", u"\t\tx|", true},
        {"eight spaces inside, leading only", Spacing::LeadingSpacesToTabs, u"x        y|", u"x        y|",
         false},
        {"eight spaces inside, all", Spacing::SpacesToTabs, u"x        y|", u"x\t\t y|", true},
        {"trailing white space of every line", Spacing::TrimTrailing, u"a \t\nb|\nc\u00A0\u2003", u"a\nb|\nc",
         true},
        {"no trailing white space: no record", Spacing::TrimTrailing, u"a\n|b", u"a\n|b", false},
        {"a caret in the cut white space goes to the end", Spacing::TrimTrailing, u"ab  |  ", u"ab|", true},
        {"a line of white space only becomes empty", Spacing::TrimTrailing, u" \t |\nx", u"|\nx", true},
        {"a line holding a bar keeps it", Spacing::TabsToSpaces, u"a\\|b\tc|", u"a\\|b c|", true},
        {"lines holding an escape and bars, each converted again by redo", Spacing::TabsToSpaces,
         u"\u001B\\|\\|\tq\n\tz\\|\tw|", u"\u001B\\|\\| q\n    z\\|  w|", true},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Recreate();
        memo->SetTabSize(4);
        Load(c.start);
        RunCommand(*memo, c.command);
        EXPECT_EQ(Narrow(Picture()), Narrow(std::u16string(c.after)));
        EXPECT_EQ(Records(), c.record ? 1 : 0);
        if (!c.record)
            continue;
        memo->Undo();
        EXPECT_EQ(Narrow(memo->MemoTextLF()), Narrow(zelvo::test::MarkedText::Parse(c.start).text));
        memo->Redo();
        EXPECT_EQ(Narrow(memo->MemoTextLF()), Narrow(zelvo::test::MarkedText::Parse(c.after).text));
    }
}

TEST_F(WhiteSpaceCommands, UndoAndRedoKeepTheCaretRowAndVisualColumn)
{
    Load(u"\tab\n\tcd|e");
    memo->acnConvertTabsToSpaces(false);
    EXPECT_EQ(Narrow(Picture()), Narrow(u"    ab\n    cd|e"));
    memo->Undo();
    EXPECT_EQ(Narrow(Picture()), Narrow(u"\tab\n\tcd|e"));
    memo->Redo();
    EXPECT_EQ(Narrow(Picture()), Narrow(u"    ab\n    cd|e"));
}

TEST_F(WhiteSpaceCommands, ASecondRunFindsNothingAndAddsNoRecord)
{
    for (Spacing command : {Spacing::TabsToSpaces, Spacing::SpacesToTabs, Spacing::TrimTrailing}) {
        Recreate();
        memo->SetTabSize(4);
        Load(u"\tx    y  \n  z\t \n|");
        RunCommand(*memo, command);
        EXPECT_EQ(Records(), 1);
        RunCommand(*memo, command);
        EXPECT_EQ(Records(), 1);
    }
}

TEST_F(WhiteSpaceCommands, TheMenuClearsTheSelectionASaveKeepsIt)
{
    for (Spacing command : {Spacing::TabsToSpaces, Spacing::TrimTrailing}) {
        for (bool bSave : {false, true}) {
            SCOPED_TRACE(std::string(command == Spacing::TabsToSpaces ? "tabs" : "trailing") +
                         (bSave ? ", save" : ", menu"));
            Recreate();
            memo->SetTabSize(4);
            Load(u"[a\tb  \ncd]|");
            RunCommand(*memo, command, bSave);
            EXPECT_EQ(memo->SelectionExists(), bSave);
            EXPECT_EQ(Records(), 1);
        }
    }
}

TEST_F(WhiteSpaceCommands, GuardsMakeACommandDoNothing)
{
    struct Case {
        const char* name;
        Spacing command;
        bool readOnly, compareMode;
        bool changes;
    };
    const Case cases[] = {
        {"read-only: tabs to spaces", Spacing::TabsToSpaces, true, false, false},
        {"read-only: spaces to tabs", Spacing::SpacesToTabs, true, false, false},
        {"read-only: trailing", Spacing::TrimTrailing, true, false, false},
        {"compare mode: spaces to tabs", Spacing::SpacesToTabs, false, true, false},
        {"compare mode: leading spaces to tabs", Spacing::LeadingSpacesToTabs, false, true, false},
        {"compare mode does not stop tabs to spaces", Spacing::TabsToSpaces, false, true, true},
        {"compare mode does not stop trailing", Spacing::TrimTrailing, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recreate();
        memo->SetTabSize(4);
        Load(u"\tx    y  |");
        memo->SetReadOnly(c.readOnly);
        memo->SetTextDiffMode(c.compareMode);
        memo->SetRecordMacro(true);
        RunCommand(*memo, c.command);
        EXPECT_EQ(memo->MemoTextLF() != u"\tx    y  ", c.changes);
        EXPECT_EQ(Records(), c.changes ? 1 : 0);
        if (!c.changes) {
            EXPECT_EQ(memo->MacroHolder()->ItemCount(), 0);
        }
    }
}

TEST_F(WhiteSpaceCommands, MultiCaretModeIsLeftFirstAndTheWholeDocumentConverted)
{
    for (Spacing command : {Spacing::TabsToSpaces, Spacing::SpacesToTabs, Spacing::TrimTrailing}) {
        Recreate();
        memo->SetTabSize(4);
        Load(u"\ta    b \n|\tc    d ");
        memo->SetMultiEditMode(true);
        memo->SetMultiCursorList({TMultiCursorPos{0, 0}, TMultiCursorPos{1, 1}});
        RunCommand(*memo, command);
        EXPECT_FALSE(memo->CaretState().FMultiEditMode);
        EXPECT_TRUE(memo->CaretState().FMultiCursorList.empty());
        EXPECT_EQ(Records(), 1);
    }
    EXPECT_EQ(Narrow(memo->MemoTextLF()), Narrow(u"\ta    b\n\tc    d"));
}

TEST_F(WhiteSpaceCommands, AMacroHoldsOneTrimItemAndNothingForTheTabConversions)
{
    Load(u"\ta    b \n|c ");
    memo->SetRecordMacro(true);
    memo->acnConvertTabsToSpaces(false);
    memo->acnConvertSpacesToTabs(false);
    memo->acnConvertSpacesToTabs(true);
    EXPECT_EQ(memo->MacroHolder()->ItemCount(), 0);
    memo->acnRemoveTrailingWhiteSpaces(false);
    ASSERT_EQ(memo->MacroHolder()->ItemCount(), 1);
    TMacroCmd cmd = cmdInsertChar;
    int32_t nr = -1;
    std::u16string value = u"?";
    ASSERT_TRUE(memo->MacroHolder()->ReadItem(0, cmd, nr, value));
    EXPECT_EQ(cmd, cmdTrimTrailingSpaces);
    EXPECT_EQ(nr, 0);
    EXPECT_EQ(Narrow(value), "");

    // The item replays as the command on another document.
    Recreate();
    Load(u"x  \ny|\t");
    EXPECT_TRUE(memo->PlayMacroCommand(cmd, nr, value));
    EXPECT_EQ(Narrow(memo->MemoTextLF()), "x\ny");
    EXPECT_FALSE(memo->PlayMacroCommand(showHtmlTableDlg, 0, u""));
}

TEST_F(WhiteSpaceCommands, AnEmptyDocumentIsLeftAtOnce)
{
    Load(u"|");
    memo->SetRecordMacro(true);
    memo->acnRemoveTrailingWhiteSpaces(false);
    memo->acnConvertTabsToSpaces(false);
    memo->acnConvertSpacesToTabs(false);
    EXPECT_EQ(Records(), 0);
    EXPECT_EQ(memo->MacroHolder()->ItemCount(), 0);
    EXPECT_EQ(Narrow(Picture()), "|");
}

// Every line keeps its own number in the record: undo finds each line again by it.
TEST_F(WhiteSpaceCommands, UndoPutsEveryLineBackExactly)
{
    const std::u16string start = u"\tone|two  \n\n  x\t\ty\t \n\t\t\n    \u3000z\u00A0";
    for (Spacing command : {Spacing::TabsToSpaces, Spacing::SpacesToTabs, Spacing::LeadingSpacesToTabs,
                            Spacing::TrimTrailing}) {
        Recreate();
        memo->SetTabSize(4);
        Load(u"\tone\\|two  \n\n  x\t\ty\t \n\t\t\n    \u3000z\u00A0|");
        const std::u16string before = memo->MemoTextLF();
        RunCommand(*memo, command);
        const std::u16string after = memo->MemoTextLF();
        EXPECT_NE(Narrow(after), Narrow(before));
        for (int round = 0; round < 2; ++round) {
            memo->Undo();
            EXPECT_EQ(Narrow(memo->MemoTextLF()), Narrow(start));
            memo->Redo();
            EXPECT_EQ(Narrow(memo->MemoTextLF()), Narrow(after));
        }
    }
}

// A redo converts with the tab width the command ran with.
TEST_F(WhiteSpaceCommands, RedoConvertsWithTheTabWidthOfTheCommand)
{
    Load(u"a\tb|");
    memo->acnConvertTabsToSpaces(false);
    memo->Undo();
    memo->SetTabSize(8);
    memo->Redo();
    EXPECT_EQ(Narrow(memo->MemoTextLF()), "a   b");
}

// A control whose change mark fails on the second changed line.
class FailingMemo : public TQXMemo {
public:
    using TQXMemo::TQXMemo;
    ~FailingMemo() override { StopTimersAndThreads(true); }
    void ChangeLineHistory(int line) override
    {
        if (failAt >= 0 && ++calls == failAt)
            throw std::runtime_error("change mark failed");
        TQXMemo::ChangeLineHistory(line);
    }
    int failAt = -1;
    int calls = 0;
};

TEST(WholeDocumentRewrite, AFailureHalfWayStillLeavesAnUndoableRecord)
{
    for (Spacing command : {Spacing::TabsToSpaces, Spacing::TrimTrailing}) {
        zelvo::test::TempDir dir;
        const std::string folder = dir.Path().string();
        TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
        zelvo::HeadlessControlHost host;
        FailingMemo memo(host);
        memo.SetTabSize(4);
        memo.SetMemoTextLF(u"\ta \n\tb \n\tc ");
        memo.GetInternalUndoList()->Clear();
        memo.failAt = 2;
        EXPECT_THROW(RunCommand(memo, command), std::runtime_error);
        memo.failAt = -1;
        // The editor is in order again: painting on, the change event attached, no rewrite running.
        EXPECT_TRUE(memo.LetRefresh());
        EXPECT_FALSE(memo.InputState().FReplaceAll);
        EXPECT_TRUE(static_cast<bool>(memo.Lines()->OnChange));
        const std::u16string changed = memo.MemoTextLF();
        EXPECT_NE(Narrow(changed), Narrow(u"\ta \n\tb \n\tc "));
        ASSERT_EQ(memo.GetInternalUndoList()->Count(), 1);
        memo.Undo();
        EXPECT_EQ(Narrow(memo.MemoTextLF()), Narrow(u"\ta \n\tb \n\tc "));
        memo.Redo();
        EXPECT_EQ(Narrow(memo.MemoTextLF()), Narrow(changed));
    }
}

// A line wrapped over three rows: only the white space at the end of its last row goes, the
// entry names the line, and undo puts it back on the same line.
TEST(WholeDocumentRewrite, AWrappedLineIsTrimmedOnItsLastRowAndUndoneOntoTheSameLine)
{
    zelvo::fuzz::MessageDriver d;
    TQXMemo& memo = d.Memo();
    d.Load(u"first\naaaa bbbb cccc dddd eeee ff   \nlast ");
    memo.SetWrapAtColumn(true);
    memo.SetWrapAtColumnValue(10);
    memo.SetWordWrap(true);
    const std::vector<std::u16string> wrapped = d.Rows();
    ASSERT_EQ(wrapped.size(), 5u) << Narrow(d.Text());
    EXPECT_EQ(Narrow(wrapped[3]), "eeee ff   ");
    memo.GetInternalUndoList()->Clear();

    memo.acnRemoveTrailingWhiteSpaces(false);
    EXPECT_EQ(d.Check(), "");
    std::vector<std::u16string> trimmed = wrapped;
    trimmed[3] = u"eeee ff";
    trimmed[4] = u"last";
    EXPECT_EQ(d.Rows(), trimmed);
    ASSERT_EQ(memo.GetInternalUndoList()->Count(), 1);
    const auto* record = dynamic_cast<const TReplaceAllUndo*>(memo.GetInternalUndoList()->Get(0));
    ASSERT_NE(record, nullptr);
    const std::vector<zelvo::RewriteEntry> entries{{1, u"   "}, {2, u" "}};
    EXPECT_EQ(record->Entries(), entries);

    memo.Undo();
    EXPECT_EQ(d.Check(), "");
    EXPECT_EQ(d.Rows(), wrapped);
    memo.Redo();
    EXPECT_EQ(d.Rows(), trimmed);
}

// White space that fills the last rows of a wrapped line goes with those rows.
TEST(WholeDocumentRewrite, WhiteSpaceFillingWrappedRowsTakesTheRowsAlong)
{
    zelvo::fuzz::MessageDriver d;
    TQXMemo& memo = d.Memo();
    d.Load(u"aaaa bbbb                      \nx");
    memo.SetWrapAtColumn(true);
    memo.SetWrapAtColumnValue(10);
    memo.SetWordWrap(true);
    const std::u16string text = d.Text();
    ASSERT_GT(d.Rows().size(), 3u);
    memo.GetInternalUndoList()->Clear();
    memo.acnRemoveTrailingWhiteSpaces(false);
    EXPECT_EQ(d.Check(), "");
    EXPECT_EQ(Narrow(d.Text()), "aaaa bbbb\nx");
    memo.Undo();
    EXPECT_EQ(d.Check(), "");
    EXPECT_EQ(Narrow(d.Text()), Narrow(text));
}

TEST(WholeDocumentRewrite, TabConversionsLayWrappedLinesOutAgain)
{
    zelvo::fuzz::MessageDriver d;
    TQXMemo& memo = d.Memo();
    memo.SetTabSize(4);
    d.Load(u"\taa\tbb\tcc\tdd\tee\n\t\tx");
    memo.SetWrapAtColumn(true);
    memo.SetWrapAtColumnValue(10);
    memo.SetWordWrap(true);
    memo.GetInternalUndoList()->Clear();
    const std::u16string start = d.Text();
    memo.acnConvertTabsToSpaces(false);
    EXPECT_EQ(d.Check(), "");
    EXPECT_EQ(Narrow(d.Text()), "    aa  bb  cc  dd  ee\n        x");
    memo.acnConvertSpacesToTabs(true);
    EXPECT_EQ(d.Check(), "");
    EXPECT_EQ(Narrow(d.Text()), Narrow(u"\taa  bb  cc  dd  ee\n\t\tx"));
    memo.Undo();
    memo.Undo();
    EXPECT_EQ(d.Check(), "");
    EXPECT_EQ(Narrow(d.Text()), Narrow(start));
}

// A loaded document's rows borrow their chars, most of them one byte a char: the conversions
// and the trim read each line where it lies, and the record holds the old lines there rather
// than a copy, also among lines edited since (their own chars), lines with a char above U+00FF
// (two bytes a char) and lines no command changes. A row of one byte a char that the command
// leaves, or only cuts, keeps its bytes. A line too long to hold turns the record into one that
// keeps every text. Either way the new text is each line changed on its own, undo gives the
// loaded text back exactly (a conversion's rows one byte a char again) and redo the new one,
// twice over.
TEST(WholeDocumentRewrite, LoadedLinesAreConvertedWhereTheyLieAndHeldByTheRecord)
{
    std::mt19937 rng(20261215);
    const std::u16string pieces[] = {u"\t", u"    ", u"  ",  u"x",      u"word",
                                     u"#",  u"|",    u" \t", u"\u00e9", u"\u20ac"};
    for (const bool longLine : {false, true}) {
        for (Spacing command : {Spacing::TabsToSpaces, Spacing::SpacesToTabs, Spacing::LeadingSpacesToTabs,
                                Spacing::TrimTrailing}) {
            std::vector<std::u16string> lines;
            for (int i = 0; i < 3000; ++i) {
                std::u16string line;
                for (unsigned n = rng() % 8; n > 0; --n) {
                    // A char above U+00FF on about one line in ten.
                    const std::size_t piece = rng() % std::size(pieces);
                    line += pieces[piece == std::size(pieces) - 1 && rng() % 3 != 0 ? 0 : piece];
                }
                lines.push_back(line);
            }
            if (longLine)
                lines[1500] = u"    " + std::u16string(70000, u'y') + u"\t z";
            std::string file;
            for (size_t i = 0; i < lines.size(); ++i)
                file += zelvo::Utf16ToUtf8(lines[i]) + (i + 1 < lines.size() ? "\n" : "");
            zelvo::fuzz::MessageDriver d;
            TQXMemo& memo = d.Memo();
            memo.SetTabSize(4);
            std::istringstream stream(file);
            memo.Lines()->LoadFromFile("", true, &stream);
            lines[7] += u"    own";
            memo.Lines()->SetLineString(7, lines[7]);
            memo.GetInternalUndoList()->Clear();
            TQXMemoStrings& rows = *memo.Lines();
            std::vector<bool> narrow, shared;
            int wide = 0;
            for (int row = 0; row < rows.Count(); ++row) {
                narrow.push_back(rows.BorrowsChars(row) && !rows.SharesChars(row));
                shared.push_back(rows.SharesChars(row));
                wide += rows.SharesChars(row) ? 1 : 0;
            }
            ASSERT_GT(std::count(narrow.begin(), narrow.end(), true), 1500);
            ASSERT_GT(wide, 100);
            const std::u16string start = memo.MemoTextLF();
            RunCommand(memo, command);
            std::u16string expected;
            std::vector<std::u16string> cuts;
            for (size_t i = 0; i < lines.size(); ++i) {
                bool changed = false;
                std::u16string line = lines[i];
                if (command == Spacing::TrimTrailing) {
                    const std::size_t keep = line.find_last_not_of(u" \t") + 1;
                    cuts.push_back(line.substr(keep));
                    line.resize(keep);
                } else {
                    const char16_t kind = command == Spacing::TabsToSpaces ? zelvo::kRewriteTabsToSpaces
                                          : command == Spacing::SpacesToTabs
                                              ? zelvo::kRewriteSpacesToTabs
                                              : zelvo::kRewriteLeadingSpacesToTabs;
                    line = zelvo::ConvertLineTabs(kind, line, 4, changed);
                }
                expected += line + (i + 1 < lines.size() ? u"\n" : u"");
                // Rows and lines are one to one above the long line, which is cut into rows.
                if (narrow[i] && !line.empty() && (command == Spacing::TrimTrailing || line == lines[i]) &&
                    (!longLine || i < 1500)) {
                    EXPECT_TRUE(rows.BorrowsChars(static_cast<int>(i)) &&
                                !rows.SharesChars(static_cast<int>(i)))
                        << "row " << i << " was widened by command " << static_cast<int>(command);
                }
            }
            const std::u16string after = memo.MemoTextLF();
            EXPECT_EQ(after, expected);
            EXPECT_EQ(d.Check(), "");
            ASSERT_EQ(memo.GetInternalUndoList()->Count(), 1);
            const auto* record = dynamic_cast<const TReplaceAllUndo*>(memo.GetInternalUndoList()->Get(0));
            ASSERT_NE(record, nullptr);
            if (command == Spacing::TrimTrailing) {
                for (const zelvo::RewriteEntry& entry : record->Entries())
                    ASSERT_EQ(entry.Text, cuts[static_cast<size_t>(entry.Line)]) << "line " << entry.Line;
            } else {
                EXPECT_EQ(record->HoldsOldLines(), !longLine);
                for (const zelvo::RewriteEntry& entry : record->Entries())
                    ASSERT_EQ(entry.Text, lines[static_cast<size_t>(entry.Line)]) << "line " << entry.Line;
            }
            for (int round = 0; round < 2; ++round) {
                memo.Undo();
                EXPECT_EQ(memo.MemoTextLF(), start);
                EXPECT_EQ(d.Check(), "");
                // The held old lines go back where they lay: a converted row of one byte a char
                // is one again. A trim's blanks still stand after the chars its rows kept: a row
                // takes them back there, one byte a char or two, unless the trim emptied it.
                for (int row = 0; !longLine && row < rows.Count(); ++row) {
                    const auto i = static_cast<std::size_t>(row);
                    if (command == Spacing::TrimTrailing &&
                        lines[i].find_first_not_of(u" \t") == std::u16string::npos)
                        continue;
                    if (narrow[i]) {
                        ASSERT_TRUE(rows.BorrowsChars(row) && !rows.SharesChars(row))
                            << "row " << row << " was widened by the undo of command "
                            << static_cast<int>(command) << ", round " << round;
                    } else if (shared[i] && command == Spacing::TrimTrailing) {
                        ASSERT_TRUE(rows.SharesChars(row))
                            << "row " << row << " was copied by the undo, round " << round;
                    }
                }
                memo.Redo();
                EXPECT_EQ(memo.MemoTextLF(), after);
                EXPECT_EQ(d.Check(), "");
            }
        }
    }
}

// A save the user asks for runs the clean-ups its options name and keeps the selection; a
// crash-recovery copy runs none and leaves the document modified.
TEST_F(WhiteSpaceCommands, ASaveRunsTheCleanUpsItsOptionsName)
{
    const std::string folder = dir.Path().string();
    const std::u16string file = std::u16string(folder.begin(), folder.end()) + u"/saved.txt";
    Load(u"\ta  \nb|\t");
    memo->InsertChar(u'x');
    memo->PlaceCaretAndSelection(2, 1, 0, 0, 2, 1);
    memo->SetSaveTabsAsSpaces(true);
    memo->SetSaveWithoutTrailingSpaces(true);

    ASSERT_TRUE(memo->SaveToFile(file, false, false, false, true, u"", false, false));
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(memo->Modified());
    EXPECT_EQ(*zelvo::ReadFileBytes(file), "\ta  \r\nbx\t");

    ASSERT_TRUE(memo->SaveToFile(file, false, false, false, false, u"", false, false));
    EXPECT_EQ(*zelvo::ReadFileBytes(file), "    a\r\nbx");
    EXPECT_EQ(Records(), 3);
    EXPECT_EQ(Narrow(Picture()), "[    a\nbx|]");
    EXPECT_FALSE(memo->Modified());
}

} // namespace
