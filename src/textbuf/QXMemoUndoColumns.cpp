/*
 * Replays edits of column blocks on the editor's lines, and writes and reads the text form that
 * lists the chars of each block row. The records work through two helpers, TakeOut and PutIn: both
 * have TouchedLines turn the parsed rows into line numbers counted from the record's TopLine, then
 * rewrite those lines through the ColumnUndoHost. Undo runs the steps of redo backwards, since an
 * index fits only the text state its step left or found.
 */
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
constexpr char16_t kSameLine = 0x0004;
constexpr std::u16string_view kRowEnd = u"\n\n";

ColumnUndoHost& ViewOf(zelvo::UndoHost* memo)
{
    auto* view = dynamic_cast<ColumnUndoHost*>(memo);
    if (view == nullptr)
        throw std::logic_error("the editor cannot replay column block records");
    return *view;
}

// The block's first line. While a record replays its positions are rows of the layout now;
// the lines its block text names are counted from the line it kept.
int TopLine(const TUndo& Record)
{
    return Record.FOldUndoSelStartY;
}

// The rows of a column block text that were touched, each with the line it stands on.
struct LineChars {
    int Line;
    ColumnRowChars Part;
};

std::vector<LineChars> TouchedLines(int Top, std::u16string_view Text)
{
    std::vector<LineChars> touched;
    int y = Top;
    bool first = true;
    for (ColumnRowChars& part : zelvo::ParseColumnRows(Text)) {
        if (!first && !part.SameLine)
            ++y;
        first = false;
        if (part.Index >= 0)
            touched.push_back({y, std::move(part)});
    }
    return touched;
}

// Each row's chars of a column block text taken out of the lines from Top down. The last
// row first: the indexes count the chars of the rows above in the same line.
void TakeOut(ColumnUndoHost& View, int Top, std::u16string_view Text)
{
    const std::vector<LineChars> touched = TouchedLines(Top, Text);
    // With "ab" at 2 and "cd" at 6 of the line "xxabyycdz", the cut at 6 leaves "xxabyyz" and the
    // cut at 2 then leaves "xxyyz". Cutting at 2 first would move "cd" to 4, and index 6 would hit
    // the wrong char.
    for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
        if (it->Line < 0 || it->Line >= View.BlockRowCount())
            continue;
        std::u16string row = View.BlockRow(it->Line);
        // erase throws for a position past the end, so the index is held to the line's length; a
        // count that reaches too far is cut short by erase itself.
        const size_t at = std::min(static_cast<size_t>(it->Part.Index), row.size());
        row.erase(at, it->Part.Chars.size());
        View.PutBlockRow(it->Line, row);
    }
}

// Each row's chars of a column block text put back at their index, from Top down; a line
// that has become shorter is filled up with spaces first.
void PutIn(ColumnUndoHost& View, int Top, std::u16string_view Text)
{
    for (const LineChars& entry : TouchedLines(Top, Text)) {
        if (entry.Line < 0 || entry.Line >= View.BlockRowCount())
            continue;
        std::u16string row = View.BlockRow(entry.Line);
        const auto at = static_cast<size_t>(entry.Part.Index);
        if (row.size() < at)
            row.resize(at, u' ');
        // Going down, each index already counts the chars put in before it: "xxyyz" takes "ab" at
        // 2 and becomes "xxabyyz", and only then is 6 the place for "cd".
        row.insert(at, entry.Part.Chars);
        View.PutBlockRow(entry.Line, row);
    }
}

} // namespace

namespace zelvo {

// Chars must neither contain LF LF nor end in LF, as ParseColumnRows ends the row at the first
// such pair. SameLine with index 12 and "ab" gives U+0004, 12, U+0003, ab, LF LF.
void AppendColumnRow(std::u16string& Text, bool SameLine, int Index, std::u16string_view Chars)
{
    if (SameLine)
        Text += kSameLine;
    const std::string digits = std::to_string(Index);
    Text.append(digits.begin(), digits.end());
    Text += kIndexEnd;
    Text += Chars;
    Text += kRowEnd;
}

void AppendUntouchedColumnRow(std::u16string& Text, bool SameLine)
{
    if (SameLine)
        Text += kSameLine;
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
        std::u16string_view entry = Text.substr(from, end - from);
        from = end + kRowEnd.size();
        ColumnRowChars row;
        if (!entry.empty() && entry.front() == kSameLine) {
            row.SameLine = true;
            entry.remove_prefix(1);
        }
        const size_t mark = entry.find(kIndexEnd);
        // The first U+0003 ends the index, so later ones belong to the chars. At most nine digits
        // keep the value, up to 999999999, within a 32-bit int.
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
        // A row without a readable index is still added, with Index -1, so that the rows after it
        // are counted onto the right lines.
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

void ColumnPutUndo::TakeBackInserted(ColumnUndoHost& View)
{
    // The reverse of PutInsertedBack: the chars come out while the appended lines they may stand
    // on still exist.
    TakeOut(View, TopLine(*this), FInserted);
    for (int i = 0; i < FAddedLines; ++i)
        View.DeleteLastRow();
}

void ColumnPutUndo::PutInsertedBack(ColumnUndoHost& View, std::u16string_view Removed)
{
    TakeOut(View, TopLine(*this), Removed);
    // The lines must exist before PutIn, which skips a line at or past BlockRowCount. The removed
    // chars are out by now because the indexes of FInserted count a text without them.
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
    ColumnUndoHost& view = ViewOf(FMasterMemo);
    view.ClearSelection(false);
    TakeOut(view, TopLine(*this), FUndoText);
    view.InvalidateRows(FUndoSelStartY, FUndoSelEndY);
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
    // The span reaches down to the caret row when that lies below the selection's end: with an end
    // at 4 and the caret at 9 it runs to 9.
    view.InvalidateRows(FUndoSelStartY, std::max(FUndoSelEndY, FUndoCurY));
}

void TColPasteUndo::PerformRedo()
{
    ColumnUndoHost& view = ViewOf(FMasterMemo);
    view.ClearSelection(false);
    // An empty text parses to no rows, so nothing is taken out before the paste goes in again.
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
    // With the new chars out, the indexes of FRemoved fit the lines again. FUndoText would not do
    // here: its TABs are expanded to spaces.
    PutIn(view, TopLine(*this), FRemoved);
    view.InvalidateRows(FUndoSelStartY, FUndoSelEndY);
    view.ClearLineAndBraces(true);
}

void TColReplaceUndo::PerformRedo()
{
    ColumnUndoHost& view = ViewOf(FMasterMemo);
    view.ClearSelection(false);
    PutInsertedBack(view, FRemoved);
    view.ClearLineAndBraces(true);
}
