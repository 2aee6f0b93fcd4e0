// The editor's side of a language-server connection: the log of document changes in the
// protocol's form, the diagnostics drawn under the text and marked in the gutter, the
// strings that trigger completion, signature help and the update of a completion item.
#include "editor/QXMemo.h"

#include "editor/AutoCompletion.h"
#include "markdown/LSPTypes.h"
#include "platform/Surface.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <numeric>

// The text the server holds, line by line: each line with the break that ends it, the last
// line with none, so that the lines joined are the document. A log entry replaces whole
// lines of it; comparing it with the document finds the lines an operation changed.
struct TQXCustomMemo::LSPChangeLog {
    std::vector<std::unique_ptr<TLSPTextDocumentContentChangeEvent>> Events;
    std::vector<std::u16string> Lines;
    std::uint64_t RowChanges = 0; // the buffer's change count Lines was taken at
    int SysTextType = -1;
    bool Flushing = false;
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
    std::u16string text(Lines.View(row));
    ++row;
    while (row < count && Lines.GetWrapped(row))
        text += Lines.View(row++);
    while (row < count && Placeholder(Lines, row))
        ++row;
    if (row < count)
        text += BreakBefore(Lines, row);
    return text;
}

std::vector<std::u16string> DocumentLines(const TQXMemoStrings& Lines)
{
    std::vector<std::u16string> out;
    int row = 0;
    while (row < Lines.Count() && Placeholder(Lines, row))
        ++row;
    while (row < Lines.Count())
        out.push_back(LineAt(Lines, row));
    if (out.empty())
        out.emplace_back();
    return out;
}

// Where a language server places the start of line `index` of the text the lines make: it
// starts a line after every CR, LF and CR LF of the text, inside a line's chars too (a row
// may hold such chars), so the editor's line numbers are not always the server's.
TLSPPosition ServerPosition(const std::vector<std::u16string>& lines, std::size_t index)
{
    TLSPPosition p;
    bool cr = false;
    for (std::size_t i = 0; i < index; ++i) {
        for (const char16_t c : lines[i]) {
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
    return p;
}

// A CR that ends line index - 1 and an LF that starts line index are one break to a server:
// no position lies between them.
bool SplitsABreak(const std::vector<std::u16string>& lines, std::size_t index)
{
    return index > 0 && index < lines.size() && !lines[index - 1].empty() &&
           lines[index - 1].back() == u'\r' && !lines[index].empty() && lines[index].front() == u'\n';
}

TLSPRange LineRange(std::uint32_t first, std::uint32_t last)
{
    TLSPRange r;
    r.start.line = first;
    r.end.line = last;
    return r;
}

// The underline colour of a severity (1 error, 2 warning, 3 information, 4 hint); clNone for
// any other.
TColor DiagnosticLineColor(const MemoViewState& v, int Severity)
{
    switch (Severity) {
    case 1:
        return v.FErrorLineColor;
    case 2:
        return v.FWarningLineColor;
    case 3:
        return v.FInformationLineColor;
    case 4:
        return v.FHintLineColor;
    default:
        return clNone;
    }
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
    FLSPLog->Lines = DocumentLines(*FLines);
    FLSPLog->RowChanges = FLines->RowChanges();
    FLSPLog->SysTextType = FLines->SaveFormat().FSysTextType;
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
    FLSPLog->Lines = DocumentLines(*FLines);
}

void TQXCustomMemo::LSPMemoChangeInsert(int startY, int endY, bool bChangeEvent)
{
    if (!LSPRecording())
        return;
    const int first = std::clamp(startY, 0, FLines->Count() - 1);
    const std::uint32_t line = GetRealLine(first);
    LSPRecord(LineRange(line, line), LSPLinesText(first, endY), 0, bChangeEvent);
    FLSPLog->Lines = DocumentLines(*FLines);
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
    FLSPLog->Lines = DocumentLines(*FLines);
}

void TQXCustomMemo::LSPMemoChangeAll()
{
    if (!FLSPSyncronized || !FLSPLog)
        return;
    std::vector<std::u16string> lines = DocumentLines(*FLines);
    std::u16string text;
    for (const std::u16string& line : lines)
        text += line;
    // The range is the whole text the server holds, which may have had more lines than the
    // document has rows now.
    const std::vector<std::u16string>& was = FLSPLog->Lines;
    LSPRecord({TLSPPosition{}, ServerPosition(was, was.size())}, std::move(text), 1, true);
    FLSPLog->Lines = std::move(lines);
}

void TQXCustomMemo::LSPFlushChanges()
{
    if (!FLSPSyncronized || !FLSPLog || FLSPLog->Flushing)
        return;
    LSPChangeLog& log = *FLSPLog;
    const int sysTextType = FLines->SaveFormat().FSysTextType;
    if (log.RowChanges == FLines->RowChanges() && log.SysTextType == sysTextType)
        return;
    log.Flushing = true;
    log.RowChanges = FLines->RowChanges();
    log.SysTextType = sysTextType;
    std::vector<std::u16string> now = DocumentLines(*FLines);
    const std::vector<std::u16string>& was = log.Lines;
    // The lines the operation left alone at both ends; a line whose break changed counts as
    // changed, so the one before a line that went or came is logged when its break did.
    const std::size_t shorter = std::min(was.size(), now.size());
    std::size_t head = 0;
    while (head < shorter && was[head] == now[head])
        ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    if (head == was.size() && head == now.size()) {
        log.Flushing = false;
        return;
    }
    while (SplitsABreak(was, head) && head > 0)
        --head;
    std::size_t wasEnd = was.size() - tail, nowEnd = now.size() - tail;
    while (SplitsABreak(was, wasEnd)) {
        ++wasEnd;
        ++nowEnd;
    }
    // To the document's end, the range ends at the end of its last line, which has no break.
    const TLSPRange range{ServerPosition(was, head), ServerPosition(was, wasEnd)};
    std::u16string text;
    for (std::size_t i = head; i < nowEnd; ++i)
        text += now[i];
    LSPRecord(range, std::move(text), 0, true);
    log.Lines = std::move(now);
    log.Flushing = false;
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
    const auto byRow = [](const LSPDiagnosticPlace& p, int r) { return p.Row < r; };
    const auto* begin = FLSPDiagnosticPlaces.data();
    const auto* end = begin + FLSPDiagnosticPlaces.size();
    const auto* from = std::lower_bound(begin, end, Row, byRow);
    const auto* to = from;
    while (to != end && to->Row == Row)
        ++to;
    return {from, to};
}

TColor TQXCustomMemo::DiagnosticSeverityColor(int Severity) const
{
    const TColor color = DiagnosticLineColor(*this, Severity);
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
                DiagnosticLineColor(*this, FLSPDiagnostics[static_cast<std::size_t>(p->Index)].Severity);
            color != clNone)
            Canvas.SetPenColor(ColorToRGB(color));
        points.clear();
        for (int x = left; x <= right; ++x)
            points.push_back({x, base + kWave[(x - left) % 6]});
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
