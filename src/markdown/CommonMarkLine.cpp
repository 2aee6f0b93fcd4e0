/*
 * Walks one line by columns: a character index, the column where that character starts and the
 * cursor's own column move together in advance, reset and rewind, and the reading methods work
 * from them without changing them. A cursor beyond the character's start column means it stands
 * inside a tab, so the readers count or spell out only the tab's remaining columns. Styles form a
 * second state, recorded once resetStyles has created it; markBlockStart or markWholeLineBlock
 * then has to set the block's offset before styleMarkersAndRest reads it.
 */
#include "markdown/CommonMarkLine.h"

#include <algorithm>

void TCMLine::reset()
{
    FPos = 0;
    FCol = 1;
    FCursor = 1;
}

// A tab is as wide as the way to the next stop: 4 columns from column 1, 2 from column 3, 1 from
// column 4.
int TCMLine::widthAt(std::size_t pos, int col) const
{
    return FLine[pos] == u'\t' ? 4 - (col - 1) % 4 : 1;
}

std::u16string TCMLine::focus() const
{
    if (isEmpty())
        return {};
    if (FCursor > FCol) { // inside a tab
        // A tab from column 1 with the cursor at 3 leaves 1 + 4 - 3 = 2 spaces; the tab itself is
        // skipped.
        std::u16string rest(static_cast<std::size_t>(FCol + widthAt(FPos, FCol) - FCursor), u' ');
        rest += FLine.substr(FPos + 1);
        return rest;
    }
    return std::u16string(FLine.substr(FPos));
}

std::u16string_view TCMLine::focusView(std::u16string& spill) const
{
    if (isEmpty())
        return {};
    if (FCursor > FCol) {
        // The view then points into spill, so it lasts only until spill changes.
        spill = focus();
        return spill;
    }
    return FLine.substr(FPos);
}

std::u16string_view TCMLine::trimmedRest() const
{
    // A partly passed tab is white space like the rest of it, so trimming drops it as well.
    std::u16string_view rest(FLine);
    rest.remove_prefix(std::min(FPos, rest.size()));
    const std::size_t first = rest.find_first_not_of(u" \t");
    if (first == std::u16string_view::npos)
        return {};
    return rest.substr(first, rest.find_last_not_of(u" \t") - first + 1);
}

bool TCMLine::restIsOnly(char16_t mark) const
{
    const int slot = mark == u'*' ? 0 : mark == u'-' ? 1 : 2;
    if (FPastOther[slot] < 0) {
        FPastOther[slot] = 0;
        // Scanning from the end finds the last foreign character once per mark: for "*" in "* * a
        // *" that is index 4, stored as 5, and the answer turns true when FPos reaches 5.
        for (std::size_t pos = FLine.size(); pos > 0; --pos)
            if (const char16_t c = FLine[pos - 1]; c != mark && c != u' ' && c != u'\t') {
                FPastOther[slot] = static_cast<long>(pos);
                break;
            }
    }
    return FPastOther[slot] <= static_cast<long>(FPos);
}

char16_t TCMLine::peek() const
{
    if (isEmpty())
        return 0;
    return FCursor > FCol ? u' ' : FLine[FPos];
}

int TCMLine::countWS() const
{
    int columns = 0;
    std::size_t pos = FPos;
    int col = FCol;
    int cursor = FCursor;
    while (pos < FLine.size() && (FLine[pos] == u' ' || FLine[pos] == u'\t')) {
        const int width = widthAt(pos, col);
        // The first character counts only from the cursor on; after it the cursor equals col, so
        // the others count whole.
        columns += col + width - cursor;
        col += width;
        cursor = col;
        ++pos;
    }
    return columns;
}

int TCMLine::countWSTab4() const
{
    int columns = 0;
    std::size_t pos = FPos;
    if (!isEmpty() && FCursor > FCol) { // the rest of a tab the cursor stands in
        columns = FCol + widthAt(FPos, FCol) - FCursor;
        ++pos;
    }
    // A space and a tab from column 1 give 1 + 4 = 5 here, but 1 + 3 = 4 in countWS.
    for (; pos < FLine.size() && (FLine[pos] == u' ' || FLine[pos] == u'\t'); ++pos)
        columns += FLine[pos] == u'\t' ? 4 : 1;
    return columns;
}

void TCMLine::advance(int n)
{
    // The loop only goes forward, so n must not be negative; going back takes rewind. A tab passed
    // in part stays the current character.
    FCursor += n;
    while (FPos < FLine.size()) {
        const int width = widthAt(FPos, FCol);
        if (FCursor < FCol + width)
            break;
        FCol += width;
        ++FPos;
    }
}

bool TCMLine::isWhitespace() const
{
    for (std::size_t pos = FPos; pos < FLine.size(); ++pos)
        if (FLine[pos] != u' ' && FLine[pos] != u'\t')
            return false;
    return true;
}

void TCMLine::rewind(const TMark& m)
{
    FPos = m.Pos;
    FCol = m.Col;
    FCursor = m.Cursor;
}

void TCMLine::resetStyles()
{
    if (!FStyling)
        FStyling = std::make_unique<TStyling>();
    FStyling->FStyles.assign(FLine.size(), TCommonMarkStyle::cmUnknown);
}

void TCMLine::setStyle(std::size_t from, std::size_t to, TCommonMarkStyle style)
{
    if (!FStyling)
        return;
    // Positions beyond the line's end (its line end, a marker's missing space) have no style.
    std::vector<TCommonMarkStyle>& styles = FStyling->FStyles;
    to = std::min(to, styles.size());
    for (std::size_t i = from; i < to; ++i)
        styles[i] = style;
}

void TCMLine::setStyle(std::u16string_view part, TCommonMarkStyle style)
{
    // The pointer difference is an index only for a view into FLine, not for one into focusView's
    // spill.
    const auto from = static_cast<std::size_t>(part.data() - FLine.data());
    setStyle(from, from + part.size(), style);
}

void TCMLine::markBlockStart()
{
    if (!FStyling)
        return;
    const TCMSourceRun run = sourceRun(0);
    FStyling->FBlockOffset = static_cast<int>(run.Start);
    FStyling->FBlockPreSpaces = run.Pre;
}

void TCMLine::styleMarkersAndRest()
{
    if (!FStyling)
        return;
    std::vector<TCommonMarkStyle>& styles = FStyling->FStyles;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        if (styles[i] != TCommonMarkStyle::cmUnknown)
            continue;
        const bool marker =
            i < static_cast<std::size_t>(FStyling->FBlockOffset) && FLine[i] != u' ' && FLine[i] != u'\t';
        styles[i] = marker ? TCommonMarkStyle::cmControlChar : TCommonMarkStyle::cmText;
    }
}

TCMSourceRun TCMLine::sourceRun(std::size_t textStart) const
{
    const bool insideTab = !isEmpty() && FCursor > FCol;
    // Inside a tab the run starts after it: tab at index 0, cursor at column 3, gives Start 1 and
    // Pre 2.
    return {textStart, FIndex, std::min(FPos, FLine.size()) + (insideTab ? 1 : 0),
            insideTab ? FCol + widthAt(FPos, FCol) - FCursor : 0};
}
