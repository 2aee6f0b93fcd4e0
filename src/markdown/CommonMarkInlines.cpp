#include "markdown/CommonMarkInlines.h"

#include "markdown/CommonMarkBlocks.h"
#include "markdown/HtmlEntities.h"
#include "markdown/MarkupSafety.h"
#include "syntax/RegEx16.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace {

bool IsWhite(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool IsAsciiPunct(char16_t c)
{
    return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') ||
           (c >= u'{' && c <= u'~');
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiAlnum(char16_t c)
{
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

// What starts an extended autolink. Views made once: a list of plain literals measured each
// literal's length at every character of text that was asked.
constexpr std::u16string_view kAutolinkPrefixes[] = {u"www.", u"http://", u"https://", u"ftp://"};

bool IsMailChar(char16_t c)
{
    return IsAsciiAlnum(c) || c == u'+' || c == u'-' || c == u'.' || c == u'_' || c == u'@';
}

// A character that is text by itself wherever it stands: no inline item starts with it, and
// it is neither white space nor NUL (which the text loop and the item handle).
constexpr bool IsPlainText(char16_t c)
{
    switch (c) {
    case 0:
    case u' ':
    case u'\t':
    case u'\n':
    case u'!':
    case u'"':
    case u'>':
    case u'&':
    case u'*':
    case u'_':
    case u'<':
    case u'[':
    case u'\\':
    case u']':
    case u'`':
    case u'~':
        return false;
    default:
        return true;
    }
}

// IsPlainText of the ASCII characters, asked once; every other unit is plain text.
constexpr std::array<bool, 128> PlainAscii()
{
    std::array<bool, 128> plain{};
    for (std::size_t c = 0; c < plain.size(); ++c)
        plain[c] = IsPlainText(static_cast<char16_t>(c));
    return plain;
}

bool IsPunctCode(UChar32 code)
{
    if (code < 128)
        return IsAsciiPunct(static_cast<char16_t>(code));
    switch (u_charType(code)) {
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_MATH_SYMBOL:
        return true;
    default:
        return false;
    }
}

void AppendPercentByte(std::u16string& out, unsigned byte)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    out += u'%';
    out += kHex[(byte >> 4) & 15];
    out += kHex[byte & 15];
}

enum class TDelimiterMode { dmNeither, dmOpener, dmCloser, dmBoth };

struct TCMDelimiter {
    TDelimiterMode Fmode = TDelimiterMode::dmNeither;
    char16_t Char = 0; // "*", "_", "[" or "!" (for "![")
    int Remaining = 0; // characters of the run not yet matched
    bool Factive = true;
    bool Removed = false;
    TCMTextNodes::iterator FNode;
    int Prev = -1;
    int Next = -1;
    std::size_t Start = 0; // where the run stands in the text, and its whole length
    int Length = 0;

    bool isOpener() const { return Fmode == TDelimiterMode::dmOpener || Fmode == TDelimiterMode::dmBoth; }
    bool isCloser() const { return Fmode == TDelimiterMode::dmCloser || Fmode == TDelimiterMode::dmBoth; }
    bool isEmph() const { return Char == u'*' || Char == u'_'; }
};

// Maximal runs of one character at their start positions, grouped by length, so that "is
// there a closing run of this length further on" costs a lookup instead of a scan.
class TRunIndex {
public:
    void build(std::u16string_view text, char16_t c)
    {
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] != c) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < text.size() && text[end] == c)
                ++end;
            FRuns[end - i].push_back(i);
            i = end;
        }
        FBuilt = true;
    }
    bool built() const { return FBuilt; }
    // The start of the first run of exactly `length` characters at or after `from`.
    std::optional<std::size_t> next(std::size_t length, std::size_t from) const
    {
        const auto found = FRuns.find(length);
        if (found == FRuns.end())
            return std::nullopt;
        const auto at = std::lower_bound(found->second.begin(), found->second.end(), from);
        if (at == found->second.end())
            return std::nullopt;
        return *at;
    }

private:
    std::map<std::size_t, std::vector<std::size_t>> FRuns;
    bool FBuilt = false;
};

// The inline pass over the text of one block.
class TCMInlineParser {
public:
    // styles: when given, one style per character of text, to be filled in.
    TCMInlineParser(std::u16string_view text, TCMTextNodes& nodes, const TCMInlineOptions& options,
                    TCommonMarkStyle* styles = nullptr)
        : FText(text), FNodes(nodes), FOptions(options), FStyles(styles)
    {
    }

    void run();

private:
    char16_t peek(std::size_t offset = 0) const
    {
        return FPos + offset < FText.size() ? FText[FPos + offset] : 0;
    }
    bool has(std::u16string_view text) const { return FText.substr(FPos).starts_with(text); }
    std::size_t runLength(std::size_t pos) const
    {
        std::size_t end = pos;
        while (end < FText.size() && FText[end] == FText[pos])
            ++end;
        return end - pos;
    }
    // The next position of c (">", ";" or "@") at or after from; remembered, as runs of "<"
    // or "&" without their end, or of plain text before an "@", would otherwise search the
    // rest of the text again and again.
    std::size_t findFrom(char16_t c, std::size_t from);
    void style(std::size_t from, std::size_t to, TCommonMarkStyle style)
    {
        to = std::min(to, FText.size());
        if (FStyles && from < to)
            std::fill(FStyles + from, FStyles + to, style);
    }

    void parseInlineItem();
    void addDelimiterRun(char16_t c, std::size_t length, std::u16string_view text);
    void processEmphasis(int bottom);
    void removeDelimiter(int index);
    // Drops the brackets that left the stack from the top of FBrackets.
    void dropRemovedBrackets();
    bool insideBrackets();
    void parseLinkCloser();
    bool closeLink(int opener);
    bool readDestination(std::u16string& destination);
    // Notes a plain destination that ran from `from` to the end of the text unclosed.
    void notePlainDestinationFailure(std::size_t from);
    bool readTitle(std::u16string& title);
    void parseCodeOrStrike(char16_t c);
    void parseBackslash();
    void parseAngle();
    // The decoded text of the reference at the cursor, which is then passed.
    std::u16string readEntity();
    bool parseExtendedAutolink();
    bool parseEmailAutolink();
    // The end of the plain text from `from` on: the first character that is no plain text or,
    // with autolinks, where an extended or e-mail autolink could start (an e-mail address is
    // told by an "@" that the run of address characters from there reaches, so it may stop
    // where the address then fails).
    std::size_t plainTextEnd(std::size_t from, bool autolinks);
    // The first position, no earlier than from, of the run of address characters that ends at
    // the "@" at `at`; kept for the last one asked, so that plain text before a far "@" is not
    // read again for each piece of it.
    std::size_t mailRunStart(std::size_t at, std::size_t from);
    // The run of address characters from `from`: its end and its "@" positions.
    void scanMailRun(std::size_t from);
    void addLink(std::u16string href, std::u16string_view content);
    std::u16string safeTarget(std::u16string href) const;
    UChar32 codeBefore(std::size_t pos) const;
    UChar32 codeAt(std::size_t pos) const;

    std::u16string_view FText;
    TCMTextNodes& FNodes;
    const TCMInlineOptions& FOptions;
    TCommonMarkStyle* FStyles;
    std::size_t FPos = 0;

    std::vector<TCMDelimiter> FStack;
    int FTop = -1;
    std::vector<int> FBrackets; // the "[" and "![" delimiters still on the stack
    int FInactiveBelow = -1;    // "[" delimiters below this index may no longer open a link
    TRunIndex FTicks;
    TRunIndex FTildes;
    struct TFound {
        std::size_t From = 0;
        std::size_t At = 0;
        bool Valid = false;
    };
    TFound FFoundGt, FFoundSemicolon, FFoundAt;
    // Destinations and titles that ran into the end of the text unclosed. A later one that
    // starts inside such a stretch meets the same characters and fails the same way, so it
    // fails at once: unclosed links in a row cost no rescans.
    std::size_t FAngleFailFrom = std::u16string_view::npos;
    std::size_t FAngleFailTo = 0;
    std::array<std::size_t, 3> FTitleFailFrom{std::u16string_view::npos, std::u16string_view::npos,
                                              std::u16string_view::npos};
    std::size_t FPlainFailFrom = std::u16string_view::npos;
    std::vector<int> FPlainDepth; // per position after FPlainFailFrom: the nesting there, or kNoStart
    std::vector<int> FPlainLeast; // the least nesting from that position on
    // The e-mail candidate the cursor stands in: where it ends and what it holds.
    std::size_t FMailEnd = 0;
    std::vector<std::size_t> FMailAts;
    // mailRunStart's last answer: the "@", the least position asked from, the run's start.
    std::size_t FMailRunAt = std::u16string_view::npos, FMailRunFrom = 0, FMailRunStart = 0;
};

std::size_t TCMInlineParser::findFrom(char16_t c, std::size_t from)
{
    TFound& found = c == u'>' ? FFoundGt : c == u'@' ? FFoundAt : FFoundSemicolon;
    if (!found.Valid || from < found.From || from > found.At) {
        found.From = from;
        found.At = std::min(FText.find(c, from), FText.size());
        found.Valid = true;
    }
    return found.At;
}

UChar32 TCMInlineParser::codeBefore(std::size_t pos) const
{
    if (pos == 0)
        return u'\n';
    UChar32 code;
    std::size_t at = pos;
    U16_PREV(FText.data(), 0, at, code);
    return code;
}

UChar32 TCMInlineParser::codeAt(std::size_t pos) const
{
    if (pos >= FText.size())
        return u'\n';
    UChar32 code;
    U16_NEXT(FText.data(), pos, FText.size(), code);
    return code;
}

void TCMInlineParser::run()
{
    // White space, written only when more text follows on the line: the text from
    // pendingFrom to the cursor (nothing else is read while it gathers).
    constexpr std::size_t kNoPending = std::u16string_view::npos;
    std::size_t pendingFrom = kNoPending;
    bool lineHasContent = false;
    while (FPos < FText.size()) {
        const char16_t c = FText[FPos];
        if (c == u' ' || c == u'\t') {
            if (lineHasContent && pendingFrom == kNoPending)
                pendingFrom = FPos;
            ++FPos;
            continue;
        }
        if (c == u'\n') {
            if (pendingFrom != kNoPending && FText.substr(pendingFrom, FPos - pendingFrom).ends_with(u"  ")) {
                FNodes.addOpener(u"br")->FCloser = true;
            }
            pendingFrom = kNoPending;
            lineHasContent = false;
            FNodes.addText(u'\n');
            ++FPos;
            continue;
        }
        if (pendingFrom != kNoPending) {
            FNodes.addText(FText.substr(pendingFrom, FPos - pendingFrom));
            pendingFrom = kNoPending;
        }
        lineHasContent = true;
        parseInlineItem();
    }
    processEmphasis(-1);
    FNodes.finishAltTexts();
}

void TCMInlineParser::parseInlineItem()
{
    const char16_t c = FText[FPos];
    switch (c) {
    case u'!':
        if (peek(1) == u'[')
            addDelimiterRun(u'!', 2, u"![");
        else {
            FNodes.addText(c);
            ++FPos;
        }
        return;
    case u'"':
    case u'>': {
        std::u16string escaped;
        AppendEscapedChar(escaped, c);
        FNodes.addText(escaped);
        ++FPos;
        return;
    }
    case u'&': {
        const std::size_t start = FPos;
        std::u16string escaped;
        AppendEscapedHtml(escaped, readEntity());
        FNodes.addText(escaped);
        if (FPos > start + 1)
            style(start, FPos, TCommonMarkStyle::cmEntity);
        return;
    }
    case u'*':
        addDelimiterRun(c, runLength(FPos), FText.substr(FPos, runLength(FPos)));
        return;
    case u'_': {
        const std::size_t length = runLength(FPos);
        const char16_t before = FPos > 0 ? FText[FPos - 1] : 0;
        const char16_t after = FPos + length < FText.size() ? FText[FPos + length] : 0;
        if (before != 0 && !IsWhite(before) && !IsAsciiPunct(before) && after != 0 && !IsWhite(after) &&
            !IsAsciiPunct(after)) {
            FNodes.addText(FText.substr(FPos, length));
            FPos += length;
        } else
            addDelimiterRun(c, length, FText.substr(FPos, length));
        return;
    }
    case u'<':
        parseAngle();
        return;
    case u'[':
        addDelimiterRun(c, 1, u"[");
        return;
    case u'\\':
        parseBackslash();
        return;
    case u']':
        parseLinkCloser();
        return;
    case u'`':
    case u'~':
        parseCodeOrStrike(c);
        return;
    default:
        break;
    }
    // No autolink starts inside the text of a link that may still form: its "]" and
    // destination would become part of the address ("[http://u](http://u)"), and a link
    // inside a link is no HTML.
    const bool autolinks = FOptions.Gfm && !insideBrackets();
    if (autolinks && (parseExtendedAutolink() || parseEmailAutolink()))
        return;
    if (c == 0) {
        FNodes.addText(u'\xFFFD');
        ++FPos;
        return;
    }
    // The characters after it that are plain text as well go with it in one piece: most of
    // a document is such text, and one append costs far less than one item per character.
    const std::size_t end = plainTextEnd(FPos + 1, autolinks);
    FNodes.addText(FText.substr(FPos, end - FPos));
    FPos = end;
}

std::size_t TCMInlineParser::plainTextEnd(std::size_t from, bool autolinks)
{
    static constexpr std::array<bool, 128> kPlain = PlainAscii();
    const auto plain = [](char16_t c) { return c >= kPlain.size() || kPlain[c]; };
    std::size_t end = from;
    if (!autolinks) {
        while (end < FText.size() && plain(FText[end]))
            ++end;
        return end;
    }
    // Positions [mailFrom, at) start a run of address characters that reaches the "@" at `at`.
    std::size_t at = findFrom(u'@', end);
    std::size_t mailFrom = mailRunStart(at, end);
    for (; end < FText.size(); ++end) {
        const char16_t c = FText[end];
        if (!plain(c))
            break;
        if (end == at) {
            at = findFrom(u'@', end + 1);
            mailFrom = mailRunStart(at, end + 1);
            continue;
        }
        if (end >= mailFrom)
            break;
        if (c == u'w' || c == u'h' || c == u'f') {
            const std::u16string_view rest = FText.substr(end);
            if (std::any_of(std::begin(kAutolinkPrefixes), std::end(kAutolinkPrefixes),
                            [rest](std::u16string_view prefix) { return rest.starts_with(prefix); }))
                break;
        }
    }
    return end;
}

std::size_t TCMInlineParser::mailRunStart(std::size_t at, std::size_t from)
{
    if (at >= FText.size())
        return FText.size();
    if (at != FMailRunAt || from < FMailRunFrom) {
        std::size_t start = at;
        while (start > from && IsMailChar(FText[start - 1]))
            --start;
        FMailRunAt = at;
        FMailRunFrom = from;
        FMailRunStart = start;
    }
    return std::max(FMailRunStart, from);
}

void TCMInlineParser::scanMailRun(std::size_t from)
{
    FMailEnd = from;
    FMailAts.clear();
    while (FMailEnd < FText.size() && IsMailChar(FText[FMailEnd])) {
        if (FText[FMailEnd] == u'@')
            FMailAts.push_back(FMailEnd);
        ++FMailEnd;
    }
}

void TCMInlineParser::addDelimiterRun(char16_t c, std::size_t length, std::u16string_view text)
{
    const UChar32 before = codeBefore(FPos);
    const UChar32 after = codeAt(FPos + length);
    const bool beforeWhite = before < 128 && IsWhite(static_cast<char16_t>(before));
    const bool afterWhite = after < 128 && IsWhite(static_cast<char16_t>(after));
    const bool left = !afterWhite && (!IsPunctCode(after) || beforeWhite || IsPunctCode(before));
    const bool right = !beforeWhite && (!IsPunctCode(before) || afterWhite || IsPunctCode(after));
    TCMDelimiter delimiter;
    delimiter.Fmode = left && right ? TDelimiterMode::dmBoth
                      : left        ? TDelimiterMode::dmOpener
                      : right       ? TDelimiterMode::dmCloser
                                    : TDelimiterMode::dmNeither;
    delimiter.Char = c;
    delimiter.Remaining = static_cast<int>(length);
    delimiter.Start = FPos;
    delimiter.Length = static_cast<int>(length);
    delimiter.FNode = FNodes.addTextNode(text);
    delimiter.Prev = FTop;
    const int index = static_cast<int>(FStack.size());
    if (FTop >= 0)
        FStack[static_cast<std::size_t>(FTop)].Next = index;
    FStack.push_back(delimiter);
    FTop = index;
    if (c == u'[' || c == u'!')
        FBrackets.push_back(index);
    FPos += length;
}

void TCMInlineParser::removeDelimiter(int index)
{
    TCMDelimiter& d = FStack[static_cast<std::size_t>(index)];
    if (d.Removed)
        return;
    d.Removed = true;
    if (d.Prev >= 0)
        FStack[static_cast<std::size_t>(d.Prev)].Next = d.Next;
    if (d.Next >= 0)
        FStack[static_cast<std::size_t>(d.Next)].Prev = d.Prev;
    else
        FTop = d.Prev;
}

void TCMInlineParser::processEmphasis(int bottom)
{
    // Where the search for an opener stops, per kind of closer: below it every opener was
    // already found unfit for such a closer, so long runs of closers cost no rescans.
    std::array<int, 12> openersBottom;
    openersBottom.fill(bottom);
    int closer = bottom >= 0 ? FStack[static_cast<std::size_t>(bottom)].Next : -1;
    if (bottom < 0) {
        closer = FTop;
        while (closer >= 0 && FStack[static_cast<std::size_t>(closer)].Prev >= 0)
            closer = FStack[static_cast<std::size_t>(closer)].Prev;
    }
    while (closer >= 0) {
        TCMDelimiter& c = FStack[static_cast<std::size_t>(closer)];
        if (!c.isEmph() || !c.isCloser()) {
            closer = c.Next;
            continue;
        }
        const bool cBoth = c.Fmode == TDelimiterMode::dmBoth;
        const std::size_t key =
            (c.Char == u'*' ? 0 : 6) + (cBoth ? 3 : 0) + static_cast<std::size_t>(c.Remaining % 3);
        int opener = c.Prev;
        int found = -1;
        while (opener >= 0 && opener > bottom && opener > openersBottom[key]) {
            const TCMDelimiter& o = FStack[static_cast<std::size_t>(opener)];
            if (o.isEmph() && o.Char == c.Char && o.isOpener() &&
                !((cBoth || o.Fmode == TDelimiterMode::dmBoth) && (o.Remaining + c.Remaining) % 3 == 0)) {
                found = opener;
                break;
            }
            opener = o.Prev;
        }
        if (found < 0) {
            openersBottom[key] = std::max(c.Prev, bottom);
            const int next = c.Next;
            if (!c.isOpener())
                removeDelimiter(closer);
            closer = next;
            continue;
        }
        TCMDelimiter& o = FStack[static_cast<std::size_t>(found)];
        const int n = o.Remaining >= 2 && c.Remaining >= 2 ? 2 : 1;
        const std::u16string_view tag = n == 2 ? u"strong" : u"em";
        // The opener gives up the characters nearest its content, the closer as well.
        const std::size_t openerEnd = o.Start + static_cast<std::size_t>(o.Remaining);
        const std::size_t closerStart = c.Start + static_cast<std::size_t>(c.Length - c.Remaining);
        style(openerEnd - static_cast<std::size_t>(n), openerEnd, TCommonMarkStyle::cmDelimiter);
        style(closerStart, closerStart + static_cast<std::size_t>(n), TCommonMarkStyle::cmDelimiter);
        FNodes.addOpenerAfter(tag, o.FNode);
        FNodes.addCloserBefore(tag, c.FNode);
        o.FNode->removeChars(static_cast<std::size_t>(n));
        c.FNode->removeChars(static_cast<std::size_t>(n));
        o.Remaining -= n;
        c.Remaining -= n;
        for (int between = c.Prev; between != found; between = FStack[static_cast<std::size_t>(between)].Prev)
            removeDelimiter(between);
        if (o.Remaining == 0) {
            FNodes.erase(o.FNode);
            removeDelimiter(found);
        }
        if (c.Remaining == 0) {
            const int next = c.Next;
            FNodes.erase(c.FNode);
            removeDelimiter(closer);
            closer = next;
        }
    }
    while (FTop > bottom)
        removeDelimiter(FTop);
}

void TCMInlineParser::dropRemovedBrackets()
{
    while (!FBrackets.empty() && FStack[static_cast<std::size_t>(FBrackets.back())].Removed)
        FBrackets.pop_back();
}

bool TCMInlineParser::insideBrackets()
{
    dropRemovedBrackets();
    return !FBrackets.empty();
}

void TCMInlineParser::parseLinkCloser()
{
    dropRemovedBrackets();
    ++FPos;
    if (FBrackets.empty()) {
        FNodes.addText(u']');
        return;
    }
    const int opener = FBrackets.back();
    TCMDelimiter& o = FStack[static_cast<std::size_t>(opener)];
    if (o.Char == u'[' && opener < FInactiveBelow)
        o.Factive = false;
    if (!o.Factive) {
        removeDelimiter(opener);
        FBrackets.pop_back();
        FNodes.addText(u']');
        return;
    }
    const std::size_t start = FPos;
    if (!closeLink(opener)) {
        removeDelimiter(opener);
        FBrackets.pop_back();
        FPos = start;
        FNodes.addText(u']');
    }
}

constexpr int kNoStart = -1'000'000'000;
constexpr int kMaxDestinationNesting = 32;

void TCMInlineParser::notePlainDestinationFailure(std::size_t from)
{
    const std::size_t saved = FPos;
    FPlainFailFrom = from;
    FPlainDepth.assign(FText.size() - from + 1, kNoStart);
    int depth = 0;
    FPos = from;
    while (FPos < FText.size()) {
        FPlainDepth[FPos - from] = depth;
        const char16_t c = FText[FPos];
        if (c == u'\\' && IsAsciiPunct(peek(1)))
            FPos += 2;
        else if (c == u'&')
            readEntity();
        else {
            depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
            ++FPos;
        }
    }
    FPlainDepth.back() = depth;
    FPlainLeast.assign(FPlainDepth.size(), depth);
    for (std::size_t i = FPlainDepth.size() - 1; i-- > 0;)
        FPlainLeast[i] =
            FPlainDepth[i] == kNoStart ? FPlainLeast[i + 1] : std::min(FPlainDepth[i], FPlainLeast[i + 1]);
    FPos = saved;
}

bool TCMInlineParser::readDestination(std::u16string& destination)
{
    const std::size_t start = FPos;
    if (peek() == u'<') {
        ++FPos;
        if (FPos > FAngleFailFrom && FPos <= FAngleFailTo)
            return false;
        const std::size_t from = FPos;
        for (;;) {
            const char16_t c = peek();
            if (FPos >= FText.size() || c == u'\t' || c == u'\n') {
                FAngleFailFrom = from;
                FAngleFailTo = FPos;
                return false;
            }
            if (c == u'>') {
                ++FPos;
                return true;
            }
            if (c == u'\\' && IsAsciiPunct(peek(1))) {
                destination += peek(1);
                FPos += 2;
            } else if (c == u'&')
                destination += readEntity();
            else if (c == u' ' && FOptions.Gfm) {
                destination += u"%20";
                ++FPos;
            } else if (c == u' ') {
                FAngleFailFrom = from;
                FAngleFailTo = FPos;
                return false;
            } else {
                destination += c;
                ++FPos;
            }
        }
    }
    if (FPlainFailFrom != std::u16string_view::npos && start > FPlainFailFrom) {
        // It ends before the end of the text only where the nesting drops below its own.
        const std::size_t at = start - FPlainFailFrom;
        if (FPlainDepth[at] != kNoStart && FPlainLeast[at] >= FPlainDepth[at])
            return false;
    }
    int depth = 0;
    for (;;) {
        if (FPos >= FText.size()) {
            if (FPlainFailFrom == std::u16string_view::npos || start < FPlainFailFrom)
                notePlainDestinationFailure(start);
            return false;
        }
        const char16_t c = peek();
        // Only balanced parentheses belong to a destination.
        if (IsWhite(c))
            return depth == 0;
        if (c == u')' && depth == 0)
            return true;
        if (c == u'\\' && IsAsciiPunct(peek(1))) {
            destination += peek(1);
            FPos += 2;
            continue;
        }
        if (c == u'&') {
            destination += readEntity();
            continue;
        }
        if (c == u'(') {
            // Nesting is limited (CommonMark lets a converter limit it): otherwise every
            // "(" of a line of unclosed links would start a scan to the line's end.
            if (++depth > kMaxDestinationNesting)
                return false;
        } else if (c == u')')
            --depth;
        destination += c;
        ++FPos;
    }
}

bool TCMInlineParser::readTitle(std::u16string& title)
{
    const char16_t open = peek();
    const char16_t close = open == u'(' ? u')' : open;
    if (open != u'"' && open != u'\'' && open != u'(')
        return false;
    ++FPos;
    std::size_t& failFrom = FTitleFailFrom[open == u'"' ? 0 : open == u'\'' ? 1 : 2];
    if (FPos > failFrom)
        return false;
    const std::size_t from = FPos;
    for (;;) {
        if (FPos >= FText.size()) {
            failFrom = std::min(failFrom, from);
            return false;
        }
        const char16_t c = peek();
        if (c == close) {
            ++FPos;
            return true;
        }
        // A title in parentheses holds no "(" unless escaped: a line of failed links would
        // otherwise each scan on to the same far ")".
        if (open == u'(' && c == u'(')
            return false;
        if (c == u'\\' && FPos + 1 < FText.size()) {
            AppendEscapedChar(title, peek(1));
            FPos += 2;
        } else if (c == u'&')
            AppendEscapedHtml(title, readEntity());
        else {
            AppendEscapedChar(title, c == u'\n' ? u' ' : c);
            ++FPos;
        }
    }
}

bool TCMInlineParser::closeLink(int opener)
{
    if (peek() != u'(')
        return false;
    const std::size_t paren = FPos;
    ++FPos;
    while (IsWhite(peek()))
        ++FPos;
    const std::size_t destinationStart = FPos;
    std::u16string destination;
    if (!readDestination(destination))
        return false;
    const std::size_t destinationEnd = FPos;
    std::u16string title;
    bool hasTitle = false;
    std::size_t titleStart = 0, titleEnd = 0;
    if (peek() != u')') {
        while (IsWhite(peek()))
            ++FPos;
        if (peek() != u')') {
            titleStart = FPos;
            if (!readTitle(title))
                return false;
            hasTitle = true;
            titleEnd = FPos;
            while (IsWhite(peek()))
                ++FPos;
        }
    }
    if (peek() != u')')
        return false;
    ++FPos;
    if (FStyles) {
        const TCMDelimiter& o = FStack[static_cast<std::size_t>(opener)];
        style(o.Start, o.Start + static_cast<std::size_t>(o.Length), TCommonMarkStyle::cmControlChar);
        style(paren - 1, paren, TCommonMarkStyle::cmDelimiter);
        style(paren, paren + 1, TCommonMarkStyle::cmControlChar);
        style(destinationStart, destinationEnd, TCommonMarkStyle::cmURL);
        if (destinationEnd > destinationStart && FText[destinationStart] == u'<') {
            style(destinationStart, destinationStart + 1, TCommonMarkStyle::cmControlChar);
            style(destinationEnd - 1, destinationEnd, TCommonMarkStyle::cmControlChar);
        }
        if (hasTitle) {
            style(titleStart, titleStart + 1, TCommonMarkStyle::cmControlChar);
            style(titleEnd - 1, titleEnd, TCommonMarkStyle::cmControlChar);
        }
        style(FPos - 1, FPos, TCommonMarkStyle::cmControlChar);
    }

    TCMDelimiter& o = FStack[static_cast<std::size_t>(opener)];
    const TCMTextNodes::iterator node = o.FNode;
    const bool image = o.Char == u'!';
    const std::u16string target = safeTarget(PercentEncodeDestination(destination));
    FBrackets.pop_back();
    if (image) {
        node->setName(u"img");
        node->FOpener = node->FCloser = true;
        node->setAttr(u"src", target);
        FNodes.collapseIntoAlt(node);
        if (hasTitle)
            node->setAttr(u"title", std::move(title));
        while (FTop > opener)
            removeDelimiter(FTop);
    } else {
        node->setName(u"a");
        node->FOpener = true;
        node->setAttr(u"href", target);
        if (hasTitle)
            node->setAttr(u"title", std::move(title));
        FNodes.addCloser(u"a");
        FInactiveBelow = std::max(FInactiveBelow, opener);
        processEmphasis(opener);
    }
    removeDelimiter(opener);
    return true;
}

std::u16string TCMInlineParser::safeTarget(std::u16string href) const
{
    if (!FOptions.Unsafe && IsUnsafeTarget(href))
        return {};
    return href;
}

void TCMInlineParser::parseCodeOrStrike(char16_t c)
{
    const std::size_t length = runLength(FPos);
    const std::size_t contentStart = FPos + length;
    std::optional<std::size_t> closing;
    if (c == u'`') {
        if (!FTicks.built())
            FTicks.build(FText, u'`');
        closing = FTicks.next(length, contentStart);
    } else if (FOptions.Gfm && length == 2) {
        if (!FTildes.built())
            FTildes.build(FText, u'~');
        closing = FTildes.next(2, contentStart);
        if (closing &&
            FText.substr(contentStart, *closing - contentStart).find(u'\n') != std::u16string_view::npos)
            closing.reset();
    }
    if (!closing) {
        FNodes.addText(FText.substr(FPos, length));
        FPos += length;
        return;
    }
    std::u16string content;
    bool pendingSpace = false;
    for (std::size_t i = contentStart; i < *closing; ++i) {
        const char16_t x = FText[i];
        if (x == u' ' || x == u'\n') {
            pendingSpace = !content.empty();
            continue;
        }
        if (pendingSpace)
            content += u' ';
        pendingSpace = false;
        content += x;
    }
    const std::u16string_view tag = c == u'`' ? u"code" : u"del";
    style(FPos, contentStart, TCommonMarkStyle::cmControlChar);
    style(contentStart, *closing, c == u'`' ? TCommonMarkStyle::cmCode : TCommonMarkStyle::cmDel);
    style(*closing, *closing + length, TCommonMarkStyle::cmControlChar);
    FNodes.addOpener(tag);
    std::u16string escaped;
    AppendEscapedHtml(escaped, content);
    FNodes.addText(escaped);
    FNodes.addCloser(tag);
    FPos = *closing + length;
}

void TCMInlineParser::parseBackslash()
{
    const char16_t next = peek(1);
    if (IsAsciiPunct(next)) {
        std::u16string escaped;
        AppendEscapedChar(escaped, next);
        FNodes.addText(escaped);
        style(FPos, FPos + 1, TCommonMarkStyle::cmControlChar);
        style(FPos + 1, FPos + 2, TCommonMarkStyle::cmEntity);
        FPos += 2;
    } else if (next == u'\n') {
        FNodes.addOpener(u"br")->FCloser = true;
        style(FPos, FPos + 1, TCommonMarkStyle::cmControlChar);
        ++FPos;
    } else {
        FNodes.addText(u'\\');
        ++FPos;
    }
}

bool IsAbsoluteUri(std::u16string_view text)
{
    const std::size_t colon = text.find(u':');
    if (colon == std::u16string_view::npos || colon < 2 || colon > 32 || !IsAsciiLetter(text[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i)
        if (!IsAsciiAlnum(text[i]) && text[i] != u'+' && text[i] != u'-' && text[i] != u'.')
            return false;
    return text.substr(colon + 1).find_first_of(u" \t\n<") == std::u16string_view::npos;
}

bool IsEmailAddress(std::u16string_view text)
{
    thread_local zelvo::RegEx16 pattern(
        u"^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
        u"(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$",
        zelvo::RegEx16::Options{});
    std::size_t start = 0, length = 0;
    return pattern.Match(text, 0, start, length) == zelvo::RegEx16::Result::Match;
}

void TCMInlineParser::addLink(std::u16string href, std::u16string_view content)
{
    FNodes.addOpener(u"a")->setAttr(u"href", safeTarget(std::move(href)));
    std::u16string escaped;
    AppendEscapedHtml(escaped, content);
    FNodes.addText(escaped);
    FNodes.addCloser(u"a");
}

void TCMInlineParser::parseAngle()
{
    const std::size_t gt = findFrom(u'>', FPos + 1);
    const std::u16string_view inner =
        gt < FText.size() ? FText.substr(FPos + 1, gt - FPos - 1) : std::u16string_view();
    const bool uri = IsAbsoluteUri(inner);
    if (uri || (!inner.empty() && IsEmailAddress(inner))) {
        if (uri)
            addLink(PercentEncodeDestination(inner), inner);
        else {
            std::u16string href = u"mailto:";
            AppendEscapedHtml(href, inner);
            addLink(std::move(href), inner);
        }
        style(FPos, FPos + 1, TCommonMarkStyle::cmControlChar);
        style(FPos + 1, gt, TCommonMarkStyle::cmURL);
        style(gt, gt + 1, TCommonMarkStyle::cmControlChar);
        FPos = gt + 1;
    } else if (!inner.empty()) {
        const std::u16string_view markup = FText.substr(FPos, gt + 1 - FPos);
        if (FOptions.Unsafe) {
            FNodes.addTextNode(markup)->FRaw = true;
        } else {
            std::u16string escaped;
            AppendEscapedHtml(escaped, markup);
            FNodes.addText(escaped);
        }
        FPos = gt + 1;
    } else {
        FNodes.addText(u"&lt;");
        ++FPos;
    }
}

std::u16string TCMInlineParser::readEntity()
{
    const std::size_t semicolon = findFrom(u';', FPos + 1);
    if (semicolon < FText.size() && semicolon - FPos < kLongestReference) {
        if (std::optional<std::u16string> value = DecodeReference(FText.substr(FPos, semicolon + 1 - FPos))) {
            FPos = semicolon + 1;
            return *value;
        }
    }
    ++FPos;
    return u"&";
}

bool TCMInlineParser::parseExtendedAutolink()
{
    std::u16string_view prefix;
    std::u16string_view scheme;
    for (std::u16string_view candidate : kAutolinkPrefixes)
        if (has(candidate)) {
            prefix = candidate;
            break;
        }
    if (prefix.empty())
        return false;
    if (prefix == u"www.")
        scheme = u"http://";
    std::size_t end = FPos + prefix.size();
    while (end < FText.size() && (IsAsciiAlnum(FText[end]) || FText[end] == u'-' || FText[end] == u'.' ||
                                  FText[end] == u'_' || FText[end] > 127))
        ++end;
    if (FText.substr(FPos + prefix.size(), end - FPos - prefix.size()).find(u'.') ==
        std::u16string_view::npos) {
        FNodes.addText(FText[FPos]);
        ++FPos;
        return true;
    }
    while (end < FText.size() && !IsWhite(FText[end]) && FText[end] != u'<')
        ++end;
    std::u16string_view link = FText.substr(FPos + prefix.size(), end - FPos - prefix.size());
    std::u16string_view excluded;
    if (!link.empty()) {
        const char16_t last = link.back();
        const auto count = [&](char16_t x) { return std::count(link.begin(), link.end(), x); };
        std::size_t cut = 0;
        if (std::u16string_view(u"!*,.:?_~").find(last) != std::u16string_view::npos)
            cut = 1;
        else if (last == u')' && count(u')') > count(u'('))
            cut = 1;
        else if (last == u';') {
            std::size_t amp = link.size() - 1;
            while (amp > 0 && IsAsciiAlnum(link[amp - 1]))
                --amp;
            if (amp > 0 && amp < link.size() - 1 && link[amp - 1] == u'&')
                cut = link.size() - amp + 1;
        }
        excluded = link.substr(link.size() - cut);
        link.remove_suffix(cut);
    }
    std::u16string href(scheme);
    href += prefix;
    AppendEscapedHtml(href, link);
    std::u16string content(prefix);
    content += link;
    addLink(std::move(href), content);
    std::u16string rest;
    AppendEscapedHtml(rest, excluded);
    FNodes.addText(rest);
    style(FPos, end - excluded.size(), TCommonMarkStyle::cmURL);
    FPos = end;
    return true;
}

bool TCMInlineParser::parseEmailAutolink()
{
    if (!IsMailChar(peek()) || peek() == u'@')
        return false;
    // Every start inside one run shares the run's end and its part after the "@".
    if (FPos >= FMailEnd)
        scanMailRun(FPos);
    const auto firstAt = std::lower_bound(FMailAts.begin(), FMailAts.end(), FPos);
    if (FMailAts.end() - firstAt != 1)
        return false;
    const std::size_t at = *firstAt;
    std::size_t end = FMailEnd;
    if (FText[end - 1] == u'.')
        --end;
    const std::u16string_view domain = FText.substr(at + 1, end - at - 1);
    if (domain.empty() || domain.back() == u'-' || domain.back() == u'_' ||
        domain.find(u'.') == std::u16string_view::npos || domain.find(u'+') != std::u16string_view::npos)
        return false;
    const std::u16string_view address = FText.substr(FPos, end - FPos);
    std::u16string href = u"mailto:";
    AppendEscapedHtml(href, address);
    addLink(std::move(href), address);
    style(FPos, end, TCommonMarkStyle::cmURL);
    FPos = end;
    return true;
}

} // namespace

namespace {

// Which printable ASCII characters a destination keeps as they stand.
constexpr std::array<bool, 127> KeptInDestinations()
{
    std::array<bool, 127> kept{};
    for (std::size_t c = 32; c < kept.size(); ++c)
        kept[c] =
            std::u16string_view(u"&\"[\\]`<>").find(static_cast<char16_t>(c)) == std::u16string_view::npos;
    return kept;
}

} // namespace

std::u16string PercentEncodeDestination(std::u16string_view destination)
{
    static constexpr std::array<bool, 127> kKept = KeptInDestinations();
    std::u16string out;
    out.reserve(destination.size());
    for (std::size_t i = 0; i < destination.size();) {
        const char16_t c = destination[i];
        if (c < 127) {
            // Most of an address is kept: taken over a run at a time.
            std::size_t end = i + 1;
            if (kKept[c]) {
                while (end < destination.size() && destination[end] < 127 && kKept[destination[end]])
                    ++end;
                out.append(destination.substr(i, end - i));
            } else if (c == u'&') {
                out += u"&amp;";
            } else {
                AppendPercentByte(out, c);
            }
            i = end;
            continue;
        }
        UChar32 code;
        U16_NEXT(destination.data(), i, destination.size(), code);
        if (U_IS_SURROGATE(code))
            code = 0xFFFD; // a lone half has no UTF-8 form
        uint8_t bytes[4];
        int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, code);
        for (int32_t b = 0; b < length; ++b)
            AppendPercentByte(out, bytes[b]);
    }
    return out;
}

namespace {

// The styles of a text block's characters, put where the characters come from.
void ApplyStyles(const TCMTextBlock& text, const std::vector<TCommonMarkStyle>& styles,
                 std::vector<TCMLine>& lines)
{
    for (std::size_t r = 0; r < text.FSource.size(); ++r) {
        const TCMSourceRun& run = text.FSource[r];
        const std::size_t end = r + 1 < text.FSource.size() ? text.FSource[r + 1].TextStart : styles.size();
        TCMLine& line = lines[static_cast<std::size_t>(run.Line)];
        for (std::size_t t = run.TextStart; t < end; ++t) {
            const std::size_t offset = t - run.TextStart;
            const std::size_t pre = static_cast<std::size_t>(run.Pre);
            const std::size_t at = offset < pre ? run.Start - 1 : run.Start + offset - pre;
            line.setStyle(at, at + 1, styles[t]);
        }
    }
}

} // namespace

constexpr std::size_t kHandOverHtml = 1 << 20;

void ParseCommonMarkInlines(TCommonMarkDocument& document, const TCMInlineOptions& options, bool writeAtOnce)
{
    struct TPending {
        TCMBlock* Block;
        bool Inline;
        bool Write; // the HTML may be written at once
    };
    std::vector<TPending> pending{{&document, true, writeAtOnce}};
    // The nodes of a block written at once live only until its HTML is made: the next block
    // takes the same memory again.
    TCMNodeArena passing;
    std::vector<TCommonMarkStyle> styles; // while styling: of the text block at hand
    std::u16string html; // one buffer for every block's HTML, so that each keeps only its size
    while (!pending.empty()) {
        const TPending item = pending.back();
        pending.pop_back();
        if (auto* text = BlockAs<TCMTextBlock>(item.Block)) {
            const bool written = item.Write && item.Inline;
            text->FNodes = TCMTextNodes(written ? &passing : &document.nodeArena());
            text->FHtml.clear();
            text->FWritten = false;
            if (options.StyledLines) {
                styles.assign(text->FText.size(),
                              item.Inline ? TCommonMarkStyle::cmText : TCommonMarkStyle::cmCode);
            }
            if (item.Inline)
                TCMInlineParser(text->FText, text->FNodes, options,
                                options.StyledLines ? styles.data() : nullptr)
                    .run();
            else if (!item.Write) {
                // Code is written from its text; the node is for those who read the tree.
                std::u16string escaped;
                AppendEscapedHtml(escaped, text->FText);
                text->FNodes.addText(escaped);
            }
            if (options.StyledLines)
                ApplyStyles(*text, styles, *options.StyledLines);
            if (written) {
                // Nodes and source text go at once: later blocks reuse their memory.
                html.clear();
                AppendNodesHtml(html, text->FNodes);
                // A long block's HTML is handed over rather than copied: fresh pages for a
                // copy cost more than growing a new buffer for the blocks after it.
                if (html.size() >= kHandOverHtml)
                    text->FHtml = std::move(html);
                else
                    text->FHtml = html;
                text->FNodes = TCMTextNodes();
                passing.rewind();
                text->FText = std::u16string();
                text->FWritten = true;
            }
        } else if (auto* container = BlockAs<TCMContainerBlock>(item.Block)) {
            const bool write = item.Write && !BlockAs<TCMHeadingBlock>(container);
            for (auto& child : container->FBlocks)
                pending.push_back({child.get(), container->parsesInlines(), write});
        }
    }
}
