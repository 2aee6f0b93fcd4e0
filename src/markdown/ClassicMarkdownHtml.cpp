/*
 * Reads inline HTML tags out of Markdown text, copies link text while resolving backslash escapes,
 * and escapes text for HTML output. A tag is read in one pass: a remembered search tells whether
 * an unquoted ">" lies ahead, then the name, the attributes and whatever follows a "/" are copied
 * to separate strings, filtered in safe mode, and joined. The readers return the index where they
 * stopped, or -1 when they fail. The copying helpers may already have written text by then, so a
 * caller that can fail must hand them a scratch string. Name lookups are binary searches over
 * sorted tables.
 */
#include "markdown/ClassicMarkdownHtml.h"

#include "markdown/MarkupSafety.h"
#include "textbuf/MarkupEscape.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

namespace {

// Searched by isEntity without lowering the text, so the included names must be sorted by code
// unit, capitals before small letters. An entry out of order can make lookups miss names that are
// present.
constexpr std::u16string_view kEntityNames[] = {
#include "markdown/ClassicEntityNames.inc"
};

// Sorted, for binary search.
constexpr std::u16string_view kBlockElements[] = {
    u"address", u"blockquote", u"del", u"div", u"dl",  u"fieldset", u"form",
    u"h1",      u"h2",         u"h3",  u"h4",  u"h5",  u"h6",       u"hr",
    u"ins",     u"noscript",   u"ol",  u"p",   u"pre", u"table",    u"ul"};
// Keep this sorted and in lower case: names are lowered before the binary search.
constexpr std::u16string_view kUnsafeElements[] = {u"applet", u"body",   u"frame",  u"frameset", u"head",
                                                   u"html",   u"iframe", u"object", u"script"};

template <std::size_t N> bool Contains(const std::u16string_view (&list)[N], std::u16string_view name)
{
    return std::binary_search(std::begin(list), std::end(list), name);
}

bool IsEscapable(char16_t c)
{
    // The backslash is itself in this set, so "\\\\" yields one backslash per pair.
    return std::u16string_view(u"!\"#'()*+-.<>[\\]^_{}`").find(c) != std::u16string_view::npos;
}

bool IsSpaceOrLf(char16_t c)
{
    // A tab is not a space here, so skipSpaces stops at it and a link address may contain it.
    return c == u' ' || c == u'\n';
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The characters of a tag name safe mode lets through.
bool IsSafeNameChar(char16_t c)
{
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u':' || c == u'_';
}

// The attributes of a tag, those safe mode refuses left out. Written as they stand when
// every one is kept.
std::u16string SafeAttributes(std::u16string_view text)
{
    std::u16string kept;
    bool dropped = false;
    std::size_t i = 0;
    const auto isWhite = [](char16_t c) { return c == u' ' || c == u'\n' || c == u'\t'; };
    while (i < text.size()) {
        // A browser reads "/" between attributes as white space ("<b/onclick=...>").
        while (i < text.size() && (isWhite(text[i]) || text[i] == u'/'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isWhite(text[i]) && text[i] != u'=' && text[i] != u'/')
            ++i;
        const std::u16string_view name = text.substr(start, i - start);
        std::size_t j = i;
        // Looks past white space for "=" while i stays at the name's end, so in "disabled class=x"
        // the first attribute is just "disabled", and in "class = x" the value is still found.
        while (j < text.size() && isWhite(text[j]))
            ++j;
        std::u16string_view value;
        if (j < text.size() && text[j] == u'=') {
            ++j;
            while (j < text.size() && isWhite(text[j]))
                ++j;
            const std::size_t valueStart = j;
            if (j < text.size() && (text[j] == u'"' || text[j] == u'\'')) {
                // The value keeps its quotes, and the first matching quote closes it even after a
                // backslash, unlike in readXMLUntil. What follows that quote is then checked as
                // further attributes. An unclosed quote takes the rest of the text.
                const std::size_t close = text.find(text[j], j + 1);
                j = close == std::u16string_view::npos ? text.size() : close + 1;
            } else {
                // Only white space ends an unquoted value, so a "/" inside it stays part of the
                // value.
                while (j < text.size() && !isWhite(text[j]))
                    ++j;
            }
            value = text.substr(valueStart, j - valueStart);
            i = j;
        }
        // Trailing white space or slashes, or a lone "=" at the end, leave nothing to check or
        // keep.
        if (name.empty() && value.empty())
            continue;
        if (IsUnsafeAttribute(name, value)) {
            dropped = true;
            continue;
        }
        // Each kept attribute brings its own leading space, because readXML appends the result
        // directly after the tag name.
        kept += u' ';
        kept += text.substr(start, i - start);
    }
    return dropped ? kept : std::u16string(text);
}

} // namespace

// Copies from start up to the first character stop accepts, reading backslash escapes; the
// stop's index, or -1 at the end.
template <typename Stop>
static int ReadEscaped(std::u16string& out, std::u16string_view s, int start, Stop stop)
{
    const int n = static_cast<int>(s.size());
    for (int i = start; i < n; ++i) {
        const char16_t c = s[i];
        // Tested before the backslash, but an escaped character is skipped below and never tested:
        // reading "a\)b)" up to ")" gives "a)b" and index 4.
        if (stop(c))
            return i;
        if (c == u'\\' && i + 1 < n)
            i = TUtils::escape(out, s[i + 1], i);
        else
            out += c;
    }
    return -1;
}

// The index of the first ">" at or after start that is outside quotes, or -1. The walk takes start
// itself to be outside quotes.
int TTagEnds::from(int start)
{
    const int n = static_cast<int>(FText.size());
    // This text is a piece of a larger one beginning at FBase, so the larger text's table answers
    // and the index is shifted back. An end beyond the piece counts as none.
    if (FWhole) {
        const int end = FWhole->from(FBase + start);
        return end < 0 || end >= FBase + n ? -1 : end - FBase;
    }
    std::vector<int> passed;
    int found = -1;
    int i = start;
    while (i < n) {
        // Grown to the positions read, not sized to the text: see the emitter's tables.
        if (static_cast<std::size_t>(i) >= FEnds.size())
            FEnds.resize(static_cast<std::size_t>(i) + 1, -2);
        // -2 marks a position with no answer yet; -1 is a known failure. Joining an earlier walk
        // here keeps repeated questions from scanning the same text again.
        if (FEnds[i] != -2) {
            found = FEnds[i];
            break;
        }
        passed.push_back(i);
        const char16_t c = FText[i];
        if (c == u'>') {
            found = i;
            break;
        }
        if (c == u'"' || c == u'\'') {
            const int close = quoteEnd(i);
            if (close >= n)
                break;
            i = close + 1;
        } else {
            ++i;
        }
    }
    // Every position walked over has the same answer. For a="x>y"> asked from 0, positions 0, 1, 2
    // and 7 get 7, while 3 to 6 inside the quotes stay unknown, since a walk starting there would
    // see the ">" at 4.
    for (int at : passed)
        FEnds[at] = found;
    return found;
}

// The index of the quote that closes the one at the given position, or the text's length if none
// does. The last range is remembered separately for each quote character.
int TTagEnds::quoteEnd(int at)
{
    const int n = static_cast<int>(FText.size());
    const char16_t c = FText[at];
    TQuoted& last = FQuoted[c == u'"' ? 0 : 1];
    // A quote inside the remembered range was stepped over as escaped, so a scan from just after
    // it closes at the same place.
    if (last.From >= 0 && at >= last.From && at < last.Close)
        return last.Close;
    int j = at + 1;
    while (j < n) {
        // From here the scan would repeat the remembered one, so its result is taken over.
        if (j == last.From) {
            j = last.Close;
            break;
        }
        if (FText[j] == c)
            break;
        j += FText[j] == u'\\' ? 2 : 1;
    }
    // A backslash as the last character moves j one past the length.
    j = std::min(j, n);
    last = {at + 1, j};
    return j;
}

int TUtils::skipSpaces(std::u16string_view s, int start)
{
    for (int i = start; i < static_cast<int>(s.size()); ++i)
        if (!IsSpaceOrLf(s[i]))
            return i;
    return -1;
}

bool TUtils::isEscapable(char16_t ch)
{
    return IsEscapable(ch);
}

// Expects position to be the backslash and ch the character after it. The result is the last index
// consumed, so the caller's loop steps on from it; when ch is not escapable, that is the backslash
// itself and ch is read next in its own right.
int TUtils::escape(std::u16string& out, char16_t ch, int position)
{
    if (IsEscapable(ch)) {
        out += ch;
        return position + 1;
    }
    out += u'\\';
    return position;
}

int TUtils::readUntil(std::u16string& out, std::u16string_view s, int start, std::u16string_view stops)
{
    return ReadEscaped(out, s, start, [&](char16_t c) { return stops.find(c) != std::u16string_view::npos; });
}

int TUtils::readMdLink(std::u16string& out, std::u16string_view s, int start)
{
    int open = 0;
    return ReadEscaped(out, s, start, [&](char16_t c) {
        // Balanced parentheses belong to the address: "a(b)c)" stops at index 5. Stopping at ")"
        // when none is open also keeps the count from going below zero. A space or line end stops
        // even inside parentheses.
        if (IsSpaceOrLf(c) || (c == u')' && open == 0))
            return true;
        open += c == u'(' ? 1 : c == u')' ? -1 : 0;
        return false;
    });
}

// Copies the text unchanged, quotes and backslashes included, up to a stop outside quotes. Its
// quote rules must match those of TTagEnds, or readXML would refuse tags that this could read.
int TUtils::readXMLUntil(std::u16string& out, std::u16string_view s, int start, std::u16string_view stops)
{
    const int n = static_cast<int>(s.size());
    for (int i = start; i < n; ++i) {
        const char16_t c = s[i];
        if (stops.find(c) != std::u16string_view::npos)
            return i;
        if (c == u'"' || c == u'\'') {
            out += c;
            int j = i + 1;
            for (; j < n && s[j] != c; ++j) {
                if (s[j] == u'\\' && j + 1 < n)
                    out += s[j++];
                out += s[j];
            }
            if (j >= n)
                return -1;
            out += c;
            i = j;
        } else {
            out += c;
        }
    }
    return -1;
}

void TUtils::appendCode(std::u16string& out, std::u16string_view s)
{
    out += zelvo::EscapeMarkup(s);
}

void TUtils::appendValue(std::u16string& out, std::u16string_view s)
{
    // Apostrophes are replaced after the escaping, so the "&" of "&apos;" is not escaped again.
    for (char16_t c : zelvo::EscapeMarkup(s, true)) {
        if (c == u'\'')
            out += u"&apos;";
        else
            out += c;
    }
}

void TUtils::appendMailto(std::u16string& out, std::u16string_view s)
{
    for (char16_t c : s) {
        if (std::u16string_view(u"\"&'<>@").find(c) != std::u16string_view::npos)
            appendHexEntity(out, c);
        else
            out += c;
    }
}

// Takes one UTF-16 unit, so half of a surrogate pair must not be passed. Digits come out lowest
// first and are put in front: "@" is 64, or 4 * 16 + 0, giving "&#x40;". A single digit is padded,
// so a tab gives "&#x09;".
void TUtils::appendHexEntity(std::u16string& out, char16_t ch)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string digits;
    unsigned value = ch;
    do {
        digits.insert(digits.begin(), kHex[value & 15]);
        value >>= 4;
    } while (value != 0);
    if (digits.size() < 2)
        digits.insert(digits.begin(), u'0');
    out += u"&#x";
    out += digits;
    out += u';';
}

// Gives "div" for "</div>" and "b" for "<b class=x>", in the case written, or an empty string when
// no letter or digit follows.
std::u16string TUtils::getXMLTag(std::u16string_view tag)
{
    std::size_t i = tag.starts_with(u'<') ? 1 : 0;
    if (i < tag.size() && tag[i] == u'/')
        ++i;
    std::u16string name;
    for (; i < tag.size() && (IsAsciiLetter(tag[i]) || (tag[i] >= u'0' && tag[i] <= u'9')); ++i)
        name += tag[i];
    return name;
}

// Expects start at the "<" and returns the index of the last character consumed, normally the ">".
// On -1 nothing has been added to out, so the caller can still write the "<" as text.
int TUtils::readXML(std::u16string& out, std::u16string_view s, bool safeMode, int start, TTagEnds* ends)
{
    const int n = static_cast<int>(s.size());
    int p = start + 1;
    if (p >= n)
        return -1;
    if (s[p] == u'!') {
        out += u"<!";
        // Only "<!" is consumed; the text after it is left to the caller.
        return p;
    }
    const bool closing = s[p] == u'/';
    if (closing)
        ++p;
    // Text such as "a <3 b" or "x < y" holds no tag: only a letter starts a name.
    if (p >= n || !IsAsciiLetter(s[p]))
        return -1;
    // Refuses early when no ">" can close the tag; otherwise each "<" of a long text could be read
    // to its end. The table must be built on this same s, since p indexes both.
    if (ends && ends->from(p) < 0)
        return -1;
    if (safeMode) {
        // A name of other characters is no tag: a quote in it would let a browser find
        // attributes that safe mode never saw ("<b\"x onclick=y\">"). Known at the first
        // such character: reading the name on first cost every "<" of "a_<a_<a_<...>" the
        // rest of the text.
        int q = p;
        while (q < n && IsSafeNameChar(s[q]))
            ++q;
        // Reaching the end of the text is not refused here; the name read below fails on it.
        if (q < n && std::u16string_view(u" \n/>").find(s[q]) == std::u16string_view::npos)
            return -1;
    }
    std::u16string name;
    const int nameEnd = readXMLUntil(name, s, p, u" \n/>");
    if (nameEnd < 0)
        return -1;
    std::u16string attributes;
    // Starts at the character that ended the name, so the attributes keep their leading space. The
    // tag <a href="x/y" /> gives the name "a", the attributes with the quoted "/" intact, and an
    // empty rest.
    const int attributesEnd = readXMLUntil(attributes, s, nameEnd, u"/>");
    if (attributesEnd < 0)
        return -1;
    std::u16string rest;
    int end = attributesEnd;
    const bool slash = s[attributesEnd] == u'/';
    if (slash) {
        end = readXMLUntil(rest, s, attributesEnd + 1, u">");
        if (end < 0)
            return -1;
    }
    // Trimmed so that the " /" written below does not follow a second space.
    while (!attributes.empty() && (attributes.back() == u' ' || attributes.back() == u'\n'))
        attributes.pop_back();
    if (safeMode) {
        // Only the opening bracket changes, which turns the tag into visible text: "<script>"
        // becomes "&lt;script>".
        out += THTML::isUnsafeHtmlElement(toLower(name)) ? u"&lt;" : u"<";
        // A browser reads attributes after a "/" too ("<img /onerror=...>").
        attributes = SafeAttributes(attributes);
        rest = SafeAttributes(rest);
    } else {
        out += u'<';
    }
    if (closing)
        out += u'/';
    out += name;
    out += attributes;
    if (slash) {
        out += u" /";
        out += rest;
    }
    out += u'>';
    return end;
}

// The text after the fence marks, trimmed at both ends: "``` java " gives "java", and a bare fence
// gives an empty string.
std::u16string TUtils::getMetaFromFence(std::u16string_view fenceLine)
{
    std::size_t i = 0;
    while (i < fenceLine.size() && u_isWhitespace(fenceLine[i]))
        ++i;
    while (i < fenceLine.size() && (fenceLine[i] == u'`' || fenceLine[i] == u'~'))
        ++i;
    std::size_t end = fenceLine.size();
    while (i < end && u_isWhitespace(fenceLine[i]))
        ++i;
    while (end > i && u_isWhitespace(fenceLine[end - 1]))
        --end;
    return std::u16string(fenceLine.substr(i, end - i));
}

std::u16string TUtils::toLower(std::u16string_view s)
{
    std::u16string out(s);
    // Works unit by unit, so the length never changes and surrogate pairs stay as they are.
    for (char16_t& c : out)
        c = static_cast<char16_t>(u_tolower(c));
    return out;
}

bool THTML::isHtmlBlockElement(std::u16string_view name)
{
    return Contains(kBlockElements, TUtils::toLower(name));
}

bool THTML::isUnsafeHtmlElement(std::u16string_view name)
{
    return Contains(kUnsafeElements, TUtils::toLower(name));
}

bool THTML::isEntity(std::u16string_view text)
{
    // Case matters, since entities such as "Auml" and "auml" are different characters.
    return Contains(kEntityNames, text);
}

bool THTML::isLinkPrefix(std::u16string_view text)
{
    // Every "<" of a run asks about the text up to the one ":" after all of them: lowering it
    // whole each time would cost the run's length squared.
    if (text.size() > 5)
        return false;
    const std::u16string lower = TUtils::toLower(text);
    // A name longer than "https" added here also needs the length limit above raised.
    return lower == u"http" || lower == u"https" || lower == u"ftp" || lower == u"ftps";
}
