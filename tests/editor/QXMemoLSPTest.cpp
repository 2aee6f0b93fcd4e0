// The editor's language-server hooks, with the test as the host: the change log of what
// editing did (lines replaced, each with the break that ends it), the recorders, the
// diagnostics drawn under the text on the recording surface (every character one 8-pixel
// cell) and named in the gutter, the trigger strings, signature help and the update of a
// completion item's hint.
#include "editor/QXMemo.h"

#include "commands/CompareDocuments.h"
#include "editor/AutoCompletion.h"
#include "editor/EditorMessages.h"
#include "lsp/LSPTypes.h"
#include "platform/RecordingSurface.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoUndo.h"
#include "view/QXHintWindow.h"
#include "view/QXMemoGutter.h"
#include "view/QXMemoColors.h"

#include "LinesWithBreaks.h"
#include "MarkedMemo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Makes CR and LF readable in expected strings and failure messages. Each other UTF-16 unit from
// 0x80 up becomes a question mark, so two texts that differ only in such characters compare equal
// once escaped.
std::string Escaped(std::u16string_view s)
{
    std::string out;
    for (char16_t c : s) {
        if (c == u'\r')
            out += "\\r";
        else if (c == u'\n')
            out += "\\n";
        else
            out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// The server's side: a copy of the text kept in step with the log.
void Apply(std::u16string& text, const TLSPTextDocumentContentChangeEvent& e)
{
    // Both offsets are measured in the text as it stands before the replacement, because a range
    // describes the old text. Several changes must therefore be applied in the order they were
    // logged, each to the result of the one before.
    const std::size_t from = zelvo::test::PositionOffset(text, e.range.start.line, e.range.start.character);
    const std::size_t to = zelvo::test::PositionOffset(text, e.range.end.line, e.range.end.character);
    text.replace(from, to - from, e.text);
}

// One log entry in a form that compares and prints easily: the range as
// "(line,character)-(line,character)", zero-based, and the text already escaped. The defaulted
// equality lets a test compare whole vectors of entries.
struct Logged {
    std::string range;
    std::string text;
    bool operator==(const Logged&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints the entries through it instead
// of their raw bytes.
std::ostream& operator<<(std::ostream& os, const Logged& l)
{
    return os << l.range << " \"" << l.text << "\"";
}

// The fixture joins a memo with a syntax set, a 640 by 480 window and a counter of change events.
// Logging is not switched on here: a test does that itself after loading, so its log starts with
// its own edits.
class LSPTest : public MarkedMemo {
protected:
    LSPTest()
    {
        // Ownership goes to the memo with AdoptStyles. The member set keeps only the plain pointer
        // it returns, which tests use to alter the syntax, so it must not be deleted here.
        auto owned = std::make_unique<TQXCustomMemoStyles>();
        owned->FSyntaxName = u"JavaScript";
        set = memo->AdoptStyles(std::move(owned));
        memo->SetSyntaxStyles(set);
        host.SetBoundsRect({0, 0, 640, 480});
        memo->SetShowRuler(false);
        memo->FontChanged();
        memo->Events().OnMemoChange = [this](TObject*) { ++changeEvents; };
    }

    // The text with its breaks (wrapped under word wrap), the caret at its start, no history.
    void LoadText(std::u16string_view text)
    {
        // Starts from an empty document whatever the test loaded before. The wrap setting is
        // remembered, turned off while the lines go in and put back afterwards, so wrapping works
        // on the complete text.
        Load(u"|");
        const bool wrap = memo->WordWrap();
        if (wrap)
            memo->SetWordWrap(false);
        memo->SetLetRefresh(false); // an emptied buffer would get a row of its own
        zelvo::test::SetLinesWithBreaks(*memo->Lines(), text);
        memo->SetLetRefresh(true);
        if (wrap)
            memo->SetWordWrap(true);
        memo->SetTextCursorValues(0, 0);
        // Done after the lines are in, so an undo in a test can reach only that test's own edits.
        // The limit is then lifted so that old records are not dropped for their number.
        memo->GetInternalUndoList()->Clear();
        memo->GetInternalUndoList()->SetLimit(TQXUndoList::NoLimit);
    }
    void Send(std::uint32_t msg, std::uintptr_t wparam)
    {
        // The message goes straight to the window procedure, not through a queue, so its effect
        // can be checked as soon as Send returns.
        TMessage m{msg, wparam, 0, 0};
        memo->WndProc(m);
    }
    void Type(std::u16string_view text)
    {
        // One WM_CHAR is sent for each UTF-16 unit. Enter is written as a CR in the string, not as
        // a virtual key.
        for (char16_t c : text)
            Send(WM_CHAR, c);
    }
    void Key(int vk)
    {
        // No WM_CHAR is sent between the two, so this serves keys that act on the key press
        // itself, such as Home, End, Backspace and Delete.
        Send(WM_KEYDOWN, static_cast<std::uintptr_t>(vk));
        Send(WM_KEYUP, static_cast<std::uintptr_t>(vk));
    }
    std::vector<Logged> Take()
    {
        // Taking empties the memo's log, so a second call returns only what was logged since. A
        // test that also wants to replay the changes reads MemoChanges first, which leaves them in
        // place.
        std::vector<Logged> out;
        for (const auto& e : memo->TakeMemoChanges()) {
            const TLSPRange& r = e->range;
            out.push_back({"(" + std::to_string(r.start.line) + "," + std::to_string(r.start.character) +
                               ")-(" + std::to_string(r.end.line) + "," + std::to_string(r.end.character) +
                               ")" + (e->rangeLength ? " length " + std::to_string(e->rangeLength) : ""),
                           Escaped(e->text)});
        }
        return out;
    }

    TQXCustomMemoStyles* set = nullptr;
    int changeEvents = 0;
};

// --- the change log ---------------------------------------------------------------------------

TEST_F(LSPTest, WithTheSwitchOffNothingIsLogged)
{
    // The switch is left as the memo starts with it, which is off.
    LoadText(u"one\r\ntwo\r\nthree");
    Type(u"ab\r"); // Enter arrives as its character
    Key(VK_DELETE);
    // Enter turns three rows into four, and Delete then takes only the "o" of "one", so the count
    // stays four. Without this check the test would also pass if the keys had done nothing.
    ASSERT_EQ(memo->Lines()->Count(), 4) << "the edits took place";
    memo->Undo();
    memo->Redo();
    memo->LSPMemoChangeSet(0, 1, true);
    memo->LSPMemoChangeInsert(0, 1, true);
    memo->LSPMemoChangeDelete(0, 1, true);
    memo->LSPMemoChangeAll();
    EXPECT_TRUE(memo->MemoChanges().empty());
    EXPECT_EQ(changeEvents, 0);
}

TEST_F(LSPTest, TypingInLineFiveLogsThatLineWithItsBreakOnce)
{
    // Seven lines, so the edited one has neighbours on both sides and any of them wrongly logged
    // would show.
    LoadText(u"l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7");
    memo->SetLSPSyncronized(true);
    memo->SetTextCursorValues(2, 4);
    Type(u"x");
    EXPECT_EQ(Take(), (std::vector<Logged>{{"(4,0)-(5,0)", "l5x\\r\\n"}}));
    EXPECT_EQ(changeEvents, 1);
    EXPECT_TRUE(memo->MemoChanges().empty()) << "the consumer took them";
}

// An edit in the middle of a long document logs a few lines around it, not the rest of the
// document: with and without word wrap, in a document of mixed breaks, and the server's copy
// stays the document.
TEST_F(LSPTest, AnEditLogsOnlyTheLinesAroundIt)
{
    // The breaks go round in threes (CR LF, LF, CR) and the long lines come every seventh, so over
    // 21 lines each kind of break ends both long and short lines. The last line gets no break.
    std::u16string text;
    constexpr int kLines = 300;
    for (int i = 0; i < kLines; ++i) {
        text += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        // Such a line has 156 characters, 1248 pixels at 8 each, against a window of 640, so it
        // takes several rows under word wrap and rows stop matching document lines.
        if (i % 7 == 0) // long enough to wrap at the window's width
            text += std::u16string(150, u'w');
        if (i + 1 < kLines)
            text += i % 3 == 0 ? u"\r\n" : i % 3 == 1 ? u"\n" : u"\r";
    }
    // The steps of a case run in the order keys, typed text, pasted text, and an empty one is
    // skipped. All of them count as one edit for the checks that follow.
    const struct {
        const char* what;
        std::vector<int> keys;
        std::u16string typed, pasted;
    } cases[] = {
        {"a key", {}, u"x", u""},
        {"Enter", {}, u"\r", u""},
        {"Backspace at a line's start", {VK_HOME, VK_BACK}, u"", u""},
        {"Delete at a line's end", {VK_END, VK_DELETE}, u"", u""},
        {"lines pasted", {}, u"", u"a\r\nb\nc"},
    };
    for (const bool wrap : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (wrap ? ", word wrap" : ""));
            // The document is emptied before the wrap setting changes, so the switch does not
            // rewrap the text of the previous case.
            Load(u"|");
            memo->SetWordWrap(wrap);
            LoadText(text);
            memo->SetLSPSyncronized(true);
            // The server's copy is taken after loading and before the edit. From here on it is
            // changed only by logged events, so any edit that goes unlogged leaves it different
            // from the document.
            std::u16string server = zelvo::test::TextWithBreaks(*memo->Lines());
            int x = 3, y = kLines / 2;
            memo->GetWrappedPos(x, y);
            memo->SetTextCursorValues(x, y);
            // Empties the log after each step, so the limits and the comparison apply to that step
            // alone and a mismatch is reported under its name.
            const auto follow = [&](const char* step) {
                for (const auto& e : memo->TakeMemoChanges()) {
                    EXPECT_LE(e->range.end.line - e->range.start.line, 6u) << step;
                    // Counts break characters, not breaks: a CR LF pair counts twice, so twelve
                    // allows six such lines.
                    EXPECT_LE(std::count_if(e->text.begin(), e->text.end(),
                                            [](char16_t ch) { return ch == u'\r' || ch == u'\n'; }),
                              12)
                        << step;
                    Apply(server, *e);
                }
                EXPECT_EQ(server, zelvo::test::TextWithBreaks(*memo->Lines())) << step;
            };
            for (int vk : c.keys)
                Key(vk);
            Type(c.typed);
            if (!c.pasted.empty())
                memo->SetSelection(c.pasted);
            follow("edit");
            // Undo and redo change the text as well and must log it. If either stayed silent, the
            // server's copy would fall behind here although the edit itself was logged correctly.
            memo->Undo();
            follow("undo");
            memo->Redo();
            follow("redo");
            // Switched off before the next case loads its text, so the loading does not end up in
            // that case's log.
            memo->SetLSPSyncronized(false);
        }
    }
}

// Breaks converted without a change of text (as an .editorconfig asks) reach the server too.
TEST_F(LSPTest, BreaksConvertedAreLogged)
{
    LoadText(u"one\r\ntwo\nthree\rfour");
    memo->SetLSPSyncronized(true);
    // Copied before the conversion, since the characters of the lines stay the same and only
    // replayed events can turn the mixed breaks of this copy into LF.
    std::u16string server = zelvo::test::TextWithBreaks(*memo->Lines());
    memo->Lines()->SetNewlineType(sttUnix);
    for (const auto& e : memo->TakeMemoChanges())
        Apply(server, *e);
    EXPECT_EQ(Escaped(server), "one\\ntwo\\nthree\\nfour");
}

// Each line is followed by the break that ends it, the last line by none: a change at the
// end of a mixed document gives the server the breaks the document has.
TEST_F(LSPTest, LinesCarryTheirOwnBreaksAndTheLastLineNone)
{
    // x is the caret's column and y its row, both zero-based. For the first case that is behind
    // the "f" of "four": the last line has no following line to end at, so its range stops at its
    // own old length, (3,4), and the text carries no break.
    const struct {
        const char* what;
        int x, y;
        std::vector<int> keys;
        std::u16string typed;
        std::vector<Logged> logged;
    } cases[] = {
        {"typing on the last line", 1, 3, {}, u"x", {{"(3,0)-(3,4)", "fxour"}}},
        {"typing on a line that ends in LF", 0, 1, {}, u"x", {{"(1,0)-(2,0)", "xtwo\\n"}}},
        {"typing on a line that ends in CR", 0, 2, {}, u"x", {{"(2,0)-(3,0)", "xthree\\r"}}},
        // The line before the joined ones keeps its CR LF; the joined line ends as the second
        // one did.
        {"Delete at the end of a line joins the next",
         3,
         1,
         {VK_DELETE},
         u"",
         {{"(1,0)-(3,0)", "twothree\\r"}}},
        // Joining the last line to the one above takes that line's break away.
        {"Backspace at the start of the last line", 0, 3, {VK_BACK}, u"", {{"(2,0)-(3,4)", "threefour"}}},
        // (The new line's break is the editor's choice: only the server's copy is compared.)
        {"Enter at the end of the document", 4, 3, {}, u"\r", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadText(u"one\r\ntwo\nthree\rfour");
        const std::u16string start = zelvo::test::TextWithBreaks(*memo->Lines());
        memo->SetLSPSyncronized(true);
        memo->SetTextCursorValues(c.x, c.y);
        for (int vk : c.keys)
            Key(vk);
        Type(c.typed);
        std::u16string server = start;
        // Reads the log without emptying it, so that Take below still finds the same entries.
        for (const auto& e : memo->MemoChanges())
            Apply(server, *e);
        const std::vector<Logged> logged = Take();
        // An empty expectation means the entry's wording is left open; the count and the server's
        // copy are checked in every case.
        if (!c.logged.empty()) {
            EXPECT_EQ(logged, c.logged);
        }
        // Joining two lines or splitting one must also arrive as a single replacement, not as a
        // deletion and an insertion.
        EXPECT_EQ(logged.size(), 1u);
        EXPECT_EQ(Escaped(server), Escaped(zelvo::test::TextWithBreaks(*memo->Lines())));
        memo->SetLSPSyncronized(false);
    }
}

// A row may hold CR and LF chars (typed as codes, or in the hex view); a server starts a line
// at each, so the log counts lines as the server does, and never starts a change between the
// CR and the LF that the server reads as one break.
TEST_F(LSPTest, ChangesArePlacedInTheLinesAServerCounts)
{
    const struct {
        const char* what;
        std::vector<std::u16string> rows;
        bool cr, lf; // the break before row 1
        std::vector<Logged> logged;
    } cases[] = {
        {"a CR inside a row", {u"p\rq", u"r"}, true, true, {{"(2,0)-(2,1)", "rx"}}},
        {"a CR break before a row that starts with LF",
         {u"one", u"\ntwo"},
         true,
         false,
         {{"(0,0)-(1,3)", "one\\r\\ntwox"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(u"|");
        memo->SetLetRefresh(false);
        TQXMemoStrings& lines = *memo->Lines();
        lines.Clear();
        for (const std::u16string& row : c.rows)
            lines.Add(row);
        // The two flags on row 1 describe the break in front of it. They are set after the rows
        // are added, so they replace whatever break Add gave the row.
        lines.GetLineAttribute(1)->SetLinefeedCR(c.cr);
        lines.GetLineAttribute(1)->SetLinefeedLF(c.lf);
        memo->SetLetRefresh(true);
        std::u16string server = zelvo::test::TextWithBreaks(lines);
        memo->SetLSPSyncronized(true);
        memo->SetTextCursorValues(static_cast<int>(c.rows[1].size()), 1);
        Type(u"x");
        for (const auto& e : memo->MemoChanges())
            Apply(server, *e);
        EXPECT_EQ(Escaped(server), Escaped(zelvo::test::TextWithBreaks(lines)));
        EXPECT_EQ(Take(), c.logged);
        memo->SetLSPSyncronized(false);
    }
}

TEST_F(LSPTest, RecordersLogTheRowsTheyAreGiven)
{
    LoadText(u"one\r\ntwo\nthree\rfour");
    memo->SetLSPSyncronized(true);
    // The recorders are called without any edit, so the text is the same for all of them. Set
    // covers the old rows 1 to 2 and gives their text, Insert has an empty range at the row's
    // start, and Delete has a range with no text.
    memo->LSPMemoChangeSet(1, 2, false);
    memo->LSPMemoChangeInsert(1, 1, false);
    memo->LSPMemoChangeDelete(2, 3, false);
    memo->LSPMemoChangeDelete(3, 2, true); // a reversed range logs nothing
    // The last argument asks for the event. The first three calls pass false, and the reversed
    // range raises none although it passes true, because it logged nothing.
    EXPECT_EQ(changeEvents, 0);
    memo->LSPMemoChangeAll();
    EXPECT_EQ(changeEvents, 1);
    // The entry for the whole text ends at the last line's length, (3,4), and is the one with a
    // rangeLength. The value 1 there marks a whole-text change, which the compare mode test relies
    // on.
    EXPECT_EQ(Take(), (std::vector<Logged>{{"(1,0)-(3,0)", "two\\nthree\\r"},
                                           {"(1,0)-(1,0)", "two\\n"},
                                           {"(2,0)-(4,0)", ""},
                                           {"(0,0)-(3,4) length 1", "one\\r\\ntwo\\nthree\\rfour"}}));
}

TEST_F(LSPTest, DeletingOnlyTheContinuationRowOfAWrappedLineLogsNothing)
{
    Load(u"|");
    memo->SetWordWrap(true);
    LoadText(u"short\r\n" + std::u16string(50, u'w') + u" " + std::u16string(50, u'v') + u"\r\nend");
    // The line has 101 characters and the window at most 80 cells, so it is cut at its space: row
    // 1 begins it and row 2 continues it. The test depends on exactly this layout.
    ASSERT_TRUE(memo->Lines()->GetWrapped(2)) << "the long line takes two rows";
    ASSERT_FALSE(memo->Lines()->GetWrapped(3));
    memo->SetLSPSyncronized(true);
    // Row 2 is not the start of a line for the server, so there is no line to remove, and the
    // event is not raised even though it is asked for.
    memo->LSPMemoChangeDelete(2, 2, true);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(changeEvents, 0);
    // The whole line (its first row on) is a line of its own.
    memo->LSPMemoChangeDelete(1, 2, true);
    EXPECT_EQ(Take(), (std::vector<Logged>{{"(1,0)-(2,0)", ""}}));
    EXPECT_EQ(changeEvents, 1);
}

TEST_F(LSPTest, AnAppliedChangeIsOneUndoStepAndIsLogged)
{
    LoadText(u"int x = 1;\r\nint y = 2;");
    memo->SetLSPSyncronized(true);
    TLSPRange range;
    range.start = {0, 4};
    range.end = {1, 5};
    // Position (0,4) is behind "int " and (1,5) behind the "int y" of the second line. What lies
    // between goes, break included, and " = 2;" remains after the new word.
    memo->ApplyChange(u"value", range);
    EXPECT_EQ(Escaped(zelvo::test::TextWithBreaks(*memo->Lines())), "int value = 2;");
    // The log gives whole lines, not the range passed in: both old lines, up to character 10 where
    // the last one ended, are replaced by the joined line.
    EXPECT_EQ(Take(), (std::vector<Logged>{{"(0,0)-(1,10)", "int value = 2;"}}));
    memo->Undo();
    EXPECT_EQ(Escaped(zelvo::test::TextWithBreaks(*memo->Lines())), "int x = 1;\\r\\nint y = 2;");
    // Pos equal to Count means there is no older record. One undo brought the text back, so the
    // deletion and the insertion share a record.
    EXPECT_EQ(memo->GetInternalUndoList()->Pos(), memo->GetInternalUndoList()->Count()) << "nothing left";
}

// Compare mode's record puts the whole text back when it is undone or redone: the server is
// given the whole text, without the placeholder rows of the lines only the other side has.
TEST_F(LSPTest, CompareModesRecordLogsTheWholeText)
{
    LoadText(u"same\r\nmine\nend");
    // Declared before the memo that uses it, so it is destroyed after that memo.
    zelvo::HeadlessControlHost otherHost;
    TQXMemo other(otherHost);
    other.FontChanged();
    other.SetLetRefresh(false);
    zelvo::test::SetLinesWithBreaks(*other.Lines(), u"same\r\ntheirs\r\nmore\r\nend");
    other.SetLetRefresh(true);
    zelvo::CompareDocuments(*memo, other, {});
    ASSERT_TRUE(memo->TextDiffMode());
    // Logging starts once the comparison is set up, so what the comparison did to the rows is not
    // in the log. The server's copy is taken from that state.
    memo->SetLSPSyncronized(true);
    std::u16string server = zelvo::test::TextWithBreaks(*memo->Lines());
    // Remembers across all later steps whether a whole-text change, known by its rangeLength of 1,
    // was ever logged.
    bool whole = false;
    auto follow = [&] {
        for (const auto& e : memo->TakeMemoChanges()) {
            whole = whole || e->rangeLength == 1;
            Apply(server, *e);
        }
        EXPECT_EQ(Escaped(server), Escaped(zelvo::test::TextWithBreaks(*memo->Lines())));
    };
    // The other side's differing lines copied over.
    other.SetTextCursor(0, 1, true);
    // The other memo's caret is on row 1, where the two texts first differ, and that picks the
    // lines to copy.
    other.CopyDiffLinesToMemo(false);
    follow();
    zelvo::EndCompare(*memo);
    follow();
    TQXUndoList& list = *memo->GetInternalUndoList();
    // Undoes until no older record is left and follows after each step, since every range refers
    // to the text the step before it left. The guard ends the loop after ten rounds if the
    // position never reaches the end.
    for (int guard = 0; list.Pos() < list.Count() && guard < 10; ++guard) {
        memo->Undo();
        follow();
    }
    EXPECT_TRUE(whole);
    memo->Redo();
    follow();
}

// --- diagnostics ------------------------------------------------------------------------------

TDiagnosticItem Diagnostic(std::uint32_t line1, std::uint32_t ch1, std::uint32_t line2, std::uint32_t ch2,
                           int severity, std::u16string message)
{
    // Positions are zero-based here, while the messages the memo builds from them count from one:
    // a start of (2,4) is shown as "(3,5)".
    TDiagnosticItem d;
    d.Range.start = {line1, ch1};
    d.Range.end = {line2, ch2};
    d.Severity = severity;
    d.MessageStr = std::move(message);
    return d;
}

TEST_F(LSPTest, AWarningIsAWaveFromItsStartColumnToItsEndInTheWarningColour)
{
    LoadText(u"zero\r\none\r\nlet value = 10;\r\nthree");
    memo->SetLSPDiagnostics({Diagnostic(2, 4, 2, 9, 2, u"unused")});
    zelvo::RecordingSurface canvas(640, 480);
    const TRect row{40, 32, 600, 48};
    memo->DrawDiagnosticErrors(canvas, 2, row);
    const std::vector<std::string> waves = canvas.LogOf("Polyline");
    ASSERT_EQ(waves.size(), 1u);
    // A point at every x, up one, up one, back, down one, down one, back, from the bottom - 2.
    std::string expected = "Polyline";
    const int wave[6] = {0, -1, -1, 0, 1, 1};
    for (int x = 40 + 4 * 8; x <= 40 + 9 * 8; ++x)
        expected += " " + std::to_string(x) + "," + std::to_string(46 + wave[(x - 72) % 6]);
    char pen[16];
    std::snprintf(pen, sizeof pen, "$%06X",
                  static_cast<unsigned>(ColorToRGB(memo->ViewState().FWarningLineColor)));
    expected += std::string(" pen=") + pen + " width=1";
    EXPECT_EQ(waves[0], expected);

    canvas.ClearLog();
    memo->DrawDiagnosticErrors(canvas, 1, row);
    memo->DrawDiagnosticErrors(canvas, 3, row);
    EXPECT_TRUE(canvas.LogOf("Polyline").empty()) << "only the row the diagnostic starts on";

    EXPECT_EQ(Escaped(memo->GetDiagnosticErrorAtLine(2)), "(3,5) Warning: unused");
    EXPECT_EQ(memo->GetDiagnosticErrorAtLine(1), u"");
    const TColor warning = BlendColors(memo->ViewState().FWarningLineColor, memo->ViewState().FBkColor, 50);
    // Column 0 lies before the diagnostic's start at column 4 and still has its colour: on this
    // row only the end column, 9, sets a limit.
    EXPECT_EQ(memo->GetLSPDiagnosticColorAt(2, 0), warning);
    EXPECT_EQ(memo->GetLSPDiagnosticColorAt(2, 5), warning);
    EXPECT_EQ(memo->GetLSPDiagnosticColorAt(2, 11), clNone) << "past its end column";
    EXPECT_EQ(memo->GetLSPDiagnosticColorAt(1, 0), clNone);
}

TEST_F(LSPTest, SeverityNamesAndColours)
{
    LoadText(u"a\r\nb\r\nc");
    const MemoViewState& v = memo->ViewState();
    // Severities 1 to 4 have a name, a position and a colour. Any other value tested here gives
    // the bare message and no colour.
    const struct {
        int severity;
        std::string text;
        TColor colour;
    } cases[] = {
        {1, "(2,1) Error: m", BlendColors(v.FErrorLineColor, v.FBkColor, 50)},
        {2, "(2,1) Warning: m", BlendColors(v.FWarningLineColor, v.FBkColor, 50)},
        {3, "(2,1) Information: m", BlendColors(v.FInformationLineColor, v.FBkColor, 50)},
        {4, "(2,1) Hint: m", BlendColors(v.FHintLineColor, v.FBkColor, 50)},
        {5, "m", clNone},
        {0, "m", clNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.severity);
        memo->SetLSPDiagnostics({Diagnostic(1, 0, 1, 1, c.severity, u"m")});
        EXPECT_EQ(Escaped(memo->GetDiagnosticErrorAtLine(1)), c.text);
        EXPECT_EQ(memo->GetLSPDiagnosticColorAt(1, 0), c.colour);
    }
    // Several on a row: in list order, joined by CR LF; the colour is the first one's.
    memo->SetLSPDiagnostics({Diagnostic(1, 0, 1, 1, 4, u"first"), Diagnostic(0, 0, 0, 1, 1, u"other"),
                             Diagnostic(1, 0, 1, 1, 1, u"second")});
    EXPECT_EQ(Escaped(memo->GetDiagnosticErrorAtLine(1)), "(2,1) Hint: first\\r\\n(2,1) Error: second");
    EXPECT_EQ(memo->GetLSPDiagnosticColorAt(1, 0), BlendColors(v.FHintLineColor, v.FBkColor, 50));
    // This call gives messages without position or severity. At column 0 each is followed by CR
    // LF, the last one too; at column 1, where both ranges end, the answer is the first message
    // with no break.
    EXPECT_EQ(Escaped(memo->GetLSPDiagnosticMessageAt(1, 0)), "first\\r\\nsecond\\r\\n");
    EXPECT_EQ(Escaped(memo->GetLSPDiagnosticMessageAt(1, 1)), "first");
    EXPECT_EQ(Escaped(memo->GetLSPDiagnosticMessageAt(2, 0)), "");
}

TEST_F(LSPTest, UnderWordWrapADiagnosticStartsOnTheRowThatHoldsItsColumn)
{
    Load(u"|");
    memo->SetWordWrap(true);
    LoadText(u"first\r\n" + std::u16string(50, u'w') + u" " + std::u16string(50, u'v') + u"\r\nlast");
    ASSERT_TRUE(memo->Lines()->GetWrapped(2));
    ASSERT_FALSE(memo->Lines()->GetWrapped(3));
    // Read from the layout instead of assumed, so the columns below fall on the continuation row
    // wherever the wrap cuts the line.
    const int firstRowLength = memo->Lines()->GetLineLength(1);
    // On the continuation row, and on the line after the wrapped one.
    memo->SetLSPDiagnostics({Diagnostic(1, static_cast<std::uint32_t>(firstRowLength + 2), 1,
                                        static_cast<std::uint32_t>(firstRowLength + 5), 1, u"deep"),
                             Diagnostic(2, 0, 2, 4, 3, u"after")});
    EXPECT_EQ(memo->GetDiagnosticErrorAtLine(1), u"");
    EXPECT_EQ(Escaped(memo->GetDiagnosticErrorAtLine(2)),
              "(2," + std::to_string(firstRowLength + 3) + ") Error: deep");
    EXPECT_EQ(Escaped(memo->GetDiagnosticErrorAtLine(3)), "(3,1) Information: after");
    // A line put in above: the list is the host's and stays, the rows are found anew.
    memo->SetTextCursorValues(0, 0);
    Type(u"\r");
    EXPECT_EQ(Escaped(memo->GetDiagnosticErrorAtLine(1)),
              "(2," + std::to_string(firstRowLength + 3) + ") Error: deep");
    EXPECT_EQ(Escaped(memo->GetDiagnosticErrorAtLine(2)), "(3,1) Information: after");
    EXPECT_EQ(memo->GetDiagnosticErrorAtLine(3), u"");
}

TEST_F(LSPTest, TheGutterMarksADiagnosticsRowInItsColour)
{
    LoadText(u"a\r\nb\r\nc");
    memo->SetLSPDiagnostics({Diagnostic(1, 0, 1, 1, 1, u"bad")});
    // The gutter's own image keeps what it drew, rows from its top.
    auto& gutter = const_cast<zelvo::RecordingSurface&>(
        static_cast<const zelvo::RecordingSurface&>(memo->Gutter()->Bitmap()));
    zelvo::RecordingSurface canvas(640, 480);
    memo->Paint(canvas);
    const int h = memo->ViewState().FCellSize.H;
    const TColor mark = memo->GetLSPDiagnosticColorAt(1, 0);
    // The frame's colour is the mark's, itself already a blend, mixed with the background once
    // more.
    const TColor frame = BlendColors(mark, memo->ViewState().FBkColor, 50);
    EXPECT_EQ(gutter.Pixel(5, h + 5), mark) << "filled";
    EXPECT_NE(gutter.Pixel(5, 5), mark) << "no mark on a row without one";
    char brush[16];
    std::snprintf(brush, sizeof brush, "$%06X", static_cast<unsigned>(frame));
    // The frame keeps two pixels from the row's top, bottom and left and is as wide as it is high.
    // With a row height of 16, row 1 would give 2,18,14,30.
    const std::string framed = "FrameRect 2," + std::to_string(h + 2) + "," + std::to_string(h - 2) + "," +
                               std::to_string(2 * h - 2) + " brush=" + brush;
    const std::vector<std::string> frames = gutter.LogOf("FrameRect");
    EXPECT_NE(std::find(frames.begin(), frames.end(), framed), frames.end()) << framed;
}

TEST_F(LSPTest, ThePointerOverTheGutterBandOfADiagnosticsRowNamesItsDiagnostics)
{
    LoadText(u"a\r\nb\r\nc");
    // Diagnostics are shown through the same hint state as folded text, but do not depend on this
    // option: the hint must appear with it off.
    memo->Options().FAllowFoldHint = false;
    memo->SetLSPDiagnostics({Diagnostic(1, 0, 1, 1, 1, u"bad"), Diagnostic(1, 0, 1, 1, 2, u"odd")});
    const TRect area = memo->EditorRect(true, -1);
    const int h = memo->ViewState().FCellSize.H;
    const auto& hint = memo->FoldState().FFoldHint;
    // Lines left in a hint that is no longer visible are not reported, so an empty result means
    // nothing is shown.
    auto hintLines = [&] {
        std::vector<std::string> lines;
        if (hint.Visible)
            for (const auto& line : hint.Lines)
                lines.push_back(Escaped(line));
        return lines;
    };
    memo->MouseMove(0, 0, 0);
    memo->MouseMove(0, 5, area.Top + h + h / 2);
    // Each diagnostic of the row has a line of its own, in list order.
    EXPECT_EQ(hintLines(), (std::vector<std::string>{"(2,1) Error: bad", "(2,1) Warning: odd"}));
    memo->MouseMove(0, 5, area.Top + h / 2);
    EXPECT_TRUE(hintLines().empty()) << "a row without diagnostics has none";
    memo->MouseMove(0, 5, area.Top + h + h / 2);
    memo->MouseMove(0, area.Left + 20, area.Top + h + h / 2);
    EXPECT_TRUE(hintLines().empty()) << "over the text the hint goes";
}

TEST_F(LSPTest, TheMouseOnADiagnosticGivesACopyOfIt)
{
    LoadText(u"alpha beta\r\ngamma delta");
    memo->SetLSPDiagnostics({Diagnostic(1, 6, 1, 11, 2, u"here")});
    const TRect area = memo->EditorRect(true, -1);
    const int h = memo->ViewState().FCellSize.H;
    // Aims at the middle of a character cell and of a row, so rounding at an edge cannot decide
    // the result. The pointer goes to the corner first, so every probe starts from the same place.
    auto at = [&](int col, int row) {
        memo->MouseMove(0, 0, 0);
        memo->MouseMove(0, memo->EditorRect(true, row).Left + col * 8 + 4, area.Top + row * h + h / 2);
        return memo->IsMouseOnDiagnostics();
    };
    const auto found = at(7, 1);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(Escaped(found->MessageStr), "here");
    EXPECT_EQ(found->Severity, 2);
    EXPECT_TRUE(at(6, 1).has_value()) << "its first character";
    EXPECT_FALSE(at(2, 1).has_value());
    EXPECT_FALSE(at(7, 0).has_value());
}

// --- completion and signatures ----------------------------------------------------------------

TEST_F(LSPTest, TriggerStringsCountBesideTheSyntaxCharacters)
{
    LoadText(u"x");
    // The set is the memo's active syntax, so a change made through the pointer takes effect at
    // once.
    set->FAutoCompleteCharA = u'.';
    EXPECT_TRUE(memo->IsTriggerChar(u'.', false));
    EXPECT_FALSE(memo->IsTriggerChar(u'.', true));
    EXPECT_FALSE(memo->IsTriggerChar(u':', false));
    // These strings belong to the memo and not to the syntax, which is why the second argument,
    // true to skip the syntax's characters, has no effect on them.
    memo->SetLSPTriggerArray({u":", u"->"});
    EXPECT_TRUE(memo->IsTriggerChar(u':', false));
    EXPECT_TRUE(memo->IsTriggerChar(u':', true)) << "also where the syntax characters are skipped";
    EXPECT_FALSE(memo->IsTriggerChar(u'-', false)) << "a string of two characters is no typed character";
}

TEST_F(LSPTest, AnUpdatedCompletionItemShowsItsTextDetailAndDocumentation)
{
    Load(u"fo|");
    memo->Options().FEnableCodeHint = true;
    // The form's list is given the addresses of these two, so the update written by the memo can
    // be read back from foo afterwards.
    TQXBitmap other, foo;
    other.IsCompletionItem = foo.IsCompletionItem = true;
    other.Item.label = u"fob";
    foo.Item.label = u"foo";
    foo.Item.kind = 3;
    foo.Item.insertText = u"foo()";
    foo.Item.resolved = true;
    TAutoForm& form = const_cast<TAutoForm&>(memo->CompletionForm());
    form.FList.Add(u"fob", &other);
    form.FList.Add(u"foo", &foo);
    // Selects "foo", the entry the update is meant for.
    form.FList.ItemIndex = 1;
    form.SetBounds(10, 40, 200, 100);
    form.Show();

    // Label, kind and text to insert repeat those of foo, since these three decide which entry an
    // update belongs to. Only detail and documentation are new.
    TLSPCompletionItem update;
    update.label = u"foo";
    update.kind = 3;
    update.insertText = u"foo()";
    update.detail = u"a\nb";
    update.documentation = u"\"doc\"";
    memo->UpdateCompletionItem(update);
    EXPECT_EQ(Escaped(foo.Item.detail), "a\\nb");
    // The quotes around the documentation are taken off before it is stored.
    EXPECT_EQ(Escaped(foo.Item.documentationMarkup.value), "doc");
    ASSERT_TRUE(host.HintWindowVisible());
    std::vector<std::string> lines;
    for (const auto& line : memo->HintWindow().list)
        lines.push_back(Escaped(line));
    // The hint lists the label, the detail split at its LF, an empty line and then the
    // documentation.
    EXPECT_EQ(lines, (std::vector<std::string>{"foo", "a", "b", "", "doc"}));
    EXPECT_TRUE(memo->HintWindow().FTextHint);

    // Another label, kind or text to insert matches no entry.
    memo->HideHint();
    // The entry still has kind 3, so this update finds no match and the hint, hidden just before,
    // must stay hidden.
    update.kind = 4;
    memo->UpdateCompletionItem(update);
    EXPECT_FALSE(host.HintWindowVisible());
    memo->HideFormAutoCompletion();
}

TEST_F(LSPTest, SignatureHelpShowsTheGivenSignatures)
{
    Load(u"calc(1, |");
    memo->Options().FEnableParamHint = true;
    memo->ShowSignatureHelp({u"calc(a, b, c)"});
    ASSERT_TRUE(host.HintWindowVisible());
    // One comma stands before the caret, so the second parameter is the current one. Its part of
    // the signature keeps the space in front and the comma behind.
    EXPECT_EQ(Escaped(memo->HintWindow().part2), " b,");
    std::vector<std::string> params;
    // The signatures are read back from the syntax set's own parameter hint, where the memo put
    // the list it was given.
    for (int i = 0; i < set->FHintParameter.Parameters().Count(); ++i)
        params.push_back(Escaped(set->FHintParameter.Parameters().Get(i)));
    EXPECT_EQ(params, (std::vector<std::string>{"calc(a, b, c)"}));
}

} // namespace
