#include "syntax/HtmlSections.h"

#include "syntax/QXMemoStyles.h"
#include "syntax/ScanText.h"

#include <algorithm>

namespace zelvo::html {

namespace {

// A script tag's type attribute counts only within the row's first 100 characters.
constexpr int kTypeColumns = 100;

bool SameName(std::u16string_view Name, std::u16string_view What, bool CaseSensitive)
{
    return Name.size() == What.size() && scan::MatchAt(Name, 1, What, CaseSensitive);
}

bool IsTagNameEnd(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x00B7 || c == u'/' || c == u'<' || c == u'>';
}

} // namespace

TScriptType SectionStart(std::u16string_view Row, int Pos, std::u16string_view Name, const SectionRules& Rules)
{
    if (!Rules.multiSyntax)
        return scNone;
    const bool exact = Rules.caseSensitive;
    if (SameName(Name, u"script", exact)) {
        const std::u16string_view head = Row.substr(0, std::min<std::size_t>(Row.size(), kTypeColumns));
        auto names = [&](std::u16string_view what) { return scan::FindNoCase(head, what, Pos) > 0; };
        if (names(u"vbscript") || names(u"vb"))
            return scVB;
        if (names(u"c#"))
            return scJS;
        if (names(u"text/hyperscript"))
            return scHyperscript;
        return Rules.aspxLanguage == 2 ? scVB : scJS;
    }
    if (SameName(Name, u"style", exact))
        return scCSS;
    if (Name == u"<%")
        return scASP;
    if (Name == u"<?")
        return scPHP;
    if (SameName(Name, u"cfscript", exact))
        return scCF;
    return scNone;
}

bool SectionEnds(std::u16string_view Name, TScriptType Open, const SectionRules& Rules)
{
    if (!Rules.multiSyntax)
        return false;
    const bool exact = Rules.caseSensitive;
    switch (Open) {
    case scASP:
        return Name == u"%>";
    case scPHP:
        return Name == u"?>";
    case scJS:
    case scVB:
    case scHyperscript:
        return SameName(Name, u"/script", exact);
    case scCSS:
        return SameName(Name, u"/style", exact);
    case scCF:
        return SameName(Name, u"/cfscript", exact);
    default:
        return false;
    }
}

int TagGroup(const TQXCustomMemoStyles& Set, std::u16string_view Name, bool CaseSensitive)
{
    if (!Name.empty() && Name[0] == u'/')
        Name.remove_prefix(1);
    if (Name.empty())
        return -1;
    for (std::size_t g = 0; g < Set.FTags.size(); ++g) {
        const TKeyWord& group = *Set.FTags[g];
        if (group.RegEx)
            continue;
        for (int i = 0, n = group.KeyWords.Count(); i < n; ++i)
            if (SameName(group.KeyWords.View(i), Name, CaseSensitive))
                return static_cast<int>(g);
    }
    return -1;
}

bool UnlistedNamesAreTags(const TQXCustomMemoStyles& TagSet)
{
    return TagSet.ScriptType != scHtml && TagSet.ScriptType != scSVG;
}

int TagNameLength(std::u16string_view Row, int Pos)
{
    int p = Pos;
    const int len = static_cast<int>(Row.size());
    if (p <= len && Row[static_cast<std::size_t>(p - 1)] == u'/')
        ++p;
    while (p <= len && !IsTagNameEnd(Row[static_cast<std::size_t>(p - 1)]))
        ++p;
    return p - Pos;
}

int ServerOpenerLength(std::u16string_view Row, int Pos)
{
    if (!scan::MatchAt(Row, Pos, u"<?") && !scan::MatchAt(Row, Pos, u"<%"))
        return 0;
    if (scan::MatchAt(Row, Pos, u"<%--"))
        return 0;
    if (scan::MatchAt(Row, Pos, u"<?php", false))
        return 5;
    if (scan::MatchAt(Row, Pos, u"<?="))
        return 3;
    return 2;
}

} // namespace zelvo::html
