#include "textbuf/QXMemoUndoColumns.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

using zelvo::ColumnBlock;
using zelvo::ColumnRowChars;
using zelvo::ColumnUndoHost;

namespace {

constexpr char16_t kIndexEnd = 0x0003;
constexpr std::u16string_view kRowEnd = u"\n\n";

ColumnUndoHost& ViewOf(zelvo::UndoHost* memo)
{
    auto* view = dynamic_cast<ColumnUndoHost*>(memo);
    if (view == nullptr)
        throw std::logic_error("the editor cannot replay column block records");
    return *view;
}

// Puts a row's chars back at their index; a row that has become shorter is filled up first.
void PutBack(ColumnUndoHost& view, int y, const ColumnRowChars& part)
{
    std::u16string row = view.BlockRow(y);
    const auto at = static_cast<size_t>(part.Index);
    if (row.size() < at)
        row.resize(at, u' ');
    row.insert(at, part.Chars);
    view.PutBlockRow(y, row);
}

// The block's first line. While a record replays its positions are rows of the layout now;
// the lines its block text names are counted from the line it kept.
int TopLine(const TUndo& Record)
{
    return Record.FOldUndoSelStartY;
}

// Each row's chars of a column block text taken out of the rows from Top down.
void TakeOut(ColumnUndoHost& View, int Top, std::u16string_view Text)
{
    int y = Top;
    for (const ColumnRowChars& part : zelvo::ParseColumnRows(Text)) {
        if (part.Index >= 0 && y >= 0 && y < View.BlockRowCount()) {
            std::u16string row = View.BlockRow(y);
            const size_t at = std::min(static_cast<size_t>(part.Index), row.size());
            row.erase(at, part.Chars.size());
            View.PutBlockRow(y, row);
        }
        ++y;
    }
}

// Each row's chars of a column block text put back at their index, from Top down.
void PutIn(ColumnUndoHost& View, int Top, std::u16string_view Text)
{
    int y = Top;
    for (const ColumnRowChars& part : zelvo::ParseColumnRows(Text)) {
        if (part.Index >= 0 && y >= 0 && y < View.BlockRowCount())
            PutBack(View, y, part);
        ++y;
    }
}

} // namespace

namespace zelvo {

void AppendColumnRow(std::u16string& Text, int Index, std::u16string_view Chars)
{
    const std::string digits = std::to_string(Index);
    Text.append(digits.begin(), digits.end());
    Text += kIndexEnd;
    Text += Chars;
    Text += kRowEnd;
}

void AppendUntouchedColumnRow(std::u16string& Text)
{
    Text += kRowEnd;
}

std::vector<ColumnRowChars> ParseColumnRows(std::u16string_view Text)
{
    std::vector<ColumnRowChars> rows;
    size_t from = 0;
    while (from < Text.size()) {
        size_t end = Text.find(kRowEnd, from);
        if (end == std::u16string_view::npos)
            end = Text.size();
        const std::u16string_view entry = Text.substr(from, end - from);
        from = end + kRowEnd.size();
        ColumnRowChars row;
        const size_t mark = entry.find(kIndexEnd);
        if (mark != std::u16string_view::npos && mark > 0 && mark <= 9) {
            int index = 0;
            bool digits = true;
            for (char16_t c : entry.substr(0, mark)) {
                digits = digits && c >= u'0' && c <= u'9';
                index = index * 10 + (c - u'0');
            }
            if (digits) {
                row.Index = index;
                row.Chars = std::u16string(entry.substr(mark + 1));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void ColumnPutUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const ColumnPutUndo*>(&AItem)) {
        FInserted = item->FInserted;
        FAddedTrailingSpaces = item->FAddedTrailingSpaces;
    }
}

ColumnBlock ColumnPutUndo::Block() const
{
    return {FUndoSelStartX, FUndoSelStartY, FUndoSelEndX, FUndoSelEndY};
}

void ColumnPutUndo::TakeBackInserted(ColumnUndoHost& View)
{
    TakeOut(View, TopLine(*this), FInserted);
    for (int i = 0; i < FAddedLines; ++i)
        View.DeleteLastRow();
}

void ColumnPutUndo::PutInsertedBack(ColumnUndoHost& View, std::u16string_view Removed)
{
    TakeOut(View, TopLine(*this), Removed);
    for (int i = 0; i < FAddedLines; ++i)
        View.AppendRow();
    PutIn(View, TopLine(*this), FInserted);
}

} // namespace zelvo

const TUndoClass TColDeleteBufUndo::ClassInfo{"TColDeleteBufUndo", "TSelUndo", u"018",
                                              [] { return std::unique_ptr<TUndo>(new TColDeleteBufUndo); }};
const TUndoClass TColPasteUndo::ClassInfo{"TColPasteUndo", "TSelUndo", u"019",
                                          [] { return std::unique_ptr<TUndo>(new TColPasteUndo); }};
const TUndoClass TColReplaceUndo::ClassInfo{"TColReplaceUndo", "TSelUndo", u"020",
                                            [] { return std::unique_ptr<TUndo>(new TColReplaceUndo); }};

// --- TColDeleteBufUndo -----------------------------------------------------------------

void TColDeleteBufUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TColDeleteBufUndo*>(&AItem))
        FDragDrop = item->FDragDrop;
}

void TColDeleteBufUndo::PerformUndo()
{
    ColumnUndoHost& view = ViewOf(FMasterMemo);
    view.ClearSelection(false);
    PutIn(view, TopLine(*this), FUndoText);
    view.InvalidateRows(FUndoSelStartY, FUndoSelEndY);
}

void TColDeleteBufUndo::PerformRedo()
{
    // Word wrap switched on since takes no block: the chars the undo put back are taken out
    // row by row, as the undo put them.
    ColumnUndoHost& view = ViewOf(FMasterMemo);
    if (!view.DeleteColumnBlock({FUndoSelStartX, FUndoSelStartY, FUndoSelEndX, FUndoSelEndY}, FUndoDelChar,
                                FUndoBackspace)) {
        view.ClearSelection(false);
        TakeOut(view, TopLine(*this), FUndoText);
        view.InvalidateRows(FUndoSelStartY, FUndoSelEndY);
    }
}

// --- TColPasteUndo ---------------------------------------------------------------------

void TColPasteUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    ColumnPutUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TColPasteUndo*>(&AItem))
        FDragDrop = item->FDragDrop;
}

void TColPasteUndo::PerformUndo()
{
    ColumnUndoHost& view = ViewOf(FMasterMemo);
    view.ClearSelection(false);
    TakeBackInserted(view);
    view.InvalidateRows(FUndoSelStartY, std::max(FUndoSelEndY, FUndoCurY));
}

void TColPasteUndo::PerformRedo()
{
    ColumnUndoHost& view = ViewOf(FMasterMemo);
    view.ClearSelection(false);
    if (!view.PutColumnText(FUndoText, Block(), FAllColumns))
        PutInsertedBack(view, {});
}

// --- TColReplaceUndo -------------------------------------------------------------------

void TColReplaceUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    ColumnPutUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TColReplaceUndo*>(&AItem)) {
        FCString = item->FCString;
        FRemoved = item->FRemoved;
    }
}

void TColReplaceUndo::PerformUndo()
{
    ColumnUndoHost& view = ViewOf(FMasterMemo);
    view.ClearSelection(false);
    TakeBackInserted(view);
    PutIn(view, TopLine(*this), FRemoved);
    view.InvalidateRows(FUndoSelStartY, FUndoSelEndY);
    view.ClearLineAndBraces(true);
}

void TColReplaceUndo::PerformRedo()
{
    ColumnUndoHost& view = ViewOf(FMasterMemo);
    view.ClearSelection(false);
    if (!view.PutColumnText(FCString, Block(), FAllColumns))
        PutInsertedBack(view, FRemoved);
    view.ClearLineAndBraces(true);
}
