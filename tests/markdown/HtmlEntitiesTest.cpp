/*
 * Checks the lookup of named character references, the table behind it and the decoding of numeric
 * references. The named lookup takes a whole reference, from "&" to ";", while the numeric one
 * takes only what stands between them. Hand-picked cases cover hits and misses, and a list read
 * from the test data is compared with the table entry by entry. The list holds code points in
 * hexadecimal, so they are turned into UTF-16 before the comparison.
 */
#include "markdown/HtmlEntities.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Does not check its input: a surrogate or a number beyond U+10FFFF would give malformed UTF-16.
std::u16string Utf16Of(const std::vector<char32_t>& codes)
{
    std::u16string out;
    for (char32_t code : codes)
        if (code < 0x10000)
            out += static_cast<char16_t>(code);
        else {
            // U+1D504 less 0x10000 is 0xD504: its upper bits, 0x35, give 0xD835 and its low ten,
            // 0x104, give 0xDD04.
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    return out;
}

TEST(HtmlEntitiesTest, ReferencesFoundAndNot)
{
    struct Case {
        std::u16string reference;
        std::optional<std::u16string> value;
    };
    const std::vector<Case> cases = {
        {u"&amp;", u"&"},
        {u"&AMP;", u"&"},
        {u"&copy;", u"\u00A9"},
        {u"&ngE;", u"\u2267\u0338"},
        {u"&Afr;", u"\U0001D504"},
        {u"&NotGreaterFullEqual;", u"\u2267\u0338"},
        {u"&NotGreaterGreater;", u"\u226B\u0338"},
        {u"&zwnj;", u"\u200C"},
        {u"&AElig;", u"\u00C6"},  // the first key
        {u"&zwj;", u"\u200D"},    // the last key
        {u"&amp", std::nullopt},  // legacy name without ";"
        {u"&Amp;", std::nullopt}, // keys are case-sensitive
        {u"amp;", std::nullopt},
        {u"&;", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = FindHtmlEntity(c.reference);
        EXPECT_EQ(found.has_value(), c.value.has_value())
            << std::string(c.reference.begin(), c.reference.end());
        // A failed EXPECT does not end the test, so this keeps an empty optional from being
        // dereferenced.
        if (found && c.value) {
            EXPECT_EQ(std::u16string(*found), *c.value);
        }
    }
    // The size counts UTF-16 units, so this one character beyond U+FFFF has two.
    EXPECT_EQ(FindHtmlEntity(u"&Afr;")->size(), 2u);
}

// The table against the WHATWG list, kept as code points beside the tests by the same script
// that wrote the table.
TEST(HtmlEntitiesTest, TableMatchesTheListExactly)
{
    std::ifstream in(ZELVO_TEST_DATA "/html5-entities.txt");
    ASSERT_TRUE(in) << "missing html5-entities.txt";
    std::vector<std::pair<std::u16string, std::u16string>> expected;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        std::vector<char32_t> codes;
        std::string hex;
        while (fields >> hex)
            codes.push_back(static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
        // Widening the key char by char is right only for ASCII names.
        expected.emplace_back(std::u16string(key.begin(), key.end()), Utf16Of(codes));
    }
    const auto table = HtmlEntities();
    // Both sizes are asserted before the loop, which indexes the two lists with one counter.
    ASSERT_EQ(expected.size(), 2125u);
    ASSERT_EQ(table.size(), 2125u);
    int pairs = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].Key, expected[i].first);
        EXPECT_EQ(table[i].Value, expected[i].second);
        EXPECT_TRUE(table[i].Key.ends_with(u';'));
        if (i > 0) {
            EXPECT_LT(table[i - 1].Key, table[i].Key) << "keys ascend without duplicates";
        }
        // Counts values of two units, be they a surrogate pair or two characters such as U+2267
        // with U+0338.
        pairs += table[i].Value.size() == 2 ? 1 : 0;
    }
    EXPECT_EQ(pairs, 226);
}

TEST(HtmlEntitiesTest, NumericReferences)
{
    struct Case {
        std::u16string name;
        std::optional<std::u16string> value;
    };
    const std::vector<Case> cases = {
        {u"#65", u"A"},
        {u"#x41", u"A"},
        {u"#X41", u"A"},
        {u"#0", u"\uFFFD"},
        {u"#xD800", u"\uFFFD"},        // a surrogate is no character
        {u"#x110000", u"\uFFFD"},      // beyond Unicode
        {u"#x378", u"\uFFFD"},         // unassigned
        {u"#x1D504", u"\U0001D504"},   // a pair beyond U+FFFF
        {u"#00000065", u"A"},          // nine characters
        {u"#000000065", std::nullopt}, // ten are too many
        {u"#", std::nullopt},
        {u"#x", std::nullopt},
        {u"#1a", std::nullopt},
        {u"65", std::nullopt},
    };
    // Comparing optionals keeps two outcomes apart: a well-formed number that names no usable
    // character gives U+FFFD, a malformed or overlong one gives no value.
    for (const Case& c : cases)
        EXPECT_EQ(DecodeNumericReference(c.name), c.value) << std::string(c.name.begin(), c.name.end());
}

} // namespace
