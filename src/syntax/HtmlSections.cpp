/*
 * Tells which language holds at a point of an HTML row and moves the row's state between page,
 * SVG, script, style and server-side sections. That state is mainly ScriptType, ScriptTypeOld and
 * the InScript flag: ReadTagName changes them at a tag name, the Open and Close pairs at server
 * marks and hyperscript quotes. A tag that opens a section first sets only the types; InScript
 * stays false while its attributes are read. ScriptTypeOld holds where a section returns to. The
 * other functions find names, closing tags and openers in the row's text.
 */
#include "syntax/HtmlSections.h"
#include "syntax/HtmlTagComments.h"
#include "syntax/StringSections.h"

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

TScriptType SectionStart(std::u16string_view Row, int Pos, std::u16string_view Name,
                         const SectionRules& Rules)
{
    if (!Rules.multiSyntax)
        return scNone;
    const bool exact = Rules.caseSensitive;
    if (SameName(Name, u"script", exact)) {
        const std::u16string_view head = Row.substr(0, std::min<std::size_t>(Row.size(), kTypeColumns));
        auto names = [&](std::u16string_view what) { return scan::FindNoCase(head, what, Pos) > 0; };
        if (names(u"vbscript") || names(u"vb"))
            return scVB;
        // Asked before the page's own language, so a C# script is read as scJS even where
        // aspxLanguage 2 would make it scVB.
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

int SectionCloseTagAt(std::u16string_view Row, int From, bool InScript, const TStyleProperties& p,
                      const SectionRules& Rules)
{
    // A hyperscript attribute value ends at its quote, a server-side section at its own mark.
    const TScriptType type = p.ScriptType;
    if (!InScript || p.GetValue(TStyleProperties::InHyperscript) ||
        (type != scJS && type != scVB && type != scHyperscript && type != scCSS))
        return 0;
    // at is the position of "<" and the name starts one further, its "/" counted: in "x</script>"
    // at is 2 and seven chars from 3 give "/script". Another closing tag, such as "</b>" in a
    // script's string, is passed over.
    for (int at = std::max(From, 1); (at = scan::Find(Row, u"</", at)) > 0; ++at) {
        const int n = TagNameLength(Row, at + 1);
        if (SectionEnds(Row.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(n)), type, Rules))
            return at;
    }
    return 0;
}

bool InSvg(const TStyleProperties& p)
{
    if (p.GetValue(TStyleProperties::InScript))
        return false;
    // Inside the tag that opens a script within SVG, ScriptType already names the script; only the
    // old type still tells of the SVG.
    return p.ScriptType == scSVG || (OpensAfterTag(p.ScriptType) && OldType(p) == scSVG);
}

TScriptType SectionInEffect(const TStyleProperties& p)
{
    const TScriptType t = p.ScriptType;
    // Leans on the order of TScriptType: the section types must lie after scNone and up to
    // scHyperscript. A tag still being read has InScript false and so counts as page or SVG.
    if (p.GetValue(TStyleProperties::InScript) && t > scNone && t <= scHyperscript && t != scHtml &&
        t != scSVG)
        return t;
    return InSvg(p) ? scSVG : scHtml;
}

namespace {

bool ServerType(TScriptType t)
{
    return t == scASP || t == scPHP;
}

// The section a server-side section returns to, as ScriptTypeOld records it.
std::uint8_t ReturnPoint(const TStyleProperties& p)
{
    // Packs two facts in one value: the script type to go back to and, as the kOldInSvg bit, that
    // it stood in SVG. A hyperscript value goes without the bit, and plain markup gives just scSVG
    // or scHtml.
    const bool inScript = p.GetValue(TStyleProperties::InScript);
    const std::uint8_t svg = OldType(p) == scSVG ? kOldInSvg : 0;
    if ((inScript && p.ScriptType != scHtml && p.ScriptType != scSVG && p.ScriptType != scNone) ||
        OpensAfterTag(p.ScriptType))
        return static_cast<std::uint8_t>(p.ScriptType | (p.ScriptType == scHyperscript ? 0 : svg));
    return p.ScriptType == scSVG ? scSVG : scHtml;
}

} // namespace

void OpenServerSection(TStyleProperties& p, TScriptType Type)
{
    // "<?" inside a server-side section opens nothing new: its end still returns to where
    // the section began.
    if (!(p.GetValue(TStyleProperties::InScript) && ServerType(p.ScriptType)))
        p.ScriptTypeOld = static_cast<TScriptType>(ReturnPoint(p));
    p.ScriptType = Type;
    p.SetValue(TStyleProperties::InScript, true);
}

void CloseServerSection(TStyleProperties& p)
{
    // Both parts are taken out first, as the branches overwrite ScriptTypeOld. A script in SVG
    // comes back as its type, with scSVG as the old type for its own closing tag to return to.
    const TScriptType back = OldType(p);
    const bool svg = (p.ScriptTypeOld & kOldInSvg) != 0;
    if (OpensAfterTag(back)) {
        // The script's text again, or the tag that opens it when the section stood in that.
        p.ScriptType = back;
        p.ScriptTypeOld = svg ? scSVG : scHtml;
        p.SetValue(TStyleProperties::InScript, !p.GetValue(TStyleProperties::InTagSaved));
    } else if (back == scHyperscript) {
        p.ScriptType = back;
        p.ScriptTypeOld = scHtml;
        p.SetValue(TStyleProperties::InScript, true);
    } else if (back == scSVG) {
        p.ScriptType = scSVG;
        p.ScriptTypeOld = scHtml;
        p.SetValue(TStyleProperties::InScript, false);
    } else {
        p.ScriptType = scHtml;
        p.ScriptTypeOld = scNone;
        p.SetValue(TStyleProperties::InScript, false);
    }
}

bool OpensHyperscript(std::u16string_view Row, int Pos)
{
    auto at = [&](int p) { return Row[static_cast<std::size_t>(p - 1)]; };
    if (Pos < 3 || Pos > static_cast<int>(Row.size()) || at(Pos - 1) != u'=')
        return false;
    if (at(Pos - 2) == u'_')
        return true;
    // Read backwards from the quote: for data-hs=" the quote is at 9, "=" at 8, "hs" at 6 and 7
    // and "-" at 5. A Pos of at least 5 keeps Pos - 4 inside the row.
    return Pos >= 5 && at(Pos - 2) == u's' && at(Pos - 3) == u'h' &&
           (at(Pos - 4) == u' ' || at(Pos - 4) == u'-');
}

void OpenHyperscript(TStyleProperties& p, char16_t Quote)
{
    p.SetValue(TStyleProperties::InHyperscript, true);
    p.ScriptType = scHyperscript;
    p.HyperscriptEnd = Quote;
    p.SetValue(TStyleProperties::InScript, true);
}

void CloseHyperscript(TStyleProperties& p)
{
    p.SetValue(TStyleProperties::InHyperscript, false);
    p.ScriptType = scHtml;
    p.HyperscriptEnd = 0;
    p.SetValue(TStyleProperties::InScript, false);
}

TagRead ReadTagName(TStyleProperties& p, std::u16string_view Row, int Pos, std::u16string_view Name,
                    const SectionRules& Rules)
{
    TagRead r;
    auto tagSet = [&] { return InSvg(p) && Rules.svgTags ? Rules.svgTags : Rules.pageTags; };
    // Run after a section change is stored, so a name is looked up in the tags of the section it
    // leads to: "svg" in the SVG tags when the rules have them.
    auto lookUp = [&] {
        r.tags = tagSet();
        r.group = r.tags ? TagGroup(*r.tags, Name, Rules.caseSensitive) : -1;
        r.tag = true;
    };
    const bool exact = Rules.caseSensitive;
    if (p.GetValue(TStyleProperties::InScript)) {
        // Inside a section only its own end counts; "<b" in a script leaves the state as it was
        // and returns an untouched TagRead.
        if (!SectionEnds(Name, p.ScriptType, Rules))
            return r;
        // Back to the SVG element the section was opened in, else to the page.
        const bool svg = OldType(p) == scSVG;
        p.ScriptType = svg ? scSVG : scHtml;
        p.ScriptTypeOld = svg ? scHtml : scNone;
        p.SetValue(TStyleProperties::InScript, false);
        r.sectionChanged = r.sectionEnded = true;
    } else if (Rules.multiSyntax && SameName(Name, u"svg", exact)) {
        if (p.ScriptType != scSVG)
            p.ScriptTypeOld = scHtml;
        p.ScriptType = scSVG;
        r.sectionChanged = true;
    } else if (Rules.multiSyntax && p.ScriptType == scSVG && SameName(Name, u"/svg", exact)) {
        p.ScriptType = scHtml;
        p.ScriptTypeOld = scNone;
        r.sectionChanged = true;
    } else if (const TScriptType opens = SectionStart(Row, Pos, Name, Rules); OpensAfterTag(opens)) {
        // InSvg reads ScriptType, so it must be asked before the new type is stored.
        p.ScriptTypeOld = InSvg(p) ? scSVG : scHtml;
        p.ScriptType = opens;
        r.sectionChanged = true;
    } else {
        lookUp();
        // lookUp has already marked the name as a tag; the fresh TagRead takes that back for a
        // name the set does not list.
        if (r.group < 0 && (!r.tags || !UnlistedNamesAreTags(*r.tags))) {
            r = TagRead{};
            return r;
        }
        if (Rules.multiSyntax)
            p.ScriptType = InSvg(p) ? scSVG : scHtml;
        return r;
    }
    lookUp();
    return r;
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
    // A leading "/" is part of the name, though a later one ends it: "</div>" from 2 gives 4,
    // "br/" from 1 gives 2.
    if (p <= len && Row[static_cast<std::size_t>(p - 1)] == u'/')
        ++p;
    while (p <= len && !IsTagNameEnd(Row[static_cast<std::size_t>(p - 1)]))
        ++p;
    return p - Pos;
}

bool CommentInTagAt(const TQXCustomMemoStyles& Set, std::u16string_view Row, int Pos, bool InComment)
{
    if (InComment)
        return true;
    const auto opensAt = [&](const std::u16string& opener) {
        return !opener.empty() && opener.front() == u'<' && scan::MatchAt(Row, Pos, opener);
    };
    return opensAt(Set.FCommentStartA) || opensAt(Set.FCommentStartB);
}

int ServerOpenerLength(std::u16string_view Row, int Pos)
{
    if (!scan::MatchAt(Row, Pos, u"<?") && !scan::MatchAt(Row, Pos, u"<%"))
        return 0;
    // "<%--" opens a comment, not a section. The longer marks must be tried before the fallback of
    // 2, which would otherwise cut "<?php" and "<?=" short.
    if (scan::MatchAt(Row, Pos, u"<%--"))
        return 0;
    if (scan::MatchAt(Row, Pos, u"<?php", false))
        return 5;
    if (scan::MatchAt(Row, Pos, u"<?="))
        return 3;
    return 2;
}

int FindServerOpener(std::u16string_view Row, int From, int Before)
{
    const int end = Before > 0 ? Before : static_cast<int>(Row.size()) + 1;
    for (int p = std::max(From, 1); p < end; ++p)
        if (Row[static_cast<std::size_t>(p - 1)] == u'<' && ServerOpenerLength(Row, p) > 0)
            return p;
    return 0;
}

bool StringsHoldSections(bool InScript, TScriptType Type, const SectionRules& Rules, bool SyntaxInStrings)
{
    // Within an ASP or PHP section a mark in a string starts nothing, whatever the settings say.
    return SyntaxInStrings && Rules.multiSyntax && InScript && !ServerType(Type);
}

} // namespace zelvo::html
