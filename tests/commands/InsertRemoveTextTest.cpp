// Text put on the selected lines (numbered or not), characters removed by their codes and the
// zero-width characters checked and removed: what each changes, its one undo step (or none),
// undo and redo back and forth exactly, the guards, wrapped lines and the save that runs the
// removal.
#include "../editor/MarkedMemo.h"

#include "MessageDriver.h"

#include "platform/FileIO.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoReplace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zelvo::fuzz::Narrow;

// Runs the commands that put text on lines, remove characters by code and remove zero-width
// characters, and compares text, undo records and messages. A test loads a picture in which
// brackets mark the selection and a bar the caret, with a backslash before one that belongs to the
// text. The table tests start each case with Fresh, which replaces the memo and empties the shared
// message list. Kind reads the text of an undo record, which tells the commands apart, and
// BackAndForth checks that undo and redo restore both texts exactly.
class InsertRemoveText : public MarkedMemo {
protected:
    InsertRemoveText() { Listen(); }

    // Sends the memo's messages to the list below. The handler sits on the memo itself, so it has
    // to be set again once Recreate has run.
    void Listen()
    {
        memo->Events().ShowMessageStub = [this](const std::u16string& text) {
            messages.push_back(Narrow(text));
        };
    }
    // The order counts: Listen must come after Recreate to reach the new memo, and the messages
    // are emptied so that a case sees only its own.
    void Fresh(std::u16string_view picture)
    {
        Recreate();
        Listen();
        messages.clear();
        Load(picture);
    }
    int Records() const { return memo->GetInternalUndoList()->Count(); }
    // Index 0 is the newest record. The cast is not checked, so the record there must be a
    // TReplaceAllUndo; tests make sure of the count, and do not ask for the record of a typed
    // character.
    std::u16string Kind(int index) const
    {
        return static_cast<TReplaceAllUndo*>(memo->GetInternalUndoList()->Get(index))->FUndoText;
    }
    std::string Text() const { return Narrow(memo->MemoTextLF()); }
    // Undo all gives Before, redo all After, twice over.
    void BackAndForth(const std::string& before, const std::string& after)
    {
        // The second round starts from the redone text, which shows that redo leaves records that
        // can be undone again. The inner loops run until nothing is left, so the number of steps
        // does not matter; with none, both texts must be equal.
        for (int round = 0; round < 2; ++round) {
            while (memo->CanUndo())
                memo->Undo();
            EXPECT_EQ(Text(), before) << "undo, round " << round;
            while (memo->CanRedo())
                memo->Redo();
            EXPECT_EQ(Text(), after) << "redo, round " << round;
        }
    }

    // Narrowed texts in the order they were reported.
    std::vector<std::string> messages;
};

struct InsertCase {
    const char* name;
    std::u16string_view start; // a picture of the text with caret and selection
    std::u16string wStart, wEnd;
    // nonBlankStart puts wStart behind leading TABs and spaces. Trimming takes spaces and no-break
    // spaces but stops at a TAB. skipBlank passes over empty lines only, so a line of spaces still
    // gets the texts.
    bool nonBlankStart, trimStart, trimEnd, skipBlank;
    // Zero means no numbering. Otherwise the first run of digits in wStart is the first number and
    // inc the step: "Item 1: " with 5 gives 1, 6, 11. Without digits the count starts at 0 and
    // follows wStart.
    int inc;
    std::u16string_view after;
};

TEST_F(InsertRemoveText, InsertTextPutsTheTextsOnTheSelectedLines)
{
    // A line is left out when the selection ends at its column 0, so "four" and "c" stay as they
    // are. The number of twenty nines does not fit in 64 bits, so the count has to carry digit by
    // digit or in some wider form to reach the next value.
    const InsertCase cases[] = {
        {"a selection ending at column 0 of a fourth line: three lines", u"[one\ntwo\nthree\n]|four", u"> ",
         u"", false, false, false, false, 0, u"> one\n> two\n> three\nfour"},
        {"a selection ending inside the last line takes it", u"[one\ntw]|o\nthree", u"-", u"", false, false,
         false, false, 0, u"-one\n-two\nthree"},
        {"no selection: the caret's line", u"one\nt|wo\nthree", u"<", u">", false, false, false, false, 0,
         u"one\n<two>\nthree"},
        {"a selection inside one line: that line", u"a\n[b|]\nc", u"*", u"", false, false, false, false, 0,
         u"a\n*b\nc"},
        {"numbered by 1", u"[a\nb\nc]|", u"Item 1: ", u"", false, false, false, false, 1,
         u"Item 1: a\nItem 2: b\nItem 3: c"},
        {"numbered by 5", u"[a\nb\nc]|", u"Item 1: ", u"", false, false, false, false, 5,
         u"Item 1: a\nItem 6: b\nItem 11: c"},
        {"blank lines skipped, the numbering without a gap", u"[a\n\nb]|", u"1. ", u"", false, false, false,
         true, 1, u"1. a\n\n2. b"},
        {"blank lines not skipped get a number", u"[a\n\nb]|", u"1. ", u"", false, false, false, false, 1,
         u"1. a\n2. \n3. b"},
        {"a line of spaces is not empty", u"[a\n  \nb]|", u"#", u"", false, false, false, true, 0,
         u"#a\n#  \n#b"},
        {"after a leading TAB", u"\t|x", u"- ", u"", true, false, false, false, 0, u"\t- x"},
        {"after leading TABs and spaces", u"[ \t x\ny]|", u"+", u"", true, false, false, false, 0,
         u" \t +x\n+y"},
        {"before the last char of a line of blanks", u"  |", u"+", u"", true, false, false, false, 0, u" + "},
        {"trimmed both ends, TABs stay", u"\u00A0 \ta |\u00A0", u"[", u"]", false, true, true, false, 0,
         u"[\ta]"},
        {"the end text also when numbering", u"[a\nb]|", u"(1) ", u";", false, false, false, false, 1,
         u"(1) a;\n(2) b;"},
        {"no digit counts from 0", u"[a\nb]|", u">", u"", false, false, false, false, 2, u">0a\n>2b"},
        {"leading zeros are not kept", u"[a\nb]|", u"007.", u"", false, false, false, false, 1, u"7.a\n8.b"},
        {"the count grows a digit", u"[a\nb]|", u"9-", u"", false, false, false, false, 1, u"9-a\n10-b"},
        {"a number of any length", u"[a\nb]|", u"99999999999999999999 ", u"", false, false, false, false, 1,
         u"99999999999999999999 a\n100000000000000000000 b"},
        {"the first run of digits only", u"[a\nb]|", u"v2.5 ", u"", false, false, false, false, 3,
         u"v2.5 a\nv5.5 b"},
        {"a selection ending at column 0 after an empty line takes it, also on redo", u"[a\n\n]|c", u"> ",
         u"", false, false, false, false, 0, u"> a\n> \nc"},
        {"an empty last line selected to its end", u"a\n[b\n]|", u"-", u"", false, false, false, false, 0,
         u"a\n-b\n"},
        {"line breaks in the texts stay out of the line", u"[a\nb]|", u"x\r\ny", u"\r", false, false, false,
         false, 0, u"xya\nxyb"},
        {"a bar in the texts and the line comes back whole", u"a\\|b|", u"|", u"|", false, false, false,
         false, 0, u"|a|b|"},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.start);
        const std::string before = Text();
        memo->acnInsertText(c.wStart, c.wEnd, c.nonBlankStart, c.trimStart, c.trimEnd, c.skipBlank, c.inc);
        // The expected text is no picture: bars and brackets in it stand for themselves, without a
        // backslash.
        EXPECT_EQ(Text(), Narrow(std::u16string(c.after)));
        // Stops the test on a wrong count, because the next line reads record 0.
        ASSERT_EQ(Records(), 1);
        // The record's text is this one character alone; neither the inserted texts nor the step
        // show in it.
        EXPECT_EQ(Kind(0), u"\x000B");
        BackAndForth(before, Narrow(std::u16string(c.after)));
    }
}

TEST_F(InsertRemoveText, InsertTextAddsItsStepAlsoWhenNoLineChanged)
{
    Load(u"[a\nb]|");
    // Nothing is added to either line, yet a record is made. Removing characters differs here: a
    // code that is not found leaves no record.
    memo->acnInsertText(u"", u"", false, false, false, false, 0);
    EXPECT_EQ(Text(), "a\nb");
    EXPECT_EQ(Records(), 1);
}

TEST_F(InsertRemoveText, InsertTextKeepsTheSelectionAndMarksTheLinesChanged)
{
    Load(u"[a\nb\n]|c");
    memo->acnInsertText(u"x", u"", false, false, false, false, 0);
    // The selection still starts at column 0, so it takes in the inserted x, and it still ends
    // before c.
    EXPECT_EQ(Narrow(Picture()), "[xa\nxb\n|]c");
    // Row 2 must not be marked, since the selection only touches its column 0.
    const auto changed = RowsWhere([](const TAttribute& a) { return a.ChangeHistory != 0; });
    EXPECT_EQ(changed, (std::vector<int>{0, 1}));
}

TEST_F(InsertRemoveText, RemovingCharactersTakesEachCodeAsOneStep)
{
    // records counts the codes that removed something, one step each; messages holds the reports
    // for parts that could not be used.
    struct Case {
        const char* name;
        std::u16string_view start;
        std::u16string codes;
        std::u16string_view after;
        int records;
        std::vector<std::string> messages;
    };
    // Codes are decimal and split at semicolons, and a bad part does not stop those after it.
    // 1114112 is one more than U+10FFFF, the last code point. 128512 is U+1F600; U+1F601 begins
    // with the same high surrogate, so it survives only if the pair is matched as a whole.
    const Case cases[] = {
        {"9: every TAB", u"\ta\tb|\n\t\nc", u"9", u"ab\n\nc", 1, {}},
        {"9;32: TABs, then spaces", u"\ta b|\n c\t", u"9;32", u"ab\nc", 2, {}},
        {"a part that is no number is reported alone",
         u"\ta b|",
         u"9;x;32",
         u"ab",
         2,
         {"'x' is not a valid integer value"}},
        {"a code past the last character",
         u"\ta|",
         u"1114112;9",
         u"a",
         1,
         {"'1114112' is not a valid character code"}},
        {"a code above U+FFFF takes its pair", u"x\U0001F600y\U0001F601|", u"128512", u"xy\U0001F601", 1, {}},
        {"a trailing ; adds no part", u"\ta|", u"9;", u"a", 1, {}},
        {"an empty part between two is reported",
         u"\ta b|",
         u"9;;32",
         u"ab",
         2,
         {"'' is not a valid integer value"}},
        {"spaces around a code are read past", u"\ta|", u" 9 ", u"a", 1, {}},
        {"a code the text does not hold: no step", u"abc|", u"9", u"abc", 0, {}},
        {"an empty list does nothing", u"\ta|", u"", u"\ta", 0, {}},
        {"a bar goes like any char", u"a\\|b\\||", u"124", u"ab", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.start);
        const std::string before = Text();
        memo->acnRemoveCharactersFromText(c.codes);
        EXPECT_EQ(Text(), Narrow(std::u16string(c.after)));
        // Bad parts and codes not found add nothing, so "9;x;32" makes two records, not three.
        EXPECT_EQ(Records(), c.records);
        EXPECT_EQ(messages, c.messages);
        BackAndForth(before, Text());
    }
}

TEST_F(InsertRemoveText, EachRemovedCodeIsItsOwnStepNamedByTheCode)
{
    Load(u"\ta b|");
    memo->acnRemoveCharactersFromText(u"9;32");
    ASSERT_EQ(Records(), 2);
    // The newest record comes first, so 32, removed last, is at index 0. The literal is in two
    // pieces because a hex escape runs on over all hex digits that follow and would swallow the
    // 32.
    EXPECT_EQ(Kind(0), u"\x0008"
                       u"32");
    EXPECT_EQ(Kind(1), u"\x0008"
                       u"9");
    // Steps come back in reverse: first the space, then the TAB.
    memo->Undo();
    EXPECT_EQ(Text(), "a b");
    memo->Undo();
    EXPECT_EQ(Text(), Narrow(u"\ta b"));
}

TEST_F(InsertRemoveText, RemovalClearsTheSelectionAndKeepsTheCaretsVisualColumn)
{
    Load(u"[a\tb\tc]|");
    // 97 is the letter a. The TAB behind it widens to the same tab stop once the letter is gone,
    // so the caret stays behind c on screen although its line is one character shorter.
    memo->acnRemoveCharactersFromText(u"97");
    EXPECT_EQ(Narrow(Picture()), Narrow(u"\tb\tc|"));
}

TEST_F(InsertRemoveText, ACharInAContinuationRowFindsItsLine)
{
    // Row 1 is marked as a continuation, so both rows are one line, "abcd", TAB, "e", and the TAB
    // sits in the second row of it.
    LoadWrapped(u"ab|c\nd\te", {1});
    memo->acnRemoveCharactersFromText(u"9");
    EXPECT_EQ(Text(), "abcde");
    EXPECT_EQ(Records(), 1);
    memo->Undo();
    EXPECT_EQ(Text(), Narrow(u"abcd\te"));
}

TEST_F(InsertRemoveText, GuardsMakeTheCommandsDoNothing)
{
    struct Case {
        const char* name;
        bool readOnly, compareMode;
    };
    for (const Case& c : {Case{"read-only", true, false}, Case{"compare mode", false, true}}) {
        SCOPED_TRACE(c.name);
        // The text holds a TAB and a zero-width space, so each of the three commands would have
        // something to do without the guard.
        Fresh(u"\ta\u200B|");
        memo->SetReadOnly(c.readOnly);
        memo->SetTextDiffMode(c.compareMode);
        memo->acnInsertText(u"x", u"y", false, false, false, false, 1);
        // The x would be reported as no number; that no message comes shows the guard stops the
        // command before it reads the list.
        memo->acnRemoveCharactersFromText(u"9;x");
        memo->acnRemoveZeroWidthSpaces();
        EXPECT_EQ(memo->MemoTextLF(), u"\ta\u200B");
        EXPECT_EQ(Records(), 0);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(InsertRemoveText, TheZeroWidthCheckListsEachKindFound)
{
    struct Case {
        const char* name;
        std::u16string_view text;
        bool found;
        std::u16string list;
    };
    // The list is ordered by code, not by place in the text: U+FEFF stands first in the second
    // text but is listed last, as 65279. U+2060 is not among the four kinds looked for.
    const Case cases[] = {
        {"two U+200B and one U+FEFF", u"a\u200Bb\n\uFEFFc\u200B|", true, u"2 * [#8203]\r\n1 * [#65279]\r\n"},
        {"all four, listed in order", u"\uFEFF\u200D\u200C\u200B|", true,
         u"1 * [#8203]\r\n1 * [#8204]\r\n1 * [#8205]\r\n1 * [#65279]\r\n"},
        {"none", u"a\u2060b|", false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.text);
        // Filled beforehand, so the case that finds nothing also proves that the call empties the
        // list.
        std::u16string list = u"stale";
        EXPECT_EQ(memo->CheckForZeroWidthSpaces(list), c.found);
        EXPECT_EQ(list, c.list);
    }
}

TEST_F(InsertRemoveText, ZeroWidthCharactersGoAsOneStepOfTheirOwnKind)
{
    // Three different kinds on three lines, still one record, where removal by code would make one
    // for each code.
    Load(u"a\u200Bb\n\uFEFFc\u200C\nd\u200D|");
    memo->acnRemoveZeroWidthSpaces();
    EXPECT_EQ(Text(), "ab\nc\nd");
    ASSERT_EQ(Records(), 1);
    EXPECT_EQ(Kind(0), std::u16string(1, zelvo::kRewriteZeroWidthSpaces));
    // The kind character is what tells these records apart, so a value shared with another rewrite
    // would make two commands look alike.
    for (char16_t other :
         {zelvo::kRewriteTrailingWhiteSpace, zelvo::kRewriteTabsToSpaces, zelvo::kRewriteSpacesToTabs,
          zelvo::kRewriteLeadingSpacesToTabs, zelvo::kRewriteRemoveCharacters, zelvo::kRewriteInsertText,
          zelvo::kRewriteWholeDocument, zelvo::kRewriteMatchList})
        EXPECT_NE(zelvo::kRewriteZeroWidthSpaces, other);
    BackAndForth(Narrow(u"a\u200Bb\n\uFEFFc\u200C\nd\u200D"), "ab\nc\nd");
    // A document without them: no step.
    memo->acnRemoveZeroWidthSpaces();
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(memo->CanUndo());
    memo->Undo();
    // A single undo empties the list, which confirms that the second call added no step.
    EXPECT_FALSE(memo->CanUndo());
}

// Redo runs each command again: after other text changed under it, the redo acts on the text
// as it then stands, exactly as the command would.
TEST_F(InsertRemoveText, RedoRunsTheCommandsAgain)
{
    Load(u"[a\u200B\tb\nc\t\u200Bd]|");
    // Each command works on what the one before left: the first line gets "1) ", then loses its
    // TAB, then its U+200B, and ends as "1) ab".
    memo->acnInsertText(u"1) ", u"", false, false, false, false, 1);
    memo->acnRemoveCharactersFromText(u"9");
    memo->acnRemoveZeroWidthSpaces();
    const std::string after = Text();
    EXPECT_EQ(after, "1) ab\n2) cd");
    const std::string before = Narrow(u"a\u200B\tb\nc\t\u200Bd");
    // Three records are undone and redone here, so redo has to run them in their first order.
    BackAndForth(before, after);
}

// A save the user asks for removes the characters of its list after the other clean-ups,
// each code one step.
TEST_F(InsertRemoveText, ASaveRemovesTheCharactersOfItsList)
{
    const std::string folder = dir.Path().string();
    const std::u16string file = std::u16string(folder.begin(), folder.end()) + u"/saved.txt";
    Load(u"\ta b  \nc|");
    // Typing changes the text before the save and makes the oldest of the four records counted
    // below.
    memo->InsertChar(u'x');
    memo->SetSaveWithoutTrailingSpaces(true);
    memo->SetSaveAndRemoveCharacters(true);
    // The semicolon at the end adds no part, so two codes are run and nothing is reported.
    memo->SetRemoveCharsString(u"9;32;");
    ASSERT_TRUE(memo->SaveToFile(file, false, false, false, false, u"", false, false));
    EXPECT_EQ(*zelvo::ReadFileBytes(file), "ab\r\ncx");
    // From newest to oldest: code 32, code 9, the trailing spaces, the typed x. The trailing
    // spaces go first; had code 32 run before them, that clean-up would have found nothing and
    // left no record.
    ASSERT_EQ(Records(), 4);
    EXPECT_EQ(Kind(0), u"\x0008"
                       u"32");
    EXPECT_EQ(Kind(1), u"\x0008"
                       u"9");
    EXPECT_EQ(Kind(2).front(), zelvo::kRewriteTrailingWhiteSpace);
    // Off: the list stays unused.
    Fresh(u"\ta|");
    memo->InsertChar(u'x');
    // Only the list is set on this new memo, not the option, so the TAB must reach the file.
    memo->SetRemoveCharsString(u"9");
    ASSERT_TRUE(memo->SaveToFile(file, false, false, false, false, u"", false, false));
    EXPECT_EQ(*zelvo::ReadFileBytes(file), "\tax");
}

} // namespace
