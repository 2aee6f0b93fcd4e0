// The advanced sort over the selected lines (or the document): the order and the lines to
// drop are worked out first on the texts, so an invalid key stops the command before any row
// moves; the rows are then exchanged into place with their attributes (bookmarks and marks
// travel with them) and the dropped ones taken out, all as one sort record.
#include "editor/QXMemo.h"

#include "commands/AdvancedSort.h"
#include "commands/SuperSort.h"
#include "editor/Macro.h"
#include "editor/QXMemoEditScope.h"
#include "textbuf/DocumentEnd.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace {

// Rows First .. First + Count - 1 as the lines a sort plans with, read where they lie (a row
// held one byte a char widened into scratch room, not for good).
class MemoSortLines final : public zelvo::SortLines {
public:
    MemoSortLines(const TQXMemoStrings& Rows, int First, int Count)
        : rows_(Rows), first_(First), count_(Count)
    {
    }
    int Count() const override { return count_; }
    std::u16string_view Read(int Line, std::u16string& Scratch) const override
    {
        return rows_.Read(first_ + Line, Scratch);
    }

private:
    const TQXMemoStrings& rows_;
    int first_, count_;
};

} // namespace

void TQXMemo::acnAdvancedSort(const TAdvancedSortOptions& SortOpt)
{
    // An open sync-edit block keeps the places it edits: its lines must stay where they are.
    if (FReadOnly || FTextDiffMode || FSyncEdit)
        return;
    LeaveMultiEditMode();
    if (FHexView || !SortOpt.bUseKeyA)
        return;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    OrderedLineSelection(sx, sy, ex, ey);
    SortLineRange(sy, ey, sy == ey, [&](const zelvo::SortLines& Lines) {
        return zelvo::PlanAdvancedSort(Lines, SortOpt, FTabSize);
    });
}

void TQXMemo::SortLinesByEngine(bool bDescending, bool bNumeric, bool bUnique, TMacroCmd Cmd)
{
    // An open sync-edit block keeps the places it edits: its lines must stay where they are.
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || FSyncEdit)
        return;
    // One row per line for the whole run: a wrapped line moves as a whole, and so does a line
    // longer than the forced width, which is cut into rows without word wrap too.
    const bool forced = FForceWrap && !FWordWrap;
    const bool wrapped = FWordWrap || forced;
    if (wrapped)
        UnWrap(false);
    if (MultiCaretsActive()) {
        const zelvo::FlagGuard perCaret(FPerCaretRun, true);
        MultiEditRun(
            [&](std::size_t Index) {
                // Lines a unique sort takes out move the carets below the sorted ones up.
                const int bottom = std::max({FSelStartY, FSelEndY, FCurY});
                const int rows = FLines->Count();
                SortSelectedLinesByEngine(bDescending, bNumeric, bUnique);
                const int shift = FLines->Count() - rows;
                for (std::size_t k = Index + 1; shift != 0 && k < FMultiCursorList.size(); ++k)
                    for (int* y : {&FMultiCursorList[k].aCurY, &FMultiCursorList[k].aSelStartY,
                                   &FMultiCursorList[k].aSelEndY})
                        if (*y > bottom)
                            *y += shift;
            },
            cbKeep);
    } else {
        SortSelectedLinesByEngine(bDescending, bNumeric, bUnique);
    }
    if (forced)
        FForceWrap = true;
    if (wrapped)
        WrapAll(true);
    RecordCommand(Cmd);
}

void TQXMemo::SortSelectedLinesByEngine(bool bDescending, bool bNumeric, bool bUnique)
{
    int sx = 0, sy = 0, ex = 0, ey = 0;
    OrderedLineSelection(sx, sy, ex, ey);
    if (FColumnMode && sy == ey && SelectionExists())
        return;
    const bool whole = sy == ey;
    // A selection that ends at the start of a line leaves that line out.
    if (!whole && ex == 0 && !FColumnMode)
        --ey;
    TSuperSortOptionSet options{TSuperSortOptions::srtIgnoreBlank};
    if (bDescending)
        options.Include(TSuperSortOptions::srtDescending);
    if (bNumeric)
        options.Include(TSuperSortOptions::srtEvalNumeric);
    SortLineRange(
        sy, ey, whole,
        [&](const zelvo::SortLines& Lines) { return zelvo::PlanLineSort(Lines, {}, options, FTabSize); },
        bUnique);
}

void TQXMemo::acnSort(const std::u16string& c1, const std::u16string& c2, bool bAsc, bool bIgnoreCase,
                      bool bNumeric, bool bNoDuplicates)
{
    // An open sync-edit block keeps the places it edits: its lines must stay where they are.
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || FSyncEdit)
        return;
    LeaveMultiEditMode();
    int sx = 0, sy = 0, ex = 0, ey = 0;
    OrderedLineSelection(sx, sy, ex, ey);
    const bool whole = sy == ey;
    // Whole lines also over a column block: a selection whose right end stands at the start
    // of its line leaves that line out.
    if (!whole && (FColumnMode ? std::max(FSelStartX, FSelEndX) : ex) <= 0)
        --ey;
    TSuperSortOptionSet options{TSuperSortOptions::srtIgnoreBlank};
    if (!bAsc)
        options.Include(TSuperSortOptions::srtDescending);
    if (bIgnoreCase)
        options.Include(TSuperSortOptions::srtIgnoreCase);
    if (bNumeric)
        options.Include(TSuperSortOptions::srtEvalNumeric);
    const std::vector<std::u16string> switches{u"-k" + c1 + u"," + c2};
    SortLineRange(
        sy, ey, whole,
        [&](const zelvo::SortLines& Lines) {
            return zelvo::PlanLineSort(Lines, switches, options, FTabSize, bNoDuplicates);
        },
        false, true);
}

void TQXMemo::acnSortSelectedLines(bool bUnique)
{
    SortLinesByEngine(false, false, bUnique, bUnique ? cmdSortUniqueAsc : cmdSortAsc);
}

void TQXMemo::acnSortSelectedLinesDesc(bool bUnique)
{
    SortLinesByEngine(true, false, bUnique, bUnique ? cmdSortUniqueDesc : cmdSortDesc);
}

void TQXMemo::acnSortSelectedLinesNumeric()
{
    SortLinesByEngine(false, true, false, cmdSortNumericAsc);
}

void TQXMemo::acnSortSelectedLinesNumericDesc()
{
    SortLinesByEngine(true, true, false, cmdSortNumericDesc);
}

void TQXMemo::SortLineRange(int sy, int ey, bool whole, const SortPlanner& Plan, bool bUnique,
                            bool bHaltThread)
{
    // One row per line while rows move: a wrapped line moves as a whole, a line cut at the
    // forced width too (the rows' numbers are the record's line numbers).
    const bool forced = FForceWrap && !FWordWrap;
    const bool wrapped = FWordWrap || forced;
    if (wrapped)
        UnWrap(false);
    const auto rewrap = [this, forced, wrapped] {
        if (forced)
            FForceWrap = true;
        if (wrapped)
            WrapAll(true);
    };
    const int first = whole ? 0 : sy;
    const int last =
        whole ? zelvo::LastLineBeforeEnd(*FLines, 0, FLines->Count() - 1) : std::min(ey, FLines->Count() - 1);
    // A column block keeps its columns: the rows under it are sorted whole and the same block
    // stays selected. Its ends are kept in visual columns, as the lines under them change.
    std::optional<zelvo::LineCommandUndo::ColumnBlockEnds> block;
    if (FColumnMode && !whole && SelectionExists())
        block = zelvo::LineCommandUndo::ColumnBlockEnds{
            FromRealCursorPos(FSelStartY, std::max(FSelStartX, 0)), FSelStartY,
            FromRealCursorPos(FSelEndY, std::max(FSelEndX, 0)), FSelEndY};
    // The block's ends below lines that went move up by as many lines.
    auto shifted = [](zelvo::LineCommandUndo::ColumnBlockEnds b, int after, int gone) {
        for (int* line : {&b.Line0, &b.Line})
            *line -= std::clamp(*line - after, 0, gone);
        return b;
    };
    const int caretX = FCurX;
    const int caretY = FCurY;
    const MemoSortLines lines(*FLines, first, std::max(last - first + 1, 0));
    zelvo::AdvancedSortPlan plan;
    try {
        plan = Plan(lines);
    } catch (...) {
        rewrap();
        throw;
    }
    const int kept = static_cast<int>(plan.Kept.size());
    OpenFoldsOverRows(first, last);
    // The repeats go as a record of their own after the sort's; a sort that finds none
    // leaves no second record, and its own must not ask for one.
    bool repeats = false;
    if (bUnique) {
        std::unordered_set<std::u16string_view> seen;
        for (const std::u16string& t : lines.Texts())
            if (!t.empty() && !seen.insert(t).second) {
                repeats = true;
                break;
            }
    }
    LineSetTransaction(bHaltThread, [&](std::unique_ptr<TUndo>& Record, int& FirstRow) {
        if (lines.Count() == 0)
            return;
        auto record = std::make_unique<TSortUndo>();
        record->Unique = repeats;
        record->nLines.reserve(plan.Kept.size());
        for (const int from : plan.Kept)
            record->nLines.push_back(first + from);
        for (const int from : plan.Removed)
            record->wStrings.push_back({first + from, lines.Texts()[static_cast<size_t>(from)],
                                        zelvo::ReadRowMarks(*FLines, first + from)});
        // The kept rows first in their new order, the dropped ones after them; then the
        // dropped ones go from the end of the block.
        std::vector<int> order = plan.Kept;
        order.insert(order.end(), plan.Removed.begin(), plan.Removed.end());
        const int n = static_cast<int>(order.size());
        FirstRow = first;
        MemoStringsRows rows(*FLines);
        rows.BeginUpdate();
        ApplyOrder(rows, first, order);
        for (int row = first + n - 1; row >= first + kept; --row)
            FLines->DeleteSilent(row, false);
        rows.EndUpdate();
        FLines->InitSetText();
        if (FLines->Count() == 0) {
            FLines->InsertSilent(0, u"");
            record->Emptied = true;
        }
        if (kept > 0)
            ChangeLinesHistory(first, first + kept - 1);
        const int lastKept = std::max(first + kept - 1, first);
        const int endX = lastKept < FLines->Count() ? static_cast<int>(FLines->Get(lastKept).size()) : 0;
        record->SetLineRectangle(0, first, endX, lastKept);
        record->SetLinePositions(caretX, caretY, endX, lastKept);
        if (block) {
            record->BlockBefore = block;
            record->BlockAfter = block = shifted(*block, first + kept - 1, n - kept);
            SelectColumnLines(block->X0, block->Line0, block->X, block->Line);
        } else if (whole) {
            ClearSelection(false);
        } else {
            SelectLinePositions(0, first, endX, lastKept);
        }
        Record = std::move(record);
    });
    if (repeats) {
        const int lines = FLines->Count();
        DeleteDuplicateLines(first, first + kept - 1, true);
        if (whole)
            ClearSelection(false);
        else if (block) {
            // The removal's record selects the block again on redo, after the sort's.
            const int gone = lines - FLines->Count();
            auto* removal = gone > 0 ? dynamic_cast<TDeleteLinesUndo*>(FUndoList->Get(0)) : nullptr;
            block = shifted(*block, first, gone);
            if (removal != nullptr)
                removal->BlockAfter = block;
            SelectColumnLines(block->X0, block->Line0, block->X, block->Line);
        }
    }
    rewrap();
}
