// Replaying a recorded macro: one undo step for the whole replay, the end line, the hand-
// written key lines, and the steps that go to the main window through its host interface.
#include "MarkedMemo.h"

#include "editor/Macro.h"
#include "editor/MacroPlayer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The main window as the player sees it: what it was asked, in order.
class RecordingPlayerHost : public zelvo::MacroPlayerHost {
public:
    std::u16string FindText() const override { return findText; }
    void SetFindText(const std::u16string& Text) override { findText = Text; }
    TQXFindOptions FindOptions() const override { return findOptions; }
    void SetFindOptions(TQXFindOptions Options) override { findOptions = Options; }
    void FindNextInMemo(bool bUp) override
    {
        // The last character packs the options into one unit: u'0' plus the low six bits, so
        // frCase reads as '1' and a search without options as '0'. Text and options are taken at
        // the moment of the call, which shows what the player had set before asking for the
        // search, even when it puts them back afterwards.
        calls.push_back((bUp ? u"find up " : u"find down ") + findText + u" " +
                        std::u16string(1, static_cast<char16_t>(u'0' + (findOptions & 0x3F))));
    }
    void ReplaceAll(const zelvo::MacroReplaceAll& Request) override
    {
        // The call text carries just the two strings; the whole request is kept beside it so that
        // a test can look at the flags of the latest one.
        calls.push_back(u"replace " + Request.sFind + u"/" + Request.sReplace);
        replace = Request;
    }
    void ShowGotoDialog() override { calls.push_back(u"goto"); }
    void ShowColorDialog() override { calls.push_back(u"colour"); }
    void FillColumns() override { calls.push_back(u"fill"); }

    // Neither empty nor zero at the start, so that a find state put back can be told from one that
    // was cleared.
    std::u16string findText = u"kept";
    TQXFindOptions findOptions = frCase;
    std::vector<std::u16string> calls;
    zelvo::MacroReplaceAll replace;
};

// One macro line in the three parts AddItem takes. What nr means depends on the command: a step
// count, a signed direction, a caret offset within the text, or option bits.
struct Line {
    TMacroCmd cmd;
    int nr;
    std::u16string value;
};

class MacroPlayerTest : public MarkedMemo {
protected:
    // Puts the lines into the memo's own holder, where the player finds them. Clear comes first,
    // or the lines of an earlier Play in the same test would run again. An exception from a step
    // passes through to the caller.
    void Play(std::initializer_list<Line> lines)
    {
        memo->MacroHolder()->Clear();
        for (const Line& l : lines)
            memo->MacroHolder()->AddItem(l.cmd, l.nr, l.value);
        zelvo::PlayMacro(*memo, player);
    }
    RecordingPlayerHost player;
};

// Whether it runs to the end, stops at the exit line or fails part way, a replay is one undo step.
TEST_F(MacroPlayerTest, AReplayIsUndoneByOneUndo)
{
    // The arrays behind the initializer_list members live as long as the table, because each list
    // is initialised in place inside it. A Case built in a helper and returned would be left
    // pointing at an array that is gone.
    struct Case {
        const char* name;
        std::initializer_list<Line> lines;
        std::u16string_view played;
        bool fails;
    };
    const Case cases[] = {
        {"abc, Enter, d",
         {{cmdInsertChar, 0, u"a"},
          {cmdInsertChar, 0, u"b"},
          {cmdInsertChar, 0, u"c"},
          {cmdNewLine, 0, u""},
          {cmdInsertChar, 0, u"d"}},
         u"xabc\nd|",
         false},
        {"the exit line ends the playback",
         {{cmdInsertChar, 0, u"a"},
          {cmdInsertString, 0, u"bc"},
          {_exitMacro, 0, u""},
          {cmdInsertChar, 0, u"z"}},
         u"xabc|",
         false},
        {"a failing step ends it",
         {{cmdInsertChar, 0, u"a"}, {cmdGotoNumberedBookmark, 10, u""}, {cmdInsertChar, 0, u"z"}},
         u"xa|",
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new editor per case, so that the single Undo below cannot meet undo records of the
        // case before.
        Recreate();
        Load(u"x|");
        // Bookmark number 10 makes its step throw. The "a" before it stays and the "z" after it is
        // not typed, which gives xa|. The one Undo must still take the "a" back, so the undo step
        // has to hold together when an exception ends the replay.
        if (k.fails)
            EXPECT_THROW(Play(k.lines), std::out_of_range);
        else
            Play(k.lines);
        EXPECT_EQ(Picture(), k.played);
        memo->Undo();
        EXPECT_EQ(Picture(), u"x|");
    }
}

TEST_F(MacroPlayerTest, CaretLines)
{
    // The key lines and the recorded moves read their number differently. For keyLeft, keyRight
    // and keyDown a 0 counts as one step, and the name gives the direction. A recorded
    // cmdCaretMoveX or cmdCaretMoveY takes the number as it is: 0 stays put, -1 goes left, 1 goes
    // down.
    struct Case {
        const char* name;
        Line line;
        std::u16string_view before, after;
    };
    const Case cases[] = {
        {"keyLeft without a number moves one", {keyLeft, 0, u""}, u"abc|d", u"ab|cd"},
        {"keyLeft with a number", {keyLeft, 2, u""}, u"abc|d", u"a|bcd"},
        {"keyRight without a number moves one", {keyRight, 0, u""}, u"a|bcd", u"ab|cd"},
        {"keyDown without a number moves one", {keyDown, 0, u""}, u"a|b\ncd\nef", u"ab\nc|d\nef"},
        {"keyUp with a number", {keyUp, 2, u""}, u"ab\ncd\ne|f", u"a|b\ncd\nef"},
        {"a recorded move of zero columns stays", {cmdCaretMoveX, 0, u""}, u"abc|d", u"abc|d"},
        {"a recorded move left", {cmdCaretMoveX, -1, u""}, u"abc|d", u"ab|cd"},
        {"a recorded move down", {cmdCaretMoveY, 1, u""}, u"a|b\ncd", u"ab\nc|d"},
        {"Ctrl+End", {keyCtrlEnd, 0, u""}, u"a|b\ncd", u"ab\ncd|"},
        {"Ctrl+Home", {keyCtrlHome, 0, u""}, u"ab\nc|d", u"|ab\ncd"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Load(k.before);
        Play({k.line});
        EXPECT_EQ(Picture(), k.after);
    }
}

TEST_F(MacroPlayerTest, EditingLines)
{
    // For cmdDeleteChar the sign picks the side: -1 takes the character before the caret, 1 the
    // one after. For cmdInsertTag the number is the caret's offset in the inserted text: 3 in
    // <b></b> lands just after <b>, and 0 leaves the caret in front of </p>.
    struct Case {
        const char* name;
        std::initializer_list<Line> lines;
        std::u16string_view before, after;
    };
    const Case cases[] = {
        {"Backspace", {{cmdDeleteChar, -1, u""}}, u"ab|c", u"a|c"},
        {"Delete", {{cmdDeleteChar, 1, u""}}, u"ab|c", u"ab|"},
        {"an overwritten character",
         {{opt_OverwriteMode, 0, u""}, {cmdOverwriteChar, 0, u"x"}},
         u"a|bc",
         u"ax|c"},
        {"the selection replaced", {{cmdReplaceWith, 0, u"xy"}}, u"a[bc|]d", u"axy|d"},
        {"the selection deleted", {{cmdDeleteSelection, 0, u""}}, u"a[bc|]d", u"a|d"},
        {"a tag with the caret inside", {{cmdInsertTag, 3, u"<b></b>"}}, u"x|y", u"x<b>|</b>y"},
        {"a tag in place of the selection", {{cmdInsertTag, 0, u"</p>"}}, u"x[ab|]y", u"x|</p>y"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The overwrite case switches the editor's mode, and Load sets only text, caret and
        // selection, so the mode would otherwise carry over into the next case.
        Recreate();
        Load(k.before);
        Play(k.lines);
        EXPECT_EQ(Picture(), k.after);
    }
}

// A tag put in while a macro records is recorded with its caret offset and text, and
// replays to the same picture; other commands record themselves alone.
TEST_F(MacroPlayerTest, ATagRecordedWhileRecordingReplaysTheSame)
{
    Load(u"x|y");
    memo->MacroHolder()->Clear();
    memo->SetRecordMacro(true);
    // Offset 5 is the four characters of <li> plus the tab, so the caret waits before </li>. The
    // next call inserts "--" there and, with offset 1, leaves the caret between the dashes.
    memo->InsertTagShortcut(u"<li>\t</li>", 5, cmdInsertTag);
    memo->InsertTagShortcut(u"--", 1, cmdInsertTime);
    memo->SetRecordMacro(false);
    EXPECT_EQ(Picture(), u"x<li>\t-|-</li>y");
    using Item = std::tuple<TMacroCmd, int32_t, std::u16string>;
    std::vector<Item> items;
    for (int i = 0; i < memo->MacroHolder()->ItemCount(); ++i) {
        Item item;
        // A line that cannot be read is left out, so the comparison below would show it as a
        // missing item.
        if (memo->MacroHolder()->ReadItem(i, std::get<0>(item), std::get<1>(item), std::get<2>(item)))
            items.push_back(item);
    }
    EXPECT_EQ(items, (std::vector<Item>{{cmdInsertTag, 5, u"<li>\t</li>"}, {cmdInsertTime, 0, u""}}));
    // The first line replayed on the text as it was.
    ASSERT_FALSE(items.empty());
    Load(u"x|y");
    // The items are copies, which matters here because Play clears the holder before it adds its
    // line.
    Play({{std::get<0>(items[0]), std::get<1>(items[0]), std::get<2>(items[0])}});
    EXPECT_EQ(Picture(), u"x<li>\t|</li>y");
}

TEST_F(MacroPlayerTest, CommentsAndEmptyLinesOfAMacroFileArePassedOver)
{
    const std::filesystem::path file =
        std::filesystem::path(
            std::string(memo->MacroHolder()->SavePath().begin(), memo->MacroHolder()->SavePath().end())) /
        "notes.mcr";
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the CR LF pairs as written. The stream is a temporary, so the file is
    // flushed and closed at the end of this statement, before LoadMacro opens it. Only the third
    // line, 0 0 x, is a command; the last would type "y" if its slashes were ignored.
    std::ofstream(file, std::ios::binary) << "// types x\r\n\r\n0 0 x\r\n//0 0 y\r\n";
    ASSERT_EQ(memo->MacroHolder()->LoadMacro(u"notes"), true);
    Load(u"|");
    // PlayMacro is called directly, since Play would clear the lines just loaded.
    zelvo::PlayMacro(*memo, player);
    EXPECT_EQ(Picture(), u"x|");
}

TEST_F(MacroPlayerTest, GoLineWithoutANumberOpensTheGoToDialog)
{
    Load(u"|");
    // The colour line behind it shows that playback goes on after the dialog request, and in
    // order.
    Play({{cmdGoLine, 0, u""}, {showColorDlg, 0, u""}});
    EXPECT_EQ(player.calls, (std::vector<std::u16string>{u"goto", u"colour"}));
}

TEST_F(MacroPlayerTest, TheColumnFillRunsInColumnModeAndPutsTheModeBack)
{
    Load(u"|");
    Play({{showInsertAscNumbersInColumns, 0, u""}});
    EXPECT_EQ(player.calls, (std::vector<std::u16string>{u"fill"}));
    EXPECT_EQ(memo->ColumnMode(), false);
}

TEST_F(MacroPlayerTest, ReplaceAllSplitsItsTextAtTheFirstNoBreakSpace)
{
    // The text before the first U+00A0 is what to find and the rest is the replacement, further
    // U+00A0 included. Without one the replacement is empty; with one in front the search text is
    // empty and the request is still made.
    struct Case {
        std::u16string value;
        std::u16string call;
    };
    const Case cases[] = {
        {u"abc", u"replace abc/"},
        {u"a\u00A0b", u"replace a/b"},
        {u"a\u00A0b\u00A0c", u"replace a/b\u00A0c"},
        {u"\u00A0b", u"replace /b"},
    };
    Load(u"|");
    for (const Case& k : cases) {
        player.calls.clear();
        Play({{cmdReplaceAll, 0x101, k.value}});
        EXPECT_EQ(player.calls, (std::vector<std::u16string>{k.call}));
    }
    // These flags come from the last request of the loop; 0x101 was the number in each round.
    EXPECT_EQ(player.replace.bCase, true);
    EXPECT_EQ(player.replace.bRegular, true);
    EXPECT_EQ(player.replace.bMatchWord, false);
    // Three other bits are set here and both earlier ones are off, so bCase has to go back to
    // false instead of lingering from the request before.
    Play({{cmdReplaceAll, 0x110010, u"x"}});
    EXPECT_EQ(player.replace.bCase, false);
    EXPECT_EQ(player.replace.bMatchWord, true);
    EXPECT_EQ(player.replace.bFromCursor, true);
    EXPECT_EQ(player.replace.bFromSelection, true);
}

TEST_F(MacroPlayerTest, FindLinesSearchForTheirOwnTextAndLeaveTheWindowsFindStateAsItWas)
{
    Load(u"|");
    // 0x41: case, and the bit find-next records.
    Play({{cmdFindNext, 0x41, u"abc"},
          {cmdFindPrevious, 0x02, u""},
          {cmdFindPrevious, 0x02, u"up"},
          {cmdFindString, 0x00, u"new"}});
    // The second line has no text of its own and searches for "kept", which works only because the
    // first line's "abc" was taken out of the window's find text again. The 0x40 of the first
    // number does not show: its search runs with option 1 alone.
    EXPECT_EQ(player.calls, (std::vector<std::u16string>{u"find down abc 1", u"find up kept 2",
                                                         u"find up up 2", u"find down new 0"}));
    // Unlike the find-next and find-previous lines, cmdFindString leaves its text behind as the
    // window's find text. The options go back to frCase even after it, though it searched with
    // none.
    EXPECT_EQ(player.findText, u"new");
    EXPECT_EQ(player.findOptions, frCase);
}

TEST(MacroFindOptions, TheNumbersBitsMapToTheFindOptions)
{
    EXPECT_EQ(zelvo::FindOptionsFromMacroNumber(0x01), frCase);
    EXPECT_EQ(zelvo::FindOptionsFromMacroNumber(0x02), frWord);
    EXPECT_EQ(zelvo::FindOptionsFromMacroNumber(0x04), frSkipTags);
    EXPECT_EQ(zelvo::FindOptionsFromMacroNumber(0x08), frRegExp);
    EXPECT_EQ(zelvo::FindOptionsFromMacroNumber(0x10), frSkipStrings);
    EXPECT_EQ(zelvo::FindOptionsFromMacroNumber(0x20), frSkipComments);
    // This bit stands for no find option, so a number such as 0x41 comes out as plain frCase.
    EXPECT_EQ(zelvo::FindOptionsFromMacroNumber(0x40), 0);
}

} // namespace
