// Column statistics: the number read from each line (separators, text around it, the sign),
// the five values and how they are shown and copied, the command over a column block with the
// host's decimal separator, and the copy through the clipboard's retry rule.
#include "TextToolsMemo.h"

#include "commands/ClipboardOpen.h"
#include "commands/ColumnStatistics.h"
#include "editor/EditorClipboard.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zelvo::ComputeColumnStatistics;

using zelvo::test::Ascii;

// Follows one column from text to display. The average is 60.5 / 3, shown with 15 significant
// digits as 20.1666666666667, while whole values such as 10 appear without a decimal part. The
// texts come in the order sum, minimum, maximum, average, count.
TEST(ColumnStatistics, TheExampleColumn)
{
    const TColumnStat stat = ComputeColumnStatistics(u"10\r\n20.5\r\n30", u'.');
    EXPECT_DOUBLE_EQ(60.5, stat.nSum);
    EXPECT_DOUBLE_EQ(10, stat.nMin);
    EXPECT_DOUBLE_EQ(30, stat.nMax);
    EXPECT_EQ(3, stat.nNr);
    const zelvo::ColumnStatTexts shown = zelvo::ColumnStatValueTexts(stat, u'.');
    EXPECT_EQ("60.5", Ascii(shown[0]));
    EXPECT_EQ("10", Ascii(shown[1]));
    EXPECT_EQ("30", Ascii(shown[2]));
    EXPECT_EQ("20.1666666666667", Ascii(shown[3]));
    EXPECT_EQ("3", Ascii(shown[4]));
}

TEST(ColumnStatistics, TheNumberOfALine)
{
    struct Case {
        const char* line;
        char16_t separator;
        bool read;
        double value;
    };
    // A line counts only if it holds a single readable number. Comma and point both serve as the
    // decimal separator whatever the locale, so "1,234.5" has two of them and fails just as
    // "1.2.3" does. "12 to 15" fails because text stands between two numbers. A minus counts only
    // in front, so "5-" reads as 5.
    const Case cases[] = {
        {"1.5", u',', true, 1.5}, // "." taken as the locale's ","
        {"2,5", u',', true, 2.5},
        {"2,5", u'.', true, 2.5},          // and "," as the locale's "."
        {"total: 12 EUR", u'.', true, 12}, // text around the number dropped
        {"  $ 7.25/h \t", u'.', true, 7.25},
        {"-5", u'.', true, -5}, // the sign stays
        {"balance: -3.5", u'.', true, -3.5},
        {"5-", u'.', true, 5},
        {"1e3", u'.', true, 1000},
        {"0", u'.', true, 0},
        {".5", u'.', true, 0.5},
        {"", u'.', false, 0},
        {"   ", u'.', false, 0},
        {"words only", u'.', false, 0},
        {"x", u'.', false, 0},
        {"1,234.5", u'.', false, 0}, // a thousands separator is no number here
        {"1.2.3", u'.', false, 0},
        {"12 to 15", u'.', false, 0},
        {"1e999", u'.', false, 0}, // out of range
    };
    for (const Case& c : cases) {
        const std::string line = c.line;
        // None of the expected values is -1, so a call that reports success without storing a
        // number is caught, even for the line "0".
        double value = -1;
        // Widening character by character is right only for ASCII, which is all the table holds.
        EXPECT_EQ(c.read,
                  zelvo::ReadColumnValue(std::u16string(line.begin(), line.end()), c.separator, value))
            << c.line;
        // After a failed read the value is not looked at, so callers have to go by the result
        // alone.
        if (c.read) {
            EXPECT_DOUBLE_EQ(c.value, value) << c.line;
        }
    }
}

TEST(ColumnStatistics, ValuesOfWholeColumns)
{
    struct Case {
        const char* name;
        std::u16string_view text;
        char16_t separator;
        double sum, min, max, average;
        int count;
    };
    // Lines without a number do not enter the count: 12 and 8 on four lines average 20 / 2 = 10,
    // not 5. With no number at all the average is 0 and not the result of dividing by zero; only
    // the count tells that case from a column of zeros. For -4 and -2 the maximum is -2, so a
    // starting value of 0 must not leak in.
    const Case cases[] = {
        {"both separators with \",\"", u"1.5\r\n2,5", u',', 4, 1.5, 2.5, 2, 2},
        {"empty and word lines skipped", u"total: 12 EUR\r\n\r\nnothing here\r\n8", u'.', 20, 8, 12, 10, 2},
        {"all zeros", u"0\r\n0.0\r\n0", u'.', 0, 0, 0, 0, 3},
        {"negative values", u"-5\r\n3", u'.', -2, -5, 3, -1, 2},
        {"negative sum still averages", u"-4\r\n-2", u'.', -6, -4, -2, -3, 2},
        {"no number at all", u"a\r\nb", u'.', 0, 0, 0, 0, 0},
        {"empty text", u"", u'.', 0, 0, 0, 0, 0},
        {"one value", u"7", u'.', 7, 7, 7, 7, 1},
    };
    for (const Case& c : cases) {
        const TColumnStat stat = ComputeColumnStatistics(c.text, c.separator);
        EXPECT_DOUBLE_EQ(c.sum, stat.nSum) << c.name;
        EXPECT_DOUBLE_EQ(c.min, stat.nMin) << c.name;
        EXPECT_DOUBLE_EQ(c.max, stat.nMax) << c.name;
        EXPECT_DOUBLE_EQ(c.average, stat.nAverage) << c.name;
        EXPECT_EQ(c.count, stat.nNr) << c.name;
    }
}

TEST(ColumnStatistics, ShownWithTheLocalesSeparatorAndCopiedAligned)
{
    // Filled by hand, so the test depends on formatting alone and not on how the values are
    // computed.
    TColumnStat stat;
    stat.nSum = 4;
    stat.nMin = 1.5;
    stat.nMax = 2.5;
    stat.nAverage = 2;
    stat.nNr = 2;
    const zelvo::ColumnStatTexts values = zelvo::ColumnStatValueTexts(stat, u',');
    EXPECT_EQ("1,5", Ascii(values[1]));
    // The longest label has 16 characters and four spaces follow it, so values start at column 20:
    // "Sum" gets 17 spaces. The last row ends without a line break.
    const zelvo::ColumnStatTexts labels = {u"Sum", u"Min", u"Max", u"Average", u"Number of values"};
    EXPECT_EQ("Sum                 4\r\n"
              "Min                 1,5\r\n"
              "Max                 2,5\r\n"
              "Average             2\r\n"
              "Number of values    2",
              Ascii(zelvo::ColumnStatCopyText(labels, values)));
    // A language whose longest label is another row's: values still start four after it.
    const zelvo::ColumnStatTexts other = {u"Summe", u"Minimum", u"Maximum", u"Durchschnittswert", u"Anzahl"};
    // Here the longest label has 17 characters, so values start at column 21: 5 + 16 for "Summe"
    // and 6 + 15 for "Anzahl". A width fixed to the English labels would fail.
    const std::u16string copied = zelvo::ColumnStatCopyText(other, values);
    EXPECT_EQ(0u, copied.find(u"Summe" + std::u16string(16, u' ') + u"4\r\n"));
    EXPECT_NE(std::u16string::npos, copied.find(u"\r\nDurchschnittswert    2\r\n"));
    EXPECT_EQ(u"Anzahl" + std::u16string(15, u' ') + u"2", copied.substr(copied.rfind(u'\n') + 1));
}

// --- the command on the editor's selection --------------------------------------------------

class ColumnStatisticsCommand : public TextToolsMemo {};

TEST_F(ColumnStatisticsCommand, ReadsTheColumnBlockWithTheHostsSeparator)
{
    Load(u"a 10    x\nb 20.5  y\nc 30    z|");
    memo->SetColumnMode(true);
    memo->SetSelection2(2, 0, 8, 2, false, false);
    TColumnStat stat;
    // A leftover count that the command must overwrite: adding to it would give 102 instead of 3.
    stat.nNr = 99;
    memo->acnColumnStatistics(stat);
    EXPECT_DOUBLE_EQ(60.5, stat.nSum);
    EXPECT_EQ(3, stat.nNr);
    EXPECT_DOUBLE_EQ(60.5 / 3, stat.nAverage);

    host.SetDecimalSeparator(u',');
    Load(u"[1.5\n2,5]|");
    memo->acnColumnStatistics(stat);
    EXPECT_DOUBLE_EQ(4, stat.nSum);
    EXPECT_EQ(2, stat.nNr);

    // No selection: every field 0, the document as it was.
    Load(u"12|");
    // The struct still holds sum 4 and count 2 from the call before, so the zeros prove that the
    // command clears it even when there is nothing to read.
    memo->acnColumnStatistics(stat);
    EXPECT_EQ(0, stat.nNr);
    EXPECT_DOUBLE_EQ(0, stat.nSum);
    EXPECT_EQ(0, Records());
}

// --- the copy ----------------------------------------------------------------------------------

class BusyClipboard : public zelvo::EditorClipboard {
public:
    // Counts the try before comparing, so with busyTries at 3 the first three opens fail and the
    // fourth succeeds.
    bool Open() override { return ++tries > busyTries; }
    void Close() override { ++closes; }
    // Returns at once, so the retries cost the test no time.
    void Wait(int) override {}
    void ShowError(const std::u16string& text) override { messages.push_back(text); }
    void SetText(const std::u16string& text) override { content = text; }
    std::u16string GetText() override { return content; }
    int busyTries = 0;
    int tries = 0;
    int closes = 0;
    // Starts filled, so a copy that failed can be told from one that wrote something.
    std::u16string content = u"before";
    std::vector<std::u16string> messages;
};

TEST(ColumnStatisticsCopy, ReplacesTheClipboardOrTellsThatItIsBusy)
{
    struct Case {
        const char* name;
        int busyTries;
        bool copied;
    };
    // Four tries are the limit: three busy ones still lead to a copy, four do not.
    for (const Case& c : {Case{"free", 0, true}, Case{"free at the fourth try", 3, true},
                          Case{"held by another program", 4, false}}) {
        BusyClipboard clipboard;
        clipboard.busyTries = c.busyTries;
        EXPECT_EQ(c.copied, zelvo::ReplaceClipboardText(clipboard, u"Sum    4")) << c.name;
        EXPECT_EQ(c.copied ? u"Sum    4" : u"before", clipboard.content) << c.name;
        // Close belongs only to an open that succeeded; after four refusals there must be none.
        EXPECT_EQ(c.copied ? 1 : 0, clipboard.closes) << c.name;
        // One message for the whole attempt, not one for each refused try.
        EXPECT_EQ(c.copied ? 0u : 1u, clipboard.messages.size()) << c.name;
    }
}

} // namespace
