// Line breaks found several units at a time give the first break a plain walk finds, for every
// unit value at every place around the steps, and CR LF pairs only where both stand; counted
// several units at a time, the count and the TAB a plain walk finds, a CR LF pair once also
// where it straddles two steps.
#include "textbuf/LineBreaks.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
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

// A count as a pair, which a failure prints: the breaks and whether a TAB was seen.
std::pair<std::size_t, bool> PlainCount(std::u16string_view Text)
{
    std::pair<std::size_t, bool> count{0, false};
    for (std::size_t at = 0; at < Text.size(); ++at) {
        if (Text[at] == u'\n' || (Text[at] == u'\r' && (at + 1 == Text.size() || Text[at + 1] != u'\n')))
            ++count.first;
        count.second = count.second || Text[at] == u'\t';
    }
    return count;
}

std::pair<std::size_t, bool> FastCount(std::u16string_view Text)
{
    const zelvo::LineBreakCount count = zelvo::CountLineBreaks(Text);
    return {count.breaks, count.tab};
}

TEST(LineBreaks, CountedAsAPlainWalkCountsThem)
{
    const struct {
        std::u16string_view text;
        std::size_t breaks;
        bool tab;
    } cases[] = {
        {u"", 0, false},           {u"abc", 0, false},
        {u"a\r\nb", 1, false},     {u"a\rb\nc\r\n", 3, false},
        {u"\r\r\n\n", 3, false},   {u"1234567\r\n", 1, false}, // the pair across the first step
        {u"12345678\r", 1, false}, {u"1234567\t12345678\r\n", 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FastCount(c.text), std::make_pair(c.breaks, c.tab)) << int(c.text.size());
    // Every unit at every place of the first two steps, alone or before an LF.
    for (std::size_t length = 1; length <= 18; ++length) {
        for (std::size_t place = 0; place < length; ++place) {
            for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
                std::u16string text(length, u'x');
                text[place] = static_cast<char16_t>(unit);
                ASSERT_EQ(FastCount(text), PlainCount(text))
                    << "length " << length << " place " << place << " unit " << unit;
                if (place + 1 < length) {
                    text[place + 1] = u'\n';
                    ASSERT_EQ(FastCount(text), PlainCount(text))
                        << "before an LF: length " << length << " place " << place << " unit " << unit;
                }
            }
        }
    }
    // Long texts of breaks, TABs and letters, and of LFs alone: a lane's count passes its 16
    // bits only in the sums.
    std::mt19937 rng(5);
    for (const std::size_t length : {100u, 1000u, 300000u, 600001u}) {
        std::u16string text(length, u'x');
        for (char16_t& c : text) {
            const unsigned pick = rng() % 10;
            c = pick < 3 ? u'\r' : pick < 6 ? u'\n' : pick == 6 && length < 1000 ? u'\t' : u'x';
        }
        EXPECT_EQ(FastCount(text), PlainCount(text)) << length;
        const std::u16string lfs(length, u'\n');
        EXPECT_EQ(FastCount(lfs), PlainCount(lfs)) << length;
    }
}

} // namespace

// Asked for the breaks one after another, or from any place, the scanner finds what a plain
// walk finds: in texts of every length around its windows, with breaks dense or rare, and
// units that share a byte with CR or LF; and so does the scanner of bytes.
TEST(LineBreaks, ScannerFindsEachBreakAsAPlainWalk)
{
    std::mt19937 rng(9127);
    const char16_t units[] = {u'x', u'\r', u'\n', u'\u0D0A', u'\u0A00', u'\t', u'\0', u'\uFFFF'};
    for (std::size_t length = 0; length <= 140; ++length) {
        for (int round = 0; round < 30; ++round) {
            std::u16string text(length, u'x');
            const unsigned rare = round % 3 == 0 ? 2 : round % 3 == 1 ? 16 : 64;
            for (char16_t& c : text)
                c = rng() % rare == 0 ? units[1 + rng() % 2] : units[rng() % 8];
            // The same text one byte a unit, each unit cut to its low byte.
            std::string bytes(text.size(), 'x');
            std::u16string cut(text.size(), u'x');
            for (std::size_t i = 0; i < text.size(); ++i) {
                bytes[i] = static_cast<char>(text[i] & 0xFF);
                cut[i] = text[i] & 0xFF;
            }
            zelvo::LineBreakScanner walk(text);
            zelvo::BasicLineBreakScanner<char> byteWalk(bytes);
            for (std::size_t from = 0; from <= length;) {
                const std::size_t at = walk.Next(from);
                ASSERT_EQ(PlainFind(text, from), at) << "length " << length << " from " << from;
                ASSERT_EQ(PlainFind(cut, from), byteWalk.Next(from))
                    << "bytes, length " << length << " from " << from;
                from = at + 1 + (rng() % 4 == 0 ? rng() % 40 : 0);
            }
            zelvo::LineBreakScanner jumps(text);
            zelvo::BasicLineBreakScanner<char> byteJumps(bytes);
            for (int ask = 0; ask < 20; ++ask) {
                const std::size_t from = rng() % (length + 2);
                ASSERT_EQ(PlainFind(text, from), jumps.Next(from)) << "length " << length << " from " << from;
                ASSERT_EQ(PlainFind(cut, from), byteJumps.Next(from))
                    << "bytes, length " << length << " from " << from;
            }
        }
    }
}
