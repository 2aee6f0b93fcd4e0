/*
 * Searches, compares, case-maps and rewrites UTF-16 text for the editor, one code unit at a time.
 * The search functions build a pattern holding an upper and a lower form of the sought text and
 * hand it to a few shared forward and backward loops; these take 1-based positions and return 0
 * for no match, while the block scanner is 0-based and returns npos. Buffer forms treat the first
 * len units of a string as the text and ignore what lies behind them. Case maps keep the length,
 * so a text can be changed where it stands. The collator is opened once and kept, and the byte
 * glyphs of the last code page are cached per thread.
 */
#include "textbuf/QXUniUtils.h"

#include "platform/CodePages.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/HeldLines.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvo {
namespace {

// Length-preserving case mapping of one code unit (simple Unicode mapping); a
// surrogate or a mapping that would leave the BMP keeps the unit as it is.
// ASCII without a branch on the letter: in text that mixes letters with other chars that
// branch is mispredicted at random, several times slower than the arithmetic.
char16_t UpperUnit(char16_t c)
{
    // The unsigned subtraction makes one test of the two bounds: 'q' gives 0x71 - 0x61 = 16, below
    // 26, and becomes 0x51; '[' lies below 'a', wraps to a huge number and stays as it is.
    if (c < 0x80)
        return static_cast<char16_t>(c - (static_cast<unsigned>(c - u'a') < 26u ? 32 : 0));
    const UChar32 u = u_toupper(c);
    return u <= 0xFFFF ? char16_t(u) : c;
}

char16_t LowerUnit(char16_t c)
{
    if (c < 0x80)
        return static_cast<char16_t>(c + (static_cast<unsigned>(c - u'A') < 26u ? 32 : 0));
    const UChar32 u = u_tolower(c);
    return u <= 0xFFFF ? char16_t(u) : c;
}

char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Maps N units at From (two bytes each, or one for chars below U+0100) to To (which may be
// From itself); true when one changed. The changes gather in a word of their own, which no
// write of a unit can alias.
template <typename Unit, typename Map> bool MapInto(const Unit* From, std::size_t N, char16_t* To, Map map)
{
    unsigned changed = 0;
    for (std::size_t i = 0; i < N; ++i) {
        // The unit is read into a local before To is written, so mapping a text onto itself reads
        // no unit already changed.
        const char16_t unit = From[i];
        const char16_t c = map(unit);
        // The XOR of the old and the new unit is zero when they agree, so OR-ing the results notes
        // a change without a branch in the loop.
        changed |= static_cast<unsigned>(c ^ unit);
        To[i] = c;
    }
    return changed != 0;
}

template <typename Map> bool MapSpans(const zelvo::HeldLines& Lines, char16_t* To, Map map)
{
    bool changed = false;
    Lines.ForEachSpan([&](const zelvo::HeldPiece& span) {
        // MapInto stands on the left of || so that it runs for every span. The other way round,
        // the first changed span would stop the later ones from being written to To. The cast to
        // unsigned char makes a byte such as 0xE9 the unit U+00E9 instead of a sign-extended
        // value.
        if (span.IsNarrow())
            changed = MapInto(reinterpret_cast<const unsigned char*>(span.narrow.data()), span.narrow.size(),
                              To, map) ||
                      changed;
        else
            changed = MapInto(span.wide.data(), span.wide.size(), To, map) || changed;
        // The spans are written one after another, so To needs room for the sizes of all of them
        // together.
        To += span.Size();
    });
    return changed;
}

template <typename Map> std::u16string MapUnits(const std::u16string& s, Map map)
{
    std::u16string r(s);
    for (auto& c : r)
        c = map(c);
    return r;
}

using Pattern = SearchPattern;

// The leftmost match starting in offset..last (1-based), or 0, skipping as far as the unit
// under the window's end allows (Horspool's rule). Units share a skip by their low byte, which
// only ever shortens a skip, so no match is stepped over; long texts are then read a pattern
// length at a time rather than unit by unit.
int ForwardSkipping(const Pattern& p, const char16_t* text, int offset, int last)
{
    const int n = p.Size();
    std::array<int, 256> skip;
    skip.fill(n);
    // Later units overwrite earlier ones with a smaller skip, so a repeated unit keeps the
    // distance from its rightmost place. The last unit is left out: its skip would be 0 and the
    // search would stand still. For "abc" the table holds 2 for 'a', 1 for 'b' and 3 for the rest.
    for (int k = 0; k < n - 1; ++k) {
        skip[p.up[static_cast<std::size_t>(k)] & 0xFF] = n - 1 - k;
        skip[p.low[static_cast<std::size_t>(k)] & 0xFF] = n - 1 - k;
    }
    const char16_t end = p.up[static_cast<std::size_t>(n - 1)],
                   endLow = p.low[static_cast<std::size_t>(n - 1)];
    for (int start = offset; start <= last;) {
        // The unit under the window's last place decides both the test and the skip. With "abc" in
        // "xxabc", start 1 sees 'a' and skips 2; start 3 sees 'c', compares the whole pattern and
        // returns 3.
        const char16_t t = text[start - 1 + n - 1];
        if ((t == end || t == endLow) && p.MatchesAt(text, start - 1, false))
            return start;
        start += skip[t & 0xFF];
    }
    return 0;
}

// The forward rule behind every forward search: text holds L units; the match
// must end by limit (<= 0: no limit); returns the 1-based start or 0.
int Forward(const Pattern& p, const char16_t* text, int L, int offset, int limit, bool wildcards)
{
    const int n = p.Size();
    // An empty pattern or a negative offset finds nothing, while offset 0 is taken as the first
    // unit.
    if (n == 0 || offset < 0)
        return 0;
    if (offset == 0)
        offset = 1;
    // The last start from which the match still ends within both limit and text. With 10 units, a
    // pattern of 3 and limit 6 it is min(4, 8) = 4, a match on units 4 to 6. A pattern longer than
    // the text makes it zero or less, which the next test turns away.
    const int last = std::min((limit > 0 ? limit : L) - n + 1, L - n + 1);
    if (last < offset)
        return 0;
    // Filling the skip table pays off when there are many starts to pass over and the pattern is
    // long enough to jump. Wildcard searches stay with the plain loop, since the table knows just
    // the pattern's own units and could jump over a place that matches by a wildcard.
    if (!wildcards && n >= 3 && last - offset >= 256)
        return ForwardSkipping(p, text, offset, last);
    const char16_t first = p.up[0], firstLow = p.low[0];
    for (int start = offset; start <= last; ++start) {
        const char16_t t = text[start - 1];
        if ((t == first || t == firstLow || (wildcards && t == u'?')) &&
            p.MatchesAt(text, start - 1, wildcards))
            return start;
    }
    return 0;
}

// Buffer forms: only the first len units are text.
int ForwardBuffer(const Pattern& p, const std::u16string& s, int len, int offset, int limit, bool wildcards)
{
    const int n = p.Size();
    // The string may be longer than its text but not shorter than len. The match also has to fit
    // between offset and len: with len 5 and a pattern of 3, offset 4 would need unit 6 and gives
    // 0.
    if (len < 0 || static_cast<int>(s.size()) < len || len < n || len < offset + n - 1)
        return 0;
    return Forward(p, s.data(), len, offset, limit, wildcards);
}

// Backward from the start first down to lower, every unit compared.
int Backward(const Pattern& p, const char16_t* text, int L, int first, int lower)
{
    const int n = p.Size();
    // A start too near the end is pulled back to the last one where the whole pattern fits, so no
    // unit behind L is read. The pattern must not be empty here; both callers turn that away
    // first.
    first = std::min(first, L - n + 1);
    for (int start = first; start >= std::max(lower, 1); --start)
        if ((text[start - 1] == p.up[0] || text[start - 1] == p.low[0]) &&
            p.MatchesAt(text, start - 1, false))
            return start;
    return 0;
}

// Backward search whose match ends at or before offset.
int BackwardEndingBy(const Pattern& p, const char16_t* text, int L, int offset, int bound)
{
    const int n = p.Size();
    if (n == 0 || offset < 0 || bound < n)
        return 0;
    // The end position becomes a start position: for a match of 3 units ending by offset 5 the
    // first start tried is 3, covering units 3 to 5.
    return Backward(p, text, L, offset - n + 1, 1);
}

} // namespace

// With both forms alike, a comparison against either form is an exact one, so the same loops serve
// exact and caseless searches.
SearchPattern SearchPattern::Exact(const std::u16string& s)
{
    return {s, s};
}

// A text unit matches when it equals the upper or the lower form at its place. Both forms have the
// length of s because the mapping is unit for unit, and the loops index the two side by side.
SearchPattern SearchPattern::NoCase(const std::u16string& s)
{
    return {MapUnits(s, UpperUnit), MapUnits(s, LowerUnit)};
}

// Folds a to z and nothing else: 'a' finds 'A', but an accented letter matches just its own case.
SearchPattern SearchPattern::AsciiNoCase(const std::u16string& s)
{
    return {MapUnits(s, AsciiUpper), MapUnits(s, AsciiLower)};
}

int SearchPattern::ForwardInBuffer(const std::u16string& s, int len, int Offset) const
{
    return ForwardBuffer(*this, s, len, Offset, 0, false);
}

int SearchPattern::BackwardInBuffer(const std::u16string& s, int len, int Offset) const
{
    if (static_cast<int>(s.size()) < len)
        return 0;
    return BackwardEndingBy(*this, s.data(), len, Offset, len);
}

namespace {

// Opened on the first call and kept for the life of the process, so a default locale changed later
// has no effect here. The result is null when ICU cannot open a collator, and callers must be
// ready for that.
const UCollator* UserCollator()
{
    static UCollator* const collator = [] {
        UErrorCode err = U_ZERO_ERROR;
        UCollator* c = ucol_open(uloc_getDefault(), &err);
        if (U_FAILURE(err))
            return static_cast<UCollator*>(nullptr);
        // With normalization on, canonically equal spellings compare as equal, such as an accented
        // letter written as one unit or as the base letter and a combining mark.
        ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &err);
        return c;
    }();
    return collator;
}

bool IsLetter(char16_t c)
{
    return u_isalpha(c);
}

// Tab expansion of text[0, len) into out; column counts output units.
int ExpandTabsInto(const char16_t* text, int len, int tabSize, char16_t fill, std::u16string& out,
                   bool& found)
{
    // A width below 1 would make the remainder below divide by zero.
    tabSize = std::max(tabSize, 1);
    out.clear();
    for (int i = 0; i < len; ++i) {
        if (text[i] == u'\t') {
            const int column = static_cast<int>(out.size());
            // A TAB fills up to the next multiple of the width, counted in units already written:
            // after "ab" at width 4 it adds 4 - 2 = 2 fill chars, at column 4 a full 4. The flag
            // is set here but not cleared, so callers reset it before the call.
            out.append(static_cast<std::size_t>(tabSize - column % tabSize), fill);
            found = true;
        } else {
            out.push_back(text[i]);
        }
    }
    return static_cast<int>(out.size());
}

// Indexed by the control char itself, so the table has to keep its 32 entries in order.
constexpr char16_t kControlGlyphs[32] = {
    0x25AB, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x25CF, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x2584, 0x21A8, 0x2191, 0x2193, 0x25A0, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

bool Displayable(char16_t c)
{
    return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0xFFFD && !(c >= 0xD800 && c <= 0xDFFF);
}

// What each byte value shows as in a code page. Every byte is converted on its
// own, so a lead byte of a double-byte page never pairs with the next value;
// a byte that gives no single visible character shows as ".".
std::array<char16_t, 256> ByteGlyphs(int codePage)
{
    std::array<char16_t, 256> glyphs{};
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        char16_t units[4] = {};
        const std::size_t n = CodePageToWideBuffer(codePage, &byte, 1, units);
        glyphs[b] = n == 1 && Displayable(units[0]) ? units[0] : u'.';
    }
    return glyphs;
}

// Keeps one table per thread, that of the page asked for last. The returned reference shows other
// glyphs once the same thread asks for another page, so it must not be held across such a call.
// Alternating between two pages converts all 256 bytes each time.
const std::array<char16_t, 256>& CachedByteGlyphs(int codePage)
{
    thread_local int cachedPage = -1;
    thread_local std::array<char16_t, 256> cached{};
    if (cachedPage != codePage) {
        cached = ByteGlyphs(codePage);
        cachedPage = codePage;
    }
    return cached;
}

// Code page 437's glyphs for 127-254, with the editor's own choices for a few.
const std::array<char16_t, 256>& OemGlyphs()
{
    static const std::array<char16_t, 256> glyphs = [] {
        auto g = ByteGlyphs(437);
        g[127] = 0x2302;
        g[225] = 0x03B2;
        g[230] = 0x03BC;
        g[248] = 0x25CB;
        g[249] = 0x25CF;
        g[250] = 0x2219;
        return g;
    }();
    return glyphs;
}

// The order of the tests settles the overlaps. With viewSpaces a no-break space becomes U+00A6
// before the OEM range, which also covers 160, can claim it. A TAB with viewTab becomes U+00BB in
// the string form and the control glyph U+25CB in the buffer form; without viewTab it gets that
// glyph under ascii and otherwise stays a TAB for a later expansion.
void SubstituteControl(char16_t& c, bool viewSpaces, bool ascii, bool viewTab, bool bufferForm)
{
    if (viewSpaces && c == u' ')
        c = 0x00B7;
    else if (viewSpaces && c == 0x00A0)
        c = 0x00A6;
    else if (!bufferForm && viewTab && c == u'\t')
        c = 0x00BB;
    else if (c < 32) {
        if (ascii || c != u'\t' || (bufferForm && viewTab))
            c = kControlGlyphs[c];
    } else if (ascii && c >= 127 && c <= 254)
        c = OemGlyphs()[c];
    else if (!ascii && c >= 128 && c <= 159)
        c = u' ';
}

void SubstituteControls(char16_t* s, int len, bool viewSpaces, bool ascii, bool viewTab, bool bufferForm)
{
    // Most of a row has nothing to substitute: it is passed a block at a time, by a test of
    // every character of the block that needs no branch (a superset of the characters that
    // change).
    const unsigned high = ascii ? 127 : 128, highSpan = ascii ? 127 : 31;
    // With viewSpaces off both values are 0, which matches nothing but NUL, and the test for c <
    // 32 catches that anyway.
    const unsigned space = viewSpaces ? u' ' : 0, noBreak = viewSpaces ? 0x00A0 : 0;
    constexpr int kBlock = 16;
    int i = 0;
    for (; i + kBlock <= len; i += kBlock) {
        unsigned any = 0;
        for (int j = 0; j < kBlock; ++j) {
            const unsigned c = s[i + j];
            // The last term is a range test by unsigned wrap: 127 to 254 under ascii, 128 to 159
            // otherwise. A char below the range, such as 65, wraps to a huge value and fails. A
            // char newly handled in SubstituteControl must be covered here too, or it would be
            // replaced just in flagged blocks and in the tail.
            any |= static_cast<unsigned>(c < 32) | static_cast<unsigned>(c == space) |
                   static_cast<unsigned>(c == noBreak) | static_cast<unsigned>(c - high <= highSpan);
        }
        if (any)
            for (int j = 0; j < kBlock; ++j)
                SubstituteControl(s[i + j], viewSpaces, ascii, viewTab, bufferForm);
    }
    for (; i < len; ++i)
        SubstituteControl(s[i], viewSpaces, ascii, viewTab, bufferForm);
}

// Returns true when it has replaced c. The caller then has to skip its other rules, which would
// otherwise take the new glyph for a char of the text.
bool ShowBreak(char16_t& c)
{
    switch (c) {
    case u'\n':
        c = 0x00AC;
        return true;
    case u'\r':
        c = 0x00A4;
        return true;
    case u'\f':
        c = 0x00B6;
        return true;
    case u'\t':
        c = 0x25CB;
        return true;
    default:
        return false;
    }
}

bool IsWhiteSpace(char16_t c)
{
    // TAB, the line breaks and U+0085 are control characters in Unicode, so the category test
    // below would miss them. Zero-width spaces are format characters and do not count as white
    // space.
    if ((c >= 9 && c <= 13) || c == 32 || c == 133 || c == 160)
        return true;
    const auto type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

int Size(const std::u16string& s)
{
    return static_cast<int>(s.size());
}

} // namespace
} // namespace zelvo

using namespace zelvo;

// --- searching -------------------------------------------------------------

int TQXUniUtils::WPosEx(const std::u16string& SubStr, const std::u16string& S, int Offset, bool bWildcards)
{
    return Forward(Pattern::Exact(SubStr), S.data(), Size(S), Offset, 0, bWildcards);
}

int TQXUniUtils::WPosEx(char16_t ch, const std::u16string& S, int Offset, bool)
{
    return Forward(Pattern::Exact(std::u16string(1, ch)), S.data(), Size(S), Offset, 0, false);
}

int PosExWildcards(const std::u16string& SubStr, const std::u16string& S, int Offset, bool bWildcards)
{
    return TQXUniUtils::WPosEx(SubStr, S, Offset, bWildcards);
}

// index is the first start tried and max the last unit the match may end on, both 1-based; a max
// of zero or less sets no limit.
int TQXUniUtils::WTextPos(const std::u16string& sub, const std::u16string& s, int index, int max,
                          bool bLowerCase)
{
    const Pattern p = bLowerCase ? Pattern::NoCase(sub) : Pattern::Exact(sub);
    return Forward(p, s.data(), Size(s), index, max, false);
}

int WTextPosEx(const std::u16string& SubStr, const std::u16string& S, int Offset, int Max, bool bNoCase)
{
    return TQXUniUtils::WTextPos(SubStr, S, Offset, Max, bNoCase);
}

int TQXUniUtils::WTextPos(const std::u16string& sub, const std::u16string& s, int len, int index, int max,
                          bool bLowerCase)
{
    const Pattern p = bLowerCase ? Pattern::NoCase(sub) : Pattern::Exact(sub);
    return ForwardBuffer(p, s, len, index, max, false);
}

int TQXUniUtils::WNCPosEx(const std::u16string& SubStr, const std::u16string& S, int Offset)
{
    return Forward(Pattern::NoCase(SubStr), S.data(), Size(S), Offset, 0, false);
}

int WNCPos(const std::u16string& SubStr, const std::u16string& S, int Offset)
{
    return TQXUniUtils::WNCPosEx(SubStr, S, Offset);
}

// Unlike WNCPos this folds ASCII letters alone, so the two can give different answers for text
// with accented or non-Latin letters.
int NCPos(const std::u16string& SubStr, const std::u16string& S, int Offset)
{
    return Forward(Pattern::AsciiNoCase(SubStr), S.data(), Size(S), Offset, 0, false);
}

int WNCCharPos(char16_t ch, const std::u16string& S, int Offset)
{
    return TQXUniUtils::WNCPosEx(std::u16string(1, ch), S, Offset);
}

namespace zelvo {
namespace {

// Bit k set where unit k of the sixteen bytes at At equals A or B (one bit a unit).
template <typename Unit> unsigned EitherMask(const Unit* At, Unit A, Unit B)
{
#if defined(__SSE2__)
    // The load needs no alignment, but all sixteen bytes from At must be readable; ScanFor's loop
    // bound sees to that.
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
    if constexpr (sizeof(Unit) == 1) {
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(A))),
                                          _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(B))));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
    } else {
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(block, _mm_set1_epi16(static_cast<short>(A))),
                                          _mm_cmpeq_epi16(block, _mm_set1_epi16(static_cast<short>(B))));
        // Two equal bits a unit: pack every other one.
        const __m128i packed = _mm_packs_epi16(hits, _mm_setzero_si128());
        // A hit of 0xFFFF is -1 and packs to the byte 0xFF. The eight packed units fill the low
        // half and zeros the high half, so bit k again stands for unit k.
        return static_cast<unsigned>(_mm_movemask_epi8(packed)) & 0xFFu;
    }
#else
    unsigned mask = 0;
    for (unsigned k = 0; k < 16 / sizeof(Unit); ++k)
        mask |= unsigned(At[k] == A || At[k] == B) << k;
    return mask;
#endif
}

template <typename Unit>
bool UnitsMatchAt(const Unit* Text, const std::basic_string<Unit>& Up, const std::basic_string<Unit>& Low)
{
    for (std::size_t k = 0; k < Up.size(); ++k)
        if (Text[k] != Up[k] && Text[k] != Low[k])
            return false;
    return true;
}

template <typename Unit>
std::size_t ScanFor(std::basic_string_view<Unit> Text, std::size_t From, const std::basic_string<Unit>& Up,
                    const std::basic_string<Unit>& Low)
{
    const std::size_t n = Up.size();
    // The sizes are compared before the subtraction, which is unsigned and would wrap for a text
    // shorter than the pattern.
    if (n == 0 || Text.size() < n || From > Text.size() - n)
        return std::basic_string_view<Unit>::npos;
    const std::size_t last = Text.size() - n; // the last start
    const Unit* text = Text.data();
    const Unit firstUp = Up.front(), firstLow = Low.front(), endUp = Up.back(), endLow = Low.back();
    constexpr std::size_t lanes = 16 / sizeof(Unit);
    std::size_t start = From;
    // A block of starts: their first units and their last ones, both within Text.
    for (; start + lanes - 1 <= last; start += lanes) {
        // A start stays a candidate when both its first and its last unit fit, which leaves few
        // full comparisons. The second load ends at start + lanes - 1 + n - 1, at most the text's
        // last unit. With 20 two-byte units and a pattern of 3 the last start is 17: blocks run at
        // 0 and 8, and the loop below tries 16 and 17.
        unsigned mask =
            EitherMask(text + start, firstUp, firstLow) & EitherMask(text + start + n - 1, endUp, endLow);
        // Candidates are taken from the lowest bit up, so the first full match is the leftmost
        // one. Clearing the lowest set bit turns 0110 into 0100, moving from start + 1 to start +
        // 2.
        while (mask != 0) {
            const std::size_t at = start + static_cast<std::size_t>(std::countr_zero(mask));
            if (UnitsMatchAt(text + at, Up, Low))
                return at;
            mask &= mask - 1;
        }
    }
    for (; start <= last; ++start)
        if ((text[start] == firstUp || text[start] == firstLow) && UnitsMatchAt(text + start, Up, Low))
            return start;
    return std::basic_string_view<Unit>::npos;
}

// The unit as a byte, where it is one.
bool AsByte(char16_t Unit, char& Byte)
{
    Byte = static_cast<char>(static_cast<unsigned char>(Unit));
    return Unit < 0x100;
}

} // namespace

// Prepares byte forms of the pattern for text held one byte a char. When neither case of some unit
// fits a byte, no such text can match, and the byte forms are left empty as the sign of that.
PatternScan::PatternScan(const SearchPattern& Pattern) : up_(Pattern.up), low_(Pattern.low)
{
    narrowUp_.resize(up_.size());
    narrowLow_.resize(up_.size());
    for (std::size_t k = 0; k < up_.size(); ++k) {
        char u, l;
        const bool hasUp = AsByte(up_[k], u), hasLow = AsByte(low_[k], l);
        if (!hasUp && !hasLow) {
            narrowUp_.clear();
            narrowLow_.clear();
            return;
        }
        // When one case alone fits a byte it stands in for the other: U+00FF has the upper form
        // U+0178, so both byte forms hold 0xFF. Wide and narrow searches then agree on text that
        // either can hold.
        narrowUp_[k] = hasUp ? u : l;
        narrowLow_[k] = hasLow ? l : u;
    }
}

std::size_t PatternScan::Find(std::u16string_view Text, std::size_t From) const
{
    return ScanFor(Text, From, up_, low_);
}

// Empty byte forms mean that the pattern is empty or has a unit no byte can hold; either way there
// is nothing to find.
std::size_t PatternScan::Find(std::string_view Narrow, std::size_t From) const
{
    if (narrowUp_.empty())
        return std::string_view::npos;
    return ScanFor(Narrow, From, narrowUp_, narrowLow_);
}

} // namespace zelvo

int TQXUniUtils::WPosExBuffer(const std::u16string& SubStr, const std::u16string& s, int len, int Offset,
                              bool bWildcards)
{
    return ForwardBuffer(Pattern::Exact(SubStr), s, len, Offset, 0, bWildcards);
}

int TQXUniUtils::WPosExBuffer(char16_t ch, const std::u16string& s, int len, int Offset, bool)
{
    return ForwardBuffer(Pattern::Exact(std::u16string(1, ch)), s, len, Offset, len, false);
}

int TQXUniUtils::WNCPosExBuffer(const std::u16string& SubStr, const std::u16string& S, int len, int Offset)
{
    return Pattern::NoCase(SubStr).ForwardInBuffer(S, len, Offset);
}

// Offset is the highest start tried and Min the lowest, whereas WNCRPosEx takes the offset as the
// place where the match must end. Looking for "ab" in "abab" from 3, this returns 3 and WNCRPosEx
// returns 1. A Min outside the text counts as 1.
int WRPosEx(const std::u16string& SubStr, const std::u16string& S, int Offset, int Min)
{
    if (SubStr.empty())
        return 0;
    const int lower = Min >= 1 && Min <= Size(S) ? Min : 1;
    return Backward(Pattern::Exact(SubStr), S.data(), Size(S), Offset, lower);
}

int WRPos(const std::u16string& SubStr, const std::u16string& S)
{
    return WRPosEx(SubStr, S, Size(S), 0);
}

int WNCRPosEx(const std::u16string& SubStr, const std::u16string& S, int Offset, int Max)
{
    return BackwardEndingBy(Pattern::NoCase(SubStr), S.data(), Size(S), Offset, Max > 0 ? Max : Size(S));
}

int TQXUniUtils::WRPosExBuffer(const std::u16string& SubStr, const std::u16string& S, int len, int Offset)
{
    return Pattern::Exact(SubStr).BackwardInBuffer(S, len, Offset);
}

int TQXUniUtils::WNCRPosExBuffer(const std::u16string& SubStr, const std::u16string& S, int len, int Offset)
{
    return Pattern::NoCase(SubStr).BackwardInBuffer(S, len, Offset);
}

int TQXUniUtils::WPosLFCR(const std::u16string& S, int Offset, int& len)
{
    len = 0;
    if (Offset < 0 || Offset > Size(S))
        return 0;
    for (int i = std::max(Offset, 1); i <= Size(S); ++i) {
        const char16_t c = S[i - 1];
        if (c == u'\r' || c == u'\n') {
            // i is 1-based, so S[i] is the unit after the one found, and the size test keeps that
            // look-ahead inside the text. In "a\r\nb" a search from 1 gives position 2 with len 2;
            // one from 3 starts on the LF and gives 3 with len 1.
            len = c == u'\r' && i < Size(S) && S[i] == u'\n' ? 2 : 1;
            return i;
        }
    }
    return 0;
}

int TQXUniUtils::WCountStringsInString(const std::u16string& sub, const std::u16string& s)
{
    if (sub.empty())
        return 0;
    int count = 0;
    // The search goes on behind each match, so overlapping ones are not counted: "aa" in "aaaaa"
    // is found at 1 and 3, which makes 2.
    for (int pos = WPosEx(sub, s, 1, false); pos > 0; pos = WPosEx(sub, s, pos + Size(sub), false))
        ++count;
    return count;
}

int WIndexOfStr(const std::u16string& S, std::span<const std::u16string> Strings, int High)
{
    // High is the last index to look at, not a count; it is cut to the list, and a negative one
    // gives -1. Equality is the collator's, so items with different units can be equal; without a
    // collator the units must agree exactly.
    const int last = std::min(High, static_cast<int>(Strings.size()) - 1);
    const UCollator* collator = UserCollator();
    for (int i = 0; i <= last; ++i) {
        const auto& item = Strings[static_cast<std::size_t>(i)];
        const bool equal =
            collator ? ucol_strcoll(collator, reinterpret_cast<const UChar*>(S.data()), Size(S),
                                    reinterpret_cast<const UChar*>(item.data()), Size(item)) == UCOL_EQUAL
                     : S == item;
        if (equal)
            return i;
    }
    return -1;
}

// --- comparing and case ----------------------------------------------------

bool WideStrLComp(const char16_t* P1, const char16_t* P2, int Count, bool bCase)
{
    if (!P1 || !P2)
        return !P1 && !P2;
    for (int i = 0; i < Count; ++i)
        if (bCase ? P1[i] != P2[i] : LowerUnit(P1[i]) != LowerUnit(P2[i]))
            return false;
    return true;
}

bool TQXUniUtils::QXWStrLComp(const char16_t* P1, const char16_t* P2, int Len, bool bCase)
{
    if (bCase || !P1 || !P2)
        return WideStrLComp(P1, P2, Len, true);
    // Just P1's unit is mapped: P2 may hold that unit itself or its lower or upper form.
    for (int i = 0; i < Len; ++i)
        if (P2[i] != P1[i] && P2[i] != LowerUnit(P1[i]) && P2[i] != UpperUnit(P1[i]))
            return false;
    return true;
}

// Two empty strings count as different here, so a caller for whom they are equal has to test for
// that itself.
bool TQXUniUtils::QXWideStrComp(const std::u16string& s1, const std::u16string& s2)
{
    return !s1.empty() && s1 == s2;
}

bool TQXUniUtils::CompInStrings(const std::u16string& s1, const std::u16string& s2, int Index, int len,
                                bool bCase)
{
    // The len units from Index (1-based) must lie inside both strings; a range
    // that ends on the last unit is inside.
    if (Index < 1 || len < 0 || Size(s1) < Index + len - 1 || Size(s2) < Index + len - 1)
        return false;
    return WideStrLComp(s1.data() + Index - 1, s2.data() + Index - 1, len, bCase);
}

std::u16string TQXUniUtils::QXWideLowercase(const std::u16string& s)
{
    std::u16string r(s);
    ChangeCaseInPlace(r.data(), r.size(), CaseChange::Lower);
    return r;
}

std::u16string TQXUniUtils::QXWideUppercase(const std::u16string& s)
{
    std::u16string r(s);
    ChangeCaseInPlace(r.data(), r.size(), CaseChange::Upper);
    return r;
}

std::u16string TQXUniUtils::QXWideInvertCase(const std::u16string& s)
{
    std::u16string r(s);
    ChangeCaseInPlace(r.data(), r.size(), CaseChange::Invert);
    return r;
}

namespace {

// Run with the map of the change, a lambda of its own type for each change: the map is
// compiled into the loop that Run makes of it, not called.
template <typename Run> bool WithCaseMap(TQXUniUtils::CaseChange Change, Run run)
{
    switch (Change) {
    case TQXUniUtils::CaseChange::Upper:
        return run([](char16_t c) { return UpperUnit(c); });
    case TQXUniUtils::CaseChange::Lower:
        return run([](char16_t c) { return LowerUnit(c); });
    case TQXUniUtils::CaseChange::Invert:
        // A unit that is not upper case goes through the upper map, which leaves digits and signs
        // alone, so a second test for lower case is not needed.
        return run([](char16_t c) { return u_isupper(c) ? LowerUnit(c) : UpperUnit(c); });
    }
    return false;
}

} // namespace

// The length cannot change, so a letter whose upper form needs two units stays: "straße" becomes
// "STRAßE". The result tells whether a unit differs from before.
bool TQXUniUtils::ChangeCaseInPlace(char16_t* P, std::size_t N, CaseChange Change)
{
    return WithCaseMap(Change, [&](auto map) { return MapInto(P, N, P, map); });
}

bool TQXUniUtils::ChangeCaseSpans(const zelvo::HeldLines& Lines, char16_t* To, CaseChange Change)
{
    return WithCaseMap(Change, [&](auto map) { return MapSpans(Lines, To, map); });
}

void TQXUniUtils::MatchCase(const std::u16string& sFind, std::u16string& sReplace)
{
    std::size_t i = 0, j = 0;
    bool lastUpper = false;
    while (i < sFind.size() && j < sReplace.size()) {
        const char16_t f = sFind[i];
        char16_t& r = sReplace[j];
        // Letters and other chars are kept in step, so that parts divided alike line up. With
        // "foo-Bar" and "x-y", 'x' pairs with 'f', the cursor in sFind passes "oo" until both
        // stand on '-', then 'y' meets 'B' and the result is "x-Y".
        if (!IsLetter(r) && IsLetter(f)) {
            ++i;
        } else if (IsLetter(r) && !IsLetter(f)) {
            // The replacement's part is longer than the one in sFind, so its extra letters take
            // the case of the last letter paired.
            r = lastUpper ? UpperUnit(r) : LowerUnit(r);
            ++j;
        } else {
            if (u_isupper(f) && u_islower(r)) {
                r = UpperUnit(r);
                lastUpper = true;
            } else if (u_islower(f) && u_isupper(r)) {
                r = LowerUnit(r);
                lastUpper = false;
            } else {
                lastUpper = u_isupper(f);
            }
            ++i;
            ++j;
        }
    }
    // With sFind used up, the letters left over go on in the last case: "Foo" turns "barbar" into
    // "Barbar", "FOO" turns it into "BARBAR". The first char that is no letter ends this.
    if (i >= sFind.size())
        for (; j < sReplace.size() && IsLetter(sReplace[j]); ++j)
            sReplace[j] = lastUpper ? UpperUnit(sReplace[j]) : LowerUnit(sReplace[j]);
}

std::u16string TQXUniUtils::WStringReplace(const std::u16string& S, const std::u16string& Search,
                                           const std::u16string& Replace, TReplaceFlags Flags)
{
    // Matching is exact whatever the flags say; the whole string is text, NULs included.
    if (S.empty() || Search.empty() || Search.size() > S.size())
        return S;
    std::u16string out;
    // An upper bound, so the appends below need no second allocation: 10 units with a search text
    // of 2 and a replacement of 3 reserve 3 * 6 = 18, and the result has at most 15.
    out.reserve(Replace.size() > Search.size() ? Replace.size() * (S.size() / Search.size() + 1) : S.size());
    std::size_t from = 0;
    for (std::size_t at = S.find(Search); at != std::u16string::npos; at = S.find(Search, from)) {
        out.append(S, from, at - from);
        out += Replace;
        // The search goes on in S behind the match, not in the output, so a replacement that
        // contains the search text is not replaced again.
        from = at + Search.size();
        if (!(Flags & rfReplaceAll))
            break;
    }
    out.append(S, from, std::u16string::npos);
    return out;
}

// Gives one part more than there are separators, empty ones included: "a,,b" at "," is "a", "" and
// "b", and an empty S is one empty part. The separator needs at least one unit, since the search
// moves on by its length.
std::vector<std::u16string> WSplitAt(const std::u16string& S, std::u16string_view Separator)
{
    std::vector<std::u16string> parts;
    size_t from = 0;
    for (size_t at = S.find(Separator); at != std::u16string::npos; at = S.find(Separator, from)) {
        parts.push_back(S.substr(from, at - from));
        from = at + Separator.size();
    }
    parts.push_back(S.substr(from));
    return parts;
}

std::vector<std::u16string> WSplitAtCrLf(const std::u16string& S)
{
    return WSplitAt(S, u"\r\n");
}

// --- tabs and spaces -------------------------------------------------------

std::u16string WExpandTabs(const std::u16string& S, int TabSize, bool& bFound, char16_t FillChar)
{
    bFound = false;
    std::u16string out;
    out.reserve(S.size() + 10);
    ExpandTabsInto(S.data(), Size(S), TabSize, FillChar, out, bFound);
    return out;
}

std::u16string TQXUniUtils::WConvertTabToSpace(const std::u16string& S, int TabSize, bool& bChanged,
                                               char16_t SpaceChar)
{
    return WExpandTabs(S, TabSize, bChanged, SpaceChar);
}

// Expands the first len units of S within S and returns the new text length; S's own size is the
// buffer's, not the text's. ST must be another string, as it is cleared before S is read.
int TQXUniUtils::WConvertTabToSpaceB(std::u16string& S, std::u16string& ST, int len, int TabSize,
                                     bool& bChanged, char16_t SpaceChar)
{
    bChanged = false;
    len = std::min(len, Size(S));
    if (len <= 0)
        return 0;
    if (std::find(S.begin(), S.begin() + len, u'\t') == S.begin() + len)
        return len;
    // The work string keeps its capacity between calls, so a row expands
    // without allocating once the buffers have grown.
    const int newLen = ExpandTabsInto(S.data(), len, TabSize, SpaceChar, ST, bChanged);
    // The buffer grows when the text would fill it exactly as well, so at least one unit is left
    // behind the text. "a\tb" at width 4 becomes 5 units, and a buffer of 3 grows to 205, so later
    // rows seldom need to grow it again.
    if (Size(S) <= newLen)
        S.resize(static_cast<std::size_t>(newLen) + 200);
    std::copy_n(ST.data(), newLen, S.data());
    return newLen;
}

std::u16string TQXUniUtils::WConvertSpaceToTab(const std::u16string& S, int TabSize, bool bLeading,
                                               bool& bChanged)
{
    bChanged = false;
    TabSize = std::max(TabSize, 1);
    if (S.empty())
        return S;
    bool expanded = false;
    // With the TABs expanded, the index of a char is its column, and the tab stops can be worked
    // out from p alone.
    const std::u16string E = WConvertTabToSpace(S, TabSize, expanded, u' ');
    if (Size(E) < TabSize)
        return S;
    int end = Size(E);
    if (bLeading) {
        // Conversion ends at the first char that is no space. When there is none, npos becomes -1
        // and the whole line counts as leading.
        end = static_cast<int>(E.find_first_not_of(u' '));
        if (end < 0)
            end = Size(E);
        if (end == 0)
            return S;
    }
    std::u16string out;
    out.reserve(E.size());
    int p = 0;
    bool replaced = false;
    while (p < end) {
        if (E[p] != u' ') {
            out.push_back(E[p++]);
            continue;
        }
        // d is the distance to the next tab stop, and a TAB is written when all of it is spaces.
        // At width 4, "ab  cd" has d = 2 at column 2 and becomes "ab\tcd"; in "abc d" the space at
        // column 3 has d = 1 and stays, as a TAB would save nothing.
        const int d = TabSize - p % TabSize;
        if (d > 1 && p + d <= end &&
            std::all_of(E.begin() + p, E.begin() + p + d, [](char16_t c) { return c == u' '; })) {
            out.push_back(u'\t');
            replaced = true;
            p += d;
        } else {
            out.push_back(u' ');
            ++p;
        }
    }
    out.append(E, static_cast<std::size_t>(p), std::u16string::npos);
    // Returning S, not the expanded text, keeps the line's own TABs when no run of spaces could be
    // replaced.
    if (!replaced)
        return S;
    // A line that had its TABs already comes out as it was: "\tx" is expanded and then rebuilt the
    // same, which is no change. Neither text is empty here, so the comparison's rule for empty
    // strings does not matter.
    bChanged = !QXWideStrComp(out, S);
    return out;
}

int TQXUniUtils::WCalcTabs(const std::u16string& s)
{
    return static_cast<int>(std::count(s.begin(), s.end(), u'\t'));
}

// The number of breaks plus one, with CR LF as a single break: an empty text has 1 line,
// "a\r\nb\n" has 3.
int TQXUniUtils::WCalcLines(const std::u16string& s)
{
    int lines = 1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r') {
            ++lines;
            if (i + 1 < s.size() && s[i + 1] == u'\n')
                ++i;
        } else if (s[i] == u'\n') {
            ++lines;
        }
    }
    return lines;
}

// --- display substitution --------------------------------------------------

void WSubstituteControlChars(std::u16string& S, bool bViewSpaces, bool bAscii, bool bViewTab)
{
    SubstituteControls(S.data(), Size(S), bViewSpaces, bAscii, bViewTab, false);
}

void TQXUniUtils::WSubstituteControlCharsB(std::u16string& s, int len, bool bViewSpaces, bool bAscii,
                                           bool bViewTab)
{
    SubstituteControls(s.data(), std::min(len, Size(s)), bViewSpaces, bAscii, bViewTab, true);
}

void WSubstituteControlCharsCP(std::u16string& S, bool bShowBreaks, int CodePage)
{
    // Code page 0 is the hex view's character column: a glyph per byte, so the legacy page
    // of the user's language, not the locale's character set (UTF-8 has no glyph for a
    // byte alone).
    const auto& glyphs = CachedByteGlyphs(CodePage == 0 ? zelvo::LegacySingleByteCodePage() : CodePage);
    for (auto& c : S) {
        // The break signs have to be left out of the rules below: U+00AC, put in for LF, lies
        // between 127 and 255 and would be looked up again as a byte of the code page.
        if (bShowBreaks && ShowBreak(c))
            continue;
        if (c == 0 && CodePage == 0)
            c = u'.';
        else if (c == 26)
            c = u'.';
        else if (c < 32)
            c = kControlGlyphs[c];
        else if (c >= 127 && c <= 255)
            c = glyphs[c];
    }
}

void WSubstituteControlChars1252(std::u16string& S, bool bShowBreaks)
{
    const auto& glyphs = CachedByteGlyphs(1252);
    for (auto& c : S) {
        if (bShowBreaks && ShowBreak(c))
            continue;
        if (c < 32 || c == 127)
            c = u'.';
        else if (c >= 128 && c <= 159)
            c = glyphs[c];
    }
}

// TABs stay, but CR and LF count as white space and are replaced as well. Nothing happens for a
// negative len.
void TQXUniUtils::WSubstituteWhiteSpace(std::u16string& s, int len, char16_t cr)
{
    const int n = std::min(len, Size(s));
    for (int i = 0; i < n; ++i)
        if (s[i] != u'\t' && IsWhiteSpace(s[i]))
            s[i] = cr;
}

bool WIsWhiteSpace(char16_t c)
{
    return IsWhiteSpace(c);
}

// Cuts every unit up to U+0020, control chars and NUL included, but keeps a no-break space, which
// WRemoveTrailing cuts. The result is a view into the caller's text and lasts no longer than that
// text.
std::u16string_view WTrim(std::u16string_view S)
{
    size_t first = 0, end = S.size();
    while (first < end && S[first] <= u' ')
        ++first;
    while (end > first && S[end - 1] <= u' ')
        --end;
    return S.substr(first, end - first);
}

std::u16string WDecimal(long long Value)
{
    const std::string digits = std::to_string(Value);
    return std::u16string(digits.begin(), digits.end());
}

void WReplaceChar(std::u16string& S, char16_t From, char16_t To)
{
    std::replace(S.begin(), S.end(), From, To);
}

void WReplaceLeadingChar(std::u16string& S, char16_t From, char16_t To)
{
    for (auto& c : S) {
        if (c != From)
            break;
        c = To;
    }
}

// --- small helpers ---------------------------------------------------------

std::u16string TQXUniUtils::WRemoveTrailing(const std::u16string& s, bool& bChanged)
{
    std::size_t end = s.size();
    // Cuts control chars, spaces and no-break spaces; other Unicode spaces such as U+3000 stay. A
    // line of nothing else comes back empty and changed.
    while (end > 0 && (s[end - 1] < 33 || s[end - 1] == 0x00A0))
        --end;
    bChanged = end != s.size();
    return s.substr(0, end);
}

std::u16string TQXUniUtils::WRemoveZeroWidthSpaces(const std::u16string& S, bool& bChanged)
{
    std::u16string out;
    out.reserve(S.size());
    for (char16_t c : S)
        if (c != 0x200B && c != 0x200C && c != 0x200D && c != 0xFEFF)
            out.push_back(c);
    // Units are dropped but not altered, so a difference in size is enough to tell a change.
    bChanged = out.size() != S.size();
    return out;
}

bool TQXUniUtils::IsAnsi(const std::u16string& w, int len)
{
    const int n = std::min(len, Size(w));
    // A negative len is taken as 0, and an empty range gives true. Control chars pass here, while
    // IsStringAnsi refuses them, TAB and line breaks included.
    return std::all_of(w.begin(), w.begin() + std::max(n, 0), [](char16_t c) { return c < 256; });
}

bool TQXUniUtils::IsStringAnsi(const std::u16string& w)
{
    return std::all_of(w.begin(), w.end(), [](char16_t c) { return c >= 32 && c <= 255; });
}

bool TQXUniUtils::IsAlphaNumeric(const std::u16string& w)
{
    // One fitting unit is enough, and a space or TAB counts as one; an empty string gives false.
    return std::any_of(w.begin(), w.end(), [](char16_t c) {
        return c == u'\t' || c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
               (c >= u'A' && c <= u'Z');
    });
}

std::u16string TQXUniUtils::WBCopy(const std::u16string& S, int index, int len)
{
    // An index below 1 becomes 1 without shortening len, and a len past the end is cut there:
    // "abcd" from 3 for 5 units gives "cd".
    index = std::max(index, 1);
    if (Size(S) < index || len <= 0)
        return {};
    return S.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(len));
}

void TQXUniUtils::StrRemoveRight(std::u16string& s, int len)
{
    // len is the number of units kept, not removed. Zero, a negative number or more than the
    // string holds leaves it alone.
    if (len > 0 && len <= Size(s))
        s.resize(static_cast<std::size_t>(len));
}

void WSetLength(std::u16string& S, int Count)
{
    if (Count > 0)
        S.resize(static_cast<std::size_t>(Count));
}

void TQXUniUtils::FillWideChar(char16_t* Buffer, int Count, char16_t Value)
{
    if (Count > 0)
        std::fill_n(Buffer, Count, Value);
}

void TQXUniUtils::WMove(const char16_t* Source, char16_t* Dest, int Count)
{
    // memmove allows the two ranges to overlap, as they do when chars shift within one buffer.
    // Count is in units, so it is turned into bytes here.
    if (Count > 0)
        std::memmove(Dest, Source, static_cast<std::size_t>(Count) * sizeof(char16_t));
}

void WMoveChars(const char16_t* Source, char16_t* Dest, int Count)
{
    TQXUniUtils::WMove(Source, Dest, Count);
}

// --- the UTF-8 test --------------------------------------------------------

bool IsTextUTF8(std::string_view S, bool& IsAscii)
{
    // A prefix of 50000 bytes decides for long data. Below two bytes there is no pair to look at;
    // the result is false and IsAscii keeps the caller's value.
    const std::size_t window = std::min<std::size_t>(S.size(), 50000);
    if (window < 2)
        return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(S[i]); };
    std::size_t lead = 0, ascii = 0;
    bool highBit = false;
    for (std::size_t i = 1; i < window; ++i) {
        const unsigned char prev = byte(i - 1), cur = byte(i);
        highBit |= cur >= 0x80;
        // Continuation bytes are counted by what stands before them: in C3 A9 the A9 follows a
        // lead byte and speaks for UTF-8, after an 'a' it speaks against. In E2 82 AC the 82
        // counts for it, and AC, behind another continuation byte, counts for neither.
        if ((cur & 0xC0) == 0x80) {
            if ((prev & 0xC0) == 0xC0)
                ++lead;
            else if (prev < 0x80)
                ++ascii;
        }
    }
    IsAscii = lead == ascii && !highBit;
    // Plain ASCII has no such pairs, 0 against 0, so it returns false with IsAscii set; a caller
    // has to look at both results.
    if (lead <= ascii)
        return false;
    for (std::size_t i = 0; i < window;) {
        const unsigned char b = byte(i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // A continuation byte where a character should begin, or FE or FF, cannot occur in UTF-8
        // and ends the test.
        if ((b & 0xC0) == 0x80 || b >= 0xFE)
            return false;
        // The lead byte gives the number of bytes to follow: C3 asks for 1, E2 for 2, F0 for 3.
        // The shape alone is tested, so the long forms with F8 and FC leads pass too.
        const std::size_t follow = b >= 0xFC ? 5 : b >= 0xF8 ? 4 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        // A sequence the window limit cuts is judged on the bytes beyond the
        // window; only the end of the data itself leaves it incomplete.
        for (std::size_t k = 1; k <= follow; ++k)
            if (i + k >= S.size() || (byte(i + k) & 0xC0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}
