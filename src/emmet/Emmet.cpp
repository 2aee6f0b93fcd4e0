/*
 * Picks the syntax at the caret, reads the options, and drives the expansion of an abbreviation
 * with its data lookups, tab-stop numbering and work cap. A TEmmet parses its snippets file once,
 * at construction. ExpandAbbreviation resets the per-run members, resolves the syntax's type and
 * hands the text to the markup, style-sheet or snippet expander. The helpers share state through
 * members such as FTagList, FTabStopIndex and overrun_, so one object can run only one expansion
 * at a time. IsTagValid likewise answers for the syntax of the latest run.
 */
#include "emmet/Emmet.h"

#include "emmet/EmmetText.h"
#include "platform/FileIO.h"
#include "platform/ProfileFiles.h"
#include "platform/StrToInt.h"
#include "platform/TextCodec.h"

#include <algorithm>

using namespace zelvo::emmet;

namespace {

// Entries must stay lower case and without spaces: the constructor splits this at the commas, and
// IsInlineName folds only the name it looks up, not the table.
constexpr std::u16string_view kInlineLevelTags =
    u"a,abbr,acronym,applet,b,basefont,bdo,big,br,button,cite,code,del,dfn,em,font,i,iframe,img,input,ins,"
    u"kbd,label,map,object,q,s,samp,select,small,span,strike,strong,sub,sup,textarea,tt,u,var";

// A data file as text: a byte-order mark decides UTF-8 or UTF-16, otherwise the bytes are
// in the system's ANSI code page. Missing or unreadable: nothing.
std::optional<std::u16string> ReadDataFile(std::u16string_view name)
{
    if (name.empty() || !zelvo::FileExists(name))
        return std::nullopt;
    auto bytes = zelvo::ReadFileBytes(name);
    if (!bytes)
        return std::nullopt;
    return zelvo::DecodeText(*bytes, zelvo::TextEncoding::Ansi).text;
}

} // namespace

// The JavaScript alias works one way: "JavaScript" matches an expected "JScript", but "JScript"
// does not match an expected "JavaScript".
bool SyntaxNameIs(std::u16string_view name, std::u16string_view expected)
{
    if (zelvo::FoldIniName(name) == zelvo::FoldIniName(expected))
        return true;
    // Our JavaScript highlighter is the script highlighter those names mean.
    return zelvo::FoldIniName(expected) == u"jscript" && zelvo::FoldIniName(name) == u"javascript";
}

// The tests run from the strongest evidence to the weakest. A style-sheet script type wins over
// the style set's name, so CSS inside an HTML page gives "css". The status bar's "SVG" is only a
// fallback: with an XML style set the answer is still "xml", and "svg" comes out when there is no
// style set or none of the names match.
std::u16string EmmetSyntaxFor(bool hasStyleSet, std::u16string_view styleSetName, bool isCssScriptType,
                              std::u16string_view statusSyntaxName)
{
    std::u16string name;
    if (statusSyntaxName == u"SVG")
        name = u"svg";
    if (!hasStyleSet)
        return name;
    if (isCssScriptType || SyntaxNameIs(styleSetName, u"css"))
        return u"css";
    if (SyntaxNameIs(styleSetName, u"Html") || SyntaxNameIs(styleSetName, u"xHtml"))
        return u"html";
    if (SyntaxNameIs(styleSetName, u"JScript"))
        return u"jsx";
    if (SyntaxNameIs(styleSetName, u"XML"))
        return u"xml";
    if (SyntaxNameIs(styleSetName, u"XSL") || SyntaxNameIs(styleSetName, u"XSLT"))
        return u"xsl";
    for (std::u16string_view own : {u"scss", u"sass", u"less"})
        if (SyntaxNameIs(styleSetName, own))
            return std::u16string(own);
    if (SyntaxNameIs(styleSetName, u"Markdown"))
        return u"md";
    return name;
}

TExpandOptions ReadSnippetsConfig(std::u16string_view file, std::u16string_view section, int tabSize)
{
    TExpandOptions opt;
    // A key holding 0 is false and another number true; a missing key, or text that is not a
    // number, gives def.
    auto readBool = [&](std::u16string_view key, bool def) {
        auto v = zelvo::ProfileReadString(file, section, key);
        return v ? zelvo::StrToIntDef(*v, def ? 1 : 0) != 0 : def;
    };
    opt.AddSlashToEmptyTags = readBool(u"AddSlashToEmptyTags", true);
    opt.AlwaysAddNewLine = readBool(u"AlwaysAddNewLine", false);
    opt.CommentTags = readBool(u"CommentTags", false);
    opt.IndentChilds = readBool(u"IndentChilds", true);
    opt.SingleLine = readBool(u"SingleLine", false);
    opt.TrimLineMarkers = readBool(u"TrimLineMarkers", false);
    opt.Wordwrap = readBool(u"Wordwrap", false);
    if (auto v = zelvo::ProfileReadString(file, section, u"WordwrapAt"))
        opt.WordwrapAt = zelvo::StrToIntDef(*v, opt.WordwrapAt);
    opt.AlwaysReturnIndexedTabStops = true;
    opt.TabSize = tabSize;
    return opt;
}

// The word list is not read here, only its name kept; LoadLorem fetches it on demand.
// FSnippetsMissing stays true when the snippets file cannot be read, which lets ExpandAbbreviation
// fall back to its built-in types.
TEmmet::TEmmet(std::u16string_view ASnippetsFile, std::u16string_view ALoremFile)
    : FFilenameLorem(ALoremFile), FFilenameSnippets(ASnippetsFile)
{
    if (auto text = ReadDataFile(FFilenameSnippets)) {
        FAbbreviations.Parse(*text);
        FSnippetsMissing = false;
    }
    FTagInlineLevel = Split(kInlineLevelTags, u',');
    random_.seed(std::random_device{}());
}

TEmmet::~TEmmet() = default;

std::u16string TEmmet::ExpandAbbreviation(std::u16string_view AString, std::u16string_view ASyntax,
                                          std::u16string_view ASelText, std::u16string& ASection,
                                          bool& bMultiCursorTabs)
{
    TExpandOptions opt;
    opt.AddSlashToEmptyTags = true;
    opt.AlwaysAddNewLine = ASyntax == u"xml";
    opt.AlwaysReturnIndexedTabStops = false;
    opt.CommentTags = false;
    opt.IndentChilds = true;
    opt.SingleLine = false;
    opt.TabSize = 2;
    opt.TrimLineMarkers = true;
    opt.Wordwrap = false;
    opt.WordwrapAt = 80;
    return ExpandAbbreviation(AString, ASyntax, ASelText, ASection, bMultiCursorTabs, opt);
}

std::u16string TEmmet::ExpandAbbreviation(std::u16string_view AString, std::u16string_view ASyntax,
                                          std::u16string_view ASelText, std::u16string& ASection,
                                          bool& bMultiCursorTabs, const TExpandOptions& opt)
{
    std::u16string result;
    // Everything a previous run left behind is reset before any helper runs, because the helpers
    // read these members. The parsed data, the word list and the tag list for validation are kept
    // between runs.
    FLoremStart = true;
    FLoremText.clear();
    FLoremNr = 0;
    FLoremFound = false;
    FExpandOptions = opt;
    FTagList.clear();
    FFilters.clear();
    FRecursiveIndex = 0;
    FSelection = ASelText;
    selectionPos_ = 0;
    FTabStopIndex = 0;
    FMultiCursorTabs = false;
    FExtendedSyntax = false;
    elementCount_ = 0;
    overrun_ = false;

    std::u16string abbreviation(AString);
    ParseFilters(abbreviation, ASyntax);

    // "xslt" is an alias of "xsl" and has to be mapped before the lookups, since FSyntax names the
    // data sections from here on.
    FSyntax = ASyntax == u"xslt" ? std::u16string(u"xsl") : std::u16string(ASyntax);
    FExtends = FAbbreviations.Value(FSyntax, u"extends").value_or(u"");
    std::u16string type = FAbbreviations.Value(FSyntax, u"type").value_or(u"");
    // Without the data file the built-in families still expand from tag names.
    if (FSnippetsMissing && type.empty()) {
        if (FSyntax == u"html" || FSyntax == u"xml")
            type = u"xml";
        else if (FSyntax == u"css")
            type = u"css";
    }

    // Text that already begins with a tag is not an abbreviation. The caller gets an empty string
    // and an empty section here, unlike the overrun case below, which returns the input.
    if (type == u"xml" && StartsWith(abbreviation, u"<")) {
        ASection.clear();
        bMultiCursorTabs = false;
        return {};
    }

    // LookupValue gets its section names from these. With no extended syntax the second and fourth
    // end in a bare hyphen, which does no harm because LookupValue tests FExtends first.
    FSyntaxKey = u"abbreviations-" + FSyntax;
    FExtendsKey = u"abbreviations-" + FExtends;
    FSyntaxSnippetKey = u"snippets-" + FSyntax;
    FExtendsSnippetKey = u"snippets-" + FExtends;

    if (type == u"xml")
        result = ApplyFilters(ExpandHTML(abbreviation, 0));
    else if (type == u"css")
        result = ExpandCSS(abbreviation);
    else if (type == u"md")
        result = ExpandSnippet(abbreviation);
    else
        result = abbreviation;

    // Partial output is dropped and AString returned rather than the local copy, which
    // ParseFilters may have changed. FTagList is emptied because a run that broke off can leave
    // entries on it.
    if (overrun_) {
        ASection = FSyntax;
        bMultiCursorTabs = false;
        FTagList.clear();
        return std::u16string(AString);
    }

    // Plain carets may stay as they are unless numbered stops exist beside them or the options ask
    // for numbers; then they are numbered after the existing stops.
    if (FExpandOptions.AlwaysReturnIndexedTabStops || (FTabStopIndex >= 1 && Contains(result, u"|")))
        NumberCarets(result);

    bMultiCursorTabs = FMultiCursorTabs;
    // The flag follows the latest successful LookupValue, so a later hit in the syntax's own
    // section turns it back.
    ASection = FExtendedSyntax ? FExtends : FSyntax;
    return result;
}

// Carets continue from the last number used: with FTabStopIndex 2, "a|b|" becomes "a${3}b${4}".
// The member itself is not advanced.
void TEmmet::NumberCarets(std::u16string& text) const
{
    std::u16string out;
    out.reserve(text.size());
    int n = FTabStopIndex;
    for (char16_t c : text) {
        if (c == u'|') {
            out += u"${" + ToU16(++n) + u"}";
        } else {
            out += c;
        }
    }
    text = std::move(out);
}

// The syntax's own section wins over the extended one. A miss leaves FExtendedSyntax as the last
// hit set it.
std::optional<std::u16string> TEmmet::LookupValue(std::u16string_view ownSection,
                                                  std::u16string_view extendedSection,
                                                  std::u16string_view key)
{
    if (auto v = FAbbreviations.Value(ownSection, key)) {
        FExtendedSyntax = false;
        return v;
    }
    if (!FExtends.empty()) {
        if (auto v = FAbbreviations.Value(extendedSection, key)) {
            FExtendedSyntax = true;
            return v;
        }
    }
    return std::nullopt;
}

// Moves a snippet's own numbers past those already used, so that two snippets in one result do not
// share stops. With FTabStopIndex 2, "${1:a} ${2:b} ${1}" becomes "${3:a} ${4:b} ${3}", and
// FTabStopIndex rises to 4. Only a stop with a default starts a renumbering; later stops with the
// same number follow it.
std::u16string TEmmet::RenumberTabStops(std::u16string value)
{
    struct Stop {
        size_t numStart, numEnd;
        long number;
        bool hasDefault;
    };
    std::vector<Stop> stops;
    for (size_t p = value.find(u"${"); p != std::u16string::npos; p = value.find(u"${", p + 2)) {
        size_t q = p + 2;
        while (q < value.size() && IsDigit(value[q]))
            ++q;
        // Marks without digits are left alone, and so are those with more than nine, which keeps
        // the number and its shifted value within a 32-bit long.
        if (q == p + 2 || q - (p + 2) > 9)
            continue;
        stops.push_back({p + 2, q, ParseCount(std::u16string_view(value).substr(p + 2, q - p - 2)),
                         q < value.size() && value[q] == u':'});
    }
    // New numbers, written from the end so that earlier positions stay valid.
    std::vector<long> renumbered(stops.size(), -1);
    std::vector<bool> passed(stops.size(), false);
    int count = 0;
    size_t resumeAt = 0;
    for (size_t k = 0; k < stops.size(); ++k) {
        if (passed[k] || !stops[k].hasDefault || stops[k].numStart < resumeAt)
            continue;
        ++count;
        const long n = stops[k].number;
        const long shifted = n + FTabStopIndex;
        // A number changes only when the shifted one has as many digits: 1 + 2 gives 3, but 8 + 2
        // would give 10, so 8 stays. The stop is counted either way.
        if (shifted != n && ToU16(shifted).size() == ToU16(n).size()) {
            renumbered[k] = shifted;
            for (size_t m = k + 1; m < stops.size(); ++m) {
                if (stops[m].number == n) {
                    renumbered[m] = shifted;
                    passed[m] = true;
                }
            }
        }
        // Stops that begin before this closing brace lie inside the default text and do not start
        // a renumbering of their own. Without a brace the rest of the value counts as default
        // text.
        size_t close = value.find(u'}', stops[k].numEnd);
        resumeAt = close == std::u16string::npos ? value.size() : close + 1;
    }
    for (size_t k = stops.size(); k-- > 0;) {
        if (renumbered[k] >= 0)
            value.replace(stops[k].numStart, stops[k].numEnd - stops[k].numStart, ToU16(renumbered[k]));
    }
    FTabStopIndex += count;
    return value;
}

namespace {

// Follows "extends" one step only and keeps duplicates. Names are appended, so the result is also
// true when the list already held some on entry.
bool AddKeys(const zelvo::IniDocument& ini, std::u16string_view prefix, std::u16string_view syntax,
             std::vector<std::u16string>& list)
{
    for (auto& key : ini.Keys(std::u16string(prefix) + std::u16string(syntax)))
        list.push_back(key);
    if (auto extends = ini.Value(syntax, u"extends"); extends && !extends->empty()) {
        for (auto& key : ini.Keys(std::u16string(prefix) + *extends))
            list.push_back(key);
    }
    return !list.empty();
}

} // namespace

bool TEmmet::GetAbbreviationNames(std::u16string_view ASyntax, std::vector<std::u16string>& AList) const
{
    return AddKeys(FAbbreviations, u"abbreviations-", ASyntax, AList);
}

bool TEmmet::GetSnippetNames(std::u16string_view ASyntax, std::vector<std::u16string>& AList) const
{
    return AddKeys(FAbbreviations, u"snippets-", ASyntax, AList);
}

// Folding and sorting here are what IsTagValid's binary search relies on. A null or empty list
// does not use up the single chance to set it.
void TEmmet::AddHTMLTagListForValidation(const std::vector<std::u16string>* AList)
{
    if (!AList || AList->empty() || FHTMLTagList)
        return;
    std::vector<std::u16string> folded;
    folded.reserve(AList->size());
    for (auto& s : *AList)
        folded.push_back(zelvo::FoldIniName(s));
    std::sort(folded.begin(), folded.end());
    FHTMLTagList = std::move(folded);
}

bool TEmmet::IsTagValid(std::u16string_view s) const
{
    // The list is made of HTML names; other markup languages name their own tags.
    if (!FHTMLTagList || FSyntax != u"html")
        return true;
    return std::binary_search(FHTMLTagList->begin(), FHTMLTagList->end(), zelvo::FoldIniName(s));
}

bool TEmmet::IsInlineName(std::u16string_view name) const
{
    const auto folded = zelvo::FoldIniName(name);
    return std::any_of(FTagInlineLevel.begin(), FTagInlineLevel.end(),
                       [&](const std::u16string& t) { return t == folded; });
}

// Takes the name from the last closing tag of the top entry: "Hi</li>" gives "li". With no open
// element the result is empty.
std::u16string TEmmet::ParentName() const
{
    if (FTagList.empty())
        return {};
    const std::u16string& top = FTagList.back();
    // The entry may carry the element's text in front of its closing tag.
    size_t open = top.rfind(u"</");
    size_t from = open == std::u16string::npos ? 0 : open + 2;
    size_t close = top.find(u'>', from);
    return top.substr(from, close == std::u16string::npos ? std::u16string::npos : close - from);
}

// Chooses the name for an element written without one. The data's "elementmap" entry for the
// parent comes first, then "div" if new lines are forced, then the parent's kind: an unmapped "em"
// gives "span", while no parent gives "div".
std::u16string TEmmet::ResolveEmptyTag() const
{
    const std::u16string parent = ParentName();
    if (!parent.empty()) {
        if (auto mapped = FAbbreviations.Value(u"elementmap", parent))
            return *mapped;
    }
    if (FExpandOptions.AlwaysAddNewLine)
        return u"div";
    return IsInlineName(parent) ? u"span" : u"div";
}

// Counts one unit of work per call, so it is a step as well as a test. The call after kMaxElements
// is the first to return true, and the answer then stays true until the next run resets it.
bool TEmmet::Overrun()
{
    if (!overrun_ && ++elementCount_ > kMaxElements)
        overrun_ = true;
    return overrun_;
}

// If the file is missing or holds only blank lines, FLorem stays empty and the next call tries
// again.
void TEmmet::LoadLorem()
{
    if (!FLorem.empty())
        return;
    // Every non-blank line is a word, the last one too, whatever breaks end the file.
    if (auto text = ReadDataFile(FFilenameLorem)) {
        for (auto& line : SplitLines(*text)) {
            std::u16string word = Trim(line);
            if (!word.empty())
                FLorem.push_back(std::move(word));
        }
    }
}
