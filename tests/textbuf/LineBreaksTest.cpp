// Line breaks found several units at a time give the first break a plain walk finds, for every
// unit value at every place around the steps, and CR LF pairs only where both stand.
#include "textbuf/LineBreaks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

std::size_t PlainFind(std::u16string_view Text, std::size_t From)
{
    for (std::size_t at = From; at < Text.size(); ++at)
        if (Text[at] == u'\r' || Text[at] == u'\n')
            return at;
    return Text.size();
}

TEST(LineBreaks, EveryUnitAtEveryPlaceIsFoundAsAPlainWalkFindsIt)
{
    // Units sharing a byte with CR or LF must not pass for a break; a TAB or a NUL beside a
    // break must not hide it.
    for (std::size_t length = 1; length <= 17; ++length) {
        for (std::size_t place = 0; place < length; ++place) {
            for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
                std::u16string text(length, u'x');
                text[place] = static_cast<char16_t>(unit);
                for (std::size_t from = 0; from <= place; from += 3)
                    ASSERT_EQ(zelvo::FindLineBreak(text, from), PlainFind(text, from))
                        << "length " << length << " place " << place << " unit " << unit;
            }
        }
    }
    for (const char16_t neighbour : {u'\t', u'\0', u'\uFFFF', u'\u800D', u'\x0E'}) {
        std::u16string text = u"abcdefgh";
        text[2] = neighbour;
        text[5] = u'\n';
        EXPECT_EQ(zelvo::FindLineBreak(text, 0), 5u) << int(neighbour);
    }
}

TEST(LineBreaks, CrLfPairsOnly)
{
    struct Case {
        std::u16string_view text;
        std::size_t from;
        std::size_t at;
    } const cases[] = {
        {u"", 0, std::u16string_view::npos},
        {u"abc", 0, std::u16string_view::npos},
        {u"a\rb\nc\r\nd", 0, 5},
        {u"a\r\nb\r\n", 2, 4},
        {u"\r\r\n", 0, 1},
        {u"ab\r", 0, std::u16string_view::npos},
        {u"\n\r\n\r", 3, std::u16string_view::npos},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zelvo::FindCrLf(c.text, c.from), c.at) << c.from;
}

} // namespace
