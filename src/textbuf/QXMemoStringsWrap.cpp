// Wrapping one logical line into rows: the first row and its continuation rows (Wrapped).
#include "textbuf/MemoServices.h"
#include "textbuf/MemoTextHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/RowCut.h"
#include "textbuf/TextMeasure.h"

#include "platform/SurfaceScript.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kSingleRowBelow = 9; // shorter lines never wrap
constexpr int kBinaryRowWidth = 80;
constexpr int kMinContinuationWidth = 12;
constexpr std::u16string_view kBreakChars = u" \t,.:;=)}]>({[<";
constexpr std::u16string_view kOpeningBrackets = u"({[<";

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The end (exclusive) of the grapheme that starts at from.
int GraphemeEnd(std::u16string_view s, int from)
{
    const std::size_t n = std::min<std::size_t>(s.size() - static_cast<std::size_t>(from), 64);
    const std::vector<zelvo::LogAttr> attrs =
        zelvo::TextLogAttributes(s.substr(static_cast<std::size_t>(from), n));
    for (std::size_t i = 1; i < attrs.size(); ++i)
        if (attrs[i].charStop)
            return from + static_cast<int>(i);
    return from + static_cast<int>(n);
}

} // namespace

// A row [from, end) takes at least one grapheme and never splits a surrogate pair.
int zelvo::SoundRowEnd(std::u16string_view s, int from, int end)
{
    const int len = static_cast<int>(s.size());
    end = std::min(end, len);
    if (end <= from)
        return GraphemeEnd(s, from);
    if (end < len && IsLowSurrogate(s[static_cast<std::size_t>(end)]) &&
        IsHighSurrogate(s[static_cast<std::size_t>(end - 1)]))
        end = end - 1 > from ? end - 1 : end + 1;
    return end;
}

std::u16string zelvo::TabsAsLetters(std::u16string_view s, int tabSize)
{
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (c == u'\t') {
            const std::size_t col = out.size();
            const std::size_t stop = tabSize > 0 ? col + static_cast<std::size_t>(tabSize) -
                                                       col % static_cast<std::size_t>(tabSize)
                                                 : col + 1;
            out.append(stop - col, u'h');
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

using zelvo::SoundRowEnd;

// The last char (0-based) of a row of s cut at or before last, looking back at most window
// chars for a break char: the row ends on a break char, or before an opening bracket, which
// goes to the next row. A cut where no break char is found stays at last; with complex set
// the break opportunities come from the line-break rules of the text's scripts.
int FindRowBreak(std::u16string_view s, int last, int window, bool complex)
{
    const int len = static_cast<int>(s.size());
    if (len == 0)
        return -1;
    if (last >= len - 1)
        return len - 1;
    const int stop = std::max(last - std::max(window, 0), 0);
    if (complex) {
        const std::vector<zelvo::LogAttr> attrs = zelvo::TextLogAttributes(s);
        for (int k = last + 1; k > stop; --k)
            if (attrs[static_cast<std::size_t>(k)].softBreak)
                return k - 1;
        return last;
    }
    for (int k = last; k >= stop; --k) {
        const char16_t c = s[static_cast<std::size_t>(k)];
        if (kBreakChars.find(c) == std::u16string_view::npos)
            continue;
        if (kOpeningBrackets.find(c) != std::u16string_view::npos) {
            if (k > 0)
                return k - 1;
            continue;
        }
        return k;
    }
    return last;
}

int TabStop(int col, int tabSize)
{
    return tabSize > 0 ? col + tabSize - col % tabSize : col + 1;
}

// Chars of s that fill visual column vx, TABs counted to their stops.
int CharsFillingColumns(std::u16string_view s, int vx, int tabSize)
{
    int col = 0;
    int i = 0;
    const int n = static_cast<int>(s.size());
    while (i < n && col < vx) {
        col = s[static_cast<std::size_t>(i)] == u'\t' ? TabStop(col, tabSize) : col + 1;
        ++i;
    }
    return i;
}

// The char index of s at visual column vx: inside a TAB's span the index before the TAB up
// to the middle of the span, after it from there; past the end one char per column.
int CharIndexOfColumn(std::u16string_view s, int vx, int tabSize)
{
    if (vx < 1)
        return vx;
    int col = 0;
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < n; ++i) {
        const bool tab = s[static_cast<std::size_t>(i)] == u'\t';
        const int next = tab ? TabStop(col, tabSize) : col + 1;
        if (vx < next)
            return tab && vx >= next - tabSize / 2 ? i + 1 : i;
        col = next;
    }
    return n + (vx - col);
}

enum class WrapPath { Append, Insert };

// How one line is cut: the settings of the chosen method and the running state of its loop.
struct RowPlanner {
    zelvo::MemoTextHost& host;
    std::u16string_view ws;
    WrapPath path;
    bool binary;
    // The indentation in pixels of the logical line's first row, given this line's first row
    // (a line appended as a continuation measures the row it continues instead).
    std::function<int(std::u16string_view firstRow)> firstRowIndent;
    int indent = -1;

    int LineIndent(const std::vector<std::pair<int, int>>& rows)
    {
        if (indent < 0)
            indent = firstRowIndent(ws.substr(0, static_cast<std::size_t>(rows.front().second)));
        return indent;
    }

    int CellW() const { return std::max(host.FCellSizeW, 1); }

    // Appended lines keep at least 12 columns (or pixels) for continuation rows; the view
    // then scrolls sideways instead.
    void KeepMinimumWidth(int& width)
    {
        if (path == WrapPath::Append && width < kMinContinuationWidth) {
            width = kMinContinuationWidth;
            host.FWordWrapHScroll = true;
        }
    }

    // Rows as [start, end) spans of ws.
    std::vector<std::pair<int, int>> Column(int W, bool fixed)
    {
        std::vector<std::pair<int, int>> rows;
        const bool wrapAtColumn = !fixed && host.FWrapAtColumn;
        const bool perRow = !fixed && !wrapAtColumn;
        int a = fixed ? W - 1 : zelvo::WrapAtColumnChars(host.FWrapAtColumnValue) - 1;
        int m = host.FWrapAtRightMargin ? host.FRightMargin : W - 1;
        if (!perRow)
            m = 0;
        int e = m;
        int c = 0;
        const bool indented = host.FIndentWrappedLines && !binary;
        const int len = static_cast<int>(ws.size());
        int index = 0;
        while (index < len) {
            if (perRow)
                a = CharsFillingColumns(ws.substr(static_cast<std::size_t>(index)), e, host.FTabSize);
            int last = index + a;
            if (last >= len) {
                last = len - 1;
            } else if (!fixed && !host.FWrapAtAbsoluteMargin) {
                const int p = !rows.empty() && indented ? last - c : last;
                last = FindRowBreak(ws, p, a < 20 ? a - 1 : 20, false);
            }
            const int end = SoundRowEnd(ws, index, last + 1);
            rows.emplace_back(index, end);
            index = end;
            if (indented) {
                c = std::max(LineIndent(rows) / CellW() - 1, 0);
                if (c > 0)
                    e = m - c;
                KeepMinimumWidth(e);
            }
        }
        return rows;
    }

    std::vector<std::pair<int, int>> Pixel()
    {
        std::vector<std::pair<int, int>> rows;
        const int cellW = CellW();
        const int visible = host.VisibleTextColumns();
        int px = 0;
        int n = 0;
        if (path == WrapPath::Append) {
            px = (host.FWrapAtRightMargin ? host.FRightMargin - 1 : visible - (host.FOpeningFile ? 4 : 1)) *
                 cellW;
            n = host.FWrapAtRightMargin ? host.FRightMargin - 1
                : host.FWrapAtColumn    ? zelvo::WrapAtColumnChars(host.FWrapAtColumnValue)
                                        : visible - 4;
        } else {
            px = (host.FWrapAtRightMargin ? host.FRightMargin : visible - 1) * cellW;
            n = px / cellW;
        }
        n = std::max(n, 1);
        const int pxFull = px;
        int ind = 0;
        const zelvo::TextMeasure* measure = host.Measure();
        const int len = static_cast<int>(ws.size());
        int index = 0;
        while (index < len) {
            int fit = 0;
            std::u16string_view piece;
            if (host.FWrapAtColumn) {
                piece = ws.substr(static_cast<std::size_t>(index), static_cast<std::size_t>(2 * n));
                const int nn = !rows.empty() && host.FIndentWrappedLines ? n - ind / cellW : n;
                fit = std::min(nn, static_cast<int>(piece.size()));
            } else {
                piece = ws.substr(static_cast<std::size_t>(index), static_cast<std::size_t>(3 * n));
                const bool tabs = piece.find(u'\t') != std::u16string_view::npos;
                const std::u16string copy =
                    tabs ? zelvo::TabsAsLetters(piece, host.FTabSize) : std::u16string();
                const std::u16string_view measured = tabs ? std::u16string_view(copy) : piece;
                fit = measure ? measure->fit(measured, px)
                              : std::min(static_cast<int>(measured.size()), std::max(px, 0) / cellW);
                if (tabs)
                    fit = CharIndexOfColumn(piece, fit, host.FTabSize);
            }
            fit = std::clamp(fit, 0, static_cast<int>(piece.size()));
            int last = 0;
            if (index + fit >= len) {
                last = len - 1;
            } else if (host.FWrapAtAbsoluteMargin || fit < 1) {
                last = index + fit - 1;
            } else {
                const bool complex = host.FWrapAtComplexBreakpoints && zelvo::IsComplexText(piece);
                int window = 0;
                if (complex)
                    window =
                        (path == WrapPath::Append ? fit : visible - 1) < (path == WrapPath::Append ? 20 : 15)
                            ? 4
                            : 15;
                else
                    window = path == WrapPath::Append ? (fit < 20 ? fit - 1 : 15) : std::min(15, fit - 9);
                last = complex ? index + FindRowBreak(piece, fit - 1, window, true)
                               : FindRowBreak(ws, index + fit - 1, window, false);
            }
            const int end = SoundRowEnd(ws, index, last + 1);
            rows.emplace_back(index, end);
            index = end;
            if (host.FIndentWrappedLines) {
                ind = LineIndent(rows);
                if (ind > 0)
                    px = pxFull - ind;
                KeepMinimumWidth(px);
            }
        }
        return rows;
    }
};

} // namespace

zelvo::MemoTextHost* TQXMemoStrings::TextHost() const
{
    return FMemo ? FMemo->TextHost() : nullptr;
}

bool TQXMemoStrings::FitsOneRow(std::u16string_view line) const
{
    return FitsOneRow(line.size(), CurrentRowFit());
}

bool TQXMemoStrings::FitsOneRow(std::size_t length, const TRowFit& Fit)
{
    return !Fit.hasHost || length < kSingleRowBelow ||
           (!Fit.wordWrap && !Fit.forceWrap &&
            length <= static_cast<std::size_t>(std::max(Fit.forceLength, 0)));
}

void TQXMemoStrings::PlaceRow(int Index, std::u16string_view S, bool bWrapped, bool bSpellCheck)
{
    std::lock_guard lock(FLock);
    Index = std::max(Index, 0);
    if (Index > FCount) {
        if (Index > FCapacity)
            SetCapacity(Index + 64);
        OpenSlots(FCount, Index - FCount);
    }
    InsertRow(Index, std::u16string(S));
    if (bWrapped || bSpellCheck) {
        TAttribute* a = Materialize(Index);
        if (bWrapped)
            a->SetWrapped(true);
        if (bSpellCheck)
            a->SetSpellCheck(true);
    }
}

namespace {

enum class WrapMethod { Single, Column, Pixel };

struct WrapChoice {
    WrapMethod method = WrapMethod::Single;
    int width = 0;
    bool fixed = false;
};

// The method of AddQuickLine (Append), InsertQuickLine (Insert) and PutQuickLine (put set).
// With hard wrap in force rows are lines: word wrap cuts none softly (a line longer than the
// margin, put back by an undo, stays one row until it is typed in).
WrapChoice ChooseWrap(zelvo::MemoTextHost* host, std::u16string_view ws, WrapPath path, bool put, bool binary,
                      bool hardWrap)
{
    if (!host || (hardWrap && host->FWordWrap))
        return {};
    const int len = static_cast<int>(ws.size());
    if (!host->FWordWrap && !host->FForceWrap) {
        if (len <= host->FForcewrapLength)
            return {};
        host->FForceWrap = true; // this line and every later one is cut at the forced width
    }
    if (len < kSingleRowBelow)
        return {};
    if (path == WrapPath::Append && binary)
        return {WrapMethod::Column, kBinaryRowWidth, true};
    if (host->FForceWrap && !host->FWordWrap)
        return {WrapMethod::Column, std::max(host->FForcewrapLength, 1), true};
    const bool pixel =
        host->FWrapAtComplexBreakpoints || !host->FMonospacedFont || (!put && zelvo::IsComplexText(ws));
    if (pixel)
        return {WrapMethod::Pixel, 0, false};
    int width = host->VisibleTextColumns();
    if (path == WrapPath::Append && host->FOpeningFile)
        width -= 2;
    return {WrapMethod::Column, std::max(width, 1), false};
}

} // namespace

namespace {

// Cuts a line into rows with the chosen method.
std::vector<std::pair<int, int>> PlanRows(zelvo::MemoTextHost* host, std::u16string_view ws, WrapPath path,
                                          bool binary, const WrapChoice& choice,
                                          std::function<int(std::u16string_view firstRow)> firstRowIndent)
{
    if (choice.method == WrapMethod::Single || ws.empty())
        return {{0, static_cast<int>(ws.size())}};
    RowPlanner planner{*host, ws, path, binary, std::move(firstRowIndent)};
    return choice.method == WrapMethod::Pixel ? planner.Pixel() : planner.Column(choice.width, choice.fixed);
}

// The pixel width of the leading spaces, TABs and no-break spaces of a row.
int IndentPixels(const zelvo::MemoTextHost& host, std::u16string_view row)
{
    const int cellW = host.FCellSizeW;
    const int tab = std::max(host.FTabSize, 1);
    int px = 0;
    int col = 0;
    for (char16_t c : row) {
        if (c == u' ') {
            const zelvo::TextMeasure* m = host.Measure();
            px += host.FMonospacedFont || !m ? cellW : m->width(u" ");
            ++col;
        } else if (c == u'\t' || c == u'\u00A0') {
            const int stop = tab - col % tab;
            px += cellW * stop;
            col += stop;
        } else {
            break;
        }
    }
    return px;
}

std::u16string_view LeadingBlanks(std::u16string_view row)
{
    const std::size_t n = row.find_first_not_of(u" \t\u00A0");
    return row.substr(0, n == std::u16string_view::npos ? row.size() : n);
}

} // namespace

// ---------------------------------------------------------------------------------------

std::vector<std::u16string> TQXMemoStrings::WrapRows(const std::u16string& ws, bool bAppend, bool bPut,
                                                     int continuedRow) const
{
    const bool binary = FMemo && FMemo->BinaryMode();
    const std::u16string line = TabsExpanded(ws, true);
    zelvo::MemoTextHost* host = TextHost();
    const WrapPath path = bAppend ? WrapPath::Append : WrapPath::Insert;
    const WrapChoice choice =
        ChooseWrap(host, line, path, bPut, binary, FMemo && FMemo->HardWrapAtRightMargin());
    // A line that continues an existing row is indented like the line that row belongs to.
    const auto spans = PlanRows(host, line, path, binary, choice, [&](std::u16string_view first) {
        return continuedRow >= 0 ? GetMainLineIndent(continuedRow) : IndentPixels(*host, first);
    });
    std::vector<std::u16string> rows;
    rows.reserve(spans.size());
    for (const auto& [from, to] : spans)
        rows.emplace_back(std::u16string_view(line).substr(static_cast<std::size_t>(from),
                                                           static_cast<std::size_t>(to - from)));
    return rows;
}

int TQXMemoStrings::AddQuickLine(const std::u16string& ws, bool bSetFirstLineAsWrapped)
{
    std::lock_guard lock(FLock);
    const auto rows = WrapRows(ws, true, false, bSetFirstLineAsWrapped && FCount > 0 ? FCount - 1 : -1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        PlaceRow(FCount, rows[r], r > 0 || bSetFirstLineAsWrapped, false);
    return FCount;
}

void TQXMemoStrings::InsertQuickLine(int Index, const std::u16string& ws)
{
    std::lock_guard lock(FLock);
    const auto rows = WrapRows(ws, false, false, -1);
    Index = std::max(Index, 0);
    for (std::size_t r = 0; r < rows.size(); ++r)
        PlaceRow(Index + static_cast<int>(r), rows[r], r > 0, r > 0);
}

int TQXMemoStrings::PutQuickLine(int Index, const std::u16string& ws)
{
    std::lock_guard lock(FLock);
    Index = std::max(Index, 0);
    if (Index >= FCount) {
        const int before = FCount;
        InsertQuickLine(Index, ws);
        return Index + (FCount - std::max(before, Index));
    }
    const auto rows = WrapRows(ws, false, true, -1);
    int row = Index;
    for (std::size_t r = 0; r < rows.size(); ++r, ++row) {
        const std::u16string& text = rows[r];
        if (r == 0) {
            FList[row].FString.Assign(text);
            ItemsChangedFrom(row);
            if (GetWrapped(row))
                Materialize(row)->SetWrapped(false);
        } else if (row < FCount && GetWrapped(row)) {
            FList[row].FString.Assign(text);
            ItemsChangedFrom(row);
        } else {
            PlaceRow(row, text, true, true);
        }
    }
    // The rows the old line had beyond the new one go.
    int last = row - 1;
    while (last + 1 < FCount && GetWrapped(last + 1))
        ++last;
    if (last >= row)
        RemoveRows(row, last);
    return row;
}

// ---------------------------------------------------------------------------------------
// Row writers of the whole-document re-wrap

void TQXMemoStrings::PutWrapped(int Index, const std::u16string& S, bool bCopy)
{
    (void)bCopy; // a row always holds its own copy
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index))
        return;
    FList[Index].FString.Assign(S);
    ItemsChangedFrom(Index);
    TAttribute* a = Materialize(Index);
    a->SetWrapped(true);
    a->SetSpellCheck(true);
    a->SpellList.clear();
}

void TQXMemoStrings::PutWrappedFirst(int Index, const std::u16string& S, const TTextAttribute* A)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index))
        return;
    FList[Index].FString.Assign(S);
    ItemsChangedFrom(Index);
    if (A)
        SetLineAttribute(Index, A);
    Materialize(Index)->SetSpellCheck(true);
}

namespace {

// len chars of S from the 1-based char x; empty when nothing of S is in that range.
std::u16string_view Slice(const std::u16string& S, int x, int len)
{
    if (S.empty() || len < 1 || x < 1 || x > static_cast<int>(S.size()))
        return {};
    return std::u16string_view(S).substr(static_cast<std::size_t>(x - 1), static_cast<std::size_t>(len));
}

} // namespace

void TQXMemoStrings::PutWrappedFirstBuffer(int Index, const std::u16string& S, int x, int len)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index))
        return;
    FList[Index].FString.Assign(Slice(S, x, len));
    ItemsChangedFrom(Index);
    TAttribute* a = Materialize(Index);
    a->SetSpellCheck(true);
    a->SpellList.clear();
    a->Enabled = true;
}

void TQXMemoStrings::PutWrappedBuffer(int Index, const std::u16string& S, int x, int len)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index))
        return;
    PutWrappedFirstBuffer(Index, S, x, len);
    Materialize(Index)->SetWrapped(true);
}

// ---------------------------------------------------------------------------------------
// Indentation of a logical line

int TQXMemoStrings::GetMainLineIndent(int line) const
{
    if (!ValidIndex(line))
        return 0;
    while (line > 0 && GetWrapped(line))
        --line;
    thread_local std::u16string scratch; // a narrow row is read, not widened for good
    return IndentPixelsOf(FList[line].FString.Read(scratch));
}

std::u16string TQXMemoStrings::GetMainLineIndentString(int line) const
{
    if (!ValidIndex(line))
        return {};
    while (line > 0 && GetWrapped(line))
        --line;
    std::u16string scratch;
    return std::u16string(LeadingBlanksOf(FList[line].FString.Read(scratch)));
}

int TQXMemoStrings::IndentPixelsOf(std::u16string_view Line) const
{
    const zelvo::MemoTextHost* host = TextHost();
    return host ? IndentPixels(*host, Line) : 0;
}

std::u16string_view TQXMemoStrings::LeadingBlanksOf(std::u16string_view Line)
{
    return LeadingBlanks(Line);
}
