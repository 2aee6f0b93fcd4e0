/*
 * Feeds the same texts to the different ways TQXMemoStrings has of taking in text and compares the
 * rows, break flags and line-break kind that result. Parsers() lists these entry points with two
 * flags that tell the tests which expectations hold for which of them. FakeTextHost supplies the
 * settings that steer parsing, such as the wrap width, CSV handling and binary mode, and it also
 * receives findings like the maximum length or the presence of tabs. The later tests cover loads
 * in several pieces and what happens to marks when text replaces existing rows.
 */
#include "textbuf/QXMemoStrings.h"

#include "FakeTextHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::u16string>;
using Flags = std::vector<std::string>;

// Each parser fed the same text (ASCII and CR/LF only for the byte parser).
struct Parser {
    const char* name;
    std::function<void(TQXMemoStrings&, std::u16string_view)> run;
    bool separators; // U+2028 and U+2029 break lines
    bool setsBreaks; // sets break flags and the line-break kind
};

// The table is built on the first call and shared by the tests, so its entries must hold no state
// of their own: what a parser works on comes in as the buffer argument.
const std::vector<Parser>& Parsers()
{
    static const std::vector<Parser> parsers = {
        {"SetTextStr", [](TQXMemoStrings& b, std::u16string_view t) { b.SetTextStr(t); }, true, true},
        {"ParseWideChunk",
         [](TQXMemoStrings& b, std::u16string_view t) {
             // The last argument is the place of the chunk within the whole load, 0 for a first or
             // sole piece.
             b.ParseWideChunk(t.data(), static_cast<int>(t.size()), 0);
         },
         true, true},
        {"ParseByteChunk",
         [](TQXMemoStrings& b, std::u16string_view t) {
             // Narrows each char to one byte, which keeps its value for ASCII alone. That is why
             // the separator test leaves this parser out.
             const std::string bytes(t.begin(), t.end());
             b.ParseByteChunk(bytes.data(), static_cast<int>(bytes.size()), 0);
         },
         false, true},
        {"SetText", [](TQXMemoStrings& b, std::u16string_view t) { b.SetText(t); }, false, false},
        {"SetTextStrSilent", [](TQXMemoStrings& b, std::u16string_view t) { b.SetTextStrSilent(t); }, false,
         true},
    };
    return parsers;
}

TEST(ParseText, EveryParserCutsCrLfCrAndLfWithTheirFlags)
{
    for (const Parser& p : Parsers()) {
        SCOPED_TRACE(p.name);
        FakeTextHost host;
        TQXMemoStrings b(&host);
        p.run(b, u"a\r\nb\nc\rd");
        EXPECT_EQ((Texts{u"a", u"b", u"c", u"d"}), RowTexts(b));
        // SetText cuts the rows but does not record breaks, so just its rows are compared.
        if (!p.setsBreaks)
            continue;
        // A row carries the break that stands before it, so the first row has none. One break of
        // each kind is a tie, and a tie comes out as mixed Windows.
        EXPECT_EQ((Flags{".", "CL", "L", "C"}), BreakFlags(b));
        EXPECT_EQ(sttMixedWindows, b.SaveFormat().FSysTextType);
        EXPECT_EQ("", b.CheckInvariants());
    }
}

TEST(ParseText, ATrailingBreakGivesAnEmptyLastRowInEveryParser)
{
    for (const Parser& p : Parsers()) {
        for (const char16_t* text : {u"a\rb\r", u"a\nb\n", u"a\r\nb\r\n"}) {
            SCOPED_TRACE(std::string(p.name) + " " + std::to_string(std::u16string_view(text).size()));
            FakeTextHost host;
            TQXMemoStrings b(&host);
            p.run(b, text);
            // Two breaks make three rows: the text after the last break is a row even when it is
            // empty.
            EXPECT_EQ((Texts{u"a", u"b", u""}), RowTexts(b));
        }
    }
}

TEST(ParseText, UnicodeSeparatorsBreakOnlyInTheWideParsers)
{
    for (const Parser& p : Parsers()) {
        // The std::string makes this a comparison of the contents; two const char pointers would
        // be compared as addresses.
        if (p.name == std::string("ParseByteChunk"))
            continue; // bytes hold no separators
        SCOPED_TRACE(p.name);
        FakeTextHost host;
        TQXMemoStrings b(&host);
        // Set beforehand to a kind the text gives no reason for, so that a parser that resets it
        // would be noticed.
        b.SetSysTextType(sttMac);
        p.run(b, u"a\u2028b\u2029c");
        if (p.separators) {
            // U+2029 adds an empty line; separators alone leave the kind as it was.
            EXPECT_EQ((Texts{u"a", u"b", u"", u"c"}), RowTexts(b));
            EXPECT_EQ((Flags{".", ".", ".", "."}), BreakFlags(b));
        } else {
            // To these parsers the separators are plain chars, which stay in the row.
            EXPECT_EQ((Texts{u"a\u2028b\u2029c"}), RowTexts(b));
        }
        EXPECT_EQ(sttMac, b.SaveFormat().FSysTextType);
    }
}

TEST(ParseText, TheMajorityOfBreaksDecidesTheKind)
{
    struct Case {
        const char16_t* text;
        TSysTextType kind;
    };
    // One kind of break alone gives the pure kind. In a mixture the most frequent one names the
    // result: two LF and one CR are mixed Unix. Two LF against two CR are a tie, which counts as
    // mixed Windows.
    const Case cases[] = {
        {u"a\r\nb\r\nc", sttWindows},
        {u"a\nb\nc", sttUnix},
        {u"a\rb\rc", sttMac},
        {u"a\nb\nc\rd", sttMixedUnix},
        {u"a\rb\rc\nd", sttMixedMac},
        // A CR LF among CR or LF breaks makes the document mixed, so that a save keeps it.
        {u"a\rb\rc\r\nd", sttMixedMac},
        {u"a\nb\nc\r\nd", sttMixedUnix},
        {u"a\r\nb\r\nc\nd", sttMixedWindows},
        {u"a\nb\rc\nd\re", sttMixedWindows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::u16string_view(c.text).size()));
        TQXMemoStrings b;
        b.SetTextStr(c.text);
        EXPECT_EQ(c.kind, b.SaveFormat().FSysTextType);
        // The silent parser must judge the breaks the same way, here as above in a buffer without
        // a host.
        TQXMemoStrings silent;
        silent.SetTextStrSilent(c.text);
        EXPECT_EQ(c.kind, silent.SaveFormat().FSysTextType);
    }
}

TEST(ParseText, QuotedFieldsKeepBreaksInCsvFilesOnly)
{
    struct Case {
        const char* file;
        bool handleCsv;
        int rows;
    };
    // Two conditions must both hold for a quoted break to stay: CSV handling is on, and the
    // extension is one of the three, in upper or lower case. The text has two breaks, one of them
    // in quotes, so it gives 2 rows when that one is kept and 3 otherwise.
    const Case cases[] = {{"data.csv", true, 2}, {"DATA.CSV", true, 2}, {"a.Psv", true, 2},
                          {"a.TSV", true, 2},    {"a.txt", true, 3},    {"data.csv", false, 3}};
    for (const Case& c : cases) {
        for (const Parser& p : Parsers()) {
            SCOPED_TRACE(std::string(c.file) + " " + p.name);
            FakeTextHost host;
            host.FHandleCSV = c.handleCsv;
            TQXMemoStrings b(&host);
            // The name has to be set before parsing, since the cut depends on it.
            b.SetFileName(c.file);
            p.run(b, u"a,\"x\r\ny\",b\r\nc");
            EXPECT_EQ(c.rows, b.Count());
            if (c.rows == 2) {
                EXPECT_EQ(u"a,\"x\r\ny\",b", b.Get(0));
            }
        }
    }
}

TEST(ParseText, PiecesOfOneLoadAreJudgedTogether)
{
    FakeTextHost host;
    TQXMemoStrings b(&host);
    b.SetFileName("t.csv");
    host.FHandleCSV = true;
    const std::u16string first = u"a\tb\nc\nd\n\"open";
    const std::u16string second = u"\r\nstill\"\r\ne";
    b.ParseWideChunk(first.data(), static_cast<int>(first.size()), 0);
    // Both flags are needed before the second piece: the first keeps the rows already there, the
    // second joins the start of the piece to the last row. Without them the quoted field could not
    // come out as one row.
    b.SetAddToStringList(true);
    b.SetAddToLastLine(true);
    b.ParseWideChunk(second.data(), static_cast<int>(second.size()), static_cast<std::int64_t>(first.size()));
    // Three LF against two CR LF: mixed with LF the most, although the last piece holds only
    // CR LF; the TAB of the first piece counts; the quote opened in one piece closes in the next.
    EXPECT_EQ((Texts{u"a\tb", u"c", u"d", u"\"open\r\nstill\"", u"e"}), RowTexts(b));
    EXPECT_EQ(sttMixedUnix, b.SaveFormat().FSysTextType);
    // The second piece has no TAB and must not take back what the first one found.
    EXPECT_TRUE(host.FHasTabs);
}

TEST(ParseText, APieceContinuesTheLastRowUpToTheForcedWidth)
{
    FakeTextHost host;
    host.FForcewrapLength = 10;
    TQXMemoStrings b(&host);
    b.SetTextStr(u"x\nabcdef");
    b.SetAddToStringList(true);
    b.SetAddToLastLine(true);
    b.SetTextStr(u"ghijklmnopqrstuvwxyz\nend");
    // The joined line is "abcdef" and 20 more letters, 26 in all, so it is cut into 10, 10 and 6.
    // The cut counts from the start of the row that was already there, not from the start of the
    // piece.
    EXPECT_EQ((Texts{u"x", u"abcdefghij", u"klmnopqrst", u"uvwxyz", u"end"}), RowTexts(b));
    EXPECT_EQ("--ww-", WrapMarks(b));
    EXPECT_TRUE(host.FForceWrap);
    // Continuation rows carry the break flag of their line's first row.
    EXPECT_EQ((Flags{".", "L", "L", "L", "L"}), BreakFlags(b));
}

TEST(ParseText, SkipsTheEmptyLineBeforeALeadingBreakOnRequest)
{
    TQXMemoStrings b;
    // The flag drops just the empty row that the leading break would create; the second call shows
    // it with the flag off.
    b.ParseText(u"\r\na\nb", true, 0);
    EXPECT_EQ((Texts{u"a", u"b"}), RowTexts(b));
    b.ParseText(u"\r\na\nb", false, 0);
    EXPECT_EQ((Texts{u"", u"a", u"b"}), RowTexts(b));
}

TEST(ParseText, ReportsProgressForLongTextsAndSetsTheMaxLength)
{
    FakeTextHost host;
    TQXMemoStrings b(&host);
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    b.Events().FOnProgress = [&](std::int64_t i, std::int64_t len) { reports.emplace_back(i, len); };
    // 20000 lines of 11 chars and a last one of 300 make 220300 chars.
    std::u16string text;
    for (int i = 0; i < 20000; ++i)
        text += u"0123456789\n";
    text += std::u16string(300, u'x');
    b.ParseText(text, false, 1000);
    EXPECT_EQ(20001, b.Count());
    ASSERT_GE(reports.size(), 20u);
    // The third argument of ParseText is added to the reported position, so the first report lies
    // more than 10000 chars into the text plus 1000. The total reported next to it is the size of
    // this text without that offset.
    EXPECT_GT(reports.front().first, 1000 + 10000);
    EXPECT_EQ(static_cast<std::int64_t>(text.size()), reports.front().second);
    // The limit handed to the host is greater than the longest row, 400 for 300 chars.
    EXPECT_EQ(400, host.FMaxLength);
    reports.clear();
    // A short text is parsed without a single report.
    b.SetTextStr(u"short\ntext");
    EXPECT_TRUE(reports.empty());
}

TEST(ParseText, WrapsLongLinesThroughTheControlsSettings)
{
    FakeTextHost host;
    host.FForcewrapLength = 100;
    TQXMemoStrings b(&host);
    b.SetTextStr(std::u16string(250, u'q') + u"\nshort");
    EXPECT_EQ((std::vector<int>{100, 100, 50, 5}), RowLengths(b));
    EXPECT_EQ("-ww-", WrapMarks(b));
    // The host had this off at the start; the buffer turns it on once a line was cut by the width.
    EXPECT_TRUE(host.FForceWrap);
    EXPECT_EQ("L", BreakFlags(b)[3]);
}

// ---------------------------------------------------------------------------------------
// SetText and SetTextStrSilent

TEST(SetText, RewritesRowsInPlaceAndMarksNewLinesChanged)
{
    FakeTextHost host;
    TQXMemoStrings b(&host);
    for (int i = 0; i < 10; ++i)
        b.DoAdd(u"row" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
    // A mark on a row that is about to be rewritten shows whether its attribute is kept or
    // replaced.
    b.GetLineAttribute(1)->Bookmark = 4;
    b.SetText(u"A\nB\r\nC");
    EXPECT_EQ((Texts{u"A", u"B", u"C"}), RowTexts(b));
    EXPECT_EQ(4, b.GetLineAttribute(1)->Bookmark);
    // Row 2 got another text, yet a row that existed before is not marked by SetText.
    EXPECT_FALSE(b.GetLineAttribute(2)->Changed());

    // Five rows now replace three. Rows 3 and 4 are new, the latter being the empty one after the
    // final break.
    b.SetText(u"A\nB\nC\nD\n");
    EXPECT_EQ((Texts{u"A", u"B", u"C", u"D", u""}), RowTexts(b));
    EXPECT_FALSE(b.GetLineAttribute(2)->Changed());
    for (int row : {3, 4}) {
        const TAttribute* a = b.GetLineAttribute(row);
        EXPECT_TRUE(a->Changed());
        EXPECT_FALSE(a->ChangeSaved());
        EXPECT_EQ(1, a->ChangeHistory);
    }
    EXPECT_EQ("", b.CheckInvariants());
}

TEST(SetText, ReusesWrappedRowsAsLinesShrinkAndGrow)
{
    FakeTextHost host;
    host.FForceWrap = true;
    host.FForcewrapLength = 10;
    TQXMemoStrings b(&host);
    b.SetText(std::u16string(25, u'a') + u"\nz");
    EXPECT_EQ((std::vector<int>{10, 10, 5, 1}), RowLengths(b));
    b.SetText(u"abc\nz");
    EXPECT_EQ((Texts{u"abc", u"z"}), RowTexts(b));
    // Row 1 was a continuation before and now starts a line, so its old mark must go with the
    // reuse.
    EXPECT_EQ("--", WrapMarks(b));
    b.SetText(std::u16string(35, u'b') + u"\nz");
    EXPECT_EQ((std::vector<int>{10, 10, 10, 5, 1}), RowLengths(b));
    // The other way round, row 1 started a line and has to become a continuation: 35 chars take
    // rows of 10, 10, 10 and 5.
    EXPECT_EQ("-www-", WrapMarks(b));
}

TEST(SetText, BinaryModeCutsEightyCharLines)
{
    FakeTextHost host;
    host.binary = true;
    TQXMemoStrings b(&host);
    // In binary mode the LF values are data, so rows end by length alone: 170 values give 80, 80
    // and 10.
    b.SetText(std::u16string(170, u'\n'));
    EXPECT_EQ((std::vector<int>{80, 80, 10}), RowLengths(b));
}

TEST(SetTextStrSilent, KeepsMarksByRowNumber)
{
    struct Case {
        int newRows;
        bool kept;
    };
    // The bookmark sits on row 5, which exists with 6 new rows and is gone with 5.
    for (const Case c : {Case{6, true}, Case{5, false}}) {
        SCOPED_TRACE(c.newRows);
        FakeTextHost host;
        TQXMemoStrings b(&host);
        for (int i = 0; i < 8; ++i)
            b.DoAdd(u"old");
        b.GetLineAttribute(5)->Bookmark = 3;
        b.GetLineAttribute(2)->SetLinemark(true);
        b.GetLineAttribute(2)->Bookmark = 7; // a line mark wins over a bookmark
        std::u16string text;
        // The break goes between the lines and not behind the last, which would add an empty row.
        for (int i = 0; i < c.newRows; ++i)
            text += (i ? u"\n" : u"") + std::u16string(u"new");
        b.SetTextStrSilent(text);
        EXPECT_EQ(c.newRows, b.Count());
        EXPECT_TRUE(b.GetLineAttribute(2)->Linemark());
        EXPECT_EQ(-1, b.GetLineAttribute(2)->Bookmark);
        if (c.kept) {
            EXPECT_EQ(3, b.GetLineAttribute(5)->Bookmark);
            // The host hears of the bookmark that was kept, and not of number 7, which lost to the
            // line mark.
            EXPECT_EQ((std::vector<std::string>{"Bookmark 3 used"}), host.calls);
        } else {
            EXPECT_TRUE(host.calls.empty());
        }
    }
}

TEST(SetTextStrSilent, StoresLinesAsTheyAreWithoutWrapping)
{
    FakeTextHost host;
    host.FForceWrap = true;
    host.FForcewrapLength = 10;
    host.preserveTabs = false;
    TQXMemoStrings b(&host);
    b.SetTextStrSilent(std::u16string(25, u'a') + u"\r\n\tx");
    // The host asks for wrapping at 10 and for tabs not to be preserved, and the silent way
    // applies neither.
    EXPECT_EQ((Texts{std::u16string(25, u'a'), u"\tx"}), RowTexts(b));
    EXPECT_EQ(sttWindows, b.SaveFormat().FSysTextType);
    b.SetTextStrSilent(u"");
    // An empty text leaves no rows at all, not one empty row.
    EXPECT_EQ(0, b.Count());
}

} // namespace
