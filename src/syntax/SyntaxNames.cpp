/*
 * Answers whether a style set goes by a given name; IsCssFamily asks SyntaxIs once for each name,
 * so both follow the same rules.
 */
#include "syntax/SyntaxNames.h"

#include <cstddef>

namespace zelvo {

namespace {

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

} // namespace

bool SyntaxIs(std::u16string_view SetName, std::u16string_view Name)
{
    constexpr std::u16string_view kDefinitionExtension = u".syx";
    // SetName must be longer than the extension, so a bare ".syx" stays whole. "CSS.syx" has 7
    // characters, loses 4 and is compared as "CSS". Name is never trimmed, so callers pass it
    // without an extension.
    if (SetName.size() > kDefinitionExtension.size() &&
        SameIgnoringCase(SetName.substr(SetName.size() - kDefinitionExtension.size()), kDefinitionExtension))
        SetName.remove_suffix(kDefinitionExtension.size());
    if (SameIgnoringCase(SetName, Name))
        return true;
    // The script language of pages is known by both names.
    const bool scriptName = SameIgnoringCase(Name, u"JScript") || SameIgnoringCase(Name, u"JavaScript");
    return scriptName && (SameIgnoringCase(SetName, u"JScript") || SameIgnoringCase(SetName, u"JavaScript"));
}

bool IsCssFamily(std::u16string_view SetName)
{
    return SyntaxIs(SetName, u"css") || SyntaxIs(SetName, u"sass") || SyntaxIs(SetName, u"less");
}

} // namespace zelvo
