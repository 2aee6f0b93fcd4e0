// TABs to spaces, spaces to TABs and trailing white space over the whole document, each as
// one whole-document rewrite.
#include "editor/QXMemo.h"

#include "editor/Macro.h"
#include "textbuf/HeldLines.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoReplace.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The line's trailing white space (U+0009 to U+000D, space, U+0085, U+00A0, the separators).
std::u16string_view TrailingWhiteSpace(std::u16string_view line)
{
    size_t end = line.size();
    while (end > 0 && WIsWhiteSpace(line[end - 1]))
        --end;
    return line.substr(end);
}

// Entries that keep no texts, the k-th one's text the k-th held line, written with their texts.
std::u16string WithHeldTexts(std::u16string_view Entries, const zelvo::HeldLines& Held)
{
    std::vector<zelvo::HeldPiece> texts;
    texts.reserve(Held.Count());
    Held.ForEachPiece([&texts](const zelvo::HeldPiece& line) { texts.push_back(line); });
    std::u16string scratch;
    std::u16string out;
    std::size_t k = 0;
    zelvo::ForEachRewriteEntry(
        Entries, zelvo::kRewriteEntriesEnd, false, [&](int Line, const std::u16string&) {
            zelvo::AppendRewriteEntry(out, Line,
                                      k < texts.size() ? texts[k].Read(scratch) : std::u16string_view());
            ++k;
        });
    return out;
}

} // namespace

std::u16string TQXMemo::TrimLogicalLineAt(int First)
{
    if (First >= 0 && First < FLines->Count() && !FLines->GetWrapped(First) &&
        (First + 1 >= FLines->Count() || !FLines->GetWrapped(First + 1))) {
        // A line of one row is read where it lies (a redo trims a million of them), and keeps
        // the chars it holds, fewer of them: a row that borrows them goes on doing so, and an
        // undo takes the blanks back where they still stand.
        thread_local std::u16string scratch;
        const std::u16string_view text = FLines->Read(First, scratch);
        std::u16string cut(TrailingWhiteSpace(text));
        if (!cut.empty()) {
            const std::size_t keep = text.size() - cut.size();
            FLines->KeepRowStarts(First, {&keep, 1});
        }
        return cut;
    }
    int rows = 0;
    const std::u16string line = LogicalLineAt(First, rows);
    if (rows == 0)
        return {};
    std::u16string cut(TrailingWhiteSpace(line));
    if (cut.empty())
        return {};
    const size_t end = line.size() - cut.size();
    if (rows == 1) {
        const std::size_t keep = end;
        FLines->KeepRowStarts(First, {&keep, 1});
    } else {
        // The shorter line is laid out again: its last word may now fit on the row before, and
        // white space that filled whole rows goes with them.
        PutLogicalLineAt(First, line.substr(0, end));
    }
    return cut;
}

void TQXMemo::ConvertTabsOfDocument(char16_t Kind, bool bKeepSelection)
{
    const int tab = std::max(FTabSize, 1);
    const bool toSpaces = Kind == zelvo::kRewriteTabsToSpaces;
    // The record holds the old lines where the text blocks hold them rather than a copy (a
    // whole document's old text, in pages fresh to the process, was a quarter of the command);
    // a line too long to hold turns it into one that keeps every text in its entries.
    auto held = std::make_shared<zelvo::HeldLines>();
    bool holding = true;
    // Room for a line held from each row, and a run from every other one (a run of changed
    // lines starts after an unchanged one), taken once: room never written to takes no memory.
    held->Reserve(static_cast<std::size_t>(FLines->Count()));
    held->ReserveRuns(static_cast<std::size_t>(FLines->Count()) / 2 + 1);
    // The new lines' chars go in the text blocks, as a load's do: a heap block of its own for
    // each of a million rows was as much again.
    const TQXMemoStrings::PackedWritesScope packed(*FLines, true);
    // Under wrap a longer line may need more rows; otherwise a row is a line and stays one.
    const bool rowsAreLines = !(FWordWrap || FForceWrap) || HardWrapInForce();
    constexpr int kRowsPerHold = 1024;
    static_assert(zelvo::WideText::kMaxBorrowed <= std::numeric_limits<std::uint16_t>::max(),
                  "a row that borrows its chars is never too long to hold");
    std::u16string line, written, scratch;
    std::vector<std::size_t> ends;
    std::vector<std::u16string_view> pieces;
    // The converted rows from Run on (their texts one after another in written, each ending
    // where ends says) go in before row End: their old chars held, under one hold of the lock
    // for the run, marked changed at once.
    int run = -1;
    std::size_t runMark = 0; // where the run's entries start
    const auto putRun = [&](int End) {
        if (run < 0)
            return;
        FLines->HoldRows(run, End - 1, 0, std::u16string_view::npos, *held, true);
        // From here on the run keeps its entries, also when it fails: an undo puts back the
        // held old text of a line the failure left as it was, which is that line's text.
        const int first = std::exchange(run, -1);
        pieces.clear();
        std::size_t from = 0;
        for (const std::size_t to : ends) {
            pieces.push_back(std::u16string_view(written).substr(from, to - from));
            from = to;
        }
        ends.clear();
        FLines->SetRows(first, pieces, false);
        ChangeLinesHistory(first, End - 1);
        written.clear();
    };
    // The one-row lines from First on whose rows borrow their chars, one or two bytes a char (or
    // are empty), up to a stretch of them: each read where it lies and converted, once; a narrow
    // row is read without widening it, and one left as it was stays narrow.
    const auto convertStretch = [&](int First, int Line, std::u16string& Entries) {
        const int count = FLines->Count();
        int row = First, longest = -1;
        std::size_t longestLength = 0;
        // The rows are read under one hold of the lock: each read takes it again, which then
        // costs next to nothing.
        const auto lock = FLines->Guard();
        try {
            for (; row < count && row - First < kRowsPerHold; ++row) {
                if (row > First && ((row + 1 < count && FLines->GetWrapped(row + 1)) ||
                                    (toSpaces && !FLines->GetLineEnabled(row))))
                    break;
                if (row > First && FLines->GetLineLength(row) != 0 && !FLines->BorrowsChars(row))
                    break;
                const std::u16string_view text = FLines->Read(row, scratch);
                bool changed = false;
                if (!toSpaces || text.find(u'\t') != std::u16string_view::npos) {
                    line.assign(text);
                    const std::u16string converted = zelvo::ConvertLineTabs(Kind, line, tab, changed);
                    if (changed) {
                        if (run < 0) {
                            run = row;
                            runMark = Entries.size();
                        }
                        written += converted;
                        ends.push_back(written.size());
                        zelvo::AppendRewriteEntry(Entries, Line + (row - First), {});
                        if (converted.size() > longestLength) {
                            longestLength = converted.size();
                            longest = row;
                        }
                    }
                }
                if (!changed)
                    putRun(row);
            }
            putRun(row);
        } catch (...) {
            // A run not begun to go in leaves no entries.
            if (run >= 0)
                Entries.resize(runMark);
            run = -1;
            written.clear();
            ends.clear();
            throw;
        }
        CheckMaxLength(longest);
        return row - First - 1;
    };
    LineRewriteRun rewrite;
    rewrite.Kind = std::u16string(1, Kind);
    rewrite.bKeepSelection = bKeepSelection;
    rewrite.bSkipDisabled = toSpaces;
    rewrite.Fill = [&](TReplaceAllUndo& Record) {
        if (holding)
            Record.FHeldLines = held;
    };
    RewriteLines(rewrite, [&](int First, int Rows, int Line, std::u16string& Entries) {
        // Room for the entries taken once, for a few dozen chars after each row left: a whole
        // document's entries grown by doubling were copied and their fresh pages cleared again
        // and again. Room never written to takes no memory.
        constexpr std::size_t kRowChars = 12;
        if (Entries.capacity() < static_cast<std::size_t>(FLines->Count() - First) * kRowChars / 2)
            Entries.reserve(Entries.size() + static_cast<std::size_t>(FLines->Count() - First) * kRowChars);
        if (holding && rowsAreLines && Rows == 1 &&
            (FLines->GetLineLength(First) == 0 || FLines->BorrowsChars(First)))
            return convertStretch(First, Line, Entries);
        if (toSpaces && Rows == 1 && FLines->Read(First, scratch).find(u'\t') == std::u16string_view::npos)
            return 0; // most lines of most documents: nothing to look at twice
        int rows = 0;
        const std::u16string text = Rows == 1 ? FLines->Get(First) : LogicalLineAt(First, rows);
        bool changed = false;
        const std::u16string converted = zelvo::ConvertLineTabs(Kind, text, tab, changed);
        if (!changed)
            return 0;
        if (holding && !held->AddCopy(text)) {
            Entries = WithHeldTexts(Entries, *held);
            holding = false;
        }
        PutRewrittenLine(First, Line, text, converted, Entries, holding);
        return 0;
    });
}

void TQXMemo::acnConvertTabsToSpaces(bool bSave)
{
    if (CommandGuarded(cgReadOnly | cgHexView))
        return;
    ConvertTabsOfDocument(zelvo::kRewriteTabsToSpaces, bSave);
}

void TQXMemo::acnConvertSpacesToTabs(bool bLeadingOnly)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView))
        return;
    ConvertTabsOfDocument(bLeadingOnly ? zelvo::kRewriteLeadingSpacesToTabs : zelvo::kRewriteSpacesToTabs,
                          false);
}

void TQXMemo::acnRemoveTrailingWhiteSpaces(bool bSave)
{
    if (CommandGuarded(cgReadOnly))
        return;
    if (FLines->Count() == 0 || (FLines->Count() == 1 && FLines->GetLineLength(0) == 0))
        return;
    // One-row lines whose rows borrow their chars (one or two bytes a char) are cut where those
    // lie, a stretch of them at a time under one hold of the lock, and marked changed a run at
    // a time: the lines after the stretch's first then have nothing left to cut when their
    // turn comes.
    constexpr std::size_t kRowsPerHold = 1024;
    std::vector<std::size_t> kept; // the length each row of the stretch keeps
    std::vector<std::pair<int, int>> changed;
    std::u16string scratch;
    const auto trimStretch = [&](int First, int Line, std::u16string& Entries) {
        kept.clear();
        changed.clear();
        const int count = FLines->Count();
        // Room for a short entry per line taken at once: the entries of a million lines grown
        // by doubling were copied and their fresh pages cleared again and again. Room never
        // written to takes no memory.
        constexpr std::size_t kEntryChars = 16;
        if (Entries.capacity() < static_cast<std::size_t>(count - First) * kEntryChars / 2)
            Entries.reserve(Entries.size() + static_cast<std::size_t>(count - First) * kEntryChars);
        for (int row = First; row < count && kept.size() < kRowsPerHold; ++row) {
            if ((row + 1 < count && FLines->GetWrapped(row + 1)) || !FLines->GetLineEnabled(row))
                break;
            // A narrow row is read without widening it, and keeps its bytes where they lie.
            const std::u16string_view text = FLines->Read(row, scratch);
            if (!text.empty() && !FLines->BorrowsChars(row))
                break;
            const std::u16string_view cut = TrailingWhiteSpace(text);
            if (!cut.empty()) {
                zelvo::AppendRewriteEntry(Entries, Line + (row - First), cut);
                if (!changed.empty() && changed.back().second == row - 1)
                    changed.back().second = row;
                else
                    changed.emplace_back(row, row);
            }
            kept.push_back(text.size() - cut.size());
        }
        FLines->KeepRowStarts(First, kept);
        for (const auto& [from, to] : changed)
            ChangeLinesHistory(from, to);
        return static_cast<int>(kept.size()) - 1;
    };
    RewriteWholeDocument(zelvo::kRewriteTrailingWhiteSpace, bSave, true,
                         [&](int First, int Rows, int Line, std::u16string& Entries) {
                             const std::u16string_view last = FLines->Read(First + Rows - 1, scratch);
                             if (!last.empty() && !WIsWhiteSpace(last.back()))
                                 return 0;
                             if (Rows == 1 && last.empty())
                                 return 0;
                             if (Rows == 1 && FLines->BorrowsChars(First))
                                 return trimStretch(First, Line, Entries);
                             int rows = 0;
                             const std::u16string text = LogicalLineAt(First, rows);
                             const std::u16string_view cut = TrailingWhiteSpace(text);
                             if (cut.empty())
                                 return 0;
                             const size_t mark = Entries.size();
                             zelvo::AppendRewriteEntry(Entries, Line, cut);
                             try {
                                 TrimLogicalLineAt(First);
                             } catch (...) {
                                 if (LogicalLineAt(First, rows) == text)
                                     Entries.resize(mark);
                                 throw;
                             }
                             ChangeLineHistory(First);
                             return 0;
                         });
    RecordCommand(cmdTrimTrailingSpaces);
}
