#include "markdown/MarkupSafety.h"

#include "markdown/HtmlEntities.h"

#include <algorithm>
#include <string>

namespace {

char16_t LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The numeric reference at the start of text ("&#106;", "&#x6A", also without its ";" as a
// browser reads it in an attribute): its length, or 0, and the code it stands for (any
// number of leading zeros; codes beyond Unicode as U+FFFD).
std::size_t ReadNumericReference(std::u16string_view text, char32_t& code)
{
    if (text.size() < 3 || text[1] != u'#')
        return 0;
    const bool hex = text[2] == u'x' || text[2] == u'X';
    const std::size_t start = hex ? 3 : 2;
    std::size_t end = start;
    code = 0;
    for (; end < text.size() && (hex ? IsHexDigit(text[end]) : (text[end] >= u'0' && text[end] <= u'9'));
         ++end) {
        const char16_t c = text[end];
        const unsigned digit = c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
        code = std::min<char32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
    }
    if (end == start)
        return 0;
    if (code >= 0x110000 || code == 0)
        code = 0xFFFD;
    return end < text.size() && text[end] == u';' ? end + 1 : end;
}

// The value as a browser reads it before it looks at the scheme: references replaced,
// control characters and white space dropped.
std::u16string ReadAttributeValue(std::u16string_view value)
{
    std::u16string out;
    for (std::size_t i = 0; i < value.size() && out.size() < 40; ++i) {
        const char16_t c = value[i];
        if (c == u'&') {
            const std::u16string_view rest = value.substr(i);
            char32_t code = 0;
            if (const std::size_t length = ReadNumericReference(rest, code)) {
                // Only the ASCII of a scheme matters; anything else stands in as one character.
                if (code > u' ')
                    out += code < 0x80 ? static_cast<char16_t>(code) : u'\xFFFD';
                i += length - 1;
                continue;
            }
            const std::size_t semicolon = rest.find(u';');
            if (semicolon != std::u16string_view::npos && semicolon < 40) {
                if (const auto named = FindHtmlEntity(rest.substr(0, semicolon + 1))) {
                    for (char16_t unit : *named)
                        if (unit > u' ')
                            out += unit;
                    i += semicolon;
                    continue;
                }
            }
        }
        if (c > u' ')
            out += c;
    }
    return out;
}

} // namespace

bool IsUnsafeTarget(std::u16string_view destination)
{
    std::u16string target(destination.substr(0, 20));
    for (char16_t& c : target)
        c = LowerAscii(c);
    if (target.starts_with(u"javascript:") || target.starts_with(u"vbscript:"))
        return true;
    if (!target.starts_with(u"data:"))
        return false;
    for (std::u16string_view image :
         {u"data:image/png", u"data:image/gif", u"data:image/jpeg", u"data:image/webp"})
        if (target.starts_with(image))
            return false;
    return true;
}

bool IsUnsafeAttribute(std::u16string_view name, std::u16string_view value)
{
    if (name.size() >= 2 && LowerAscii(name[0]) == u'o' && LowerAscii(name[1]) == u'n')
        return true;
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return IsUnsafeTarget(ReadAttributeValue(value));
}
