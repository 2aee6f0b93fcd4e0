/*
 * Checks the charset tables, the conversions between bytes and UTF-16 that go by code page, the
 * name lists filled from the tables, and the detection of a code page from raw bytes. Three tables
 * are compared: the built-in rows alone, the working table and the one for the dialogs, the last
 * two shared and built on first use. Expectations that depend on the machine's system page are
 * computed by small helpers, so that the tests hold under any locale. Many cases pin down what
 * unknown pages, unknown names and empty input give, since the related functions differ there.
 */
#include "textbuf/CharsetMap.h"
#include "textbuf/unitCharsetMap.h"

#include "platform/CodePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

namespace zelvo {
namespace {

// The lists' "ANSI" entry: the system page, or under a UTF-8 locale the legacy one.
std::u16string AnsiName()
{
    // Worked out at run time, as the entry's name changes with the machine's system page.
    return CodePageToDisplayName(AnsiEntryCodePage());
}

std::vector<std::u16string> Head(const std::vector<std::u16string>& list, std::size_t n)
{
    // The clamp lets a list shorter than n come back whole, so that a comparison fails with its
    // contents shown instead of reading past the end.
    return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(n, list.size()))};
}

std::u16string AnsiDecode(const std::string& bytes)
{
    std::u16string out;
    // Goes straight to the platform layer, so the expected text does not come from the fallback it
    // is compared with.
    MultiByteToWide(SystemAnsiCodePage(), bytes.data(), bytes.size(), out);
    return out;
}

// The buffer's table without the platform's enumeration: the built-in rows.
CharsetTable BuiltinOnly()
{
    // Returned by value: a caller that keeps a row found in it must keep the table in a local as
    // well.
    return CharsetTable(BuiltinCharsets(), 0, 5, false, 1252);
}

// The tables are built on first use; the search worker may get there first,
// from its own thread, while the user-interface thread does too.
TEST(CharsetMapThreads, LookupsFromSeveralThreadsAgree)
{
    std::vector<std::thread> threads;
    // Sized before any thread starts: each thread writes only its own element and the vector never
    // reallocates, so no lock is needed.
    std::vector<std::u16string> names(4);
    for (std::size_t i = 0; i < names.size(); ++i)
        threads.emplace_back([&names, i] {
            // Three lookups in one string, so that a wrong answer from any of them shows. A race
            // on first use can arise only while the tables are unbuilt; after an earlier use in
            // the same process these are plain concurrent reads.
            names[i] =
                CodePageToDisplayName(1251) + CodePageToEncodingName(1251) + CodePageToCharsetName(1251);
        });
    // The names may be read only after the joins, which also order the threads' writes before the
    // checks below.
    for (auto& t : threads)
        t.join();
    for (const auto& n : names)
        EXPECT_EQ(n, u"Cyrillic (Windows)Cyrillic (Windows)windows-1251");
}

TEST(CharsetMap, BuiltinRowsAsStored)
{
    const auto rows = BuiltinCharsets();
    // Fatal, because the checks below index up to row 36.
    ASSERT_EQ(rows.size(), 37u);
    EXPECT_EQ(rows[0].Name, u"Auto Detect");
    EXPECT_EQ(rows[0].CodePage, 50001);
    EXPECT_EQ(rows[1].CodePage, DefaultCodePage);
    EXPECT_EQ(rows[2].MIMECharsetName, u"us-ascii");
    EXPECT_EQ(rows[36].MIMECharsetName, u"utf-8");
    EXPECT_EQ(rows[4].CharSet, 0);
    EXPECT_EQ(rows[4].CharsetName, u"ANSI_CHARSET");
    EXPECT_EQ(rows[28].CharsetName, u"RUSSIAN_CHARSET");
    EXPECT_EQ(rows[8].URLSuffix, u".jp");
}

// "iso-2022-kr" and "koi8-r" carried code pages that decode such text wrongly
// (949 is unified Hangul, 20878 is no code page); both tables resolve them to the
// pages that hold those encodings.
TEST(CharsetMap, CorrectedRowsResolveToTheirOwnPages)
{
    const CharsetTable builtin = BuiltinOnly();
    // Both pointers stay valid through the loop: one is to the local above, the other to the
    // shared table.
    for (const CharsetTable* table : {&builtin, &Charsets()}) {
        EXPECT_EQ(table->CharsetNameToCodePage(u"iso-2022-kr"), 50225);
        EXPECT_EQ(table->CharsetNameToCodePage(u"KOI8-R"), 20866);
    }
    EXPECT_EQ(builtin.CharsetNameToCodePage(u"x-koi8-r"), 20866);
    // Page 949 keeps its own row under its own MIME name; only the name iso-2022-kr leads
    // elsewhere, to 50225.
    EXPECT_EQ(builtin.FindByCodePage(949)->MIMECharsetName, u"KS_C_5601-1987");
    EXPECT_EQ(builtin.FindByCodePage(949)->URLSuffix, u".kr");
    EXPECT_EQ(builtin.FindByCodePage(20866)->URLSuffix, u".ru");
}

TEST(CharsetMap, CharsetNameToCodePage)
{
    // A "windows-" name gives the number after the prefix, as "windows-1250" gives 1250; with no
    // number there it gives 1252, but "windows-0" gives the default. An unknown name yields the
    // same DefaultCodePage as US-ASCII, so the result does not tell a caller whether the name was
    // found.
    const std::pair<std::u16string, int> cases[] = {
        {u"US-ASCII", DefaultCodePage},
        {u"windows-1250", 1250},
        {u"Windows-abc", 1252},
        {u"WINDOWS-", 1252},
        {u"iso-8859-2", 28592},
        {u"no-such-name", DefaultCodePage},
        {u"", 50001}, // the row without a MIME name
        {u"UTF-8", 65001},
        {u"Shift_JIS", 932},
        {u"windows-0", DefaultCodePage},
    };
    for (const auto& [name, codePage] : cases)
        EXPECT_EQ(CharsetNameToCodePage(name), codePage) << std::string(name.begin(), name.end());
    const CharsetTable builtin = BuiltinOnly();
    EXPECT_EQ(builtin.CharsetNameToCodePage(u"x-euc-jp"), 51932);
    EXPECT_EQ(builtin.CharsetNameToCodePage(u"ISO-8859-2"), 28592);
}

TEST(CharsetMap, DisplayNamesAndCharsetNamesOfCodePages)
{
    // The second argument comes back for a name that is not found. "Auto-Detect" with a hyphen is
    // matched in exact case, so its lower-case form falls through to 1252, whereas names of table
    // rows match in any case.
    EXPECT_EQ(DisplayNameToCodePage(u"Auto-Detect", 1252), 50001);
    EXPECT_EQ(DisplayNameToCodePage(u"auto-detect", 1252), 1252);
    EXPECT_EQ(DisplayNameToCodePage(u"cyrillic (windows)", 1252), 1251);
    EXPECT_EQ(DisplayNameToCodePage(u"Latin (3)", 0), 28593);
    // Two spellings: "Auto Detect" is the name stored in the row for 50001, while "Auto-Detect" is
    // the answer for a page without a row.
    EXPECT_EQ(CodePageToDisplayName(50001), u"Auto Detect");
    EXPECT_EQ(CodePageToDisplayName(12345), u"Auto-Detect");
    EXPECT_EQ(CodePageToDisplayName(1200), u"Unicode");
    // An empty name means either a row without a MIME name (50001) or no row at all (12345).
    EXPECT_EQ(CodePageToCharsetName(50001), u"");
    EXPECT_EQ(CodePageToCharsetName(12345), u"");
    EXPECT_EQ(CodePageToCharsetName(932), u"shift_jis");

    const CharsetTable builtin = BuiltinOnly();
    EXPECT_EQ(builtin.FindByCodePage(50001)->Name, u"Auto Detect");
    EXPECT_EQ(builtin.FindByCodePage(20127)->Name, u"US ASCII");
    EXPECT_EQ(builtin.FindByCodePage(28598)->MIMECharsetName, u"iso-8859-8");
    EXPECT_EQ(builtin.DisplayNameToCodePage(u"western europe (windows)", 0), 1252);
}

TEST(CharsetMap, WorkingTableLeadsWithTwoBuiltinRowsThenTheEnumeration)
{
    const auto& rows = Charsets().Rows();
    // Two leading rows plus one for each known page, so with n known pages the last index is n +
    // 1.
    ASSERT_EQ(rows.size(), 2 + KnownCodePages().size());
    EXPECT_EQ(rows[0].Name, u"Auto Detect");
    EXPECT_EQ(rows[1].Name, u"Latin (3)");
    EXPECT_EQ(rows[2].CodePage, KnownCodePages()[0].codePage);
    // These pages are not among the two leading rows, so their suffixes show that enumerated rows
    // are given one too; 1252 has a row whose suffix is empty.
    EXPECT_EQ(Charsets().FindByCodePage(50220)->URLSuffix, u".jp");
    EXPECT_EQ(Charsets().FindByCodePage(1253)->URLSuffix, u".gr");
    EXPECT_EQ(Charsets().FindByCodePage(1252)->URLSuffix, u"");
    // The dialogs' table leads with its own rows 0 and 5.
    EXPECT_EQ(EncodingCharsets().Rows()[0].Name, u"US ASCII");
    EXPECT_EQ(EncodingCharsets().Rows()[1].Name, u"Latin (9)");
}

// Every page of both tables converts a sample both ways; a character a page
// cannot hold is reported, and a page that cannot convert at all falls back to
// the ANSI page.
TEST(CharsetMap, EveryCodePageOfTheTablesRoundTrips)
{
    // Text in a page's own script, for pages where ASCII alone would prove little. A page not
    // listed is tried with the ASCII part only. 28591 can be given the euro sign, which ISO 8859-1
    // lacks, because these conversions treat it as 1252.
    const std::map<int, std::u16string> native = {
        {1251, u"\u041f\u0440\u0438\u0432\u0435\u0442"},
        {932, u"\u65e5\u672c\u8a9e"},
        {50220, u"\u65e5\u672c"},
        {51932, u"\u65e5\u672c"},
        {936, u"\u4e2d\u6587"},
        {52936, u"\u4e2d\u6587"},
        {950, u"\u4e2d\u6587"},
        {949, u"\ud55c\uad6d"},
        {50225, u"\ud55c\uad6d"},
        {51949, u"\ud55c\uad6d"},
        {1361, u"\ud55c\uad6d"},
        {20866, u"\u043a\u043e\u0442"},
        {28595, u"\u043a\u043e\u0442"},
        {1253, u"\u03b1\u03b2"},
        {28597, u"\u03b1\u03b2"},
        {1255, u"\u05d0\u05d1"},
        {28598, u"\u05d0\u05d1"},
        {28596, u"\u0639\u0631\u0628"},
        {874, u"\u0e44\u0e17\u0e22"},
        {1250, u"\u0159\u0161"},
        {28592, u"\u0159\u0161"},
        {28593, u"\u0127"},
        {28594, u"\u0101"},
        {28599, u"\u011f"},
        {28605, u"\u20ac"},
        {1252, u"\u20ac\u00e9"},
        {28591, u"\u20ac\u00e9"},
        {65001, u"\u20ac\U0001F600"},
        {1200, u"\u20ac\U0001F600"},
        {1201, u"\u20ac\U0001F600"},
        {54936, u"\U0001F600"},
    };
    const CharsetTable builtin = BuiltinOnly();
    for (const CharsetTable* table : {&builtin, &Charsets(), &EncodingCharsets()})
        for (const TCharsetRec& row : table->Rows()) {
            const int codePage = row.CodePage;
            SCOPED_TRACE(codePage);
            // The auto-detect row names no encoding, so there is nothing to convert with.
            if (codePage == 50001)
                continue;
            const auto it = native.find(codePage);
            // For 1251 the sample is "Zelvo 42" followed by six Cyrillic letters; the ASCII part
            // also shows that multi-byte pages switch back and forth correctly.
            const std::u16string sample = u"Zelvo 42" + (it != native.end() ? it->second : u"");
            std::string bytes;
            EXPECT_TRUE(WideToCodePage(sample, codePage, bytes));
            std::u16string back;
            // The length is passed explicitly, as UTF-16 bytes of ASCII text contain zeros.
            EXPECT_TRUE(CodePageBufferToWide(bytes.data(), bytes.size(), back, codePage));
            EXPECT_EQ(back, sample);

            // U+10348 lies outside the Basic Multilingual Plane and takes a surrogate pair in
            // UTF-16. Only UTF-8, both UTF-16 orders and GB18030 can encode it; the other pages
            // must return false.
            const bool holdsEverything =
                codePage == 65001 || codePage == 1200 || codePage == 1201 || codePage == 54936;
            EXPECT_EQ(WideToCodePage(u"x\U00010348", codePage, bytes), holdsEverything);
        }
}

TEST(CharsetMap, CodePageToWideMapsItsDefaults)
{
    // The marker text shows that empty input returns false without touching the output.
    std::u16string out = u"untouched";
    EXPECT_FALSE(CodePageToWide("", out, 1252));
    EXPECT_EQ(out, u"untouched");
    EXPECT_TRUE(CodePageToWide("\x80", out, 28591)); // read as 1252
    EXPECT_EQ(out, u"\u20ac");
    EXPECT_TRUE(CodePageToWide("ab", out, 0));
    EXPECT_EQ(out, u"ab");
    EXPECT_TRUE(CodePageBufferToWide("\x80", 1, out, 28591));
    EXPECT_EQ(out, u"\u20ac");
    // 0xC1 is a small Cyrillic a in KOI8-R but a different, capital letter in 1251, so the result
    // tells the two pages apart.
    EXPECT_TRUE(CodePageBufferToWide("\xC1", 1, out, 20866));
    EXPECT_EQ(out, u"\u0430");
    EXPECT_TRUE(CodePageBufferToWide("x", 1, out, -1));
    EXPECT_EQ(out, u"x");
}

TEST(CharsetMap, NothingConvertedFallsBackToAnsiAndReportsFalse)
{
    // The last byte is not ASCII, so its decoding depends on the system page; the expected text is
    // therefore computed and not written out.
    const std::string bytes = "caf\xE9";
    std::u16string out;
    // False does not mean an empty result: the text decoded through the ANSI page is still
    // delivered.
    EXPECT_FALSE(CodePageToWide(bytes, out, 12345));
    EXPECT_EQ(out, AnsiDecode(bytes));
    EXPECT_FALSE(CodePageBufferToWide(bytes.data(), bytes.size(), out, 20878));
    EXPECT_EQ(out, AnsiDecode(bytes));
    std::string narrow;
    EXPECT_FALSE(WideToCodePage(u"abc", 12345, narrow));
    EXPECT_EQ(narrow, "abc");
    // Empty text succeeds and clears what the previous call left, unlike CodePageToWide, which
    // returns false for empty input and leaves its output alone.
    EXPECT_TRUE(WideToCodePage(u"", 1252, narrow));
    EXPECT_EQ(narrow, "");
    // Here false reports a lost character, not an unusable page: the Cyrillic letter became "?"
    // and the rest was converted.
    EXPECT_FALSE(WideToCodePage(u"a\u0416", 1252, narrow));
    EXPECT_EQ(narrow, "a?");
}

TEST(CharsetMap, BufferForms)
{
    char16_t wide[16] = {};
    // The result is the number of units written, and the text is read back by that count, not up
    // to a terminator.
    EXPECT_EQ(CodePageToWideBuffer(1251, "\xCF\xF0", 2, wide), 2u);
    EXPECT_EQ(std::u16string(wide, 2), u"\u041f\u0440");
    EXPECT_EQ(CodePageToWideBuffer(28591, "\x80", 1, wide), 1u);
    EXPECT_EQ(wide[0], u'\u20ac');
    EXPECT_EQ(CodePageToWideBuffer(1252, "x", 0, wide), 0u);
    // No ANSI fallback in this direction: an unknown page writes nothing and returns 0, where the
    // string form would still deliver text.
    EXPECT_EQ(CodePageToWideBuffer(12345, "x", 1, wide), 0u);

    char narrow[16] = {};
    EXPECT_EQ(WideToCodePageBuffer(1251, u"\u041f\u0440", 2, narrow), 2u);
    EXPECT_EQ(std::string(narrow, 2), "\xCF\xF0");
    EXPECT_EQ(WideToCodePageBuffer(12345, u"abc", 3, narrow), 3u); // narrowed through ANSI
    EXPECT_EQ(std::string(narrow, 3), "abc");
    EXPECT_EQ(WideToCodePageBuffer(1252, u"", 0, narrow), 0u);
}

TEST(CharsetMap, FillCharsetListOrder)
{
    // The old entry must be gone afterwards, as filling replaces the list instead of appending to
    // it.
    std::vector<std::u16string> list{u"stale"};
    FillCharsetList(list, false);
    EXPECT_EQ(Head(list, 5), (std::vector<std::u16string>{u"Auto Detect", AnsiName(), u"Unicode (UTF-8)",
                                                          u"Unicode", u"Unicode (Big-Endian)"}));
    EXPECT_EQ(std::count(list.begin(), list.end(), u"stale"), 0);
    // The Unicode entries are moved to the front, so they must not turn up again at their place in
    // the table.
    EXPECT_EQ(std::count(list.begin(), list.end(), u"Unicode"), 1);
    // Equal sizes show that the reordering neither drops nor adds an entry.
    EXPECT_EQ(list.size(), Charsets().Rows().size());

    // With the flag set, Auto Detect no longer leads and each Unicode entry is followed by a twin
    // ending in "[]".
    FillCharsetList(list, true);
    EXPECT_EQ(Head(list, 7), (std::vector<std::u16string>{
                                 AnsiName(), u"Unicode (UTF-8)", u"Unicode (UTF-8) []", u"Unicode",
                                 u"Unicode []", u"Unicode (Big-Endian)", u"Unicode (Big-Endian) []"}));
}

TEST(CharsetMap, BuiltinNamesRepeatedInARowAreListedOnce)
{
    std::vector<std::u16string> list;
    // The temporary table lives until the call returns, so its rows can be passed directly. The
    // lambda ignores the page and answers with the name of row 0, which brings in no name the
    // table lacks.
    FillNameList(list, BuiltinOnly().Rows(), false, [](int) { return std::u16string(u"Auto Detect"); });
    EXPECT_EQ(std::count(list.begin(), list.end(), u"US ASCII"), 1);
    EXPECT_EQ(std::count(list.begin(), list.end(), u"Japanese (EUC)"), 1);
    // Seven of the 37 rows repeat a name and are dropped, leaving 30.
    EXPECT_EQ(list.size(), 37u - 7u);
}

TEST(CharsetMap, DetectCodePageRanksCandidatesAheadOfThePlainNames)
{
    std::string russian;
    WideToCodePage(
        u"\u041c\u043e\u0441\u043a\u0432\u0430 \u2014 \u0441\u0442\u043e\u043b\u0438\u0446\u0430 "
        u"\u0420\u043e\u0441\u0441\u0438\u0438, \u043a\u0440\u0443\u043f\u043d\u0435\u0439\u0448\u0438"
        u"\u0439 \u0433\u043e\u0440\u043e\u0434 \u0441\u0442\u0440\u0430\u043d\u044b \u0438 \u0435\u0451 "
        u"\u043f\u043e\u043b\u0438\u0442\u0438\u0447\u0435\u0441\u043a\u0438\u0439 \u0446\u0435\u043d"
        u"\u0442\u0440. \u042d\u0442\u043e \u043f\u0440\u043e\u0441\u0442\u043e\u0439 \u0442\u0435"
        u"\u043a\u0441\u0442 \u043d\u0430 \u0440\u0443\u0441\u0441\u043a\u043e\u043c \u044f\u0437\u044b"
        u"\u043a\u0435, \u0438 \u043e\u043d \u0434\u043e\u043b\u0436\u0435\u043d \u0431\u044b\u0442\u044c "
        u"\u0443\u0437\u043d\u0430\u043d \u043f\u0440\u0430\u0432\u0438\u043b\u044c\u043d\u043e.",
        1251, russian);
    std::vector<std::u16string> list;
    // The default passed is 1252, so 1251 can only come from the detection itself.
    EXPECT_EQ(DetectCodePage(russian, list, 1252), 1251);
    ASSERT_FALSE(list.empty());
    // rfind with position 0 tests for a prefix: a ranked entry starts with the display name, a bar
    // and its figure.
    EXPECT_EQ(list[0].rfind(u"Cyrillic (Windows)|100#", 0), 0u);
    // Whole strings are compared, so the ranked entry does not count; a page already ranked must
    // not be listed again by its plain name.
    EXPECT_EQ(std::count(list.begin(), list.end(), u"Cyrillic (Windows)"), 0);
    // Every ranked entry carries its figures; the plain names follow.
    const auto firstPlain = std::find_if(list.begin(), list.end(), [](const std::u16string& s) {
        return s.find(u'|') == std::u16string::npos;
    });
    // No bar may appear after the first plain name, so the ranked entries form one unbroken run at
    // the front.
    EXPECT_TRUE(std::all_of(firstPlain, list.end(),
                            [](const std::u16string& s) { return s.find(u'|') == std::u16string::npos; }));
    EXPECT_EQ(std::count(list.begin(), list.end(), u"Auto Detect"), 1);
}

TEST(CharsetMap, DetectCodePageGivesTheDefaultForPlainAsciiAndNothing)
{
    std::vector<std::u16string> list;
    // Plain ASCII fits many pages and decides nothing, so the caller's default is returned and its
    // name heads the ranking.
    EXPECT_EQ(DetectCodePage("plain text", list, 65001), 65001);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].rfind(u"Unicode (UTF-8)|", 0), 0u); // 20127 stands for the default

    std::vector<std::u16string> untouched{u"keep"};
    // With no data the function returns before filling the list, and a default of 0 is turned into
    // the system page.
    EXPECT_EQ(DetectCodePage("", untouched, 0), SystemAnsiCodePage());
    EXPECT_EQ(untouched, std::vector<std::u16string>{u"keep"});
}

TEST(CharsetMap, DetectionLooksAtTheFirst8192BytesOnly)
{
    // The filler takes up indexes 0 to 8191, so the UTF-8 byte order mark and the Cyrillic letters
    // start just past the part looked at. Had they been seen, the answer would not be that for
    // plain ASCII, the default 1250.
    std::string data(8192, 'a');
    data += "\xEF\xBB\xBF\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    std::vector<std::u16string> list;
    EXPECT_EQ(DetectCodePage(data, list, 1250), 1250);
}

TEST(EncodingList, NamesAndFillOrder)
{
    EXPECT_EQ(CodePageToEncodingName(0), CodePageToDisplayName(SystemAnsiCodePage())); // 0: the system page
    // Unlike CodePageToDisplayName, this gives one name for both an unknown page and 50001. The
    // way back is not symmetrical: "Auto-Detect" leads to 50001, but 50001 is named "System
    // Default".
    EXPECT_EQ(CodePageToEncodingName(12345), u"System Default");
    EXPECT_EQ(CodePageToEncodingName(50001), u"System Default");
    EXPECT_EQ(EncodingNameToCodePage(u"Auto-Detect", 1252), 50001);
    EXPECT_EQ(EncodingNameToCodePage(u"unicode (utf-8)", 1252), 65001);
    EXPECT_EQ(EncodingNameToCodePage(u"nothing", 437), 437);

    std::vector<std::u16string> list;
    // The last flag puts Auto-Detect in front; without it the ANSI entry leads.
    FillEncodingList(list, false, true);
    EXPECT_EQ(Head(list, 5), (std::vector<std::u16string>{u"Auto-Detect", AnsiName(), u"Unicode (UTF-8)",
                                                          u"Unicode", u"Unicode (Big-Endian)"}));
    FillEncodingList(list, false, false);
    EXPECT_EQ(list[0], AnsiName());
    // The bracketed form has no Auto-Detect entry, even with the last flag set.
    FillEncodingList(list, true, true);
    EXPECT_EQ(Head(list, 7), (std::vector<std::u16string>{
                                 AnsiName(), u"Unicode (UTF-8)", u"Unicode (UTF-8) []", u"Unicode",
                                 u"Unicode []", u"Unicode (Big-Endian)", u"Unicode (Big-Endian) []"}));
}

TEST(EncodingList, EncodingBytesToWideKeepsLatin1AndPassesTheAnsiPage)
{
    std::u16string out;
    // 28591 is taken literally here: 0x80 becomes the control character U+0080, where
    // CodePageToWide gives the euro sign.
    EXPECT_TRUE(EncodingBytesToWide("\x80", out, 28591));
    EXPECT_EQ(out, u"\u0080");
    // Page 0 stands for the system page, so the expected character depends on the machine.
    EXPECT_TRUE(EncodingBytesToWide("\xE9", out, 0));
    EXPECT_EQ(out, AnsiDecode("\xE9"));
    EXPECT_TRUE(EncodingBytesToWide("ab", out, -1));
    EXPECT_EQ(out, u"ab");
    EXPECT_FALSE(EncodingBytesToWide("ab", out, 777));
    EXPECT_EQ(out, u"ab");
}

} // namespace
} // namespace zelvo
