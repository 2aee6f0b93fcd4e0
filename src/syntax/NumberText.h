#pragma once
// Where a number ends: the painter colours it as one segment and the row state machine steps
// over it, so that what a number holds (the quote that separates the digits of "0x8000'0000",
// the sign of "0x1p-3") opens nothing for either. Positions are 1-based, as the lexer states
// count them.
#include "syntax/ScanText.h"

#include <string>
#include <string_view>

namespace zelvo::scan {

// A definition's number characters, as the tokenizer keeps them: upper case.
struct NumberChars {
    std::u16string_view start;     // what a number may begin with: the number characters and the hex prefix
    std::u16string_view chars;     // what goes on a number: the number characters and "E"
    std::u16string_view hexPrefix; // the hexadecimal prefix
    std::u16string_view separator; // the digit separator, or empty
    bool wholeWord = false;        // a number that runs on into a word is none (the word is a name)
    bool integer = false;          // digits alone: no point, exponent or "_" (a shell's "0.21" is a word)
};

inline bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline char16_t UpperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// The texts NumberChars views, made from a definition's number characters and hexadecimal
// prefix.
struct NumberSpelling {
    std::u16string start, chars, hexPrefix;
};
inline NumberSpelling SpellNumbers(std::u16string_view NumericChars, std::u16string_view HexIdentifier)
{
    auto upper = [](std::u16string_view text) {
        std::u16string out;
        for (char16_t c : text)
            out += UpperAscii(c);
        return out;
    };
    NumberSpelling s;
    s.hexPrefix = upper(HexIdentifier);
    s.chars = upper(NumericChars) + u"E";
    s.start = upper(NumericChars) + s.hexPrefix;
    return s;
}

// What a word is made of, besides blanks: a number next to one of these is part of a word.
inline bool IsWordChar(char16_t c)
{
    return IsAsciiDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 0xC0;
}

// The first position after the number that begins at pos, 0 when none begins there; hex tells
// whether it is a hexadecimal one. A hexadecimal number (and with wholeWord any number) ends
// where its word ends: "0x1Fz" is none. The test reads the text alone, so the row scan makes
// it on the background thread as the painter does.
inline int NumberEnd(std::u16string_view s, int pos, const NumberChars& n, bool& hex)
{
    const int len = static_cast<int>(s.size());
    hex = false;
    if (pos < 1 || pos > len)
        return 0;
    auto at = [&](int p) { return s[static_cast<std::size_t>(p - 1)]; };
    auto in = [](std::u16string_view set, char16_t c) { return set.find(c) != std::u16string_view::npos; };
    auto separator = [&](int p) { return !n.separator.empty() && at(p) == n.separator[0]; };
    const char16_t first = at(pos);
    if (separator(pos))
        return 0;
    hex = MatchAt(s, pos, n.hexPrefix, false);
    // A letter among the number characters (the "o" and "b" of "0o17" and "0b101", the "j"
    // of "3j") goes on a number and begins none: every word that begins with it would be one.
    const bool letter = (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z');
    if (!hex && letter)
        return 0;
    auto hexDigit = [](char16_t c) {
        return IsAsciiDigit(c) || (UpperAscii(c) >= u'A' && UpperAscii(c) <= u'F');
    };
    // The sign of an exponent is no operator: "1e-3", "2.5E+10", and in a hexadecimal number,
    // whose "e" is a digit, after a "p" the definition counts ("0x1.8p+3"). A digit or point
    // stands before the mark and a digit after the sign.
    auto exponentSign = [&](int p) {
        if (p - 2 < pos || p >= len || (at(p) != u'-' && at(p) != u'+') || !IsAsciiDigit(at(p + 1)))
            return false;
        const char16_t mark = UpperAscii(at(p - 1)), before = at(p - 2);
        if (!hex)
            return mark == u'E' && (IsAsciiDigit(before) || before == u'.');
        return mark == u'P' && in(n.chars, u'P') && (hexDigit(before) || before == u'.');
    };
    int token = pos;
    while (token <= len) {
        const char16_t c = at(token);
        if ((IsShownBlank(c) || in(u"()[]{}\"=+*\\/<>", c) || (c == u'-' && token > pos)) &&
            !exponentSign(token))
            break;
        ++token;
    }
    if (!in(n.start, UpperAscii(first)) && (n.integer || (first != u'.' && first != u'-')))
        return 0;
    // The separator stands between the digits of either kind ("1'000", "0xFFFF'0000").
    int p = hex ? pos + static_cast<int>(n.hexPrefix.size()) : pos;
    while (p < token) {
        const char16_t c = at(p);
        const bool counts = n.integer
                                ? (hex ? hexDigit(c) : IsAsciiDigit(c)) || separator(p)
                                : in(n.chars, UpperAscii(c)) || c == u'_' || c == u'-' || exponentSign(p) ||
                                      separator(p) || (hex ? hexDigit(c) : c == u'.');
        if (!counts)
            break;
        ++p;
    }
    const int counted = p - pos;
    if (counted <= 0 || (counted == 1 && in(u"*+,-./", first)))
        return 0;
    if ((hex || n.wholeWord) && p <= len && IsWordChar(at(p)))
        return 0;
    int end = p;
    if (separator(end - 1))
        --end;
    if (!hex && end > pos && UpperAscii(at(end - 1)) == u'E')
        --end;
    return end > pos ? end : 0;
}

} // namespace zelvo::scan
