/*
 * Works on single lines of text and keeps nothing between calls: all input comes in as arguments,
 * and THintParameter supplies the start, end and separator characters. FindCallStart reads
 * leftwards from the caret and counts argument separators; CutSignature takes such a count, from
 * 0, as the parameter to set apart. SignatureFor and PreparedSignature reduce an entry to its bare
 * parameter list, and OrderSignatures arranges several lines. The two type guessers run a fixed
 * series of tests on a lower-case copy, and the first that fits decides.
 */
#include "editor/ParameterHint.h"

#include "syntax/QXMemoStyles.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstddef>

namespace zelvo {

namespace {

// Lower case character by character, so that positions found in the copy hold in the original.
std::u16string LowerEach(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        c = static_cast<char16_t>(u_tolower(c));
    return out;
}

bool Has(std::u16string_view s, std::u16string_view part, std::size_t from = 0)
{
    return from <= s.size() && s.find(part, from) != std::u16string_view::npos;
}

// A character and a later one of the same kind, as quotes around a text.
bool Pair(std::u16string_view s, char16_t c)
{
    const std::size_t at = s.find(c);
    return at != std::u16string_view::npos && Has(s, std::u16string_view(&c, 1), at + 1);
}

bool AnyDigit(std::u16string_view s)
{
    return std::any_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// What ends a call's name on its left.
bool EndsName(char16_t c, const THintParameter& Chars)
{
    // A dot is not among these, so a qualified call such as "obj.foo(" keeps "obj.foo" as its
    // name.
    return c == Chars.FStartchar || c == Chars.FEndchar ||
           std::u16string_view(u"\t ,;:!\"#%&/=+-<>").find(c) != std::u16string_view::npos;
}

// What the first element of a literal set or dictionary may hold before its ":" or ",".
bool ElementChar(char16_t c)
{
    return u_isalpha(c) || u_isdigit(c) || c == u'\t' || c == u' ' || c == u'"' || c == u'\'' || c == u'-' ||
           c == u'_' || c == u'\u00A0';
}

// The first character after From that is no element character, on Row and then on NextRow;
// 0 when NextRow ends first.
char16_t FirstAfterElement(std::u16string_view Row, std::size_t From, std::u16string_view NextRow)
{
    // From is limited to the row's length because substr throws beyond it.
    for (std::u16string_view text : {Row.substr(std::min(From, Row.size())), NextRow})
        for (char16_t c : text)
            if (!ElementChar(c))
                return c;
    return 0;
}

} // namespace

std::u16string StripPairContents(std::u16string_view S, char16_t Open, char16_t Close,
                                 std::vector<int>* Origin)
{
    std::u16string out;
    if (Origin)
        Origin->clear();
    int depth = 0;
    for (std::size_t i = 0; i < S.size(); ++i) {
        const char16_t c = S[i];
        bool keep;
        // Only brackets that open from or return to depth 0 are kept: "f(a(b)).x" gives "f().x"
        // with Origin 0, 1, 6, 7, 8. A Close at depth 0 is ordinary text and stays; an Open that
        // is never closed drops all that follows it.
        if (c == Open)
            keep = depth++ == 0;
        else if (c == Close && depth > 0)
            keep = --depth == 0;
        else
            keep = depth == 0;
        if (!keep)
            continue;
        out += c;
        if (Origin)
            Origin->push_back(static_cast<int>(i));
    }
    return out;
}

CallStart FindCallStart(std::u16string_view Line, int Caret, const THintParameter& Chars)
{
    CallStart call;
    int p = std::clamp(Caret, 0, static_cast<int>(Line.size())); // 1-based: the character left of the caret
    int spaces = 0;
    bool found = false;
    while (p >= 1 && !found && spaces < 5) {
        const char16_t c = Line[static_cast<std::size_t>(p - 1)];
        if (c == Chars.FWritedelimiterchar)
            ++call.Count;
        else if (c == Chars.FEndchar)
            return {}; // the call before the caret is closed
        else if (c == Chars.FStartchar)
            found = true;
        // Steps past the start character too, which turns the 1-based position into that
        // character's 0-based index. With "," as separator, "foo(a, b" and caret 8 give Pos 3,
        // Count 1 and the name "foo".
        --p;
        spaces = c == u' ' ? spaces + 1 : 0;
    }
    if (spaces >= 5)
        return {};
    // A line that begins with the start character also gives 0, with an empty name, just as a line
    // without one does.
    call.Pos = p; // the start character's column
    if (found) {
        int from = p;
        while (from > 0 && !EndsName(Line[static_cast<std::size_t>(from - 1)], Chars))
            --from;
        call.Name =
            std::u16string(Line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(p - from)));
    }
    return call;
}

SignatureParts CutSignature(std::u16string_view Line, int K, const THintParameter& Chars)
{
    std::vector<std::size_t> bounds;
    for (std::size_t i = 0; i < Line.size(); ++i)
        if (Line[i] == Chars.FWritedelimiterchar || Line[i] == Chars.FDelimiterchar)
            bounds.push_back(i);
    SignatureParts parts;
    // K equal to the number of boundaries is still valid: it means the text after the last one.
    if (K < 0 || static_cast<std::size_t>(K) > bounds.size()) {
        // The caret is past the last parameter: the line stays whole and nothing is bold.
        parts.part1 = std::u16string(Line);
        parts.Active = 4;
        return parts;
    }
    const std::size_t k = static_cast<std::size_t>(K);
    // Each boundary belongs to the part it ends, so the three parts joined give Line again. With
    // "," as boundary, "a, b, c" and K 1 give "a,", " b," and " c".
    const std::size_t start = k == 0 ? 0 : bounds[k - 1] + 1;
    const std::size_t end = k < bounds.size() ? bounds[k] + 1 : Line.size();
    parts.part1 = std::u16string(Line.substr(0, start));
    parts.part2 = std::u16string(Line.substr(start, end - start));
    parts.part3 = std::u16string(Line.substr(end));
    parts.Active = parts.part2.empty() ? 1 : 2;
    return parts;
}

// Parameters is written only on success; a call without parameters succeeds with an empty text.
bool SignatureFor(std::u16string_view Value, std::u16string_view Key, const THintParameter& Chars,
                  std::u16string& Parameters)
{
    if (Key.empty())
        return false;
    const std::size_t at = LowerEach(Value).find(LowerEach(Key));
    if (at == std::u16string::npos)
        return false;
    if (at > 0) {
        // A return type may stand before the name ("int foo(x)"); it ends with a blank, so that
        // the key foo( finds no entry xfoo(.
        const std::u16string_view type = Value.substr(0, at);
        const bool letters = std::all_of(type.begin(), type.end(), [](char16_t c) {
            return c == u' ' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        });
        if (!letters || type.back() != u' ')
            return false;
        Value.remove_prefix(at);
    }
    const std::size_t open = Value.find(Chars.FStartchar);
    std::u16string v =
        open == std::u16string_view::npos ? std::u16string() : std::u16string(Value.substr(open + 1));
    // The last character goes whatever it is; the check is needed because pop_back on an empty
    // string is undefined.
    if (!v.empty())
        v.pop_back();
    // The description is cut before the end character is looked for, since it may hold one itself.
    // "foo(a, b)¦adds (x);" becomes "a, b)" here and "a, b" below.
    const std::size_t description = v.rfind(u'\u00A6');
    if (description != std::u16string::npos)
        v.erase(description);
    const std::size_t close = v.rfind(Chars.FEndchar);
    if (close != std::u16string::npos)
        v.erase(close);
    Parameters = std::move(v);
    return true;
}

// Unlike SignatureFor, this compares no name. An entry without Start is kept from its beginning
// and loses just its last character.
std::u16string PreparedSignature(std::u16string_view Entry, char16_t Start)
{
    const std::size_t open = Entry.find(Start);
    std::u16string s(open == std::u16string_view::npos ? Entry : Entry.substr(open + 1));
    if (!s.empty())
        s.pop_back();
    return s;
}

int OrderSignatures(std::vector<std::u16string>& Lines)
{
    if (Lines.empty())
        return -1;
    std::size_t most = 0, longest = 0;
    // Starting at -1 lets the first line win even when no line has a comma.
    std::ptrdiff_t mostCommas = -1;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        const std::ptrdiff_t commas = std::count(Lines[i].begin(), Lines[i].end(), u',');
        if (commas > mostCommas) {
            mostCommas = commas;
            most = i;
        }
        if (Lines[i].size() > Lines[longest].size())
            longest = i;
    }
    std::rotate(Lines.begin(), Lines.begin() + static_cast<std::ptrdiff_t>(most),
                Lines.begin() + static_cast<std::ptrdiff_t>(most) + 1);
    if (longest == most)
        return 0;
    // The rotation moves the lines before the chosen one down by one and leaves those after it in
    // place. With the chosen line at 2, a longest line at 0 is now at 1, while one at 3 stays at
    // 3.
    return static_cast<int>(longest < most ? longest + 1 : longest);
}

// An empty Part is found at the end of Text, so the result is then Text's length.
std::size_t FindLastIgnoringCase(std::u16string_view Text, std::u16string_view Part)
{
    return LowerEach(Text).rfind(LowerEach(Part));
}

std::u16string JavaScriptTypeOf(std::u16string_view RightSide)
{
    const std::u16string t = LowerEach(RightSide);
    // The search for " date(" starts at the "w", so that the blank after "new" can serve both
    // patterns. The blank before "new" is required as well.
    const std::size_t made = t.find(u" new ");
    if (made != std::u16string::npos && Has(t, u" date(", made + 3))
        return u"date";
    const std::size_t bracket = t.find(u'[');
    if (bracket != std::u16string::npos && Has(t, u"]", bracket + 1))
        return u"array";
    // Tested after arrays and before numbers: ["a"] is an array, and "12" in quotes is a string.
    if (Pair(t, u'"') || Pair(t, u'\'') || Has(t, u".tostring("))
        return u"string";
    if (Has(t, u"math.") || AnyDigit(t))
        return u"number";
    return {};
}

std::u16string PythonTypeOf(std::u16string_view RightSide, std::u16string_view NextRow)
{
    const std::u16string t = LowerEach(RightSide);
    if (Has(t, u" open("))
        return u"file";
    if (Has(t, u"["))
        return u"list";
    const std::size_t brace = t.find(u'{');
    if (brace != std::u16string::npos) {
        // The index found in the lower-case copy fits RightSide, as both have the same length.
        // {"a": 1} stops at ":" and {1, 2} at ","; any other stop, such as the "}" of {"a"},
        // leaves the choice to the tests below.
        const char16_t reached = FirstAfterElement(RightSide, brace + 1, NextRow);
        if (reached == u':')
            return u"dictionary";
        if (reached == u',')
            return u"set";
    }
    if (Pair(t, u'"') || Pair(t, u'\'') || Has(t, u".tostring("))
        return u"string";
    if (AnyDigit(t))
        return u"number";
    return {};
}

} // namespace zelvo
