#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace zelvo {
namespace {

TEST(Utf8, DecodesValidFormsAndCarriesEveryOtherByteAsItself)
{
    struct Case {
        std::string_view bytes;
        std::u16string_view text;
        bool valid;
    } cases[] = {
        {"", u"", true},
        {"plain", u"plain", true},
        {"\xC3\xA4", u"\u00e4", true},
        {"\xE2\x82\xAC", u"\u20ac", true},
        {"\xF0\x9F\x98\x80", u"\U0001F600", true},
        {"\xEF\xBF\xBF", u"\uFFFF", true},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
        // A lead byte whose sequence ends early, at the text's end or before a plain byte.
        {"a\xE2\x82", u"a\xDCE2\xDC82", false},
        {"\xC3"
         "a",
         u"\xDCC3"
         "a",
         false},
        // Overlong forms, an encoded surrogate and a value past U+10FFFF.
        {"\xC0\xAF", u"\xDCC0\xDCAF", false},
        {"\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF", false},
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80", false},
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80", false},
        // Bytes that never begin a sequence.
        {"\x80\xFF", u"\xDC80\xDCFF", false},
    };
    for (const Case& c : cases) {
        bool valid = !c.valid;
        EXPECT_EQ(Utf8ToUtf16(c.bytes, &valid), c.text) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(valid, c.valid) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(Utf16ToUtf8(c.text), c.bytes) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(Utf8, WritesLoneSurrogatesAsTheReplacementCharacter)
{
    struct Case {
        std::u16string_view text;
        std::string_view bytes;
    } cases[] = {
        {u"\xD800", "\xEF\xBF\xBD"},
        {u"a\xD83D"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {u"\xDC00", "\xEF\xBF\xBD"},
        {u"\xDFFF\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        // A high surrogate takes the low one after it, even one that alone stands for a byte.
        {u"\xD800\xDC80", "\xF0\x90\x82\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf16ToUtf8(c.text), c.bytes) << testing::PrintToString(std::u16string(c.text).size());
}

// Any bytes at all come back unchanged, whatever mixes of valid and broken sequences they hold.
TEST(Utf8, RandomBytesSurviveTheRoundTrip)
{
    std::mt19937 rng(20261214);
    const std::string_view pieces[] = {"a",    "\xC3\xA4",    "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                       "\x80", "\xC3",        "\xED\xA0\x80", "\xF8",
                                       "\n",   "\xEF\xBB\xBF"};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int count = static_cast<int>(rng() % 40);
        for (int k = 0; k < count; ++k) {
            if (rng() % 4 == 0)
                bytes += static_cast<char>(rng() % 256);
            else
                bytes += pieces[rng() % std::size(pieces)];
        }
        bool valid = false;
        const std::u16string text = Utf8ToUtf16(bytes, &valid);
        ASSERT_EQ(Utf16ToUtf8(text), bytes) << testing::PrintToString(bytes);
        // Valid exactly when no byte had to be carried: no unit U+DC80..U+DCFF without a high
        // surrogate before it.
        bool carried = false;
        for (size_t i = 0; i < text.size(); ++i)
            carried = carried || (text[i] >= 0xDC80 && text[i] <= 0xDCFF &&
                                  (i == 0 || text[i - 1] < 0xD800 || text[i - 1] > 0xDBFF));
        ASSERT_EQ(valid, !carried) << testing::PrintToString(bytes);
        // The check without the text says the same, on runs of ASCII long and short.
        ASSERT_EQ(IsValidUtf8(bytes), valid) << testing::PrintToString(bytes);
        ASSERT_EQ(IsValidUtf8("0123456789" + bytes), valid) << testing::PrintToString(bytes);
    }
}

// Long runs of ASCII are converted many units at a time: one other character at every place
// around those steps, valid or carried, comes out as it would alone.
TEST(Utf8, OneOtherCharacterAnywhereInLongAsciiRuns)
{
    struct Piece {
        std::string_view bytes;
        std::u16string_view text;
    } pieces[] = {
        {"\xC3\xA4", u"\u00e4"}, {"\xE2\x82\xAC", u"\u20ac"}, {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\x80", u"\xDC80"},     {"\x7F", u"\x7F"},
    };
    for (const Piece& piece : pieces)
        for (std::size_t length = 0; length <= 40; ++length)
            for (std::size_t at = 0; at <= length; ++at) {
                const std::string bytes =
                    std::string(at, 'a') + std::string(piece.bytes) + std::string(length - at, 'b');
                const std::u16string text =
                    std::u16string(at, u'a') + std::u16string(piece.text) + std::u16string(length - at, u'b');
                ASSERT_EQ(Utf8ToUtf16(bytes), text) << testing::PrintToString(bytes);
                ASSERT_EQ(Utf16ToUtf8(text), bytes) << testing::PrintToString(bytes);
            }
}

} // namespace
} // namespace zelvo
