// Markup expansion: the abbreviation read from left to right, elements written with their
// closing tags kept on one stack for the whole expansion, children and groups and every
// repetition expanded by a nested call one level deeper.
#include "emmet/Emmet.h"

#include "emmet/EmmetText.h"
#include "textbuf/MarkupEscape.h"

#include <algorithm>

using namespace zelvo::emmet;

// The state of one ExpandHTML call. `base` is the size of FTagList when the call began: entries
// below it belong to the calls around it, entries from it on were opened by this call. `level` is
// the indentation in tabs. `inlineFlag` says that what was written last stays on its line, so that
// its closing tag follows without a break.
struct TEmmet::HtmlLevel {
    std::u16string out;
    size_t base = 0;
    int level = 0;
    bool inlineFlag = false;
};

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";

// The bracket that closes the one at `open`, nested ones of the same kind counted; npos
// when there is none (the bracket is then an ordinary character).
size_t MatchingBracket(std::u16string_view s, size_t open)
{
    // `open` must stand on one of the three opening brackets. Only that kind is counted, so in
    // "(a[)])" the ")" inside the square brackets is already the match.
    const char16_t o = s[open];
    const char16_t c = o == u'(' ? u')' : o == u'[' ? u']' : u'}';
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == o)
            ++depth;
        else if (s[i] == c && --depth == 0)
            return i;
    }
    return std::u16string_view::npos;
}

// A space ends the abbreviation, unless it stands inside brackets: what follows it is no
// part of it, also for a repetition's child step.
size_t AbbreviationEnd(std::u16string_view s)
{
    // In "ul>li{a b} x" the scan jumps from "{" to its "}" and stops at the space behind it, index
    // 10. A bracket without a partner is passed as a single character, so a space after it does
    // end the abbreviation.
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u' ')
            return i;
        if (s[i] == u'(' || s[i] == u'[' || s[i] == u'{') {
            const size_t close = MatchingBracket(s, i);
            if (close != std::u16string_view::npos)
                i = close;
        }
    }
    return s.size();
}

// Gives `class="b c"` for the parts b and c, without a leading space, which the callers add where
// they need one. No parts give an empty text, by which the callers recognise that the attribute is
// absent.
std::u16string JoinedAttribute(std::u16string_view name, const std::vector<std::u16string>& parts)
{
    if (parts.empty())
        return {};
    std::u16string out(name);
    out += u"=\"";
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k)
            out += u' ';
        out += parts[k];
    }
    return out + u"\"";
}

// Cuts "#id.class.class" out of the name; returns the id and class attribute texts.
void ExtractIdAndClass(std::u16string& name, std::u16string& idText, std::u16string& classText)
{
    idText.clear();
    classText.clear();
    const size_t from = name.find_first_of(u"#.");
    if (from == std::u16string::npos)
        return;
    // The token ends at the first character that has a meaning of its own. Whatever follows it is
    // left in the name by the erase below.
    size_t to = name.find_first_of(u"\t (*+>[^{", from);
    if (to == std::u16string::npos)
        to = name.size();
    const std::u16string token = name.substr(from, to - from);
    name.erase(from, to - from);
    std::vector<std::u16string> ids, classes;
    // `p` stands on a "#" or "." at the start of each round and `q` on the next one or the end.
    // "div#a.b.c" leaves the name "div", the id a and the classes b and c; the empty part of ".."
    // is dropped.
    for (size_t p = 0; p < token.size();) {
        size_t q = token.find_first_of(u"#.", p + 1);
        if (q == std::u16string::npos)
            q = token.size();
        std::u16string part = token.substr(p + 1, q - p - 1);
        if (!part.empty())
            (token[p] == u'#' ? ids : classes).push_back(std::move(part));
        p = q;
    }
    idText = JoinedAttribute(u"id", ids);
    classText = JoinedAttribute(u"class", classes);
}

// Attribute text as written in brackets, as " name=\"value\"" items.
std::u16string FormatAttributes(std::u16string_view text)
{
    std::vector<std::u16string> items;
    std::u16string cur;
    char16_t quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Inside quotes a space is part of the value, so the split at spaces is suspended until
        // the same quote character comes again.
        if (quote) {
            cur += c;
            if (c == quote) {
                items.push_back(std::move(cur));
                cur.clear();
                quote = 0;
                // The closing quote completes the item, and this extra step passes over the
                // separator behind it.
                ++i;
            }
        } else if (c == u' ') {
            if (!cur.empty())
                items.push_back(std::move(cur));
            // A moved-from string has no specified content, so it is cleared before the next item
            // is collected.
            cur.clear();
        } else {
            if (c == u'"' || c == u'\'')
                quote = c;
            cur += c;
        }
    }
    if (!cur.empty())
        items.push_back(std::move(cur));
    std::u16string out;
    // Each item gets a leading space, so the result can be put directly behind a tag name: `href
    // title=x` becomes ` href="" title="x"`.
    for (auto& item : items) {
        const size_t eq = item.find(u'=');
        std::u16string name = eq == std::u16string::npos ? item : item.substr(0, eq);
        std::u16string value = eq == std::u16string::npos ? std::u16string() : item.substr(eq + 1);
        // A value in single quotes is turned into one in double quotes, because the checks below
        // and InsertAttributes look for double quotes only.
        if (StartsWith(value, u"'"))
            std::replace(value.begin(), value.end(), u'\'', u'"');
        if (value.empty())
            value = u"\"\"";
        else if (value[0] != u'"')
            value = u"\"" + value + u"\"";
        out += u" " + name + u"=" + value;
    }
    return out;
}

// The name of a tag text: after "<" (or "</") up to a space, ">" or "/>".
std::u16string TagName(std::u16string_view text)
{
    size_t p = text.find(u'<');
    if (p == std::u16string_view::npos)
        return {};
    ++p;
    if (p < text.size() && text[p] == u'/')
        ++p;
    size_t q = text.find_first_of(u" >/", p);
    if (q == std::u16string_view::npos)
        q = text.size();
    return std::u16string(text.substr(p, q - p));
}

// Gives the marker "|" when the text ends in ">" and its last "<" does not begin a closing tag:
// "<li>" gets one, "<li></li>" does not. Callers put it between an opening tag and the closing tag
// they are about to write; PlaceSelection removes the markers again.
std::u16string EmptyTagCaret(std::u16string_view text)
{
    if (!EndsWith(text, u">"))
        return {};
    const size_t lt = text.rfind(u'<');
    if (lt != std::u16string_view::npos && lt + 1 < text.size() && text[lt + 1] == u'/')
        return {};
    return u"|";
}

// At the start of a line the text keeps its indentation. In the middle of a line the tabs before a
// tag would end up between two elements, so they are trimmed; plain text keeps its blanks there,
// since they may separate words.
void AppendElementText(std::u16string& out, const std::u16string& text)
{
    if (text.empty())
        return;
    if (out.empty() || EndsWithLineFeed(out)) {
        out += text;
        return;
    }
    const size_t first = text.find_first_not_of(u"\t \u00A0");
    if (first != std::u16string::npos && text[first] == u'<')
        out += Trim(text);
    else
        out += text;
}

// Only a result of one line loses its break, so that it can stand inside a line. With a second
// line feed anywhere in the text the last break stays.
void DropSingleTrailingBreak(std::u16string& s)
{
    if (EndsWith(s, kCrLf) && std::count(s.begin(), s.end(), u'\n') == 1)
        s.resize(s.size() - 2);
}

// The lines are joined without a separator, so a text broken over two lines loses the gap between
// its words.
std::u16string SingleLineFilter(std::u16string_view text)
{
    std::u16string out;
    for (auto& line : SplitLines(text))
        out += Trim(line);
    return out;
}

// The text between the two double quotes that follow `at` in the line; empty when none.
std::u16string QuotedValueAfter(std::u16string_view line, size_t at)
{
    size_t q1 = line.find(u'"', at);
    if (q1 == std::u16string_view::npos)
        return {};
    size_t q2 = line.find(u'"', q1 + 1);
    if (q2 == std::u16string_view::npos)
        return {};
    return std::u16string(line.substr(q1 + 1, q2 - q1 - 1));
}

// Whether the tag at `lt` ("<name" or "</name") names `name`, the name ending there.
bool TagNamed(std::u16string_view line, size_t lt, std::u16string_view name, bool& closing)
{
    // `lt` is an index inside the line, so `at` is at most the line's length and substr cannot
    // throw.
    closing = lt + 1 < line.size() && line[lt + 1] == u'/';
    const size_t at = lt + 1 + (closing ? 1 : 0);
    if (line.substr(at, name.size()) != name)
        return false;
    // The character behind the name decides: looking for "b", the tag "<body>" begins with the
    // right letter but goes on with "o" and is refused.
    const size_t after = at + name.size();
    return after == line.size() ||
           std::u16string_view(u" \t>/").find(line[after]) != std::u16string_view::npos;
}

// An opening tag written as "<name ... />" opens nothing.
bool SelfClosing(std::u16string_view line, size_t lt)
{
    // A tag whose ">" stands on a later line is taken as an opening one.
    const size_t gt = line.find(u'>', lt);
    return gt != std::u16string_view::npos && gt > lt && line[gt - 1] == u'/';
}

// After the element of every tag with an id or class, a comment naming it, on a line of its
// own where the element closes. Tags of the same name in between, on any line and several on
// one, open and close elements of their own; an element that never closes (or closes itself)
// gets no comment.
std::u16string CommentFilter(std::u16string_view text)
{
    const std::vector<std::u16string> lines = SplitLines(text);
    // Comments are gathered per line and written at the end, so that the search works on the
    // unchanged lines while comments for other elements are already known.
    std::vector<std::vector<std::u16string>> after(lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::u16string& line = lines[k];
        const size_t idAt = line.find(u"id=");
        const size_t classAt = line.find(u"class=");
        const std::u16string id = idAt == std::u16string::npos ? u"" : QuotedValueAfter(line, idAt);
        const std::u16string cls = classAt == std::u16string::npos ? u"" : QuotedValueAfter(line, classAt);
        if (id.empty() && cls.empty())
            continue;
        // The tag is the one whose "<" stands nearest before the attribute. Where the line has
        // both attributes the class is the anchor, but the comment names both.
        const size_t anchor = cls.empty() ? idAt : classAt;
        const size_t lt = line.rfind(u'<', anchor);
        if (lt == std::u16string::npos || SelfClosing(line, lt))
            continue;
        const size_t nameStart = lt + 1;
        size_t nameEnd = line.find(u' ', nameStart);
        if (nameEnd == std::u16string::npos)
            nameEnd = line.size();
        const std::u16string name = line.substr(nameStart, nameEnd - nameStart);
        if (name.empty())
            continue;
        std::u16string comment = u"<!-- /";
        if (!id.empty())
            comment += u"#" + id;
        if (!cls.empty())
            comment += u"." + cls;
        comment += u" -->";
        // The tag found counts as open, so the search on its own line begins behind its name. For
        // `<div id="a">`, `<div>`, `</div>`, `</div>` on four lines the depth goes 1, 2, 1, 0 and
        // the comment follows the fourth.
        int depth = 1;
        for (size_t m = k; m < lines.size() && depth > 0; ++m) {
            const std::u16string& l = lines[m];
            for (size_t p = l.find(u'<', m == k ? nameEnd : 0); p != std::u16string::npos;
                 p = l.find(u'<', p + 1)) {
                bool closing = false;
                if (!TagNamed(l, p, name, closing))
                    continue;
                if (closing)
                    --depth;
                else if (!SelfClosing(l, p))
                    ++depth;
                if (depth == 0) {
                    // The comment takes over the tabs of the closing line. Inner elements are
                    // found later than outer ones, and putting their comment in front keeps the
                    // order in which the elements close.
                    const size_t tabs = l.find_first_not_of(u'\t');
                    // A comment put after the same line earlier belongs to an outer element.
                    after[m].insert(after[m].begin(),
                                    std::u16string(tabs == std::u16string::npos ? l.size() : tabs, u'\t') +
                                        comment);
                    break;
                }
            }
        }
    }
    std::u16string out;
    for (size_t k = 0; k < lines.size(); ++k) {
        out += lines[k] + u"\r\n";
        for (auto& comment : after[k])
            out += comment + u"\r\n";
    }
    return out;
}

} // namespace

// A level of zero or below gives no tabs. Levels do fall below zero while tags are closed, and the
// cast to size_t must not see such a value.
std::u16string TEmmet::Tabs(int level) const
{
    return FExpandOptions.IndentChilds && level > 0 ? std::u16string(static_cast<size_t>(level), u'\t')
                                                    : std::u16string();
}

// Splits "ul|c" into the abbreviation and its filters, those written by the user before those of
// the syntax. Without a "filters" value for the syntax nothing is cut, and the "|" stays in the
// abbreviation.
void TEmmet::ParseFilters(std::u16string& abbreviation, std::u16string_view handedSyntax)
{
    const size_t bar = abbreviation.find(u'|');
    if (bar == std::u16string::npos)
        return;
    const std::u16string syntaxFilters = FAbbreviations.Value(handedSyntax, u"filters").value_or(u"");
    if (syntaxFilters.empty())
        return;
    FFilters = Split(abbreviation.substr(bar + 1) + u"|" + syntaxFilters, u'|');
    abbreviation.resize(bar);
    // "t" acts on the selected lines and not on the finished text, so it becomes an option and
    // leaves the list that ApplyFilters works through.
    for (auto it = FFilters.begin(); it != FFilters.end();) {
        if (*it == u"t" || *it == u"T") {
            FExpandOptions.TrimLineMarkers = true;
            it = FFilters.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = FFilters.begin(); it != FFilters.end(); ++it) {
        if (StartsWith(*it, u"w")) {
            const std::u16string digits = it->substr(1);
            // Nine digits at most, so that the number fits an int. "w80" sets the width to 80; a
            // "w" without a usable number turns wrapping on and leaves the width as it was.
            if (!digits.empty() && digits.size() <= 9 &&
                std::all_of(digits.begin(), digits.end(), [](char16_t c) { return IsDigit(c); }))
                FExpandOptions.WordwrapAt = static_cast<int>(ParseCount(digits));
            FExpandOptions.Wordwrap = true;
            // The erase invalidates the iterator, so the loop has to end here. Only the first
            // filter beginning with "w" is used.
            FFilters.erase(it);
            break;
        }
    }
}

// The two options run first, then the filters in list order, each on the result of the one before,
// so their order changes the outcome. Only the first letter of a filter is looked at, and unknown
// letters do nothing.
std::u16string TEmmet::ApplyFilters(std::u16string text) const
{
    if (FExpandOptions.SingleLine)
        text = SingleLineFilter(text);
    if (FExpandOptions.CommentTags)
        text = CommentFilter(text);
    for (auto& f : FFilters) {
        if (f.empty())
            continue;
        if (f[0] == u'c')
            text = CommentFilter(text);
        else if (f[0] == u'e')
            text = zelvo::EscapeMarkup(text);
        else if (f[0] == u's' && !FExpandOptions.SingleLine)
            text = SingleLineFilter(text);
    }
    return text;
}

// A text without a tag counts as inline. Otherwise the first tag alone decides, whatever follows
// it; with AlwaysAddNewLine set, each text with a tag counts as a block.
bool TEmmet::IsInlineTag(std::u16string_view text) const
{
    if (text.empty() || !Contains(text, u"<"))
        return true;
    return !FExpandOptions.AlwaysAddNewLine && IsInlineName(TagName(text));
}

// Puts the closing tag for an opening one on FTagList: `<li class="x">` gives "</li>", the name
// ending at the first space or else at ">". A text with "/>" has nothing to close. `prefix` is
// content that has to be written before the closing tag and is kept with it in the same entry.
void TEmmet::PushClosingTag(std::u16string_view text, std::u16string_view prefix)
{
    if (Contains(text, u"/>") || text.size() < 2)
        return;
    size_t end = text.find(u' ');
    if (end == std::u16string_view::npos)
        end = text.find(u'>');
    if (end == std::u16string_view::npos || end < 1)
        end = text.size();
    FTagList.push_back(std::u16string(prefix) + u"</" + std::u16string(text.substr(1, end - 1)) + u">");
}

// Used at a "+": the element just written takes no children, so its closing tag follows at once.
// At most one entry is taken, and none below `base`, since those are the parents of the siblings
// still to come. An element that opened nothing gets just a line break, unless it was empty or
// inline.
void TEmmet::CloseSibling(HtmlLevel& lv, bool elementEmpty)
{
    if (FTagList.size() > lv.base) {
        std::u16string entry = std::move(FTagList.back());
        FTagList.pop_back();
        lv.out += EmptyTagCaret(lv.out) + entry;
        if (!lv.inlineFlag)
            lv.out += kCrLf;
    } else if (!elementEmpty && !lv.inlineFlag) {
        lv.out += kCrLf;
    }
}

void TEmmet::ClimbUp(HtmlLevel& lv)
{
    const std::u16string caret = EmptyTagCaret(lv.out);
    // With ">=" this goes one entry below `base` and so closes the parent too, which a call around
    // this one opened. For "ul>li>a^b" the call for "a^b" has base 2: it closes a and li and
    // leaves ul open for b. The outer calls compare the size of FTagList with their own base and
    // so do not close li again.
    while (!FTagList.empty() && FTagList.size() >= lv.base) {
        std::u16string entry = std::move(FTagList.back());
        FTagList.pop_back();
        lv.out += caret + entry;
        if (!IsInlineTag(entry))
            lv.out += kCrLf;
        if (FExpandOptions.IndentChilds)
            --lv.level;
    }
}

// Expands the last element of an abbreviation and closes it in the same text, so that both tags
// stay together on one line. Nothing can follow as a child, because a ">" would have handed the
// rest to ExpandChildren.
std::u16string TEmmet::CloseLastElement(const std::u16string& s, size_t start, size_t length, HtmlLevel& lv)
{
    std::u16string text = ExpandElement(s, start, lv.level, length);
    if (FTagList.size() > lv.base) {
        std::u16string entry = std::move(FTagList.back());
        FTagList.pop_back();
        text += EmptyTagCaret(text) + entry;
        if (!lv.inlineFlag && !IsInlineTag(entry))
            text += kCrLf;
    }
    return text;
}

// Closes what this call still has open, from the innermost outwards, stopping at `base`.
void TEmmet::CloseOpenTags(HtmlLevel& lv)
{
    while (FTagList.size() > lv.base) {
        std::u16string entry = std::move(FTagList.back());
        FTagList.pop_back();
        const bool inlineEntry = IsInlineTag(entry);
        // Inline children stand on the parent's line, so the first closing tag goes directly
        // behind them. The flag covers that one tag only; the next ones are indented on lines of
        // their own if they are blocks.
        if (lv.inlineFlag) {
            lv.out += entry;
            if (!inlineEntry)
                lv.out += kCrLf;
            lv.inlineFlag = false;
        } else {
            if (!inlineEntry)
                entry = Tabs(lv.level) + entry;
            if (!lv.out.empty() && !EndsWithLineFeed(lv.out) && !inlineEntry)
                lv.out += kCrLf;
            lv.out += entry;
        }
        if (FExpandOptions.IndentChilds)
            --lv.level;
    }
}

// The parent must have been expanded before this call: its closing tag is then on FTagList and
// lies below the `base` of the nested call, which leaves it open unless a "^" climbs out. The
// parent's text is appended only afterwards, because the children decide whether a break follows
// it.
void TEmmet::ExpandChildren(const std::u16string& rest, const std::u16string& parent, HtmlLevel& lv)
{
    const std::u16string children = ExpandHTML(rest, lv.level);
    const bool inlineChildren = IsInlineTag(children);
    if (inlineChildren) {
        // Children with a tag lose their indentation, as they share the parent's line; plain text
        // keeps its blanks.
        lv.out += parent + (Contains(children, u"<") ? Trim(children) : children);
        lv.inlineFlag = true;
    } else {
        lv.out += parent + std::u16string(kCrLf) + children;
    }
    if (!lv.out.empty() && !EndsWithLineFeed(lv.out) && !inlineChildren)
        lv.out += kCrLf;
}

// Expands one abbreviation and returns its text. FTagList, FLoremText and the pending selection
// are shared with the nested calls; the rest of the state is in `lv`. Once `overrun_` is set, each
// call returns an empty text, so the expansion unwinds without further work.
std::u16string TEmmet::ExpandHTML(std::u16string s, int level)
{
    if (overrun_)
        return {};
    // The depth has not been raised yet, so this way out needs no matching decrement. The limit
    // also ends abbreviations that expand to themselves.
    if (FRecursiveIndex >= kMaxRecursion) {
        overrun_ = true;
        return {};
    }
    ++FRecursiveIndex;
    s = ApplyEscapes(std::move(s));
    HtmlLevel lv;
    lv.level = FExpandOptions.IndentChilds ? level : 0;
    lv.base = FTagList.size();
    size_t elemStart = 0;
    size_t n = AbbreviationEnd(s);

    // An inline element is written on the line it follows.
    auto appendElement = [&](size_t i, bool setInline) {
        // After a group or a repetition `elemStart` is already at the operator and nothing is left
        // to write. Reporting "empty" keeps CloseSibling from adding a second line break.
        if (elemStart >= i)
            return true;
        std::u16string t = ExpandElement(s, elemStart, lv.level, i - elemStart);
        const bool isInline = IsInlineTag(t);
        if (setInline)
            lv.inlineFlag = isInline;
        if (isInline && Contains(t, u"<"))
            t = Trim(t);
        lv.out += t;
        return t.empty();
    };

    size_t i = 0;
    while (i < n && !overrun_) {
        const char16_t c = s[i];
        if (c == u'>') {
            // BuildTag writes FLoremText into the next tag it makes, so text left from an earlier
            // element has to go first.
            FLoremText.clear();
            const int saved = lv.level;
            std::u16string parent;
            std::u16string parentText;
            if (elemStart < i) {
                parentText = Trim(std::u16string_view(s).substr(elemStart, i - elemStart));
                parent = ExpandElement(s, elemStart, lv.level, i - elemStart);
            }
            // The children of html are not indented, except in xml. The test is on the beginning
            // of the name, so "html:5" is covered as well.
            if (FExpandOptions.IndentChilds && !(FSyntax != u"xml" && StartsWith(parentText, u"html")))
                ++lv.level;
            std::u16string rest = s.substr(i + 1, n - i - 1);
            bool loremToEnd = false;
            // A filler text at the start of the children is consumed here and its text waits in
            // FLoremText. If it was the only child, it is appended after the parent below;
            // otherwise it is left for the rest to use.
            if (size_t lorem = ExpandLorem(rest, lv.level)) {
                rest.erase(0, lorem);
                loremToEnd = rest.empty();
            }
            ExpandChildren(rest, parent, lv);
            if (loremToEnd) {
                lv.out += FLoremText;
                FLoremText.clear();
            }
            // Back to the parent's level, so that CloseOpenTags indents the closing tag like the
            // opening one. The nested call has consumed everything up to `n`, hence the break.
            if (FExpandOptions.IndentChilds)
                lv.level = saved;
            break;
        }
        if (c == u'+') {
            // A "+" at the very end separates nothing and remains part of the element, so that
            // "ul+" reaches the lookups in ExpandElement whole.
            if (i + 1 < n) {
                const bool empty = appendElement(i, true);
                CloseSibling(lv, empty);
                elemStart = i + 1;
            }
        } else if (c == u'^') {
            appendElement(i, false);
            ClimbUp(lv);
            while (i + 1 < n && s[i + 1] == u'^') {
                // Each further "^" climbs one more parent: for "ul>li>a^^b" the base goes from 2
                // to 1, and the second ClimbUp closes ul.
                if (lv.base > 0)
                    --lv.base;
                ClimbUp(lv);
                ++i;
            }
            // The elements closed were the parent's: what follows is this call's own.
            lv.base = std::min(lv.base, FTagList.size());
            // ClimbUp takes a level off for each tag closed, which ends one above the place of the
            // new sibling. For "ul>li>a^b" it goes from 2 to 0, and b is written at level 1 like
            // li.
            if (FExpandOptions.IndentChilds)
                ++lv.level;
            elemStart = i + 1;
        } else if (c == u'(') {
            size_t close = MatchingBracket(s, i);
            if (close != std::u16string::npos && close < n) {
                if (elemStart < i)
                    lv.out += ExpandElement(s, elemStart, lv.level, i - elemStart);
                // ExpandGroup returns the index behind the group and its count. The loop goes on
                // from there without the step at its end, because that character may be an
                // operator.
                i = elemStart = ExpandGroup(s, i, close, lv);
                continue;
            }
        } else if (c == u'*') {
            size_t j = i + 1;
            while (j < n && IsDigit(s[j]))
                ++j;
            const size_t countEnd = j;
            size_t childEnd = j;
            if (j < n && s[j] == u'>') {
                // The child step behind the count belongs to each repetition: "li*3>a" repeats
                // "li>a" three times. It reaches to the next ">" or "^" or to the end, so a "+"
                // inside it is repeated too.
                childEnd = s.find_first_of(u">^", j + 1);
                if (childEnd == std::u16string::npos || childEnd > n)
                    childEnd = n;
            }
            // The element before the "*", cut at an "@" outside braces, which brings its numbering.
            std::u16string element = s.substr(elemStart, i - elemStart);
            std::u16string numbering;
            int braces = 0;
            for (size_t k = 0; k < element.size(); ++k) {
                if (element[k] == u'{')
                    ++braces;
                else if (element[k] == u'}')
                    braces = std::max(0, braces - 1);
                else if (element[k] == u'@' && braces == 0) {
                    numbering = element.substr(k + 1);
                    element.resize(k);
                    break;
                }
            }
            // The part from behind the count to the end of the child step is put back after the
            // name, the count itself being left out.
            element += s.substr(countEnd, childEnd - countEnd);
            ExpandMultiplied(element, numbering, i + 1, s, lv);
            elemStart = childEnd;
            i = childEnd;
            continue;
        } else if (c == u'[' || c == u'{') {
            // Operators inside an attribute list or a text are ordinary characters, so the scan
            // jumps to the closing bracket.
            size_t close = MatchingBracket(s, i);
            if (close != std::u16string::npos && close < n)
                i = close;
        }
        ++i;
        if (i >= n && elemStart < n) {
            AppendElementText(lv.out, CloseLastElement(s, elemStart, n - elemStart, lv));
            if (FExpandOptions.IndentChilds)
                --lv.level;
        }
    }

    CloseOpenTags(lv);
    --FRecursiveIndex;
    // The length is checked at each depth, so an oversized inner text is dropped before the outer
    // ones copy it.
    if (lv.out.size() > kMaxResultLength)
        overrun_ = true;
    if (overrun_)
        return {};

    std::u16string result = std::move(lv.out);
    // The depth is back at zero only for the outermost call. Lines handed out by a repetition are
    // no longer pending, so only what is left of the selection is placed here.
    if (FRecursiveIndex == 0 && !PendingSelection().empty()) {
        const bool single = !Contains(PendingSelection(), u"\n");
        result = PlaceSelection(std::move(result), single);
    }
    if (FTagList.empty() && lv.level == 0)
        result = Trim(result);
    if (FRecursiveIndex == 0)
        DropSingleTrailingBreak(result);
    // The form with the space is replaced first; the other way round "<br />" would become "<br
    // >".
    if (!FExpandOptions.AddSlashToEmptyTags)
        result = ReplaceAll(ReplaceAll(std::move(result), u" />", u">"), u"/>", u">");
    return result;
}

// Expands the group between `open` and `close`, appends it to lv.out and returns the index where
// the scan goes on. For "(li>a)*2+p" that is the "+".
size_t TEmmet::ExpandGroup(const std::u16string& s, size_t open, size_t close, HtmlLevel& lv)
{
    size_t next = close + 1;
    const size_t before = FTagList.size();
    std::u16string result;
    if (close + 1 < s.size() && s[close + 1] == u'*') {
        size_t j = close + 2;
        while (j < s.size() && IsDigit(s[j]))
            ++j;
        // The repetitions are collected in a level of their own with the same base and
        // indentation, so that their line breaks depend on the group's text alone. The group is
        // passed with its parentheses, so each repetition comes back here as a plain group.
        HtmlLevel group;
        group.level = lv.level;
        group.base = lv.base;
        ExpandMultiplied(s.substr(open, close + 1 - open), {}, close + 2, s, group);
        result = std::move(group.out);
        next = j;
    } else {
        result = ExpandHTML(s.substr(open + 1, close - open - 1), lv.level);
    }
    // A closing tag that the group left on the stack is written now, since what follows the group
    // must not become its child.
    if (FTagList.size() > before) {
        result += FTagList.back();
        FTagList.pop_back();
    }
    if (!result.empty() && !EndsWithLineFeed(result))
        result += kCrLf;
    lv.out += result;
    return next;
}

// Writes `repeated` as often as the digits at `countStart` in `s` say, numbering each copy, and
// appends the copies to lv.out on lines of their own.
void TEmmet::ExpandMultiplied(const std::u16string& repeated, std::u16string_view numbering,
                              size_t countStart, const std::u16string& s, HtmlLevel& lv)
{
    size_t q = countStart;
    while (q < s.size() && IsDigit(s[q]))
        ++q;
    long count = ParseCount(std::u16string_view(s).substr(countStart, q - countStart));
    bool distribute = false;
    // A count of zero with a selection pending means one repetition per selected line, and each
    // copy then takes the next line.
    if (count == 0 && !PendingSelection().empty()) {
        count = SelectionLineCount();
        distribute = true;
    }
    // The cap applies to a line count as well. Numbering downwards starts from the capped count.
    count = std::min<long>(count, FMultiplicationMax);
    if (count <= 0)
        return;

    long number = 1, step = 1;
    const bool down = StartsWith(numbering, u"-");
    const std::u16string_view digits = numbering.substr(down ? 1 : 0);
    const bool hasDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), IsDigit);
    if (hasDigits || digits.empty()) {
        const long first = hasDigits ? ParseCount(digits) : 0;
        if (down) {
            // Counting down ends at the given number: "@-3" with five copies gives 7, 6, 5, 4, 3,
            // and a bare "@-" gives 5 down to 1. "@3" counts 3, 4, 5 and so on. A numbering that
            // is no number leaves the plain 1, 2, 3.
            number = hasDigits ? count + first - 1 : count;
            step = -1;
        } else if (hasDigits) {
            number = first;
        }
    }

    for (long k = 0; k < count && !Overrun(); ++k) {
        // The text is expanded anew for each copy, because an expansion also works on shared state
        // such as FTagList and FLoremText.
        std::u16string item = ExpandHTML(repeated, lv.level);
        if (overrun_)
            return;
        if (item.empty()) {
            const std::u16string name = ResolveEmptyTag();
            item = Tabs(lv.level) + u"<" + name + u">" + FLoremText + u"</" + name + u">";
        }
        // Every run of "$" becomes the number, as wide as the run. The selected line goes in
        // afterwards, so that a "$" of the user's text stays as it is; "$#" is its place.
        for (size_t p = item.find(u'$'); p != std::u16string::npos; p = item.find(u'$', p)) {
            size_t e = p;
            while (e < item.size() && item[e] == u'$')
                ++e;
            // The last "$" before a "#" belongs to the placeholder. "$$#" with the number 4
            // becomes "4$#"; a lone "$#" leaves an empty run and is stepped over.
            if (e < item.size() && item[e] == u'#')
                --e;
            if (e == p) {
                p += 2;
                continue;
            }
            std::u16string num = ToU16(number);
            // Padded with zeros to the width of the run: "$$$" with 7 gives "007", while 1234 is
            // written in full. Going on behind the number keeps it from being scanned again.
            if (num.size() < e - p)
                num.insert(0, e - p - num.size(), u'0');
            item.replace(p, e - p, num);
            p += num.size();
        }
        if (distribute)
            item = PlaceSelection(std::move(item), true);
        if (!lv.out.empty() && !EndsWithLineFeed(lv.out))
            lv.out += kCrLf;
        lv.out += item;
        // Checked after each copy, so that a large count stops early and not only when the whole
        // text has been built.
        if (lv.out.size() > kMaxResultLength) {
            overrun_ = true;
            return;
        }
        number += step;
        // Prepares a filler text for the next copy, as BuildTag empties FLoremText when it writes
        // it.
        if (FLoremFound)
            FLoremText = GetLoremText(FLoremNr);
    }
}

// Turns one element without operators into text. The lookups go from the specific to the general:
// a snippet for the whole element, an abbreviation for the name, a tag with attributes, markup as
// written, filler text, a valid tag name. Where a tag is opened its closing tag goes on FTagList,
// and the caller has to close it. An unknown name gives an empty text.
std::u16string TEmmet::ExpandElement(const std::u16string& s, size_t start, int level, size_t length)
{
    if (Overrun())
        return {};
    std::u16string e = Trim(std::u16string_view(s).substr(start, length));

    if (auto v = LookupValue(FSyntaxSnippetKey, FExtendsSnippetKey, e))
        return ApplyEscapes(RenumberTabStops(std::move(*v)));

    std::u16string content;
    // Takes the first "{...}" out of the element as its content. A "{" behind a "$" is passed
    // over, so "${1}" stays where it is.
    for (size_t p = e.find(u'{'); p != std::u16string::npos; p = e.find(u'{', p + 1)) {
        if (p > 0 && e[p - 1] == u'$')
            continue;
        const size_t close = MatchingBracket(e, p);
        if (close == std::u16string::npos)
            break;
        content = e.substr(p + 1, close - p - 1);
        e.erase(p, close + 1 - p);
        if (Contains(content, u"@lorem"))
            content = ReplaceLoremMacro(u"@lorem", std::move(content), level);
        break;
    }

    std::u16string name = e, attributes;
    if (const size_t lb = e.find(u'['); lb != std::u16string::npos) {
        name = e.substr(0, lb);
        const size_t rb = e.find(u']', lb);
        attributes = e.substr(lb + 1, rb == std::u16string::npos ? std::u16string::npos : rb - lb - 1);
    }
    std::u16string idText, classText;
    ExtractIdAndClass(name, idText, classText);

    if (auto v = LookupValue(FSyntaxKey, FExtendsKey, name)) {
        std::u16string value = RenumberTabStops(std::move(*v));
        // A value that does not begin with "<" is an abbreviation itself and is expanded by a
        // nested call, which the recursion limit guards against an endless chain.
        if (!value.empty() && value[0] != u'<')
            return ApplyEscapes(ExpandHTML(value, level) + content);
        std::u16string result = Tabs(level);
        if (!value.empty())
            result += InsertAttributes(value, attributes, idText, classText);
        result += content;
        // The closing tag is taken from the value as looked up; the attributes inserted above do
        // not change the name. An empty value pushes nothing.
        PushClosingTag(value);
        return ApplyEscapes(std::move(result));
    }
    // With an attribute, id or class any name is accepted; a bare name has to pass IsTagValid
    // below.
    if (!attributes.empty() || !idText.empty() || !classText.empty())
        return ApplyEscapes(BuildTag(name, attributes, level, content, classText, idText));
    // Markup is written as it stands. Its content is kept with the closing tag, so that it appears
    // behind whatever children are still written.
    if (StartsWith(e, u"<")) {
        PushClosingTag(e, content);
        return e;
    }
    if (!e.empty() && LoremTokenLength(e) == e.size()) {
        ExpandLorem(e, level);
        // Moved out and cleared, so that the next BuildTag does not write the same text again.
        std::u16string text = std::move(FLoremText);
        FLoremText.clear();
        return text;
    }
    // A text without a name is written as it is.
    if (name.empty() || IsTagValid(name))
        return ApplyEscapes(BuildTag(name, attributes, level, content, classText, idText));
    return {};
}

// Builds the opening tag with its text and leaves the closing tag on FTagList. With no name and no
// attributes there is no element: the content is returned alone and nothing is pushed. A missing
// name is filled in by the first part that needs it.
std::u16string TEmmet::BuildTag(std::u16string name, std::u16string_view attributes, int level,
                                std::u16string_view content, std::u16string_view classText,
                                std::u16string_view idText)
{
    if (name.empty() && attributes.empty() && classText.empty() && idText.empty())
        return std::u16string(content);
    std::u16string tag;
    if (!idText.empty()) {
        if (name.empty())
            name = ResolveEmptyTag();
        tag = u"<" + name + u" " + std::u16string(idText);
    }
    if (!classText.empty()) {
        if (tag.empty()) {
            if (name.empty())
                name = ResolveEmptyTag();
            tag = u"<" + name + u" " + std::u16string(classText) + u">";
        } else if (FExpandOptions.AlwaysAddNewLine || !IsInlineName(name)) {
            tag += u" " + std::u16string(classText);
        } else {
            tag += u" " + std::u16string(classText) + u">";
        }
    }
    if (!attributes.empty()) {
        if (name.empty())
            name = ResolveEmptyTag();
        const std::u16string formatted = FormatAttributes(attributes);
        if (tag.empty())
            tag = u"<" + name + formatted + u">";
        else
            tag.insert(1 + name.size(), formatted);
    }
    // The branches above differ in whether they have written the ">", so it is added only where it
    // is missing.
    if (tag.empty())
        tag = u"<" + name + u">";
    else if (!EndsWith(tag, u">"))
        tag += u">";
    tag += FLoremText;
    FLoremText.clear();
    FTagList.push_back(u"</" + name + u">");
    return Tabs(level) + tag + std::u16string(content);
}

// Where a template takes further attributes: its first "(", "+", "/", ">" or "^" that does not
// stand inside a quoted value (an address such as "http://" is no place for them).
static size_t AttributePlace(std::u16string_view tmpl, size_t from)
{
    bool quoted = false;
    for (size_t k = from; k < tmpl.size(); ++k) {
        if (tmpl[k] == u'"')
            quoted = !quoted;
        else if (!quoted && std::u16string_view(u"(+/>^").find(tmpl[k]) != std::u16string_view::npos)
            return k;
    }
    return std::u16string_view::npos;
}

// Puts the attributes of an element into the tag template found for its name. A template without a
// place for them is returned unchanged.
std::u16string TEmmet::InsertAttributes(std::u16string tmpl, std::u16string_view attributes,
                                        std::u16string_view idText, std::u16string_view classText) const
{
    size_t at = AttributePlace(tmpl, 0);
    if (at == std::u16string::npos)
        return tmpl;
    if (!attributes.empty()) {
        const std::u16string formatted = FormatAttributes(attributes);
        // The first attribute given replaces one of the same name in the template.
        const size_t eq = formatted.find(u'=');
        // The leading space is part of the search, so that "name=" is not found inside
        // "data-name=". Given `href="x"`, the template `<a href="">` becomes `<a href="x">` and
        // not a tag with two href attributes.
        const std::u16string first = formatted.substr(0, eq + 1); // " name="
        size_t old = tmpl.find(first);
        size_t oldEnd = std::u16string::npos;
        if (old != std::u16string::npos && old + first.size() < tmpl.size() &&
            tmpl[old + first.size()] == u'"')
            oldEnd = tmpl.find(u'"', old + first.size() + 1);
        if (oldEnd != std::u16string::npos) {
            tmpl.replace(old, oldEnd + 1 - old, formatted);
            // The replacement may have changed the length, so the place is looked up again, behind
            // the new text.
            at = AttributePlace(tmpl, old + formatted.size());
            if (at == std::u16string::npos)
                at = tmpl.size();
        } else {
            tmpl.insert(at, formatted);
        }
    }
    // Before a "/" the space goes behind the attribute, to keep it apart from the slash: `<br />`
    // with the class c becomes `<br class="c" />`.
    const bool beforeSlash = at < tmpl.size() && tmpl[at] == u'/';
    if (!idText.empty())
        tmpl.insert(at, beforeSlash ? std::u16string(idText) + u" " : u" " + std::u16string(idText));
    if (!classText.empty()) {
        if (!beforeSlash)
            tmpl.insert(at, u" " + std::u16string(classText));
        else if (at > 0 && tmpl[at - 1] == u' ')
            tmpl.insert(at, std::u16string(classText) + u" ");
        else
            tmpl.insert(at, u" " + std::u16string(classText) + u" ");
    }
    return tmpl;
}

int TEmmet::SelectionLineCount() const
{
    std::vector<std::u16string> lines = SplitLines(PendingSelection());
    int count = static_cast<int>(lines.size());
    // An empty first line, from a selection that begins with a line break, takes no repetition of
    // its own.
    if (!lines.empty() && lines.front().empty())
        --count;
    return std::max(count, 0);
}

std::u16string TEmmet::CleanSelectionLine(std::u16string_view line) const
{
    std::u16string s = Trim(line);
    if (!FExpandOptions.TrimLineMarkers)
        return s;
    // A number counts as a list marker only with a "." behind it: "12. Milk" becomes "Milk", "12
    // eggs" stays. "*" and "-" need a space behind them, so "-5" stays too.
    size_t d = 0;
    while (d < s.size() && IsDigit(s[d]))
        ++d;
    if (d > 0 && d < s.size() && s[d] == u'.')
        return Trim(std::u16string_view(s).substr(d + 1));
    if (s.size() >= 2 && (s[0] == u'*' || s[0] == u'-') && s[1] == u' ')
        return Trim(std::u16string_view(s).substr(2));
    return s;
}

// Returns the next line of the selection that has text after cleaning and moves past it; lines
// that become empty are skipped. An empty result means that the selection is used up.
std::u16string TEmmet::TakeSelectionLine()
{
    // The pending selection is the text after selectionPos_: lines are taken without moving
    // the rest, however long the selection.
    while (selectionPos_ < FSelection.size()) {
        const std::u16string_view pending = PendingSelection();
        const size_t lf = pending.find_first_of(u"\r\n");
        const std::u16string_view line = pending.substr(0, lf);
        if (lf == std::u16string_view::npos)
            selectionPos_ = FSelection.size();
        else
            selectionPos_ +=
                lf + (pending[lf] == u'\r' && lf + 1 < pending.size() && pending[lf + 1] == u'\n' ? 2 : 1);
        std::u16string cleaned = CleanSelectionLine(line);
        if (!cleaned.empty())
            return cleaned;
    }
    return {};
}

std::u16string TEmmet::FormatSelection(std::u16string_view selection, int level) const
{
    // At least 1, so that a tab size of zero or less does not upset the widths computed from it.
    const int tab = std::max(FExpandOptions.TabSize, 1);
    std::vector<std::u16string> lines = SplitLines(selection);
    // The first line decides whether the selection keeps its own indentation.
    if (!lines.empty() && level > 0) {
        long width = 0;
        for (char16_t c : lines.front()) {
            if (c == u'\t')
                width += static_cast<long>(level) * tab;
            else if (c == u' ')
                ++width;
            else
                break;
        }
        // With level 2 and tab size 4, eight leading spaces reach the width of 8: the selection is
        // already indented deeply enough and gets no more tabs.
        if (width >= static_cast<long>(level) * tab)
            level = 0;
    }
    const std::u16string indent(static_cast<size_t>(std::max(level, 0)), u'\t');
    std::u16string out;
    if (!FExpandOptions.Wordwrap) {
        for (auto& line : lines) {
            std::u16string indented = indent + line;
            if (indented.empty())
                continue;
            out += indented + u"\r\n";
        }
        return out;
    }
    std::u16string paragraph;
    // Wrapping treats the whole selection as one paragraph, so its own line breaks become spaces.
    for (size_t k = 0; k < lines.size(); ++k)
        paragraph += (k ? u" " : u"") + lines[k];
    // The indentation counts towards the limit: 80 columns at level 2 with tab size 4 leave 72.
    // The minimum of 1 makes each round consume a character, without which the loop would not end.
    long width = std::max<long>(FExpandOptions.WordwrapAt - static_cast<long>(tab) * level, 1);
    constexpr std::u16string_view cuts = u"\t ),.:>]}\u00A0";
    size_t from = 0;
    while (from < paragraph.size()) {
        size_t len = paragraph.size() - from;
        if (len > static_cast<size_t>(width)) {
            len = static_cast<size_t>(width);
            // A word longer than the width is cut where the width ends.
            for (size_t k = len; k > 0; --k) {
                // The cut falls behind the separator, which stays on its line. With width 10,
                // "hello brave new" is cut after "hello " and goes on with "brave new".
                if (cuts.find(paragraph[from + k - 1]) != std::u16string_view::npos) {
                    len = k;
                    break;
                }
            }
        }
        out += indent + paragraph.substr(from, len) + u"\r\n";
        from += len;
        if (level == 0)
            width = std::max(FExpandOptions.WordwrapAt, 1);
    }
    return out;
}

// Puts the next selected line (`single`) or all that is left of the selection into the text and
// marks it as used. The "|" markers go first, before the selection comes in, so that a "|" in the
// user's text survives.
std::u16string TEmmet::PlaceSelection(std::u16string text, bool single)
{
    text.erase(std::remove(text.begin(), text.end(), u'|'), text.end());
    std::u16string selection;
    if (single) {
        selection = TakeSelectionLine();
    } else {
        selection = PendingSelection();
        selectionPos_ = FSelection.size();
    }
    // An explicit placeholder wins over the search below, and each occurrence receives the same
    // text.
    if (Contains(text, u"$#"))
        return ReplaceAll(std::move(text), u"$#", selection);
    size_t candidate = std::u16string::npos;
    size_t opening = std::u16string::npos;
    // Walks back to the last opening tag and remembers its ">". A closing tag on the way discards
    // the ">" just seen: in `<li><a></a></li>` those of li and a drop out and the text goes inside
    // the a element.
    for (size_t k = text.size(); k-- > 0;) {
        if (text[k] == u'>') {
            candidate = k;
        } else if (text[k] == u'<') {
            if (k + 1 < text.size() && text[k + 1] == u'/') {
                candidate = std::u16string::npos;
            } else {
                opening = k;
                break;
            }
        }
    }
    if (candidate == std::u16string::npos) {
        // Nothing to put it in: the selected text still must not be lost.
        if (!selection.empty() && !text.empty() && !single)
            return text + u"\r\n" + selection;
        return text + selection;
    }
    if (single)
        return text.insert(candidate + 1, selection);
    int indent = 0;
    // Counts the tabs directly before the opening tag. With one tab, the selection is written
    // below the tag at level 2, and the closing tag gets its one tab back on the line after it.
    for (size_t k = opening; k-- > 0 && text[k] == u'\t';)
        ++indent;
    return text.substr(0, candidate + 1) + u"\r\n" + FormatSelection(selection, indent + 1) +
           std::u16string(static_cast<size_t>(indent), u'\t') + text.substr(candidate + 1);
}
