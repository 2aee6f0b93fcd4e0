// Small reads of single rows: chars and substrings, blank and class tests, the display
// form the painter draws, and searches inside one row.
#include "platform/SurfaceScript.h"
#include "textbuf/MemoServices.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/ShownSpaces.h"

#include <algorithm>

namespace {

// Answers questions about one row at a time, with char positions counted from 1. Row reads that
// check their index give a neutral answer for a row that does not exist, such as 0, an empty
// string or false, rather than failing. GetVisual and GetVisualBuffer build the drawn form in
// stages and share TabStop, LineBreakMarked and SubstituteControls for the settings they depend
// on. The searches pass the row's text to shared routines or to the FOnRegExFind handler.
// RemoveTrailingBlanks is the exception among these reads: it writes the shortened row back
// through SetAt.
constexpr char16_t kPilcrow = 0x00B6; // a line end shown
constexpr int kDefaultTabSize = 8;    // a buffer without a control

// GetStringAt trims just these three chars, while the blank test and RemoveTrailingBlanks go by
// WIsWhiteSpace.
bool IsIndentChar(char16_t c)
{
    return c == u' ' || c == u'\t' || c == kNoBreakSpace;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Helpers

int TQXMemoStrings::TabStop() const
{
    // A tab size of zero or less counts as 1, so the tab conversions get a positive width.
    return std::max(FMemo ? FMemo->TabSize() : kDefaultTabSize, 1);
}

bool TQXMemoStrings::LineBreakMarked(int Index) const
{
    // The last row has no break after it, and this test also keeps Index + 1 a valid row below.
    if (!ValidIndex(Index) || Index + 1 >= FCount)
        return false;
    // Wrapped flags count only while the control wraps; otherwise each row but the last ends in a
    // break.
    const bool wrapping = FMemo && (FMemo->WordWrap() || FMemo->ForceWrap());
    return !wrapping || !GetWrapped(Index + 1);
}

bool TQXMemoStrings::SubstituteControls() const
{
    // The Terminal font draws byte values itself.
    return !(FMemo && FMemo->IsASCII() && FMemo->FontName() == u"Terminal");
}

// ---------------------------------------------------------------------------------------
// Queries

char16_t TQXMemoStrings::GetCharAt(int line, int index) const
{
    // The 0 for a position outside the row looks the same as a stored U+0000.
    if (!ValidIndex(line) || index <= 0 || index > GetLineLength(line))
        return 0;
    return View(line)[static_cast<std::size_t>(index - 1)];
}

std::u16string TQXMemoStrings::GetStringAt(int line, int index, int len, bool bTrim) const
{
    if (!ValidIndex(line) || index < 1 || len <= 0)
        return {};
    const std::u16string_view row = View(line);
    // substr throws when its start lies past the end, so such an index leaves here. A len that
    // runs over is cut: index 5 and len 10 in "abcdef" give "ef".
    if (static_cast<std::size_t>(index) > row.size())
        return {};
    std::u16string_view part = row.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(len));
    if (bTrim) {
        // Trimming works on the cut piece, not the row: index 2 and len 4 in "a  b c" cut "  b "
        // and return "b".
        while (!part.empty() && IsIndentChar(part.front()))
            part.remove_prefix(1);
        while (!part.empty() && IsIndentChar(part.back()))
            part.remove_suffix(1);
    }
    return std::u16string(part);
}

std::u16string TQXMemoStrings::GetTabExpanded(int Index) const
{
    bool changed = false;
    return TQXUniUtils::WConvertTabToSpace(Get(Index), TabStop(), changed);
}

bool TQXMemoStrings::IsLineBlank(int line) const
{
    // A row that does not exist counts as blank, and so does an empty one, since all_of is true
    // for no chars.
    if (!ValidIndex(line))
        return true;
    const std::u16string_view row = View(line);
    return std::all_of(row.begin(), row.end(), WIsWhiteSpace);
}

bool TQXMemoStrings::IsAnsiBetween(int line, int ns, int ne) const
{
    if (!ValidIndex(line))
        return false;
    const std::u16string_view row = View(line);
    const int length = static_cast<int>(row.size());
    ns = std::max(ns, 1);
    // An ne below 1 means the row's end. In a row of 5 chars, ns 0 and ne 0 test chars 1 to 5,
    // while ns 4 and ne 2 test none and give true.
    ne = ne < 1 ? length : std::min(ne, length);
    for (int i = ns; i <= ne; ++i) {
        const char16_t c = row[static_cast<std::size_t>(i - 1)];
        if (c >= 0x0100 || c == u'\t')
            return false;
    }
    return true;
}

bool TQXMemoStrings::IsTextComplex(int Line) const
{
    return ValidIndex(Line) && zelvo::IsComplexText(View(Line));
}

bool TQXMemoStrings::IsTextComplex(const std::u16string& s)
{
    return zelvo::IsComplexText(s);
}

bool TQXMemoStrings::CompareLines(int line1, int line2) const
{
    if (!ValidIndex(line1) || !ValidIndex(line2))
        return false;
    const std::u16string_view a = View(line1);
    // Two empty rows do not count as equal.
    return !a.empty() && a == View(line2);
}

std::u16string TQXMemoStrings::RemoveTrailingBlanks(int line, bool bSpacesOnly)
{
    if (!ValidIndex(line))
        return {};
    // A copy is needed: the removed tail is still cut from it after SetAt has replaced the row.
    const std::u16string row = Get(line);
    std::size_t end = row.size();
    // With bSpacesOnly a TAB ends the removal: it stays with everything before it.
    while (end > 0 && WIsWhiteSpace(row[end - 1]) && !(bSpacesOnly && row[end - 1] == u'\t'))
        --end;
    // With nothing to remove, the row is not written at all. With bSpacesOnly, "ab", a TAB and two
    // spaces lose only the two spaces.
    if (end == row.size())
        return {};
    SetAt(line, row.substr(0, end));
    return row.substr(end);
}

// ---------------------------------------------------------------------------------------
// Display forms

std::u16string TQXMemoStrings::GetVisual(int Index, bool /*bShowTabs*/, bool bShowLinebreaks,
                                         bool bShowSpaces, bool bTabExpanded, bool bSubCtrl) const
{
    std::u16string s = Get(Index);
    // Dots go in before TABs are expanded, so the spaces an expansion adds are not turned into
    // dots.
    if (bShowSpaces)
        TQXUniUtils::WSubstituteWhiteSpace(s, static_cast<int>(s.size()), kMiddleDot);
    if (bTabExpanded) {
        bool changed = false;
        s = TQXUniUtils::WConvertTabToSpace(s, TabStop(), changed);
    }
    if (bShowLinebreaks && LineBreakMarked(Index))
        s += kPilcrow;
    if (bSubCtrl && SubstituteControls())
        WSubstituteControlChars(s, false, FMemo && FMemo->IsASCII(), BinaryRows());
    return s;
}

int TQXMemoStrings::GetVisualBuffer(std::u16string& s, int Index, bool /*bShowTabs*/, bool bShowLinebreaks,
                                    bool bShowSpaces, bool bTabExpanded, bool bSubCtrl)
{
    int n = GetBuffer(Index, s);
    s.resize(static_cast<std::size_t>(n)); // the capacity stays for the next row
    // An empty row goes on when line breaks are shown, as it may still need its pilcrow.
    if (n == 0 && !bShowLinebreaks)
        return 0;
    if (BinaryRows()) {
        if (FMemo->HexTextAsAscii())
            WSubstituteControlCharsCP(s, false, 0);
        else
            WSubstituteControlChars1252(s, false);
        return n;
    }
    // Binary and ASCII rows return before the later stages: they get no dots, tab expansion or
    // pilcrow, and their control chars are substituted whatever bSubCtrl says.
    if (FMemo && FMemo->IsASCII()) {
        WSubstituteControlCharsCP(s, false, static_cast<int>(FCodePage));
        return n;
    }
    if (bShowSpaces)
        TQXUniUtils::WSubstituteWhiteSpace(s, n, kMiddleDot);
    if (bTabExpanded) {
        bool changed = false;
        n = TQXUniUtils::WConvertTabToSpaceB(s, FWST, n, TabStop(), changed);
        // s must be exactly n chars long here, or the pilcrow would not land right after the text.
        s.resize(static_cast<std::size_t>(n));
    }
    if (bShowLinebreaks && LineBreakMarked(Index)) {
        s += kPilcrow;
        ++n;
    }
    if (bSubCtrl && SubstituteControls())
        TQXUniUtils::WSubstituteControlCharsB(s, n, false, false, false);
    return n;
}

// ---------------------------------------------------------------------------------------
// Searches inside one row

int TQXMemoStrings::WPosAt(int line, const std::u16string& SubStr, int index, bool bWildcards) const
{
    if (!ValidIndex(line))
        return 0;
    return TQXUniUtils::WPosEx(SubStr, Get(line), index, bWildcards);
}

int TQXMemoStrings::WNCPosAt(int line, const std::u16string& Sub, int index) const
{
    if (!ValidIndex(line))
        return 0;
    return TQXUniUtils::WNCPosEx(Sub, Get(line), index);
}

int TQXMemoStrings::WRPosAt(int line, const std::u16string& SubStr, int index) const
{
    if (!ValidIndex(line))
        return 0;
    return WRPosEx(SubStr, Get(line), index, 0);
}

int TQXMemoStrings::WTextPosAt(int line, const std::u16string& sub, int index, int max, bool bLowerCase) const
{
    if (!ValidIndex(line))
        return 0;
    // With index 5 and max 3 the last position is 7 in a row of 10 chars, but 6 in a row of 6.
    const int length = GetLineLength(line);
    // max counts chars from index; the search itself takes the last position a match may reach.
    const int last = max <= 0 || index + max > length ? length : index + max - 1;
    return TQXUniUtils::WTextPos(sub, Get(line), index, last, bLowerCase);
}

int TQXMemoStrings::WRegexPosAt(int line, const std::u16string& Sub, int index, std::u16string& sx) const
{
    sx.clear();
    // The regex searches answer -1 when no handler is set or the row is empty, unlike the searches
    // above, which give 0 for an invalid row.
    if (!FOnRegExFind || GetLineLength(line) == 0)
        return -1;
    return WRegexPosIn(View(line), Sub, index, sx);
}

int TQXMemoStrings::WRegexPosIn(std::u16string_view Row, std::u16string_view Sub, int index,
                                std::u16string& sx) const
{
    sx.clear();
    if (!FOnRegExFind || Row.empty())
        return -1;
    // Starting at -1 means a handler that leaves position alone gives the same answer as having no
    // handler.
    int position = -1;
    FOnRegExFind(Sub, Row, static_cast<int>(Row.size()), index, sx, position);
    return position;
}
