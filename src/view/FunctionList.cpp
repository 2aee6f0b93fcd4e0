// Cutting an item's name out of its head row: a first cut by the kind of item (and for a few
// kinds by the syntax), the word before the first opening brace or bracket, and a second cut
// that drops what follows the name.
#include "view/FunctionList.h"

#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr std::size_t npos = std::u16string_view::npos;

char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// The first occurrence of Word in Text, ASCII letters compared without case.
std::size_t FindNoCase(std::u16string_view Text, std::u16string_view Word)
{
    const auto it = std::search(Text.begin(), Text.end(), Word.begin(), Word.end(),
                                [](char16_t a, char16_t b) { return FoldAscii(a) == FoldAscii(b); });
    return it == Text.end() ? npos : static_cast<std::size_t>(it - Text.begin());
}

// The text after the first Word (the whole text without one), trimmed.
std::u16string_view After(std::u16string_view Text, std::u16string_view Word)
{
    const std::size_t at = FindNoCase(Text, Word);
    return WTrim(at == npos ? Text : Text.substr(at + Word.size()));
}

bool OneOf(std::u16string_view Syntax, std::initializer_list<std::u16string_view> Names)
{
    return std::find(Names.begin(), Names.end(), Syntax) != Names.end();
}

std::u16string_view CutBefore(std::u16string_view s, std::u16string_view chars)
{
    const std::size_t at = s.find_first_of(chars);
    return at == npos ? s : s.substr(0, at);
}

bool IsMember(TCEListItemType Kind)
{
    switch (Kind) {
    case ceFunction:
    case ceMethod:
    case ceConstructor:
    case ceDestructor:
    case ceProperty:
    case ceLocalMethod:
        return true;
    default:
        return false;
    }
}

// Where a member's declaration stops: the first "{", "(", ":" or ";" outside angle brackets
// (a "<" that no ">" closes ends the search without a stop).
std::size_t MemberStop(std::u16string_view T)
{
    for (std::size_t i = 0; i < T.size(); ++i) {
        const char16_t c = T[i];
        if (c == u'<') {
            const std::size_t close = T.find(u'>', i + 1);
            if (close == npos)
                return npos;
            i = close;
        } else if (c == u'{' || c == u'(' || c == u':' || c == u';') {
            return i;
        }
    }
    return npos;
}

// The word that ends before the stop p, with everything after it.
std::u16string_view FromWordBefore(std::u16string_view T, std::size_t p)
{
    std::size_t i = p;
    while (i > 0 && T[i - 1] == u' ')
        --i;
    while (i > 0 && T[i - 1] != u' ')
        --i;
    return T.substr(i);
}

bool IsLoneSymbol(std::u16string_view name)
{
    static constexpr std::u16string_view kSymbols = u"=[](){}?#%&@\u00A3$+-/*";
    return name.size() == 1 && kSymbols.find(name[0]) != npos;
}

} // namespace

namespace zelvo {

std::u16string FunctionListName(std::u16string_view Row, TCEListItemType Kind, std::u16string_view SyntaxName,
                                std::u16string_view Separator)
{
    const std::u16string_view T = WTrim(Row);
    std::u16string_view name = T;
    std::size_t stop = npos;
    switch (Kind) {
    case ceTag:
        break;
    case ceNS:
        if (OneOf(SyntaxName, {u"CSharp", u"VBNet"}))
            name = After(T, u"namespace ");
        break;
    case ceClass:
        if (OneOf(SyntaxName, {u"JScript", u"JavaScript", u"CSharp", u"Cpp", u"Java", u"VBNet"}) &&
            FindNoCase(T, u"class ") != npos) {
            name = After(T, u"class ");
            name = WTrim(name.find(u':') != npos ? CutBefore(name, u":") : CutBefore(name, u" "));
        }
        break;
    default:
        if (Kind == ceMethod && OneOf(SyntaxName, {u"JScript", u"JavaScript"}) && T.find(u'=') != npos)
            break;
        stop = IsMember(Kind) ? MemberStop(T) : T.find(u'(');
        if (stop != npos && Kind != ceLine)
            name = FromWordBefore(T, stop);
        break;
    }

    switch (Kind) {
    case ceMethod:
    case ceConstructor:
    case ceDestructor: {
        const std::size_t sep = Separator.empty() ? npos : name.find(Separator);
        if (sep != npos) {
            const std::size_t end = name.find_first_of(u" \t({<:;", sep + Separator.size());
            name = name.substr(0, end);
        } else {
            name = CutBefore(name, u"{;");
        }
        break;
    }
    case ceStruct:
    case ceClass:
    case ceNS:
        name = WTrim(CutBefore(name, u"{;"));
        break;
    default:
        name = WTrim(name);
        break;
    }
    if (IsLoneSymbol(name))
        return {};
    return std::u16string(name);
}

} // namespace zelvo
