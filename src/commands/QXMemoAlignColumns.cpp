// Lining delimited text up in columns. Widths are taken in pixels as the rows are painted
// (display substitutions, tab stops, reading direction), so proportional fonts line up too;
// the padding is grown one unit at a time until every row of a column reaches the widest.
// The columns are found once, before any padding goes in: padding made of the delimiter
// itself (TABs at a TAB, spaces at a run of spaces) would otherwise start column after column.
#include "editor/QXMemo.h"

#include "commands/ToolColumns.h"
#include "editor/QXMemoEditScope.h"
#include "textbuf/LineRewrite.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"
#include "textbuf/QXMemoUndoLines.h"
#include "view/PlainCells.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kMaxColumnRestarts = 50;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// Where the columns after the delimiters start in Text, in order, appended to Starts. The search starts at
// the second character, so a delimiter in the first column is no boundary; each later search starts one
// character after the delimiter found before. A single space delimiter takes a whole run of blanks as one,
// and a run that ends the row starts nothing. A column start skips the blanks after its delimiter, so
// delimiters that end at the same place (those of one run of TABs, or the overlapping ones of a run of
// spaces) start one column.
void ColumnStarts(std::u16string_view Text, std::u16string_view Del, std::vector<size_t>& Starts)
{
    const size_t first = Starts.size();
    for (size_t from = 1; from <= Text.size();) {
        const size_t at = Del.size() == 1 ? Text.find(Del[0], from) : Text.find(Del, from);
        if (at == std::u16string_view::npos)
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
        if (Starts.size() == first || Starts.back() != end)
            Starts.push_back(end);
    }
}

// A character the rows do not hold, standing in for a delimiter that is to go: a placeholder
// found in the text already would take that character away with it.
char16_t FreePlaceholder(const std::vector<std::u16string_view>& Rows)
{
    for (char16_t c = 0xE000; c < 0xF8FF; ++c) {
        const bool used = std::any_of(Rows.begin(), Rows.end(), [c](std::u16string_view r) {
            return r.find(c) != std::u16string_view::npos;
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

size_t IndentOf(std::u16string_view s)
{
    size_t n = 0;
    while (n < s.size() && IsBlank(s[n]))
        ++n;
    return n;
}

// The column starts of rows one after another, row i's from From[i] up to From[i + 1].
struct RowStarts {
    std::vector<size_t> starts, from;
    size_t columns = 0;

    void Add(std::u16string_view Text, std::u16string_view Del)
    {
        from.push_back(starts.size());
        ColumnStarts(Text, Del, starts);
        columns = std::max(columns, starts.size() - from.back());
    }
    // Called once every row is in.
    void End() { from.push_back(starts.size()); }
    std::span<const size_t> Of(size_t i) const
    {
        return std::span<const size_t>(starts).subspan(from[i], from[i + 1] - from[i]);
    }
};

// Plain cells of a fixed-pitch face padded with spaces to multiples of Unit: each column is as
// wide as its longest piece rounded up past its end, and each row's padding reaches that
// exactly (what the measured padding comes to in such cells).
struct CellColumns {
    std::vector<size_t> width;
    std::vector<size_t> upTo; // the first k widths together

    CellColumns(const RowStarts& Rows, size_t Rowcount, size_t Unit)
        : width(Rows.columns, 0), upTo(Rows.columns + 1, 0)
    {
        for (size_t i = 0; i < Rowcount; ++i) {
            const std::span<const size_t> row = Rows.Of(i);
            for (size_t k = 0, previous = 0; k < row.size(); previous = row[k++])
                width[k] = std::max(width[k], ((row[k] - previous) / Unit + 1) * Unit);
        }
        for (size_t k = 0; k < width.size(); ++k)
            upTo[k + 1] = upTo[k] + width[k];
    }
    // The length of a row of Length chars with these starts once padded: the first n widths,
    // then the row's text after its last start.
    size_t Padded(size_t Length, std::span<const size_t> Starts) const
    {
        return upTo[Starts.size()] + Length - (Starts.empty() ? 0 : Starts.back());
    }
    // Text padded at its Starts appended to Out; each padding told to Pad (the chars kept
    // since the padding before, and the padding's).
    template <typename Each>
    void Write(std::u16string_view Text, std::span<const size_t> Starts, std::u16string& Out,
               Each&& Pad) const
    {
        size_t previous = 0, k = 0;
        for (const size_t start : Starts) {
            const size_t kept = start - previous, count = width[k++] - kept;
            Out.append(Text.substr(previous, kept));
            Out.append(count, u' ');
            Pad(kept, count);
            previous = start;
        }
        Out.append(Text.substr(previous));
    }
};

// The changed lines in order with their new texts, which Text holds when it is given.
struct AlignedLines {
    std::vector<int> lines;
    std::vector<std::u16string_view> texts;
    std::shared_ptr<std::u16string> text;
};

// Lines First .. Last lined up by counting cells when every one is a row of plain cells and
// none is indented otherwise than the first (whose indentation would go to it): each line's
// new text is then its old one with padding put in, and the record keeps only the padding.
// Each line is read where it lies (a row of one byte a char through the one scratch, not
// widened), once for the widths and once to be written, and the new texts go into one text:
// no copy of a line is kept anywhere. False, with nothing written, for other lines.
bool AlignPlainCellLines(zelvo::LineRewrite& Rewrite, int First, int Last, std::u16string_view Del,
                         size_t Unit, TAlignColumnsUndo& Record, AlignedLines& Out)
{
    const auto count = static_cast<size_t>(Last - First + 1);
    std::u16string scratch;
    RowStarts rows;
    rows.from.reserve(count + 1);
    std::vector<size_t> length(count);
    size_t indent = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::u16string_view text = Rewrite.View(First + static_cast<int>(i), scratch);
        if (!zelvo::IsPlainCellRow(text))
            return false;
        const size_t blanks = IndentOf(text);
        if (i == 0)
            indent = blanks;
        else if (indent > 0 && blanks > 0 && blanks != indent)
            return false;
        rows.Add(text, Del);
        length[i] = text.size();
    }
    rows.End();
    const CellColumns columns(rows, count, Unit);
    size_t total = 0, changed = 0;
    for (size_t i = 0; i < count; ++i)
        if (!rows.Of(i).empty()) {
            total += columns.Padded(length[i], rows.Of(i));
            ++changed;
        }
    Out.text = std::make_shared<std::u16string>();
    std::u16string& out = *Out.text;
    out.reserve(total);
    Out.lines.reserve(changed);
    Record.ReservePadding(changed, rows.starts.size());
    std::vector<size_t> at;
    at.reserve(changed + 1);
    for (size_t i = 0; i < count; ++i) {
        const std::span<const size_t> starts = rows.Of(i);
        if (starts.empty())
            continue;
        const int line = First + static_cast<int>(i);
        Out.lines.push_back(line);
        at.push_back(out.size());
        Record.AddPaddedLine(line, starts.size());
        columns.Write(Rewrite.View(line, scratch), starts, out,
                      [&Record](size_t Kept, size_t Pad) { Record.AddPad(Kept, Pad); });
    }
    at.push_back(out.size());
    Out.texts.resize(changed);
    for (size_t k = 0; k < changed; ++k)
        Out.texts[k] = std::u16string_view(out).substr(at[k], at[k + 1] - at[k]);
    return true;
}

// Pads the columns of rows (starting where starts says) until every row of a column reaches
// the widest, measure giving the painted width of a piece of text; a row that got padding is
// marked in touched and holds its aligned text after, the others are left as they were.
template <typename Measure>
void PadColumnsToWidths(std::vector<std::u16string>& rows, const RowStarts& starts,
                        std::vector<bool>& touched, bool bTabs, int size, const std::u16string& placeholder,
                        const Measure& measure)
{
    const size_t columns = starts.columns;
    const auto startsOf = [&](size_t i) { return starts.Of(i); };
    // Each row is rewritten from its start to its end once: what lies before the column
    // being aligned is final, so its width is known and only what is added is measured.
    // Text without a TAB adds its own width; a TAB ends at a tab stop, so what ends at a
    // TAB is measured from just after the TAB before it, where the row stood at a stop
    // (or from the start). A TAB shown as a mark is text like any other, which that
    // measures as well.
    struct Written {
        std::u16string text;     // the row up to the column being aligned, padding included
        size_t read = 0;         // how much of the row text holds
        int width = 0;           // the painted width of text
        size_t stop = 0;         // just after the last TAB of text (0 without one)
        int stopWidth = 0;       // the painted width of text up to there
        size_t placeholders = 0; // placeholders in text, which take no column
    };
    std::vector<Written> written(rows.size());
    const auto append = [&](Written& w, std::u16string_view piece) {
        const int before = w.width;
        w.text += piece;
        if (!placeholder.empty())
            w.placeholders += static_cast<size_t>(std::count(piece.begin(), piece.end(), placeholder[0]));
        const size_t tab = piece.rfind(u'\t');
        if (tab == std::u16string_view::npos) {
            w.width += measure(piece);
        } else {
            const size_t stop = w.text.size() - piece.size() + tab + 1;
            w.stopWidth += measure(std::u16string_view(w.text).substr(w.stop, stop - w.stop));
            w.stop = stop;
            w.width = w.stopWidth + measure(piece.substr(tab + 1));
        }
        return w.width - before;
    };
    const auto pad = [&](size_t i) {
        Written& w = written[i];
        const size_t column = w.text.size() - w.placeholders;
        return append(
            w, bTabs ? std::u16string(u"\t")
                     : std::u16string(static_cast<size_t>(size - static_cast<int>(column % size)), u' '));
    };
    for (size_t k = 0; k < columns; ++k) {
        // Every row takes one unit, and the widest row sets the target the others are
        // padded up to. A row that cannot stop at the target ends past it and raises it for
        // all. Once it would rise by a whole unit, no common width is to be found (every
        // unit after a row's first is that wide), and the rows stay within a unit of it:
        // rows that padded themselves past each other in turn ran away to the right.
        int target = 0;
        int step = 0; // the widest unit put in this column
        for (size_t i = 0; i < rows.size(); ++i) {
            if (k >= startsOf(i).size())
                continue;
            Written& w = written[i];
            const size_t start = startsOf(i)[k];
            append(w, std::u16string_view(rows[i]).substr(w.read, start - w.read));
            w.read = start;
            touched[i] = true;
            step = std::max(step, pad(i));
            target = std::max(target, w.width);
        }
        const int first = target;
        for (int restarts = 0; restarts < kMaxColumnRestarts; ++restarts) {
            int reached = target;
            for (size_t i = 0; i < rows.size(); ++i) {
                if (k >= startsOf(i).size())
                    continue;
                while (written[i].width < target) {
                    const int wider = pad(i);
                    step = std::max(step, wider);
                    if (wider <= 0)
                        break; // padding that adds nothing would never reach the target
                }
                reached = std::max(reached, written[i].width);
            }
            if (reached == target || reached - first >= step)
                break;
            target = reached;
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (touched[i]) {
            written[i].text.append(rows[i], written[i].read);
            rows[i].swap(written[i].text);
        }
        written[i] = {};
    }
}

} // namespace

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
        auto rec = std::make_unique<TAlignColumnsUndo>();
        AlignedLines changed;
        // The changed lines go in as one batch, each where it stands (no line comes or goes):
        // one walk down the rows, marked changed together, a fold over them opened once.
        const auto put = [&] {
            if (changed.lines.empty())
                return;
            // The rows borrow their new chars where they were written.
            zelvo::PutLinesMadeIn(dynamic_cast<zelvo::LineCommandUndoHost&>(*UndoView()), changed.text,
                                  changed.lines, changed.texts);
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
        };
        // Rows of plain cells are padded by counting (every char is one cell of a fixed-pitch
        // face and a unit of padding is spaces up to the next multiple of the size).
        const bool cellFont = !bTabs && !bRemoveString && FMonospacedFont && !FUseRTL && !FIsASCII &&
                              !FBinaryMode && PaintedWidth(u" ") > 0;
        if (cellFont && AlignPlainCellLines(rw, sy, ey, del, static_cast<size_t>(size), *rec, changed)) {
            put();
            return;
        }
        changed = {};
        // The old lines are read where the text blocks hold them (they stay there whatever
        // becomes of the rows), the others copied once: a table of a million lines. Each row
        // as the alignment reads it is the old line but where that changes (its TABs shown as
        // spaces, its delimiters marked to go, its indentation), made anew in `made`.
        std::vector<std::u16string_view> before, text;
        std::deque<std::u16string> made;
        before.reserve(static_cast<size_t>(ey - sy + 1));
        text.reserve(static_cast<size_t>(ey - sy + 1));
        for (int line = sy; line <= ey; ++line) {
            if (const auto held = rw.Host().LogicalLineInBlocks(line))
                before.push_back(*held);
            else
                before.push_back(made.emplace_back(rw.Text(line)));
            const bool tabs = !bTabs && before.back().find(u'\t') != std::u16string_view::npos;
            text.push_back(tabs ? std::u16string_view(made.emplace_back(ExpandTabs(before.back())))
                                : before.back());
        }
        std::u16string delimiter = del;
        std::u16string placeholder;
        if (bRemoveString) {
            placeholder.assign(1, FreePlaceholder(text));
            for (std::u16string_view& r : text) {
                std::u16string& marked = made.emplace_back(r);
                ReplaceAll(marked, del, placeholder);
                r = marked;
            }
            delimiter = placeholder;
        }
        // Only rows that get padding or the first row's indentation are written (in their
        // display form); the others keep their TABs.
        // The first row's indentation goes to every row that is indented at all.
        std::vector<bool> touched(text.size(), false);
        const std::u16string indent(text.empty() ? u"" : text[0].substr(0, IndentOf(text[0])));
        if (!indent.empty())
            for (size_t i = 1; i < text.size(); ++i)
                if (const size_t n = IndentOf(text[i]); n > 0) {
                    text[i] = made.emplace_back(indent + std::u16string(text[i].substr(n)));
                    touched[i] = true;
                }

        // Each row's column starts in its text before padding.
        RowStarts starts;
        starts.from.reserve(text.size() + 1);
        for (const std::u16string_view r : text)
            starts.Add(r, delimiter);
        starts.End();
        const auto startsOf = [&](size_t i) { return starts.Of(i); };
        // Each row's text once aligned: in the one text all rows of plain cells are written
        // to, else in rows.
        std::vector<std::u16string_view> result(text.size());
        std::vector<std::u16string> rows;
        if (cellFont && std::all_of(text.begin(), text.end(), zelvo::IsPlainCellRow)) {
            // The rows are written in one pass.
            const CellColumns cells(starts, text.size(), static_cast<size_t>(size));
            size_t total = 0;
            for (size_t i = 0; i < text.size(); ++i) {
                touched[i] = touched[i] || !startsOf(i).empty();
                if (touched[i])
                    total += cells.Padded(text[i].size(), startsOf(i));
            }
            changed.text = std::make_shared<std::u16string>();
            std::u16string& out = *changed.text;
            out.reserve(total);
            std::vector<size_t> at(text.size() + 1, 0);
            for (size_t i = 0; i < text.size(); ++i) {
                at[i] = out.size();
                if (touched[i])
                    cells.Write(text[i], startsOf(i), out, [](size_t, size_t) {});
            }
            at[text.size()] = out.size();
            for (size_t i = 0; i < text.size(); ++i)
                result[i] =
                    touched[i] ? std::u16string_view(out).substr(at[i], at[i + 1] - at[i]) : before[i];
        } else {
            rows.assign(text.begin(), text.end());
            // The width of text painted as a row, the placeholders left out.
            // One scratch text for every piece: a large table has millions of them.
            std::u16string shown;
            const auto measure = [&](std::u16string_view text) {
                shown.assign(text);
                if (!placeholder.empty())
                    ReplaceAll(shown, placeholder, u"");
                return PaintedWidth(shown);
            };
            PadColumnsToWidths(rows, starts, touched, bTabs, size, placeholder, measure);
            for (size_t i = 0; i < rows.size(); ++i) {
                if (!touched[i])
                    rows[i].assign(before[i]);
                if (bRemoveString)
                    ReplaceAll(rows[i], touched[i] ? placeholder : del, u"");
                result[i] = rows[i];
            }
        }

        size_t old = 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (result[i] != before[i]) {
                changed.lines.push_back(sy + static_cast<int>(i));
                changed.texts.push_back(result[i]);
                old += before[i].size() + 2;
            }
        rec->FZipText.reserve(old);
        rec->FUndoText.reserve(changed.lines.size() * 8);
        for (const int line : changed.lines)
            rec->AddChangedLine(line, before[static_cast<size_t>(line - sy)]);
        put();
    });
    ClearSelection(false);
}
