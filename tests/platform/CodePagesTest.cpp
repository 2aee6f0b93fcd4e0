#include "platform/CodePages.h"

#include "HexBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace zelvo {
namespace {

std::u16string Decode(int codePage, const std::string& bytes)
{
    std::u16string out;
    MultiByteToWide(codePage, bytes.data(), bytes.size(), out);
    return out;
}

std::string Encode(int codePage, const std::u16string& text, bool* lossless = nullptr)
{
    std::string out;
    WideToMultiByte(codePage, text.data(), text.size(), out, lossless);
    return out;
}

// Text each page can hold beyond ASCII; pages missing here use the characters of
// their own upper byte half.
const std::map<int, std::u16string> kNativeSamples = {
    {1200, u"Zelvo \u00e9\u4e2d\U0001F600"},
    {1201, u"Zelvo \u00e9\u4e2d\U0001F600"},
    {65001, u"Zelvo \u00e9\u4e2d\U0001F600"},
    {932, u"\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\uff71"},
    {936, u"\u4e2d\u6587\u6587\u672c"},
    {949, u"\ud55c\uad6d\uc5b4 \ud14d\uc2a4\ud2b8"},
    {950, u"\u7e41\u9ad4\u4e2d\u6587"},
    {1361, u"\ud55c\uad6d\uc5b4"},
    {50220, u"\u65e5\u672c\u8a9e abc \u30c6\u30ad\u30b9\u30c8"},
    {50225, u"\ud55c\uad6d\uc5b4 abc"},
    {51932, u"\u65e5\u672c\u8a9e\u306e"},
    {51949, u"\ud55c\uad6d\uc5b4"},
    {52936, u"\u4e2d\u6587 abc \u6587\u672c"},
    {54936, u"\u4e2d\u6587\U0001F600"},
    {20127, u"plain ASCII ~"},
};

std::u16string SampleFor(const CodePageEntry& page)
{
    const auto it = kNativeSamples.find(page.codePage);
    if (it != kNativeSamples.end())
        return it->second;
    std::string high;
    for (int b = 0xA0; b <= 0xFF; ++b)
        high.push_back(static_cast<char>(b));
    std::u16string sample = u"Zelvo 42 ";
    for (char16_t c : Decode(page.codePage, high))
        if (c != 0xFFFD && c >= 0xA0)
            sample.push_back(c);
    return sample;
}

TEST(CodePages, EveryTableEntryOpensAndRoundTripsItsSample)
{
    for (const CodePageEntry& page : KnownCodePages()) {
        SCOPED_TRACE(page.codePage);
        EXPECT_TRUE(CodePageDecoder(page.codePage).IsOpen()) << page.converterName;
        const std::u16string sample = SampleFor(page);
        bool lossless = false;
        const std::string bytes = Encode(page.codePage, sample, &lossless);
        EXPECT_TRUE(lossless);
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(Decode(page.codePage, bytes), sample);
    }
}

TEST(CodePages, UnknownCodePageConvertsNothing)
{
    std::u16string wide;
    std::string narrow;
    EXPECT_EQ(MultiByteToWide(12345, "abc", 3, wide), 0u);
    EXPECT_EQ(WideToMultiByte(12345, u"abc", 3, narrow), 0u);
    EXPECT_FALSE(CodePageDecoder(12345).IsOpen());
    EXPECT_FALSE(IsCodePageSupported(12345));
    EXPECT_TRUE(IsCodePageSupported(50001));
}

TEST(CodePages, CharacterThePageCannotHoldBecomesQuestionMarkAndIsReported)
{
    struct Case {
        int codePage;
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {1252, u"a\u0416b", "a?b"},       // ICU engine
        {437, u"a\u0416b", "a?b"},        // iconv engine
        {1251, u"a\U0001F600b", "a?b"},   // a surrogate pair is one character
        {50225, u"a\u0100", "\x1B$)Ca?"}, // a page with shift states
        {28606, u"x\u4e2d", "x?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        bool lossless = true;
        EXPECT_EQ(Encode(c.codePage, c.text, &lossless), c.bytes);
        EXPECT_FALSE(lossless);
    }
}

// The converter choices, checked byte by byte against the system's own tables:
// the Windows pages keep the bytes Windows leaves undefined as C1 controls, the
// DOS pages keep 1A/1C/7F in place, and ISO-2022-KR reads its ASCII as ASCII.
TEST(CodePages, ConverterChoicesMapBytesAsWindowsDoes)
{
    struct Case {
        int codePage;
        unsigned char byte;
        char16_t expected;
    };
    const Case cases[] = {
        {1252, 0x80, 0x20AC},  {1252, 0x81, 0x0081},  {1252, 0x9D, 0x009D},  {1250, 0x83, 0x0083},
        {1251, 0x98, 0x0098},  {874, 0x81, 0x0081},   {437, 0x1A, 0x001A},   {437, 0x1C, 0x001C},
        {437, 0x7F, 0x007F},   {437, 0xE6, 0x00B5},   {850, 0x1A, 0x001A},   {866, 0x7F, 0x007F},
        {866, 0x80, 0x0410},   {852, 0xAA, 0x00AC},   {28591, 0x80, 0x0080}, {28606, 0xA1, 0x0104},
        {20866, 0xC1, 0x0430}, {10000, 0x80, 0x00C4}, {10000, 0xC6, 0x2206}, {10007, 0xFF, 0x00A4},
        {37, 0xC1, u'A'},      {932, 0x1A, 0x001A},   {932, 0x7F, 0x007F},   {932, 0x1C, 0x001C},
        {50225, 0x5C, u'\\'},  {50225, 0x1A, 0x001A}, {50225, 0x1C, 0x001C}, {50225, 0x7F, 0x007F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codePage << " byte " << int(c.byte));
        EXPECT_EQ(Decode(c.codePage, std::string(1, static_cast<char>(c.byte))),
                  std::u16string(1, c.expected));
    }
}

TEST(CodePages, UndefinedBytesBecomeReplacementCharacters)
{
    // "\x62" is the "b" after the undefined byte.
    const std::pair<int, std::string> cases[] = {
        {65001, "a\xFF\x62"},
        {857, "a\xD5\x62"},   // iconv engine
        {51932, "a\xA0\x62"}, // never U+001A, which is a character of its own
        {932, "a\xA0\x62"},
    };
    for (const auto& [codePage, bytes] : cases)
        EXPECT_EQ(Decode(codePage, bytes), u"a\uFFFDb") << codePage;
    EXPECT_EQ(Decode(65001, "a\xE2\x82"), u"a\uFFFD"); // cut at the end of the data
}

TEST(CodePageDecoder, KeptBytesBecomeLowSurrogatesOfTheirValue)
{
    struct Case {
        const char* name;
        int codePage;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"a byte Greek leaves undefined", 1253, "a\xD2\x62", u"a\xDCD2\x0062"},
        {"a byte of the iconv engine's page", 857, "a\xD5\x62", u"a\xDCD5\x0062"},
        {"a high byte in US-ASCII", 20127, "\x80\xFF", u"\xDC80\xDCFF"},
        {"a lead byte without its trail byte", 936, "a\x81", u"a\xDC81"},
        {"a lead byte of the iconv engine at the end", 1361, "a\x84", u"a\xDC84"},
        {"defined bytes as before", 1253, "\xAA\xE1", u"\u00AA\u03B1"},
        {"a bad run where the converter's room for chars runs out", 54936,
         std::string(16383, 'a') + "\x85\x30\xFC\x30",
         std::u16string(16383, u'a') + u"\xDC85\xDC30\xDCFC\xDC30"},
        // A writer would put them back in the shift state its text left, not in theirs.
        {"no byte is kept in ISO-2022-JP", 50220, "a\x80\x1B$B\x22\x2F", u"a\uFFFD\uFFFD"},
        {"no byte is kept in ISO-2022-KR", 50225, "\x1B$)Ca\x80\x0E\x2F\x21\x0F", u"a\uFFFD\uFFFD"},
        {"no byte is kept in HZ", 52936, "a\x80~{\x7F\x21", u"a\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodePageDecoder decoder(c.codePage, true);
        std::u16string out;
        decoder.Decode(c.bytes.data(), c.bytes.size(), out, true);
        EXPECT_EQ(out, c.text);
    }
}

// Bytes as the writer puts back text a load made of them: the kept bytes as they are, the runs
// between them through the page's converter.
std::string WriteBack(int codePage, const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t j = i;
        while (j < text.size() && !(text[j] >= 0xDC00 && text[j] <= 0xDCFF))
            ++j;
        WideToMultiByte(codePage, text.data() + i, j - i, out);
        for (; j < text.size() && text[j] >= 0xDC00 && text[j] <= 0xDCFF; ++j)
            out += static_cast<char>(text[j] & 0xFF);
        i = j;
    }
    return out;
}

// Some pages hold a character under two codes, or read a code as a character they cannot write,
// and the writer writes one code, or none, for it: kept as bytes, every such sequence, and
// every sequence behind any byte, comes back as it was, while the characters still read as
// characters where bytes are not kept. In pieces of any size.
TEST(CodePageDecoder, EverySequenceOfAPageWithDoubleCodesWritesBackAsItCame)
{
    struct Case {
        int codePage;
        int rewritten; // sequences that read as a char the writer writes otherwise
        std::string pasted;
        std::u16string pastedText;
    };
    const Case cases[] = {
        // The NEC-selected IBM extensions (rows ED and EE) and the NEC and IBM doubles of JIS and
        // NEC row 13 symbols.
        {932, 398, "\xED\x40\xEE\x73", u"\u7E8A\u7F47"},
        // Four box-drawing chars of row A2 beside their ETEN twins in row F9 (and the reverse for
        // the rounded corners), and two radicals of row A2 beside their hanzi.
        {950, 10, "\xA2\xA4\xF9\xFA\xA2\xCC", u"\u2550\u256D\u5341"},
        // The NEC row 13 doubles of JIS symbols in row AD, the IBM extensions and some symbols of
        // JIS X 0212 (three bytes, 8F first) beside the IBM ones in rows F9 to FC, and the three
        // pairs 8E E0 to E2 that are no half-width katakana but read as cent, pound and not signs.
        {51932, 316, "\xAD\xF0\x8F\xB0\xA9\x8E\xE2", u"\u2252\u4E28\u00AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        std::vector<std::string> sequences;
        for (int lead = 0x80; lead <= 0xFF; ++lead)
            for (int trail = 0x40; trail <= 0xFF; ++trail)
                sequences.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        if (c.codePage == 51932)
            for (int first = 0xA1; first <= 0xFE; ++first)
                for (int second = 0xA1; second <= 0xFE; ++second)
                    sequences.push_back({'\x8F', static_cast<char>(first), static_cast<char>(second)});
        std::string all;
        int rewritten = 0;
        for (const std::string& sequence : sequences) {
            std::u16string kept;
            CodePageDecoder(c.codePage, true).Decode(sequence.data(), sequence.size(), kept, true);
            const std::u16string text = Decode(c.codePage, sequence);
            if (text.size() == 1 && text[0] != 0xFFFD && Encode(c.codePage, text) != sequence) {
                ++rewritten;
                std::u16string bytes;
                for (const char b : sequence)
                    bytes += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(b));
                EXPECT_EQ(kept, bytes) << test::HexBytes(sequence);
            }
            ASSERT_EQ(WriteBack(c.codePage, kept), sequence) << test::HexBytes(sequence);
            // Behind a lead byte of its own that takes no trail byte here.
            all += "\xEE" + sequence + "\x81 " + sequence;
        }
        EXPECT_EQ(rewritten, c.rewritten);
        for (const std::size_t piece : {all.size(), std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
            CodePageDecoder decoder(c.codePage, true);
            std::u16string text;
            for (std::size_t at = 0; at < all.size(); at += piece)
                decoder.Decode(all.data() + at, std::min(piece, all.size() - at), text,
                               at + piece >= all.size());
            EXPECT_EQ(WriteBack(c.codePage, text), all) << "pieces of " << piece;
            std::u16string again;
            const std::string written = WriteBack(c.codePage, text);
            CodePageDecoder(c.codePage, true).Decode(written.data(), written.size(), again, true);
            EXPECT_EQ(again, text) << "a second load";
        }
        // Where bytes are not kept (a paste), the codes read as their characters.
        EXPECT_EQ(Decode(c.codePage, c.pasted), c.pastedText);
    }
}

// A page with shift states keeps no bytes; where bytes are kept, a pair whose char its writer
// writes under other bytes, or cannot write, reads as U+FFFD, in pieces of any size, while the
// chars still read as chars where bytes are not kept.
TEST(CodePageDecoder, APageWithShiftStatesReadsWhatItsWriterWritesOtherwiseAsReplacements)
{
    struct Case {
        int codePage;
        std::string bytes;
        std::u16string kept;
        std::u16string pasted;
    };
    const Case cases[] = {
        // NEC row 13's doubles of JIS symbols, and the NEC-selected IBM extensions.
        {50220, "a\x1B$B\x22\x62\x2D\x70\x79\x21\x30\x21\x1B(Bb\r\n", u"a\u2252\uFFFD\uFFFD\u4E9Cb\r\n",
         u"a\u2252\u2252\u7E8A\u4E9Cb\r\n"},
        {50225, "\x1B$)Ca\x0E\x47\x51\x0F~\r\n", u"a\uD55C~\r\n", u"a\uD55C~\r\n"},
        {52936, "~~a~{VP~}\r\n", u"~a\u4E2D\r\n", u"~a\u4E2D\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        for (const std::size_t piece : {c.bytes.size(), std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
            CodePageDecoder decoder(c.codePage, true);
            std::u16string text;
            for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                decoder.Decode(c.bytes.data() + at, std::min(piece, c.bytes.size() - at), text,
                               at + piece >= c.bytes.size());
            EXPECT_EQ(text, c.kept) << "pieces of " << piece;
        }
        EXPECT_EQ(Decode(c.codePage, c.bytes), c.pasted);
    }
}

// The byte table decodes exactly as the converter does, byte by byte, and exists only where
// a byte is a char whatever surrounds it.
TEST(CodePageDecoder, ByteTableOnlyForSingleBytePagesAndAgreesWithTheConverter)
{
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    for (const int codePage : {1252, 1253, 20127, 1254, 28591, 1251}) {
        SCOPED_TRACE(codePage);
        CodePageDecoder decoder(codePage, true);
        const char16_t* table = decoder.ByteTable();
        ASSERT_NE(nullptr, table);
        std::u16string expected;
        decoder.Decode(everyByte.data(), everyByte.size(), expected, true);
        ASSERT_EQ(256u, expected.size());
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(expected[static_cast<std::size_t>(b)], table[b]) << b;
    }
    EXPECT_EQ(u'\u20AC', CodePageDecoder(1252, true).ByteTable()[0x80]);
    EXPECT_EQ(char16_t{0xDCD2}, CodePageDecoder(1253, true).ByteTable()[0xD2]) << "an undefined byte is kept";
    for (const int codePage : {932, 936, 50220, 65001, 1200, 1361})
        EXPECT_EQ(nullptr, CodePageDecoder(codePage, true).ByteTable()) << codePage;
}

TEST(CodePageDecoder, KeepsStateAcrossChunks)
{
    struct Case {
        int codePage;
        std::u16string text;
    };
    const Case cases[] = {
        {65001, u"\u20ac\U0001F600\u00e9"},
        {932, u"\u65e5\u672c\u8a9e"},
        {50220, u"a\u65e5\u672c\u8a9eb"}, // shift state of ISO-2022-JP
        {1361, u"\ud55c\uad6d\uc5b4"},    // iconv engine
        {1200, u"ab\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        const std::string bytes = Encode(c.codePage, c.text);
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            CodePageDecoder decoder(c.codePage);
            std::u16string out;
            decoder.Decode(bytes.data(), cut, out, false);
            decoder.Decode(bytes.data() + cut, bytes.size() - cut, out, true);
            EXPECT_EQ(out, c.text) << "cut at " << cut;
        }
    }
}

// A text encoded in two pieces gives the bytes of one conversion of the whole: a stateful
// page announces its character set once and goes on in the shift state the first piece
// left; the end returns it to the initial state.
TEST(CodePageEncoder, KeepsStateAcrossPieces)
{
    struct Case {
        int codePage;
        std::u16string text;
    };
    const Case cases[] = {
        {50225, u"\ud55c\uad6d a\r\n\uc5b4 b\r\n"}, // ISO-2022-KR: designator once, SO and SI
        {50220, u"a\u65e5\u672c\u8a9eb\u65e5"},     // ISO-2022-JP ends in ASCII
        {52936, u"\u4e2d\u6587 x \u4e2d"},          // HZ
        {52936, u"x \u4e2d\u6587 x"},
        {932, u"\u65e5\u672c\u8a9e"},
        {1361, u"\ud55c\uad6d\uc5b4"},   // iconv engine
        {1252, u"caf\u00e9 \U0001F600"}, // a pair the page cannot hold, cut between its units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        bool wholeLossless = true;
        const std::string whole = Encode(c.codePage, c.text, &wholeLossless);
        ASSERT_FALSE(whole.empty());
        for (std::size_t cut = 1; cut < c.text.size(); ++cut) {
            CodePageEncoder encoder(c.codePage);
            ASSERT_TRUE(encoder.IsOpen());
            std::string out;
            bool lossless = true;
            encoder.Encode(c.text.data(), cut, out, false, &lossless);
            encoder.Encode(c.text.data() + cut, c.text.size() - cut, out, false, &lossless);
            encoder.Encode(nullptr, 0, out, true, &lossless);
            EXPECT_EQ(out, whole) << "cut at " << cut;
            EXPECT_EQ(lossless, wholeLossless) << "cut at " << cut;
        }
    }
    // The bytes of the one conversion are what the system's converter writes too.
    EXPECT_EQ(Encode(50225, u"\ud55c a"), "\x1b$)C\x0e\x47\x51\x0f a");
    // HZ begins in ASCII, and a text ends there.
    EXPECT_EQ(Encode(52936, u"ab~"), "ab~~");
    EXPECT_EQ(Encode(52936, u"a\u4e2d"), "a~{VP~}");
    EXPECT_EQ(Encode(52936, u"\u4e2d\u6587 a\u4e2d"), "~{VPND~} a~{VP~}");
}

// Checks fn(name) against the code page of each case.
template <typename Fn>
void ExpectCodePageOfEachName(std::initializer_list<std::pair<const char*, int>> cases, Fn fn)
{
    for (const auto& [name, codePage] : cases)
        EXPECT_EQ(fn(name), codePage) << name;
}

TEST(CodePages, AnsiCodePageFollowsTheLocaleLanguage)
{
    ExpectCodePageOfEachName(
        {
            {"", 1252},
            {"C", 1252},
            {"POSIX", 1252},
            {"C.UTF-8", 1252},
            {"en_US.UTF-8", 1252},
            {"de_DE@euro", 1252},
            {"pl_PL.UTF-8", 1250},
            {"cs_CZ", 1250},
            {"ru_RU.UTF-8", 1251},
            {"uk_UA", 1251},
            {"sr_RS", 1251},
            {"sr_RS@latin", 1250},
            {"el_GR", 1253},
            {"tr_TR.UTF-8", 1254},
            {"he_IL", 1255},
            {"ar_EG", 1256},
            {"lt_LT", 1257},
            {"vi_VN", 1258},
            {"th_TH", 874},
            {"ja_JP.UTF-8", 932},
            {"ko_KR.EUC-KR", 949},
            {"zh_CN.GB18030", 936},
            {"zh_TW.UTF-8", 950},
            {"zh_HK", 950},
        },
        AnsiCodePageForLocale);
}

// The character set a locale's name stands for: what the C library says for a locale this
// system has (C.UTF-8 is in every glibc), else what the name carries after its dot.
TEST(CodePages, TheCharacterSetOfALocale)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C.UTF-8", "UTF-8"},       {"C", "ANSI_X3.4-1968"},     {"POSIX", "ANSI_X3.4-1968"},
        {"xx_YY.CP1251", "CP1251"}, {"xx_YY.utf8@euro", "utf8"}, {"xx_YY", ""},
    };
    for (const auto& [locale, charset] : cases)
        EXPECT_EQ(LocaleCharset(locale), charset) << locale;
}

// Under a UTF-8 locale, text without a mark of its own is UTF-8, whatever the language; only
// a locale of another character set falls back to its language's Windows page.
TEST(CodePages, TheSystemCodePageIsUtf8UnderAUtf8Locale)
{
    ExpectCodePageOfEachName(
        {
            {"C.UTF-8", 65001},
            {"en_US.UTF-8", 65001},
            {"ru_RU.UTF-8", 65001},
            {"ja_JP.utf8", 65001},
            {"ru_RU.CP1251", 1251},
            {"ru_RU.KOI8-R", 1251},
            {"de_DE.ISO-8859-15@euro", 1252},
            {"C", 1252},
            {"POSIX", 1252},
        },
        [](const char* name) { return AnsiCodePageFor(name, LocaleCharset(name)); });
}

// The two pages the program works with, read from the locale the session runs under (and,
// through the hook, from a character set the C library would not report here).
class CodePageLocale : public ::testing::Test {
protected:
    ~CodePageLocale() override { SetCodePageLocaleForTesting(nullptr); }
};

TEST_F(CodePageLocale, SystemAndLegacyPagesOfEachLocale)
{
    struct Case {
        const char* locale;
        const char* charset; // nullptr: the C library's
        int system;
        int legacy;
    };
    const Case cases[] = {
        {"C.UTF-8", nullptr, 65001, 1252},      {"en_US.UTF-8", nullptr, 65001, 1252},
        {"ru_RU.UTF-8", nullptr, 65001, 1251},  {"ja_JP.UTF-8", nullptr, 65001, 932},
        {"ru_RU.CP1251", nullptr, 1251, 1251},  {"C", nullptr, 1252, 1252},
        {"ru_RU", "CP1251", 1251, 1251},        {"el_GR", "ISO-8859-7", 1253, 1253},
        {"ru_RU.CP1251", "UTF-8", 65001, 1251}, {"pl_PL", "utf8", 65001, 1250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        SetCodePageLocaleForTesting(c.locale, c.charset);
        EXPECT_EQ(SystemAnsiCodePage(), c.system);
        EXPECT_EQ(LegacySingleByteCodePage(), c.legacy);
    }
}

// The user's locale is LC_ALL, else LC_CTYPE, else LANG, as the C library takes it.
TEST_F(CodePageLocale, TheUsersLocaleComesFromTheEnvironment)
{
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? value : "", value != nullptr});
    }
    struct Case {
        const char* all;
        const char* ctype;
        const char* lang;
        std::string locale;
        int system;
    };
    const Case cases[] = {
        {"", "", "ru_RU.UTF-8", "ru_RU.UTF-8", 65001},
        {"", "ru_RU.CP1251", "en_US.UTF-8", "ru_RU.CP1251", 1251},
        {"C.UTF-8", "ru_RU.CP1251", "", "C.UTF-8", 65001},
        {"", "", "", "C", 1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        setenv("LC_ALL", c.all, 1);
        setenv("LC_CTYPE", c.ctype, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(UserCTypeLocale(), c.locale);
        SetCodePageLocaleForTesting(nullptr);
        EXPECT_EQ(SystemAnsiCodePage(), c.system);
    }
    for (const Saved& s : saved) {
        if (s.set)
            setenv(s.name, s.value.c_str(), 1);
        else
            unsetenv(s.name);
    }
}

TEST(CodePages, CharsetNamesOfDetectorsAndDocuments)
{
    ExpectCodePageOfEachName(
        {
            {"SHIFT_JIS", 932},
            {"WINDOWS-1251", 1251},
            {"windows-1252", 1252},
            {"ISO-8859-1", 28591},
            {"UTF-8", 65001},
            {"KOI8-R", 20866},
            {"ASCII", 20127},
            {"EUC-JP", 51932},
            {"GB18030", 54936},
            {"Big5", 950},
            {"UHC", 949},
            {"ISO-2022-KR", 50225},
            {"IBM866", 866},
            {"MAC-CYRILLIC", 10007},
            {"cp1250", 1250},
            {"no-such-charset", 0},
            {"", 0},
        },
        CodePageFromCharsetName);
}

std::string RussianWindows1251()
{
    return Encode(
        1251,
        u"\u0412 \u043d\u0430\u0447\u0430\u043b\u0435 \u0431\u044b\u043b\u043e "
        u"\u0441\u043b\u043e\u0432\u043e, \u0438 \u0441\u043b\u043e\u0432\u043e "
        u"\u0431\u044b\u043b\u043e \u0443 \u0411\u043e\u0433\u0430. \u041c\u043e\u0441\u043a\u0432\u0430 "
        u"\u2014 \u0441\u0442\u043e\u043b\u0438\u0446\u0430 \u0420\u043e\u0441\u0441\u0438\u0438, "
        u"\u043a\u0440\u0443\u043f\u043d\u0435\u0439\u0448\u0438\u0439 \u0433\u043e\u0440\u043e\u0434 "
        u"\u0441\u0442\u0440\u0430\u043d\u044b \u0438 \u0435\u0451 \u043f\u043e\u043b\u0438\u0442\u0438"
        u"\u0447\u0435\u0441\u043a\u0438\u0439 \u0446\u0435\u043d\u0442\u0440. "
        u"\u041f\u0440\u0438\u0432\u0435\u0442, \u043a\u0430\u043a \u0434\u0435\u043b\u0430? "
        u"\u042d\u0442\u043e \u043f\u0440\u043e\u0441\u0442\u043e\u0439 \u0442\u0435\u043a\u0441\u0442 "
        u"\u043d\u0430 \u0440\u0443\u0441\u0441\u043a\u043e\u043c \u044f\u0437\u044b\u043a\u0435.");
}

std::string JapaneseShiftJis()
{
    return Encode(932, u"\u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3067\u3059\u3002\u3053\u308c\u306f"
                       u"\u6587\u5b57\u30b3\u30fc\u30c9\u306e\u5224\u5b9a\u3092\u78ba\u304b\u3081\u308b"
                       u"\u305f\u3081\u306e\u30c6\u30b9\u30c8\u3067\u3059\u3002\u6771\u4eac\u306f\u65e5"
                       u"\u672c\u306e\u9996\u90fd\u3067\u3042\u308a\u3001\u4e16\u754c\u6700\u5927\u306e"
                       u"\u90fd\u5e02\u570f\u306e\u4e00\u3064\u3067\u3059\u3002\u4eca\u65e5\u306f\u3044"
                       u"\u3044\u5929\u6c17\u3067\u3059\u306d\u3002\u79c1\u306f\u672c\u3092\u8aad\u3080"
                       u"\u306e\u304c\u597d\u304d\u3067\u3059\u3002");
}

TEST(CodePageDetection, RanksEachSampleItsOwnPageFirst)
{
    const std::string utf8 =
        "Gr\xC3\xBC\xC3\x9F"
        "e aus K\xC3\xB6ln, na\xC3\xAFve caf\xC3\xA9 "
        "\xE2\x80\x94 \xE2\x82\xAC 42, \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.";
    const std::pair<std::string, int> cases[] = {
        {RussianWindows1251(), 1251},
        {JapaneseShiftJis(), 932},
        {utf8, 65001},
        {"\xEF\xBB\xBFplain", 65001},
        {std::string("\xFF\xFEh\0i\0", 6), 1200},
        {std::string("\xFE\xFF\0h\0i", 6), 1201},
        {std::string("h\0e\0l\0l\0o\0 \0w\0o\0r\0l\0d\0", 22), 1200},
        {std::string("\0h\0e\0l\0l\0o\0 \0w\0o\0r\0l\0d", 22), 1201},
        {"just ASCII text", 20127},
    };
    for (const auto& [bytes, codePage] : cases) {
        const auto found = DetectCodePages(bytes.data(), bytes.size());
        ASSERT_FALSE(found.empty()) << codePage;
        EXPECT_EQ(found.front().codePage, codePage);
        EXPECT_LE(found.size(), 8u);
        for (const auto& f : found)
            EXPECT_NE(f.codePage, 0);
    }
}

TEST(CodePageDetection, AutoDetectPageConvertsThroughDetection)
{
    const std::string bytes = RussianWindows1251();
    EXPECT_EQ(Decode(kCodePageAutoDetect, bytes), Decode(1251, bytes));
    EXPECT_TRUE(DetectCodePages("", 0).empty());
}

} // namespace
} // namespace zelvo
