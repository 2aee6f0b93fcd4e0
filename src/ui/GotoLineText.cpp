/*
 * Turns typed text into a line and column, or into an offset in hex mode. Digits are checked by
 * DigitValue, gathered by ReadNumber and placed by ParseGotoLineText, which writes its outputs
 * only after every part has been read.
 */
#include "ui/GotoLineText.h"

#include <limits>

namespace zelvo {

namespace {

int DigitValue(char16_t c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
        v = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
        v = c - u'A' + 10;
    return v < base ? v : -1;
}

// A whole string of digits in base; no sign, no blanks, nothing left over.
bool ReadNumber(std::u16string_view s, int base, int& value)
{
    if (s.empty())
        return false;
    long long v = 0;
    for (char16_t c : s) {
        const int d = DigitValue(c, base);
        if (d < 0)
            return false;
        v = v * base + d;
        // Testing after every digit keeps v within int before the next multiplication, so the long
        // long cannot overflow however long the text is.
        if (v > std::numeric_limits<int>::max())
            return false;
    }
    value = static_cast<int>(v);
    return true;
}

} // namespace

bool ParseGotoLineText(std::u16string_view text, bool bHexMode, int caretRow, int& line, int& column)
{
    if (bHexMode) {
        std::u16string_view digits = text;
        int base = 10;
        // Without a prefix the digits are decimal, so "1F" is refused while "x1F" gives 31. A
        // prefix alone leaves no digits and fails.
        for (std::u16string_view prefix : {u"0x", u"0X", u"x", u"X", u"$"}) {
            if (digits.starts_with(prefix)) {
                digits.remove_prefix(prefix.size());
                base = 16;
                break;
            }
        }
        int value = 0;
        if (!ReadNumber(digits, base, value))
            return false;
        line = value;
        column = 0;
        return true;
    }
    // A colon anywhere wins over a dot, and a dot over a comma. Any second separator then fails as
    // a digit.
    std::size_t sep = text.find(u':');
    if (sep == std::u16string_view::npos)
        sep = text.find(u'.');
    if (sep == std::u16string_view::npos)
        sep = text.find(u',');
    int l = 0, c = 0;
    if (sep == std::u16string_view::npos) {
        if (!ReadNumber(text, 10, l))
            return false;
    } else {
        if (sep == 0)
            l = caretRow + 1;
        else if (!ReadNumber(text.substr(0, sep), 10, l))
            return false;
        const std::u16string_view after = text.substr(sep + 1);
        if (!after.empty()) {
            if (!ReadNumber(after, 10, c))
                return false;
            // "12:5" gives column 4; "12:" and "12:0" both give column 0.
            c = c > 0 ? c - 1 : 0;
        }
    }
    line = l;
    column = c;
    return true;
}

} // namespace zelvo
