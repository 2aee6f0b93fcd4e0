// The caret-moving and selecting commands the host's menus, the macro player and the hint
// windows call: one method per command, each for every caret and with its macro item.
#include "editor/QXMemo.h"

#include "editor/HexViewCommands.h"
#include "editor/Macro.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <string_view>

namespace {

// Any negative value would do: PerCaret records a macro item only for a command of 0 or more.
constexpr int kNoMacro = -1;

bool IsTerminator(char16_t c)
{
    // U+3002 is the ideographic full stop. Since EndsSentence also wants a space or the row's end
    // after it, such a stop directly followed by more text does not end a sentence.
    return c == u'.' || c == u'!' || c == u'?' || c == u'\u3002';
}

// A terminator ends a sentence at its row's end or before a space; a TAB after it does not.
bool EndsSentence(std::u16string_view row, int i)
{
    // The index has to lie within the row. In "3.14" the dot is followed by a digit and ends
    // nothing, and of "..." only the last dot can count.
    const auto n = static_cast<int>(row.size());
    return IsTerminator(row[static_cast<std::size_t>(i)]) &&
           (i + 1 == n || row[static_cast<std::size_t>(i + 1)] == u' ');
}

} // namespace

// The return value tells the caller to stop, and it is true in the hex view even if there is no
// command object or no Op. Commands that pass nullptr thus do nothing there, and a command handled
// here leaves no macro item.
bool TQXMemo::InHexView(const std::function<void(zelvo::HexViewCommands&)>& Op)
{
    if (!FHexView)
        return false;
    if (FHexCommands && Op)
        Op(*FHexCommands);
    return true;
}

// Runs Op on the control's own caret, or once for each entry of the list by lending it and taking
// it back. The macro item is recorded once after the walk, not per caret, since playback runs the
// whole command again.
void TQXMemo::PerCaret(const std::function<void()>& Op, int Cmd)
{
    // Carets kept without the mode are not the user's: they move nothing. Those of the mode
    // may have been left behind by edits made at one caret.
    if (MultiCaretsActive()) {
        ClampCarets();
        for (TMultiCursorPos& c : FMultiCursorList) {
            LendCaret(c);
            Op();
            TakeCaret(c);
        }
        Invalidate();
    } else {
        Op();
    }
    if (Cmd >= 0)
        RecordCommand(static_cast<TMacroCmd>(Cmd));
}

// --- lines, words and the text's ends ------------------------------------------------------

void TQXMemo::acnHome()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveToBeginOfLine(false); }))
        return;
    // Without Shift the move clears the selection, unless sticky selection mode is on and the
    // caret stands where the last selection update left it.
    PerCaret([this] { GoHome(0, FHomeEndKeysIgnoreSoftBreaks); }, cmdGoHome);
}

void TQXMemo::acnEnd()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveToEndOfLine(false); }))
        return;
    PerCaret([this] { GoEnd(0, FHomeEndKeysIgnoreSoftBreaks); }, cmdGoEnd);
}

void TQXMemo::acnDocumentBeginning()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveToBeginOfDocument(false); }))
        return;
    // There is only one start of the text, so the extra carets are given up first instead of all
    // being sent to the same place.
    LeaveMultiEditMode();
    FDocMapDrawType = dmrRepaint;
    SetCurY(0);
    SetCurX(0);
    ClearSelection(true);
    // A following up or down step aims at FOldCurX, so the goal column has to move to the row's
    // start together with the caret.
    FOldCurX = 0;
    RecordCommand(cmdGoDocHome);
}

void TQXMemo::acnDocumentEnd()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveToEndOfDocument(false); }))
        return;
    LeaveMultiEditMode();
    FDocMapDrawType = dmrRepaint;
    // The row has to be set first: the next line reads the length of the row the caret is on by
    // then.
    SetCurY(FLines->Count() - 1);
    SetCurX(GetLineLength(FCurY));
    ClearSelection(true);
    FOldCurX = TextLength(FCurY, FCurX, false, false);
    RecordCommand(cmdGoDocEnd);
}

void TQXMemo::acnNextWord(bool bSkipSymbols, bool bOnlyBeginningOfWord)
{
    if (InHexView(nullptr))
        return;
    // Ctrl selects the word branch of MoveCursor, and bOnlyBeginningOfWord chooses between
    // stopping at the next word's start and the ordinary word step. The flags are captured by
    // value, but they are not part of the macro item.
    PerCaret([=, this] { MoveCursor(1, 0, ssCtrl, bSkipSymbols, bOnlyBeginningOfWord, false); },
             cmdGoWordNext);
}

void TQXMemo::acnPreviousWord(bool bSkipSymbols, bool bOnlyBeginningOfWord)
{
    if (InHexView(nullptr))
        return;
    PerCaret([=, this] { MoveCursor(-1, 0, ssCtrl, bSkipSymbols, bOnlyBeginningOfWord, false); },
             cmdGoWordPrevious);
}

void TQXMemo::acnSelectLeft()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveCaretLeft(); }))
        return;
    // At column 0 MoveCursor may go on to the end of the row above, depending on word wrap and the
    // cursor options, so a selection can grow across rows.
    PerCaret([this] { MoveCursor(-1, 0, ssShift, false, false, false); }, cmdSelectLeft);
}

void TQXMemo::acnSelectRight()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveCaretRight(); }))
        return;
    PerCaret([this] { MoveCursor(1, 0, ssShift, false, false, false); }, cmdSelectRight);
}

void TQXMemo::acnSelectUp()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveCaretUp(); }))
        return;
    PerCaret([this] { MoveCursor(0, -1, ssShift, false, false, false); }, cmdSelectUp);
}

void TQXMemo::acnSelectDown()
{
    // On the last row there is no row to go down to: the selection runs to the row's end.
    if (!MultiCaretsActive() && FCurY >= FLines->Count() - 1) {
        GoEnd(ssShift, FHomeEndKeysIgnoreSoftBreaks);
        // Recorded as a step down and not as a move to the row's end, so playback chooses anew
        // from the row its caret is on.
        RecordCommand(cmdSelectDn);
        return;
    }
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveCaretDown(); }))
        return;
    PerCaret([this] { MoveCursor(0, 1, ssShift, false, false, false); }, cmdSelectDn);
}

void TQXMemo::acnSelectNextWord(bool bSkipSymbols, bool bOnlyBeginningOfWord, bool bDeleteWord)
{
    if (InHexView(nullptr))
        return;
    // bDeleteWord selects the word end used for deleting, but only while bOnlyBeginningOfWord is
    // false, because MoveCursor tests that flag first.
    PerCaret(
        [=, this] { MoveCursor(1, 0, ssShift | ssCtrl, bSkipSymbols, bOnlyBeginningOfWord, bDeleteWord); },
        cmdSelectWordRight);
}

void TQXMemo::acnSelectPreviousWord(bool bSkipSymbols, bool bOnlyBeginningOfWord)
{
    if (InHexView(nullptr))
        return;
    PerCaret([=, this] { MoveCursor(-1, 0, ssShift | ssCtrl, bSkipSymbols, bOnlyBeginningOfWord, false); },
             cmdSelectWordLeft);
}

void TQXMemo::acnSelectToBOL()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveToBeginOfLine(true); }))
        return;
    PerCaret([this] { GoHome(ssShift, FHomeEndKeysIgnoreSoftBreaks); }, cmdSelectLineHome);
}

void TQXMemo::acnSelectToEOL()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveToEndOfLine(true); }))
        return;
    PerCaret([this] { GoEnd(ssShift, FHomeEndKeysIgnoreSoftBreaks); }, cmdSelectLineEnd);
}

void TQXMemo::acnSelectHome()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveToBeginOfDocument(true); }))
        return;
    // Works on the control's own caret alone. In column mode with a selection being extended,
    // GoHome changes only the row, so the block keeps its columns.
    GoHome(ssShift | ssCtrl, FHomeEndKeysIgnoreSoftBreaks);
    RecordCommand(cmdSelectHome);
}

void TQXMemo::acnSelectEnd()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveToEndOfDocument(true); }))
        return;
    GoEnd(ssShift | ssCtrl, FHomeEndKeysIgnoreSoftBreaks);
    RecordCommand(cmdSelectEnd);
}

// Direction has to be -1 or 1, since it is multiplied with the page size. The selection is
// anchored before the caret moves, and ExpandSelection then runs it to the new caret position.
void TQXMemo::SelectPage(int Direction)
{
    if (InHexView(
            [=](zelvo::HexViewCommands& h) { Direction < 0 ? h.acnSelectPageUp() : h.acnSelectPageDown(); }))
        return;
    FOffsetScrollMode = osmNotAllow;
    FDocMapDrawType = dmrRepaint;
    AnchorAtCaret();
    // Both ends are visible rows, hence the + 1: rows 20 to 49 make a page of 30.
    const int page = LastVisibleLine() - FTopLine + 1;
    FFindScroll = true;
    SetCurY(FCurY + Direction * page);
    // FTopLine is read after the move, which may have scrolled the view. With the view at its
    // first or last position, the caret goes on to the first or last row instead of stopping a
    // partial page short.
    if (Direction < 0 && FTopLine == 0)
        SetCurY(0);
    else if (Direction > 0 && FTopLine >= GetMaxTopLine())
        SetCurY(FLines->Count() - 1);
    FFindScroll = false;
    ExpandSelection(true, true, false, true);
    RecordCommand(Direction < 0 ? cmdSelectPageUp : cmdSelectPageDn);
}

void TQXMemo::acnSelectPageUp()
{
    SelectPage(-1);
}

void TQXMemo::acnSelectPageDown()
{
    SelectPage(1);
}

// Moves the view by a page and keeps the caret on the same screen row. It ends multi-caret mode,
// clears the selection and records no macro item.
void TQXMemo::ScrollPage(int Direction)
{
    if (InHexView(
            [=](zelvo::HexViewCommands& h) { Direction < 0 ? h.acnScrollPageUp() : h.acnScrollPageDown(); }))
        return;
    LeaveMultiEditMode();
    const int count = FLines->Count();
    if (count == 0)
        return;
    if (!(sbVert && sbVert->Visible()) && !FCanShowVScrollbar) {
        // Everything fits: there is no page to scroll by.
        SetTextCursor(0, Direction < 0 ? 0 : count - 1, true);
        return;
    }
    FDocMapDrawType = dmrRepaint;
    // The screen row has to be read before the scroll: afterwards the same number is turned back
    // into a text row under the new top line.
    const int screenRow = GetRowFromLine(FCurY);
    // One row less than the view holds, so a row of context stays visible: 30 visible rows give a
    // step of 29. The lower limit of 1 keeps a view of a single row moving.
    const int step = std::max(VisibleRowMax() - 1, 1);
    const int top = GetTopLine();
    SetTopLine(Direction < 0 ? GetPrevVisibleLine(top, top - step) : GetNextVisibleLine(top, top + step));
    // A negative screen row is replaced by the first one, so the caret lands within the view.
    SetCurY(GetLineFromRow(std::max(screenRow, 0), true));
    ClearSelection(true);
}

void TQXMemo::acnScrollPageUp()
{
    ScrollPage(-1);
}

void TQXMemo::acnScrollPageDown()
{
    ScrollPage(1);
}

void TQXMemo::AcnSelectCurrentLine()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.HexSelectCurrentRow(); }))
        return;
    PerCaret([this] { SelectCaretLine(); }, kNoMacro);
}

void TQXMemo::AcnSelectCurrentWord()
{
    if (InHexView(nullptr) || FCurY < 0 || FCurY >= FLines->Count())
        return;
    const std::u16string_view row = FLines->View(FCurY);
    const auto n = static_cast<int>(row.size());
    // The caret has to stand on a char. At the row's end or in virtual space nothing is selected,
    // not even the word just before the caret.
    if (FCurX < 0 || FCurX >= n)
        return;
    // Both scans look at the char at the caret first: on a delimiter the run is that
    // delimiter alone, anchored after it with the caret before it.
    int start = FCurX + 1;
    // In "ab cd" with the caret at 4 and the space as a delimiter, start runs from 5 down to 3 and
    // end from 4 up to 5, which selects "cd".
    while (start > 0 && !IsSelectDelimiter(row[static_cast<std::size_t>(start - 1)]))
        --start;
    int end = FCurX;
    while (end < n && !IsSelectDelimiter(row[static_cast<std::size_t>(end)]))
        ++end;
    FSelStartX = start;
    FSelStartY = FCurY;
    FSelEndX = end;
    FSelEndY = FCurY;
    SetCurX(end);
    FLetRefresh = true;
    ExpandSelection(false, true, false, true);
}

// --- sentences, screen rows and paragraphs -------------------------------------------------

bool TQXMemo::SentenceStart(int x, int y, int& sx, int& sy) const
{
    const int count = FLines->Count();
    if (y < 0 || y >= count)
        return false;
    bool found = false;
    for (int row = y, col = x; row >= 0 && !found; --row) {
        const std::u16string_view text = FLines->View(row);
        const auto n = static_cast<int>(text.size());
        if (n == 0) {
            // An empty row separates sentences even without a terminator, so the sentence begins
            // on the row below it.
            sx = 0;
            sy = row + 1;
            found = true;
            break;
        }
        for (int i = std::min(col, n) - 1; i >= 0; --i) {
            if (EndsSentence(text, i)) {
                // A terminator that closes its row puts the start at column 0 of the next row;
                // otherwise it is the column right after it. In "One. Two." with the caret at 6,
                // the dot at 3 gives 4, and the blank skipping below makes it 5.
                sx = i + 1 == n ? 0 : i + 1;
                sy = i + 1 == n ? row + 1 : row;
                found = true;
                break;
            }
        }
        if (row > 0)
            col = FLines->GetLineLength(row - 1);
    }
    if (!found) {
        // With no boundary above, the sentence begins with the text.
        sx = 0;
        sy = 0;
    }
    // An empty last row ends the text: the start cannot lie below it.
    if (sy >= count) {
        // The same happens with the caret behind a terminator that closes the last row: the start
        // would be one row too low and becomes the end of the last row.
        sy = count - 1;
        sx = FLines->GetLineLength(sy);
        return true;
    }
    // Spaces, TABs and row ends are skipped until a char of text. An empty row or the end of the
    // last row stops the search, so the position stays within the text.
    for (;;) {
        const std::u16string_view text = FLines->View(sy);
        const auto n = static_cast<int>(text.size());
        if (n == 0)
            break;
        if (sx >= n) {
            if (sy + 1 >= count)
                break;
            ++sy;
            sx = 0;
            continue;
        }
        if (text[static_cast<std::size_t>(sx)] != u' ' && text[static_cast<std::size_t>(sx)] != u'\t')
            break;
        ++sx;
    }
    return true;
}

// Searches forward and, unlike SentenceStart, includes the char at the caret. The resulting column
// lies behind the terminator: in "One. Two." from column 6 the dot at 8 gives 9. It fails for a
// row that does not exist or when the search meets an empty first row.
bool TQXMemo::SentenceEnd(int x, int y, int& ex, int& ey) const
{
    const int count = FLines->Count();
    if (y < 0 || y >= count)
        return false;
    for (int row = y, col = std::max(x, 0); row < count; ++row, col = 0) {
        const std::u16string_view text = FLines->View(row);
        const auto n = static_cast<int>(text.size());
        if (n == 0) {
            if (row == 0)
                return false;
            // An empty row ends the sentence at the end of the row above it, even when the caret
            // itself is on that empty row.
            ey = row - 1;
            ex = FLines->GetLineLength(ey);
            return true;
        }
        for (int i = col; i < n; ++i) {
            if (EndsSentence(text, i)) {
                ex = i + 1;
                ey = row;
                return true;
            }
        }
    }
    // Without any terminator the last sentence runs to the end of the text.
    ey = count - 1;
    ex = FLines->GetLineLength(ey);
    return true;
}

void TQXMemo::acnSelectSentence()
{
    if (FHexView)
        return;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    // Both edges are computed from the same caret position before anything moves, because the
    // setters below change FCurX and FCurY.
    const bool hasStart = SentenceStart(FCurX, FCurY, sx, sy);
    const bool hasEnd = SentenceEnd(FCurX, FCurY, ex, ey);
    if (hasStart) {
        FSelStartX = sx;
        FSelStartY = sy;
    }
    if (hasEnd) {
        SetCurY(ey);
        SetCurX(ex);
    }
    ExpandSelection(true, true, false, true);
    ShowCaret(true);
    RecordCommand(cmdSelectSentence);
}

// Has to run before the caret moves. A selection that already exists keeps its anchor, so repeated
// commands extend it instead of starting a new one.
void TQXMemo::AnchorAtCaret()
{
    if (!SelectionExists()) {
        FSelStartX = FCurX;
        FSelStartY = FCurY;
    }
}

// Shared end of the two commands that select up to a sentence edge. The macro item is recorded
// even when no edge was found and the caret stays.
void TQXMemo::SelectToSentenceEdge(bool bFound, int x, int y, int Cmd)
{
    if (FHexView)
        return;
    if (bFound) {
        AnchorAtCaret();
        SetCurY(y);
        SetCurX(x);
        ExpandSelection(true, true, false, true);
    }
    ShowCaret(true);
    RecordCommand(static_cast<TMacroCmd>(Cmd));
}

void TQXMemo::acnSelectSentenceEnd()
{
    int ex = 0, ey = 0;
    // The edge lies behind the terminator, so a repeated command goes on to the next sentence: in
    // "One. Two." from column 0 the caret reaches 4 and then 9.
    const bool found = SentenceEnd(FCurX, FCurY, ex, ey);
    SelectToSentenceEdge(found, ex, ey, cmdSelectSentenceEnd);
}

void TQXMemo::acnSelectSentenceHome()
{
    int sx = 0, sy = 0;
    const bool found = SentenceStart(FCurX, FCurY, sx, sy);
    SelectToSentenceEdge(found, sx, sy, cmdSelectSentenceHome);
}

void TQXMemo::acnSelectToBeginOfScreenLine()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveToBeginOfLine(true); }))
        return;
    // Moves only the control's own caret, unlike acnSelectToBOL, and is recorded under its own
    // command.
    GoHome(ssShift, false);
    RecordCommand(cmdSelectScreenLineHome);
}

void TQXMemo::acnSelectToEndOfScreenLine()
{
    if (InHexView([](zelvo::HexViewCommands& h) { h.MoveToEndOfLine(true); }))
        return;
    GoEnd(ssShift, false);
    RecordCommand(cmdSelectScreenLineEnd);
}

void TQXMemo::acnSelectParagraph()
{
    // A paragraph is a run of rows that are not blank. With the caret on a blank row nothing is
    // selected, though the command is still recorded.
    if (!FHexView && FCurY >= 0 && FCurY < FLines->Count() && !FLines->IsLineBlank(FCurY)) {
        int first = FCurY, last = FCurY;
        while (first > 0 && !FLines->IsLineBlank(first - 1))
            --first;
        while (last + 1 < FLines->Count() && !FLines->IsLineBlank(last + 1))
            ++last;
        const int length = GetLineLength(last);
        SetCursor(length, last, true);
        // The selection ends are written after SetCursor, so they hold whatever that call does to
        // the selection.
        FSelStartX = 0;
        FSelStartY = first;
        FSelEndX = length;
        FSelEndY = last;
        FLetRefresh = true;
        ExpandSelection(true, true, false, true);
    }
    RecordCommand(cmdSelectParagraph);
}

// --- changed rows and line numbers -----------------------------------------------------------

void TQXMemo::FindChangedLine(bool bIncludeSavedChanges, int step)
{
    // Multi-caret mode ends even if no row qualifies. The search starts next to the caret row,
    // stops at the text's end without wrapping around, and leaves the caret alone when it finds
    // nothing.
    LeaveMultiEditMode();
    for (int row = FCurY + step; row >= 0 && row < FLines->Count(); row += step) {
        const TAttribute* a = FLines->GetLineAttribute(row);
        if (!a || a->Hidden())
            continue;
        // Without the flag only a changed row that is not yet saved counts; with it either mark is
        // enough.
        const bool qualifies = (a->Changed() && !a->ChangeSaved()) ||
                               (bIncludeSavedChanges && (a->Changed() || a->ChangeSaved()));
        if (qualifies) {
            FFindScroll = true;
            SetCurY(row);
            FFindScroll = false;
            return;
        }
    }
}

void TQXMemo::acnFindNextChangedLine(bool bIncludeSavedChanges)
{
    FindChangedLine(bIncludeSavedChanges, 1);
}

void TQXMemo::acnFindPreviousChangedLine(bool bIncludeSavedChanges)
{
    FindChangedLine(bIncludeSavedChanges, -1);
}

// line counts from 1 and column from 0. Returns whether the caret was placed; in an empty text it
// is not, since no row exists.
bool TQXMemo::acnGotoLine(int line, int column, bool bExtendSelection)
{
    // In the hex view line is a unit offset.
    bool hexMoved = false;
    if (InHexView([&](zelvo::HexViewCommands& h) { hexMoved = h.HexGotoAddress(line, bExtendSelection); }))
        return hexMoved;
    LeaveMultiEditMode();
    const int count = FLines->Count();
    // Limited to the lines, not the rows: with soft wrap there are fewer lines than rows,
    // and a line past the last must still reach the last.
    int lines = count - 1;
    GetUnwrappedLinePos(lines);
    int row = std::max(std::min(line, lines + 1) - 1, 0);
    int col = std::max(column, 0);
    // Carries the column across the line's soft-wrap rows.
    GetWrappedPos(col, row);
    FDocMapDrawType = dmrRepaint;
    bool moved = false;
    if (row >= 0 && row < count) {
        // The column is cut to the length of the row actually reached, after the wrap conversion
        // has chosen that row.
        col = std::min(col, GetLineLength(row));
        if (bExtendSelection)
            AnchorAtCaret();
        FFindScroll = true;
        SetCurY(row);
        SetCurX(col);
        FFindScroll = false;
        if (bExtendSelection)
            ExpandSelection(false, true, false, true);
        moved = true;
    }
    if (!bExtendSelection)
        ClearSelection(true);
    FOldCurX = TextLength(FCurY, FCurX, false, false);
    RecordCommand(cmdGoLine, 0);
    return moved;
}

// Runs the public command that belongs to a recorded item. Returns false for a command not listed
// here, so the caller can tell that nothing was played.
bool TQXMemo::PlayNavigationCommand(TMacroCmd Cmd, int Nr)
{
    switch (Cmd) {
    case cmdSelectUp:
        acnSelectUp();
        break;
    case cmdSelectDn:
        acnSelectDown();
        break;
    case cmdSelectLeft:
        acnSelectLeft();
        break;
    case cmdSelectRight:
        acnSelectRight();
        break;
    case cmdSelectWordLeft:
        // An item holds no word flags, so playback passes fixed ones for the word commands,
        // whatever flags the recorded call had.
        acnSelectPreviousWord(false, true);
        break;
    case cmdSelectWordRight:
        acnSelectNextWord(false, false, false);
        break;
    case cmdSelectPageUp:
        acnSelectPageUp();
        break;
    case cmdSelectPageDn:
        acnSelectPageDown();
        break;
    case cmdSelectHome:
        acnSelectHome();
        break;
    case cmdSelectEnd:
        acnSelectEnd();
        break;
    case cmdSelectLineHome:
        acnSelectToBOL();
        break;
    case cmdSelectLineEnd:
        acnSelectToEOL();
        break;
    case cmdGoDocHome:
        acnDocumentBeginning();
        break;
    case cmdGoDocEnd:
        acnDocumentEnd();
        break;
    case cmdGoWordNext:
        acnNextWord(false, false);
        break;
    case cmdGoWordPrevious:
        acnPreviousWord(false, false);
        break;
    case cmdSelectSentence:
        acnSelectSentence();
        break;
    case cmdSelectSentenceHome:
        acnSelectSentenceHome();
        break;
    case cmdSelectSentenceEnd:
        acnSelectSentenceEnd();
        break;
    case cmdSelectScreenLineHome:
        acnSelectToBeginOfScreenLine();
        break;
    case cmdSelectScreenLineEnd:
        acnSelectToEndOfScreenLine();
        break;
    case cmdSelectParagraph:
        acnSelectParagraph();
        break;
    case cmdGoLine:
        // Without a number the main window asks for the line.
        if (Nr <= 0)
            return false;
        acnGotoLine(Nr, 0, false);
        break;
    default:
        return false;
    }
    return true;
}
