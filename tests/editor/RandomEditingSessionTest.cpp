// Seeded random editing sessions on a headless control, driven through its messages: every
// starting document with and without word wrap, overwrite and column mode (and as a binary
// document), random keys,
// characters (combining marks and pairs among them), mouse input (Ctrl+clicks adding carets, so that typing,
// Enter, deletion and paste run at several carets), undo, redo, select all, fold commands (selection folds,
// toggle, close and open all), the TAB conversions and trailing white-space removal, hard wrap and joining
// lines, the line-set commands (compressing, deleting blank, repeated, trailing and marked lines,
// duplicating, the line sorts, unique ones too), the other line commands' stand-ins (moving, re-indenting,
// aligning, a unique sort), block indent, case changes, comments, line duplication, tags put in with the
// caret inside, sync edit, dropped selections, completion items accepted (by Enter, Tab, a click or a
// character typed into the list, after keys that filter the list or edit under it), and paints (about half of
// the sessions paint through a syntax's tokenizer); the control's invariants after every step, then undo of
// everything must give the starting text and redo back to the end the text the session ended with.
#include "AsciiText.h"
#include "EditingSession.h"
#include "HtmlLanguages.h"
#include "LinesWithBreaks.h"
#include "MessageDriver.h"

#include "lsp/LSPTypes.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Three sessions for every document and mode; ZELVO_SESSIONS_PER_SETTING asks for more in a
// long run by hand.
int SessionsPerSetting()
{
    const char* asked = std::getenv("ZELVO_SESSIONS_PER_SETTING");
    const int n = asked ? std::atoi(asked) : 0;
    return n > 0 ? n : 3;
}

void RunSessions(std::uint32_t seed, const zelvo::fuzz::SessionSettings& settings)
{
    constexpr std::size_t kActionBytes = 160;
    const int perSetting = SessionsPerSetting();
    std::mt19937 rng(seed);
    for (int document = 0; document < zelvo::fuzz::kEditingSessionDocuments; ++document) {
        for (unsigned modes = 0; modes < 8; ++modes) { // word wrap, overwrite, column mode
            for (int i = 0; i < perSetting; ++i) {
                std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(document),
                                                static_cast<std::uint8_t>(modes | (rng() & 0xF8))};
                while (bytes.size() < 2 + kActionBytes)
                    bytes.push_back(static_cast<std::uint8_t>(rng()));
                const std::string broken =
                    zelvo::fuzz::RunEditingSession(bytes.data(), bytes.size(), settings);
                // Every session runs: a long run by hand reports each that breaks, and the
                // fewest of its steps that still break it.
                EXPECT_EQ(broken, "")
                    << "document " << document << ", modes " << modes << ", session " << i << "\nshrunk: "
                    << (broken.empty()
                            ? ""
                            : zelvo::fuzz::ShrinkEditingSession(bytes.data(), bytes.size(), settings));
            }
        }
    }
}

TEST(RandomEditingSession, UndoOfEverythingGivesTheStartAndRedoTheEnd)
{
    RunSessions(20240611, {});
}

// Pages with a script and a style sheet under the page's syntax and its embedded languages:
// brackets, quotes and tags typed in and around the sections close by the language in effect
// there, and Tab and Space expand the abbreviation left of the caret where it may.
// A page with a script, a style sheet and a comment, its languages' own brackets closing and
// abbreviations expanding.
zelvo::fuzz::SessionSettings PageSessionSettings()
{
    static const zelvo::test::HtmlLanguagesFolder pages;
    zelvo::fuzz::SessionSettings settings;
    settings.texts = {u"{",   u"}",       u"(",    u"\"",  u"<",      u">",
                      u"div", u"ul>li*2", u"<!--", u"-->", u"<?php ", u" ?>"};
    settings.setUp = [](zelvo::fuzz::MessageDriver& d) {
        TQXMemo& memo = d.Memo();
        pages.Load(memo);
        d.Load(u"<p>x</p>\n<script>\nif (a) \nvar s = \"div <?= $x ?>\";\nt = \"<%\n</script>\n<style>\np "
               u"\nm10\n</style>\n<!-- div\n-->");
        MemoOptions& o = memo.Options();
        o.FAutoCloseBraces = true;
        o.FAutoCloseBlocks = true;
        // Half the sessions expand with Tab everywhere, the others in the style sheet only.
        o.FTabShouldExpandAbbreviations = !o.FTabAsSpaces;
        // Half of them with the syntax running on in strings (a server section opens in a
        // script's string), as the modes byte says: a failure's report replays with it.
        o.FAllowSyntaxInStrings = o.FKeepTrailing;
        o.FSpaceShouldExpandAbbreviations = true;
        // An expansion as the window's does it: the abbreviation selected, its expansion put
        // in its place.
        memo.Events().OnExpandAbbreviationAtCursor = [&memo](TObject*, bool& bExpanded) {
            const std::u16string abbreviation = memo.ExtractAbbreviationAtCursor(true);
            if (!abbreviation.empty())
                bExpanded = memo.InsertExpandedAbbreviation(
                    u"<" + abbreviation + u"></" + abbreviation + u">", false);
        };
    };
    return settings;
}

TEST(RandomEditingSession, PagesWithEmbeddedLanguagesHold)
{
    RunSessions(20261216, PageSessionSettings());
}

// Sessions on the page that broke, shrunk to their steps.
TEST(RandomEditingSession, ShrunkPageSessionsHold)
{
    const zelvo::fuzz::SessionSettings settings = PageSessionSettings();
    struct Case {
        std::uint8_t modes;
        const char16_t* script;
    };
    const std::vector<Case> cases = {
        // Shift+Right past the line's end in virtual space selects no text: Toggle Comment put
        // an empty block comment after the text, while its redo, which selects the text
        // positions it recorded, commented the line.
        {64, uR"(Ctrl+A "x" Shift+Right ToggleComment)"},
        // Rows selected upwards from the row after a style sheet's or a script's end to that
        // end's row: the command commented them in the section's language, the caret's, while
        // its redo, the caret then at the rows' end, took the page's. The page's unclosed
        // string goes first: the script it leaves open runs to the end.
        {0, u"Ctrl+Home Down Down Down Down Shift+Down Delete Ctrl+End Up End Shift+Up Shift+Home "
            u"ToggleComment"},
        {0, u"Ctrl+Home Down Down Down Down Shift+Down Delete Down End Shift+Up Shift+Home ToggleComment"},
        // The same with the caret at the start of everything and of a column block.
        {59, u"Shift+Ctrl+Alt+PageDown Shift+Ctrl+Home ToggleComment"},
        {210, u"Ctrl+Drag:19,7-17,4 Shift+Ctrl+Down Shift+Alt+Drag:19,6-1,2 ToggleComment"},
        // Bytes typed in the hex view, where the rows are not scanned: the edit stored the
        // state it started from on the rows above as the rows' scanned state, so that back in
        // the text the style sheet's rows read as the page's until they changed, and the command
        // commented a row in the style sheet with the page's strings where its redo took the
        // style sheet's.
        {252,
         uR"(Shift+Ctrl+Alt+Click:16,5 HardWrap(43,1) HexView("\u003E35xAG41V59x") Shift+Ctrl+Alt+PageUp Shift+Ctrl+Drag:8,1-13,4 "<" HexEdit ToggleComment)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            zelvo::fuzz::RunEditingScript(u"", c.modes, zelvo::fuzz::SplitEditingScript(c.script), settings),
            "")
            << "modes " << int(c.modes) << ": " << zelvo::test::Ascii(c.script);
}

// Lines longer than the forced wrap width are cut into rows without word wrap; a narrow
// forced width lets the sessions' pastes and joins make such lines, which every edit, record
// and replay must treat as the lines they are.
TEST(RandomEditingSession, LinesCutAtANarrowForcedWidthHold)
{
    const int width = [] {
        const char* asked = std::getenv("ZELVO_FORCED_WIDTH");
        return asked ? std::atoi(asked) : 160;
    }();
    zelvo::fuzz::SessionSettings settings;
    settings.forcedWidth = width;
    RunSessions(20261215, settings);
}

// The rows borrow their chars from one text, as a loaded file's rows do: the commands that
// read such rows where they lie and the records that hold them there rather than copies (the
// TAB conversions, joins, wraps, case changes) must give every line back as it was.
TEST(RandomEditingSession, RowsBorrowingTheirCharsHold)
{
    zelvo::fuzz::SessionSettings settings;
    settings.setUp = [](zelvo::fuzz::MessageDriver& d) {
        TQXMemo& memo = d.Memo();
        const bool wrap = memo.WordWrap();
        if (wrap)
            memo.SetWordWrap(false);
        TQXMemoStrings& rows = *memo.Lines();
        std::u16string text;
        for (int row = 0; row < rows.Count(); ++row)
            text += rows.Get(row) + u"\n";
        const auto lent = std::make_shared<const std::u16string>(std::move(text));
        rows.LendText(lent);
        rows.SetRowsToLines(0, *lent, rows.Count());
        if (wrap)
            memo.SetWordWrap(true);
        memo.PlaceCaretAndSelection(0, 0, 0, 0, 0, 0);
        memo.GetInternalUndoList()->Clear();
    };
    RunSessions(20261216, settings);
}

// With the language server's change log on, over a document with CR LF, LF and CR breaks and
// none at its end: after every step (keys, mouse, paste, the line commands and sorts,
// replace all, undo and redo, and the undo of everything and its redo) the text as it was
// when the log came on, with every logged change applied in order, is the document.
TEST(RandomEditingSession, TheChangeLogKeepsTheServersCopyInStep)
{
    constexpr std::size_t kActionBytes = 160;
    std::u16string server;
    zelvo::fuzz::SessionSettings settings;
    settings.setUp = [&server](zelvo::fuzz::MessageDriver& d) {
        TQXMemo& memo = d.Memo();
        const bool wrap = memo.WordWrap();
        if (wrap)
            memo.SetWordWrap(false);
        memo.SetLetRefresh(false); // an emptied buffer would get a row of its own
        zelvo::test::SetLinesWithBreaks(
            *memo.Lines(), u"one\r\n\ttwo three\nfour\rfive six seven eight nine ten eleven twelve "
                           u"thirteen fourteen fifteen sixteen\r\n\r\nb a\nlast line");
        memo.SetLetRefresh(true);
        if (wrap)
            memo.SetWordWrap(true);
        memo.PlaceCaretAndSelection(0, 0, 0, 0, 0, 0);
        memo.GetInternalUndoList()->Clear();
        memo.SetLSPSyncronized(true);
        server = zelvo::test::TextWithBreaks(*memo.Lines());
    };
    settings.afterStep = [&server](zelvo::fuzz::MessageDriver& d) {
        for (const auto& e : d.Memo().TakeMemoChanges()) {
            const std::size_t from =
                zelvo::test::PositionOffset(server, e->range.start.line, e->range.start.character);
            const std::size_t to =
                zelvo::test::PositionOffset(server, e->range.end.line, e->range.end.character);
            if (to < from)
                throw std::runtime_error("a logged change ends before it starts");
            server.replace(from, to - from, e->text);
        }
        if (server != zelvo::test::TextWithBreaks(*d.Memo().Lines()))
            throw std::runtime_error(
                "the server's copy \"" + zelvo::fuzz::Narrow(server) + "\" differs from the document \"" +
                zelvo::fuzz::Narrow(zelvo::test::TextWithBreaks(*d.Memo().Lines())) + "\"");
    };
    std::mt19937 rng(20261214);
    for (unsigned modes = 0; modes < 8; ++modes) { // word wrap, overwrite, column mode
        for (int i = 0; i < 2 * SessionsPerSetting(); ++i) {
            std::vector<std::uint8_t> bytes{0, static_cast<std::uint8_t>(modes | (rng() & 0xF8))};
            while (bytes.size() < 2 + kActionBytes)
                bytes.push_back(static_cast<std::uint8_t>(rng()));
            const std::string broken = zelvo::fuzz::RunEditingSession(bytes.data(), bytes.size(), settings);
            EXPECT_EQ(broken, "") << "modes " << modes << ", session " << i << "\nshrunk: "
                                  << (broken.empty() ? ""
                                                     : zelvo::fuzz::ShrinkEditingSession(
                                                           bytes.data(), bytes.size(), settings));
        }
    }
}

// Binary documents, loaded as the window opens a binary file (their line breaks are bytes of
// the rows): Enter types CR and LF as chars of the row, and a CR typed or deleted is undone
// and redone as the char it is.
TEST(RandomEditingSession, BinaryDocumentsUndoToTheStartAndRedoToTheEnd)
{
    zelvo::fuzz::SessionSettings binary;
    binary.binaryMode = true;
    RunSessions(20261213, binary);
}

// Hard wrap at the right margin, switched on over a long line and while typing, indented and
// not, off and on again: undo of everything gives the start and redo the end.
TEST(RandomEditingSession, HardWrapSessionsUndoToTheStartAndRedoToTheEnd)
{
    const char16_t* scripts[] = {
        uR"(HardWrap(20,1) End "x y z" Undo Redo "more words here")",
        uR"(Tab Tab HardWrap(20,1) End " and more words" Enter "next line of words that wraps" HardWrap(0,0) HardWrap(30,1))",
        uR"(HardWrap(20,0) Ctrl+A "alpha beta gamma delta epsilon zeta eta theta" HardWrap(15,1) Undo)",
        uR"(HardWrap(40,1) WordWrap(0) WordWrap(1) HardWrap(40,1) DuplicateLine Backspace)",
    };
    for (const char16_t* script : scripts)
        for (std::uint8_t modes : {0, 1, 8, 16}) // word wrap first, TAB types spaces, no auto-indent
            EXPECT_EQ(zelvo::fuzz::RunEditingScript(
                          u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again",
                          modes, zelvo::fuzz::SplitEditingScript(script)),
                      "");
}

// Sessions with hard wrap at the right margin that the seeded runs broke, shrunk to the steps
// that broke them: each holds now.
TEST(RandomEditingSession, ColourHintConversionsHold)
{
    const char16_t* document = u"a: #f0a rgba(1, 2, 3, 0.5)\nb: hsl(120,50%,50%) 0x00ff00 #12345";
    for (const std::uint8_t modes : {0, 1, 2, 4, 128}) {
        SCOPED_TRACE(modes);
        EXPECT_EQ(zelvo::fuzz::RunEditingScript(document, modes,
                                                zelvo::fuzz::SplitEditingScript(
                                                    u"ColorHint(4,0,2) Undo ColorHint(10,0,4) Ctrl+Click:1,1 "
                                                    u"ColorHint(5,1,5) \"x\" ColorHint(9,1,1) Paint Redo "
                                                    u"ColorHint(4,0,3) Undo Paint")),
                  "");
    }
}

// A session as a failure reports it: the document, the modes byte and the steps.
struct ScriptCase {
    const char16_t* document;
    std::uint8_t modes; // as a session's second byte
    const char16_t* script;
};

TEST(RandomEditingSession, ShrunkHardWrapSessionsHold)
{
    const ScriptCase cases[] = {
        {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 15,
         u"UnwrapLines Alt+End DeleteToRowStart HardWrap(40,0)"},
        {u"Hello", 113,
         uR"(ClipboardLines SmartPaste Ctrl+Click:5,6 InsertNumbers(13,19,0,1,1,0,1) "\u0301" HardWrap(25,0) ReplaceAllJoin HexView("2\u003E\u0020G0V"))"},
        {u"Hello", 81,
         uR"(HardWrap(6,0) InsertTag MiddleClick:16,2 SplitLinesAtColumn(1,48,1) ReformatParagraphIndentFirst Alt+Drag:15,0-18,3 InsertNumbers(35,32,1,0,0,1,0) ColumnDeleteChars)"},
        {u"e\u0301 \u4E2D \U0001F600 x\u0915\u093F", 200,
         uR"("\uFE0F" ToggleComment BlockAlignLeft(16,31) InsertText("\u003E\u0020","\u003E\u0020",0,1,1,1,36) HardWrap(29,0))"},
        {u"e\u0301 \u4E2D \U0001F600 x\u0915\u093F", 201,
         uR"("\uD83D\uDE00" ReformatParagraph(32,21,1,0) X "\u000D" SplitLinesAtColumn(1,44,0) Shift+Drag:18,0-21,3 CutAndAppend Shift+Alt+Insert HardWrap(48,0))"},
        // A column block's deletion redone after word wrap came on, which takes no block: the
        // redo removed nothing.
        {u"", 11,
         uR"("\uFE0F" Ctrl+Alt+Drag:22,0-10,1 "\u200D" Shift+Ctrl+Alt+Drag:3,0-1,2 ColumnDeleteChars HardWrap(21,0))"},
        // Columns aligned with a size past the longest line plus the margin, which cuts it:
        // redone after the margin shrank, they were cut shorter and padded less.
        {u"\tone\n\t\ttwo\nthree\t", 191, uR"(AlignColumns("\u0020",0,1,55) HardWrap(39,1))"},
        // Hard wrap switched on with extra carets: leaving them wrapped the lines typed at
        // them after the wrap had read its rows, and it broke lines that were no more.
        {u"alpha beta\n    gamma\n\ndelta", 0,
         uR"(Ctrl+Click:9,1 "xxxxxxxxxxxxxxxxxxxxxxxx" HardWrap(20,0))"},
        // Column blocks put in, aligned or taken out in column mode, undone after word wrap
        // came on: their records counted block rows as rows, which are lines only without
        // wrap, and took chars out of a line's continuation rows or left the lines they had
        // added.
        {u"Hello", 91, u"WrapAtColumn(4) Ctrl+Alt+Drag:4,2-15,4 MiddleClick:12,1 HardWrap(0,0)"},
        {u"Hello", 118, u"ReformatParagraph(51,10,0,0) HardWrap(0,1)"},
        {u"a\nb", 156,
         uR"(InsertText("\u0020\u0020","99999999999999999999",0,1,0,1,41) Shift+Alt+Click:12,3 Enter InsertNumbers(3,7,1,0,1,0,0) "\u00E9" SortColumns(2,12,-7,55,40) Shift+Ctrl+Click:15,6 Ctrl+PageDown "\u200D" Ctrl+Click:13,2 Shift+DoubleClick:8,0 Ctrl+Alt+Drag:1,4-1,4 JoinLines(0,1,1,0,1) ReformatParagraph(3,24,0,1) " " Compare HardWrap(17,0))"},
        {u"alpha beta\n    gamma\n\ndelta", 140,
         u"BlockAlignRight(0,37) ColumnFill ColumnSelect WrapAtColumn(38) HardWrap(0,0)"},
        {u"\tone\n\t\ttwo\nthree\t", 228, u"BlockAlignRight(47,2147483646) ColumnLines HardWrap(0,0)"},
        {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 91,
         u"Alt+Drag:10,1-23,6 ReformatParagraph(18,0,1,0) HardWrap(0,0)"},
        // A compare session's undo puts the text back whole: under hard wrap the buffer cut
        // its long lines into soft rows, which rows as lines cannot name.
        {u"a\nb", 192, u"MiddleClick:23,0 Compare HardWrap(6,0) WrapAtColumn(7)"},
        {u"a\nb", 63, u"BlockAlignLeft(39,38) Compare HardWrap(26,0)"},
        // Text put on the lines of a column block that took in an empty last line: the redo
        // selected the lines, and a selection ending at the start of the last line leaves it
        // out.
        {u"a\nb", 4,
         uR"(RemoveCharacters("65536\u003B97") Shift+Ctrl+Drag:23,4-2,2 ColumnSort(52,5,14) Ctrl+A InsertText("\u0020\u0020","\u0020\u0020",0,1,0,0,3))"},
        // Two lines joined by Backspace or Delete, which hard wrap breaks again where they
        // joined: the caret kept the column it had on the joined line, on the new line's row,
        // past that row's end.
        {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 1,
         u"HardWrap(63,0) Ctrl+End Home Backspace"},
        {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 1,
         u"HardWrap(63,0) Ctrl+Home End Delete"},
        {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 79,
         u"HardWrap(63,0) Shift+Ctrl+Alt+Drag:6,3-4,5 Ctrl+Backspace Shift+Ctrl+Backspace"},
        {u"e\u0301 \u4E2D \U0001F600 x\u0915\u093F", 233,
         uR"(MiddleClick:23,4 HexView("xG17XN20\u005D\u005DY") Cut HardWrap(17,1) Undo SmartPaste Ctrl+Backspace)"},
        {u"\tone\n\t\ttwo\nthree\t", 10,
         u"SortColumns(16,30,34,0,42) SelectWordRight ReformatBlock(33,27,0) Ctrl+Alt+Insert "
         u"DeleteToRowStart "
         u"HardWrap(26,0) Shift+Ctrl+Alt+Insert Undo AddSelectionFold Shift+Ctrl+Alt+Drag:0,2-5,1 "
         u"Shift+Ctrl+Backspace"},
        // Trailing blanks trimmed off a line the caret left, then word wrap switched on: put
        // back, they ran over two rows of the line, and the redo looked for all of them at
        // the end of its first row and trimmed nothing.
        {u"Hello", 177,
         u"ClipboardLineCopy PasteLine PasteLine BlockAlignLeft(49,3) Ctrl+Alt+Drag:12,0-11,3 "
         u"Shift+Alt+Insert "
         u"Ctrl+Alt+Drag:19,2-14,3 HardWrap(0,0)"},
        // Lines deleted with the caret inside the row after them, which wraps at a narrower
        // column by the time of the undo: the caret's column stood on the line's second row,
        // and the lines went back in front of that row, inside the line.
        {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 64,
         uR"(End "/" Ctrl+Alt+Click:8,6 HardWrap(33,0) Shift+PageUp Shift+Ctrl+Alt+L Delete WrapAtColumn(15) HardWrap(0,0))"},
        {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 64,
         uR"(BlockAlignRight(17,21) Complete("\u00BBsub",0,"\u002F\u003B") Ctrl+Alt+Click:8,6 HardWrap(33,0) Shift+PageUp Insert Shift+Ctrl+Alt+L "\uD83D\uDE00" Shift+Backspace WrapAtColumn(15) HardWrap(0,0))"},
        // Lines longer than the forced width, cut into rows without word wrap, and hard wrap
        // switched on and undone: with the setting left on, the column paste's undo took
        // those rows for lines.
        {u"\tone\n\t\ttwo\nthree\t", 224,
         uR"(ClipboardPair AlignColumns("\u0020",0,1,34) AlignColumns("\u0020",0,1,41) Shift+Alt+DoubleClick:2,7 PasteAndSelect HardWrap(37,0))"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(
            zelvo::fuzz::RunEditingScript(c.document, c.modes, zelvo::fuzz::SplitEditingScript(c.script)), "")
            << "script: " << std::string(c.script, c.script + std::char_traits<char16_t>::length(c.script));
}

// Sessions the seeded runs broke, shrunk to the steps that broke them.
struct ShrunkSession {
    const char16_t* document;
    std::uint8_t modes; // as a session's second byte
    bool binary;
    const char16_t* script;
    int forcedWidth = 0; // the forced wrap width, when lines longer than it are to occur
};
const ShrunkSession kShrunkSessions[] = {
    // A column paste into a line longer than the forced wrap width: the row it went into
    // grew past that width and the line was not laid out again, so its rows no longer
    // matched its wrap and later edits put the caret past a row's end.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 4, false,
     u"CutAndAppend CapturePaste CutAndAppend Paste CutAndAppend CutAndAppend CapturePaste "
     u"CutAndAppend "
     u"UnwrapLines Paste UnwrapLines Paste"},
    // The only line (wrapped) deleted, then Ctrl+Z in the hex view: the hex view numbers
    // every row as a line, and the undo counted the line's rows so, leaving the empty line
    // that stood alone after the line it brought back.
    {u"ab cd ef gh ij kl mn op qr st uv wx yz ab cd ef gh ij kl mn op qr st uv wx yz "
     u"ab cd ef gh ij kl mn op qr st uv wx yz",
     1, false, uR"(ToggleLinemark DeleteBookmarkedLines HexView("Z"))"},
    // A binary document's line cut: the removed bytes hold LF LF, which the deletion's
    // record took for the rows of a column block and put back only up to it.
    {u"alpha beta\n    gamma\n\ndelta", 0, true, u"Shift+Delete"},
    {u"alpha beta\n    gamma\n\ndelta", 0, true, u"Ctrl+A Delete"},
    // Typed past a binary row's 80th char: the redo took the end of the text for the
    // start of a row below it that was not there yet, and typed the char at the front.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 0, true,
     uR"(End "xxxxx")"},
    // A char backspaced off the start of a binary row that then went: its undo took the
    // start of the row that was no more for the start of the text.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 0, true,
     uR"(End "xxxxx" Backspace)"},
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 239, true,
     uR"(MiddleClick:12,2 HexView("BIvq0d\u0020e5\u007BG") Ctrl+Delete Ctrl+Click:4,4 Backspace)"},
    // A pair typed at a binary row's 80th char goes whole to the row below, which is one
    // shorter: its undo looked for it 80 chars in, in its middle, and left it there.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 0, true,
     uR"(End "xxx\uD83D\uDE00")"},
    // The hex view edits a binary document without laying its rows out anew: a char
    // typed into the first row and one backspaced off the second, whose records named
    // rows that the layout after the hex view cut elsewhere; they keep offsets now.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again abcde", 0, true,
     uR"(HexView("GTqvvvB"))"},
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 239, true,
     uR"(MiddleClick:12,2 PageDown HexView("\u005Bx7YI\u005DT7v4B"))"},
    // A block's text put in column mode, then word wrap switched on (column mode off):
    // the editor takes no block's text under word wrap, and the redo put nothing back.
    {u"", 4, false, uR"("x" Shift+Delete Paste WordWrap(1))"},
    {u"", 206, false, uR"("\uD83D\uDE00" Shift+Ctrl+Delete SmartPaste WordWrap(1))"},
    {u"Hello\nworld", 4, false,
     u"Shift+Right Shift+Down Copy Right Shift+Right Shift+Down Paste WordWrap(1)"},
    // The wrap changed while a sync-edit block kept its rows still: leaving the block
    // laid out its own rows at most, and the others kept the old wrap.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 1, false,
     u"SyncEdit WrapAtColumn(40)"},
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 1, false,
     u"DuplicateLine SyncEdit WrapAtColumn(46)"},
    // Lines joined with blank lines skipped, from a blank line to the last one: nothing
    // was joined, and the redo, given the line left, joined it with the next.
    {u"", 193, false, uR"("\u000D" " " Enter Ctrl+Alt+Home JoinLines(0,0,1,0,0))"},
    // A cut line pasted back at the start of a wrapped line whose first rows lie above
    // the top row: the rows it added above that row left the line counted for it one
    // too low, and the paste's record named line -1.
    {u"", 205, false,
     uR"(WrapAtColumn(4) "\u093F" HexView("14\u005DN8") Shift+Delete BlockAlignRight(50,30) SmartPaste)"},
    // A drop refused under sync edit put the caret at the block's end, past its row's end
    // where word wrap keeps the caret in the text.
    {u"Hello", 11, true, uR"("\uD83D\uDE00" SyncEdit Alt+Drag:5,2-14,2 Ctrl+Drop:16,3)"},
    {u"a\nb", 218, true, u"SyncEdit Shift+Alt+Drag:16,4-18,4 Ctrl+Drop:18,0"},
    // A closed fold's head that grows a row under word wrap: the new row was shown below
    // the head's first row, with the folded rows hidden under it.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 1, false,
     uR"(SplitLines(1,46,0) Shift+Down AddSelectionFold Home "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")"},
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 7, false,
     uR"(SplitLines(1,46,0) Shift+Ctrl+Alt+Down AddSelectionFold InsertText("\u0020\u0020","99999999999999999999",1,1,1,0,26))"},
    {u"alpha beta\n    gamma\n\ndelta", 65, false,
     uR"(BlockAlignRight(53,38) FindExpressionPrevious Ctrl+Alt+Left "\u0301" "x" "\u0301" "Y" Ctrl+A WrapAtColumn(42) AddSelectionFold "\u0301")"},
    // A redo that the hex view refused: its Ctrl+Y replays the records too, and a line
    // command's record asked the command, which the hex view refuses to the user. The
    // step counted as redone with the text as it was, and typing there went on top.
    {u"alpha, b\n\tgamma, d", 0, false, uR"(AlignColumns("\u002C",0,0,0) HexView("ZY"))"},
    {u"", 230, false,
     uR"(Ctrl+Click:22,6 HexView("9TZ\u005B9G\u007DZ") "\u00E9" Shift+Backspace InsertText("\u003E\u0020","\u0009",1,0,1,1,80) Insert ReformatParagraph(11,19,1,1) Alt+Insert SplitLines(1,6,0) HexView("\u0020") HexView("Z30\u003CT424") Shift+Alt+DoubleClick:10,1 AlignColumns("\u000D\u000A",0,1,32) HexView("\u007B\u003CZ\u00205\u005B\u003CY77d"))"},
    // A deletion's redo pressed the keys again, which take a whole cluster from where the
    // caret stops now: a combining mark taken alone across a soft break, or a Devanagari
    // vowel sign after a column-mode deletion, went on redo with the char under it.
    {u"trailing   \n  \nend  ", 29, false,
     uR"(JoinLines(0,1,0,1,0) BlockAlignLeft(37,54) Shift+DoubleClick:16,4 WrapAtColumn(16) Shift+Ctrl+Right "\uFE0F" Shift+Backspace)"},
    {u"e\u0301 \u4E2D \U0001F600 x\u0915\u093F", 165, false,
     uR"(BlockAlignLeft(21,13) Shift+Left WrapAtColumn(18) Shift+Alt+DoubleClick:16,4 Delete Ctrl+Alt+Drag:8,5-5,6)"},
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 75, true,
     uR"(Cut "\u0E34" CopyAndAppend Click:0,1 Shift+Ctrl+Alt+Insert MiddleClick:14,2 Home HexView("ca3e\u003EB"))"},
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 133, true,
     uR"(Shift+Ctrl+Alt+Delete Shift+Alt+Click:22,6 Shift+Ctrl+Alt+Insert Shift+Home Ctrl+Alt+Click:10,5 Shift+Backspace "\u0E34" Shift+Backspace)"},
    // The hex view typed over a lead surrogate and took the trail unit after it along as
    // its pair; undo of an earlier overwrite there took the two again for the one it put.
    {u"e\u0301 \u4E2D \U0001F600 x\u0915\u093F", 16, false,
     uR"(Drag:3,5-6,2 Shift+Ctrl+Alt+Click:22,4 "\u0E34" "\uD83D\uDE00" Ctrl+Click:11,5 SplitLines(0,18,0) Ctrl+Click:21,6 InsertNumbers(24,28,0,0,0,0,1) HexView("Gd9200000"))"},
    // The first paint took away a 1-pixel strip left of the text after the rows had been
    // wrapped to the window: one column more fitted, and the rows stayed a column short.
    {u"alpha beta\n    gamma\n\ndelta", 51, false,
     uR"(ColumnSort(23,32,7) MiddleClick:7,2 ReformatParagraph(26,5,0,0) WrapAtColumn(0) Ctrl+Click:22,3 Shift+Alt+PageDown Drop:16,0 "\u000D" Ctrl+X Shift+Ctrl+Alt+PageDown Shift+Ctrl+End MiddleClick:0,5 Paint)"},
    // A line command opened the fold over the rows it rewrote, and the rows shown brought
    // the vertical bar while painting was held off: the rows laid out after took the
    // narrower width, a line the command left alone (44 columns, no break) kept the old.
    {u"alpha beta gamma delta epsilon zeta eta theta iota kappa\n"
     u"alpha beta gamma delta epsilon zeta eta theta iota kappa\n"
     u"alpha beta gamma delta epsilon zeta eta theta iota kappa\n"
     u"alpha beta gamma delta epsilon zeta eta theta iota kappa\n"
     u"alpha beta gamma delta epsilon zeta eta theta iota kappa\n"
     u"alpha beta gamma delta epsilon zeta eta theta iota kappa\n"
     u"alpha beta gamma delta epsilon zeta eta theta iota kappa\n"
     u"alpha beta gamma delta epsilon zeta eta theta iota kappa\n"
     u"alpha beta gamma delta epsilon zeta eta theta iota kappa\n"
     u"alpha beta gamma delta epsilon zeta eta theta iota kappa\n"
     u"alpha beta gamma delta epsilon zeta eta theta iota kappa\n"
     u"alpha beta gamma delta epsilon zeta eta theta iota kappa\n"
     u"                              abcdefghijklmn\nend",
     1, false, u"Click:0,2 Shift+Click:0,20 AddSelectionFold SplitLinesAtColumn(1,23,1)"},
    // The hex view typed a line break into a row a closed fold hid: the new row was shown
    // among the hidden ones, below a shown row that heads nothing.
    {u"", 4, false,
     uR"("\u000D" "\uD83D\uDE00" "\u000D" Ctrl+A InsertText("\u003E\u0020","007",1,0,1,1,23) AddSelectionFold Ctrl+Click:20,0 "\uD83D\uDE00" Shift+Ctrl+Drag:3,2-16,5 " " Down Ctrl+Alt+DoubleClick:15,7 HexView("NA\u007B4eV\u003Cq7Ax"))"},
    // Wrap at column 2: the view cuts no row under 13 chars, the redo that put the joined
    // line back (the buffer cutting it as it came) cut rows of 2.
    {u"\tone\n\t\ttwo\nthree\t", 59, false,
     u"Enter SyncEdit Compare WrapAtColumn(2) ReplaceAllJoin HardWrap(0,0)"},
    // Every line joined with extra carets about, under hard wrap: leaving them broke the
    // long lines typed there for real after the lines had been counted, and the join
    // stopped four lines short of the end; its redo joined every line.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 72, false,
     u"HardWrap(30,1) ReformatParagraph(44,17,1,0) Shift+Ctrl+Alt+Drag:8,6-19,5 "
     u"JoinLines(1,0,0,1,0)"},
    // A column sort over a line longer than the forced width: the sort took the line's
    // rows for lines and swapped them, and its record, which names lines, put them back
    // with their continuation marks swapped; the undo of the line join before it then
    // left a copy of the last line.
    {u"a: #f0a rgba(1, 2, 3, 0.5)\nb: hsl(120,50%,50%) 0x00ff00 #12345", 111, false,
     uR"(WrapAtColumn(42) Alt+Drag:1,5-7,4 Ctrl+Up ReformatParagraph(19,16,0,1) UnwrapLines ColumnSort(255,31,2))",
     160},
    // Lines pasted at a caret on a line cut at the forced width, a caret on its last row
    // too: the rows after the first caret's were left to the line the pasted text's tail
    // began, cut where the longer line had been cut.
    {u"e\u0301 \u4E2D \U0001F600 x\u0915\u093F", 74, false,
     uR"(MiddleClick:3,4 Ctrl+Alt+Click:14,5 Alt+Left HexView("\u003CBBX\u003C7\u007BA72") CapturePaste Shift+Click:2,3 Ctrl+Click:22,2 InsertNumbers(25,-4,1,1,0,1,1) Clip(9,1) Insert Alt+DoubleClick:17,2 Ctrl+Alt+Drag:12,4-19,5 ClipboardLines Undo AlignColumns("\u0020",0,1,33) "\u0301" Paste)",
     160},
    // A column block dropped into a line cut at the forced width: the caret took its row
    // from the rows as they were before the line was cut anew, past the end of a row that
    // had grown shorter.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 236, false,
     uR"(BlockAlignLeft(53,43) Copy Shift+Ctrl+Insert HexView("\u003EeAq7\u005E\u007B8VaT") Shift+Ctrl+Alt+Insert AddSelectionFold Click:6,6 HexView("qA\u003E6\u003E") Shift+Ctrl+Alt+Home Ctrl+Drop:1,4)",
     160},
    // A column paste that made a line longer than the forced width, undone and redone
    // after an undo had cut that line into rows: the redo put the block into the rows
    // there are now, the paste's second line into the first line's second row.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 132, false,
     u"Cut Shift+Insert SmartPaste MiddleClick:8,5 SplitLinesAtColumn(1,80,0)", 160},
    // A combining mark typed over a char, word wrap on over a line longer than the forced
    // width: the row was left as it was, while the line's wrap moves its break.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 99, false,
     u"\"\\u0E34\"", 60},
    // A char typed into every row of a column block over lines cut at the forced width:
    // the lines were cut anew, and the block left behind for more typing kept its column
    // on rows that had become shorter, the caret past a row's end.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 241, false,
     uR"(Ctrl+Click:16,5 DeleteWordSkippingSymbols Ctrl+Alt+Click:11,2 "\u0301" Alt+Drag:19,5-9,7 MiddleClick:15,0 Shift+Ctrl+PageDown Ctrl+Click:22,7 DuplicateLineThreeTimes Ctrl+A Shift+Alt+Delete MiddleClick:3,6 Alt+Drag:4,2-18,3 InsertNumbers(-2,1,1,1,1,1,1) PasteAndSelect "\uFE0F")",
     60},
    // Lines aligned past the forced width after a paint had raised the longest line the
    // control knew of past it: the deletion of the old lines switched forced wrap on, and
    // the lines put in their place were not cut, since it had been off when they began.
    {u"alpha beta\n    gamma\n\ndelta", 224, false, u"Paint BlockAlignRight(18,47)", 40},
    // Enter at the start of a row that continues a line cut at the forced width: the row
    // stayed behind empty as a part of the line above, which ends a row earlier now.
    {u"aaaaaaaaaabbbbbbbbbbccccccccccddddddddddeeeee\nx", 0, false, u"Click:0,1 Enter", 40},
    // Lines grown past the forced width under word wrap, then column mode (word wrap off):
    // word wrap counts no longest line, so forced wrap stayed off over those lines until an
    // edit switched it on halfway, and the redo of the typing went elsewhere.
    {u"alpha beta\n    gamma\n\ndelta", 75, false,
     uR"(WrapAtColumn(5) Alt+Insert BlockAlignLeft(50,16) Enter Complete("one\u005Cftwo",1,"\u0028") Alt+Drag:12,3-0,3 Ctrl+Click:18,3 "\u0301")",
     40},
    // Numbers put down a column block over the two rows of a line cut at the forced
    // width: the line, shorter, became one row, and the block was left on the second.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 25, false,
     u"Alt+Drag:22,7-1,0 InsertNumbers(2,32,1,1,1,1,0)", 40},
    // A column block dropped over the rows of a line cut at the forced width: its record
    // kept each row's chars with their place in the row and replayed them onto one line
    // after another, so the undo took chars from the start of the line below instead.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 236, false,
     uR"(BlockAlignLeft(53,43) Copy Shift+Ctrl+Alt+Insert AddSelectionFold HexView("qA\u003E6\u003E") Shift+Ctrl+Alt+Home Ctrl+Drop:1,4)",
     160},
    // A char typed into a column block over rows of a line cut at a narrow forced width: the
    // line is cut anew and the block's last row grows shorter, and the caret took the
    // block's column on that row, past its end where the caret is kept in the text.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 190, false,
     uR"(MiddleClick:3,5 BlockAlignRight(35,49) Ctrl+Alt+Click:11,5 RemoveCharacters("65536\u003B97") Ctrl+A ColumnSelect "\uD83D\uDE00")",
     60},
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 190, false,
     uR"(MiddleClick:3,5 BlockAlignRight(35,49) "x" "Y" Clip(7,1) Complete("write\u0028\u003F\u0029",2,"abUE") Drag:3,2-11,5 "\u0301")",
     40},
    {u"a: #f0a rgba(1, 2, 3, 0.5)\nb: hsl(120,50%,50%) 0x00ff00 #12345", 136, false,
     uR"(Click:3,3 InsertText("007","007",1,0,0,1,35) Ctrl+C Complete("\uD83D\uDE00y",3,"\u003D\u003D") Alt+Tab Shift+Ctrl+DoubleClick:18,5 ColumnInsertBefore Undo HtmlLinks SmartPaste ColorHint(9,7,1) "\u200D" "\uD83D\uDE00" Shift+Alt+Drag:21,7-21,3 "\u4E2D")",
     60},
    {u"", 78, false,
     uR"(MiddleClick:3,4 Ctrl+End HexView("\u003CBBX\u003C7\u007BA72") Ctrl+Click:2,6 Shift+Click:2,3 Ctrl+Click:22,2 InsertNumbers(25,-4,1,1,0,1,1) Clip(9,1) Insert " " Shift+Drag:9,4-23,6 ColumnLines Alt+DoubleClick:17,2 Ctrl+Alt+Drag:12,4-19,5 AlignColumns("\u0020",0,1,33) "\u0301")",
     160},
    // Numbers put down a column block over the rows of a line cut at the forced width: the
    // line, cut anew, took fewer rows than the block, and the block kept its rows below the
    // last one there was.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 60, false,
     u"Shift+Drag:11,7-17,2 InsertNumbers(54,12,0,1,1,1,1)", 60},
    {u"e\u0301 \u4E2D \U0001F600 x\u0915\u093F", 110, false,
     uR"(ReformatParagraph(54,51,0,0) Shift+Alt+Drag:2,0-22,4 Ctrl+Drop:23,3 SyncEdit Shift+Ctrl+Delete Redo Paste AlignColumns("\u0020\u0020",0,0,1) Undo InsertNumbers(7,-7,0,1,0,1,0))",
     160},
    // A line grown past the forced width with no wrap on, by typing at two carets, stayed
    // one whole row: a later command that switched forced wrap on halfway cut it, and its
    // record put the paragraph it had taken out back into the row above it.
    {u"trailing   \n  \nend  ", 182, false,
     uR"("\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" )"
     uR"(Shift+Ctrl+Alt+Click:15,7 )"
     uR"("\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" )"
     uR"("\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" )"
     uR"("\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" )"
     uR"("\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "\u0301" "x" )"
     uR"(Left Left Left Left Left Left Left Left Left Ctrl+Alt+Left )"
     uR"("x" "x" "x" "x" "x" "x" "x" "x" "x" "x" "x" "x" "x" "x" "x" "x" )"
     uR"(Left Left Left Left Left Left Left Ctrl+Alt+Left Delete ReformatParagraph(35,29,1,1))",
     60},
    // Lines grown past the forced width with no wrap on by a paste, a join, a clip and
    // the replays of their records stayed whole rows (each broke the check that no row
    // is longer than the forced width without word wrap).
    {u"alpha beta\n    gamma\n\ndelta", 162, false,
     u"Clip(5,0) BlockAlignLeft(40,11) JoinLines(1,0,0,0,1) Shift+Alt+Delete "
     u"Shift+Alt+Drag:21,2-13,7 SmartPaste",
     160},
    {u"\tone\n\t\ttwo\nthree\t", 30, false,
     u"ReformatParagraph(255,22,1,0) Shift+Alt+Delete Shift+Ctrl+Insert", 160},
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 190, false,
     uR"(Copy Shift+Ctrl+DoubleClick:10,4 Paste Shift+Drag:23,5-1,6 "Y" ReformatParagraph(29,21,0,0) "x")",
     160},
    {u"a: #f0a rgba(1, 2, 3, 0.5)\nb: hsl(120,50%,50%) 0x00ff00 #12345", 150, false,
     u"Shift+Alt+End MiddleClick:2,2 CopyAndPaste Paste Clip(9,0)", 160},
    // A clip's tab-stop marker on a continuation row, replaced in column mode: the
    // replacement went in as a column block, whose record put it on the next line, and
    // redo took four blanks from there and left the marker.
    {u"a\nb", 140, false,
     uR"(Paint Ctrl+Alt+Drag:11,4-13,3 "\uD83D\uDE00" ColumnFill "\u0301" Shift+Alt+Drag:1,1-10,1 Ctrl+Up )"
     uR"(ClipboardNul CopyAndAppend "\u200D" Tab Ctrl+Click:21,1 OpenAllFolds Ctrl+Click:4,5 Paste )"
     uR"(Clip(13,1))",
     40},
    // A comparison of a document with a line cut at the forced width: the placeholder of a
    // line the other document lacked went in between the line's rows.
    {u"e\u0301 \u4E2D \U0001F600 x\u0915\u093F", 35, false,
     uR"(Ctrl+A Shift+Left MiddleClick:16,4 WrapAtColumn(56) )"
     uR"(InsertText("x\u000D\u000Ay","\u00231\u002E\u0020",0,0,0,0,38) BlockAlignLeft(54,24) "\uFE0F" )"
     uR"("\u0E34" Compare)",
     40},
    // A char typed over, or at two carets into, the start of the continuation row of a
    // line cut at the forced width, where a surrogate pair had moved the cut one char
    // back: the pair was gone, the row short, and the line kept the cut it no longer has.
    {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again", 146, false,
     uR"(Down "x" BlockAlignLeft(50,35) "\uD83D\uDE00" RemoveCharacters("65536\u003B97") )"
     uR"(HexView("Bx\u007Bd\u005D\u003E1vNf") Alt+Click:1,4 "\u093F")",
     100},
    {u"e\u0301 \u4E2D \U0001F600 x\u0915\u093F", 44, false,
     uR"("\u00E9" ColumnFill "\u00E9" "\u00A0" SplitLinesAtColumn Click:14,7 "\u093F" Undo CopyAndPaste )"
     uR"(BlockAlignRight(53,17) "\u0E34" Ctrl+Click:17,7 "\uD83D\uDE00" "\u200D" "\u00E9" ColumnFillCommand )"
     uR"(Shift+Alt+Click:22,6 ColumnDeleteChars Alt+PageUp " " Ctrl+V Delete Ctrl+Click:15,7 "\u093F" )"
     uR"(HexView("\u005B7\u007BI\u005D\u003C5\u005EB7\u003CV") "\u000D" "\u0E34")",
     40},
    // In compare mode, the other document's placeholder copied over the line whose end the
    // caret stood at, the caret kept in the text by forced wrap: the line became an empty
    // placeholder row, and the caret kept its column past that row's end.
    {u"trailing   \n  \nend  ", 1, false, u"Compare Down End CompareCopyFromOther", 40},
    // Columns aligned over a column block at the forced width: the redo's caret.
    {u"a: #f0a rgba(1, 2, 3, 0.5)\nb: hsl(120,50%,50%) 0x00ff00 #12345", 63, false,
     u"WrapAtColumn(56) Ctrl+Alt+Drag:3,0-7,6 AlignColumns", 40},
    {u"trailing   \n  \nend  ", 227, false,
     uR"(Compare Ctrl+A "\u093F" Cut Shift+Ctrl+Alt+Insert "\u200D" CompareCopyFromOther)", 40},
    // A clip's records redone at once, the rows no longer cut at the forced width: the
    // line duplication's switched forced wrap on and cut only its own lines, leaving the
    // rows the column pastes before it had grown past the width whole.
    {u"alpha beta\n    gamma\n\ndelta", 54, false,
     u"BlockAlignRight(51,255) Clip(9,0) ColumnSelect Ctrl+Alt+L", 160},
    // A column block redone with no wrap on left the caret past its first row's end; the
    // rows it grew past the forced width switched forced wrap on after the replay, and
    // the caret stayed past the end of a row it now must stay inside.
    {u"a: #f0a rgba(1, 2, 3, 0.5)\nb: hsl(120,50%,50%) 0x00ff00 #12345", 4, false,
     u"SplitLines(1,3,0) BlockAlignLeft(51,35) CopyAndAppend CapturePaste RightToLeftEntry", 160},
    // Alt+Shift+Ctrl pressed under word wrap: the press began a column block without
    // leaving word wrap (an Alt drag leaves it first), and the drag took the caret past
    // the wrapped row's end.
    {u"", 150, false, u"Ctrl+Alt+DoubleClick:19,2 HardWrap(31,0) Shift+Ctrl+Alt+Drag:11,6-19,5"},
    // A captured clipboard change pasted at carets in column mode, one of them at the start
    // of a continuation row of a line cut at the forced width: the replacement emptied
    // the row, laying the line out again took the row away, and the record, made after,
    // named the next line, where undo put the replaced chars back.
    {u"first \u4E2D\ncaf\u00E9 na\u00EFve\n\u00BFqu\u00E9?\u00A0 \u00FF\n\u4E2D\u00E9 mixed\n\tplain "
     u"end  ",
     54, false,
     uR"(BlockAlignCenter(44,54) ReformatParagraph(50,3,0,0) Ctrl+A " " SyncEdit SyncEdit )"
     uR"(Shift+Alt+Drag:23,6-16,4 Shift+Ctrl+Click:8,3 CapturePaste)",
     40},
};

// Each shrunk session holds now.
TEST(RandomEditingSession, ShrunkSessionsThatBrokeHold)
{
    for (const ShrunkSession& c : kShrunkSessions) {
        zelvo::fuzz::SessionSettings settings;
        settings.binaryMode = c.binary;
        settings.forcedWidth = c.forcedWidth;
        EXPECT_EQ(zelvo::fuzz::RunEditingScript(c.document, c.modes,
                                                zelvo::fuzz::SplitEditingScript(c.script), settings),
                  "");
    }
}

// Without word wrap, a line grown past the forced width is cut into rows by the edit that
// grew it: left one row, it is cut by whatever later step finds the longest line past that
// width, halfway through that step, under records it made for the rows as they were.
TEST(RandomEditingSession, LinesGrownPastTheForcedWidthAreCutAtOnce)
{
    const ScriptCase cases[] = {
        // Typing, inserting and overwriting.
        {u"alpha beta\n    gamma\n\ndelta", 0,
         uR"(End "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")"},
        {u"alpha beta\n    gamma\n\ndelta", 2,
         uR"(End "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")"},
        // Lines joined by Delete at a line's end.
        {u"alpha beta gamma delta epsilon zeta\nalpha beta gamma delta epsilon zeta", 0, u"End Delete"},
        // A column block put at a line's end, again and again.
        {u"alpha beta\n    gamma\n\ndelta", 4, u"Shift+End Copy End Paste Paste Paste Paste Paste Paste"},
        // A join from virtual space.
        {u"alpha beta\n    gamma\n\ndelta", 144,
         uR"(CapturePaste "\u000D" Shift+Ctrl+Right Ctrl+PageDown Shift+Alt+Right HtmlLinks )"
         uR"(Alt+Click:23,4 Alt+Delete)"},
        // Chars typed in the hex view, which lays no row out until it is left.
        {u"a: #f0a rgba(1, 2, 3, 0.5)\nb: hsl(120,50%,50%) 0x00ff00 #12345", 158,
         uR"(Enter Ctrl+Alt+Down Shift+Home ColumnLines Ctrl+Click:22,6 "\u00A0" "\u4E2D" MiddleClick:11,3 )"
         uR"(Alt+Insert "\uFE0F" HexView("f5N7\u005Bq\u005E5dX"))"},
    };
    constexpr int kWidth = 60;
    for (const ScriptCase& c : cases) {
        const std::vector<std::u16string> steps = zelvo::fuzz::SplitEditingScript(c.script);
        zelvo::fuzz::SessionSettings settings;
        settings.forcedWidth = kWidth;
        // After each of the script's own steps; the undo and redo of everything follow.
        std::size_t done = 0;
        settings.afterStep = [&](zelvo::fuzz::MessageDriver& d) {
            if (++done > steps.size() || d.Memo().WordWrap())
                return;
            const TQXMemoStrings& lines = *d.Memo().Lines();
            for (int row = 0; row < lines.Count(); ++row)
                if (lines.GetLineLength(row) > kWidth)
                    throw std::runtime_error("row " + std::to_string(row) + " holds " +
                                             std::to_string(lines.GetLineLength(row)) + " chars");
        };
        const std::string script(c.script, c.script + std::char_traits<char16_t>::length(c.script));
        EXPECT_EQ(zelvo::fuzz::RunEditingScript(c.document, c.modes, steps, settings), "") << script;
    }
}

// Runs a script; Text gets the text once the script's own steps ran, before the undo of
// everything. What broke, or empty.
std::string RunScriptKeepingText(std::u16string_view Document, std::uint8_t Modes, const char16_t* Script,
                                 zelvo::fuzz::SessionSettings Settings, std::u16string& Text)
{
    const std::vector<std::u16string> steps = zelvo::fuzz::SplitEditingScript(Script);
    std::size_t done = 0;
    Settings.afterStep = [&](zelvo::fuzz::MessageDriver& d) {
        if (++done == steps.size())
            Text = d.Text();
    };
    return zelvo::fuzz::RunEditingScript(Document, Modes, steps, Settings);
}

// Text pasted at a line's end that grows it past the forced width with no wrap on: the line
// is cut into rows, and the caret stands after the text put in, where the next char typed
// goes (it stood at the cut, the lines-changed reaction having cut the line before the paste
// placed it by the rows as they were).
TEST(RandomEditingSession, TextPastedPastTheForcedWidthLeavesTheCaretAfterIt)
{
    struct Case {
        const char16_t* document;
        const char16_t* script;
        const char16_t* text; // after the script
    } cases[] = {
        // One line pasted onto its own end.
        {u"the quick brown fox jumps over the lazy\nend", uR"(End Shift+Home Copy End Paste "Z")",
         u"the quick brown fox jumps over the lazythe quick brown fox jumps over the lazyZ\nend"},
        // Two lines pasted after a line, whose first joins it past the width.
        {u"end\nthe quick brown fox jumps over the lazy dog, and again now",
         uR"(Ctrl+A Copy Ctrl+End Paste "Z")",
         u"end\nthe quick brown fox jumps over the lazy dog, and again nowend\n"
         u"the quick brown fox jumps over the lazy dog, and again nowZ"},
    };
    for (const Case& c : cases) {
        zelvo::fuzz::SessionSettings settings;
        settings.forcedWidth = 60;
        std::u16string text;
        const std::string script(c.script, c.script + std::char_traits<char16_t>::length(c.script));
        EXPECT_EQ(RunScriptKeepingText(c.document, 0, c.script, settings, text), "") << script;
        EXPECT_EQ(zelvo::fuzz::Narrow(text), zelvo::fuzz::Narrow(c.text)) << script;
    }
}

// The completion list's accepts as the sessions run them, on "Hello" with the caret at its
// end: the text each leaves, then undo of everything gives the start and redo the end.
TEST(RandomEditingSession, CompletionAcceptsLeaveTheirTextAndUndoToTheStart)
{
    struct Case {
        std::uint8_t modes; // as a session's second byte
        bool binary;
        const char16_t* script;
        const char16_t* text; // after the script
    } cases[] = {
        // A word of the document by Enter, Tab, a click and a typed ";" that follows it.
        {0, false, uR"s(End " ge" Complete("getValue",1,"E"))s", u"Hello getValue"},
        {0, false, uR"s(End " ge" Complete("getValue",1,"T"))s", u"Hello getValue"},
        {0, false, uR"s(End " ge" Complete("getValue",1,"C"))s", u"Hello getValue"},
        {0, false, uR"s(End " ge" Complete("getValue",1,";"))s", u"Hello getValue;"},
        // An attribute's quotes and "?" place the caret, a "\f" is a line break.
        {0, false, uR"s(End " h" Complete("href=\u0022\u0022",0,"T") "a")s", u"Hello href=\"a\""},
        {0, false, uR"s(End " wr" Complete("write(?)",1,"C") "x")s", u"Hello write(x)"},
        {0, false, uR"s(End " o" Complete("one\u005Cftwo",1,"E"))s", u"Hello one\ntwo"},
        // Keys to the list first: a letter typed and filtering, Backspace under the list.
        {0, false, uR"s(End " g" Complete("getValue",1,"eE"))s", u"Hello getValue"},
        {0, false, uR"s(End " get" Complete("getValue",1,"BE"))s", u"Hello getValue"},
        // Nothing goes in: the list closed by Escape, a sub-list's entry.
        {0, false, uR"s(End " ge" Complete("getValue",1,"Q"))s", u"Hello ge"},
        {0, false, uR"s(End " ge" Complete("\u00BBsub",1,"E"))s", u"Hello ge"},
        // An abbreviation goes in at the caret; an entry's value that begins a tag takes the
        // character typed before it.
        {0, false, uR"s(End " d" Complete("div",3,"E"))s", u"Hello ddiv"},
        {0, false, uR"s(End " <" Complete("\u003Cdiv\u003E",2,"E"))s", u"Hello <div>"},
        // Under word wrap, in column mode, in a binary document (whose line break is chars of
        // the row).
        {1, false, uR"s(End " ge" Complete("getValue",1,"E") Complete("getValue(?)",1,"(") "x")s",
         u"Hello getValue(x)"},
        {4, false, uR"s(End " ge" Complete("getValue",1,"E"))s", u"Hello getValue"},
        {0, true, uR"s(End " o" Complete("one\u005Cftwo",1,"E"))s", u"Hello one\r\ntwo"},
    };
    for (const Case& c : cases) {
        zelvo::fuzz::SessionSettings settings;
        settings.binaryMode = c.binary;
        std::u16string text;
        const std::string script(c.script, c.script + std::char_traits<char16_t>::length(c.script));
        EXPECT_EQ(RunScriptKeepingText(u"Hello", c.modes, c.script, settings, text), "") << script;
        EXPECT_EQ(zelvo::fuzz::Narrow(text), zelvo::fuzz::Narrow(c.text)) << script;
    }
}

// A step that throws is named before it runs: the report's script ends with it, and the
// session shrunk from the report keeps it.
TEST(RandomEditingSession, AStepThatThrowsEndsTheReportedScript)
{
    zelvo::fuzz::SessionSettings settings;
    settings.setUp = [](zelvo::fuzz::MessageDriver& d) {
        d.Memo().Events().OnChange = [](TObject*) { throw std::runtime_error("changed"); };
    };
    // Blanks after lines, no modes: a paint, the trailing blanks trimmed, a paint.
    const std::vector<std::uint8_t> bytes{6, 0, 25, 35, 3, 25};
    EXPECT_EQ(zelvo::fuzz::RunEditingSession(bytes.data(), bytes.size(), settings),
              "exception: changed\n  after: \"trailing   \\u000A  \\u000Aend  \" modes 0: Paint "
              "TrimTrailingSpaces");
    EXPECT_EQ(
        zelvo::fuzz::ShrinkEditingSession(bytes.data(), bytes.size(), settings),
        "exception: changed\n  after: \"trailing   \\u000A  \\u000Aend  \" modes 0: TrimTrailingSpaces");
}

// Sessions on the page that broke, shrunk to their steps: folds over a selection before an
// expression's replace all, and compare mode left around a sync-edit block.
TEST(RandomEditingSession, ShrunkSessionsAfterFoldsCompareAndSortsHold)
{
    const zelvo::fuzz::SessionSettings settings = PageSessionSettings();
    const struct {
        std::uint8_t modes;
        const char16_t* script;
    } cases[] = {
        // Replace all opened the selection fold over lines it split: the caret, taken to the
        // fold's head and back, trimmed the head's trailing blank inside the replace, which then
        // no longer undid.
        {144, uR"("\u000D" Drag:22,7-23,4 AddSelectionFold Ctrl+Alt+Drag:3,6-1,0 ReplaceAllExpression)"},
        // Compare mode ended under an open sync-edit block: the block kept the rows counted
        // with the placeholders that went, and its record no longer covered what it changed.
        {34, uR"(Compare Ctrl+Delete Ctrl+A SyncEdit EndCompare Shift+Ctrl+Right C)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            zelvo::fuzz::RunEditingScript(u"", c.modes, zelvo::fuzz::SplitEditingScript(c.script), settings),
            "")
            << zelvo::fuzz::Narrow(c.script);
}

} // namespace
