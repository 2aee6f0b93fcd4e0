// The editor's side of a language-server connection: the log of document changes in the
// protocol's form, the diagnostics drawn under the text and marked in the gutter, the
// strings that trigger completion, signature help and the update of a completion item.
#include "editor/QXMemo.h"

#include "editor/AutoCompletion.h"
#include "lsp/LSPTypes.h"
#include "platform/Surface.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

// Outside the anonymous namespace, as the control's change log holds them.
namespace zelvo::lsp_log {

// One line of the text the server holds that the server does not read as one line ending in
// one break: its text holds CR or LF chars, or it starts with an LF that joins the CR ending
// the line above into one break.
struct OddLine {
    std::uint32_t Line = 0;
    std::int64_t Extra = 0; // the lines the server starts in it, less one
    bool StartsWithLF = false;
};

} // namespace zelvo::lsp_log

namespace {

using zelvo::lsp_log::OddLine;

// Lines of the document walked from a line's first row: their text as the log writes it and
// the shape of the text the server is to hold for them.
struct Span {
    std::u16string Text;
    std::vector<int> Continuations; // rows that begin no line
    std::vector<OddLine> Odd;
    std::uint32_t Lines = 0;
    int EndRow = 0;   // the first row after them
    TLSPPosition End; // where the server is after them
};

} // namespace

// The shape of the text the server holds, without the text: its rows and lines as the
// document had them when the log was last brought up to date, and where the server counts
// other lines than the document. A change is then bounded by the rows the buffer tells as
// changed: the lines before and after them are the same in both texts.
struct TQXCustomMemo::LSPChangeLog {
    std::vector<std::unique_ptr<TLSPTextDocumentContentChangeEvent>> Events;
    int Rows = 0;
    std::uint32_t Lines = 0;
    std::vector<int> Continuations; // rows that began no line, in order
    std::vector<OddLine> Odd;       // in order of lines
    TLSPPosition End;               // the end of the text
    bool Placeholders = false;      // compare mode: rows stand for no line of the document
    bool Flushing = false;

    // The line of a row that begins one.
    std::uint32_t LineOfRow(int Row) const
    {
        const auto before = std::lower_bound(Continuations.begin(), Continuations.end(), Row);
        return static_cast<std::uint32_t>(Row - (before - Continuations.begin()));
    }
    int ContinuationsIn(int From, int To) const
    {
        return static_cast<int>(std::lower_bound(Continuations.begin(), Continuations.end(), To) -
                                std::lower_bound(Continuations.begin(), Continuations.end(), From));
    }
    // Where the server places the start of a line (the end of the text past the last).
    TLSPPosition LineStart(std::uint32_t Line) const
    {
        if (Line >= Lines)
            return End;
        std::int64_t extra = 0;
        for (const OddLine& odd : Odd) {
            if (odd.Line >= Line)
                break;
            extra += odd.Extra;
        }
        TLSPPosition p;
        p.line = static_cast<std::uint32_t>(Line + extra);
        return p;
    }
    bool StartsWithLF(std::uint32_t Line) const
    {
        const auto it = std::lower_bound(Odd.begin(), Odd.end(), Line,
                                         [](const OddLine& o, std::uint32_t l) { return o.Line < l; });
        return it != Odd.end() && it->Line == Line && it->StartsWithLF;
    }
    // The whole document taken as the server's text; its text when asked for.
    std::u16string Rebuild(const TQXMemoStrings& Lines, bool WantText);
    // Rows From to WasEnd of the text then, lines Head on (WasLines of them), are now the
    // rows of Span from From on.
    void Replace(int From, int WasEnd, std::uint32_t Head, std::uint32_t WasLines, int RowsNow, Span& Now);
};

void TQXCustomMemo::LSPChangeLogDeleter::operator()(LSPChangeLog* Log) const
{
    delete Log;
}

namespace {

// The break that ends the line before row `next` (a line's first row): its flags name it,
// and a row without them ends a CR LF line.
std::u16string_view BreakBefore(const TQXMemoStrings& Lines, int next)
{
    const TAttribute& a = Lines.ReadLineAttribute(next);
    const bool cr = a.LinefeedCR(), lf = a.LinefeedLF();
    if (lf && !cr)
        return u"\n";
    if (cr && !lf)
        return u"\r";
    return u"\r\n";
}

// A compare-mode placeholder row is no part of the document.
bool Placeholder(const TQXMemoStrings& Lines, int row)
{
    return Lines.HasTextDiffRows() && !Lines.GetLineEnabled(row);
}

int LineStartRow(const TQXMemoStrings& Lines, int row)
{
    while (row > 0 && Lines.GetWrapped(row))
        --row;
    return row;
}

// The line whose first row is `row`, its break appended; `row` moves to the next line.
std::u16string LineAt(const TQXMemoStrings& Lines, int& row)
{
    const int count = Lines.Count();
    std::u16string text = Lines.Get(row);
    ++row;
    std::u16string scratch; // narrow rows are read without widening them
    while (row < count && Lines.GetWrapped(row))
        text += Lines.Read(row++, scratch);
    while (row < count && Placeholder(Lines, row))
        ++row;
    if (row < count)
        text += BreakBefore(Lines, row);
    return text;
}

// A language server starts a line after every CR, LF and CR LF of the text, inside a line's
// chars too (a row may hold such chars), so the editor's line numbers are not always the
// server's; cr: the char before was a CR, whose LF belongs to the same break.
void AdvanceServerPosition(TLSPPosition& p, bool& cr, std::u16string_view text)
{
    for (const char16_t c : text) {
        if (c == u'\n' && cr) {
            cr = false; // the second half of a CR LF
            continue;
        }
        cr = c == u'\r';
        if (c == u'\r' || c == u'\n') {
            ++p.line;
            p.character = 0;
        } else {
            ++p.character;
        }
    }
}

// The lines from row From (a line's first row, the first line of the text when 0) on to the
// first one after it that starts at or after row Until, the server being at Start: a line
// that begins with an LF after a CR is taken too, as the server reads that CR and LF as one
// break and no change may start between them.
Span Walk(const TQXMemoStrings& Lines, int From, int Until, std::uint32_t FirstLine, TLSPPosition Start,
          bool CrBefore)
{
    Span span;
    const int count = Lines.Count();
    int row = From;
    if (row == 0)
        for (; row < count && Placeholder(Lines, row); ++row)
            span.Continuations.push_back(row);
    TLSPPosition p = Start;
    bool cr = CrBefore;
    while (row < count) {
        const int first = row;
        std::u16string line = LineAt(Lines, row);
        if (first >= Until && first > From && !(cr && !line.empty() && line.front() == u'\n')) {
            row = first;
            break;
        }
        for (int r = first + 1; r < row; ++r)
            span.Continuations.push_back(r);
        const std::uint32_t before = p.line;
        AdvanceServerPosition(p, cr, line);
        const bool startsWithLF = !line.empty() && line.front() == u'\n';
        // The last line has no break of its own: its lines count for nothing after it.
        if (p.line - before != (row < count ? 1U : 0U) || startsWithLF)
            span.Odd.push_back(
                {FirstLine + span.Lines, static_cast<std::int64_t>(p.line - before) - 1, startsWithLF});
        ++span.Lines;
        span.Text += line;
    }
    span.EndRow = row;
    span.End = p;
    return span;
}

} // namespace

std::u16string TQXCustomMemo::LSPChangeLog::Rebuild(const TQXMemoStrings& Text, bool WantText)
{
    Span span = Walk(Text, 0, Text.Count(), 0, {}, false);
    Rows = Text.Count();
    Lines = span.Lines;
    Continuations = std::move(span.Continuations);
    Odd = std::move(span.Odd);
    End = span.End;
    Placeholders = Text.HasTextDiffRows();
    return WantText ? std::move(span.Text) : std::u16string();
}

void TQXCustomMemo::LSPChangeLog::Replace(int From, int WasEnd, std::uint32_t Head, std::uint32_t WasLines,
                                          int RowsNow, Span& Now)
{
    // The rows and lines after the changed ones only moved.
    const auto rowsFrom = std::lower_bound(Continuations.begin(), Continuations.end(), From);
    const auto rowsTo = std::lower_bound(rowsFrom, Continuations.end(), WasEnd);
    if (const int shift = RowsNow - Rows; shift != 0)
        for (auto it = rowsTo; it != Continuations.end(); ++it)
            *it += shift;
    if (rowsTo - rowsFrom == static_cast<std::ptrdiff_t>(Now.Continuations.size()))
        std::copy(Now.Continuations.begin(), Now.Continuations.end(), rowsFrom);
    else
        Continuations.insert(Continuations.erase(rowsFrom, rowsTo), Now.Continuations.begin(),
                             Now.Continuations.end());
    const auto byLine = [](const OddLine& o, std::uint32_t l) { return o.Line < l; };
    const auto oddFrom = std::lower_bound(Odd.begin(), Odd.end(), Head, byLine);
    const auto oddTo = std::lower_bound(oddFrom, Odd.end(), Head + WasLines, byLine);
    for (auto it = oddTo; it != Odd.end(); ++it)
        it->Line = it->Line - WasLines + Now.Lines;
    Odd.insert(Odd.erase(oddFrom, oddTo), Now.Odd.begin(), Now.Odd.end());
    Rows = RowsNow;
    Lines = Lines - WasLines + Now.Lines;
}

namespace {

TLSPRange LineRange(std::uint32_t first, std::uint32_t last)
{
    TLSPRange r;
    r.start.line = first;
    r.end.line = last;
    return r;
}

std::u16string Number(std::uint32_t n)
{
    const std::string s = std::to_string(n);
    return {s.begin(), s.end()};
}

} // namespace

// --- the change log ---------------------------------------------------------------------------

void TQXCustomMemo::SetLSPSyncronized(bool Value)
{
    if (Value == FLSPSyncronized)
        return;
    if (!Value) {
        // What changed since the last operation ended is still logged.
        LSPFlushChanges();
        FLSPSyncronized = false;
        return;
    }
    FLSPSyncronized = true;
    // The server's copy starts as the document is now.
    if (!FLSPLog)
        FLSPLog.reset(new LSPChangeLog);
    LSPResync();
}

void TQXCustomMemo::LSPResync()
{
    FLines->TakeLoggedRows();
    FLSPLog->Rebuild(*FLines, false);
}

const std::vector<std::unique_ptr<TLSPTextDocumentContentChangeEvent>>& TQXCustomMemo::MemoChanges()
{
    LSPFlushChanges();
    if (!FLSPLog)
        FLSPLog.reset(new LSPChangeLog);
    return FLSPLog->Events;
}

std::vector<std::unique_ptr<TLSPTextDocumentContentChangeEvent>> TQXCustomMemo::TakeMemoChanges()
{
    LSPFlushChanges();
    if (!FLSPLog)
        return {};
    return std::exchange(FLSPLog->Events, {});
}

void TQXCustomMemo::LSPRecord(TLSPRange Range, std::u16string Text, std::uint32_t RangeLength,
                              bool bChangeEvent)
{
    auto event = std::make_unique<TLSPTextDocumentContentChangeEvent>();
    event->range = Range;
    event->rangeLength = RangeLength;
    event->text = std::move(Text);
    FLSPLog->Events.push_back(std::move(event));
    if (bChangeEvent && OnMemoChange)
        OnMemoChange(this);
}

bool TQXCustomMemo::LSPRecording() const
{
    return FLSPSyncronized && FLSPLog && FLines->Count() > 0;
}

std::u16string TQXCustomMemo::LSPLinesText(int firstRow, int lastRow) const
{
    std::u16string text;
    int row = LineStartRow(*FLines, std::clamp(firstRow, 0, FLines->Count() - 1));
    while (row < FLines->Count() && row <= lastRow)
        text += LineAt(*FLines, row);
    return text;
}

void TQXCustomMemo::LSPMemoChangeSet(int startY, int endY, bool bChangeEvent)
{
    if (!LSPRecording())
        return;
    const int first = std::clamp(startY, 0, FLines->Count() - 1);
    const int last = std::clamp(endY, first, FLines->Count() - 1);
    LSPRecord(LineRange(GetRealLine(first), GetRealLine(last) + 1), LSPLinesText(first, last), 0,
              bChangeEvent);
    // The server's copy is the document as the recorder saw it.
    LSPResync();
}

void TQXCustomMemo::LSPMemoChangeInsert(int startY, int endY, bool bChangeEvent)
{
    if (!LSPRecording())
        return;
    const int first = std::clamp(startY, 0, FLines->Count() - 1);
    const std::uint32_t line = GetRealLine(first);
    LSPRecord(LineRange(line, line), LSPLinesText(first, endY), 0, bChangeEvent);
    LSPResync();
}

void TQXCustomMemo::LSPMemoChangeDelete(int startY, int endY, bool bChangeEvent)
{
    if (!LSPRecording())
        return;
    if (endY < startY)
        return;
    int first = startY, last = endY;
    if (FWordWrap || FForceWrap) {
        // Rows are mapped to lines: a first row that continues the line above names no line
        // of its own.
        const int count = FLines->Count();
        const int above = startY > 0 ? GetRealLine(std::min(startY - 1, count - 1)) : -1;
        first = GetRealLine(std::min(startY, count - 1));
        if (startY > 0 && startY < count && FLines->GetWrapped(startY))
            ++first;
        last = GetRealLine(std::min(endY, count - 1));
        if (last < first || last == above)
            return;
    }
    LSPRecord(LineRange(first, last + 1), {}, 0, bChangeEvent);
    LSPResync();
}

void TQXCustomMemo::LSPMemoChangeAll()
{
    if (!FLSPSyncronized || !FLSPLog)
        return;
    // The range is the whole text the server holds, which may have had more lines than the
    // document has rows now.
    const TLSPPosition was = FLSPLog->End;
    FLines->TakeLoggedRows();
    std::u16string text = FLSPLog->Rebuild(*FLines, true);
    LSPRecord({TLSPPosition{}, was}, std::move(text), 1, true);
}

void TQXCustomMemo::LSPFlushChanges()
{
    if (!FLSPSyncronized || !FLSPLog || FLSPLog->Flushing || !FLines->HasLoggedRows())
        return;
    LSPChangeLog& log = *FLSPLog;
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy{log.Flushing};
    const TQXMemoStrings& lines = *FLines;
    const TQXMemoStrings::LoggedRows changed = FLines->TakeLoggedRows();
    const int count = lines.Count(), was = log.Rows, common = std::min(count, was);
    const auto whole = [&] {
        const TLSPPosition end = log.End;
        std::u16string text = log.Rebuild(lines, true);
        if (!text.empty() || end.line != 0 || end.character != 0)
            LSPRecord({TLSPPosition{}, end}, std::move(text), 0, true);
    };
    // Compare mode's placeholder rows stand between the lines: the whole text goes.
    if (log.Placeholders || lines.HasTextDiffRows() || common == 0) {
        whole();
        return;
    }
    // The rows before the first changed one are the same rows, with the same breaks, in both
    // texts; so are the rows kept at the end. A row whose text alone changed leaves the break
    // in front of it as it was; a row placed anew may have changed the break ending the line
    // above.
    const int first = std::min({changed.TextFrom, changed.BreakFrom, common});
    const int kept = std::min({changed.KeptAtEnd, count - first, was - first});
    const int seed =
        std::clamp(std::min(changed.TextFrom, changed.BreakFrom == std::numeric_limits<int>::max()
                                                  ? changed.BreakFrom
                                                  : changed.BreakFrom - 1),
                   0, common - 1);
    int from = LineStartRow(lines, seed);
    std::uint32_t head = log.LineOfRow(from);
    // No change starts between a CR and the LF the server joined to it.
    while (head > 0 && BreakBefore(lines, from) == u"\r" && log.StartsWithLF(head)) {
        from = LineStartRow(lines, from - 1);
        --head;
    }
    const TLSPPosition start = log.LineStart(head);
    Span now = Walk(lines, from, count - kept, head, start, head > 0 && BreakBefore(lines, from) == u"\r");
    const int wasEnd = now.EndRow - (count - was);
    if (wasEnd <= from || wasEnd > was) {
        whole(); // rows told wrongly: never a wrong text
        return;
    }
    const auto wasLines = static_cast<std::uint32_t>(wasEnd - from - log.ContinuationsIn(from, wasEnd));
    const TLSPPosition end = log.LineStart(head + wasLines);
    // To the document's end, the range ends at the end of its last line, which has no break.
    if (now.EndRow == count)
        log.End = now.End;
    else
        log.End.line = static_cast<std::uint32_t>(std::int64_t{log.End.line} + now.End.line - end.line);
    std::u16string text = std::move(now.Text);
    log.Replace(from, wasEnd, head, wasLines, count, now);
    if (!text.empty() || start.line != end.line || start.character != end.character)
        LSPRecord({start, end}, std::move(text), 0, true);
}

void TQXCustomMemo::ApplyChange(const std::u16string& newText, const TLSPRange& range)
{
    if (FLines->Count() == 0)
        return;
    int x1 = static_cast<int>(range.start.character), y1 = static_cast<int>(range.start.line);
    int x2 = static_cast<int>(range.end.character), y2 = static_cast<int>(range.end.line);
    GetWrappedPos(x1, y1);
    GetWrappedPos(x2, y2);
    const int last = FLines->Count() - 1;
    y1 = std::clamp(y1, 0, last);
    y2 = std::clamp(y2, 0, last);
    x1 = std::clamp(x1, 0, FLines->GetLineLength(y1));
    x2 = std::clamp(x2, 0, FLines->GetLineLength(y2));
    SetSelection2(x1, y1, x2, y2, false, false);
    SetSelection(newText);
    LSPFlushChanges();
}

// --- diagnostics ------------------------------------------------------------------------------

void TQXCustomMemo::SetLSPDiagnostics(std::vector<TDiagnosticItem> Items)
{
    FLSPDiagnostics = std::move(Items);
    FLSPPlacesMark = 0;
    FLSPDiagnosticPlaces.clear();
    Host().InvalidateRect(nullptr);
}

std::pair<const TQXCustomMemo::LSPDiagnosticPlace*, const TQXCustomMemo::LSPDiagnosticPlace*>
TQXCustomMemo::LSPPlacesOnRow(int Row)
{
    if (FLSPDiagnostics.empty())
        return {nullptr, nullptr};
    const std::uint64_t mark = FLines->RowChanges() + 1;
    if (FLSPPlacesMark != mark || FLSPPlacesCount != FLines->Count()) {
        FLSPPlacesMark = mark;
        FLSPPlacesCount = FLines->Count();
        FLSPDiagnosticPlaces.clear();
        // One walk down the rows for all diagnostics, taken in the order of their lines.
        std::vector<int> order(FLSPDiagnostics.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            return FLSPDiagnostics[static_cast<std::size_t>(a)].Range.start.line <
                   FLSPDiagnostics[static_cast<std::size_t>(b)].Range.start.line;
        });
        const int count = FLines->Count();
        int row = 0;
        std::uint32_t line = 0;
        for (int index : order) {
            const TDiagnosticItem& d = FLSPDiagnostics[static_cast<std::size_t>(index)];
            while (line < d.Range.start.line && row < count) {
                ++row;
                while (row < count && FLines->GetWrapped(row))
                    ++row;
                ++line;
            }
            if (row >= count)
                break;
            // The row of the line that holds the start column, both columns reduced alike.
            int r = row;
            int c1 = static_cast<int>(d.Range.start.character) + 1;
            int c2 = static_cast<int>(d.Range.end.character) + 1;
            while (r + 1 < count && FLines->GetWrapped(r + 1) && c1 > FLines->GetLineLength(r)) {
                c1 -= FLines->GetLineLength(r);
                c2 -= FLines->GetLineLength(r);
                ++r;
            }
            FLSPDiagnosticPlaces.push_back({r, c1, c2, index});
        }
        std::stable_sort(FLSPDiagnosticPlaces.begin(), FLSPDiagnosticPlaces.end(),
                         [](const LSPDiagnosticPlace& a, const LSPDiagnosticPlace& b) {
                             return a.Row != b.Row ? a.Row < b.Row : a.Index < b.Index;
                         });
    }
    // A paint asks for its rows top to bottom: the search goes on from where the last one
    // ended while the row asked for lies a little below it.
    const auto* begin = FLSPDiagnosticPlaces.data();
    const auto* end = begin + FLSPDiagnosticPlaces.size();
    const auto* from = begin + std::min(FLSPPlacesCursor, FLSPDiagnosticPlaces.size());
    if (from != begin && (from - 1)->Row >= Row)
        from = begin;
    for (int steps = 0; from != end && from->Row < Row; ++from) {
        if (++steps == 8) {
            from = std::lower_bound(from, end, Row,
                                    [](const LSPDiagnosticPlace& p, int r) { return p.Row < r; });
            break;
        }
    }
    const auto* to = from;
    while (to != end && to->Row == Row)
        ++to;
    FLSPPlacesCursor = static_cast<std::size_t>(to - begin);
    return {from, to};
}

TColor TQXCustomMemo::DiagnosticLineColor(int Severity) const
{
    switch (Severity) {
    case 1:
        return FErrorLineColor;
    case 2:
        return FWarningLineColor;
    case 3:
        return FInformationLineColor;
    case 4:
        return FHintLineColor;
    default:
        return clNone;
    }
}

TColor TQXCustomMemo::DiagnosticSeverityColor(int Severity) const
{
    const TColor color = DiagnosticLineColor(Severity);
    return color == clNone ? clNone : BlendColors(color, FBkColor, 50);
}

void TQXCustomMemo::DrawDiagnosticErrors(zelvo::Surface& Canvas, int line, const TRect& lineRect)
{
    if (FClosing || line < 0 || line >= FLines->Count())
        return;
    const auto [from, to] = LSPPlacesOnRow(line);
    if (from == to)
        return;
    // Every column of the row's diagnostics measured in one analysis of the row.
    std::vector<int> columns;
    for (const auto* p = from; p != to; ++p) {
        columns.push_back(std::max(p->StartColumn - 1, 0));
        columns.push_back(std::max(p->EndColumn - 1, 0));
    }
    TextPointsList(line, columns, &Canvas);
    const int shift = lineRect.Left - FLeftCol * FCellSize.W;
    const int base = lineRect.Bottom - 2;
    static constexpr int kWave[6] = {0, -1, -1, 0, 1, 1};
    Canvas.SetPenStyle(zelvo::PenStyle::Solid);
    Canvas.SetPenWidth(FSpellLineWidth);
    std::vector<TPoint> points;
    std::size_t k = 0;
    for (const auto* p = from; p != to; ++p, k += 2) {
        int left = columns[k] + shift, right = columns[k + 1] + shift;
        if (left > right)
            std::swap(left, right);
        if (left > lineRect.Right)
            break;
        if (right < lineRect.Left)
            continue;
        left = std::max(left, lineRect.Left);
        // A severity without a colour of its own keeps the pen's.
        if (const TColor color =
                DiagnosticLineColor(FLSPDiagnostics[static_cast<std::size_t>(p->Index)].Severity);
            color != clNone)
            Canvas.SetPenColor(ColorToRGB(color));
        points.resize(static_cast<std::size_t>(right - left + 1));
        for (int x = left, phase = 0; x <= right; ++x, phase = phase == 5 ? 0 : phase + 1)
            points[static_cast<std::size_t>(x - left)] = {x, base + kWave[phase]};
        Canvas.Polyline(points);
    }
    Canvas.SetPenWidth(1);
}

std::u16string TQXCustomMemo::GetDiagnosticErrorAtLine(int line)
{
    std::u16string out;
    const auto [from, to] = LSPPlacesOnRow(line);
    for (const auto* p = from; p != to; ++p) {
        const TDiagnosticItem& d = FLSPDiagnostics[static_cast<std::size_t>(p->Index)];
        if (!out.empty())
            out += u"\r\n";
        static constexpr std::u16string_view kNames[4] = {u") Error: ", u") Warning: ", u") Information: ",
                                                          u") Hint: "};
        if (d.Severity >= 1 && d.Severity <= 4) {
            out += u"(" + Number(d.Range.start.line + 1) + u"," + Number(d.Range.start.character + 1);
            out += kNames[d.Severity - 1];
        }
        out += d.MessageStr;
    }
    return out;
}

TColor TQXCustomMemo::GetLSPDiagnosticColorAt(int line, int cx)
{
    const auto [from, to] = LSPPlacesOnRow(line);
    for (const auto* p = from; p != to; ++p)
        if (cx == 0 || (p->StartColumn <= cx && cx <= p->EndColumn))
            return DiagnosticSeverityColor(FLSPDiagnostics[static_cast<std::size_t>(p->Index)].Severity);
    return clNone;
}

std::u16string TQXCustomMemo::GetLSPDiagnosticMessageAt(int line, int cx) const
{
    std::u16string out;
    for (const TDiagnosticItem& d : FLSPDiagnostics) {
        if (static_cast<int>(d.Range.start.line) != line)
            continue;
        if (cx == 0) {
            out += d.MessageStr + u"\r\n";
        } else if (static_cast<int>(d.Range.start.character) <= cx &&
                   cx <= static_cast<int>(d.Range.end.character)) {
            return d.MessageStr;
        }
    }
    return out;
}

std::optional<TDiagnosticItem> TQXCustomMemo::IsMouseOnDiagnostics()
{
    if (FLSPDiagnostics.empty() || FLines->Count() == 0 || FCellSize.H <= 0 || FCellSize.W <= 0)
        return std::nullopt;
    const TRect area = EditorRect(true, -1);
    const int screenRow = std::clamp((FY - area.Top) / FCellSize.H, 0, FLines->Count() - 1);
    const int row = GetLineFromRow(screenRow, true);
    if (row < 0)
        return std::nullopt;
    const TRect rect = EditorRect(true, row);
    // The character under the mouse, counted from 1 as the mapped columns are.
    const int column = (FX + FLeftCol * FCellSize.W - rect.Left) / FCellSize.W + 1;
    const TDiagnosticItem* found = nullptr;
    for (const TDiagnosticItem& d : FLSPDiagnostics) {
        int c1 = static_cast<int>(d.Range.start.character) + 1, r1 = static_cast<int>(d.Range.start.line);
        int c2 = static_cast<int>(d.Range.end.character) + 1, r2 = static_cast<int>(d.Range.end.line);
        GetWrappedPos(c1, r1);
        GetWrappedPos(c2, r2);
        if (r1 <= row && row <= r2 && (row != r1 || c1 <= column) && (row != r2 || column <= c2))
            found = &d;
    }
    if (!found)
        return std::nullopt;
    return *found;
}

// --- completion and signatures ----------------------------------------------------------------

void TQXCustomMemo::ShowSignatureHelp(const std::vector<std::u16string>& AList)
{
    TQXCustomMemoStyles* set = StyleAtCursor();
    if (!set || set->FSyntaxName.empty() || FCellSize.H <= 0)
        return;
    const int caretRow = GetRowFromLine(FCurY);
    if (caretRow < 0 || caretRow > EditorRect(true, -1).Height() / FCellSize.H)
        return;
    TElWideStringList& list = set->FHintParameter.Parameters();
    list.Clear();
    for (const std::u16string& signature : AList)
        list.Add(signature);
    UpdateParameterHint(false, true);
}

void TQXCustomMemo::UpdateCompletionItem(const TLSPCompletionItem& AItem)
{
    if (!CompletionPopupVisible())
        return;
    const TAutoCompletionListBox& list = FormAutoCompletion->FList;
    auto matches = [&AItem](const TAutoCompletionListBox::Item& entry) -> TQXBitmap* {
        auto* item = dynamic_cast<TQXBitmap*>(entry.object);
        if (item && item->IsCompletionItem && item->Item.label == AItem.label &&
            item->Item.kind == AItem.kind && item->Item.insertText == AItem.insertText)
            return item;
        return nullptr;
    };
    TQXBitmap* found = nullptr;
    const TAutoCompletionListBox::Item* entry = nullptr;
    if (list.ItemIndex >= 0 && list.ItemIndex < list.Count()) {
        entry = &list.At(list.ItemIndex);
        found = matches(*entry);
    }
    for (int i = 0; !found && i < list.Count(); ++i) {
        entry = &list.At(i);
        found = matches(*entry);
    }
    if (!found)
        return;
    const TLSPMarkupContent documentation = AItem.GetDocumentation();
    found->Item.detail = AItem.detail;
    found->Item.documentation = AItem.documentation;
    found->Item.documentationMarkup.kind = documentation.kind == TLSPMarkupKind::markdown ? 1 : 0;
    found->Item.documentationMarkup.value = documentation.value;
    ShowHelpInsightHint(found->Item.label, false, false, found);
}
