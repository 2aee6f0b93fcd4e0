/*
 * Checks the encoding lists offered for opening and saving, and the way back from an entry to a
 * code page, a byte order mark flag or an open mode. An entry can be read by its name, through
 * ChooseEncodingName, or by its position, through OpenModeFor and SaveEncodingEntry. Both readings
 * have to agree, so the order of the leading entries is fixed here and cannot change in one place
 * alone.
 */
#include "app/EncodingChoice.h"

#include "app/DocumentOpening.h"
#include "platform/CodePages.h"
#include "textbuf/unitCharsetMap.h"

#include "CodePageLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvo {
namespace {

TEST(EncodingChoice, TheOpenListStartsWithDetectionAndTheUnicodeEncodings)
{
    const auto list = OpenEncodingList();
    // Ends the test on a short list, since the entries are indexed without a check below.
    ASSERT_GE(list.size(), 5u);
    EXPECT_EQ(list[0], u"Auto-Detect");
    EXPECT_EQ(list[1], CodePageToEncodingName(AnsiEntryCodePage()));
    EXPECT_EQ(ChooseEncodingName(list[0]).codePage, kCodePageAutoDetect);
    EXPECT_EQ(ChooseEncodingName(list[2]).codePage, kCodePageUtf8);
    EXPECT_EQ(ChooseEncodingName(list[3]).codePage, kCodePageUtf16LE);
    EXPECT_EQ(ChooseEncodingName(list[4]).codePage, kCodePageUtf16BE);
}

// Under a UTF-8 locale the "ANSI" entry is the legacy page of the language, not a second
// UTF-8: each entry opens in the encoding it names.
TEST(EncodingChoice, EachOpenEntryOpensInTheEncodingItNames)
{
    for (const char* locale : {"C.UTF-8", "ru_RU.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        // Has to come before the list is built, because the second entry depends on the locale,
        // and lasts for one pass of the loop.
        const test::CodePageLocale pages(locale);
        const auto list = OpenEncodingList();
        ASSERT_GE(list.size(), 5u);
        EXPECT_EQ(ChooseEncodingName(list[1]).codePage, LegacySingleByteCodePage());
        // Starts at 1 because entry 0 is detection and names no encoding to compare.
        for (int entry = 1; entry <= 4; ++entry)
            EXPECT_EQ(ChooseEncodingName(list[static_cast<std::size_t>(entry)]).codePage,
                      CodePageForOpenAs(OpenModeFor(false, entry), 0))
                << entry;
    }
}

TEST(EncodingChoice, TheSaveListFollowsEachUnicodeEncodingWithItsVariantWithoutAMark)
{
    // Entry 0 is the ANSI page; then come UTF-8, UTF-16 LE and UTF-16 BE at 1, 3 and 5, each with
    // its variant right after it at 2, 4 and 6. From 7 on no name has a bracket.
    const auto list = SaveEncodingList(u"w/o BOM");
    ASSERT_GE(list.size(), 7u);
    const std::u16string utf8 = CodePageToEncodingName(kCodePageUtf8);
    EXPECT_EQ(list[1], utf8);
    EXPECT_EQ(list[2], utf8 + u" [w/o BOM]");
    const std::u16string be = CodePageToEncodingName(kCodePageUtf16BE);
    EXPECT_EQ(list[6], be + u" [w/o BOM]");
    for (std::size_t i = 7; i < list.size(); ++i)
        EXPECT_EQ(list[i].find(u'['), std::u16string::npos);
}

TEST(EncodingChoice, ABracketedNameIsTheEncodingWithoutAMark)
{
    const EncodingChoice plain = ChooseEncodingName(u"Unicode (UTF-8)");
    EXPECT_EQ(plain.codePage, kCodePageUtf8);
    EXPECT_TRUE(plain.unicodeBOM);
    const EncodingChoice bare = ChooseEncodingName(u"Unicode (UTF-8) [w/o BOM]");
    EXPECT_EQ(bare.charsetName, u"Unicode (UTF-8)");
    EXPECT_EQ(bare.codePage, kCodePageUtf8);
    EXPECT_FALSE(bare.unicodeBOM);
    // An unknown name is no error: it falls back to detection.
    EXPECT_EQ(ChooseEncodingName(u"no such encoding").codePage, kCodePageAutoDetect);
}

TEST(EncodingChoice, TheSaveListStartsOnTheDocumentsEncoding)
{
    const auto list = SaveEncodingList(u"w/o BOM");
    const std::u16string utf8 = CodePageToEncodingName(kCodePageUtf8);
    const std::u16string le = CodePageToEncodingName(kCodePageUtf16LE);
    // A name decides over the index: little endian without a mark gives 4 although the index says
    // 0. The index counts only when the name is empty, and letter case in a name is ignored.
    struct Case {
        std::u16string name;
        int index;
        bool bom;
        int entry;
    } cases[] = {
        {utf8, -1, true, 1},
        {utf8, -1, false, 2},
        {le, 0, false, 4},
        {u"", 5, true, 5},
        {u"", -1, false, 0}, // the ANSI code page has no variant
        {u"UNICODE (UTF-8)", 0, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveEncodingEntry(list, c.name, c.index, c.bom), c.entry)
            << std::string(c.name.begin(), c.name.end()) << " " << c.index << " " << c.bom;
}

TEST(EncodingChoice, TheOpenModeFollowsBinaryThenTheEntry)
{
    // Entry 5 is past the last fixed encoding and gets oaNone, like detection at 0. Binary
    // overrides every entry tried.
    const TOpenAs modes[] = {oaNone, oaAnsi, oaUTF8, oaUnicode, oaUnicodeBE, oaNone};
    for (int entry = 0; entry < 6; ++entry) {
        EXPECT_EQ(OpenModeFor(false, entry), modes[entry]) << entry;
        EXPECT_EQ(OpenModeFor(true, entry), oaBinary) << entry;
    }
}

} // namespace
} // namespace zelvo
