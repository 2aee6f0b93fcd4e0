// Style-sheet declarations, snippet-only syntaxes and placeholder ("lorem") text.
#include "emmet/Emmet.h"

#include "emmet/EmmetText.h"

#include <algorithm>

using namespace zelvo::emmet;

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";

// Whether the ":" at `colon` opens the default text of a tab stop ("${1:text}").
bool OpensDefaultText(std::u16string_view text, size_t colon)
{
    size_t k = colon;
    while (k > 0 && IsDigit(text[k - 1]))
        --k;
    // In "${1:text}" the colon is at 3, k stops at 2, and the two characters before it match.
    // Testing k >= 2 first keeps k - 2 from wrapping around, and a colon with no digit before it
    // gives false.
    return k < colon && k >= 2 && text.substr(k - 2, 2) == u"${";
}

// The separator after a property name gets its space; any later ":" (an address such as
// "url(http://x)", a tab stop's default text) belongs to the value and stays as written. A
// first ":" that opens "://" or a tab stop's default text is no separator at all, and one
// already followed by a space needs none.
std::u16string SpaceSeparator(std::u16string text)
{
    const size_t colon = text.find(u':');
    if (colon == std::u16string::npos)
        return text;
    const std::u16string_view after = std::u16string_view(text).substr(colon + 1);
    if (StartsWith(after, u"//") || StartsWith(after, u" ") || OpensDefaultText(text, colon))
        return text;
    return text.insert(colon + 1, 1, u' ');
}

// No digits means 30 words, while a written 0 stays 0. The cap is applied while the value is still
// a long, ahead of the cast to int.
int CappedWordCount(std::u16string_view digits)
{
    if (digits.empty())
        return 30;
    return static_cast<int>(std::min<long>(ParseCount(digits), TEmmet::kMaxLoremWords));
}

} // namespace

std::u16string TEmmet::ExpandCSS(std::u16string_view abbreviation)
{
    if (abbreviation.empty())
        return {};
    std::u16string_view prefix;
    std::u16string_view property = abbreviation;
    if (abbreviation[0] == u'-') {
        const size_t second = abbreviation.find(u'-', 1);
        // The prefix runs through the second hyphen: "-w-x" splits into "-w-" and "x". With a
        // single hyphen, "-x" splits into "-" and "x". A prefix not listed below adds no vendor
        // copies.
        const size_t prefixLength = second == std::u16string_view::npos ? 1 : second + 1;
        prefix = abbreviation.substr(0, prefixLength);
        property = abbreviation.substr(prefixLength);
    }
    const auto value = LookupValue(FSyntaxSnippetKey, FExtendsSnippetKey, property);
    if (!value)
        return {};
    const std::u16string declaration = SpaceSeparator(*value);

    std::vector<std::u16string_view> vendors;
    if (prefix == u"-" || prefix == u"-v-")
        vendors = {u"-webkit-", u"-moz-"};
    else if (prefix == u"-w-")
        vendors = {u"-webkit-"};
    else if (prefix == u"-m-")
        vendors = {u"-moz-"};

    std::u16string result;
    // The unprefixed declaration goes last so that it wins over the vendor forms in the CSS
    // cascade; "-w-" gives two copies, "-" or "-v-" three.
    for (auto vendor : vendors)
        result += std::u16string(vendor) + declaration + std::u16string(kCrLf);
    result += declaration;
    if (!vendors.empty())
        FMultiCursorTabs = true;
    return ApplyEscapes(std::move(result));
}

// A stored snippet takes precedence; the abbreviation itself is scanned for "@l" only when the
// lookup fails. The words are filled in before spacing and escapes are applied to the whole.
std::u16string TEmmet::ExpandSnippet(std::u16string_view abbreviation)
{
    if (abbreviation.empty())
        return {};
    std::u16string result;
    if (auto value = LookupValue(FSyntaxSnippetKey, FExtendsSnippetKey, abbreviation)) {
        result = std::move(*value);
        if (Contains(result, u"@l"))
            result = ReplaceLoremMacro(u"@l", std::move(result), 0);
    } else if (Contains(abbreviation, u"@l")) {
        result = ReplaceLoremMacro(u"@l", std::u16string(abbreviation), 0);
    }
    if (result.empty())
        return result;
    return ApplyEscapes(SpaceSeparator(std::move(result)));
}

// When FLoremStart is set, the fixed opening counts as two words, so n = 5 adds three random ones.
// Clearing the flag makes the next call start with a random, capitalised word, unless the flag is
// set again.
std::u16string TEmmet::GetLoremText(int n)
{
    std::u16string text;
    int written = 0;
    bool sentenceStarts = true;
    if (FLoremStart) {
        text = u"Lorem ipsum ";
        written = 2;
        sentenceStarts = false;
    }
    FLoremStart = false;
    FLoremNr = n;
    LoadLorem();
    // With an empty list, size() - 1 would wrap around to a huge upper bound for the index.
    if (!FLorem.empty()) {
        std::uniform_int_distribution<size_t> pickWord(0, FLorem.size() - 1);
        std::uniform_int_distribution<int> markOrNot(0, 59);
        std::uniform_int_distribution<size_t> pickMark(0, 4);
        constexpr std::u16string_view kMarks = u",.;!?";
        for (int k = written; k < n; ++k) {
            std::u16string word = FLorem[pickWord(random_)];
            if (sentenceStarts) {
                word = CapitalizeFirst(std::move(word));
                sentenceStarts = false;
            }
            // A mark after about one word in seven and a half; all but a comma end a sentence.
            if (k + 1 < n && markOrNot(random_) < 8) {
                // The last word never gets here, because the return statement adds its full stop.
                const char16_t mark = kMarks[pickMark(random_)];
                word += mark;
                sentenceStarts = mark != u',';
            }
            text += word;
            text += u' ';
        }
    }
    return Trim(text) + u".";
}

std::u16string TEmmet::WrapLoremText(std::u16string text, int level) const
{
    constexpr std::u16string_view kCuts = u"\t ),.:>]}\u00A0";
    // The indent takes its share of the width: WordwrapAt 80, TabSize 4 and level 2 leave 72. The
    // floor of 1 makes each pass of the loop move forward.
    const long width =
        std::max<long>(static_cast<long>(FExpandOptions.WordwrapAt) -
                           static_cast<long>(std::max(level, 0)) * std::max(FExpandOptions.TabSize, 0),
                       1);
    const std::u16string indent(static_cast<size_t>(std::max(level, 0)), u'\t');
    std::u16string out;
    size_t from = 0;
    while (from < text.size()) {
        if (!out.empty())
            out += indent;
        const size_t rest = text.size() - from;
        if (rest <= static_cast<size_t>(width)) {
            out += Trim(std::u16string_view(text).substr(from));
            break;
        }
        // The last cut that fits; a word longer than the whole width is cut where it ends.
        size_t len = static_cast<size_t>(width);
        // Searches backwards and keeps the cut character on this line: at width 10, "dolor sit
        // amet" is cut after the second blank, giving "dolor sit" and "amet". Trim drops the
        // blank, but a comma or bracket stays.
        for (size_t k = len; k > 0; --k) {
            if (kCuts.find(text[from + k - 1]) != std::u16string_view::npos) {
                len = k;
                break;
            }
        }
        out += Trim(std::u16string_view(text).substr(from, len));
        out += kCrLf;
        from += len;
    }
    return out;
}

// Gives 0 when anything but an operator follows the optional count: "lorem10*3" gives 7, "lorem"
// 5, "loremx" 0.
size_t TEmmet::LoremTokenLength(std::u16string_view text)
{
    if (!StartsWith(text, u"lorem"))
        return 0;
    size_t q = 5;
    while (q < text.size() && IsDigit(text[q]))
        ++q;
    if (q < text.size() && std::u16string_view(u"(*+>[^{").find(text[q]) == std::u16string_view::npos)
        return 0;
    return q;
}

// Returns the number of characters consumed; on 0 no member has changed. The words themselves are
// left in FLoremText, with FLoremFound raised.
size_t TEmmet::ExpandLorem(std::u16string_view text, int level)
{
    const size_t q = LoremTokenLength(text);
    if (q == 0)
        return 0;
    FLoremText = GetLoremText(CappedWordCount(text.substr(5, q - 5)));
    FLoremFound = true;
    if (FExpandOptions.Wordwrap)
        FLoremText = WrapLoremText(FLoremText, level);
    return q;
}

// Replaces the first occurrence only, along with the digits after it: in "a @l4 b" characters 2 to
// 4 give way to the words. Text before the macro is not counted in the wrap width.
std::u16string TEmmet::ReplaceLoremMacro(std::u16string_view macro, std::u16string text, int level)
{
    const size_t p = text.find(macro);
    if (p == std::u16string::npos)
        return text;
    size_t q = p + macro.size();
    while (q < text.size() && IsDigit(text[q]))
        ++q;
    std::u16string words = GetLoremText(
        CappedWordCount(std::u16string_view(text).substr(p + macro.size(), q - p - macro.size())));
    if (FExpandOptions.Wordwrap)
        words = WrapLoremText(words, level);
    text.replace(p, q - p, words);
    return text;
}
