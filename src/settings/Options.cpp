/*
 * Turns option values into display text and back, and keeps the sorted index that the dialog's
 * search runs on. Captions joined by Text enter the index through Add, which places them by
 * Before, and Filter scans that vector with MatchAt, so its results keep the index order. The
 * colour, delimiter and encoding functions hold no state between calls; HexToColor undoes the byte
 * order that ColorToHex writes.
 */
#include "settings/Options.h"

#include "platform/StrToInt.h"
#include "textbuf/unitCharsetMap.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <stdexcept>

namespace zelvo {

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

void AppendHexByte(std::u16string& out, int value)
{
    out += kHexDigits[(value >> 4) & 15];
    out += kHexDigits[value & 15];
}

// Maps one UTF-16 unit at a time, so the halves of a surrogate pair come back unchanged and
// letters above U+FFFF keep their case.
char16_t Lower(char16_t c)
{
    return static_cast<char16_t>(u_tolower(c));
}

char16_t Upper(char16_t c)
{
    return static_cast<char16_t>(u_toupper(c));
}

// Only the search character is folded, not the text's: a typed k finds k and K but not the Kelvin
// sign U+212A, while a typed Kelvin sign does find k.
bool SameCharacter(char16_t textChar, char16_t searchChar)
{
    return textChar == searchChar || textChar == Lower(searchChar) || textChar == Upper(searchChar);
}

// The order of the index: letter case ignored, then the units as they are.
bool Before(std::u16string_view a, std::u16string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = Lower(a[i]);
        const char16_t y = Lower(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

std::u16string Decimal(std::uint32_t value)
{
    std::u16string digits;
    // Digits come out lowest first and go in at the front; the loop body runs once even for zero,
    // which gives "0".
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

std::u16string Hexadecimal(std::uint32_t value)
{
    std::u16string digits;
    do {
        digits.insert(digits.begin(), kHexDigits[value & 15]);
        value >>= 4;
    } while (value != 0);
    return digits;
}

} // namespace

std::u16string ColorToHex(TColor color, bool hash)
{
    std::u16string text = hash ? u"#" : u"";
    if (color == -1)
        return text + u"-1";
    const TColor rgb = ColorToRGB(color);
    // A TColor holds red in its lowest byte, so $000080FF is written as FF8000.
    AppendHexByte(text, rgb & 0xFF);
    AppendHexByte(text, (rgb >> 8) & 0xFF);
    AppendHexByte(text, (rgb >> 16) & 0xFF);
    return text;
}

TColor HexToColor(std::u16string_view text)
{
    if (text.starts_with(u"#-1"))
        return clNone;
    if (text.starts_with(u'#'))
        text.remove_prefix(1);
    // Eight digits just fill the 32-bit value, so the shifts below lose nothing; the first two of
    // eight are accepted but do not reach the colour.
    if (text.empty() || text.size() > 8)
        throw std::invalid_argument("not a hexadecimal colour");
    // RRGGBB read as one number, then its bytes reordered: a shorter text is a number too.
    std::uint32_t value = 0;
    for (char16_t c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            throw std::invalid_argument("not a hexadecimal colour");
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    // F00 is read as $000F00, which is green 0F and no red, not a short form of FF0000.
    const std::uint32_t red = (value >> 16) & 0xFF, green = (value >> 8) & 0xFF, blue = value & 0xFF;
    return static_cast<TColor>(red | (green << 8) | (blue << 16));
}

std::u16string OptionSearchIndex::Text(std::u16string_view pageCaption, std::u16string_view caption)
{
    std::u16string text(pageCaption);
    text += u" \u2192 ";
    text += caption;
    return text;
}

bool OptionSearchIndex::Add(std::u16string text, TFindInfo info)
{
    const auto at =
        std::lower_bound(FEntries.begin(), FEntries.end(), text,
                         [](const Entry& e, const std::u16string& t) { return Before(e.text, t); });
    // The binary search has ruled out that this entry sorts before the text; if the text does not
    // sort before it either, the two are equal and the earlier entry keeps its info.
    if (at != FEntries.end() && !Before(text, at->text))
        return false;
    // Equal apart from letter case counts as the same text.
    auto sameCase = [&](const Entry& e) {
        if (e.text.size() != text.size())
            return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (Lower(e.text[i]) != Lower(text[i]))
                return false;
        return true;
    };
    if ((at != FEntries.end() && sameCase(*at)) || (at != FEntries.begin() && sameCase(*(at - 1))))
        return false;
    FEntries.insert(at, Entry{std::move(text), std::move(info)});
    return true;
}

std::size_t OptionSearchIndex::MatchAt(std::u16string_view text, std::u16string_view search)
{
    if (search.empty() || search.size() > text.size())
        return std::u16string_view::npos;
    for (std::size_t at = 0; at + search.size() <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < search.size() && SameCharacter(text[at + i], search[i]))
            ++i;
        if (i == search.size())
            return at;
    }
    return std::u16string_view::npos;
}

// The pointers lead into FEntries, so a later Add or Clear invalidates them.
std::vector<const OptionSearchIndex::Entry*> OptionSearchIndex::Filter(std::u16string_view search) const
{
    std::vector<const Entry*> found;
    if (search.empty())
        return found;
    for (const Entry& e : FEntries)
        if (MatchAt(e.text, search) != std::u16string_view::npos)
            found.push_back(&e);
    return found;
}

std::u16string DelimiterCharText(std::u16string_view text, std::size_t caret,
                                 const std::function<std::u16string(char32_t code)>& describe)
{
    if (caret >= text.size())
        return u"-";
    char32_t code = text[caret];
    std::size_t units = 1;
    // An unpaired surrogate fails this test and is shown with its own code. The pair D83D DE00
    // gives 10000 + F400 + 200 = 1F600, all hexadecimal.
    if (code >= 0xD800 && code <= 0xDBFF && caret + 1 < text.size() && text[caret + 1] >= 0xDC00 &&
        text[caret + 1] <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (text[caret + 1] - 0xDC00);
        units = 2;
    }
    std::u16string label(text.substr(caret, units));
    label += u"  ($";
    label += Hexadecimal(code);
    label += u'=';
    label += Decimal(code);
    label += u") ";
    if (describe)
        label += describe(code);
    return label;
}

int EncodingEntryCodePage(const std::vector<std::u16string>& entries, int index)
{
    if (index <= 0 || static_cast<std::size_t>(index) >= entries.size())
        return 0;
    const int codePage = EncodingNameToCodePage(entries[static_cast<std::size_t>(index)], 50001);
    return codePage < 0 ? 0 : codePage;
}

int EncodingEntryOf(const std::vector<std::u16string>& entries, int codePage)
{
    if (codePage <= 0)
        return 0;
    const std::u16string name = CodePageToEncodingName(codePage);
    // Starts at 1 because entry 0 stands for code page 0; the names must agree in letter case too.
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i] == name)
            return static_cast<int>(i);
    return 0;
}

} // namespace zelvo
