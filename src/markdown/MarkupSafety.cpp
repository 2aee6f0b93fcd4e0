#include "markdown/MarkupSafety.h"

#include "markdown/HtmlEntities.h"

#include <string>

namespace {

char16_t LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The value as a browser reads it before it looks at the scheme: references replaced,
// control characters and white space dropped.
std::u16string ReadAttributeValue(std::u16string_view value)
{
    std::u16string out;
    for (std::size_t i = 0; i < value.size() && out.size() < 40; ++i) {
        const char16_t c = value[i];
        if (c == u'&') {
            const std::size_t semicolon = value.find(u';', i);
            if (semicolon != std::u16string_view::npos && semicolon - i < 40) {
                const std::u16string_view reference = value.substr(i, semicolon - i + 1);
                if (const auto named = FindHtmlEntity(reference)) {
                    out += *named;
                    i = semicolon;
                    continue;
                }
                if (auto numeric = DecodeNumericReference(reference.substr(1, reference.size() - 2))) {
                    for (char16_t unit : *numeric)
                        if (unit > u' ')
                            out += unit;
                    i = semicolon;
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
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return IsUnsafeTarget(ReadAttributeValue(value));
}
