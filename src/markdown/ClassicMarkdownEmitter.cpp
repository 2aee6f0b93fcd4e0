#include "markdown/ClassicMarkdownEmitter.h"

#include "markdown/ClassicMarkdownHtml.h"
#include "markdown/MarkupSafety.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

enum TToken {
    tkNone,
    tkImage,
    tkEntity,
    tkStrongStar,
    tkEmStar,
    tkStrongUnderscore,
    tkEmUnderscore,
    tkCodeDouble,
    tkCodeSingle,
    tkSpecialLink,
    tkLink,
    tkLaquo,
    tkHtml,
    tkEscape,
    tkSuper,
    tkLdquo,
    tkRdquo,
    tkCopy,
    tkReg,
    tkTrade,
    tkMdash,
    tkNdash,
    tkHellip,
    tkRaquo
};

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || u_isWhitespace(c);
}

bool IsLetterOrDigit(char16_t c)
{
    return u_isalnum(c) != 0;
}

bool IsSpanEscape(char16_t c)
{
    return std::u16string_view(u"!\"#'()*+-.<>[\\]^_{}~`").find(c) != std::u16string_view::npos;
}

// Whether a token of kind found ends a span opened with closing.
bool Closes(int closing, int found)
{
    switch (closing) {
    case tkEmStar:
        return found == tkEmStar || found == tkStrongStar;
    case tkEmUnderscore:
        return found == tkEmUnderscore || found == tkStrongUnderscore;
    case tkNone:
        return false;
    default:
        return found == closing;
    }
}

// The characters a span's opening token takes; 0 for a token that opens no span.
int OpenLength(int token)
{
    switch (token) {
    case tkStrongStar:
    case tkStrongUnderscore:
        return 2;
    case tkEmStar:
    case tkEmUnderscore:
    case tkSuper:
        return 1;
    default:
        return 0;
    }
}

// The characters taken by the token that closes a span opened with closing.
int CloseLength(int closing)
{
    return closing == tkStrongStar || closing == tkStrongUnderscore ? 2 : 1;
}

// A link's text as its element and its reference key read it: line ends become spaces.
std::u16string LinkText(std::u16string_view inner)
{
    std::u16string text(inner);
    std::replace(text.begin(), text.end(), u'\n', u' ');
    return text;
}

std::u16string Trimmed(std::u16string_view s)
{
    std::size_t start = 0, end = s.size();
    while (start < end && s[start] == u' ')
        ++start;
    while (end > start && s[end - 1] == u' ')
        --end;
    return std::u16string(s.substr(start, end - start));
}

// The parts of a link read up to a stop: an address in angle brackets, a title, a
// reference id, and a plain address (up to white space or a ")" that closes no "(" of its own).
enum TLinkPart { lpAngle, lpTitle, lpId, lpPlain, lpPartCount };

// For each position of s, where a part read from there ends (the position of its stop), or
// -1; as the escaped reads of the HTML helpers find it. A read starts after a "<", "(",
// quote, "[" or white space, never on the character a backslash escapes, so the pairs of
// backslash and character seen from the text's start are the ones the read sees.
std::vector<int> FindPartEnds(std::u16string_view s, TLinkPart part)
{
    const int n = static_cast<int>(s.size());
    std::vector<bool> escaped(s.size(), false);
    for (int i = 0; i + 1 < n; ++i)
        if (s[i] == u'\\' && TUtils::isEscapable(s[i + 1]))
            escaped[static_cast<std::size_t>(++i)] = true;
    std::vector<int> ends(s.size() + 1, -1);
    if (part != lpPlain) {
        const char16_t stop = part == lpAngle ? u'>' : part == lpTitle ? u'"' : u']';
        for (int i = n - 1, next = -1; i >= 0; --i) {
            if (s[i] == stop && !escaped[static_cast<std::size_t>(i)])
                next = i;
            ends[static_cast<std::size_t>(i)] = next;
        }
        return ends;
    }
    // A plain address ends at the first white space or at the first ")" at the depth of
    // parentheses where it started: the depth before each position, and from the end, the
    // next ")" at each depth.
    std::vector<int> depth(s.size());
    int least = 0, most = 0;
    for (int i = 0, d = 0; i < n; ++i) {
        depth[static_cast<std::size_t>(i)] = d;
        if (!escaped[static_cast<std::size_t>(i)])
            d += s[i] == u'(' ? 1 : s[i] == u')' ? -1 : 0;
        least = std::min(least, d);
        most = std::max(most, d);
    }
    std::vector<int> closeAtDepth(static_cast<std::size_t>(most - least + 1), -1);
    for (int i = n - 1, space = -1; i >= 0; --i) {
        const std::size_t at = static_cast<std::size_t>(i);
        int& close = closeAtDepth[static_cast<std::size_t>(depth[at] - least)];
        if (s[i] == u' ' || s[i] == u'\n')
            space = i;
        else if (s[i] == u')' && !escaped[at])
            close = i;
        ends[at] = close < 0 ? space : space < 0 ? close : std::min(space, close);
    }
    return ends;
}

// Answers kept by position, in pages of neighbouring positions made as positions are asked
// and found by their number: a scan asking position after position stays on one page, and a
// link's text holds pages only where it was asked (a node per answer, or a hash scattering
// the positions, put most of a paragraph of a few hundred thousand openers into cache misses;
// a table the size of the read text made many links each cost the text before them).
class TPositionAnswers {
public:
    static constexpr int kAbsent = -2; // what a position never answered holds

    int& at(int pos)
    {
        const auto number = static_cast<std::size_t>(pos) >> kPageBits;
        if (number != lastNumber_ || !last_) {
            std::unique_ptr<TPage>& page = pages_[number];
            if (!page) {
                page = std::make_unique<TPage>();
                page->fill(kAbsent);
            }
            last_ = page.get();
            lastNumber_ = number;
        }
        return (*last_)[static_cast<std::size_t>(pos) & (kPageSize - 1)];
    }

private:
    static constexpr unsigned kPageBits = 6;
    static constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;
    using TPage = std::array<int, kPageSize>;
    std::unordered_map<std::size_t, std::unique_ptr<TPage>> pages_;
    TPage* last_ = nullptr;
    std::size_t lastNumber_ = 0;
};

} // namespace

// A text the span scanner works on, with what it has learned about it: the "]" that
// matches each "[" and, per kind of search, the last answer. A search from a later start
// that the last one passed over gets the same answer without a scan, so repeated failing
// searches (many "&" without ";") cost one pass over the text.
struct TEmitter::TSpanText {
    struct TFound {
        int From = -1;
        int Found = -1;
    };
    // The last answer of each kind of search.
    struct TFounds {
        TFound semicolon, greater, single, twin, special, schemeEnd, mailAt;
    };

    // What the texts of one paragraph share. The text of a link is read as a text of its own,
    // with its line ends read as spaces; every such text lies in the paragraph's text with all
    // its line ends made spaces, and the brackets inside a link's text match as they do in the
    // whole, so nested links copy nothing and match their brackets once.
    struct TShared {
        explicit TShared(std::u16string_view paragraph) : paragraph(paragraph), tagEnds(paragraph) {}

        std::u16string_view paragraph;
        // Line ends are spaces in the texts of links, and a tag ends alike at either.
        TTagEnds tagEnds;
        std::u16string spaced; // made with the first link
        bool spacedMade = false;
        // The searches of every link's text, in the spaced text: a text nested in another
        // finds what the outer one's search found, rather than reading to its own end again.
        TFounds linkFounds;
        // Whether the link at a position may take its reference's address and title: asked
        // again by every span read around it, it gets the first answer.
        std::unordered_map<int, bool> referenceTaken;

        bool takeReference(int at, const TLinkRef& ref, std::size_t& budget)
        {
            const auto [found, first] = referenceTaken.try_emplace(at, false);
            if (first) {
                const std::size_t cost = ref.FLink.size() + ref.FTitle.size();
                found->second = cost <= budget;
                if (found->second)
                    budget -= cost;
            }
            return found->second;
        }
        std::vector<int> matches;
        std::array<std::vector<int>, lpPartCount> partEnds; // made with the first read of a part

        int partEnd(TLinkPart part, int start)
        {
            std::vector<int>& ends = partEnds[part];
            if (ends.empty())
                ends = FindPartEnds(paragraph, part);
            return ends[static_cast<std::size_t>(start)];
        }
    };

    // The paragraph's text, or the text of a link at `base` in the shared spaced text.
    TSpanText(std::u16string_view value, TShared& shared, int base, bool linkText)
        : s(value), tagEnds(shared.tagEnds, base, static_cast<int>(value.size())), base(base), shared(shared),
          whole(linkText ? std::u16string_view(shared.spaced) : value),
          founds(linkText ? &shared.linkFounds : &ownFounds)
    {
    }

    // The first position from `from` on where test(t, i) holds, or -1. The test reads t
    // around i (At gives a space past its end); it is asked of the whole text this text lies
    // in, whose searches share their answers, and at this text's last position of this
    // text alone, where what follows it is no longer there.
    template <typename Test> int find(TFound TFounds::*kind, int from, Test test)
    {
        const int n = static_cast<int>(s.size());
        if (from >= n)
            return -1;
        TFound& cache = founds->*kind;
        const int start = base + from;
        int found = -1;
        if (cache.From >= 0 && start >= cache.From && (cache.Found < 0 || start <= cache.Found)) {
            found = cache.Found;
        } else {
            for (int i = start; i < static_cast<int>(whole.size()); ++i) {
                if (i == cache.From) { // the rest was read from there
                    found = cache.Found;
                    break;
                }
                if (test(whole, i)) {
                    found = i;
                    break;
                }
            }
            cache = {start, found};
        }
        if (found >= 0 && found < base + n - 1)
            return found - base;
        return test(s, n - 1) ? n - 1 : -1;
    }

    static char16_t At(std::u16string_view t, int i)
    {
        return i >= 0 && i < static_cast<int>(t.size()) ? t[i] : u' ';
    }
    int at(int i) const { return At(s, i); }

    int matchingBracket(int open)
    {
        std::vector<int>& matches = shared.matches;
        if (matches.empty()) {
            const std::u16string_view s = shared.paragraph;
            matches.assign(s.size(), -1);
            std::vector<int> opens;
            for (int i = 0; i < static_cast<int>(s.size()); ++i) {
                if (s[i] == u'\\')
                    ++i;
                else if (s[i] == u'[')
                    opens.push_back(i);
                else if (s[i] == u']' && !opens.empty()) {
                    matches[opens.back()] = i;
                    opens.pop_back();
                }
            }
        }
        const int close = matches[static_cast<std::size_t>(base + open)];
        return close < 0 ? -1 : close - base;
    }

    // Where a part of a link read from a position ends: the stop that ends it, or -1 when
    // this text ends first. Found from indexes of the paragraph made once, so a part that is
    // read again for every later link that may start inside it (many "[a](" before one
    // space, or before one ">", quote or "]") costs no rescan, and nothing is copied before
    // the link is known to complete.
    int partEnd(TLinkPart part, int start)
    {
        const int end = shared.partEnd(part, base + start);
        return end < 0 || end >= base + static_cast<int>(s.size()) ? -1 : end - base;
    }

    // Where a span of a kind closes when its reading reaches a position: the position of the
    // token that closes it, kFails, or kUnknown before it is known. A span's reading from a
    // position on depends only on its kind, the text there and whether that is the span's
    // first position (where it cannot close), so each answer is found once; without them a
    // span that fails has everything after its opener read again by the span around it,
    // and openers nested in such spans cost time exponential in their depth.
    static constexpr int kUnknown = TPositionAnswers::kAbsent;
    static constexpr int kFails = -1;
    static int kindIndex(int kind)
    {
        switch (kind) {
        case tkEmStar:
            return 0;
        case tkStrongStar:
            return 1;
        case tkEmUnderscore:
            return 2;
        case tkStrongUnderscore:
            return 3;
        default:
            return 4;
        }
    }
    int& outcome(int kind, int pos, bool first)
    {
        // Kept by position as asked: every link's text is read with tables of its own, and
        // tables the size of the text made links nested in links quadratic.
        return outcomes[static_cast<std::size_t>(kindIndex(kind) * 2 + (first ? 1 : 0))].at(pos);
    }

    std::u16string_view s;
    TTagEnds tagEnds;
    int base = 0;
    TShared& shared;
    std::array<TPositionAnswers, 10> outcomes;
    std::u16string_view whole;
    TFounds ownFounds;
    TFounds* founds;
};

struct TEmitter::TLinkParse {
    int end = -1; // the last character of the construct
    bool abbrev = false;
    int textStart = 0, textLength = 0;   // of the link's text in the text it was read from
    std::u16string address, title, text; // text: an image's only
    bool opened = false;                 // a link's opening element was written: its text follows
    std::u16string after;                // what closes it
};

void TDecorator::openParagraph(std::u16string& out)
{
    out += u"<p>";
}
void TDecorator::closeParagraph(std::u16string& out)
{
    out += u"</p>\n";
}
void TDecorator::openBlockQuote(std::u16string& out)
{
    out += u"<blockquote>";
}
void TDecorator::closeBlockQuote(std::u16string& out)
{
    out += u"</blockquote>\n";
}
void TDecorator::openCodeBlock(std::u16string& out)
{
    out += u"<pre><code>";
}
void TDecorator::closeCodeBlock(std::u16string& out)
{
    out += u"</code></pre>\n";
}
void TDecorator::openCodeSpan(std::u16string& out)
{
    out += u"<code>";
}
void TDecorator::closeCodeSpan(std::u16string& out)
{
    out += u"</code>";
}
void TDecorator::openHeadline(std::u16string& out, int level)
{
    out += u"<h";
    out += static_cast<char16_t>(u'0' + level);
}
void TDecorator::closeHeadline(std::u16string& out, int level)
{
    out += u"</h";
    out += static_cast<char16_t>(u'0' + level);
    out += u">\n";
}
void TDecorator::openStrong(std::u16string& out)
{
    out += u"<strong>";
}
void TDecorator::closeStrong(std::u16string& out)
{
    out += u"</strong>";
}
void TDecorator::openEmphasis(std::u16string& out)
{
    out += u"<em>";
}
void TDecorator::closeEmphasis(std::u16string& out)
{
    out += u"</em>";
}
void TDecorator::openSuper(std::u16string& out)
{
    out += u"<sup>";
}
void TDecorator::closeSuper(std::u16string& out)
{
    out += u"</sup>";
}
void TDecorator::openOrderedList(std::u16string& out)
{
    out += u"<ol>\n";
}
void TDecorator::closeOrderedList(std::u16string& out)
{
    out += u"</ol>\n";
}
void TDecorator::openUnOrderedList(std::u16string& out)
{
    out += u"<ul>\n";
}
void TDecorator::closeUnOrderedList(std::u16string& out)
{
    out += u"</ul>\n";
}
void TDecorator::openListItem(std::u16string& out)
{
    out += u"<li";
}
void TDecorator::closeListItem(std::u16string& out)
{
    out += u"</li>\n";
}
void TDecorator::horizontalRuler(std::u16string& out)
{
    out += u"<hr/>\n";
}
void TDecorator::openLink(std::u16string& out)
{
    out += u"<a";
}
void TDecorator::closeLink(std::u16string& out)
{
    out += u"</a>";
}
void TDecorator::openImage(std::u16string& out)
{
    out += u"<img";
}
void TDecorator::closeImage(std::u16string& out)
{
    out += u" />";
}

void TEmitter::addLinkRef(std::u16string_view key, TLinkRef ref)
{
    FLongestRefKey = std::max(FLongestRefKey, key.size());
    linkRefs.insert_or_assign(TUtils::toLower(key), std::move(ref));
}

const TLinkRef* TEmitter::findLinkRefForText(std::u16string_view text) const
{
    // Lower-casing keeps the length, so a longer text names no reference.
    if (text.size() > FLongestRefKey)
        return nullptr;
    return findLinkRef(LinkText(text));
}

const TLinkRef* TEmitter::findLinkRef(std::u16string_view key) const
{
    const auto found = linkRefs.find(TUtils::toLower(key));
    return found == linkRefs.end() ? nullptr : &found->second;
}

void TEmitter::writeId(std::u16string& out, const TMarkdownBlock& block)
{
    if (FuseExtensions && !block.FId.empty()) {
        out += u" id=\"";
        TUtils::appendCode(out, block.FId);
        out += u'"';
    }
    out += u'>';
}

void TEmitter::writeBoundary(std::u16string& out, const TMarkdownBlock& block, bool closing)
{
    TDecorator& d = *FConfig.Fdecorator;
    switch (block.FType) {
    case TBlockType::btBLOCKQUOTE:
        closing ? d.closeBlockQuote(out) : d.openBlockQuote(out);
        break;
    case TBlockType::btCODE:
    case TBlockType::btFENCED_CODE:
        if (!FConfig.FcodeBlockEmitter)
            closing ? d.closeCodeBlock(out) : d.openCodeBlock(out);
        break;
    case TBlockType::btHEADLINE:
        if (closing) {
            d.closeHeadline(out, block.FHlDepth);
        } else {
            d.openHeadline(out, block.FHlDepth);
            writeId(out, block);
        }
        break;
    case TBlockType::btLIST_ITEM:
        if (closing) {
            d.closeListItem(out);
        } else {
            d.openListItem(out);
            writeId(out, block);
        }
        break;
    case TBlockType::btORDERED_LIST:
        closing ? d.closeOrderedList(out) : d.openOrderedList(out);
        break;
    case TBlockType::btUNORDERED_LIST:
        closing ? d.closeUnOrderedList(out) : d.openUnOrderedList(out);
        break;
    case TBlockType::btPARAGRAPH:
        closing ? d.closeParagraph(out) : d.openParagraph(out);
        break;
    case TBlockType::btRULER:
        if (!closing)
            d.horizontalRuler(out);
        break;
    default:
        break;
    }
}

void TEmitter::emit(std::u16string& out, TMarkdownBlock& block)
{
    // (block, True) writes the block's closing text once its children are written.
    std::vector<std::pair<TMarkdownBlock*, bool>> work{{&block, false}};
    while (!work.empty()) {
        auto [b, closing] = work.back();
        work.pop_back();
        if (!closing)
            b->trimEmptyLines();
        writeBoundary(out, *b, closing);
        // A ruler writes nothing else.
        if (closing || b->FType == TBlockType::btRULER)
            continue;
        work.emplace_back(b, true);
        if (b->FLines || b->FType == TBlockType::btCODE || b->FType == TBlockType::btFENCED_CODE) {
            emitLines(out, *b);
            continue;
        }
        std::vector<TMarkdownBlock*> children;
        for (TMarkdownBlock* child = b->FBlocks.get(); child; child = child->FNext.get())
            children.push_back(child);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            work.emplace_back(*it, false);
    }
}

void TEmitter::emitLines(std::u16string& out, const TMarkdownBlock& block)
{
    switch (block.FType) {
    case TBlockType::btCODE:
    case TBlockType::btFENCED_CODE:
        emitCodeBlockLines(out, block);
        break;
    case TBlockType::btXML:
        emitVerbatimLines(out, block);
        break;
    default:
        emitParagraphLines(out, block);
        break;
    }
}

void TEmitter::emitParagraphLines(std::u16string& out, const TMarkdownBlock& block)
{
    std::u16string text;
    for (const TLine* line = block.FLines.get(); line; line = line->FNext.get()) {
        if (line != block.FLines.get())
            text += u'\n';
        if (line->FIsEmpty)
            continue;
        text += line->FValue.substr(static_cast<std::size_t>(line->FLeading),
                                    line->FValue.size() -
                                        static_cast<std::size_t>(line->FLeading + line->FTrailing));
        if (line->FTrailing > 1)
            text += u"<br />";
    }
    emitSpans(out, text);
}

void TEmitter::emitVerbatimLines(std::u16string& out, const TMarkdownBlock& block)
{
    std::u16string text;
    for (const TLine* line = block.FLines.get(); line; line = line->FNext.get()) {
        text += line->FValue.view();
        text += u'\n';
    }
    if (!FConfig.FsafeMode) {
        out += text;
        return;
    }
    // A "<" that starts no complete tag is written as "&lt;": left as it is, a browser would
    // read it with the text after it up to some later ">" as a tag whose attributes safe mode
    // never saw.
    TTagEnds ends(text);
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        if (text[i] == u'<') {
            const int end = TUtils::readXML(out, text, true, i, &ends);
            if (end < 0)
                out += u"&lt;";
            else
                i = end;
            continue;
        }
        out += text[i];
    }
}

void TEmitter::emitCodeBlockLines(std::u16string& out, const TMarkdownBlock& block)
{
    const bool indented = block.FType == TBlockType::btCODE;
    std::vector<std::u16string> lines;
    for (const TLine* line = block.FLines.get(); line; line = line->FNext.get()) {
        const std::size_t skip = indented ? std::min<std::size_t>(4, line->FValue.size()) : 0;
        lines.emplace_back(line->FIsEmpty ? std::u16string_view() : line->FValue.substr(skip));
    }
    if (FConfig.FcodeBlockEmitter) {
        FConfig.FcodeBlockEmitter->emitBlock(out, lines, block.FMeta);
        return;
    }
    for (const std::u16string& line : lines) {
        TUtils::appendCode(out, line);
        out += u'\n';
    }
}

int TEmitter::tokenAt(std::u16string_view s, int i) const
{
    const auto at = [&](int k) -> char16_t { return k >= 0 && k < static_cast<int>(s.size()) ? s[k] : u' '; };
    const char16_t c = s[i], prev = at(i - 1), next = at(i + 1), next2 = at(i + 2), next3 = at(i + 3);
    const bool ext = FuseExtensions;
    switch (c) {
    case u'!':
        return next == u'[' ? tkImage : tkNone;
    case u'&':
        return tkEntity;
    case u'*':
    case u'_': {
        const bool star = c == u'*';
        if (next == c)
            return IsSpace(prev) && IsSpace(next2) ? (star ? tkEmStar : tkEmUnderscore)
                                                   : (star ? tkStrongStar : tkStrongUnderscore);
        if (!star && ext)
            return IsLetterOrDigit(prev) && IsLetterOrDigit(next) ? tkNone : tkEmUnderscore;
        if (IsSpace(prev) && IsSpace(next))
            return tkNone;
        return star ? tkEmStar : tkEmUnderscore;
    }
    case u'`':
        return next == u'`' ? tkCodeDouble : tkCodeSingle;
    case u'[':
        return ext && next == u'[' ? tkSpecialLink : tkLink;
    case u'<':
        return ext && next == u'<' ? tkLaquo : tkHtml;
    case u'\\':
        return IsSpanEscape(next) && i + 1 < static_cast<int>(s.size()) ? tkEscape : tkNone;
    default:
        break;
    }
    if (!ext)
        return tkNone;
    switch (c) {
    case u'^':
        return prev != u'^' && next != u'^' ? tkSuper : tkNone;
    case u'"':
        if (!IsLetterOrDigit(prev) && !IsSpace(next))
            return tkLdquo;
        if (!IsSpace(prev) && !IsLetterOrDigit(next))
            return tkRdquo;
        return tkNone;
    case u'(':
        if (next == u'C' && next2 == u')')
            return tkCopy;
        if (next == u'R' && next2 == u')')
            return tkReg;
        if (next == u'T' && next2 == u'M' && next3 == u')')
            return tkTrade;
        return tkNone;
    case u'-':
        return next == u'-' ? (next2 == u'-' ? tkMdash : tkNdash) : tkNone;
    case u'.':
        return next == u'.' && next2 == u'.' ? tkHellip : tkNone;
    case u'>':
        return next == u'>' ? tkRaquo : tkNone;
    default:
        return tkNone;
    }
}

int TEmitter::readEntity(std::u16string& out, TSpanText& text, int start) const
{
    const std::u16string_view s = text.s;
    const int semicolon = text.find(&TSpanText::TFounds::semicolon, start,
                                    [](std::u16string_view t, int i) { return t[i] == u';'; });
    if (semicolon < 0 || semicolon - start < 3)
        return -1;
    const std::u16string_view name = s.substr(start + 1, semicolon - start - 1);
    bool valid = false;
    if (name[0] == u'#') {
        const bool hex = name[1] == u'x' || name[1] == u'X';
        const std::u16string_view digits = name.substr(hex ? 2 : 1);
        // Stops at the first character that is no digit: the next ";" may lie far away,
        // and every "&" before it asks again.
        const auto isDigit = [hex](char16_t c) {
            return (c >= u'0' && c <= u'9') ||
                   (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
        };
        valid = !digits.empty() && std::all_of(digits.begin(), digits.end(), isDigit);
    } else {
        valid = THTML::isEntity(s.substr(start, semicolon - start + 1));
    }
    if (!valid)
        return -1;
    out += s.substr(start, semicolon - start + 1);
    return semicolon;
}

int TEmitter::parseInlineHtml(std::u16string& out, TSpanText& text, int start) const
{
    const std::u16string_view s = text.s;
    TDecorator& d = *FConfig.Fdecorator;
    // The address from after "<" to the next ">", written as a link; -1 without a ">".
    const auto autolink = [&](int from, bool mail) {
        const int end = text.find(&TSpanText::TFounds::greater, from,
                                  [](std::u16string_view t, int i) { return t[i] == u'>'; });
        if (end < 0)
            return -1;
        const std::u16string_view address = s.substr(start + 1, end - start - 1);
        const auto append = [&] {
            if (mail)
                TUtils::appendMailto(out, address);
            else
                TUtils::appendValue(out, address);
        };
        d.openLink(out);
        out += mail ? u" href=\"mailto:" : u" href=\"";
        append();
        out += u"\">";
        append();
        d.closeLink(out);
        return end;
    };
    // The first of stops after "<"; an escaped ">" is none. Found with the text's memory of
    // the last search, so many "<" before a long run without stops cost one pass.
    const auto firstOf = [&](TSpanText::TFound TSpanText::TFounds::*kind, std::u16string_view stops) {
        return text.find(kind, start + 1, [stops](std::u16string_view t, int i) {
            return stops.find(t[i]) != std::u16string_view::npos && !(t[i] == u'>' && t[i - 1] == u'\\');
        });
    };
    const int colon = firstOf(&TSpanText::TFounds::schemeEnd, u"\n :>");
    if (colon >= 0 && s[colon] == u':' && THTML::isLinkPrefix(s.substr(start + 1, colon - start - 1)))
        if (const int end = autolink(colon, false); end >= 0)
            return end;
    const int at = firstOf(&TSpanText::TFounds::mailAt, u"\n >@");
    if (at >= 0 && s[at] == u'@')
        if (const int end = autolink(at, true); end >= 0)
            return end;
    if (start + 2 < static_cast<int>(s.size()))
        return TUtils::readXML(out, s, FConfig.FsafeMode, start, &text.tagEnds);
    return -1;
}

bool TEmitter::parseLink(TSpanText& text, int start, bool image, TLinkParse& link) const
{
    const std::u16string_view s = text.s;
    const int open = image ? start + 1 : start;
    const int close = text.matchingBracket(open);
    if (close < 0)
        return false;
    // The text is looked at only for a link that completes: an outer bracket of many nested
    // ones that forms no link must cost no pass over everything inside it.
    const std::u16string_view inner = s.substr(open + 1, close - open - 1);
    const auto implicitRef = [&] { return findLinkRefForText(inner); };
    const TLinkRef* ref = nullptr;
    int p = TUtils::skipSpaces(s, close + 1);
    const bool inlineForm = p >= 0 && s[p] == u'(';
    if (inlineForm) {
        p = TUtils::skipSpaces(s, p + 1);
        if (p < 0)
            return false;
        const bool angle = s[p] == u'<';
        const int address = angle ? p + 1 : p;
        p = text.partEnd(angle ? lpAngle : lpPlain, address);
        if (angle && p >= 0)
            ++p;
        p = p < 0 ? -1 : TUtils::skipSpaces(s, p);
        int title = -1;
        if (p >= 0 && s[p] == u'"') {
            title = p + 1;
            p = text.partEnd(lpTitle, title);
            p = p < 0 ? -1 : TUtils::skipSpaces(s, p + 1);
        }
        if (p < 0 || s[p] != u')')
            return false;
        link.end = p;
        // The link completes: only now are its parts copied, their escapes read.
        if (angle)
            TUtils::readUntil(link.address, s, address, u">");
        else
            TUtils::readMdLink(link.address, s, address);
        if (title >= 0)
            TUtils::readUntil(link.title, s, title, u"\"");
    } else if (p >= 0 && s[p] == u'[') {
        const int idEnd = text.partEnd(lpId, p + 1);
        if (idEnd < 0)
            return false;
        // An escape writes one character for two, so an id more than twice as long as any
        // reference name names none; it is not copied.
        if (static_cast<std::size_t>(idEnd - p - 1) > 2 * FLongestRefKey)
            return false;
        std::u16string id;
        TUtils::readUntil(id, s, p + 1, u"]");
        ref = id.empty() ? implicitRef() : findLinkRef(id);
        link.end = idEnd;
    } else {
        ref = implicitRef();
        link.end = close;
    }
    if (ref && !text.shared.takeReference(text.base + start, *ref, FReferenceBudget))
        ref = nullptr;
    if (ref) {
        link.address = ref->FLink;
        link.title = ref->FTitle;
        link.abbrev = ref->FIsAbbrev && !ref->FTitle.empty();
        if (link.abbrev && (image || !FuseExtensions))
            return false;
    } else if (!inlineForm) {
        return false;
    }
    if (FConfig.FsafeMode && IsUnsafeTarget(link.address))
        link.address.clear();
    link.textStart = open + 1;
    link.textLength = close - open - 1;
    if (image)
        link.text = LinkText(inner);
    return true;
}

int TEmitter::spanClose(TSpanText& text, int kind, int start) const
{
    if (const int known = text.outcome(kind, start, true); known != TSpanText::kUnknown)
        return known;
    // The spans being read, innermost last; passed: a span's positions after its first.
    struct TProbe {
        int kind = tkNone, start = 0, pos = 0;
        std::vector<int> passed;
    };
    std::vector<TProbe> probes(1);
    probes.back().kind = kind;
    probes.back().start = probes.back().pos = start;
    const std::u16string_view s = text.s;
    std::u16string scratch;
    while (true) {
        TProbe& p = probes.back();
        const bool own = p.pos > p.start;
        int result = TSpanText::kUnknown;
        if (p.pos >= static_cast<int>(s.size())) {
            result = TSpanText::kFails;
        } else if (own) {
            result = text.outcome(p.kind, p.pos, false);
        }
        if (result == TSpanText::kUnknown) {
            if (own)
                p.passed.push_back(p.pos);
            const int token = tokenAt(s, p.pos);
            if (own && Closes(p.kind, token)) {
                result = p.pos;
            } else if (const int open = OpenLength(token); open > 0) {
                const int inner = p.pos + open;
                const int known = text.outcome(token, inner, true);
                if (known == TSpanText::kUnknown) {
                    TProbe probe;
                    probe.kind = token;
                    probe.start = probe.pos = inner;
                    probes.push_back(std::move(probe));
                } else {
                    p.pos = known < 0 ? p.pos + 1 : known + CloseLength(token);
                }
                continue;
            } else {
                scratch.clear();
                TLinkParse link;
                p.pos = readConstruct(scratch, text, p.pos, token, link);
                continue;
            }
        }
        for (const int pos : p.passed)
            text.outcome(p.kind, pos, false) = result;
        text.outcome(p.kind, p.start, true) = result;
        const int done = p.kind;
        probes.pop_back();
        if (probes.empty())
            return result;
        TProbe& parent = probes.back();
        parent.pos = result < 0 ? parent.pos + 1 : result + CloseLength(done);
    }
}

int TEmitter::readConstruct(std::u16string& out, TSpanText& text, int pos, int token, TLinkParse& link) const
{
    TDecorator& d = *FConfig.Fdecorator;
    const std::u16string_view s = text.s;
    // A construct that did not complete: its first character as text.
    const auto first = [&] {
        out += s[pos];
        return pos + 1;
    };
    // A construct read up to end, or, when it did not complete, fallback in its place.
    const auto readOr = [&](int end, std::u16string_view fallback) {
        if (end >= 0)
            return end + 1;
        out += fallback;
        return pos + 1;
    };
    switch (token) {
    case tkImage:
    case tkLink: {
        if (!parseLink(text, pos, token == tkImage, link))
            return first();
        // name="value", the value escaped; an empty title is left out.
        const auto attribute = [&](std::u16string_view name, std::u16string_view value) {
            if (name == u"title" && value.empty())
                return;
            out += u' ';
            out += name;
            out += u"=\"";
            TUtils::appendValue(out, value);
            out += u'"';
        };
        if (token == tkImage) {
            d.openImage(out);
            attribute(u"src", link.address);
            attribute(u"alt", link.text);
            attribute(u"title", link.title);
            d.closeImage(out);
            return link.end + 1;
        }
        if (link.abbrev) {
            out += u"<abbr";
            attribute(u"title", link.title);
            link.after = u"</abbr>";
        } else {
            d.openLink(out);
            attribute(u"href", link.address);
            attribute(u"title", link.title);
            d.closeLink(link.after);
        }
        out += u'>';
        link.opened = true;
        return link.end + 1;
    }
    case tkEntity:
        return readOr(readEntity(out, text, pos), u"&amp;");
    case tkCodeSingle:
    case tkCodeDouble: {
        const bool twin = token == tkCodeDouble;
        const int from = pos + (twin ? 2 : 1);
        const int end = twin ? text.find(&TSpanText::TFounds::twin, from,
                                         [](std::u16string_view t, int i) {
                                             return t[i] == u'`' && TSpanText::At(t, i + 1) == u'`';
                                         })
                             : text.find(&TSpanText::TFounds::single, from, [](std::u16string_view t, int i) {
                                   return t[i] == u'`' && TSpanText::At(t, i + 1) != u'`';
                               });
        if (end < 0)
            return first();
        d.openCodeSpan(out);
        TUtils::appendCode(out, Trimmed(s.substr(from, end - from)));
        d.closeCodeSpan(out);
        return end + (twin ? 2 : 1);
    }
    case tkSpecialLink: {
        const int end = text.find(&TSpanText::TFounds::special, pos + 2, [](std::u16string_view t, int i) {
            return t[i] == u']' && TSpanText::At(t, i + 1) == u']';
        });
        if (end < 0 || !FConfig.FspecialLinkEmitter)
            return first();
        FConfig.FspecialLinkEmitter->emitSpan(out, s.substr(pos + 2, end - pos - 2));
        return end + 2;
    }
    case tkLaquo:
        out += u"&laquo;";
        return pos + 2;
    case tkHtml:
        return readOr(parseInlineHtml(out, text, pos), u"&lt;");
    case tkEscape:
        // An escaped "<" stands for the character itself, never for the start of a tag.
        if (s[pos + 1] == u'<')
            out += u"&lt;";
        else
            out += s[pos + 1];
        return pos + 2;
    case tkLdquo:
        out += u"&ldquo;";
        return pos + 1;
    case tkRdquo:
        out += u"&rdquo;";
        return pos + 1;
    case tkCopy:
        out += u"&copy;";
        return pos + 3;
    case tkReg:
        out += u"&reg;";
        return pos + 3;
    case tkTrade:
        out += u"&trade;";
        return pos + 4;
    case tkMdash:
        out += u"&mdash;";
        return pos + 3;
    case tkNdash:
        out += u"&ndash;";
        return pos + 2;
    case tkHellip:
        out += u"&hellip;";
        return pos + 3;
    case tkRaquo:
        out += u"&raquo;";
        return pos + 2;
    default:
        return first();
    }
}

void TEmitter::emitSpans(std::u16string& out, std::u16string_view source)
{
    TDecorator& d = *FConfig.Fdecorator;
    // One frame per open span or link text, all writing to out. A span opens only where
    // spanClose knows it closes, so nothing written is ever taken back.
    struct TFrame {
        int text = 0;
        int pos = 0;
        int closing = tkNone;
        int contentStart = 0;
        std::u16string after; // a link's closing element
    };
    std::vector<std::unique_ptr<TSpanText>> texts;
    TSpanText::TShared shared(source);
    texts.push_back(std::make_unique<TSpanText>(source, shared, 0, false));
    std::vector<TFrame> frames(1);
    const auto closeSpan = [&](int closing) {
        if (closing == tkStrongStar || closing == tkStrongUnderscore)
            d.closeStrong(out);
        else if (closing == tkSuper)
            d.closeSuper(out);
        else
            d.closeEmphasis(out);
    };
    while (true) {
        TFrame& f = frames.back();
        TSpanText& text = *texts[f.text];
        const std::u16string_view s = text.s;
        if (f.pos >= static_cast<int>(s.size())) {
            TFrame done = std::move(f);
            frames.pop_back();
            if (frames.empty())
                return;
            if (done.closing != tkNone) {
                // Not reached: a span opens only where it closes. Its element is closed all the same.
                closeSpan(done.closing);
                frames.back().pos = done.pos;
            } else {
                out += done.after;
                texts.pop_back();
            }
            continue;
        }
        const int pos = f.pos;
        const int token = tokenAt(s, pos);
        // A span never closes at its own start: "**" or "^^" would write an empty element
        // and lose the characters.
        if (f.closing != tkNone && pos > f.contentStart && Closes(f.closing, token)) {
            const int closing = f.closing;
            frames.pop_back();
            closeSpan(closing);
            frames.back().pos = pos + CloseLength(closing);
            continue;
        }
        if (const int open = OpenLength(token); open > 0) {
            if (spanClose(text, token, pos + open) < 0) {
                out += s[pos];
                f.pos = pos + 1;
                continue;
            }
            if (token == tkStrongStar || token == tkStrongUnderscore)
                d.openStrong(out);
            else if (token == tkSuper)
                d.openSuper(out);
            else
                d.openEmphasis(out);
            TFrame frame;
            frame.text = f.text;
            frame.closing = token;
            frame.pos = frame.contentStart = pos + open;
            frames.push_back(std::move(frame));
            continue;
        }
        TLinkParse link;
        f.pos = readConstruct(out, text, pos, token, link);
        if (!link.opened)
            continue;
        if (!shared.spacedMade) {
            shared.spaced = LinkText(source);
            shared.spacedMade = true;
        }
        const int base = text.base + link.textStart;
        texts.push_back(std::make_unique<TSpanText>(
            std::u16string_view(shared.spaced)
                .substr(static_cast<std::size_t>(base), static_cast<std::size_t>(link.textLength)),
            shared, base, true));
        TFrame frame;
        frame.text = static_cast<int>(texts.size()) - 1;
        frame.after = std::move(link.after);
        frames.push_back(std::move(frame));
    }
}
