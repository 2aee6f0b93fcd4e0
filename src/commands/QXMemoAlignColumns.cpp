// Lining delimited text up in columns. Widths are taken in pixels as the rows are painted
// (display substitutions, tab stops, reading direction), so proportional fonts line up too;
// the padding is grown one unit at a time until every row of a column reaches the widest.
// The columns are found once, before any padding goes in: padding made of the delimiter
// itself (TABs at a TAB, spaces at a run of spaces) would otherwise start column after column.
#include "editor/QXMemo.h"

#include "commands/ToolColumns.h"
#include "editor/QXMemoEditScope.h"
#include "platform/Surface.h"
#include "textbuf/LineRewrite.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"
#include "textbuf/QXMemoUndoLines.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

constexpr int kMaxColumnRestarts = 50;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// Where the columns after the delimiters start in Text, in order. The search starts at the
// second character, so a delimiter in the first column is no boundary; each later search
// starts one character after the delimiter found before. A single space delimiter takes a
// whole run of blanks as one, and a run that ends the row starts nothing. A column start
// skips the blanks after its delimiter, so delimiters that end at the same place (those of
// one run of TABs, or the overlapping ones of a run of spaces) start one column.
std::vector<size_t> ColumnStarts(const std::u16string& Text, const std::u16string& Del)
{
    std::vector<size_t> starts;
    for (size_t from = 1; from <= Text.size();) {
        const size_t at = Text.find(Del, from);
        if (at == std::u16string::npos)
            break;
        size_t end = 0;
        if (Del == u" ") {
            size_t last = at;
            while (last + 1 < Text.size() && IsBlank(Text[last + 1]))
                ++last;
            if (last + 1 >= Text.size())
                break;
            end = last + 1;
            from = last + 1;
        } else {
            end = at + Del.size();
            from = at + 1;
        }
        while (end < Text.size() && IsBlank(Text[end]))
            ++end;
        if (starts.empty() || starts.back() != end)
            starts.push_back(end);
    }
    return starts;
}

// A character the rows do not hold, standing in for a delimiter that is to go: a placeholder
// found in the text already would take that character away with it.
char16_t FreePlaceholder(const std::vector<std::u16string>& Rows)
{
    for (char16_t c = 0xE000; c < 0xF8FF; ++c) {
        const bool used = std::any_of(Rows.begin(), Rows.end(), [c](const std::u16string& r) {
            return r.find(c) != std::u16string::npos;
        });
        if (!used)
            return c;
    }
    return 0xF8FF;
}

void ReplaceAll(std::u16string& s, const std::u16string& what, const std::u16string& with)
{
    for (size_t at = s.find(what); at != std::u16string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

} // namespace

int TQXCustomMemo::PaintedWidth(const std::u16string& Text)
{
    if (Text.empty() || !EnsureCell() || !FBmpOut)
        return 0;
    std::u16string shown = Text;
    SubstituteForDisplay(shown);
    const auto run = FBmpOut->AnalyseRun(shown, ScreenRunOptions());
    return run ? run->Width() : 0;
}

void TQXMemo::acnColumnAlignText(const std::u16string& del, bool bTabs, bool bRemoveString, int aSize)
{
    // An open sync-edit block records its change only on leaving, from the text it was entered
    // with: lines realigned inside it meanwhile would not come back on undo.
    // A redo is given the size the command used, cut already: cut again at a right margin
    // changed since, it would pad the columns otherwise than the lines after it saw.
    int size = aSize;
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || FSyncEdit || del.empty() ||
        FLines->Count() == 0 ||
        !zelvo::ToolColumns(*FLines, FChangeHistoryRedo ? INT_MAX : FRightMargin, size))
        return;
    size = std::max(size, 1);
    const bool colMode = FColumnMode;
    const zelvo::FlagGuard noColumns(FColumnMode, false);
    // The alignment works on the lines only: the extra carets stay where they are.
    const zelvo::FlagGuard perCaret(FPerCaretRun, true);
    int sx = 0, sy = 0, ex = 0, ey = 0;
    const bool selected = SelectionExists();
    if (selected)
        OrderedLineSelection(sx, sy, ex, ey);

    LineSetTransaction(false, [&](std::unique_ptr<TUndo>& Record, int& FirstRow) {
        zelvo::LineRewrite rw(UndoView());
        if (!selected) {
            sy = 0;
            ey = rw.Count() - 1;
        }
        ey = std::min(ey, rw.Count() - 1);
        std::vector<std::u16string> before, rows;
        for (int line = sy; line <= ey; ++line) {
            before.push_back(rw.Text(line));
            rows.push_back(bTabs ? before.back() : ExpandTabs(before.back()));
        }
        std::u16string delimiter = del;
        std::u16string placeholder;
        if (bRemoveString) {
            placeholder.assign(1, FreePlaceholder(rows));
            for (std::u16string& r : rows)
                ReplaceAll(r, del, placeholder);
            delimiter = placeholder;
        }
        // The first row's indentation goes to every row that is indented at all.
        const auto indentOf = [](const std::u16string& s) {
            size_t n = 0;
            while (n < s.size() && IsBlank(s[n]))
                ++n;
            return n;
        };
        // Only rows that get padding or the first row's indentation are written (in their
        // display form); the others keep their TABs.
        std::vector<bool> touched(rows.size(), false);
        const std::u16string indent = rows.empty() ? u"" : rows[0].substr(0, indentOf(rows[0]));
        if (!indent.empty())
            for (size_t i = 1; i < rows.size(); ++i)
                if (const size_t n = indentOf(rows[i]); n > 0) {
                    rows[i] = indent + rows[i].substr(n);
                    touched[i] = true;
                }

        // The width the text before a column will have once the placeholders are gone.
        const auto measure = [&](const std::u16string& row, size_t start) {
            std::u16string shown = row.substr(0, start);
            if (!placeholder.empty())
                ReplaceAll(shown, placeholder, u"");
            return PaintedWidth(shown);
        };
        const auto padding = [&](const std::u16string& row, size_t start) {
            size_t column = start;
            if (!placeholder.empty())
                column -= static_cast<size_t>(std::count(
                    row.begin(), row.begin() + static_cast<std::ptrdiff_t>(start), placeholder[0]));
            return bTabs ? std::u16string(u"\t")
                         : std::u16string(static_cast<size_t>(size - static_cast<int>(column % size)), u' ');
        };
        // Each row's column starts in its text before padding, and what the padding so far put
        // in front of the column being aligned (shift).
        std::vector<std::vector<size_t>> starts;
        size_t columns = 0;
        for (const std::u16string& r : rows) {
            starts.push_back(ColumnStarts(r, delimiter));
            columns = std::max(columns, starts.back().size());
        }
        std::vector<size_t> shift(rows.size(), 0);
        for (size_t k = 0; k < columns; ++k) {
            int target = 0;
            int restarts = 0;
            for (size_t i = 0; i < rows.size(); ++i) {
                if (k >= starts[i].size())
                    continue;
                size_t start = starts[i][k] + shift[i];
                const std::u16string kept = rows[i];
                const size_t keptShift = shift[i];
                touched[i] = true;
                const auto pad = [&] {
                    const std::u16string unit = padding(rows[i], start);
                    rows[i].insert(start, unit);
                    start += unit.size();
                    shift[i] += unit.size();
                };
                pad();
                int width = measure(rows[i], start);
                while (width < target) {
                    pad();
                    const int wider = measure(rows[i], start);
                    if (wider <= width)
                        break; // padding that adds nothing would never reach the target
                    width = wider;
                }
                if (target > 0 && width > target) {
                    rows[i] = kept;
                    shift[i] = keptShift;
                    target = width;
                    if (restarts < kMaxColumnRestarts) {
                        ++restarts;
                        i = static_cast<size_t>(-1);
                    } else if (i + 1 == rows.size()) {
                        break;
                    }
                } else {
                    target = width;
                }
            }
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!touched[i])
                rows[i] = before[i];
            if (bRemoveString)
                ReplaceAll(rows[i], touched[i] ? placeholder : del, u"");
        }

        auto rec = std::make_unique<TAlignColumnsUndo>();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == before[i])
                continue;
            const int line = sy + static_cast<int>(i);
            rec->AddChangedLine(line, before[i]);
            rw.Put(line, rows[i]);
        }
        if (rec->FUndoText.empty())
            return;
        const int endX = static_cast<int>(rw.Text(ey).size());
        rec->SetLinePositions(0, sy, endX, ey);
        rec->SetLineRectangle(0, sy, endX, ey);
        rec->FSeparatorString = del;
        rec->FUseTab = bTabs;
        rec->FRemoveString = bRemoveString;
        rec->FaSize = size;
        rec->FColMode = colMode;
        FirstRow = FLines->GetWrapIndex(sy);
        Record = std::move(rec);
    });
    ClearSelection(false);
}
