// The clipboard of the editor control: what a copy writes (the whole-line copy with its
// marker, the token, the column block, the 8-bit copy), what a paste takes from it (the
// marker, NULs, a content too big), a clipboard that cannot be had, and smart paste.
#include "MemoEditFixture.h"

#include "editor/EditorClipboard.h"
#include "editor/Macro.h"
#include "platform/CodePages.h"

#include "RefusingClipboard.h"

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A clipboard that keeps what is set and counts what the control asked of it. The first
// `refusals` opens fail, as while another program holds the clipboard.
class RecordingClipboard : public zelvo::test::RefusingClipboard {
public:
    // openNow must be exactly 1, so a control that writes before its open, after its close or
    // under a nested open fails the test here.
    void SetText(const std::u16string& t) override
    {
        EXPECT_EQ(openNow, 1) << "set while the clipboard is not open";
        text = t;
    }
    void SetCodePageText(const std::string& b, int cp) override
    {
        bytes = b;
        codePage = cp;
    }
    std::u16string GetText() override
    {
        EXPECT_EQ(openNow, 1) << "read while the clipboard is not open";
        return text;
    }

    // Serves both directions: a copy leaves its result here, and a test that pastes assigns the
    // content here beforehand.
    std::u16string text;
    std::string bytes;
    int codePage = 0;
};

std::string Visible(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) {
        if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else
            out += "\\u" + std::to_string(static_cast<int>(c));
    }
    return out;
}

class ClipboardTest : public EditTest {
protected:
    // The fixture owns the clipboard and the memo gets its address. The setting belongs to that
    // one memo, so a test that calls Recreate hands the clipboard over again.
    ClipboardTest() { memo->SetClipboard(&clipboard); }

    // Rows 1 and 2 continue row 0: one line shown on three rows.
    void WrapFirstRowsIntoOneLine()
    {
        Row(1).SetWrapped(true);
        Row(2).SetWrapped(true);
    }

    // Tells whether a copy or a paste was recorded; the test must first turn recording on with
    // SetRecordMacro(true).
    int MacroItems() const { return memo->MacroHolder()->ItemCount(); }

    RecordingClipboard clipboard;
};

// Ends a whole-line copy, after its CR LF. Its units are three NULs and a 1, as the 1252 case of
// the 8-bit copy shows. Literals that hold NULs need the s suffix, which keeps their length;
// without it the string would end at the first NUL.
const std::u16string kMarker(zelvo::kLineCopyMarker);

// --- copy ---------------------------------------------------------------------------------------

TEST_F(ClipboardTest, WholeLineCopyOfAWrappedLinePastesAtTheStartOfTheCaretLine)
{
    Load(u"abc\ndef\nghi\nxyz");
    WrapFirstRowsIntoOneLine();
    PlaceCaret(1, 1); // on the second of the line's three rows
    EXPECT_EQ(Visible(u"abcdefghi\r\n" + kMarker), Visible(memo->CopyToClipboard()));
    EXPECT_EQ(Visible(u"abcdefghi\r\n" + kMarker), Visible(clipboard.text));

    PlaceCaret(2, 3); // in the middle of another line
    memo->PasteFromClipboard(false);
    // The caret stood at column 2 of xyz, yet the line goes in above that row and leaves it whole.
    // Text() lists rows, so the copied line still shows as three rows while the pasted one is a
    // single row.
    EXPECT_EQ(Narrow(u"abc\ndef\nghi\nabcdefghi\nxyz"), Narrow(Text()));
    ExpectUndoRedo(u"abc\ndef\nghi\nxyz", u"abc\ndef\nghi\nabcdefghi\nxyz");

    // With the caret on a continuation row the line goes above the whole wrapped line.
    Load(u"abc\ndef\nghi\nxyz");
    WrapFirstRowsIntoOneLine();
    clipboard.text = u"new\r\n"s + kMarker;
    // Row 2 is the third row of the line that begins at row 0. Put directly above row 2, the new
    // line would split the wrapped one, so it has to land above row 0.
    PlaceCaret(1, 2);
    memo->PasteFromClipboard(false);
    EXPECT_EQ(Narrow(u"new\nabc\ndef\nghi\nxyz"), Narrow(Text()));
    EXPECT_FALSE(Row(0).Wrapped());
    memo->Undo();
    EXPECT_EQ(Narrow(u"abc\ndef\nghi\nxyz"), Narrow(Text()));
}

TEST_F(ClipboardTest, BinaryModeCopiesTheLineWithoutTheMarkerAndPastesAtTheCaret)
{
    Load(u"abc\nxyz");
    memo->SetBinaryMode(true);
    PlaceCaret(1, 0);
    EXPECT_EQ(Visible(u"abc\r\n"), Visible(memo->CopyToClipboard()));
    PlaceCaret(2, 1);
    memo->PasteFromClipboard(false);
    // Without the marker the text goes in at the caret, between xy and z. Its CR LF stay as two
    // chars inside the row, since a paste in binary mode is not split into rows.
    EXPECT_EQ(Visible(u"xyabc\r\nz"), Visible(memo->Lines()->Get(1)));
}

TEST_F(ClipboardTest, WithoutLineCopyTheTokenAtTheCaretIsCopied)
{
    memo->Options().FCopyLineToClipboard = false;
    memo->SetRecordMacro(true);
    struct Case {
        const char* name;
        std::u16string picture;
        std::u16string copied; // empty: nothing written, nothing recorded
    };
    // The whole token is taken, not the part from the caret on: with the caret behind the b of bar
    // the result is still bar. The char behind the caret decides, so in "foo| bar" nothing is
    // copied although foo ends right there.
    const Case cases[] = {
        {"inside a word", u"foo b|ar baz", u"bar"},
        {"at a word's start", u"foo |bar baz", u"bar"},
        {"bounded by delimiters", u"f(a|lpha,beta)", u"alpha"},
        {"on a space", u"foo| bar", u""},
        {"past the row's end", u"foo|", u""},
        {"an empty row", u"|", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.picture);
        memo->MacroHolder()->Clear();
        // A clipboard that still holds this text was not written, which an empty text could not
        // show.
        clipboard.text = u"before";
        EXPECT_EQ(Visible(c.copied), Visible(memo->CopyToClipboard()));
        EXPECT_EQ(Visible(c.copied.empty() ? u"before" : c.copied), Visible(clipboard.text));
        EXPECT_EQ(c.copied.empty() ? 0 : 1, MacroItems());
    }
}

TEST_F(ClipboardTest, AColumnBlockIsCopiedPaddedWithoutABreakAfterItOrAMarker)
{
    Load(u"abcdef\nab\nabcdef");
    memo->SetColumnMode(true);
    // Caret and moving end are at column 4 of row 2, the anchor at column 1 of row 0. The right
    // column is exclusive, so columns 1 to 3 are taken: bcd from the long rows, and from ab the b
    // with two spaces up to the width of 3.
    memo->PlaceCaretAndSelection(4, 2, 1, 0, 4, 2);
    EXPECT_EQ(Visible(u"bcd\r\nb  \r\nbcd"), Visible(memo->CopyToClipboard()));
    EXPECT_EQ(Visible(u"bcd\r\nb  \r\nbcd"), Visible(clipboard.text));
    EXPECT_EQ(3, TQXCustomMemo::CountCRLFLines(clipboard.text));
}

TEST_F(ClipboardTest, TheEightBitCopyIsInTheDocumentsCodePageOrTheSystemsForUnicode)
{
    struct Case {
        const char* name;
        int documentCodePage;
        std::u16string picture;
        int codePage; // of the 8-bit copy
        std::string bytes;
    };
    // The system's code page differs between machines, so the cases that expect it copy plain
    // ASCII, whose bytes are the same in the ANSI code pages.
    const int ansi = zelvo::SystemAnsiCodePage();
    const Case cases[] = {
        {"UTF-8 document", 65001, u"[ab|]", ansi, "ab"},
        {"UTF-16 document", 1200, u"[ab|]", ansi, "ab"},
        {"UTF-16 BE document", 1201, u"[ab|]", ansi, "ab"},
        {"Cyrillic document", 1251, u"[\u044F|]", 1251, "\xFF"},
        {"whole line with the marker", 1252, u"a|b", 1252, "ab\r\n\0\0\0\x01"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.picture);
        memo->Lines()->SetCodePage(static_cast<std::uint32_t>(c.documentCodePage));
        memo->CopyToClipboard();
        EXPECT_EQ(c.codePage, clipboard.codePage);
        EXPECT_EQ(c.bytes, clipboard.bytes);
    }
}

TEST_F(ClipboardTest, TheHostMayTakeTheCopyAndGiveThePaste)
{
    std::u16string taken;
    // One event serves both directions: a copy hands over its text in ws, while a paste comes with
    // ws empty and takes what the handler puts there. Setting bUserClipboard makes the control
    // leave its own clipboard alone, down to not opening it.
    memo->Events().OnClipboard = [&](TObject*, std::u16string& ws, bool& bUserClipboard) {
        if (ws.empty()) {
            ws = u"given"s + kMarker; // the host's text is never a whole-line copy
        } else {
            taken = ws;
        }
        bUserClipboard = true;
    };
    Load(u"a[bc|]d");
    clipboard.text = u"untouched";
    EXPECT_EQ(Visible(u"bc"), Visible(memo->CopyToClipboard()));
    EXPECT_EQ(Visible(u"bc"), Visible(taken));
    EXPECT_EQ(Visible(u"untouched"), Visible(clipboard.text));
    EXPECT_EQ(0, clipboard.opens);

    Load(u"xy|z");
    memo->PasteFromClipboard(false);
    EXPECT_EQ(Visible(u"xygiven"s + kMarker + u"z"), Visible(memo->Lines()->Get(0)));
}

// --- paste ------------------------------------------------------------------------------------

TEST_F(ClipboardTest, PasteTakesTheTextUpToANulExceptInBinaryMode)
{
    struct Case {
        const char* name;
        bool binary;
        std::u16string clipboard;
        std::u16string row; // row 0 after the paste at column 1 of "xz"
    };
    // The caret stands between x and z. Text mode stops at the NUL, so ab goes in; binary mode
    // keeps the five units. In the third case the marker is dropped and sends the text to the
    // row's start, even though a copy made in binary mode writes no marker.
    const Case cases[] = {
        {"text", false, u"ab\0cd"s, u"xabz"},
        {"binary", true, u"ab\0cd"s, u"xab\0cdz"s},
        {"a whole-line copy in binary mode", true, u"ab\r\n"s + kMarker, u"ab\r\nxz"},
        {"nothing before the NUL", false, u"\0ab"s, u"xz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Binary mode would carry over to the next case, so a new memo is made and given the
        // clipboard again.
        Recreate();
        memo->SetClipboard(&clipboard);
        Load(u"x|z");
        if (c.binary)
            memo->SetBinaryMode(true);
        PlaceCaret(1, 0);
        clipboard.text = c.clipboard;
        memo->PasteFromClipboard(false);
        EXPECT_EQ(Visible(c.row), Visible(memo->Lines()->Get(0)));
    }
}

TEST_F(ClipboardTest, PasteWithALineBreakAddsCrLf)
{
    Load(u"a|b");
    clipboard.text = u"x";
    memo->SetRecordMacro(true);
    memo->PasteFromClipboard(true);
    // The break goes in behind the pasted x and pushes b to the next row. Text and break together
    // count as one macro item.
    EXPECT_EQ(Narrow(u"ax\nb"), Narrow(Text()));
    EXPECT_EQ(1, MacroItems());
}

// Painting stays on after a paste: an edit after it repaints and, with word wrap, re-wraps.
TEST_F(ClipboardTest, APasteLeavesPaintingOn)
{
    Load(u"|a");
    ASSERT_TRUE(memo->LetRefresh());
    clipboard.text = u"b";
    memo->PasteFromClipboard(false);
    EXPECT_TRUE(memo->LetRefresh());
}

TEST_F(ClipboardTest, AnEmptyClipboardLeavesTheSelection)
{
    Load(u"a[bc|]d");
    clipboard.text.clear();
    memo->PasteFromClipboard(false);
    EXPECT_EQ(Narrow(u"abcd"), Narrow(Text()));
    // A paste that finds nothing must not delete the selected bc first, so there is no undo record
    // either.
    EXPECT_EQ(0, List().Count());
}

TEST_F(ClipboardTest, AClipboardThatCannotBeHadIsReportedOnceAndChangesNothing)
{
    struct Case {
        const char* name;
        int refusals;
        bool opened;
        std::vector<int> waits;
    };
    // Up to four tries are made, with waits of 100, 200 and 300 between them. After three refusals
    // the fourth try succeeds; a fourth refusal ends in the error without a further wait.
    const Case cases[] = {
        {"free at once", 0, true, {}},
        {"free at the last try", 3, true, {100, 200, 300}},
        {"held throughout", 4, false, {100, 200, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::u16string> errors =
            c.opened ? std::vector<std::u16string>{}
                     : std::vector<std::u16string>{u"Cannot access the clipboard!"};
        // Checks one command and then clears the logs, so that the cut and the paste are judged
        // separately. openNow back at 0 shows that a successful open was closed again.
        auto expectTries = [&] {
            EXPECT_EQ(c.waits, clipboard.waits);
            EXPECT_EQ(errors, clipboard.errors);
            EXPECT_EQ(0, clipboard.openNow);
            clipboard.waits.clear();
            clipboard.errors.clear();
        };

        Load(u"a[bc|]d");
        clipboard.text = u"old";
        clipboard.refusals = c.refusals;
        // A cut that got no clipboard must return an empty text and delete nothing, or the
        // selected bc would be lost.
        EXPECT_EQ(Visible(c.opened ? u"bc" : u""), Visible(memo->CutToClipboard()));
        EXPECT_EQ(Visible(c.opened ? u"bc" : u"old"), Visible(clipboard.text));
        EXPECT_EQ(Narrow(c.opened ? u"ad" : u"abcd"), Narrow(Text()));
        expectTries();

        Load(u"a[bc|]d");
        clipboard.text = u"new";
        clipboard.refusals = c.refusals;
        memo->PasteFromClipboard(false);
        EXPECT_EQ(Narrow(c.opened ? u"anewd" : u"abcd"), Narrow(Text()));
        expectTries();
    }
}

TEST_F(ClipboardTest, AContentTooBigIsCutAtAWholeCharacterAndTheUserIsTold)
{
    struct Case {
        const char* name;
        std::u16string raw;
        bool binary;
        std::size_t maxUnits;
        std::u16string text;
        bool lineCopy;
        std::size_t keptBytes; // 0: not cut
    };
    // The limit counts UTF-16 units, the kept size bytes, two per unit. With a limit of 3 the cut
    // would fall between the halves of the pair, so it steps back to 2 units, 4 bytes. In the
    // fourth case 6 of 8 units stay, 12 bytes: the line, CR LF and two NULs. That is no whole
    // marker, so it is no line copy, and the text ends at the first NUL.
    const Case cases[] = {
        {"fits", u"abc", false, 3, u"abc", false, 0},
        {"cut", u"abcdef", false, 4, u"abcd", false, 8},
        {"never between a pair's halves", u"ab\U0001F600c", false, 3, u"ab", false, 4},
        {"the marker cut off", u"ab\r\n"s + kMarker, false, 6, u"ab\r\n", false, 12},
        {"the marker", u"ab\r\n"s + kMarker, false, 100, u"ab\r\n", true, 0},
        {"the marker in binary mode", u"a\0b\r\n"s + kMarker, true, 100, u"a\0b\r\n"s, true, 0},
        {"two marker units in binary mode", u"ab\0\x01"s, true, 100, u"ab", true, 0},
        {"a lone NUL", u"\0"s, false, 100, u"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zelvo::ClipboardPasteText r = zelvo::ReadClipboardText(c.raw, c.binary, c.maxUnits);
        EXPECT_EQ(Visible(c.text), Visible(r.Text));
        // Binary mode also takes the shorter ending of one NUL and a 1 for a line copy and strips
        // it, yet keeps a NUL inside the text, such as the one between a and b.
        EXPECT_EQ(c.lineCopy, r.LineCopy);
        EXPECT_EQ(c.keptBytes != 0, r.Cut);
        EXPECT_EQ(c.keptBytes, r.KeptBytes);
    }
    EXPECT_EQ(Visible(u"Clipboard content is too big!!!8 bytes have been retrieved. The rest was discarded."),
              Visible(zelvo::ClipboardTooBigMessage(8)));
}

// --- smart paste --------------------------------------------------------------------------------

TEST_F(ClipboardTest, SmartPasteIndentsTheFollowingLinesToTheBaseColumn)
{
    struct Case {
        const char* name;
        std::u16string picture;
        std::u16string clipboard;
        std::u16string after;
    };
    // The base column is where the paste begins on the screen, so a TAB and ab at tab size 4 give
    // 6. A TAB in the pasted line is measured from that line's own start and the base added: at
    // base 4 it gives 4 + 4 = 8 spaces. Behind two blanks it reaches from column 2 to 4, so it is
    // two spaces wide.
    const Case cases[] = {
        {"a TAB at base column 4", u"abcd|", u"x\r\n\ty", u"abcdx\n        y"},
        {"a trailing break at column 2", u"ab|", u"x\r\n", u"abx\n  "},
        {"blanks before the TAB", u"ab|", u"x\r\n \u00A0\ty", u"abx\n   \u00A0  y"},
        {"the first line keeps its place", u"ab|cd", u"x\r\ny\r\nz", u"abx\n  y\n  zcd"},
        {"a TAB-indented caret row counts on the screen", u"\tab|", u"x\r\ny", u"\tabx\n      y"},
        {"a selection over rows: its start", u"ab[cd\nef|]gh", u"x\r\ny", u"abx\n  ygh"},
        {"a whole-line copy goes to the row start unindented", u"    ab|c", u"x\r\n"s + kMarker,
         u"x\n    abc"},
        {"one line", u"ab|", u"\tx", u"ab    x"},
    };
    memo->SetTabSize(4);
    // Although TABs are to be preserved, smart paste turns the leading ones into spaces; a plain
    // paste with this option keeps them, as a later test shows.
    memo->Options().FPreserveTab = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.picture);
        clipboard.text = c.clipboard;
        memo->SmartPasteFromClipboard();
        EXPECT_EQ(Visible(c.after), Visible(Text()));
        EXPECT_FALSE(memo->Options().FSmartPaste) << "restored after the command";
        memo->Undo();
        // One undo takes back the paste and its indentation together. Parse and Render strip the
        // caret and selection marks from the picture, which leaves the bare rows to compare.
        EXPECT_EQ(Visible(zelvo::test::Render(MarkedText::Parse(c.picture).rows, {})), Visible(Text()));
    }
}

TEST_F(ClipboardTest, SmartPasteOverASelectionMadeRightToLeftTakesTheAnchorsColumn)
{
    Load(u"abcdefgh");
    memo->PlaceCaretAndSelection(2, 0, 6, 0, 2, 0); // anchor at 6, caret at 2
    clipboard.text = u"x\r\ny";
    memo->SmartPasteFromClipboard();
    // The x goes in at column 2, where the selected cdef began, but y is indented by the anchor's
    // 6 columns.
    EXPECT_EQ(Narrow(u"abx\n      ygh"), Narrow(Text()));
}

TEST_F(ClipboardTest, SmartPasteAppliesNeitherInBinaryModeNorWithoutTheOption)
{
    Load(u"ab|");
    clipboard.text = u"x\r\n\ty";
    memo->Options().FPreserveTab = true;
    memo->PasteFromClipboard(false);
    EXPECT_EQ(Visible(u"abx\n\ty"), Visible(Text()));

    Recreate();
    memo->SetClipboard(&clipboard);
    Load(u"ab|");
    memo->SetBinaryMode(true);
    PlaceCaret(2, 0);
    memo->SmartPasteFromClipboard();
    // Binary mode puts the units in as they are, break and TAB included, into one row and without
    // indenting y.
    EXPECT_EQ(Visible(u"abx\r\n\ty"), Visible(memo->Lines()->Get(0)));
}

TEST_F(ClipboardTest, InColumnModeOneLineFillsEveryRowOfTheBlockWithSmartPaste)
{
    struct Case {
        const char* name;
        bool smart;
        std::u16string after;
    };
    // The smart command puts the X into the three rows; the plain paste puts it into the block's
    // top row, although the caret is on the bottom one.
    const Case cases[] = {
        {"smart paste", true, u"aXb\naXb\naXb"},
        {"plain paste", false, u"aXb\nab\nab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"ab\nab\nab");
        memo->SetColumnMode(true);
        memo->PlaceCaretAndSelection(1, 2, 1, 0, 1, 2); // a block of no width over the rows
        clipboard.text = u"X";
        if (c.smart)
            memo->SmartPasteFromClipboard();
        else
            memo->PasteFromClipboard(false);
        EXPECT_EQ(Narrow(c.after), Narrow(Text()));
        memo->SetColumnMode(false);
    }
}

TEST_F(ClipboardTest, PasteInOverwriteModeOverwritesWithThePasteOption)
{
    Load(u"a|bcd");
    memo->SetOverwrite(true);
    memo->Options().FOverwritePasteMode = true;
    clipboard.text = u"XY";
    memo->PasteFromClipboard(false);
    EXPECT_EQ(Narrow(u"aXYd"), Narrow(Text()));
}

} // namespace
