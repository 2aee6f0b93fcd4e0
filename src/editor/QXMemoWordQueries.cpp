// Read-only queries of the words and tokens around a position.
#include "editor/QXMemo.h"

#include "editor/CharClasses.h"
#include "editor/HexViewCommands.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <string>

// Answers what word, token or code fragment lies at a row and column by walking outward from that
// column until a stop character, within one row. Most queries use the caret (FCurX, FCurY), check
// it against FLines, scan, and return a copy of the piece; they differ mainly in their stop sets
// and in whether they look both ways or only left. Ranges are 0-based with an exclusive end, while
// the completion queries further down also use 1-based positions. Some queries change state:
// several pull a caret below the last row up to it through SetCurY, and the bSetSelection variants
// also select what they found.
std::u16string TQXCustomMemo::TokenAtXY(int x, int Y, bool bSymbolBoundary)
{
    if (FClosing || x < 0 || Y < 0 || Y >= FLines->Count())
        return {};
    const std::u16string row = FLines->Get(Y);
    const int len = static_cast<int>(row.size());
    if (x >= len)
        return {};
    auto boundary = [&](int i) {
        const char16_t c = row[static_cast<std::size_t>(i)];
        return bSymbolBoundary ? IsSymbolBoundary(c) : IsWordDelimiter(c);
    };
    // On a boundary there is no token: callers that want the word just left of the caret ask
    // again one column to the left.
    if (boundary(x))
        return {};
    int start = x, end = x + 1;
    while (start > 0 && !boundary(start - 1))
        --start;
    while (end < len && !boundary(end))
        ++end;
    // Anything at or below the space that the boundary test let through, control characters
    // included, is trimmed at both ends; a run of nothing else gives an empty string.
    while (start < end && row[static_cast<std::size_t>(start)] <= u' ')
        ++start;
    while (end > start && row[static_cast<std::size_t>(end - 1)] <= u' ')
        --end;
    return row.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::u16string TQXCustomMemo::TokenAtCursor()
{
    return TokenAtXY(FCurX, FCurY, false);
}

char16_t TQXCustomMemo::CharAtCursor() const
{
    return FLines->GetCharAt(FCurY, FCurX);
}

char16_t TQXCustomMemo::CharAtPosX(int x) const
{
    return FLines->GetCharAt(FCurY, x);
}

// Returns a code point or UTF-16 unit when the caret is on a character. Negative results describe
// the rest: -1 for no valid position or the end of the last row, -13 for a lone CR, -10 for a lone
// LF. In the hex view the hex commands answer instead, before the caret is checked.
int TQXCustomMemo::CharValueAtCursor() const
{
    if (FHexView && FHexCommands)
        return FHexCommands->CharValueAtCursor();
    if (FCurX < 0 || FCurY < 0 || FCurY >= FLines->Count())
        return -1;
    const std::u16string_view row = FLines->View(FCurY);
    if (FCurX < static_cast<int>(row.size())) {
        // For the units D83D DE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600. With the caret on
        // the second unit of a pair, or on an unpaired one, the raw unit is returned.
        const auto x = static_cast<std::size_t>(FCurX);
        // A character outside the basic plane is its code point, not the first of its two units.
        if (x + 1 < row.size() && row[x] >= 0xD800 && row[x] <= 0xDBFF && row[x + 1] >= 0xDC00 &&
            row[x + 1] <= 0xDFFF)
            return 0x10000 + ((row[x] - 0xD800) << 10) + (row[x + 1] - 0xDC00);
        return row[x];
    }
    if (FCurY + 1 >= FLines->Count())
        return -1;
    // The break that ends a row is stored on the row after it. Read, not taken for writing:
    // a row given its own attribute cuts back the indexes of row starts from it.
    const TAttribute& next = FLines->ReadLineAttribute(FCurY + 1);
    const bool cr = next.LinefeedCR(), lf = next.LinefeedLF();
    if (cr && !lf)
        return -13;
    if (lf && !cr)
        return -10;
    // Reached when the row ends in both CR and LF, and also when neither flag is set.
    return -20;
}

namespace {

// The run around column x of row bounded by characters that pass Boundary, as
// [start, end); nothing when x lies past the row's end.
template <typename Boundary>
bool WordRange(std::u16string_view row, int x, Boundary boundary, int& start, int& end)
{
    const int len = static_cast<int>(row.size());
    // x equal to the length is accepted, so a caret at the row's end still finds the word on its
    // left. An empty row succeeds with an empty range.
    if (x < 0 || x > len)
        return false;
    start = x;
    end = x;
    // Both walks start at x, so a caret touching a word from either side finds it: in "ab cd" with
    // x = 2, end stops at once on the space and start walks back to 0, giving "ab". Between two
    // boundary characters the range is empty.
    while (end < len && !boundary(row[static_cast<std::size_t>(end)]))
        ++end;
    while (start > 0 && !boundary(row[static_cast<std::size_t>(start - 1)]))
        --start;
    return true;
}

} // namespace

// Pos receives the 1-based start of the word, but only when a range is found; on the early returns
// it keeps the caller's value. While sync editing is on the word ends at delimiters, otherwise
// only at white space, so punctuation then belongs to it.
std::u16string TQXCustomMemo::WordAtCursorPos(int& Pos, bool bSetSelection)
{
    if (FLines->Count() == 0)
        return {};
    // This moves the real caret row, even when no selection was asked for. FCurX is checked
    // against the new row afterwards, by WordRange.
    if (FCurY >= FLines->Count())
        SetCurY(FLines->Count() - 1);
    const std::u16string row = FLines->Get(FCurY);
    int start = 0, end = 0;
    const bool sync = FSyncEdit;
    if (!WordRange(
            row, FCurX, [&](char16_t c) { return sync ? IsDelimiterChar(c) : IsWhiteSpaceChar(c); }, start,
            end))
        return {};
    Pos = start + 1;
    // The word becomes a selection within one row and the caret goes to its end. An empty range is
    // stored too, with start and end equal.
    if (bSetSelection) {
        FSelStartX = start;
        FSelStartY = FCurY;
        FSelEndX = end;
        FSelEndY = FCurY;
        FCurX = end;
        // Must follow the change of FCurX, because it measures the row up to the new caret column.
        FOldCurX = TextLength(FCurY, FCurX, false, false);
        FPrevSelX = end;
        FPrevSelY = FCurY;
    }
    return row.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::u16string TQXCustomMemo::WordAtCursor(bool bSetSelection)
{
    int pos = 0;
    return WordAtCursorPos(pos, bSetSelection);
}

// Unlike WordAtCursorPos this ends words at white space even during sync editing, and a row out of
// range gives an empty result instead of moving the caret.
std::u16string TQXCustomMemo::WordAtXY(int x, int Y)
{
    if (Y < 0 || Y >= FLines->Count())
        return {};
    const std::u16string_view row = FLines->View(Y);
    int start = 0, end = 0;
    if (!WordRange(
            row, x, [&](char16_t c) { return IsWhiteSpaceChar(c); }, start, end))
        return {};
    return std::u16string(row.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

// Takes everything between blanks, punctuation included. In a page, "<b>word</b>" with the caret
// at column 5 gives "word": the right walk stops before the "<" at 7, the left walk after the ">"
// at 2.
std::u16string TQXCustomMemo::FullWordAtCursor()
{
    if (FLines->Count() == 0)
        return {};
    if (FCurY >= FLines->Count())
        SetCurY(FLines->Count() - 1);
    const std::u16string row = FLines->Get(FCurY);
    const bool html = FHtml;
    int start = 0, end = 0;
    // Tag brackets end a word only on their own side: "<" after it, ">" before it.
    const int len = static_cast<int>(row.size());
    if (FCurX < 0 || FCurX > len)
        return {};
    end = FCurX;
    while (end < len && row[static_cast<std::size_t>(end)] != u' ' &&
           row[static_cast<std::size_t>(end)] != u'\t' &&
           !(html && row[static_cast<std::size_t>(end)] == u'<'))
        ++end;
    start = FCurX;
    while (start > 0 && row[static_cast<std::size_t>(start - 1)] != u' ' &&
           row[static_cast<std::size_t>(start - 1)] != u'\t' &&
           !(html && row[static_cast<std::size_t>(start - 1)] == u'>'))
        --start;
    return row.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// Looks only to the left: the result is the text from the token's start up to x, never beyond it.
// x may equal the row's length, for a caret at the end.
std::u16string TQXCustomMemo::TokenAtLeftOfXY(int x, int Y, bool bCheckLeftPoint, bool bWordComplete,
                                              const std::u16string& strAllow)
{
    if (Y < 0 || Y >= FLines->Count() || x < 0)
        return {};
    const std::u16string_view row = FLines->View(Y);
    if (x > static_cast<int>(row.size()))
        return {};
    // Word completion ends a token only at the syntax's symbols and blanks; without a syntax
    // at the usual punctuation.
    const TQXCustomMemoStyles* set =
        bWordComplete && FHtml && HtmlStyle(scHtml) ? HtmlStyle(scHtml) : FStyles;
    std::u16string symbols;
    // A style with no symbols leaves the set empty, which turns the symbol test off below and
    // leaves the decision to IsWordDelimiter and strAllow.
    if (set && !set->FSymbols.empty())
        symbols = set->FSymbols + u" \t'\u00A0\u00B7";
    else if (!set)
        symbols = u".,:;+*()!\"#%&/\\[]{}?<> \t'\u00A0\u00B7";
    const bool bySymbols = bWordComplete && !symbols.empty();
    int start = x;
    for (int i = x - 1; i >= 0; --i) {
        // The walk goes no further left than FDotPoint.X, and the character at that column is
        // taken without being tested. With the point at 3 in "foo.bar" and x = 7, the result is
        // ".bar".
        if (bCheckLeftPoint && i <= FDotPoint.X) {
            start = i;
            break;
        }
        const char16_t c = row[static_cast<std::size_t>(i)];
        // One passing test is enough. The symbol set can therefore only widen a token: a character
        // ends it when it is a symbol, a word delimiter and absent from strAllow all at once.
        const bool accepted = (bySymbols && symbols.find(c) == std::u16string::npos) || !IsWordDelimiter(c) ||
                              strAllow.find(c) != std::u16string::npos;
        if (!accepted)
            break;
        start = i;
    }
    return std::u16string(row.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(x - start)));
}

bool TQXCustomMemo::IsWordAtMouseCursor()
{
    // H is a divisor below, so a cell size not yet set has to be turned away first.
    const int H = FCellSize.H, W = FCellSize.W;
    if (H <= 0 || FLines->Count() == 0)
        return false;
    const TRect area = EditorRect(true, -1);
    // A pointer below the last row is treated as being on that row.
    const int row = std::min((FY - area.Top) / H, FLines->Count() - 1);
    const int line = GetLineFromRow(row, true);
    if (line < 0 || line >= FLines->Count())
        return false;
    // Turns the mouse column into a distance from the start of the line's text, adding what is
    // scrolled out on the left.
    const int px = FLeftCol * W + FX - EditorRect(true, line).Left;
    if (px < 0)
        return false;
    // The char whose cell holds the pixel: the last column whose left edge is at or before it.
    const int len = GetLineLength(line);
    // Binary search, relying on TextLength not shrinking as the column grows. The middle is
    // rounded up because lo = mid would otherwise repeat forever once hi is lo + 1. With columns 8
    // wide, len = 5 and px = 20: mid 3 is at 24, so hi = 2; mid 1 is at 8, then mid 2 at 16, so lo
    // ends at 2.
    int lo = 0, hi = len;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (TextLength(line, mid, false, false) <= px)
            lo = mid;
        else
            hi = mid - 1;
    }
    // lo equals len when the pointer is right of the text. Any character above the space counts,
    // punctuation too.
    return lo < len && FLines->View(line)[static_cast<std::size_t>(lo)] > u' ';
}

// --- queries for completion, hints and Emmet ------------------------------------------------
// Positions below are 1-based as in "the character at p" (row[p - 1]); the caret column x is
// then the position of the character just left of the caret.

namespace {

bool IsAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool IsAsciiWordCharacter(char16_t c)
{
    return IsAsciiLetterOrDigit(c) || c == u'-' || c == u'_';
}

// The text from position a to position b (1-based, both included).
std::u16string Between(std::u16string_view s, int a, int b)
{
    // A b just before a is how callers express an empty run, so it gives an empty string, as do
    // positions outside the text.
    if (b < a || a < 1 || b > static_cast<int>(s.size()))
        return {};
    return std::u16string(s.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1)));
}

} // namespace

// Works on a copy of the row, since index and call contents may be cut out of it. p is where the
// leftward scan begins and end is the last position returned; they differ when a CSS value is left
// out or a blank is stepped over.
std::u16string TQXCustomMemo::LeftAutoCompleteWordAtCursor(std::u16string_view scType)
{
    if (FLines->Count() == 0)
        return {};
    if (FCurY >= FLines->Count())
        SetCurY(FLines->Count() - 1);
    std::u16string w = FLines->Get(FCurY);
    const int x = FCurX;
    if (w.empty() || x < 0 || x > static_cast<int>(w.size()))
        return {};
    auto at = [&w](int p) {
        return p >= 1 && p <= static_cast<int>(w.size()) ? w[static_cast<std::size_t>(p - 1)] : u'\0';
    };
    const bool css = zelvo::IsCssFamily(scType);
    const bool html = zelvo::SyntaxIs(scType, u"Html");
    const bool xml = zelvo::SyntaxIs(scType, u"XML");
    int p = x, end = x;
    if (css) {
        // In a value after its property, the word reaches back to the property and its ":".
        while (p > 1 && std::u16string_view(u":;[]{}").find(at(p)) == std::u16string_view::npos)
            --p;
        // In "color: re" with x = 9, p stops at the ":" and end moves there, so the result is
        // "color:" without the value. After a ";" end stays at the caret: "a:b;co" gives "co".
        if (at(p) != u';')
            end = p;
    } else if (x > 1 && at(x) == u' ') {
        // One space before the caret is stepped over, but end still includes it: "foo " gives "foo
        // ", space kept.
        p = x - 1;
    } else if (x > 1) {
        // The contents of the last index group (else call) before a member dot are dropped:
        // a[i].b is completed as a[].b, f(x).b as f().b.
        auto dropGroup = [&](std::u16string_view closeDot, char16_t open) {
            const std::size_t close = w.rfind(closeDot, static_cast<std::size_t>(x - 1));
            if (close == std::u16string::npos)
                return false;
            const std::size_t opener = close == 0 ? std::u16string::npos : w.rfind(open, close - 1);
            if (opener != std::u16string::npos) {
                const int len = static_cast<int>(close - opener - 1);
                w.erase(opener + 1, static_cast<std::size_t>(len));
                // The cut text lies left of the caret, so both positions shift by its length. In
                // a[i].b with x = 6 one character goes and both become 5, the end of a[].b.
                p -= len;
                end -= len;
            }
            return true;
        };
        // The call form is tried only when no "]." was found; finding one without its "[" also
        // counts as found, though nothing is cut.
        if (!dropGroup(u"].", u'['))
            dropGroup(u").", u'(');
    }
    // Scanning right to left, a closer counts -1 and its opener brings the count back to 0. An
    // unmatched "(" reaches 1 and stops the scan, so "foo(bar" gives "bar", while "f().b" passes
    // whole. Either kind of brace stops it at once.
    int braces = 0, parens = 0, angles = 0;
    int start = p + 1;
    while (p > 0) {
        const char16_t c = at(p);
        switch (c) {
        case u'{':
            ++braces;
            break;
        case u'}':
            --braces;
            break;
        case u'(':
            ++parens;
            break;
        case u')':
            --parens;
            break;
        case u'<':
            ++angles;
            break;
        case u'>':
            --angles;
            break;
        default:
            break;
        }
        if (css && c == u';')
            break;
        // HTML examines a single character: an "&" at p is taken, otherwise start stays at p + 1,
        // which is an empty range when end equals p.
        if (html) {
            if (c == u'&')
                start = p;
            break;
        }
        if (xml && angles != 0)
            break;
        if (braces != 0 || parens > 0 || c == u' ' || c == u'\t')
            break;
        // Moved only after the character has passed the checks above, so a stopping character
        // stays out of the result.
        start = p;
        --p;
    }
    return Between(w, start, end);
}

// A y below the last row is clamped locally, leaving the caret alone. When both flags are set,
// bCheckTokenBoundary wins over bNoTokenCheck in choosing the stop set.
std::u16string TQXCustomMemo::LeftWordAt(int x, int y, bool bIgnoreLeftSpace, bool bNoTokenCheck,
                                         bool bCheckTokenBoundary)
{
    if (FLines->Count() == 0 || y < 0)
        return {};
    y = std::min(y, FLines->Count() - 1);
    const std::u16string_view row = FLines->View(y);
    if (x < 0 || static_cast<int>(row.size()) < x)
        return {};
    std::u16string_view stops;
    if (bCheckTokenBoundary)
        stops = u" \t'\"()[]}>;\u00A0\u00B7";
    else if (bNoTokenCheck)
        stops = u" \t\u00A0\u00B7";
    else
        stops = u" \t({>\u00A0\u00B7";
    // The skipped space only affects where the scan starts; the result still runs to x. With the
    // flag "foo " at x = 4 gives "foo ", without it an empty string.
    int count = x;
    if (bIgnoreLeftSpace && x > 1 && row[static_cast<std::size_t>(x - 1)] == u' ')
        count = x - 1;
    int p = count;
    while (p > 0 && stops.find(row[static_cast<std::size_t>(p - 1)]) == std::u16string_view::npos)
        --p;
    return std::u16string(row.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(x - p)));
}

std::u16string TQXCustomMemo::LeftWordAtCursor(bool bCheckTokenBoundary, bool bNoTokenCheck,
                                               bool bIgnoreLeftSpace)
{
    // The three flags are passed in the reverse of this method's own order; being all bool, a
    // mix-up would compile silently.
    return LeftWordAt(FCurX, FCurY, bIgnoreLeftSpace, bNoTokenCheck, bCheckTokenBoundary);
}

// Fills in the declaration around the caret, reading nothing to its right. "color: re" with x = 9
// gives the property "color:", colon included, and the value "re". Both outputs are cleared first,
// so an early return leaves them empty.
void TQXCustomMemo::GetCSSPropertyAtCursor(std::u16string& AProperty, std::u16string& AValue)
{
    AProperty.clear();
    AValue.clear();
    if (FCurY < 0 || FCurY >= FLines->Count())
        return;
    const std::u16string_view row = FLines->View(FCurY);
    const int x = FCurX;
    if (row.empty() || x < 0 || x > static_cast<int>(row.size()))
        return;
    auto at = [&row](int p) { return row[static_cast<std::size_t>(p - 1)]; };
    auto isOneOf = [](char16_t c, std::u16string_view set) {
        return set.find(c) != std::u16string_view::npos;
    };
    constexpr std::u16string_view kValueStops = u"\t ,:;{";
    int p = x;
    while (p > 0 && !isOneOf(at(p), u":;{}"))
        --p;
    // Only a ":" as the nearest separator means the caret is in a value. After ";", "{", "}" or
    // the row's start, the property stays empty and the partial text goes to AValue.
    if (p > 0 && at(p) == u':') {
        int q = p - 1;
        // Blanks are accepted in the walk, so indentation before the property name remains in
        // AProperty.
        while (q > 0 && (IsAsciiWordCharacter(at(q)) || zelvo::IsLetterOrDigit(at(q)) || at(q) == u'@' ||
                         at(q) == u' '))
            --q;
        AProperty = Between(row, q + 1, p);
        if (!AProperty.empty()) {
            int r = x;
            while (r > p && !isOneOf(at(r), kValueStops))
                --r;
            AValue = Between(row, r + 1, x);
            return;
        }
    }
    int r = x;
    while (r > 0 && !isOneOf(at(r), kValueStops))
        --r;
    AValue = Between(row, r + 1, x);
    constexpr std::u16string_view kStyleAttribute = u"style=\"";
    // Neither "=" nor the quote is a stop, so the first word of an inline style arrives with its
    // attribute attached: style="co is reduced to co. The comparison is case-sensitive.
    if (FHtml && std::u16string_view(AValue).substr(0, kStyleAttribute.size()) == kStyleAttribute)
        AValue.erase(0, kStyleAttribute.size());
}

// Returns the 0-based column where the token ends, and in bracket the opening bracket that ended
// it, or 0. For "foo(x)" with the caret at 1 that is 3 and "(". A caret outside the text is
// returned unchanged.
int TQXCustomMemo::GetTokenEndRightOfCaret(char16_t& bracket)
{
    bracket = 0;
    if (FCurY < 0 || FCurY >= FLines->Count() || FCurX < 0)
        return FCurX;
    const std::u16string_view row = FLines->View(FCurY);
    const int len = static_cast<int>(row.size());
    if (FCurX >= len)
        return FCurX;
    for (int i = FCurX; i < len; ++i) {
        const char16_t c = row[static_cast<std::size_t>(i)];
        if (c == u'(' || c == u'[' || c == u'{') {
            bracket = c;
            return i;
        }
        // The test is ASCII only: an accented letter ends the token here.
        if (!IsAsciiWordCharacter(c))
            return i;
    }
    return len;
}

// A quoted token keeps both quotes and its inner spaces; without a closing quote the whole string
// is returned. An unquoted one ends before the first space, so a leading space gives an empty
// result.
std::u16string TQXCustomMemo::ExtractQuotedToken(const std::u16string& s)
{
    if (s.empty())
        return s;
    if (s[0] == u'"' || s[0] == u'\'') {
        const std::size_t close = s.find(s[0], 1);
        return close == std::u16string::npos ? s : s.substr(0, close + 1);
    }
    const std::size_t space = s.find(u' ');
    return space == std::u16string::npos ? s : s.substr(0, space);
}

// Finds the member expression around column cx, with call and index contents dropped. With "." as
// a trigger, "foo(a, b).bar" and cx = 10 give "foo().bar" and xstart = 0. Text is dropped only to
// the right of the start, so xstart remains a column of the unedited row.
std::u16string TQXCustomMemo::CodeAtPosXY(int cx, int cy, int& xstart)
{
    xstart = cx;
    if (cy < 0 || cy >= FLines->Count())
        return {};
    std::u16string w = FLines->Get(cy);
    if (cx < 0 || cx >= static_cast<int>(w.size()))
        return {};
    auto at = [&w](int p) { return w[static_cast<std::size_t>(p - 1)]; };
    auto trigger = [this](char16_t c) {
        return FStyles && c != 0 &&
               (c == FStyles->FAutoCompleteCharA || c == FStyles->FAutoCompleteCharB ||
                c == FStyles->FAutoCompleteCharC);
    };
    constexpr std::u16string_view kLeftStops = u"\t !()/:=>[]{}\u00A0";
    constexpr std::u16string_view kRightStops = u"\t (.:;=>[{\u00A0";
    int a = cx + 1;
    bool skippedCall = false;
    while (a > 0) {
        if (a > 1 && (at(a - 1) == u')' || at(a - 1) == u']') && (skippedCall || trigger(at(a)))) {
            // The group before a member trigger (or right after a skipped call) is passed over
            // with its contents dropped.
            const char16_t close = at(a - 1), open = close == u')' ? u'(' : u'[';
            int depth = 0, o = a - 1;
            for (; o >= 1; --o) {
                if (at(o) == close)
                    ++depth;
                else if (at(o) == open && --depth == 0)
                    break;
            }
            // With no matching opener on this row the expression starts right of the closer, after
            // the trigger.
            if (o < 1)
                break;
            // a - 1 is the closer and o the opener, so this counts what lies strictly between: 10
            // - 2 - 4 = 4 for "a, b" in the example above. cx moves along to stay on the same
            // character.
            const int removed = a - 2 - o;
            w.erase(static_cast<std::size_t>(o), static_cast<std::size_t>(removed));
            cx -= removed;
            skippedCall = open == u'(';
            // f(a)(b): a call right before the skipped one is passed over too.
            a = skippedCall && o > 1 && at(o - 1) == u')' ? o : o - 1;
            // Goes round without clearing skippedCall, which lets the next pass accept a closing
            // bracket that no trigger follows.
            continue;
        }
        skippedCall = false;
        if (kLeftStops.find(at(a)) != std::u16string_view::npos)
            break;
        --a;
    }
    int e = cx;
    while (e < static_cast<int>(w.size()) &&
           kRightStops.find(w[static_cast<std::size_t>(e)]) == std::u16string_view::npos)
        ++e;
    xstart = a;
    // Happens when the caret is on a character that ends the expression and nothing belonging to
    // it stands on the left.
    if (e <= a)
        return {};
    return std::u16string(
        WTrim(std::u16string_view(w).substr(static_cast<std::size_t>(a), static_cast<std::size_t>(e - a))));
}

// Only letters count, so a digit, hyphen or bracket ends the word: with the caret after "h1" the
// result is empty.
std::u16string TQXCustomMemo::GetEmmetWordLeftOfCaret()
{
    if (FLines->Count() == 0)
        return {};
    if (FCurY >= FLines->Count())
        SetCurY(FLines->Count() - 1);
    const std::u16string_view row = FLines->View(FCurY);
    if (FCurX < 0 || FCurX > static_cast<int>(row.size()))
        return {};
    int p = FCurX;
    while (p > 0 && zelvo::IsLetter(row[static_cast<std::size_t>(p - 1)]))
        --p;
    return std::u16string(
        WTrim(row.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(FCurX - p))));
}

bool TQXCustomMemo::CompleteTagEndsAt(std::u16string_view row, int gt)
{
    // gt: the 0-based column of a ">"; the host's expression engine matches the tag from the
    // last "<" before it.
    const std::size_t lt = row.rfind(u'<', static_cast<std::size_t>(gt));
    // Both host callbacks are needed; without them no ">" is recognised as the end of a tag.
    if (lt == std::u16string_view::npos || !OnRegExSubject || !OnRegExMatch)
        return false;
    OnRegExSubject(row.data(), static_cast<int>(row.size()));
    std::u16string found;
    int pos = 0;
    OnRegExMatch(u"<(?:[^>'\"]*|\".*?\"|'.*?')+>", static_cast<int>(lt) + 1, found, pos);
    // The match has to end exactly at gt. For "<b>" with gt = 2, pos 1 and length 3 give 3 = gt +
    // 1. A ">" inside a quoted value fails, because the match runs on to the tag's real end.
    return pos > 0 && !found.empty() && pos - 1 + static_cast<int>(found.size()) == gt + 1;
}

// Walks left from the caret to find where an Emmet abbreviation starts. Closers count down and
// openers back up; if the walk reaches the row's start, the abbreviation begins at column 0.
std::u16string TQXCustomMemo::ExtractAbbreviationAtCursor(bool bSetSelection)
{
    if (FCurY < 0 || FCurY >= FLines->Count())
        return {};
    const std::u16string_view row = FLines->View(FCurY);
    const int x = std::min(FCurX, static_cast<int>(row.size()));
    if (x <= 0)
        return {};
    constexpr std::u16string_view kTaken = u"<#.*:$-_!@|%+^";
    int round = 0, square = 0, curly = 0;
    int start = 0; // 0-based column where the abbreviation begins
    for (int i = x - 1; i >= 0; --i) {
        const char16_t c = row[static_cast<std::size_t>(i)];
        int* depth = c == u'(' || c == u')'   ? &round
                     : c == u'[' || c == u']' ? &square
                     : c == u'{' || c == u'}' ? &curly
                                              : nullptr;
        if (c == u')' || c == u']' || c == u'}') {
            --*depth;
            continue;
        }
        if (c == u'(' || c == u'[' || c == u'{') {
            // An opener with no closer between it and the caret encloses the abbreviation and is
            // left out: "if (ul*3" gives "ul*3".
            if (*depth == 0) {
                start = i + 1;
                break;
            }
            ++*depth;
            continue;
        }
        if (square != 0 || curly != 0)
            continue; // attribute values and text are taken whole
        if (c == u'>') {
            // A ">" is either the child operator or the end of a tag before the abbreviation. In
            // "<p>ul>li" the one at 5 completes no tag and is passed; the one at 2 does, so the
            // result is "ul>li".
            if (CompleteTagEndsAt(row, i)) {
                start = i + 1;
                break;
            }
            continue;
        }
        if (IsAsciiLetterOrDigit(c) || kTaken.find(c) != std::u16string_view::npos)
            continue;
        start = i + 1;
        break;
    }
    // A group left open makes the text unusable. This includes a blank inside round brackets,
    // which ends the walk early: "(a b)" gives nothing.
    if (round != 0 || square != 0 || curly != 0)
        return {};
    while (start < x && (row[static_cast<std::size_t>(start)] == u' ' ||
                         row[static_cast<std::size_t>(start)] == u'\u00A0'))
        ++start;
    std::u16string result(row.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(x - start)));
    if (bSetSelection && !result.empty())
        SetSelection2(start, FCurY, x, FCurY, false, false);
    return result;
}

// Returns the caret column itself when a delimiter stands just left of it, and 0 when the caret
// row does not exist. A caret past the row's end counts as being at its end.
int TQXCustomMemo::FindBeginOfToken()
{
    if (FCurY < 0 || FCurY >= FLines->Count())
        return 0;
    const std::u16string_view row = FLines->View(FCurY);
    int p = std::min(FCurX, static_cast<int>(row.size()));
    while (p > 0 && !IsWordDelimiter(row[static_cast<std::size_t>(p - 1)]))
        --p;
    return p;
}
