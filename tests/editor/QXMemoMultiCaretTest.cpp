// Editing with several carets: every caret of a picture becomes a caret of the list, the
// edit runs at each, and the picture drawn back shows every caret; one undo puts the text
// and every caret back.
#include "MemoEditFixture.h"
#include "MessageDriver.h"

#include "editor/EditorMessages.h"
#include "editor/Macro.h"

#include <functional>

namespace {

// LoadCarets turns a picture into a caret list, a test runs one edit on it, and Carets draws the
// list back, so text, carets and selections are compared as one string. Comparing with Text alone
// would miss a caret left in the wrong place.
class MultiCaretTest : public EditTest {
protected:
    // Rows and carets from a picture: every caret (with the selection it ends, if any) is a
    // caret of the list, in the picture's order; the mode is on.
    void LoadCarets(std::u16string_view picture)
    {
        Load(picture);
        memo->Options().FAllowMultiEditMode = true;
        // With automatic indent off, the pictures after Enter show only what the edit itself
        // inserts.
        memo->Options().FAutoIndent = false;
        const MarkedText m = MarkedText::Parse(picture);
        std::vector<TMultiCursorPos> list;
        for (const MarkedPos& c : m.carets) {
            // The selection starts and ends at the caret, which makes it empty. It stays so unless
            // a selection of the picture ends at this caret.
            TMultiCursorPos p{c.row, c.col, 0, c.col, c.row, c.col, c.row, false};
            for (const MarkedRange& s : m.selections) {
                // A selection belongs to the caret standing at its end. One drawn with the caret
                // in front, as in `|[a]`, would therefore not be attached to that caret.
                if (s.end == c) {
                    p.aSelStartX = s.start.col;
                    p.aSelStartY = s.start.row;
                    p.aSelectMode = true;
                }
            }
            list.push_back(p);
        }
        memo->SetMultiCursorList(list);
        memo->SetMultiEditMode(true);
        // The last caret of the picture is handed over, so the picture must contain at least one:
        // back() on an empty list is undefined.
        memo->LendCaret(list.back());
    }

    // The rows with every caret of the list (and its selection) drawn in.
    std::u16string Carets() const
    {
        std::vector<MarkedPos> carets;
        std::vector<MarkedRange> selections;
        for (const TMultiCursorPos& c : memo->CaretState().FMultiCursorList) {
            carets.push_back({c.aCurY, c.aCurX, 0});
            // An empty selection is left out, so a caret without one is drawn as a bare `|`.
            if (c.aSelStartX != c.aSelEndX || c.aSelStartY != c.aSelEndY) {
                int sx = c.aSelStartX, sy = c.aSelStartY, ex = c.aSelEndX, ey = c.aSelEndY;
                // A selection made backwards has its start behind its end. The copies are put in
                // order for drawing, so columns 4 to 1 are drawn as 1 to 4, and the list itself is
                // not changed.
                OrderPoints(sx, sy, ex, ey, false);
                selections.push_back({{sy, sx, 0}, {ey, ex, 0}});
            }
        }
        return zelvo::test::Render(Rows(), carets, selections);
    }

    // Sends one WM_CHAR for each UTF-16 unit through WndProc, so the text takes the path of typed
    // keys rather than a direct call to an editing method.
    void Type(std::u16string_view text)
    {
        for (char16_t c : text) {
            TMessage m{WM_CHAR, c, 0, 0};
            memo->WndProc(m);
        }
    }
};

// --- edits at every caret, and one undo for all of them ---------------------------------------------------

TEST_F(MultiCaretTest, EveryCaretTakesTheEditAndOneUndoPutsTextAndCaretsBack)
{
    struct Case {
        const char* name;
        std::u16string_view before;
        std::function<void()> edit;
        std::u16string_view after;
    };
    // Each edit shifts the carets behind it. In "ab|cdef|gh" the carets stand at 2 and 6; the
    // first x moves them to 3 and 7, and the second x puts the later one at 8. Row breaks shift
    // rows in the same way: Enter in "ab|cd|ef" leaves the carets at the start of rows 1 and 2.
    const Case cases[] = {
        {"typing on one row moves the later caret by what came before it", u"ab|cdef|gh",
         [this] { Type(u"x"); }, u"abx|cdefx|gh"},
        {"typing on several rows", u"a|bc\nde|f\n|ghi", [this] { Type(u"x"); }, u"ax|bc\ndex|f\nx|ghi"},
        {"Enter splits the row at both carets", u"ab|cd|ef", [this] { memo->MultiEditEnterPress(); },
         u"ab\n|cd\n|ef"},
        {"Enter on two rows", u"a|b\nc|d", [this] { memo->MultiEditEnterPress(); }, u"a\n|b\nc\n|d"},
        {"Backspace at both carets of a row", u"ab|cd|ef", [this] { memo->MultiEditBackspace(); }, u"a|c|ef"},
        {"Backspace joining rows moves the caret on the joined row", u"ab\n|cd|e",
         [this] { memo->MultiEditBackspace(); }, u"ab|c|e"},
        {"Delete at both carets of a row", u"a|bc|de", [this] { memo->MultiEditDeleteChar(-1, -1); },
         u"a|c|e"},
        {"Delete at a row end joins the next row, whose caret follows its text", u"ab|\nc|d",
         [this] { memo->MultiEditDeleteChar(-1, -1); }, u"ab|c|"},
        {"deleting every caret's selection", u"[ab|]cd[ef|]g\nh[ij|]", [this] { memo->MultiEditDelete(); },
         u"|cd|g\nh|"},
        {"typing replaces every caret's selection", u"[ab|]c[d|]e", [this] { Type(u"x"); }, u"x|cx|e"},
        {"pasting the same text at every caret", u"a|b\nc|", [this] { memo->MultiEditPaste(u"12"); },
         u"a12|b\nc12|"},
        {"pasting lines at every caret", u"a|b|", [this] { memo->MultiEditPaste(u"1\r\n2"); },
         u"a1\n2|b1\n2|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadCarets(c.before);
        // Copied before the edit, since the list in the memo changes with it. The copy is compared
        // as a whole after the undo, so selections must come back as well as positions.
        const std::vector<TMultiCursorPos> carets = memo->CaretState().FMultiCursorList;
        const std::u16string text = Text();
        c.edit();
        EXPECT_EQ(Narrow(std::u16string(c.after)), Narrow(Carets()));
        const std::u16string textAfter = Text();
        const std::vector<TMultiCursorPos> caretsAfter = memo->CaretState().FMultiCursorList;
        // A single Undo has to take back the edit at all the carets together; a separate step for
        // each caret would leave part of the change in the text.
        memo->Undo();
        EXPECT_EQ(Narrow(text), Narrow(Text())) << "after one undo";
        EXPECT_EQ(carets, memo->CaretState().FMultiCursorList) << "the carets after one undo";
        EXPECT_TRUE(memo->CaretState().FMultiEditMode);
        // Redo must restore the carets as the edit left them, not only the text.
        memo->Redo();
        EXPECT_EQ(Narrow(textAfter), Narrow(Text())) << "after redo";
        EXPECT_EQ(caretsAfter, memo->CaretState().FMultiCursorList) << "the carets after redo";
    }
}

TEST_F(MultiCaretTest, CaseAndIndentCommandsWorkAtEveryCaretAsOneUndoStep)
{
    LoadCarets(u"[ab|]c\nd[ef|]");
    memo->SetRecordMacro(true);
    // Counted after recording starts, so only an item added by the command itself could change the
    // number.
    const int items = memo->MacroHolder()->ItemCount();
    memo->acnUpperCase();
    EXPECT_EQ(Narrow(u"ABc\ndEF"), Narrow(Text()));
    EXPECT_EQ(memo->MacroHolder()->ItemCount(), items) << "no macro item with several carets";
    EXPECT_TRUE(memo->CaretState().FMultiEditMode);
    memo->Undo();
    EXPECT_EQ(Narrow(u"abc\ndef"), Narrow(Text()));
    memo->SetRecordMacro(false);

    LoadCarets(u"[ab|]\nc\n[de|]");
    // Tabs are kept as tabs, so one indent is exactly one "\t" in the expected text. Row 1 has no
    // caret and must stay as it is.
    memo->Options().FTabAsSpaces = false;
    memo->acnIndent();
    EXPECT_EQ(Narrow(u"\tab\nc\n\tde"), Narrow(Text()));
    memo->acnUnIndent();
    EXPECT_EQ(Narrow(u"ab\nc\nde"), Narrow(Text()));
    // Indent and unindent are two steps of undo: one Undo takes back only the unindent and leaves
    // both rows indented.
    memo->Undo();
    EXPECT_EQ(Narrow(u"\tab\nc\n\tde"), Narrow(Text()));
}

TEST_F(MultiCaretTest, OverwriteModeOverwritesAtEveryCaret)
{
    LoadCarets(u"a|bc|d");
    memo->SetOverwrite(true);
    // Overwriting keeps the length of the row, so the later caret is not shifted before its turn.
    // The first x replaces b and the second replaces d, giving "axcx".
    Type(u"x");
    EXPECT_EQ(Narrow(u"ax|cx|"), Narrow(Carets()));
}

TEST_F(MultiCaretTest, AnEditThatChangesNothingLeavesNoUndoStep)
{
    LoadCarets(u"ab|\ncd|");
    memo->MultiEditDeleteChar(-1, -1); // the second caret stands at the text's end
    // Kept before the next LoadCarets, after which the undo list is expected to be empty. Here the
    // first caret joined the two rows, so there is a step although the second caret had nothing to
    // delete.
    const int steps = List().Count();
    LoadCarets(u"ab|");
    memo->MultiEditDeleteChar(-1, -1);
    EXPECT_EQ(List().Count(), 0);
    EXPECT_GT(steps, 0);
}

TEST_F(MultiCaretTest, BracketsPairAndStepOverAtEveryCaret)
{
    LoadCarets(u"a|\nb|");
    memo->Options().FAutoCloseBracesText = true;
    // An opening bracket brings its partner and leaves the caret between the two. Typing the
    // closing one then moves over the partner instead of adding another.
    Type(u"(");
    EXPECT_EQ(Narrow(u"a(|)\nb(|)"), Narrow(Carets()));
    Type(u")");
    EXPECT_EQ(Narrow(u"a()|\nb()|"), Narrow(Carets()));
    // A quote opens and closes with the same character, so what follows the caret decides. At the
    // row end it makes a pair; in front of the existing quote it steps over it.
    Type(u"\"");
    EXPECT_EQ(Narrow(u"a()\"|\"\nb()\"|\""), Narrow(Carets()));
    Type(u"\"");
    EXPECT_EQ(Narrow(u"a()\"\"|\nb()\"\"|"), Narrow(Carets()));
}

// --- smart paste: a line for each caret
// ----------------------------------------------------------------------

TEST_F(MultiCaretTest, SmartPasteGivesEachCaretItsLineWhenTheCountsMatch)
{
    struct Case {
        const char* name;
        std::u16string_view before;
        std::u16string text;
        std::u16string_view after;
    };
    // The lines are shared out only when their count equals the number of carets. "x\ny\n" counts
    // as three because of its final break, but holds only two lines; the third caret, with no line
    // left for it, receives the whole text. Leading blanks dropped from a shared line include tabs
    // and the no-break space.
    const Case cases[] = {
        {"three lines to three carets, without their leading blanks", u"a|\nb|\nc|",
         u"  one\r\n\ttwo\r\n\u00A0three", u"aone|\nbtwo|\ncthree|"},
        {"a final line break counts, but makes no line of its own", u"a|\nb|\nc|", u"x\ny\n",
         u"ax|\nby|\ncx\ny\n|"},
        {"two lines to three carets: every caret gets both", u"a|\nb|\nc|", u"p\r\nq",
         u"ap\nq|\nbp\nq|\ncp\nq|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadCarets(c.before);
        const std::u16string text = Text();
        memo->MultiEditSmartPasteText(c.text, false, false);
        EXPECT_EQ(Narrow(std::u16string(c.after)), Narrow(Carets()));
        // The lines go to different rows, but one Undo must take them all back.
        memo->Undo();
        EXPECT_EQ(Narrow(text), Narrow(Text()));
    }
}

// --- the list: adding, removing and merging
// ------------------------------------------------------------------

TEST_F(MultiCaretTest, AddingCaretsKeepsTheirOrderRemovesARepeatedOneAndMergesOverlaps)
{
    Load(u"abcdef\nghijkl\nmnopqr");
    memo->Options().FAllowMultiEditMode = true;
    // The carets are added for rows 1, 0 and 2, so the list is not simply fed in document order.
    memo->AddMultiCursorPos(3, 1, 3, 1, 3, 1);
    memo->AddMultiCursorPos(1, 0, 1, 0, 1, 0);
    memo->AddMultiCursorPos(5, 2, 5, 2, 5, 2);
    EXPECT_EQ(Narrow(u"a|bcdef\nghi|jkl\nmnopq|r"), Narrow(Carets()));
    memo->AddMultiCursorPos(3, 1, 3, 1, 3, 1); // the same place again takes it away
    EXPECT_EQ(Narrow(u"a|bcdef\nghijkl\nmnopq|r"), Narrow(Carets()));

    // Emptied first, so that the carets added above do not appear in the next picture. The two
    // selections then cover columns 1 to 4 and 3 to 5; they share column 3, and only the newer one
    // remains.
    memo->SetMultiCursorList({});
    memo->AddMultiCursorPos(4, 0, 1, 0, 4, 0);
    memo->AddMultiCursorPos(5, 0, 3, 0, 5, 0); // overlaps: replaces the first selection
    EXPECT_EQ(Narrow(u"abc[de|]f\nghijkl\nmnopqr"), Narrow(Carets()));
}

TEST_F(MultiCaretTest, AWholeRowSelectionTakesAwayTheCaretWhoseSelectionStartsOnItsFirstRow)
{
    Load(u"ab\ncd\nef\ngh");
    memo->Options().FAllowMultiEditMode = true;
    // The selection runs from column 0 of row 0 to column 0 of row 2, which is rows 0 and 1 with
    // their breaks. The caret stands at its end.
    memo->PlaceCaretAndSelection(0, 2, 0, 0, 0, 2);
    memo->AddSelectionAsMultiSelection(false);
    ASSERT_EQ(memo->CaretState().FMultiCursorList.size(), 1u);
    EXPECT_TRUE(memo->CaretState().FMultiEditMode);
    // The same selection is placed again, so the second call meets a caret whose selection starts
    // on the same row and removes it instead of adding another.
    memo->PlaceCaretAndSelection(0, 2, 0, 0, 0, 2);
    memo->AddSelectionAsMultiSelection(false);
    EXPECT_TRUE(memo->CaretState().FMultiCursorList.empty());
}

TEST_F(MultiCaretTest, TheSelectionTextJoinsTheCaretsSelections)
{
    // The middle caret has no selection and adds nothing, not even an empty line, so a single
    // break joins a and b. In the second picture the caret without a selection comes first and
    // must not leave a break in front.
    LoadCarets(u"[a|]x|[b|]");
    EXPECT_EQ(Narrow(u"a\r\nb"), Narrow(memo->GetMultiCursorSelText()));
    LoadCarets(u"x|[a|]");
    EXPECT_EQ(Narrow(u"a"), Narrow(memo->GetMultiCursorSelText()));
}

TEST_F(MultiCaretTest, ArrowKeysMoveEveryCaret)
{
    LoadCarets(u"a|bc\nd|ef");
    memo->MultiEditMoveCursors(1, 0, 0, false, false);
    EXPECT_EQ(Narrow(u"ab|c\nde|f"), Narrow(Carets()));
    // Each caret selects from its own column to the end of its own row, so both selections start
    // at column 2 here.
    memo->MultiEditSelectHomeEnd(false);
    EXPECT_EQ(Narrow(u"ab[c|]\nde[f|]"), Narrow(Carets()));
}

// --- through the keyboard and the mouse
// ------------------------------------------------------------------------

TEST(MultiCaretMessages, CtrlClicksAddCaretsAndAClickOnACaretRemovesIt)
{
    zelvo::fuzz::MessageDriver d;
    d.Memo().Options().FAllowMultiEditMode = true;
    d.Memo().Options().FProcessShortcuts = true;
    d.Load(u"abc\ndef\nghi");
    // The plain click places the ordinary caret; the first Ctrl+Click then has to take that one
    // into the list as well, which is why three carets are expected.
    d.Run(u"Click:1,0 Ctrl+Click:2,1 Ctrl+Click:1,2");
    auto carets = [&] {
        std::vector<std::pair<int, int>> out;
        for (const TMultiCursorPos& c : d.Memo().CaretState().FMultiCursorList)
            out.emplace_back(c.aCurX, c.aCurY);
        return out;
    };
    EXPECT_EQ(carets(), (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {1, 2}}));
    d.Run(u"Ctrl+Click:2,1");
    EXPECT_EQ(carets(), (std::vector<std::pair<int, int>>{{1, 0}, {1, 2}}));
    // With carets at column 1 of rows 0 and 2, x gives "axbc" and "gxhi". Enter splits both rows,
    // Backspace joins them again, and Delete removes b and h.
    d.Run(uR"("x" Enter Backspace Delete)");
    EXPECT_EQ(Narrow(u"axc\ndef\ngxi"), Narrow(d.Text()));
    // Only the Delete is taken back, at both carets; the typed x stays.
    d.Run(u"Undo");
    EXPECT_EQ(Narrow(u"axbc\ndef\ngxhi"), Narrow(d.Text()));
    // Escape has to clear the list as well as the mode, so no caret is left behind for a later
    // edit.
    d.Run(u"Escape");
    EXPECT_TRUE(d.Memo().CaretState().FMultiCursorList.empty());
    EXPECT_FALSE(d.Memo().CaretState().FMultiEditMode);
}

// Carets the mode does not hold move nothing, and a fold that hides a caret's row takes that
// caret away: neither may reach a row that is gone or hidden.
TEST(MultiCaretMessages, OnlyTheModesVisibleCaretsMove)
{
    struct Case {
        const char16_t* document;
        // The values are bits that may be added: 5 turns on both word wrap and column mode.
        unsigned modes; // 1 word wrap, 4 column mode
        const char16_t* script;
    } cases[] = {
        // An extra caret left behind past the row's end while the mode was off.
        {u"Hello", 5, u"Ctrl+Alt+Drag:7,4-18,5 SelectWordRight HomeOnEveryCaret"},
        // A caret inside a selection fold, then Enter at every caret.
        {u"\tone\n\t\ttwo\nthree\t", 1, uR"(Ctrl+Click:16,7 Ctrl+A AddSelectionFold "\u000D")"},
    };
    for (const Case& c : cases) {
        // A new driver for each case, so that no caret, fold or mode is carried into the next.
        zelvo::fuzz::MessageDriver d;
        TQXMemo& memo = d.Memo();
        memo.Options().FAllowMultiEditMode = true;
        memo.Options().FProcessShortcuts = true;
        memo.Options().FAllowNodes = true;
        d.Load(c.document);
        memo.SetWordWrap(c.modes & 1);
        memo.SetColumnMode(c.modes & 4);
        const std::u16string_view script = c.script;
        std::size_t at = 0;
        while (at < script.size()) {
            std::size_t end = script.find(u' ', at);
            // A quoted step may contain spaces, so it ends behind its closing quote rather than at
            // the first space.
            if (script[at] == u'"')
                end = script.find(u'"', at + 1) + 1;
            // The last step has no space behind it and runs to the end of the script.
            if (end == std::u16string_view::npos)
                end = script.size();
            const std::u16string_view step = script.substr(at, end - at);
            d.Run(step);
            // Checked after each step instead of once at the end, so a failure names the step that
            // caused it. An empty result means the check found nothing to report.
            EXPECT_EQ(d.Check(), "") << Narrow(std::u16string(step));
            at = end + 1;
        }
    }
}

} // namespace
