// Commands on whole lines or on the selection as a unit: block indent and unindent, case
// change, the duplication of the caret line or the selected lines, and a tag put in with the
// caret inside it. They work in logical lines, so that a soft-wrapped line is indented,
// changed or copied as the one line it is.
#include "editor/QXMemo.h"

#include "editor/Macro.h"
#include "editor/QXMemoEditScope.h"
#include "textbuf/DocumentEnd.h"
#include "textbuf/HeldLines.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoBlock.h"
#include "textbuf/QXMemoUndoColumns.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The leading blanks of a line as it is shown (TABs expanded); the last char never counts,
// so that a line of blanks still has something after its indent.
int ShownLeadingBlanks(const std::u16string& line, int tabSize, bool bNoBreakSpaces)
{
    bool found = false;
    const std::u16string shown = WExpandTabs(line, tabSize, found, u' ');
    int n = 0;
    while (n + 1 < static_cast<int>(shown.size()) &&
           (shown[static_cast<size_t>(n)] == u' ' ||
            (bNoBreakSpaces && shown[static_cast<size_t>(n)] == u'\u00A0')))
        ++n;
    return n;
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

// --- logical lines ---------------------------------------------------------------------------

std::u16string TQXCustomMemo::LineText(int Line)
{
    int rows = 0;
    return LogicalLineAt(FLines->GetWrapIndex(Line), rows);
}

void TQXCustomMemo::PutLineText(int Line, const std::u16string& Text)
{
    const int first = FLines->GetWrapIndex(Line);
    PutLogicalLineAt(first, Text);
    ChangeLineHistory(first);
}

bool TQXCustomMemo::RewriteSelectedLines(int sy, int ey, int ex,
                                         const std::function<bool(int Line, std::u16string& Text)>& Edit)
{
    const int last = ex == 0 ? ey - 1 : ey;
    bool changed = false;
    zelvo::HaltThreadScope halt(*this);
    zelvo::DetachLinesScope detached(*this);
    for (int line = sy; line <= last; ++line) {
        std::u16string text = LineText(line);
        if (!Edit(line, text))
            continue;
        PutLineText(line, text);
        changed = true;
    }
    if (changed)
        ClearLineStylesFrom(FLines->GetWrapIndex(sy));
    return changed;
}

void TQXCustomMemo::OrderedLineSelection(int& sx, int& sy, int& ex, int& ey)
{
    OrderedSelection(sx, sy, ex, ey);
    const int last = std::max(FLines->Count() - 1, 0);
    sy = std::clamp(sy, 0, last);
    ey = std::clamp(ey, 0, last);
    GetUnwrappedPos(sx, sy);
    GetUnwrappedPos(ex, ey);
    // A caret in virtual space stands at the line's end as far as the line's text goes.
    sx = std::clamp(sx, 0, zelvo::LineLengthAt(*FLines, FLines->GetWrapIndex(sy)));
    ex = std::clamp(ex, 0, zelvo::LineLengthAt(*FLines, FLines->GetWrapIndex(ey)));
}

void TQXCustomMemo::SelectLinePositions(int sx, int sy, int ex, int ey)
{
    if (FLines->Count() == 0)
        return;
    const int lastLine = std::max(GetRealLine(FLines->Count() - 1), 0);
    auto toRow = [&](int& x, int& y) {
        y = std::clamp(y, 0, lastLine);
        x = std::clamp(x, 0, zelvo::LineLengthAt(*FLines, FLines->GetWrapIndex(y)));
        GetWrappedPos(x, y);
        // A fold closed since the selection was made opens: a caret never stands on a hidden row.
        if (IsLineHidden(y))
            OpenNodesOnHiddenLine(y);
    };
    toRow(sx, sy);
    toRow(ex, ey);
    SetSelection2(sx, sy, ex, ey, true, false);
    // The commands and undo steps that place the caret here may have rewritten every line
    // under the view: the caret is brought into it as any other caret move brings it.
    ScrollCaretIntoView(true, true);
}

void TQXCustomMemo::SelectColumnLines(int vx0, int Line0, int vx, int Line)
{
    if (FLines->Count() == 0)
        return;
    const int last = FLines->Count() - 1;
    Line0 = std::clamp(Line0, 0, last);
    Line = std::clamp(Line, 0, last);
    for (const int line : {Line0, Line})
        if (IsLineHidden(line))
            OpenNodesOnHiddenLine(line);
    SetColumnMode(true);
    SetSelection2(ToRealCursorPos(Line0, std::max(vx0, 0)), Line0, ToRealCursorPos(Line, std::max(vx, 0)),
                  Line, true, false);
    ScrollCaretIntoView(true, true);
}

// --- block indent ----------------------------------------------------------------------------

void TQXCustomMemo::IndentSelectedBlock(bool bFullLines)
{
    if (FReadOnly || FSyncEdit || FLines->Count() == 0)
        return;
    int sx, sy, ex, ey;
    OrderedLineSelection(sx, sy, ex, ey);
    ClearSelection(true);
    const int tab = std::max(FTabSize, 1);
    const std::u16string unit =
        FTabAsSpaces
            ? std::u16string(static_cast<size_t>(tab - ShownLeadingBlanks(LineText(sy), tab, false) % tab),
                             u' ')
            : std::u16string(u"\t");
    const int unitLength = static_cast<int>(unit.size());
    int endX = ex;
    const bool changed = RewriteSelectedLines(sy, ey, ex, [&](int line, std::u16string& text) {
        if (text.empty())
            return false;
        text.insert(0, unit);
        if (line == ey)
            endX = ex + unitLength;
        return true;
    });
    const int caretX = ex == 0 ? 0 : endX;
    if (changed) {
        auto record = std::make_unique<TBlockIndentUndo>();
        record->SetUndoData(UndoView(), 0, 0, 0, 0, FTabAsSpaces ? WDecimal(unitLength) : u"$", false);
        record->SetLinePositions(sx, sy, caretX, ey);
        record->SetLineRectangle(sx, sy, ex, ey);
        FUndoList->Add(std::move(record));
        LinesChanged(true, false, false);
    }
    SelectLinePositions(bFullLines ? 0 : sx + (changed ? unitLength : 0), sy, caretX, ey);
    Invalidate();
}

void TQXCustomMemo::UnIndentSelectedBlock(bool bFullLines)
{
    if (FReadOnly || FSyncEdit || FLines->Count() == 0)
        return;
    int sx, sy, ex, ey;
    OrderedLineSelection(sx, sy, ex, ey);
    ClearSelection(true);
    const int sx0 = sx, ex0 = ex;
    const int tab = std::max(FTabSize, 1);
    int unit = ShownLeadingBlanks(LineText(sy), tab, true) % tab;
    if (unit == 0)
        unit = tab;
    std::u16string entries;
    const bool changed = RewriteSelectedLines(sy, ey, ex0, [&](int line, std::u16string& text) {
        int i = 0;
        // Only plain spaces go, however the unit was measured.
        while (i < std::min(unit, static_cast<int>(text.size())) && text[static_cast<size_t>(i)] == u' ')
            ++i;
        int removed = i;
        if (i > 0) {
            entries += WDecimal(i) + u";";
        } else if (!text.empty() && text.front() == u'\t') {
            removed = 1;
            entries += u"$;";
        } else {
            entries += u"0;";
            return false;
        }
        text.erase(0, static_cast<size_t>(removed));
        if (line == sy)
            sx -= removed;
        if (line == ey)
            ex -= removed;
        return true;
    });
    const int caretX = ex0 == 0 ? 0 : std::max(ex, 0);
    if (changed) {
        auto record = std::make_unique<TBlockUnIndentUndo>();
        record->SetUndoData(UndoView(), 0, 0, 0, 0, entries, false);
        record->SetLinePositions(sx0, sy, ex0, ey);
        record->SetLineRectangle(sx0, sy, ex0, ey);
        FUndoList->Add(std::move(record));
        LinesChanged(true, false, false);
    }
    SelectLinePositions(bFullLines ? 0 : std::max(sx, 0), sy, caretX, ey);
    Invalidate();
}

// --- case ------------------------------------------------------------------------------------

namespace {

// The selection's text; with nothing selected the char at the caret (a surrogate pair whole)
// becomes the selection. Empty: nothing to change.
std::u16string CaseSource(TQXCustomMemo& memo, int& sx, int& sy, int& ex, int& ey, bool& bCaretChar)
{
    bCaretChar = false;
    memo.OrderedSelection(sx, sy, ex, ey);
    if (sx != ex || sy != ey)
        return memo.Selection();
    const int row = memo.CurY(), x = memo.CurX();
    if (row < 0 || row >= memo.Lines()->Count())
        return {};
    const std::u16string text = memo.Lines()->Get(row);
    if (x < 0 || x >= static_cast<int>(text.size()))
        return {};
    const size_t n = IsHighSurrogate(text[static_cast<size_t>(x)]) &&
                             static_cast<size_t>(x) + 1 < text.size() &&
                             IsLowSurrogate(text[static_cast<size_t>(x) + 1])
                         ? 2
                         : 1;
    sx = x;
    ex = x + static_cast<int>(n);
    sy = ey = row;
    bCaretChar = true;
    return text.substr(static_cast<size_t>(x), n);
}

// The selected lines, rows being whole lines, read once: the text that goes (for the record)
// and the same with its case changed, mapped in one run over a copy of it. False when no unit
// changes.
bool ReadChangingCase(const TQXMemoStrings& lines, int sx, int sy, int ex, int ey,
                      TQXUniUtils::CaseChange change, std::u16string& old, std::u16string& changed)
{
    std::size_t size = 0;
    for (int r = sy; r <= ey; ++r)
        size += static_cast<std::size_t>(lines.GetLineLength(r)) + 2;
    old.reserve(size);
    std::u16string scratch;
    for (int r = sy; r <= ey; ++r) {
        std::u16string_view row = lines.Read(r, scratch);
        if (r == ey)
            row = row.substr(0, std::min(static_cast<std::size_t>(ex), row.size()));
        if (r == sy)
            row = row.substr(std::min(static_cast<std::size_t>(sx), row.size()));
        old += row;
        if (r < ey)
            old += u"\r\n";
    }
    changed = old;
    return TQXUniUtils::ChangeCaseInPlace(changed.data(), changed.size(), change);
}

// The held lines' spans with their case changed, read and changed in one pass into text
// fresh for the rows, each line where it lay in its span; False when no unit changes.
bool MapChangingCase(const zelvo::HeldLines& held, TQXUniUtils::CaseChange change, std::u16string& changed)
{
    changed.resize(held.SpanSize());
    return TQXUniUtils::ChangeCaseSpans(held, changed.data(), change);
}

// The changed text in place of the old: over the block in column mode, else as one replacement
// that leaves the caret after it.
void ReplaceCaseText(TQXCustomMemo& memo, std::u16string s, std::u16string result, bool bCaretChar, int sx,
                     int sy, int ex, int ey)
{
    if (result == s)
        return;
    if (bCaretChar)
        memo.SetSelection2(sx, sy, ex, ey, false, false);
    if (memo.ColumnMode())
        memo.SetColSelText(result, false, true);
    else
        memo.ReplaceReadSelection(std::move(result), std::move(s), sx, sy, ex, ey);
}

} // namespace

void TQXCustomMemo::SelToCase(TCaseType ctype)
{
    // A side of a comparison keeps its text: the comparison's rows would no longer match it.
    if (FReadOnly || FHexView || InCompareMode())
        return;
    if (ctype == ctCapitalize) {
        std::u16string none;
        CapitalizeText(none);
        return;
    }
    int sx, sy, ex, ey;
    const auto change = ctype == ctUpper   ? TQXUniUtils::CaseChange::Upper
                        : ctype == ctLower ? TQXUniUtils::CaseChange::Lower
                                           : TQXUniUtils::CaseChange::Invert;
    // Several whole lines (a whole document of millions of rows) are read and changed in one
    // pass, and written back row by row where they stand.
    OrderedSelection(sx, sy, ex, ey);
    if (ey > sy && !FColumnMode && !FWordWrap && !FForceWrap && !FBinaryMode && !FClosing) {
        // Rows that only borrow their chars (a loaded document's) leave them where they lie
        // for the record, which keeps them there instead of a copy of tens of megabytes.
        if (std::shared_ptr<const zelvo::HeldLines> held = HoldSelection()) {
            std::u16string changed;
            if (MapChangingCase(*held, change, changed))
                ReplaceHeldSelection(std::move(changed), std::move(held), sx, sy, ex, ey);
            return;
        }
        std::u16string old, changed;
        if (ReadChangingCase(*FLines, sx, sy, ex, ey, change, old, changed))
            ReplaceCaseText(*this, std::move(old), std::move(changed), false, sx, sy, ex, ey);
        return;
    }
    bool caretChar = false;
    std::u16string s = CaseSource(*this, sx, sy, ex, ey, caretChar);
    if (s.empty())
        return;
    std::u16string result = s;
    TQXUniUtils::ChangeCaseInPlace(result.data(), result.size(), change);
    ReplaceCaseText(*this, std::move(s), std::move(result), caretChar, sx, sy, ex, ey);
}

void TQXCustomMemo::CapitalizeText(std::u16string& W)
{
    const bool own = W.empty();
    int sx = 0, sy = 0, ex = 0, ey = 0;
    bool caretChar = false;
    std::u16string s = W;
    if (own) {
        if (FReadOnly || FHexView)
            return;
        s = CaseSource(*this, sx, sy, ex, ey, caretChar);
        if (s.empty())
            return;
    }
    std::u16string result;
    result.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t n = IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1]) ? 2 : 1;
        const std::u16string one = s.substr(i, n);
        const bool wordStart = i == 0 || s[i - 1] == u'\r' || s[i - 1] == u'\n' || IsWordDelimiter(s[i - 1]);
        result += wordStart ? TQXUniUtils::QXWideUppercase(one) : TQXUniUtils::QXWideLowercase(one);
        i += n;
    }
    if (!own) {
        W = std::move(result);
        return;
    }
    ReplaceCaseText(*this, std::move(s), std::move(result), caretChar, sx, sy, ex, ey);
}

// --- duplicating lines -----------------------------------------------------------------------

void TQXCustomMemo::DuplicateCurrentLine()
{
    if (FReadOnly || FSyncEdit || FLines->Count() == 0 || FCurY >= FLines->Count() || IsClosedNode(FCurY) ||
        IsClosedRegion(FCurY))
        return;
    if (SelectionExists()) {
        int sx, sy, ex, ey;
        OrderedLineSelection(sx, sy, ex, ey);
        // A selection that ends on a closed fold's head takes the folded lines along: they are
        // the one line the user sees there, and the copy must not go in between.
        if (ex != 0) {
            const int head = FLines->GetWrapIndex(ey);
            if (IsClosedNode(head) || IsClosedRegion(head))
                ey = GetRealLine(GetNodeEndFromTopLine(head, true));
            ex = static_cast<int>(LineText(ey).size());
        }
        // The caret goes first: leaving its row may cut that row's trailing blanks.
        int cx = ex, cy = ey;
        GetWrappedPos(cx, cy);
        SetTextCursor(cx, cy, true);
        // Ending at a line's start, the selection holds the lines before it, each with its break.
        std::u16string t;
        for (int line = sy; line <= (ex != 0 ? ey : ey - 1); ++line) {
            if (ex != 0 && line > sy)
                t += u"\r\n";
            t += LineText(line);
            if (ex == 0)
                t += u"\r\n";
        }
        if (t.empty())
            return;
        if (ex != 0) {
            InsertSelection(u"\r\n" + t);
            SelectLinePositions(0, ey + 1, ex, ey + 1 + (ey - sy));
        } else {
            InsertSelection(t);
            SelectLinePositions(0, ey, 0, ey + (ey - sy));
        }
    } else if (FWordWrap || FForceWrap) {
        int x = FCurX, line = FCurY;
        GetUnwrappedPos(x, line);
        const std::u16string t = LineText(line);
        int cx = static_cast<int>(t.size()), cy = line;
        GetWrappedPos(cx, cy);
        SetTextCursor(cx, cy, true);
        InsertSelection(u"\r\n" + t);
        SelectLinePositions(x, line + 1, x, line + 1);
    } else {
        InsertLine(FCurY + 1, FLines->Get(FCurY));
    }
    if (FRecordMacro && FMacroHolder)
        FMacroHolder->AddItem(cmdDuplicateLine, 0, u"");
}

// --- inserting a tag with the caret inside it -------------------------------------------------

namespace {

// The chars of the first n of text, CR LF counting as the break it is: the lines it crosses
// and the chars on the line it ends on. A TAB counts as tabChars.
void CountLinesAndChars(std::u16string_view text, std::size_t n, int tabChars, int& lines, int& chars)
{
    lines = chars = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            if (i + 1 >= n)
                break; // between CR and LF: still before the break
            ++lines;
            chars = 0;
            ++i;
        } else {
            chars += text[i] == u'\t' ? tabChars : 1;
        }
    }
}

} // namespace

void TQXCustomMemo::InsertTagShortcut(const std::u16string& W, int Dx, TMacroCmd MacroCmd)
{
    // Sync edit takes no such text, nor a column block with word wrap.
    if (FReadOnly || InCompareMode() || FSyncEdit || FLines->Count() == 0 || (FColumnMode && FWordWrap))
        return;
    if (FRecordMacro && FMacroHolder) {
        if (MacroCmd == cmdInsertTag)
            FMacroHolder->AddItem(cmdInsertTag, Dx, W);
        else
            FMacroHolder->AddItem(MacroCmd, 0, u"");
    }
    const std::size_t n = static_cast<std::size_t>(std::clamp(Dx, 0, static_cast<int>(W.size())));
    if (!FColumnMode) {
        // The text goes where the selection begins (its ordered start, whichever end the
        // anchor is), or at the caret; the caret ends behind it, which tells where it began.
        {
            const zelvo::FlagGuard moveCaret(FPasteDoNotMoveCursor, false);
            InsertText(W, false);
        }
        int x = FCurX, line = FCurY;
        GetUnwrappedPos(x, line);
        const std::vector<std::u16string> parts = WSplitAtCrLf(W);
        const int breaks = static_cast<int>(parts.size()) - 1;
        const int startLine = line - breaks;
        const int startX = breaks == 0 ? x - static_cast<int>(W.size())
                                       : static_cast<int>(LineText(startLine).size() - parts.front().size());
        int lines = 0, chars = 0;
        CountLinesAndChars(W, n, 1, lines, chars);
        int cx = (lines == 0 ? std::max(startX, 0) : 0) + chars, cy = startLine + lines;
        GetWrappedPos(cx, cy);
        SetTextCursor(cx, cy, true);
        return;
    }
    // A column block: the text's first line goes into every row of the block at its left
    // edge (at the caret without a block), and typing goes on at the caret's new column.
    const bool block = FSelStartX != FSelEndX || FSelStartY != FSelEndY;
    const zelvo::ColumnBlock b = ColumnSelectionBlock();
    const int startRow = block ? FSelStartY : FCurY;
    const int left = block ? b.Left : FromRealCursorPos(FCurY, FCurX);
    // Where TABs become spaces, a text that starts with one has each of its TABs turned
    // into the spaces up to the tab stop after the block's edge.
    const int tab = std::max(FTabSize, 1);
    const int tabChars = FTabAsSpaces && !W.empty() && W.front() == u'\t' ? tab - left % tab : 1;
    SetColSelText(W, true, true);
    const int top = std::clamp(std::min(FSelStartY, FSelEndY), 0, FLines->Count() - 1);
    const int bottom = std::clamp(std::max(FSelStartY, FSelEndY), 0, FLines->Count() - 1);
    const std::u16string_view first = std::u16string_view(W).substr(0, W.find(u"\r\n"));
    int lines = 0, chars = 0;
    CountLinesAndChars(first, std::min(n, first.size()), tabChars, lines, chars);
    const int row = std::clamp(startRow, top, bottom);
    const int vx = FromRealCursorPos(row, ToRealCursorPos(row, left) + chars);
    SetEmptyColumnBlock(vx, row == top ? bottom : top, row);
    FOldCurX = TextLength(FCurY, FCurX, false, false);
    Invalidate();
    ScrollCaretIntoView(true, true);
}
