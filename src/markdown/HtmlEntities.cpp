/*
 * Turns a character reference into the text it stands for. A whole reference is first looked up by
 * name in a constant table; failing that, what lies between "&" and ";" is read as a decimal or
 * hexadecimal code. An empty result means no reference, while a well-formed number with an
 * unusable code still gives U+FFFD.
 */
#include "markdown/HtmlEntities.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>

namespace {

constexpr THtmlEntity kEntities[] = {
#include "markdown/HtmlEntityTable.inc"
};

bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Expects a character IsHexDigit accepts: whatever is not 0-9 or a-f is computed as a capital.
int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return c - u'A' + 10;
}

} // namespace

std::span<const THtmlEntity> HtmlEntities()
{
    return kEntities;
}

std::optional<std::u16string_view> FindHtmlEntity(std::u16string_view reference)
{
    // The binary search relies on ascending keys; an entry out of order could be missed.
    const auto* found =
        std::lower_bound(std::begin(kEntities), std::end(kEntities), reference,
                         [](const THtmlEntity& e, std::u16string_view key) { return e.Key < key; });
    if (found == std::end(kEntities) || found->Key != reference)
        return std::nullopt;
    return found->Value;
}

std::optional<std::u16string> DecodeNumericReference(std::u16string_view name)
{
    // The length cap keeps code within 32 bits: at most 99999999 or 0xFFFFFFF.
    if (name.size() < 2 || name[0] != u'#' || name.size() >= 10)
        return std::nullopt;
    std::u16string_view digits = name.substr(1);
    const bool hex = digits[0] == u'x' || digits[0] == u'X';
    if (hex)
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    char32_t code = 0;
    for (char16_t c : digits) {
        if (hex ? !IsHexDigit(c) : (c < u'0' || c > u'9'))
            return std::nullopt;
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(DigitValue(c));
    }
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
        !u_isdefined(static_cast<UChar32>(code)))
        return std::u16string(1, u'\xFFFD');
    // U+1F600 fills both units, as D83D DE00.
    char16_t units[2];
    int length = 0;
    U16_APPEND_UNSAFE(units, length, static_cast<UChar32>(code));
    return std::u16string(units, static_cast<std::size_t>(length));
}

std::optional<std::u16string> DecodeReference(std::u16string_view reference)
{
    if (reference.size() < 3 || reference.front() != u'&' || reference.back() != u';')
        return std::nullopt;
    if (auto named = FindHtmlEntity(reference))
        return std::u16string(*named);
    // "&#65;" is passed on as "#65"; an unknown name fails there for want of "#".
    return DecodeNumericReference(reference.substr(1, reference.size() - 2));
}
