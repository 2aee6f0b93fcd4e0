// The editor control's side of the line commands' undo records: whole logical lines put in,
// taken out and rearranged inside a line rewrite, each with all its rows, and the marks a
// line carries (bookmark, line mark, change marks) kept with it when it moves.
#include "editor/QXMemoUndoView.h"

#include "editor/QXMemo.h"
#include "commands/EditorLineCommands.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace zelvo {

namespace {

RowMarks ReadMarks(const TQXMemoStrings& lines, int row)
{
    return ReadRowMarks(lines, row);
}

void WriteMarks(TQXMemoStrings& lines, int row, const RowMarks& m)
{
    TAttribute* a = lines.GetLineAttribute(row);
    a->Bookmark = static_cast<std::int8_t>(m.Bookmark);
    a->BookmarkOffset = m.BookmarkOffset;
    a->SetLinemark(m.Linemark);
    a->ChangeHistory = m.ChangeHistory;
    a->ChangeLastSavedAt = m.ChangeLastSavedAt;
    a->SetChanged(m.Changed);
    a->SetChangeSaved(m.ChangeSaved);
}

} // namespace

RowMarks ReadRowMarks(const TQXMemoStrings& Lines, int Row)
{
    const TAttribute& a = Lines.ReadLineAttribute(Row);
    return {a.Bookmark, a.BookmarkOffset, a.Linemark(), a.ChangeHistory, a.ChangeLastSavedAt, a.Changed(),
            a.ChangeSaved()};
}

void MemoUndoView::OpenFoldsAt(int FirstRow, int LastRow)
{
    auto folded = [&] {
        const int count = memo_.FLines->Count();
        for (int row = std::max(FirstRow - 1, 0); row <= std::min(LastRow + 1, count - 1); ++row)
            if (IsRowHidden(row) || (row >= FirstRow && row <= LastRow &&
                                     (memo_.IsClosedNode(row) || memo_.IsClosedRegion(row))))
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
    Commands().PutLogicalLineAt(row, Text);
    memo_.ChangeLineHistory(row);
    Touched(row);
}

void MemoUndoView::DeleteLogicalLine(int Line)
{
    if (Line < 0 || Line >= LogicalLineCount())
        return;
    OpenFoldsAt(FirstRowOf(Line), FirstRowOf(Line));
    const int row = FirstRowOf(Line);
    if (LogicalLineCount() == 1) {
        Commands().PutLogicalLineAt(row, u"");
        memo_.ChangeLineHistory(row);
    } else {
        memo_.FLines->DeleteSilent(row, true);
    }
    Touched(std::max(row - 1, 0));
}

void MemoUndoView::MarkLogicalLine(int Line)
{
    if (Line < 0 || Line >= LogicalLineCount())
        return;
    const int row = FirstRowOf(Line);
    memo_.ChangeLineHistory(row);
    Touched(row);
}

void MemoUndoView::ArrangeLines(int First, int Count, const std::vector<LineSource>& Lines)
{
    const int lines = LogicalLineCount();
    if (First < 0 || Count < 0 || First + Count > lines)
        return;
    OpenFoldsAt(FirstRowOf(First), First + Count < lines ? FirstRowOf(First + Count) : memo_.FLines->Count() - 1);
    struct Item {
        std::u16string text;
        RowMarks marks;
        bool own = false;
    };
    std::vector<Item> items;
    for (const LineSource& source : Lines) {
        if (source.From >= 0 && source.From < lines)
            items.push_back({LogicalLineText(source.From), ReadMarks(*memo_.FLines, FirstRowOf(source.From)), true});
        else
            items.push_back({source.Text, source.Marks.value_or(RowMarks{}), source.Marks.has_value()});
    }
    // The new lines go in before the old block, which then goes: the document never runs out
    // of rows on the way.
    int row = First < lines ? FirstRowOf(First) : memo_.FLines->Count();
    const int top = row;
    for (const Item& item : items) {
        memo_.FLines->InsertSilent(row, u"");
        const int next = Commands().PutLogicalLineAt(row, item.text);
        if (item.own)
            WriteMarks(*memo_.FLines, row, item.marks);
        memo_.ChangeLineHistory(row);
        row = next;
    }
    memo_.FLines->InitSetText();
    for (int k = 0; k < Count && row < memo_.FLines->Count(); ++k)
        memo_.FLines->DeleteSilent(row, true);
    memo_.FLines->InitSetText();
    Touched(top);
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
    std::vector<LineMarks> out;
    for (int row = 0; row < memo_.FLines->Count(); ++row) {
        if (memo_.FLines->GetWrapped(row))
            continue;
        const TAttribute& a = memo_.FLines->ReadLineAttribute(row);
        out.push_back({a.ChangeHistory, a.ChangeSaved()});
    }
    return out;
}

void MemoUndoView::SetDocumentLineMarks(const std::vector<LineMarks>& Marks)
{
    size_t line = 0;
    for (int row = 0; row < memo_.FLines->Count() && line < Marks.size(); ++row) {
        if (memo_.FLines->GetWrapped(row))
            continue;
        TAttribute* a = memo_.FLines->GetLineAttribute(row);
        a->ChangeHistory = Marks[line].ChangeHistory;
        a->SetChangeSaved(Marks[line].ChangeSaved);
        a->SetChanged(Marks[line].ChangeHistory != 0);
        ++line;
    }
    Touched(0);
}

void MemoUndoView::BeginHexEdit()
{
    if (memo_.OnHexEditChange)
        memo_.OnHexEditChange(&memo_, true);
}

void MemoUndoView::EndHexEdit()
{
    if (memo_.OnHexEditChange)
        memo_.OnHexEditChange(&memo_, false);
}

} // namespace zelvo
