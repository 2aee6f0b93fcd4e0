// The editor control's side of the line commands' undo records: whole logical lines put in,
// taken out and rearranged inside a line rewrite, each with all its rows, and the marks a
// line carries (bookmark, line mark, change marks) kept with it when it moves.
#include "editor/QXMemoUndoView.h"

#include "editor/QXMemo.h"
#include "commands/EditorLineCommands.h"
#include "textbuf/HeldLines.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/ReplayProgress.h"

#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>

namespace zelvo {

namespace {

// Lines an undo or redo writes under one hold of the buffer's lock.
constexpr size_t kLinesPerHold = 4096;

// A line that is laid out on its own, as a string of its own.
std::u16string OwnCopy(std::u16string_view Line)
{
    return std::u16string(Line);
}

std::u16string OwnCopy(const HeldPiece& Line)
{
    std::u16string widened;
    const std::u16string_view chars = Line.Read(widened);
    return Line.IsNarrow() ? widened : std::u16string(chars);
}

// Neither word wrap nor forced wrap: every line is one row, and the row of a line is found
// without walking the rows before it, as the buffer finds it (lines a replay lays out anew
// in more rows excepted, which the walks below step over themselves).
bool RowsAreLines(const TQXCustomMemo& memo)
{
    return !(memo.WordWrap() || memo.ForceWrap());
}

RowMarks ReadMarks(const TQXMemoStrings& lines, int row)
{
    return ReadRowMarks(lines, row);
}

void WriteMarks(TQXMemoStrings& lines, int row, const RowMarks& m)
{
    // Rows mostly have the marks they are given already (a sorted block's are alike).
    if (ReadRowMarks(lines, row) == m)
        return;
    // A row without a bookmark or line mark keeps sharing its attribute.
    lines.EditLineAttribute(row, [&m](TAttribute& a) {
        a.Bookmark = static_cast<std::int8_t>(m.Bookmark);
        a.BookmarkOffset = m.BookmarkOffset;
        a.SetLinemark(m.Linemark);
        a.ChangeHistory = m.ChangeHistory;
        a.ChangeLastSavedAt = m.ChangeLastSavedAt;
        a.SetChanged(m.Changed);
        a.SetChangeSaved(m.ChangeSaved);
    });
}

// Lines put in one row each, one after the other, are marked changed together, in one pass
// under one hold of the lock; a line that takes several rows is marked on its first, and
// under word wrap every line on its own.
class ChangeMarker {
public:
    explicit ChangeMarker(TQXCustomMemo& Memo) : memo_(Memo) {}
    ChangeMarker(const ChangeMarker&) = delete;
    ChangeMarker& operator=(const ChangeMarker&) = delete;

    // A line put in from Row, the next line starting at Next.
    void Placed(int Row, int Next)
    {
        if (Row != to_ + 1 || memo_.WordWrap())
            Flush();
        if (to_ < from_)
            from_ = Row;
        to_ = Row;
        if (Next != Row + 1)
            Flush();
    }
    void Flush()
    {
        if (to_ >= from_)
            memo_.ChangeLinesHistory(from_, to_);
        to_ = from_ - 1;
    }

private:
    TQXCustomMemo& memo_;
    int from_ = 0, to_ = -1;
};

} // namespace

RowMarks ReadRowMarks(const TQXMemoStrings& Lines, int Row)
{
    const TAttribute& a = Lines.ReadLineAttribute(Row);
    return {a.Bookmark,          a.BookmarkOffset, a.Linemark(),   a.ChangeHistory,
            a.ChangeLastSavedAt, a.Changed(),      a.ChangeSaved()};
}

void MemoUndoView::OpenFoldsAt(int FirstRow, int LastRow)
{
    auto folded = [&] {
        const int count = memo_.FLines->Count();
        for (int row = std::max(FirstRow - 1, 0); row <= std::min(LastRow + 1, count - 1); ++row)
            if (IsRowHidden(row) ||
                (row >= FirstRow && row <= LastRow && (memo_.IsClosedNode(row) || memo_.IsClosedRegion(row))))
                return true;
        return false;
    };
    if (!folded())
        return;
    const int last = std::min(LastRow + 1, memo_.FLines->Count() - 1);
    for (int row = std::max(FirstRow - 1, 0); row <= last; ++row)
        if (IsRowHidden(row))
            OpenNodesOnHiddenLine(row);
    for (int row = std::max(FirstRow, 0); row <= std::min(LastRow, memo_.FLines->Count() - 1); ++row)
        memo_.OpenClosedFold(row);
    // Folds the rows alone do not open (nested, or a selection fold around them) open all.
    if (folded())
        memo_.OpenAllNodes(true, false);
}

void MemoUndoView::LinesMovedFrom(int Row)
{
    if ((memo_.WordWrap() || memo_.ForceWrap()) && Row <= memo_.FTopLine)
        memo_.ResetTopLine();
}

LineCommandRunner* MemoUndoView::LineCommands()
{
    auto* memo = dynamic_cast<TQXMemo*>(&memo_);
    if (!memo)
        return nullptr;
    if (memo->LineCommands())
        return memo->LineCommands();
    // Without installed commands the editor's own run again.
    if (!ownCommands_)
        ownCommands_ = MakeEditorLineCommands(*memo);
    return ownCommands_.get();
}

void MemoUndoView::InsertLogicalLine(int Line, const std::u16string& Text)
{
    const int count = LogicalLineCount();
    int row = Line >= count ? memo_.FLines->Count() : FirstRowOf(std::max(Line, 0));
    OpenFoldsAt(row, row);
    row = Line >= count ? memo_.FLines->Count() : FirstRowOf(std::max(Line, 0));
    memo_.FLines->InsertSilent(row, u"");
    memo_.PutLogicalLineAt(row, Text);
    memo_.ChangeLineHistory(row);
    Touched(row);
    LinesMovedFrom(row);
}

void MemoUndoView::DeleteLogicalLine(int Line)
{
    if (Line < 0 || Line >= LogicalLineCount())
        return;
    OpenFoldsAt(FirstRowOf(Line), FirstRowOf(Line));
    const int row = FirstRowOf(Line);
    if (LogicalLineCount() == 1) {
        memo_.PutLogicalLineAt(row, u"");
        memo_.ChangeLineHistory(row);
    } else {
        memo_.FLines->DeleteSilent(row, true);
        LinesMovedFrom(row);
    }
    Touched(std::max(row - 1, 0));
}

void MemoUndoView::MarkLogicalLine(int Line)
{
    MarkLogicalLines({Line});
}

void MemoUndoView::MarkLogicalLines(std::vector<int> Lines)
{
    // In ascending order the first row of each line is found walking on from the one before.
    std::sort(Lines.begin(), Lines.end());
    const int count = LogicalLineCount();
    for (const int line : Lines) {
        if (line < 0 || line >= count)
            continue;
        const int row = FirstRowOf(line);
        memo_.ChangeLineHistory(row);
        Touched(row);
    }
}

void MemoUndoView::ArrangeLines(int First, int Count, const std::vector<LineSource>& Lines)
{
    const int lines = LogicalLineCount();
    if (First < 0 || Count < 0 || First + Count > lines)
        return;
    // Every text and its marks are read before any row changes: a source may stand anywhere.
    // A one-row line whose chars the text blocks hold is taken as a view of them, which no
    // rewrite changes (a sorted document's rows are the load's, moved): only the others are
    // copied, each into a place of its own that stays put.
    const TQXMemoStrings& rows = *memo_.FLines;
    LineRun run{First, Count, {}, {}};
    run.Pieces.reserve(Lines.size());
    std::vector<std::u16string> copies;
    copies.reserve(Lines.size());
    std::vector<std::vector<std::optional<RowMarks>>> marks(1);
    marks[0].reserve(Lines.size());
    for (const LineSource& source : Lines) {
        if (source.From >= 0 && source.From < lines) {
            const int row = FirstRowOf(source.From);
            if (const auto kept = LineInBlocksAt(row)) {
                run.Pieces.push_back(*kept);
            } else {
                copies.push_back(LogicalLineText(source.From));
                run.Pieces.push_back(copies.back());
            }
            marks[0].emplace_back(ReadMarks(rows, row));
        } else {
            run.Pieces.push_back(source.Text);
            marks[0].push_back(source.Marks);
        }
    }
    ReplaceRuns({run}, &marks);
}

bool MemoUndoView::PermuteLines(int First, const std::vector<int>& From)
{
    const int n = static_cast<int>(From.size());
    // The hex view numbers rows, not lines; under wrap a line may take several rows.
    if (!RowsAreLines(memo_) || memo_.HexView() || First < 0 || First + n > LogicalLineCount())
        return false;
    std::vector<bool> seen(From.size(), false);
    for (const int from : From) {
        if (from < 0 || from >= n || seen[static_cast<size_t>(from)])
            return false;
        seen[static_cast<size_t>(from)] = true;
    }
    if (n == 0)
        return true;
    TQXMemoStrings& rows = *memo_.FLines;
    const int head = FirstRowOf(First);
    if (FirstRowOf(First + n - 1) != head + n - 1)
        return false;
    OpenFoldsAt(head, std::min(head + n, rows.Count() - 1));
    Touched(head);
    rows.PermuteRows(head, From);
    rows.InitSetText();
    memo_.ChangeLinesHistory(head, head + n - 1);
    LinesMovedFrom(head);
    return true;
}

void MemoUndoView::ReplaceLineRuns(const std::vector<LineRun>& Runs)
{
    ReplaceRuns(Runs, nullptr);
}

void MemoUndoView::ReplaceLinesInPlace(std::span<const int> Lines, std::span<const std::u16string_view> Texts)
{
    if (Lines.size() != Texts.size())
        throw std::invalid_argument("lines without their texts");
    if (Lines.empty())
        return;
    for (size_t k = 1; k < Lines.size(); ++k)
        if (Lines[k] <= Lines[k - 1])
            throw std::invalid_argument("lines out of order");
    if (Lines.front() < 0 || Lines.back() >= LogicalLineCount())
        throw std::invalid_argument("lines out of the text");
    TQXMemoStrings& rows = *memo_.FLines;
    TQXMemo& commands = Commands();
    // The rows are walked down once, from the first line's: a line laid out anew in more or
    // fewer rows moves the rows below it, which the walk finds where they went.
    int row = FirstRowOf(Lines.front()), line = Lines.front();
    const int head = row;
    Touched(head);
    rows.InitSetText();
    ReplayProgress progress(this, static_cast<std::ptrdiff_t>(Lines.size()));
    ChangeMarker marker(memo_);
    // The lines between two written ones are as they were: without wrap, a row each.
    const bool rowsAreLines = RowsAreLines(memo_);
    for (size_t k = 0; k < Lines.size();) {
        if (rowsAreLines) {
            row += Lines[k] - line;
            line = Lines[k];
        }
        for (; line < Lines[k]; ++line)
            row = LastRowOf(row) + 1;
        // The lines that follow each other from here, up to a batch under one hold of the lock.
        size_t n = 1;
        while (k + n < Lines.size() && n < kLinesPerHold && Lines[k + n] == Lines[k] + static_cast<int>(n))
            ++n;
        int last = row;
        for (size_t j = 0; j < n; ++j)
            last = LastRowOf(last) + (j + 1 < n ? 1 : 0);
        OpenFoldsAt(row, last);
        const size_t done = commands.PutOneRowLinesAt(row, Texts.subspan(k, n), true);
        const int next = done < n ? commands.PutLaidOutLineAt(row + static_cast<int>(done),
                                                              std::u16string(Texts[k + done]))
                                  : row + static_cast<int>(n);
        const size_t put = done < n ? done + 1 : n;
        for (size_t j = 0; j < put; ++j) {
            const int at = row + static_cast<int>(j);
            marker.Placed(at, j + 1 < put ? at + 1 : next);
        }
        progress.At(static_cast<std::ptrdiff_t>(k + put));
        k += put;
        line += static_cast<int>(put);
        row = next;
    }
    marker.Flush();
    rows.InitSetText();
    LinesMovedFrom(head);
}

void MemoUndoView::AppendLogicalLines(int First, int Last, std::u16string_view Separator, std::u16string& Out,
                                      std::vector<std::size_t>& Starts)
{
    const TQXMemoStrings& rows = *memo_.FLines;
    int row = First >= 0 && First < LogicalLineCount() ? FirstRowOf(First) : rows.Count();
    std::u16string scratch;
    for (int line = First; line <= Last; ++line) {
        if (line > First)
            Out += Separator;
        Starts.push_back(Out.size());
        if (row >= rows.Count())
            continue;
        // A line is its first row and the continuation rows after it.
        Out += rows.Read(row, scratch);
        while (++row < rows.Count() && rows.GetWrapped(row))
            Out += rows.Read(row, scratch);
    }
}

void MemoUndoView::LendText(std::shared_ptr<const std::u16string> Text)
{
    memo_.FLines->LendText(std::move(Text));
}

void MemoUndoView::ReplaceMarkedLineRuns(const std::vector<LineRun>& Runs,
                                         const std::vector<std::vector<std::optional<RowMarks>>>& Marks)
{
    if (Marks.size() != Runs.size())
        throw std::invalid_argument("line runs without their marks");
    for (size_t i = 0; i < Runs.size(); ++i)
        if (Marks[i].size() != Runs[i].Size())
            throw std::invalid_argument("line texts without their marks");
    ReplaceRuns(Runs, &Marks);
}

void MemoUndoView::ReplaceRuns(const std::vector<LineRun>& Runs,
                               const std::vector<std::vector<std::optional<RowMarks>>>* Marks)
{
    const int lines = LogicalLineCount();
    int previousEnd = 0;
    TQXMemoStrings& rows = *memo_.FLines;
    auto rowOf = [&](int line) { return line < lines ? FirstRowOf(line) : rows.Count(); };
    for (const LineRun& run : Runs) {
        if (run.First < previousEnd || run.Count < 0 || run.First + run.Count > lines)
            throw std::invalid_argument("line runs out of order or out of the text");
        previousEnd = run.First + run.Count;
        if (run.Texts.empty() && run.Pieces.empty() && run.Views.empty() && !run.Cuts.empty() &&
            (run.Count != 1 || rowOf(run.First + 1) != rowOf(run.First) + 1 ||
             run.Cuts.back() != static_cast<std::size_t>(rows.GetLineLength(rowOf(run.First))) ||
             !std::is_sorted(run.Cuts.begin(), run.Cuts.end())))
            throw std::invalid_argument("a line cut that is not one row's text");
    }
    for (const LineRun& run : Runs)
        OpenFoldsAt(rowOf(run.First), std::min(rowOf(run.First + run.Count), rows.Count() - 1));
    // A run keeps its first row, with the line's marks; its other rows go, and the rows
    // for its other texts are opened after the one it keeps.
    struct Span {
        int head = 0;
        bool keepsHead = false;
    };
    // Sized once: a join of a whole document makes a run of most lines, and growing these by
    // doubling among a million freed rows makes the heap sweep its freed blocks at every step.
    std::vector<Span> spans;
    std::vector<std::pair<int, int>> removed, gaps;
    spans.reserve(Runs.size());
    removed.reserve(Runs.size());
    gaps.reserve(Runs.size());
    for (const LineRun& run : Runs) {
        const int head = rowOf(run.First);
        const int end = rowOf(run.First + run.Count);
        const bool keep = run.Count > 0 && run.Size() > 0;
        spans.push_back({head, keep});
        if (end - 1 >= head + (keep ? 1 : 0))
            removed.emplace_back(head + (keep ? 1 : 0), end - 1);
    }
    rows.RemoveRowRanges(removed);
    int gone = 0;
    size_t r = 0;
    for (size_t i = 0; i < Runs.size(); ++i) {
        while (r < removed.size() && removed[r].first < spans[i].head + (spans[i].keepsHead ? 1 : 0)) {
            gone += removed[r].second - removed[r].first + 1;
            ++r;
        }
        spans[i].head -= gone;
        const int fresh = static_cast<int>(Runs[i].Size()) - (spans[i].keepsHead ? 1 : 0);
        if (fresh > 0)
            gaps.emplace_back(spans[i].head + (spans[i].keepsHead ? 1 : 0), fresh);
    }
    rows.InsertEmptyRows(gaps);
    rows.InitSetText();
    std::ptrdiff_t texts = 0, put = 0;
    for (const LineRun& run : Runs)
        texts += static_cast<std::ptrdiff_t>(run.Size());
    ReplayProgress progress(this, texts);
    TQXMemo& commands = Commands(); // asked once: a million lines go through it
    ChangeMarker marker(memo_);
    int shift = 0;
    std::vector<std::u16string_view> views;
    std::vector<HeldPiece> held;
    std::u16string cut;
    for (size_t i = 0; i < Runs.size(); ++i) {
        int row = spans[i].head + shift;
        if (i == 0)
            Touched(row);
        const int start = row;
        const LineRun& run = Runs[i];
        const bool cuts = run.Texts.empty() && run.Pieces.empty() && run.Views.empty() && !run.Cuts.empty();
        const bool pieces = run.Texts.empty() && !cuts;
        views.assign(run.Texts.begin(), run.Texts.end());
        if (cuts && !commands.PutOneRowCutsAt(row, run.Cuts)) {
            // Pieces that wrap lays out in rows of their own go in as copies.
            std::u16string scratch;
            cut.assign(rows.Read(row, scratch));
            for (size_t k = 0, from = 0; k < run.Cuts.size(); from = run.Cuts[k++])
                views.push_back(std::u16string_view(cut).substr(from, run.Cuts[k] - from));
        }
        const std::span<const std::u16string_view> texts = !pieces              ? std::span(views)
                                                           : run.Pieces.empty() ? run.Views
                                                                                : std::span(run.Pieces);
        // Line k now lies in rows row to next - 1.
        auto placed = [&](size_t k, int next) {
            progress.At(put++);
            if (Marks && ((*Marks)[i][k] || (k == 0 && spans[i].keepsHead)))
                WriteMarks(rows, row, (*Marks)[i][k].value_or(RowMarks{}));
            marker.Placed(row, next);
            row = next;
        };
        // A line cut where it lies is in its rows already, a row each.
        if (cuts && views.empty())
            for (size_t k = 0; k < run.Cuts.size(); ++k)
                placed(k, row + 1);
        // Texts' lines K, K + 1, ... (of this run's lines From, From + 1, ...): those that stay
        // one row each go in by the thousand, each thousand under one hold of the buffer's lock
        // (held no longer: the background thread reads rows under it); a line that does not is
        // laid out on its own.
        auto putLines = [&](auto Texts, size_t From) {
            for (size_t k = 0; k < Texts.size();) {
                const auto lines = Texts.subspan(k, std::min(Texts.size() - k, kLinesPerHold));
                const size_t done = commands.PutOneRowLinesAt(row, lines, pieces);
                for (const size_t end = k + done; k < end; ++k)
                    placed(From + k, row + 1);
                if (done < lines.size()) {
                    const int next = run.Texts.empty() ? commands.PutLaidOutLineAt(row, OwnCopy(Texts[k]))
                                                       : commands.PutLaidOutLineAt(row, run.Texts[k]);
                    placed(From + k++, next);
                }
            }
        };
        putLines(texts, 0);
        if (run.Held && texts.empty() && !cuts) {
            // Read a batch at a time where they lie: no list of a million lines is made.
            zelvo::HeldLines::Reader reader(*run.Held);
            const size_t count = run.Held->Count();
            for (size_t from = 0; from < count; from += held.size()) {
                held.clear();
                for (size_t k = from; k < count && held.size() < kLinesPerHold; ++k)
                    held.push_back(reader.At(k));
                putLines(std::span<const HeldPiece>(held), from);
            }
        }
        // Rows put in before this run, and rows a wrapped text took beyond its own.
        shift += (row - start) - static_cast<int>(run.Size()) +
                 (static_cast<int>(run.Size()) - (spans[i].keepsHead ? 1 : 0));
    }
    marker.Flush();
    // A text never runs out of rows: the last line taken leaves an empty one.
    if (rows.Count() == 0)
        rows.InsertSilent(0, u"");
    rows.InitSetText();
    if (!Runs.empty())
        LinesMovedFrom(spans.front().head);
}

bool MemoUndoView::WordWrapOn() const
{
    return memo_.WordWrap();
}

void MemoUndoView::SetWordWrapOn(bool Value)
{
    memo_.SetWordWrap(Value);
}

std::u16string MemoUndoView::DocumentTextLF()
{
    return memo_.MemoTextLF();
}

void MemoUndoView::SetDocumentTextLF(const std::u16string& Text)
{
    memo_.SetMemoTextLF(Text);
    Touched(0);
}

std::vector<LineMarks> MemoUndoView::DocumentLineMarks()
{
    // Sized once: millions of lines grown by doubling touch twice the memory.
    std::vector<LineMarks> out;
    out.reserve(static_cast<size_t>(LogicalLineCount()));
    VisitDocumentLineMarks([&out](const LineMarks& m) { out.push_back(m); });
    return out;
}

void MemoUndoView::VisitDocumentLineMarks(const std::function<void(const LineMarks& Marks)>& Visit)
{
    for (int row = 0; row < memo_.FLines->Count(); ++row) {
        if (memo_.FLines->GetWrapped(row))
            continue;
        const TAttribute& a = memo_.FLines->ReadLineAttribute(row);
        Visit({a.ChangeHistory, a.ChangeSaved()});
    }
}

void MemoUndoView::SetDocumentLineMarks(const std::vector<LineMarks>& Marks)
{
    size_t line = 0;
    for (int row = 0; row < memo_.FLines->Count() && line < Marks.size(); ++row)
        if (!memo_.FLines->GetWrapped(row))
            PutMarksAt(row, Marks[line++]);
    Touched(0);
}

void MemoUndoView::PutMarksAt(int Row, const LineMarks& M)
{
    // A replace all over a document of millions of lines gave each an attribute of its own at
    // every undo and redo when every row was written.
    const TAttribute& now = memo_.FLines->ReadLineAttribute(Row);
    if (now.ChangeHistory == M.ChangeHistory && now.ChangeSaved() == M.ChangeSaved &&
        now.Changed() == (M.ChangeHistory != 0))
        return;
    memo_.FLines->EditLineAttribute(Row, [&M](TAttribute& a) {
        a.ChangeHistory = M.ChangeHistory;
        a.SetChangeSaved(M.ChangeSaved);
        a.SetChanged(M.ChangeHistory != 0);
    });
}

void MemoUndoView::ForEachLineHead(std::span<const int> Lines,
                                   const std::function<void(std::size_t K, int Row)>& Each)
{
    const int rows = memo_.FLines->Count();
    int row = rows, line = -1;
    const bool rowsAreLines = RowsAreLines(memo_);
    for (std::size_t k = 0; k < Lines.size(); ++k) {
        const int wanted = Lines[k];
        if (wanted < 0)
            continue;
        if (rowsAreLines) {
            if (wanted < rows)
                Each(k, wanted);
            continue;
        }
        if (line < 0 || wanted < line) {
            row = FirstRowOf(wanted);
            line = wanted;
        }
        for (; line < wanted && row < rows; ++line)
            row = LastRowOf(row) + 1;
        if (row >= rows) {
            line = -1;
            continue;
        }
        Each(k, row);
    }
}

std::vector<LineMarks> MemoUndoView::LineMarksOf(std::span<const int> Lines)
{
    std::vector<LineMarks> out(Lines.size());
    ForEachLineHead(Lines, [&](std::size_t k, int row) {
        const TAttribute& a = memo_.FLines->ReadLineAttribute(row);
        out[k] = {a.ChangeHistory, a.ChangeSaved()};
    });
    return out;
}

void MemoUndoView::SetLineMarksOf(std::span<const int> Lines, std::span<const LineMarks> Marks)
{
    int first = -1;
    ForEachLineHead(Lines.first(std::min(Lines.size(), Marks.size())), [&](std::size_t k, int row) {
        if (first < 0)
            first = row;
        PutMarksAt(row, Marks[k]);
    });
    if (first >= 0)
        Touched(first);
}

void MemoUndoView::ClaimBookmark(int Number)
{
    if (Number < 0 || Number > 9)
        return;
    for (int row = 0; row < memo_.FLines->Count(); ++row) {
        TAttribute* a = memo_.FLines->GetLineAttribute(row);
        if (a->Bookmark != Number)
            continue;
        a->Bookmark = -1;
        a->BookmarkOffset = -1;
        memo_.InvalidateLine(row);
    }
    memo_.SetBookmarkListValue(Number, true);
}

void MemoUndoView::BeginHexEdit()
{
    hexEditSwitch_ = 1;
}

void MemoUndoView::EndHexEdit()
{
    hexEditSwitch_ = 2;
}

} // namespace zelvo
