/*
 * Recognises links by their scheme prefix, classifies the characters around them and hands a
 * clicked link to the host. One case-blind prefix test serves both the search and the decision
 * whether to ask the user first.
 */
#include "editor/LinkText.h"

#include "platform/ControlHost.h"

#include <initializer_list>

namespace zelvo {

namespace {

// Must stay lower case: StartsWithIgnoringCase folds only the text, so a capital here would never
// match.
constexpr std::u16string_view kLinkSchemes[] = {u"http://", u"mailto:", u"ftp://", u"https://", u"file://"};

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t k = 0; k < prefix.size(); ++k)
        if (AsciiLower(text[k]) != prefix[k])
            return false;
    return true;
}

} // namespace

bool StartsWithLinkScheme(std::u16string_view text)
{
    for (std::u16string_view scheme : kLinkSchemes)
        if (StartsWithIgnoringCase(text, scheme))
            return true;
    return false;
}

std::size_t FindLinkStart(std::u16string_view text, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); ++i)
        if (StartsWithLinkScheme(text.substr(i)))
            return i;
    return std::u16string_view::npos;
}

bool IsLinkEndChar(char16_t c)
{
    return std::u16string_view(u"'\t\" <>(){}[]").find(c) != std::u16string_view::npos;
}

bool IsLinkCutChar(char16_t c)
{
    return c == u',' || IsLinkEndChar(c);
}

bool IsLinkChar(char16_t c)
{
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return true;
    // Comma, apostrophe and round brackets pass here although IsLinkCutChar stops at them, so the
    // two tests are not opposites.
    return std::u16string_view(u"!#$&'()*+,-./:;=?@_~").find(c) != std::u16string_view::npos;
}

bool IsTrustedLinkScheme(std::u16string_view url)
{
    for (std::u16string_view scheme : {u"http://", u"https://", u"ftp://", u"mailto:"})
        if (StartsWithIgnoringCase(url, scheme))
            return true;
    return false;
}

bool OpenLink(ControlHost& Host, const std::u16string& URL)
{
    if (!IsTrustedLinkScheme(URL) && !Host.AskYesNo(u"Open this link?\n" + URL))
        return false;
    Host.OpenURL(URL);
    return true;
}

} // namespace zelvo
