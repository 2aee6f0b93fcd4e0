// Numbered sequences written down a column block or at every caret: decimal, Roman or in
// letters as spreadsheet columns are named, padded to the widest number of the sequence.
#include "editor/QXMemo.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct RomanDigit {
    int Value;
    const char16_t* Upper;
    const char16_t* Lower;
};

constexpr std::array<RomanDigit, 13> kRoman{{{1000, u"M", u"m"},
                                             {900, u"CM", u"cm"},
                                             {500, u"D", u"d"},
                                             {400, u"CD", u"cd"},
                                             {100, u"C", u"c"},
                                             {90, u"XC", u"xc"},
                                             {50, u"L", u"l"},
                                             {40, u"XL", u"xl"},
                                             {10, u"X", u"x"},
                                             {9, u"IX", u"ix"},
                                             {5, u"V", u"v"},
                                             {4, u"IV", u"iv"},
                                             {1, u"I", u"i"}}};

// Roman numerals are written from 1 to 3999; letters from 1 on. Values outside give an empty
// text, so a huge start costs padding only instead of millions of "M" per row.
constexpr long long kLargestRoman = 3999;

std::u16string FormatNumber(long long v, bool bRoman, bool bAlpha, bool bLowerCase)
{
    std::u16string out;
    if (bRoman) {
        if (v > kLargestRoman)
            return out;
        for (const RomanDigit& d : kRoman)
            for (; v >= d.Value; v -= d.Value)
                out += bLowerCase ? d.Lower : d.Upper;
        return out;
    }
    if (bAlpha) {
        if (v <= 0)
            return out;
        long long n = v - 1;
        const char16_t a = bLowerCase ? u'a' : u'A';
        for (;;) {
            out.insert(out.begin(), static_cast<char16_t>(a + n % 26));
            n /= 26;
            if (n == 0)
                break;
            --n;
        }
        return out;
    }
    for (const char c : std::to_string(v))
        out += static_cast<char16_t>(c);
    return out;
}

std::vector<std::u16string> NumberSequence(size_t Count, int nStartAt, int nIncBy, bool bRightAlign,
                                           bool bRoman, bool bAlpha, bool bLowerCase, bool bLeadingZeros)
{
    std::vector<std::u16string> out;
    size_t width = 1;
    for (size_t i = 0; i < Count; ++i) {
        const long long v =
            static_cast<long long>(nStartAt) + static_cast<long long>(nIncBy) * static_cast<long long>(i);
        out.push_back(FormatNumber(v, bRoman, bAlpha, bLowerCase));
        width = std::max(width, out.back().size());
    }
    for (std::u16string& s : out) {
        const std::u16string pad(width - s.size(), bRightAlign && bLeadingZeros ? u'0' : u' ');
        s = bRightAlign ? pad + s : s + pad;
    }
    return out;
}

} // namespace

void TQXMemo::acnColumnInsertNumbers(int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha,
                                     bool bLowerCase, bool bLeadingZeros)
{
    if (FMultiEditMode)
        MultiEditInsertNumbers(nStartAt, nIncBy, bRightAlign, bRoman, bAlpha, bLowerCase, bLeadingZeros);
    else
        InsertNumbers(nStartAt, nIncBy, bRightAlign, bRoman, bAlpha, bLowerCase, bLeadingZeros);
}

void TQXMemo::InsertNumbers(int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha,
                            bool bLowerCase, bool bLeadingZeros)
{
    // Over soft-wrapped rows, or in sync edit, a block takes no text: the caret column below
    // would then reach past the rows.
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || !FColumnMode || FWordWrap || FSyncEdit)
        return;
    const int n = std::abs(FSelEndY - FSelStartY);
    const int top = std::min(FSelStartY, FSelEndY);
    const std::vector<std::u16string> numbers = NumberSequence(
        static_cast<size_t>(n) + 1, nStartAt, nIncBy, bRightAlign, bRoman, bAlpha, bLowerCase, bLeadingZeros);
    std::u16string block;
    for (const std::u16string& s : numbers)
        block += (block.empty() ? u"" : u"\r\n") + s;
    SetColSelText(block, false, true, false, false, false);
    FSelStartY = top;
    FSelEndY = FCurY + n;
    FSelStartX = FSelEndX = FCurX;
    // A block over the rows of a line cut at the forced width may leave fewer rows once the
    // line is cut anew: the empty block stays on the rows there are.
    ClampPosition(FSelStartX, FSelStartY);
    ClampPosition(FSelEndX, FSelEndY);
    Invalidate();
}

void TQXMemo::MultiEditInsertNumbers(int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha,
                                     bool bLowerCase, bool bLeadingZeros)
{
    if (FMultiCursorList.empty())
        return;
    const std::vector<std::u16string> numbers = NumberSequence(
        FMultiCursorList.size(), nStartAt, nIncBy, bRightAlign, bRoman, bAlpha, bLowerCase, bLeadingZeros);
    MultiEditRun([&](std::size_t Index) { InsertSelection(numbers[Index]); }, cbTrack);
}
