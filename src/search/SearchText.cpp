/*
 * Converts the texts typed for a search into what is searched for: marks for tab and line break,
 * groups of hex digits, expression escapes and line breaks of mixed kinds. The hex functions
 * report failure through their return value and leave Result untouched then, so the caller can
 * fall back on the typed text. The last function packs find options into the number stored with a
 * macro step.
 */
#include "search/SearchText.h"

#include "platform/StrToInt.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace zelvo {

namespace {

// Only the space counts; a tab or line break makes a text non-hex.
bool IsBlank(char16_t c)
{
    return c == u' ';
}

} // namespace

// Each mark is two characters long: the extra step of i skips the second one.
std::u16string ConvertFindMarks(std::u16string_view Text)
{
    std::u16string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const std::u16string_view rest = Text.substr(i);
        if (rest.starts_with(kTabMark)) {
            out += u'\t';
            ++i;
        } else if (rest.starts_with(kLineBreakMark)) {
            out += u"\r\n";
            ++i;
        } else {
            out += Text[i];
        }
    }
    return out;
}

// An empty text or one of spaces alone passes, and HexGroupsToText then gives an empty result.
bool IsHexText(std::u16string_view Text)
{
    for (const char16_t c : Text)
        if (!IsBlank(c) && HexDigitValue(c) < 0)
            return false;
    return true;
}

bool HexToText(std::u16string_view Text, int Width, std::u16string& Result)
{
    if (Width <= 0)
        return false;
    std::u16string out;
    const auto width = static_cast<std::size_t>(Width);
    // Only full groups are read: at width 4 the digits 004100 give "A" and the last two are
    // ignored.
    for (std::size_t at = 0; at + width <= Text.size(); at += width) {
        std::uint32_t code = 0;
        for (std::size_t i = at; i < at + width; ++i) {
            const int digit = HexDigitValue(Text[i]);
            if (digit < 0)
                return false;
            code = code * 16 + static_cast<std::uint32_t>(digit);
        }
        out += static_cast<char16_t>(code);
    }
    Result = std::move(out);
    return true;
}

bool HexGroupsToText(std::u16string_view Text, int Width, std::u16string& Result)
{
    if (!IsHexText(Text))
        return false;
    std::u16string digits;
    // Spaces are dropped wherever they stand, so "4 1" reads like "41".
    for (const char16_t c : Text)
        if (!IsBlank(c))
            digits += c;
    // An odd count gets a zero at the end: at width 2, "41 4" becomes 4140 and gives "A@".
    if (digits.size() % 2 != 0)
        digits += u'0';
    return HexToText(digits, Width, Result);
}

// Replaces control, line break and hex escapes by the characters themselves and passes others,
// such as \d, on unchanged. A backslash is written out as soon as it is read, so one at the very
// end survives.
std::u16string ConvertRegExEscapes(std::u16string_view Text)
{
    // More digits than a 32-bit number holds would overflow it; a ninth digit stays as text.
    constexpr std::size_t kMaxHexDigits = 8;
    std::u16string out;
    out.reserve(Text.size());
    bool escaped = false; // after an odd number of backslashes
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        if (!escaped) {
            escaped = c == u'\\';
            out += c;
            continue;
        }
        escaped = false;
        // out ends with the backslash that opened this escape.
        auto replace = [&](std::u16string_view by) {
            out.pop_back();
            out += by;
        };
        // The escapes of one control character each.
        static constexpr std::pair<char16_t, char16_t> kControls[] = {
            {u'a', u'\a'}, {u'e', u'\x1B'}, {u'f', u'\f'}, {u't', u'\t'}};
        const auto* control = std::find_if(std::begin(kControls), std::end(kControls),
                                           [c](const auto& pair) { return pair.first == c; });
        if (control != std::end(kControls)) {
            replace(std::u16string(1, control->second));
            continue;
        }
        switch (c) {
        // The pair stays as two backslashes and closes the escape, so in \\t the t is a plain
        // letter and no tab.
        case u'\\':
            out += c;
            break;
        case u'n':
        case u'r':
            replace(u"\r\n");
            // \r and \n each stand for a whole line break, so the sequence \r\n is taken as one;
            // otherwise it would ask for two.
            if (c == u'r' && Text.substr(i + 1).starts_with(u"\\n"))
                i += 2;
            break;
        case u'x': {
            std::size_t end = i + 1;
            std::uint32_t code = 0;
            // Eight digits are read and the low 16 bits kept: \x123456789 gives U+5678 followed by
            // the text 9.
            while (end < Text.size() && end - (i + 1) < kMaxHexDigits && HexDigitValue(Text[end]) >= 0)
                code = code * 16 + static_cast<std::uint32_t>(HexDigitValue(Text[end++]));
            // No digit follows, so the backslash already written and the x stay as they are.
            if (end == i + 1) {
                out += c;
            } else {
                replace(std::u16string(1, static_cast<char16_t>(code & 0xFFFF)));
                // The loop's own increment then lands on the first character after the digits.
                i = end - 1;
            }
            break;
        }
        default:
            out += c;
        }
    }
    return out;
}

// A lone CR, a lone LF and a CR LF pair each become one CR LF; CR CR LF makes two breaks.
std::u16string NormalizeLineBreaks(std::u16string_view Text)
{
    std::u16string out;
    out.reserve(Text.size() + 2);
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        if (c == u'\r') {
            out += u"\r\n";
            if (i + 1 < Text.size() && Text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += u"\r\n";
        } else {
            out += c;
        }
    }
    // Growth shows that a lone CR or LF was widened somewhere; only then is a final break removed.
    // "a" with LF grows from 2 to 3 characters and ends as "a", while "a" with CR LF keeps its
    // break.
    if (out.size() > Text.size() && out.ends_with(u'\n'))
        out.resize(out.size() - 2);
    return out;
}

// The downward flag comes from bDown, and the table adds the bit of each option that is set; an
// option without an entry there is not recorded.
int MacroFindOptionCode(TQXFindOptions Options, bool bDown)
{
    int code = bDown ? kMacroFindDownward : 0;
    for (const auto& [bit, option] : kMacroFindOptionBits)
        if (Options & option)
            code |= bit;
    return code;
}

} // namespace zelvo
