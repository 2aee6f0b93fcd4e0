// Reformatting paragraphs and blocks to the right margin, and aligning lines within it.
#include "editor/QXMemo.h"

#include "commands/ToolColumns.h"
#include "editor/QXMemoEditScope.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kBreakLookBack = 15;
constexpr std::u16string_view kCrLf = u"\r\n";

bool IsSpaceTabOrNoBreak(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}

bool IsBreakChar(char16_t c)
{
    return IsSpaceTabOrNoBreak(c) || std::u16string_view(u",.:;=-)}>").find(c) != std::u16string_view::npos;
}

// A row ends a paragraph when nothing but spaces and U+00A0 is left of it (a TAB is text).
bool EndsParagraph(std::u16string_view s)
{
    return s.find_first_not_of(u" \u00A0") == std::u16string_view::npos;
}

// TABs as spaces, no leading spaces and every run of spaces as one.
std::u16string SingleSpaced(std::u16string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (c == u'\t')
            c = u' ';
        if (c == u' ' && (out.empty() || out.back() == u' '))
            continue;
        out += c;
    }
    return out;
}

std::u16string Joined(const std::vector<std::u16string>& lines)
{
    std::u16string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += kCrLf;
        out += lines[i];
    }
    return out;
}

} // namespace

int TQXMemo::ReformatBreak(std::u16string_view Rest, int nColumns) const
{
    const int size = static_cast<int>(Rest.size());
    const int count = HardWrapFitCount(Rest, nColumns) + 1;
    // All of the rest fits, or all but a blank at its end.
    if (count > size || (count == size && IsSpaceTabOrNoBreak(Rest.back())))
        return size;
    for (int i = count - 1; i >= std::max(count - kBreakLookBack, 0); --i) {
        const char16_t c = Rest[static_cast<std::size_t>(i)];
        // The line keeps a break char that is no blank: the first char past the width would
        // stick out of it.
        if (!IsBreakChar(c) || (i == count - 1 && !IsSpaceTabOrNoBreak(c)))
            continue;
        int end = i + 1;
        while (end < size && IsSpaceTabOrNoBreak(Rest[static_cast<std::size_t>(end)]))
            ++end;
        return end;
    }
    const int cut = count - kBreakLookBack;
    if (cut > 0)
        return cut;
    // Too narrow to cut a word back: the word alone takes the line, not the rest with it.
    int end = count;
    while (end < size && !IsSpaceTabOrNoBreak(Rest[static_cast<std::size_t>(end)]))
        ++end;
    while (end < size && IsSpaceTabOrNoBreak(Rest[static_cast<std::size_t>(end)]))
        ++end;
    return end;
}

void TQXMemo::ReformatText(int mLeft, int mRight, int firstRow, int lastRow, bool bParagraphs,
                           bool bIndentFirst, bool bIndentFollowing)
{
    // The margins come checked (ToolColumns); the editor's own is cut as they are.
    int columns = mRight;
    if (!bParagraphs)
        columns = mRight - 2 * mLeft >= 30 ? mRight - mLeft : mLeft + 30;
    if (columns <= 0) {
        columns = FRightMargin < 1 && !FWrapAtRightMargin ? 80 : FRightMargin;
        if (!zelvo::ToolColumns(*FLines, FRightMargin, columns))
            columns = 80;
    }
    columns = std::max(columns, 8);
    const std::u16string margin(static_cast<std::size_t>(std::max(mLeft, 0)), u' ');

    // One paragraph's words broken into lines, appended to Out.
    // The rest is read where it lies: cutting each line off its front would cost the square
    // of a long paragraph's length.
    auto refill = [&](const std::u16string& text, std::vector<std::u16string>& Out) {
        int width = columns;
        std::u16string lead;
        for (std::u16string_view rest(text); !rest.empty();) {
            const std::size_t n = static_cast<std::size_t>(ReformatBreak(rest, width));
            Out.push_back(lead + margin + std::u16string(rest.substr(0, n)));
            rest.remove_prefix(n);
            if (bIndentFollowing && lead.empty()) {
                width = std::max(width - std::max(FTabSize, 1), 1);
                lead = u"\t";
            }
        }
    };

    std::vector<std::u16string> lines;
    if (!bParagraphs) {
        std::u16string words;
        for (int row = firstRow; row <= lastRow; ++row)
            words += (row > firstRow ? u" " : u"") + LineText(row);
        refill(SingleSpaced(words), lines);
    } else {
        int row = firstRow;
        while (row <= lastRow) {
            std::u16string paragraph;
            bool any = false;
            for (; row <= lastRow; ++row) {
                const std::u16string line = LineText(row);
                if (EndsParagraph(line))
                    break;
                paragraph += (any ? u" " : u"") + line;
                any = true;
            }
            if (any)
                refill((bIndentFirst ? u"\t" : u"") + SingleSpaced(paragraph), lines);
            // The empty rows between paragraphs stay, and so does an empty last row of the
            // range: without its line break it would join the paragraph's last line.
            for (; row <= lastRow && EndsParagraph(LineText(row)); ++row)
                lines.emplace_back();
        }
    }
    // Output lines may end with the blank after their break: the caret moving on past them
    // must not cut it, a second undo step.
    const zelvo::FlagGuard keep(Options().FKeepTrailing, true);
    SetSelection(Joined(lines));
}

void TQXMemo::acnReformatParagraph(int mLeft, int mRight, bool bIndentFirst, bool bIndentFollowing)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) ||
        !zelvo::ToolMargins(*FLines, FRightMargin, mLeft, mRight))
        return;
    LeaveMultiEditMode();
    // The selecting and replacing steps record no macro items of their own.
    const zelvo::FlagGuard quiet(FRecordMacro, false);
    // The lines are replaced as lines: in column mode the text written would otherwise go in
    // as a block beside the old lines (each call doubled the paragraph).
    const zelvo::FlagGuard noColumns(FColumnMode, false);
    int sx = 0, sy = 0, ex = 0, ey = 0;
    OrderedLineSelection(sx, sy, ex, ey);
    ClearSelection(false);
    auto blank = [this](int row) { return WTrim(LineText(row)).empty(); };
    int first = sy;
    while (first < ey && blank(first))
        ++first;
    if (blank(first))
        return;
    int last = ey;
    if (sx == ex && sy == ey) {
        const int lastRow = std::max(GetRealLine(FLines->Count() - 1), 0);
        while (first > 0 && !blank(first - 1))
            --first;
        while (last < lastRow && !blank(last + 1))
            ++last;
    }
    SelectLinePositions(0, first, static_cast<int>(LineText(last).size()), last);
    ReformatText(mLeft, mRight, first, last, true, bIndentFirst, bIndentFollowing);
}

void TQXMemo::acnReformatBlock(int mLeft, int mRight, bool bIndent)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) ||
        !zelvo::ToolMargins(*FLines, FRightMargin, mLeft, mRight))
        return;
    LeaveMultiEditMode();
    // The selecting and replacing steps record no macro items of their own.
    const zelvo::FlagGuard quiet(FRecordMacro, false);
    if (!SelectionExists())
        return;
    const zelvo::FlagGuard noColumns(FColumnMode, false); // lines, as a paragraph's
    int sx = 0, sy = 0, ex = 0, ey = 0;
    OrderedLineSelection(sx, sy, ex, ey);
    const int last = ex == 0 && ey > sy ? ey - 1 : ey;
    if (bIndent) {
        const std::u16string first = LineText(sy);
        mLeft = static_cast<int>(std::min(first.find_first_not_of(u" \t"), first.size()));
    }
    SelectLinePositions(0, sy, static_cast<int>(LineText(last).size()), last);
    ReformatText(mLeft, mRight, sy, last, false, false, false);
}

void TQXMemo::BlockAlign(const std::function<std::u16string(std::u16string_view Line)>& Aligned)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode))
        return;
    LeaveMultiEditMode();
    const zelvo::FlagGuard quiet(FRecordMacro, false);
    if (FHexView)
        return;
    // The lines are replaced as lines: in column mode the selection written below would
    // otherwise go in as a block beside the old text.
    const zelvo::FlagGuard noColumns(FColumnMode, false);
    if (!SelectionExists())
        SelectAll(false);
    int sx = 0, sy = 0, ex = 0, ey = 0;
    OrderedLineSelection(sx, sy, ex, ey);
    const int last = ex == 0 && ey > sy ? ey - 1 : ey;
    if (last < sy || !SelectionExists())
        return;
    std::vector<std::u16string> lines;
    for (int row = sy; row <= last; ++row)
        lines.push_back(Aligned(LineText(row)));
    SelectLinePositions(0, sy, static_cast<int>(LineText(last).size()), last);
    SetSelection(Joined(lines));
}

void TQXMemo::acnBlockAlignLeft(int mLeft, int mRight)
{
    if (!zelvo::ToolMargins(*FLines, FRightMargin, mLeft, mRight))
        return;
    BlockAlign([&mLeft](std::u16string_view line) {
        const std::size_t text = std::min(line.find_first_not_of(u" \u00A0"), line.size());
        return std::u16string(static_cast<std::size_t>(mLeft), u' ') + std::u16string(line.substr(text));
    });
}

void TQXMemo::acnBlockAlignCenter(int mLeft, int mRight)
{
    if (!zelvo::ToolMargins(*FLines, FRightMargin, mLeft, mRight))
        return;
    BlockAlign([&mRight](std::u16string_view line) {
        const std::u16string_view text = WTrim(line);
        const long long pad = (static_cast<long long>(mRight) - static_cast<long long>(text.size())) / 2;
        return std::u16string(static_cast<std::size_t>(std::max(pad, 0LL)), u' ') + std::u16string(text);
    });
}

void TQXMemo::acnBlockAlignRight(int mLeft, int mRight)
{
    if (!zelvo::ToolMargins(*FLines, FRightMargin, mLeft, mRight))
        return;
    BlockAlign([&mRight](std::u16string_view line) {
        const std::u16string_view text = WTrim(line);
        const long long pad = static_cast<long long>(mRight) - static_cast<long long>(text.size());
        return std::u16string(static_cast<std::size_t>(std::max(pad, 0LL)), u' ') + std::u16string(text);
    });
}
