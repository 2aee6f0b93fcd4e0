// Soft word wrap: a line wider than the wrap width is stored as its first row and continuation
// rows marked Wrapped, so painting, scrolling and the caret work on rows while the undo list and
// saved files see lines. After an edit only the edited line is laid out again; a width, font or
// mode change lays out the whole document in one pass over the rows.
#include "editor/QXMemo.h"

#include "editor/QXMemoEditScope.h"
#include "platform/Surface.h"
#include "platform/SurfaceScript.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/RowCut.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

using zelvo::kMinWrapColumns;
// A window narrower than this many columns is repainted, not wrapped to.
constexpr int kNarrowWindowColumns = 16;
constexpr int kBinaryRowChars = 80;
// Continuation rows give up at most this many columns (cells) to the line's indentation.
constexpr int kMaxIndentColumns = 4;
// Hard-wrapped lines take at most this much of the line's leading white space.
constexpr std::size_t kMaxHardWrapIndent = 8;
constexpr int kMaxForcewrapLength = 16384;
// Wrapping at the margin needs a margin at least this far out; else the margin goes to 80.
constexpr int kMinWrapMargin = 16;

// The wrap's own state for its duration: a second wrap is refused, the buffer reports no
// changes and (for the whole document) nothing is painted; all of it ends with the wrap, also
// when the wrap fails.
class WrapRun {
public:
    WrapRun(bool& running, bool& suspendPainting, bool whole)
        : running_(running), suspend_(suspendPainting), oldSuspend_(suspendPainting)
    {
        running_ = true;
        if (whole)
            suspend_ = true;
    }
    ~WrapRun()
    {
        running_ = false;
        suspend_ = oldSuspend_;
    }
    WrapRun(const WrapRun&) = delete;
    WrapRun& operator=(const WrapRun&) = delete;

private:
    bool& running_;
    bool& suspend_;
    bool oldSuspend_;
};

// The buffer reports no change while rows are rewritten; whoever listened before (a replay
// that detached the control's handler, say) listens again afterwards.
class QuietLines {
public:
    explicit QuietLines(TQXMemoStrings& lines) : lines_(lines), handler_(std::move(lines.OnChange))
    {
        lines_.OnChange = nullptr;
    }
    ~QuietLines() { lines_.OnChange = std::move(handler_); }
    QuietLines(const QuietLines&) = delete;
    QuietLines& operator=(const QuietLines&) = delete;

private:
    TQXMemoStrings& lines_;
    TNotifyEvent handler_;
};

bool HasTab(std::u16string_view s)
{
    return s.find(u'\t') != std::u16string_view::npos;
}

// A line the column method leaves as one row, without walking it: at most limit characters
// and, where the row is measured in columns, TABs and all after the first character within
// limit - 1 columns. A character from where combining marks and complex scripts begin may
// draw wider than a cell: such a line is measured.
bool FitsOneColumnRow(std::u16string_view line, int limit, bool visual, int tabSize);

// The columns s takes, TABs to their stops.
int VisualColumns(std::u16string_view s, int tabSize)
{
    int columns = 0;
    for (const char16_t c : s)
        columns = c == u'\t' && tabSize > 0 ? (columns / tabSize + 1) * tabSize : columns + 1;
    return columns;
}

bool FitsOneColumnRow(std::u16string_view line, int limit, bool visual, int tabSize)
{
    if (static_cast<int>(line.size()) > limit)
        return false;
    bool tab = false;
    for (const char16_t c : line) {
        if (c >= 0x0300)
            return false;
        tab |= c == u'\t';
    }
    return !tab || !visual || VisualColumns(line.substr(1), tabSize) <= limit - 1;
}

// What a load adds to the longest line it read for the control's horizontal extent.
constexpr int kLoadSlack = 100;

} // namespace

// --- rows and lines ------------------------------------------------------------------------------

bool TQXCustomMemo::GetWrapped(int row) const
{
    return FLines->GetWrapped(row);
}

void TQXCustomMemo::SetWrapped(int row, bool Value)
{
    if (row < 0 || row >= FLines->Count() || FLines->GetWrapped(row) == Value)
        return;
    FLines->GetLineAttribute(row)->SetWrapped(Value);
}

int TQXCustomMemo::GetWrapStartLine(int row) const
{
    if (FLines->Count() == 0)
        return 0;
    row = std::clamp(row, 0, FLines->Count() - 1);
    while (row > 0 && FLines->GetWrapped(row))
        --row;
    return row;
}

int TQXCustomMemo::GetRealLine(int row) const
{
    return FLines->GetRealLine(row);
}

int TQXCustomMemo::GetUnwrappedLine(int row, int line, int anchor) const
{
    if (!(FWordWrap || FForceWrap) || HardWrapInForce())
        return row;
    int count = 0;
    for (int r = std::max(anchor, 0); r <= row && r < FLines->Count(); ++r)
        if (!FLines->GetWrapped(r))
            ++count;
    return std::max(line + count - 1, 0);
}

int TQXCustomMemo::FindRealLine(int line, int line0, int anchor) const
{
    if (!(FWordWrap || FForceWrap) || HardWrapInForce())
        return line;
    const int count = FLines->Count();
    int current = line0;
    int r = std::clamp(anchor, 0, std::max(count - 1, 0));
    while (r + 1 < count && current < line) {
        ++r;
        if (!FLines->GetWrapped(r))
            ++current;
    }
    return GetWrapStartLine(r);
}

void TQXCustomMemo::GetUnwrappedPos(int& column, int& row) const
{
    FLines->GetUnwrappedPos(column, row);
}

void TQXCustomMemo::GetUnwrappedLinePos(int& row) const
{
    int column = 0;
    FLines->GetUnwrappedPos(column, row);
}

void TQXCustomMemo::GetWrappedPos(int& column, int& line) const
{
    FLines->GetWrappedPos(column, line);
}

void TQXCustomMemo::GetWrappedPos(int& column1, int& column2, int& line) const
{
    const int before = column1;
    FLines->GetWrappedPos(column1, line);
    column2 -= before - column1;
}

void TQXCustomMemo::TextOffset(int column, int row, int& offset, int firstRow) const
{
    offset = 0;
    const int count = FLines->Count();
    if (count == 0)
        return;
    row = std::clamp(row, 0, count - 1);
    for (int r = std::max(firstRow, 0); r < row; ++r) {
        offset += FLines->GetLineLength(r);
        if (!FBinaryMode && !FLines->GetWrapped(r + 1))
            offset += 2;
    }
    offset += std::clamp(column, 0, FLines->GetLineLength(row));
}

void TQXCustomMemo::LinePosFromOffset(int offset, int firstRow, int& row, int& column) const
{
    const int count = FLines->Count();
    row = std::clamp(firstRow, 0, std::max(count - 1, 0));
    column = 0;
    if (count == 0)
        return;
    int before = 0; // the offset of the row's first character
    for (;; ++row) {
        const int length = FLines->GetLineLength(row);
        if (row + 1 >= count) {
            column = std::clamp(offset - before, 0, length);
            return;
        }
        const int sum = before + length + (!FBinaryMode && !FLines->GetWrapped(row + 1) ? 2 : 0);
        if (sum > offset) {
            column = std::clamp(offset - before, 0, length);
            return;
        }
        before = sum;
    }
}

// --- settings ------------------------------------------------------------------------------------

void TQXCustomMemo::SetForcewrapLength(int Value)
{
    FForcewrapLength = std::clamp(Value, kMinWrapColumns + 1, kMaxForcewrapLength);
    FBuffer.assign(static_cast<std::size_t>(FForcewrapLength + 10), u' ');
    FFindBuf.assign(static_cast<std::size_t>(FForcewrapLength + 100), u' ');
    FMeasureBuffer.reserve(static_cast<std::size_t>(ScratchCapacity()));
}

void TQXCustomMemo::SetWrapAtColumn(bool Value)
{
    FWrapAtColumn = Value;
    if (Value)
        FWrapAtRightMargin = false;
}

void TQXCustomMemo::SetWrapAtRightMargin(bool Value)
{
    FWrapAtRightMargin = Value;
    if (Value)
        FWrapAtColumn = false;
}

void TQXCustomMemo::SetHardWrapAtRightMargin(bool Value)
{
    FHardWrapAtRightMargin = Value && !FBinaryMode && (FWrapAtRightMargin || FWrapAtColumn);
}

// --- laying out one line -------------------------------------------------------------------------

bool TQXCustomMemo::HardWrapInForce() const
{
    // Forced cuts of over-long lines stay soft: only word wrap breaks lines for real.
    return FHardWrapAtRightMargin && FWordWrap && !FBinaryMode;
}

bool TQXCustomMemo::WrapFollowsWindow() const
{
    return FWordWrap && !FBinaryMode;
}

void TQXCustomMemo::LayoutWrappedLine(std::u16string_view Line, int Visible, std::vector<int>& Lengths)
{
    Lengths.clear();
    if (Line.empty()) {
        Lengths.push_back(0);
        return;
    }
    if (FBinaryMode) {
        ColumnWrapRows(Line, kBinaryRowChars, true, Lengths);
        return;
    }
    if (FForceWrap && !FWordWrap) {
        ColumnWrapRows(Line, FForcewrapLength, true, Lengths);
        return;
    }
    const bool measured = FWrapAtComplexBreakpoints || !FMonospacedFont;
    // Most lines are short plain text: one row, known from one look at their characters.
    if (!measured && FitsOneColumnRow(Line, ColumnRowLimit(Visible, false), !FWrapAtColumn, FTabSize)) {
        Lengths.push_back(static_cast<int>(Line.size()));
        return;
    }
    if (measured || zelvo::IsComplexText(Line))
        PixelWrapRows(Line, Visible, Lengths);
    else
        ColumnWrapRows(Line, Visible, false, Lengths);
}

int TQXCustomMemo::ColumnRowLimit(int Width, bool bFixed) const
{
    if (bFixed)
        return std::max(Width - 1, kMinWrapColumns) + 1;
    if (FWrapAtColumn)
        return zelvo::WrapAtColumnChars(FWrapAtColumnValue);
    const int b = FWrapAtRightMargin ? FRightMargin - 1 : FShowDocumentMap ? Width : Width - 1;
    return std::max(b, kMinWrapColumns) + 1;
}

void TQXCustomMemo::ColumnWrapRows(std::u16string_view Line, int Width, bool bFixed,
                                   std::vector<int>& Lengths)
{
    const int length = static_cast<int>(Line.size());
    const bool visual = !bFixed && !FWrapAtColumn;
    // Characters after a row's first one: a count, or in the visual modes columns.
    const int n = ColumnRowLimit(Width, bFixed) - 1;
    // Most lines fit one row: no walk over their columns, or one walk over their TABs.
    if (length <= n + 1 && (!visual || VisualColumns(Line.substr(1), FTabSize) <= n)) {
        Lengths.push_back(length);
        return;
    }
    const bool indented = FIndentWrappedLines && !FBinaryMode;
    const int cell = std::max(FCellSize.W, 1);
    // A continuation row is shown after its line's indent, less a cell; one that hard wrap
    // makes a line of takes the indent as text, and gives up all of it.
    const int e = indented ? std::clamp(FLines->IndentPixelsOf(Line) / cell - (HardWrapInForce() ? 0 : 1), 0,
                                        kMaxIndentColumns)
                           : 0;
    int width = n;
    for (int p = 0; p < length;) {
        int end = p + 1 + (visual ? ToRealStringPos(width, Line, p + 1, -1) : n);
        if (end >= length) {
            end = length;
        } else if (!bFixed && !FWrapAtAbsoluteMargin) {
            const int row = end - p;
            const int margin = row - (p > 0 ? e : 0);
            const int window = row - 1 > 19 ? 20 : row - 2;
            end = p + FindLineBreakFromString(Line.substr(static_cast<std::size_t>(p)), margin, window);
        }
        end = zelvo::SoundRowEnd(Line, p, end);
        Lengths.push_back(end - p);
        p = end;
        if (indented && e > 0) {
            width = n - e;
            if (width < kMinWrapColumns) {
                width = kMinWrapColumns;
                FWordWrapHScroll = true;
            }
        }
    }
}

void TQXCustomMemo::PixelWrapRows(std::u16string_view Line, int Visible, std::vector<int>& Lengths)
{
    const int length = static_cast<int>(Line.size());
    const int cell = std::max(FCellSize.W, 1);
    const int visible = Visible;
    int W = FWrapAtRightMargin ? (FRightMargin - 1) * cell
            : FShowDocumentMap ? visible * cell
                               : (visible - 1) * cell;
    W = std::max(W, kMinWrapColumns * cell);
    const int W0 = W;
    const bool indented = FIndentWrappedLines && !FBinaryMode;
    const int indent = std::min(FLines->IndentPixelsOf(Line), kMaxIndentColumns * cell);
    FBmpOut->SetFont(FCanvasFont);
    for (int p = 0; p < length;) {
        const std::u16string_view rest = Line.substr(static_cast<std::size_t>(p));
        std::u16string_view segment;
        int fit = 0;
        if (FWrapAtColumn) {
            const int chars = zelvo::WrapAtColumnChars(FWrapAtColumnValue);
            segment = rest.substr(0, static_cast<std::size_t>(2 * chars));
            fit = std::min(chars, static_cast<int>(segment.size()));
            if (p > 0 && indented)
                fit -= indent / cell;
        } else {
            segment = rest.substr(0, static_cast<std::size_t>(std::max(W / cell * 3, 1)));
            if (HasTab(segment)) {
                const std::u16string copy(segment);
                fit = FBmpOut->TextFit(zelvo::TabsAsLetters(segment, FTabSize), W);
                fit = ToRealCursorPos(-1, fit, &copy);
            } else {
                fit = FBmpOut->TextFit(segment, W);
            }
        }
        fit = std::clamp(fit, 0, static_cast<int>(segment.size()));
        if (static_cast<int>(segment.size()) > fit && fit > 0 && !FWrapAtAbsoluteMargin) {
            if (FWrapAtComplexBreakpoints &&
                zelvo::IsComplexText(segment.substr(0, static_cast<std::size_t>(fit)))) {
                std::u16string copy(segment);
                fit = FindLineBreak(copy, fit + 1, visible < kNarrowWindowColumns ? 4 : 15);
            } else {
                fit = PixelRowBreak(segment, fit);
            }
        }
        const int end = zelvo::SoundRowEnd(Line, p, std::min(p + fit, length));
        Lengths.push_back(end - p);
        p = end;
        if (indented) {
            if (indent > 0)
                W = W0 - indent;
            if (W < kMinWrapColumns * cell) {
                W = kMinWrapColumns * cell;
                FWordWrapHScroll = true;
            }
        }
    }
}

// --- the engine ------------------------------------------------------------------------------------

int TQXCustomMemo::WrapLine(int row, bool bAllowHardWrap)
{
    if (FLines->Count() == 0 || FOpeningFile || !(FWordWrap || FForceWrap) ||
        ((FChangeHistoryUndo || FChangeHistoryRedo) && FHardWrapAtRightMargin))
        return 0;
    const int first = GetWrapStartLine(row);
    int rows = 0;
    const std::u16string line = FLines->GetUnwrappedLine(first, rows);
    if (line.empty())
        return 0;
    std::vector<int> lengths;
    LayoutWrappedLine(line, VisiblePosCount(), lengths);
    if (bAllowHardWrap && HardWrapInForce()) {
        HardWrapLine(first, line, lengths);
        return 0;
    }
    OpenFoldsOnRelaidRows(first, rows, line, lengths);
    return FLines->RelayLine(first, lengths);
}

void TQXCustomMemo::OpenFoldsOnRelaidRows(int First, int oldRows, std::u16string_view Line,
                                          const std::vector<int>& Lengths)
{
    // The fold scan marks a tag's fold on the row the tag starts on, which may be a
    // continuation row. Such a row that goes, or that takes other text, takes its marks with
    // it or keeps them beside text they no longer name: a closed fold it heads would leave
    // the rows below hidden under no closed head, so it is opened first.
    std::size_t at = 0;
    std::u16string scratch;
    for (int k = 0; k < oldRows; ++k) {
        const std::size_t length = k < static_cast<int>(Lengths.size())
                                       ? static_cast<std::size_t>(Lengths[static_cast<std::size_t>(k)])
                                       : 0;
        const bool same = k < static_cast<int>(Lengths.size()) && at <= Line.size() &&
                          FLines->Read(First + k, scratch) == Line.substr(at, length);
        at += length;
        if (k > 0 && !same)
            OpenClosedFold(First + k);
    }
}

void TQXCustomMemo::HardWrapLine(int First, const std::u16string& Line, const std::vector<int>& Lengths)
{
    if (Lengths.size() < 2)
        return;
    std::u16string indent;
    if (FIndentWrappedLines)
        indent = std::u16string(TQXMemoStrings::LeadingBlanksOf(Line).substr(0, kMaxHardWrapIndent));
    // The caret keeps its character: every break before it moves it on by the break and indent.
    int caret = -1;
    if (FCurY >= First)
        TextOffset(FCurX, FCurY, caret, First);
    std::u16string rest;
    int at = Lengths[0];
    int shift = 0;
    for (std::size_t k = 1; k < Lengths.size(); ++k) {
        rest += u"\r\n";
        rest += indent;
        if (caret >= at)
            shift += 2 + static_cast<int>(indent.size());
        rest.append(Line, static_cast<std::size_t>(at), static_cast<std::size_t>(Lengths[k]));
        at += Lengths[k];
    }
    const int last = First + FLines->GetWrappedLineCount(First) - 1;
    // The first row's end, within the line's rows when a forced width cut it.
    int startRow = First, startX = Lengths[0];
    while (startRow < last && startX > FLines->GetLineLength(startRow)) {
        startX -= FLines->GetLineLength(startRow);
        ++startRow;
    }
    const int endX = FLines->GetLineLength(last);
    PlaceCaretAndSelection(endX, last, startX, startRow, endX, last);
    InsertSelection(rest);
    if (caret >= 0) {
        int row = 0, column = 0;
        LinePosFromOffset(caret + shift, First, row, column);
        SetTextCursor(column, row, true);
    }
}

void TQXCustomMemo::InvalidateWrap(int from, int last, bool bRepaint, bool bAllowHardWrap, bool bWrapAll)
{
    const int count = FLines->Count();
    if (FInvalidatingWrap || count == 0 || FOpeningFile || !(FWordWrap || FForceWrap))
        return;
    if (FBinaryMode)
        bAllowHardWrap = false;
    // A narrow window only repaints; a forced width does not depend on the window.
    if (WrapFollowsWindow() && VisiblePosCount() < kNarrowWindowColumns) {
        Invalidate();
        return;
    }
    if (last < 0 || last >= count)
        last = count - 1;
    from = std::clamp(from, 0, last);
    const bool hard = bAllowHardWrap && HardWrapInForce();
    // With hard wrap rows are lines: nothing is cut softly, lines break for real as they grow.
    if (HardWrapInForce() && !hard) {
        if (bRepaint)
            Invalidate();
        return;
    }
    const bool whole = bWrapAll || (from == 0 && last == count - 1);

    {
        // The thread must be parked before the rows change under it, and stay so until the
        // rows are whole again.
        const zelvo::HaltThreadScope halt(*this);
        const WrapRun run(FInvalidatingWrap, FSuspendPainting, whole);
        const QuietLines quiet(*FLines);

        const int s = GetWrapStartLine(from);
        // Positions at or below s are kept as character offsets from s; rows above s do not move.
        struct Kept {
            int* x;
            int* y;
            int offset;
        };
        std::vector<Kept> kept;
        auto keep = [&](int& x, int& y) {
            if (y >= s) {
                int offset = 0;
                TextOffset(x, y, offset, s);
                kept.push_back({&x, &y, offset});
            }
        };
        int caretX = FCurX, caretY = FCurY;
        if (!hard) {
            // An empty selection too: its ends must not stay on rows that go.
            keep(caretX, caretY);
            keep(FSelStartX, FSelStartY);
            keep(FSelEndX, FSelEndY);
        }
        const int rowsBefore = FLines->Count();
        int end = last;
        if (whole && !hard) {
            const int visible = VisiblePosCount();
            // Closed folds headed on continuation rows that the new layout moves are opened
            // first (OpenFoldsOnRelaidRows); only their lines are laid out twice.
            for (int row = 1; row < FLines->Count(); ++row) {
                const TAttribute& a = FLines->ReadLineAttribute(row);
                if (!FLines->GetWrapped(row) || !(IsClosedNode(a) || IsClosedRegion(a)))
                    continue;
                const int first = GetWrapStartLine(row);
                int rows = 0;
                const std::u16string line = FLines->GetUnwrappedLine(first, rows);
                std::vector<int> lengths;
                LayoutWrappedLine(line, visible, lengths);
                OpenFoldsOnRelaidRows(first, rows, line, lengths);
            }
            FLines->RelayAllLines([this, visible](std::u16string_view line, std::vector<int>& lengths) {
                LayoutWrappedLine(line, visible, lengths);
            });
            FWrapColumns = visible;
            end = FLines->Count() - 1;
        } else {
            for (int row = s; row <= end && row < FLines->Count();) {
                end += WrapLine(row, bAllowHardWrap);
                row += FLines->GetWrappedLineCount(row);
            }
        }
        end = std::min(end, FLines->Count() - 1);
        // Links cross the new soft-wrap points; the row scan of the lexer does not see them all.
        int linkEnd = end;
        while (linkEnd + 1 < FLines->Count() && FLines->GetWrapped(linkEnd + 1))
            ++linkEnd;
        UrlCheckRows(s, linkEnd);
        for (const Kept& k : kept)
            LinePosFromOffset(k.offset, s, *k.y, *k.x);
        FLetRefresh = true;
        if (whole)
            ResetTopLine();
        const bool rowsChanged = FLines->Count() != rowsBefore;

        if (bRepaint) {
            if (!FForceWrap && !FWrapAtRightMargin && !FWrapAtColumn && FLeftCol != 0)
                FLeftCol = 0;
            if (!rowsChanged) {
                while (end + 1 < FLines->Count() && FLines->GetWrapped(end + 1))
                    ++end;
                InvalidateLines(s, end);
            } else {
                ClearLineStylesFrom(s);
                LinesChanged(false, false, true);
                SetUpdateFolding(true);
                FDoThreadInvalidate = true;
            }
        } else if (rowsChanged) {
            ClearLineStylesFrom(s);
        }
        if (!hard) {
            // The fields alone: the setters would take the old row number for a row the
            // caret left.
            FCurX = caretX;
            FCurY = caretY;
        }
        if (bRepaint) {
            const zelvo::FlagGuard centre(FFindScroll, true);
            ScrollCaretIntoView(true, true);
            ShowCaret(true);
        }
    }
    if (OnCursorChange && !SelectionExists())
        OnCursorChange(this);
    SetUpdateSpelling(true);
}

void TQXCustomMemo::WrapAll(bool bRepaint)
{
    DebugWrite(u">TQXMemo.WrapAll()", false);
    if (FLines->Count() == 0 || FOpeningFile || !(FWordWrap || FForceWrap))
        return;
    if ((FHardWrapAtRightMargin || FWrapAtRightMargin) && FRightMargin < kMinWrapMargin)
        FRightMargin = 80;
    OpenAllNodes(true, false);
    CalcSetGutterWidth();
    InvalidateWrap(0, FLines->Count() - 1, bRepaint, false, true);
    HardWrapDocument();
    DebugWrite(u"TQXMemo.WrapAll() - DONE!", false);
}

void TQXCustomMemo::DoWrap(bool bRepaint)
{
    if (FSyncEdit) {
        FWrapAfterSyncEdit = true;
        return;
    }
    if (FLines->Count() > 0 && !FOpeningFile && (FWordWrap || FForceWrap))
        WrapAll(bRepaint);
}

void TQXCustomMemo::FollowTextAreaWidth()
{
    // A wrap that adds rows may bring the vertical bar, which takes columns again: a second
    // round settles it.
    for (int round = 0; round < 2; ++round) {
        if (!WrapFollowsWindow() || FWrapAtRightMargin || FWrapAtColumn || FInvalidatingWrap ||
            FWrapColumns < 0 || !FLetRefresh || FWrapColumns == VisiblePosCount())
            return;
        RefreshWrap();
    }
}

void TQXCustomMemo::RefreshWrap()
{
    if (!(FWordWrap || FForceWrap) || !FLetRefresh)
        return;
    InvalidateWrap(0, FLines->Count() - 1, true, true);
}

void TQXCustomMemo::UnWrap(bool bRepaint)
{
    if (FLines->Count() == 0 || FOpeningFile)
        return;
    DebugWrite(u">TQXMemo.UnWrap()", false);
    FWordWrapHScroll = false;
    FLetRefresh = false;
    {
        const zelvo::HaltThreadScope halt(*this);
        OpenAllNodes(true, false);
        const WrapRun run(FInvalidatingWrap, FSuspendPainting, true);
        const QuietLines quiet(*FLines);

        // Every remembered row moves up to its line, its column on by the rows before it.
        struct Pos {
            int* x;
            int* y;
        };
        int top = FTopLine;
        int topX = 0;
        const Pos positions[] = {
            {&FCurX, &FCurY}, {&FSelStartX, &FSelStartY}, {&FSelEndX, &FSelEndY}, {&topX, &top}};
        {
            int line = -1;
            int lineStart = 0; // the column of the row's first character in its line
            const int count = FLines->Count();
            std::vector<int> rowLine(std::size(positions), 0), rowColumn(std::size(positions), 0);
            for (int r = 0; r < count; ++r) {
                if (r == 0 || !FLines->GetWrapped(r)) {
                    ++line;
                    lineStart = 0;
                }
                for (std::size_t i = 0; i < std::size(positions); ++i) {
                    if (*positions[i].y == r) {
                        rowLine[i] = line;
                        rowColumn[i] = lineStart + *positions[i].x;
                    }
                }
                lineStart += FLines->GetLineLength(r);
            }
            for (std::size_t i = 0; i < std::size(positions); ++i) {
                if (*positions[i].y >= 0 && *positions[i].y < count) {
                    *positions[i].y = rowLine[i];
                    *positions[i].x = rowColumn[i];
                }
            }
        }
        int longest = 0;
        FLines->RelayAllLines([&longest](std::u16string_view line, std::vector<int>& lengths) {
            lengths.push_back(static_cast<int>(line.size()));
            longest = std::max(longest, static_cast<int>(line.size()));
        });
        // Word wrap keeps no count of the longest line: lines that grew under it past the
        // forced width are known now, as a load would know them, so that forced wrap cuts them.
        FMaxLength = std::max(FMaxLength, longest + kLoadSlack);
        FForceWrap = false;
        FWrapColumns = -1;
        FLetRefresh = true;
        StoreTopLine(std::clamp(top, 0, std::max(FLines->Count() - 1, 0)));
    }
    if (bRepaint) {
        SetRegionNodes(true);
        ClearLineStylesFrom(0);
        Invalidate();
        LinesChanged(false, false, true);
        SetUpdateFolding(true);
        ResizeScrollBars(false, 0);
        ScrollCaretIntoView(true, true);
        ShowCaret(true);
    }
    SetUpdateSpelling(true);
    DebugWrite(u"TQXMemo.UnWrap() - DONE!", false);
}

bool TQXCustomMemo::EndForcedWrapNoLineNeeds(int KnownFirst, int KnownLast, std::size_t KnownLongest)
{
    if (!FForceWrap || FWordWrap || FBinaryMode || FHexView || FOpeningFile)
        return false;
    const bool known = KnownLast >= KnownFirst;
    if (known && KnownLongest >= static_cast<std::size_t>(std::max(FForcewrapLength - kLoadSlack, 0)))
        return false;
    // The longest line is only ever raised as text comes in: after a step that took the long
    // lines out, forced wrap would stay on, every later line laid out under it, and the
    // horizontal bar would span lines that are gone. With the load's slack over the longest
    // line the switch in LinesChanged must not turn it on again. A continuation row, or a
    // row that long, means a line still needs the cut, and the walk ends there.
    int longest = FLines->LongestLineBelow(FForcewrapLength - kLoadSlack, KnownFirst, KnownLast);
    if (longest < 0)
        return false;
    if (known)
        longest = std::max(longest, static_cast<int>(KnownLongest));
    // Every row is a whole line already: nothing to join. The thread's row scan reads the flag.
    const zelvo::HaltThreadScope halt(*this);
    FForceWrap = false;
    FWrapColumns = -1;
    FWordWrapHScroll = false;
    FMaxLength = longest + kLoadSlack;
    ResizeScrollBars(false, 0);
    Invalidate();
    return true;
}

bool TQXCustomMemo::StartForcedWrapForLongRows(int First, int Last)
{
    if (FForceWrap || FWordWrap || FBinaryMode || FHexView || FOpeningFile)
        return false;
    bool any = false;
    for (int row = std::max(First, 0); row <= std::min(Last, FLines->Count() - 1) && !any; ++row)
        any = FLines->GetLineLength(row) > FForcewrapLength;
    if (!any)
        return false;
    const zelvo::HaltThreadScope halt(*this);
    FForceWrap = true;
    FMaxLength = std::max(FMaxLength, FForcewrapLength + kLoadSlack);
    return true;
}

void TQXCustomMemo::CutWrittenRowsPastForcedWidth()
{
    // A replay, a running wrap and an open sync-edit block leave the rows written to the end
    // of their work: the rows are cut once they are whole again, not under the records and
    // the block that name them.
    if (FInvalidatingWrap || FSyncEdit || (FUndoList && FUndoList->IsPerforming()))
        return;
    const TQXMemoStrings::ChangedRows written = FLines->TakeWrittenRows();
    // A load lays out its own lines, and word-wrapped rows are laid out by the edits
    // themselves. Forced wrap may be on and rows still past its width: a step of several
    // records (a clip's, replayed at once) that switched it on halfway laid out only the lines
    // of the record that did, and the rows written before stay whole until cut here.
    if (written.First == std::numeric_limits<int>::max() || FWordWrap || FBinaryMode || FHexView ||
        FOpeningFile)
        return;
    const int last = FLines->Count() - 1 - std::clamp(written.KeptAtEnd, 0, FLines->Count());
    int firstLong = -1, lastLong = -1;
    for (int row = written.First; row <= last; ++row) {
        if (row == FMeasuredRows[0] && FMeasuredRows[1] >= row) {
            row = FMeasuredRows[1];
            continue;
        }
        if (FLines->GetLineLength(row) > FForcewrapLength) {
            if (firstLong < 0)
                firstLong = row;
            lastLong = row;
        }
    }
    if (firstLong < 0)
        return;
    const bool switched = !FForceWrap;
    if (!FForceWrap && !StartForcedWrapForLongRows(firstLong, lastLong))
        return;
    InvalidateWrap(firstLong, lastLong, false, false);
    // Forced wrap holds the caret inside the text, as the edit that switched it on left it: a
    // caret a column block left past its row's end, on a row not cut, comes back to that end.
    if (switched && FCurY >= 0 && FCurY < FLines->Count() && FCurX > FLines->GetLineLength(FCurY)) {
        FCurX = FLines->GetLineLength(FCurY);
        FPrevSelX = FCurX;
        FPrevSelY = FCurY;
    }
}

void TQXCustomMemo::SetWordWrap(bool Value)
{
    if (FBinaryMode)
        Value = true;
    if (Value == FWordWrap)
        return;
    // The thread's row scan reads the wrap flag: it waits while the flag and the rows change.
    zelvo::HaltThreadScope halt(*this);
    const bool modified = Modified();
    const std::uint64_t revision = FUndoList ? FUndoList->Revision() : 0;
    if (FColumnMode)
        SetColumnMode(false);
    const bool forced = FForceWrap;
    FWordWrap = Value;
    if (Value && !forced) {
        DoWrap(true);
    } else if (Value) {
        // Rows cut at the forced width are joined first, then cut at the window's width.
        FWordWrap = false;
        UnWrap(false);
        FWordWrap = true;
        DoWrap(true);
        FForceWrap = true;
    } else {
        UnWrap(true);
    }
    // Wrapped rows hold the caret inside the text: one that stood past its line's end (an
    // extra caret's click in virtual space) comes back to the row's end.
    if (Value && FCurY >= 0 && FCurY < FLines->Count() && FCurX > FLines->GetLineLength(FCurY))
        SetTextCursor(FLines->GetLineLength(FCurY), FCurY, false);
    // Laying rows out changes no text; a hard wrap that broke lines did, and its record says so.
    if (Modified() != modified && (!FUndoList || FUndoList->Revision() == revision))
        SetModified(modified);
}
