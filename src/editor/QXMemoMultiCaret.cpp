// Multiple carets: the list of extra carets, the rules for adding one, leaving the mode, the
// walk that lends each caret to the control's own caret and selection for one ordinary
// primitive (one undo group for the whole command), and the text of all their selections.
#include "editor/QXMemo.h"

#include "editor/QXMemoEditScope.h"
#include "platform/Timer.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLines.h"

#include <algorithm>

namespace {

// Rows are compared first and columns only within one row. The order is strict: two equal
// positions are not before each other, so AddMultiCursorPos goes on past an entry at the same
// place.
bool Before(int x1, int y1, int x2, int y2)
{
    return y1 < y2 || (y1 == y2 && x1 < x2);
}

} // namespace

// --- the list ----------------------------------------------------------------------------------

int TQXCustomMemo::TextFromPos(int x, int y) const
{
    // One running position in the whole text stands for column and row, so that ranges spanning
    // several rows can be compared as plain numbers.
    int pos = 0;
    FLines->GetCharPosFromXY(x, y, pos);
    return pos;
}

// Keeps the list ordered by caret row, then column; MultiEditRun needs this order to carry shifts
// forward, and ExitMultiEditMode to read the topmost and bottommost caret from its ends. A new
// entry replaces an overlapped one, removes a bare caret at the same spot, or is inserted before
// the first caret that lies behind it.
void TQXCustomMemo::AddMultiCursorPos(int cx, int cy, int ssx, int ssy, int sex, int sey, bool bFireEvent)
{
    // The row comes before the column in this initializer, unlike in the parameter list. An entry
    // counts as selecting as soon as its two selection ends differ.
    TMultiCursorPos entry{cy, cx, 0, ssx, ssy, sex, sey, ssx != sex || ssy != sey};
    int ax = ssx, ay = ssy, bx = sex, by = sey;
    // Only copies are ordered; the entry keeps its ends as given, so the moving end stays known
    // for a selection made backwards.
    OrderPoints(ax, ay, bx, by, false);
    const int A = TextFromPos(ax, ay), B = TextFromPos(bx, by);
    auto& list = FMultiCursorList;
    for (auto it = list.begin(); it != list.end(); ++it) {
        TMultiCursorPos& e = *it;
        if (entry.aSelectMode) {
            int cx1 = e.aSelStartX, cy1 = e.aSelStartY, dx1 = e.aSelEndX, dy1 = e.aSelEndY;
            OrderPoints(cx1, cy1, dx1, dy1, false);
            const int C = TextFromPos(cx1, cy1), D = TextFromPos(dx1, dy1);
            // The existing range C..D overlaps the new A..B when it starts inside it, ends inside
            // it or encloses it. With A=5 and B=10, a bare caret at 5 or at 10 is overlapped, but
            // a selection 10..15 merely touches and stays a caret of its own.
            if ((C >= A && C < B) || (D > A && D <= B) || (C <= A && D >= B)) {
                // The overlapped caret takes the new selection, its caret at the moving end.
                e = entry;
                e.aCurX = entry.aSelEndX;
                e.aCurY = entry.aSelEndY;
                return;
            }
        } else if (e.aCurX == cx && e.aCurY == cy) {
            list.erase(it); // a second click on a caret takes it away
            return;
        }
        if (Before(cx, cy, e.aCurX, e.aCurY)) {
            list.insert(it, entry);
            return;
        }
    }
    list.push_back(entry);
    if (bFireEvent && OnSelectionChange)
        OnSelectionChange(this, true);
}

// Turns the control's current selection, or its bare caret, into a list entry and then clears the
// selection. The caret of the new entry stands at the lower end of the range, whichever way the
// selection was made.
void TQXCustomMemo::AddSelectionAsMultiSelection(bool bRedraw, bool bFireEvent)
{
    if (FAllowMultiEditMode) {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        OrderPoints(sx, sy, ex, ey, false);
        if (!SelectionExists()) {
            AddMultiCursorPos(FCurX, FCurY, FCurX, FCurY, FCurX, FCurY, bFireEvent);
        } else {
            const int count = FLines->Count();
            // A selection may end on the row after the last one; it is pulled back to the end of
            // the last row, because the text positions are computed from existing rows.
            if (count > 0 && ey >= count) {
                ey = count - 1;
                ex = FLines->GetLineLength(ey);
            }
            auto& list = FMultiCursorList;
            // A second click on a block of whole rows takes the caret that starts there away.
            const auto it =
                sx == 0 && ex == 0 && sy != ey
                    ? std::find_if(list.begin(), list.end(),
                                   [&](const TMultiCursorPos& c) {
                                       // With a block from row 3 to row 5, this matches an entry
                                       // starting on row 3 and also one spanning rows 2 to 4,
                                       // since row 3 lies within it. The end row itself does not
                                       // count.
                                       return c.aSelStartY == sy || (c.aSelStartY <= sy && sy < c.aSelEndY);
                                   })
                    : list.end();
            if (it != list.end())
                list.erase(it);
            else
                AddMultiCursorPos(ex, ey, sx, sy, ex, ey, bFireEvent);
        }
        ClearSelection(false);
        // The mode is entered only with at least one caret: the removal above may have emptied the
        // list.
        if (!FMultiCursorList.empty())
            FMultiEditMode = true;
        if (bRedraw)
            Invalidate();
    }
    if (bFireEvent && OnSelectionChange)
        OnSelectionChange(this, true);
}

void TQXCustomMemo::ExitMultiEditMode()
{
    if (!FMultiEditMode) {
        // Carets kept without the mode are nobody's: leaving it leaves none behind.
        FMultiCursorList.clear();
        return;
    }
    // The range to wrap again is read from the first and last entry, so this has to happen before
    // the list is cleared. The first entry's selection may start above its caret, hence the
    // smaller of its two rows.
    if (FWordWrap && !FMultiCursorList.empty()) {
        const TMultiCursorPos& first = FMultiCursorList.front();
        InvalidateWrap(std::min(first.aSelStartY, first.aSelEndY), FMultiCursorList.back().aCurY, true, true,
                       false);
    }
    FMultiCursorList.clear();
    FMultiEditMode = false;
    FMultiCursorTimer->SetEnabled(false);
    ShowCaret(true);
    Invalidate();
    if (OnSelectionChange)
        OnSelectionChange(this, true);
}

// --- lending a caret to the control ------------------------------------------------------------

void TQXCustomMemo::ClampPosition(int& x, int& y) const
{
    // The row comes first because the limit for the column is the length of that row. The inner
    // max keeps the upper bound at 0 for an empty text, where Count() - 1 would be below the lower
    // bound. Without confinement a column beyond the row's end is kept as virtual space.
    y = std::clamp(y, 0, std::max(FLines->Count() - 1, 0));
    x = std::max(x, 0);
    if (CaretConfinedToText())
        x = std::min(x, FLines->GetLineLength(y));
}

void TQXCustomMemo::ClampCarets()
{
    // Edits made at the control's caret alone may have left carets behind the text's end.
    for (TMultiCursorPos& c : FMultiCursorList) {
        ClampPosition(c.aCurX, c.aCurY);
        ClampPosition(c.aSelStartX, c.aSelStartY);
        ClampPosition(c.aSelEndX, c.aSelEndY);
    }
}

// Writes the fields directly instead of going through the caret setters. An entry stores no goal
// column, so FOldCurX is derived from its caret; otherwise an up or down step would aim at the
// column of the caret lent before.
void TQXCustomMemo::LendCaret(const TMultiCursorPos& c)
{
    FCurX = c.aCurX;
    FCurY = c.aCurY;
    FSelStartX = c.aSelStartX;
    FSelStartY = c.aSelStartY;
    FSelEndX = c.aSelEndX;
    FSelEndY = c.aSelEndY;
    FOldCurX = TextLength(FCurY, FCurX, false, false);
}

// The counterpart of LendCaret. It leaves aSelectMode alone, because the right value depends on
// the command; callers that change it do so afterwards.
void TQXCustomMemo::TakeCaret(TMultiCursorPos& c) const
{
    c.aCurX = FCurX;
    c.aCurY = FCurY;
    c.aSelStartX = FSelStartX;
    c.aSelStartY = FSelStartY;
    c.aSelEndX = FSelEndX;
    c.aSelEndY = FSelEndY;
}

// --- moving and selecting ------------------------------------------------------------------------

void TQXCustomMemo::MultiEditMoveEach(const std::function<void()>& Move, bool bSelecting)
{
    ClampCarets();
    for (TMultiCursorPos& c : FMultiCursorList) {
        LendCaret(c);
        // ExtendsSelection demands that the caret stands where the last selection update left it.
        // Setting that point to the lent caret makes a Shift move extend this entry's selection;
        // with the previous caret's point still in place it would be cleared instead.
        FPrevSelX = FCurX;
        FPrevSelY = FCurY;
        Move();
        TakeCaret(c);
        c.aSelectMode = bSelecting || SelectionExists();
    }
    Invalidate();
}

void TQXCustomMemo::MultiEditMoveCursors(int dx, int dy, TShiftState Shift, bool bSkipWordSymbols,
                                         bool bOnlyBeginningOfWord)
{
    // The timer stays off while the control's own caret jumps from entry to entry and is switched
    // on again after the last one.
    FMultiCursorTimer->SetEnabled(false);
    MultiEditMoveEach(
        [&] {
            MoveCursor(dx, dy, Shift, bSkipWordSymbols, bOnlyBeginningOfWord, false);
            FOldCurX = TextLength(FCurY, FCurX, false, false);
        },
        false);
    FMultiCursorTimer->SetEnabled(true);
}

void TQXCustomMemo::MultiEditSelectHomeEnd(bool bHome)
{
    MultiEditMoveEach([&] { bHome ? GoHome(ssShift, true) : GoEnd(ssShift, true); }, true);
}

void TQXCustomMemo::MultiEditSelectWord(bool bForward, bool bSkipWordSymbols, bool bOnlyBeginningOfWord,
                                        bool bDeleteWord)
{
    MultiEditMoveEach(
        [&] {
            // Shift with Ctrl leads MoveCursor into its word branch, where only the sign of dx
            // counts. The delete variant exists for rightward moves only, and bOnlyBeginningOfWord
            // takes precedence over it.
            MoveCursor(bForward ? 1 : -1, 0, ssShift | ssCtrl, bSkipWordSymbols, bOnlyBeginningOfWord,
                       bForward && bDeleteWord);
        },
        true);
}

// --- the edit walk -------------------------------------------------------------------------------

void TQXCustomMemo::AddMultiEditMarker(std::unique_ptr<zelvo::MultiEditMarkerUndo> Marker)
{
    // A marker changes no text: it has an empty string and equal start and end positions. It is
    // given the caret list as it stands at the call, so the start marker gets the carets before
    // the edits and the end marker those after them.
    Marker->SetUndoData(UndoView(), FCurX, FCurY, FCurX, FCurY, u"", false);
    Marker->SetCursorList(FMultiCursorList);
    FUndoList->Add(std::move(Marker));
}

// MultiEditRun compares this row's length before the edit with the caret row's length after it.
// Deleting a selection pulls the rest of its lower row up to the caret, and Delete at a row's end
// does the same with the next row.
int TQXCustomMemo::TailRowOfCaret(bool bDeleteAtRowEnd) const
{
    // The row whose text after the edit point the carets further on stand in.
    int row = FCurY;
    if (SelectionExists())
        row = std::max(FSelStartY, FSelEndY);
    else if (bDeleteAtRowEnd && FCurX >= FLines->GetLineLength(FCurY) && FCurY + 1 < FLines->Count())
        row = FCurY + 1;
    return row;
}

// Runs Edit once for each caret from the top down, between a start and an end marker. When the
// mode tracks, each edit's change in row count and row length is added to the carets that follow,
// whose stored positions still refer to the text before the command.
void TQXCustomMemo::MultiEditRun(const std::function<void(std::size_t Index)>& Edit, TCaretBookkeeping Shift)
{
    if (FMultiCursorList.empty())
        return;
    ClampCarets();
    auto start = std::make_unique<TMultiEditStartUndo>();
    // Ownership goes to the undo list on the next line; this pointer serves only for the
    // comparison after the walk.
    const TUndo* startRecord = start.get();
    AddMultiEditMarker(std::move(start));
    {
        zelvo::DetachLinesScope detached(*this);
        int lineShift = 0, charShift = 0;
        int prevStartY = -1, prevEndY = -1, prevCurY = -1;
        for (std::size_t i = 0; i < FMultiCursorList.size(); ++i) {
            LendCaret(FMultiCursorList[i]);
            const bool tracked = Shift == cbTrack || Shift == cbDeleteChar;
            if (tracked) {
                // Rows are shifted before the columns, because the previous rows below are already
                // in coordinates after the edit. Columns move only for an end that shares its row
                // with the previous caret's edit.
                FSelStartY += lineShift;
                FSelEndY += lineShift;
                FCurY += lineShift;
                if (FSelStartY == prevStartY)
                    FSelStartX += charShift;
                if (FSelEndY == prevEndY)
                    FSelEndX += charShift;
                if (FCurY == prevCurY)
                    FCurX += charShift;
                // Once a caret stands on other rows than the previous one, or its selection spans
                // rows, the column shift gathered so far no longer applies to what follows. It is
                // reset only after this caret's own ends have used it.
                if (FSelStartY != FSelEndY ||
                    (FSelStartY != prevStartY && FSelEndY != prevEndY && FCurY != prevCurY))
                    charShift = 0;
            }
            // Positions that an earlier caret's edit swallowed stay inside the text.
            ClampPosition(FCurX, FCurY);
            ClampPosition(FSelStartX, FSelStartY);
            ClampPosition(FSelEndX, FSelEndY);
            FOldCurX = TextLength(FCurY, FCurX, false, false);
            const int tail = TailRowOfCaret(Shift == cbDeleteChar);
            int before = FLines->GetLineLength(tail);
            // With a row of length 3 and the caret at column 7, typing one char gives length 8.
            // Counting from 7 yields a shift of 1 for the next caret on that row; counting from 3
            // would yield 5.
            if (tail == FCurY && FCurX > before)
                before = FCurX; // virtual space is filled up to the caret first
            const int rowsBefore = FLines->Count();
            Edit(i);
            // Edit may have shortened the list, so the index is checked again and the entry is
            // looked up only now, not before the call.
            if (i >= FMultiCursorList.size())
                break;
            TMultiCursorPos& entry = FMultiCursorList[i];
            if (Shift != cbNone) {
                TakeCaret(entry);
                if (tracked)
                    entry.aSelectMode = false;
            }
            if (!tracked)
                continue;
            // Typing one char at columns 2 and 5 of a row of length 10: the first edit makes it
            // 11, so the second caret is lent at 6. Deleting at the end of "ab" above "cdef" gives
            // one row less and 6 - 4 = 2, which puts a caret from column 1 of the lower row at
            // column 3 of the joined one.
            lineShift += FLines->Count() - rowsBefore;
            charShift += FLines->GetLineLength(FCurY) - before;
            prevStartY = FSelStartY;
            prevEndY = FSelEndY;
            prevCurY = FCurY;
        }
    }
    ClampCarets();
    // Newer records go in front, so a start marker still at index 0 means that no edit has
    // recorded anything.
    if (FUndoList->Count() > 0 && FUndoList->Pos() == 0 && FUndoList->Get(0) == startRecord)
        FUndoList->Delete(0); // nothing changed: no empty step to undo
    else
        AddMultiEditMarker(std::make_unique<TMultiEditEndUndo>());
    Invalidate();
}

// --- the edit family ----------------------------------------------------------------------------

void TQXCustomMemo::MultiEditInsertChar(std::u16string_view Ch)
{
    // The copy keeps the typed text independent of the caller's buffer while the edits run one
    // after another.
    const std::u16string typed(Ch);
    MultiEditRun([&](std::size_t) { InsertCharacter(typed); }, cbTrack);
}

void TQXCustomMemo::MultiEditOverwriteChar(std::u16string_view Ch)
{
    const std::u16string typed(Ch);
    MultiEditRun([&](std::size_t) { OverwriteCharacter(typed); }, cbTrack);
}

void TQXCustomMemo::MultiEditBackspace()
{
    MultiEditRun([&](std::size_t) { Backspace(); }, cbTrack);
}

void TQXCustomMemo::MultiEditDeleteChar(int OldX, int OldY)
{
    MultiEditRun([&](std::size_t) { DeleteChar(OldX, OldY); }, cbDeleteChar);
}

void TQXCustomMemo::MultiEditDelete()
{
    // MultiEditRun would return at once for an empty list, but the wrap, the repaint and the event
    // below would still run.
    if (FMultiCursorList.empty())
        return;
    MultiEditRun([&](std::size_t) { DeleteSelection(false, true, true, true); }, cbTrack);
    if (FWordWrap || FForceWrap)
        InvalidateWrap(0, FLines->Count() - 1, true, true, false);
    FUpdate = true;
    FUpdateFolding = true;
    ClearLineStylesFrom(0);
    FLetRefresh = true;
    LinesChanged(true, false, true);
    FUpdate = false;
    if (OnSelectionChange)
        OnSelectionChange(this, true);
}

void TQXCustomMemo::MultiEditEnterPress()
{
    if (FMultiCursorList.empty())
        return;
    MultiEditRun([&](std::size_t) { EnterPress(); }, cbTrack);
    if (OnSelectionChange)
        OnSelectionChange(this, true);
}

void TQXCustomMemo::MultiEditPaste(const std::u16string& wc)
{
    // Each caret receives the whole text; only the smart paste below deals out single lines.
    MultiEditRun([&](std::size_t) { InsertText(wc, false); }, cbTrack);
}

void TQXCustomMemo::MultiEditSmartPasteText(const std::u16string& str, bool bInsertAtBOL, bool bForce)
{
    // One line per caret when the counts match, each without its leading blanks.
    std::vector<std::u16string> lines;
    int count = 1;
    for (std::size_t i = 0; i < str.size(); ++i) {
        // Skipping to the LF makes a CR LF pair count as one break: "a\r\nb" gives two lines. The
        // splitting loop below treats the pair the same way.
        if (str[i] == u'\r' && i + 1 < str.size() && str[i + 1] == u'\n')
            ++i;
        if (str[i] == u'\r' || str[i] == u'\n')
            ++count;
    }
    if (count == static_cast<int>(FMultiCursorList.size())) {
        std::u16string line;
        for (std::size_t i = 0; i < str.size(); ++i) {
            const char16_t c = str[i];
            if (c != u'\r' && c != u'\n') {
                line += c;
                continue;
            }
            if (c == u'\r' && i + 1 < str.size() && str[i + 1] == u'\n')
                ++i;
            lines.push_back(std::move(line));
            // A moved-from string has an unspecified content, so it is cleared before the next
            // line is collected.
            line.clear();
        }
        if (!line.empty())
            lines.push_back(std::move(line));
        // For a line of blanks alone the search returns npos; the min turns that into the line's
        // length, and the line becomes empty.
        for (auto& l : lines)
            l.erase(0, std::min(l.find_first_not_of(u"\t \u00A0"), l.size()));
    }
    // With two carets and "a\r\nb" the first gets "a" and the second "b". When the counts differ,
    // lines is empty and each caret gets the full text.
    MultiEditRun(
        [&](std::size_t i) { SmartPasteText(i < lines.size() ? lines[i] : str, bInsertAtBOL, bForce); },
        cbTrack);
}

void TQXCustomMemo::MultiEditChangeCase(TCaseType ctype)
{
    // cbNone leaves the list entries as they were, whatever SelToCase does to the lent caret, so
    // the selections remain for a further command.
    MultiEditRun([&](std::size_t) { SelToCase(ctype); }, cbNone);
}

void TQXCustomMemo::MultiEditIndent()
{
    // cbKeep stores the caret and selection that the edit leaves but keeps aSelectMode, so the
    // block can be indented again. No row or column shift is passed on to later carets.
    MultiEditRun([&](std::size_t) { IndentSelectedBlock(false); }, cbKeep);
}

void TQXCustomMemo::MultiEditUnIndent()
{
    MultiEditRun([&](std::size_t) { UnIndentSelectedBlock(false); }, cbKeep);
}

// --- the text of all selections ----------------------------------------------------------------------

std::u16string TQXCustomMemo::GetMultiCursorSelText()
{
    // Each stored range is put into the control's selection fields so that Selection() can read
    // it. A CR LF goes between two texts only when the first does not already end in a break:
    // "ab", an empty selection and "cd" give "ab\r\ncd", without a blank row between.
    std::u16string result;
    if (!CanCopy())
        return result;
    ClampCarets();
    for (const TMultiCursorPos& c : FMultiCursorList) {
        FSelStartX = c.aSelStartX;
        FSelStartY = c.aSelStartY;
        FSelEndX = c.aSelEndX;
        FSelEndY = c.aSelEndY;
        const std::u16string text = Selection();
        if (result.empty())
            result = text;
        else if (result.back() == u'\n' || result.back() == u'\r')
            result += text;
        else
            result += u"\r\n" + text;
    }
    return result;
}
