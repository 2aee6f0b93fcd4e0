// Which class a method belongs to and where the code element around a row starts, from the
// rows' text and the code-explorer kinds the fold scan stores on them.
#include "editor/QXMemo.h"

#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Only the space character separates words: a run of spaces yields no empty entries, and a tab
// stays inside its word.
std::vector<std::u16string> SpaceSeparatedWords(std::u16string_view s)
{
    std::vector<std::u16string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == u' ')
            ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != u' ')
            ++j;
        if (j > i)
            words.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

std::u16string AsciiLower(std::u16string s)
{
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

} // namespace

// Text before the first "=" wins, so "TFoo = class(TBar)" gives "TFoo". Without "=", the word
// after "class" in any ASCII case is taken: "public class Foo" gives "Foo". Failing both, the text
// comes back untrimmed.
std::u16string TQXCustomMemo::ExtractClassName(const std::u16string& text)
{
    const std::u16string t = std::u16string(WTrim(text));
    const std::size_t eq = t.find(u'=');
    if (eq != std::u16string::npos)
        return std::u16string(WTrim(std::u16string_view(t).substr(0, eq)));
    const std::vector<std::u16string> words = SpaceSeparatedWords(t);
    // Stopping one short of the end keeps words[i + 1] valid when "class" is the last word.
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (AsciiLower(words[i]) == u"class")
            return words[i + 1];
    return text;
}

std::u16string TQXCustomMemo::FindMethodClass(int nStart)
{
    if (nStart < 0 || nStart >= FLines->Count())
        return {};
    std::u16string_view head = FLines->View(nStart);
    // Cutting at "(" keeps dots in the parameters from passing for a qualifier; without a "(" find
    // gives npos and the whole row stays.
    head = head.substr(0, head.find(u'('));
    head = head.substr(0, head.find(u'<'));
    const std::u16string t = std::u16string(WTrim(head));
    // A qualified name on the row itself: the word before the first separator.
    for (std::u16string_view separator : {std::u16string_view(u"."), std::u16string_view(u"::")}) {
        const std::size_t at = t.find(separator);
        if (at != std::u16string::npos && at > 0) {
            const std::vector<std::u16string> words =
                SpaceSeparatedWords(std::u16string_view(t).substr(0, at));
            // The last word drops what precedes the qualifier: "void Foo::Bar" gives "Foo".
            return words.empty() ? std::u16string() : std::u16string(WTrim(words.back()));
        }
    }
    // An unqualified row belongs to the nearest class row at or above it.
    for (int r = nStart; r >= 0; --r)
        if (FLines->ReadLineAttribute(r).ceListItem == ceClass)
            return ExtractClassName(FLines->Get(r));
    return {};
}

int TQXCustomMemo::FindMethodStartLine(int Y)
{
    // The walk up starts at index Y - 1, clamped to the rows: with 10 rows, Y = 50 starts at 9.
    for (int r = std::max(0, std::min(Y - 1, FLines->Count() - 1)); r >= 0; --r) {
        switch (FLines->ReadLineAttribute(r).ceListItem) {
        case ceMethod:
        case ceStruct:
        case ceClass:
        case ceClassName:
        case ceNS:
        case ceProperty:
            return r;
        default:
            break;
        }
    }
    return -1;
}
