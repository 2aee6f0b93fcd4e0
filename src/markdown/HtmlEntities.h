#pragma once
// The named character references of HTML5 that end in ";" (2,125 of them), as one shared,
// immutable table: every CommonMark engine sees the same content without building it again.
// Keys are whole references, ampersand and semicolon included ("&amp;"), compared exactly.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct THtmlEntity {
    std::u16string_view Key;
    std::u16string_view Value; // one or two characters, a character beyond U+FFFF as a pair
};

// Every entry, in ascending ordinal order of the key.
std::span<const THtmlEntity> HtmlEntities();

// The replacement text of a whole reference such as "&copy;", or nothing.
std::optional<std::u16string_view> FindHtmlEntity(std::u16string_view reference);

// The character of a numeric reference's name ("#65", "#x41"): fewer than ten characters,
// decimal digits or, after "x" or "X", hexadecimal ones. The code 0, a surrogate, a code beyond U+10FFFF
// and an unassigned code become U+FFFD; a code beyond U+FFFF becomes a surrogate pair.
// Nothing when the name is no numeric reference.
std::optional<std::u16string> DecodeNumericReference(std::u16string_view name);

// The text of a whole named or numeric reference ("&copy;", "&#65;", "&#x41;"), or nothing.
std::optional<std::u16string> DecodeReference(std::u16string_view reference);

// The longest reference there is, ampersand and semicolon included, with room to spare: a
// search for the ";" that ends one goes no further, so that many "&" without one stay linear.
inline constexpr std::size_t kLongestReference = 41;
