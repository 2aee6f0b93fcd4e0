// Word count: the counters of the document and of the selection, the word rules (hyphens,
// apostrophes, delimiters), the word list and its trimming and case, the shares as shown, the
// orders of the word view and the copied text.
#include "TextToolsMemo.h"

#include "commands/WordCount.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zelvo::WordList;

using zelvo::test::Ascii;

// Each case gives the memo a small picture text, runs the real word count command on it and
// compares the counters and the word list it fills. In a picture the bar marks the caret and the
// brackets the selection; none of these marks is counted. Sharing, sorting and copying are tested
// on plain values, without a memo.
class WordCount : public TextToolsMemo {
protected:
    // With no list given, a scratch list takes the reference parameter and the last argument turns
    // false. A given list is passed itself, not a copy, so options such as bCase must be set on it
    // before the call.
    TWordCountData Count(std::u16string_view picture, WordList* list = nullptr)
    {
        Load(picture);
        TWordCountData data;
        data.nWords = -1; // every field must be written
        WordList scratch;
        memo->acnWordCount(data, list ? *list : scratch, list != nullptr);
        return data;
    }
};

// Characters include spaces and TABs but no line breaks: "abc" and " def" on two rows make 7. The
// longest row is measured in characters too, a TAB being one.
struct DocumentCase {
    const char16_t* picture;
    int words, characters, spaces, tabs, lines, blank, longest;
};

TEST_F(WordCount, DocumentCounters)
{
    // A single hyphen between letters joins a word, but not across a row end, when doubled, or
    // before a space. A no-break space counts as a space. A row of spaces is not blank, while an
    // empty document has one row and that row is blank.
    const DocumentCase cases[] = {
        {u"abc\n def|", 2, 7, 1, 0, 2, 0, 4},     {u"well-known|", 1, 10, 0, 0, 1, 0, 10},
        {u"well-\nknown|", 2, 10, 0, 0, 2, 0, 5}, {u"a--b|", 2, 4, 0, 0, 1, 0, 4},
        {u"a- b|", 2, 4, 1, 0, 1, 0, 4},          {u"don't stop|", 2, 10, 1, 0, 1, 0, 10},
        {u"dogs' food|", 2, 10, 1, 0, 1, 0, 10},  {u"one\n\nthree|", 2, 8, 0, 0, 3, 1, 5},
        {u"   |", 0, 3, 3, 0, 1, 0, 3},           {u"\ta\u00A0b, c.d;e|", 5, 11, 2, 1, 1, 0, 11},
        {u"( ) , .|", 0, 7, 3, 0, 1, 0, 7},       {u"|", 0, 0, 0, 0, 1, 1, 0},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(Ascii(c.picture));
        const TWordCountData d = Count(c.picture);
        EXPECT_EQ(c.words, d.nWords);
        EXPECT_EQ(c.characters, d.nCharacters);
        EXPECT_EQ(c.spaces, d.nSpaces);
        EXPECT_EQ(c.tabs, d.nTabs);
        EXPECT_EQ(c.lines, d.nLines);
        EXPECT_EQ(c.blank, d.nBlank);
        EXPECT_EQ(c.longest, d.nLongest);
        // Without a selection even the line counter stays 0, though the document always has at
        // least one row here.
        EXPECT_EQ(0, d.nsWords);
        EXPECT_EQ(0, d.nsLines);
    }
}

TEST_F(WordCount, UserDelimitersSplitWords)
{
    // The "@" is in the built-in delimiter set too, yet with no user delimiters "me@home" stays
    // one word; only the user set splits it here.
    memo->SetUserDelimiters(u"@");
    EXPECT_EQ(2, Count(u"me@home|").nWords);
    memo->SetUserDelimiters(u"");
    EXPECT_EQ(1, Count(u"me@home|").nWords);
}

TEST_F(WordCount, SelectionCounters)
{
    // A selection from inside one word to inside another counts both.
    TWordCountData d = Count(u"alpha b[eta gam|]ma delta");
    EXPECT_EQ(2, d.nsWords);
    EXPECT_EQ(7, d.nsCharacters);
    EXPECT_EQ(1, d.nsSpaces);
    EXPECT_EQ(1, d.nsLines);
    EXPECT_EQ(7, d.nsLongest);
    // The counters of the whole document do not change with the selection.
    EXPECT_EQ(4, d.nWords);

    // Whole lines up to column 0 of the next: that line is not counted; the empty line inside is blank.
    d = Count(u"[one\n\ntwo\t2\n|]four");
    // The words are "one", "two" and "2", as the TAB separates the last two.
    EXPECT_EQ(3, d.nsWords);
    EXPECT_EQ(3, d.nsLines);
    EXPECT_EQ(1, d.nsBlank);
    EXPECT_EQ(1, d.nsTabs);
    // Three characters, none and five ("two", TAB, "2") make 8, without the breaks that are
    // selected too.
    EXPECT_EQ(8, d.nsCharacters);
    EXPECT_EQ(5, d.nsLongest);
    EXPECT_EQ(4, d.nWords);
    EXPECT_EQ(4, d.nLines);
}

TEST_F(WordCount, WordListCaseAndTrimming)
{
    WordList folded;
    // The "=" splits "x=1" into two words, "-b-" is trimmed to "b", and the lone "-" and "!" leave
    // no entry.
    Count(u"Word word, (word)\n- ! a 7 x=1 ~~ -b-|", &folded);
    EXPECT_EQ(3, folded.words[u"word"]);
    EXPECT_EQ(1, folded.words[u"a"]);
    EXPECT_EQ(1, folded.words[u"7"]);
    EXPECT_EQ(1, folded.words[u"x"]);
    EXPECT_EQ(1, folded.words[u"1"]);
    EXPECT_EQ(1, folded.words[u"b"]);
    // Absent words are asked for with count, since indexing a standard map adds a missing key and
    // would upset the size checked at the end.
    EXPECT_EQ(0U, folded.words.count(u"-"));
    EXPECT_EQ(0U, folded.words.count(u"!"));
    EXPECT_EQ(0U, folded.words.count(u"Word"));
    EXPECT_EQ(1, folded.words[u"~~"]); // made of trimmed characters only, it stays whole
    EXPECT_EQ(7U, folded.words.size());

    WordList cased;
    cased.bCase = true;
    Count(u"Word word|", &cased);
    EXPECT_EQ(1, cased.words[u"Word"]);
    EXPECT_EQ(1, cased.words[u"word"]);
}

TEST(WordCountView, SharesOrdersAndCopy)
{
    // At most two decimals are shown, rounded, and trailing zeros are dropped together with the
    // separator. A total of 0 gives "0" instead of a division by zero.
    EXPECT_EQ("33.33", Ascii(zelvo::WordSharePercent(1, 3, u'.')));
    EXPECT_EQ("50", Ascii(zelvo::WordSharePercent(1, 2, u'.')));
    EXPECT_EQ("66,67", Ascii(zelvo::WordSharePercent(2, 3, u',')));
    EXPECT_EQ("0", Ascii(zelvo::WordSharePercent(0, 0, u'.')));

    WordList list;
    list.words = {{u"b", 1}, {u"a", 3}, {u"C", 2}};
    // The total of 6 is the sum of the three frequencies. Rows come out by falling frequency, so
    // "a" is first with 3 of 6.
    std::vector<zelvo::WordRow> rows = zelvo::WordRowsOf(list, 6, u'.');
    // The rows are captured by reference, so each later call reads the order left by the latest
    // sort.
    auto words = [&rows] {
        std::string s;
        for (const auto& r : rows)
            s += Ascii(r.word);
        return s;
    };
    EXPECT_EQ("aCb", words());
    EXPECT_EQ("50", Ascii(rows[0].share));
    using S = zelvo::TWordSortType;
    // Text order puts the capital "C" before "a", so it is not alphabetical regardless of case.
    // The frequencies all differ, so no order rests on ties.
    const struct {
        S order;
        const char* expected;
    } orders[] = {
        {S::wsTextAsc, "Cab"}, {S::wsTextDesc, "baC"}, {S::wsFreqAsc, "bCa"}, {S::wsFreqDesc, "aCb"}};
    for (const auto& o : orders) {
        zelvo::SortWordRows(rows, o.order);
        EXPECT_EQ(o.expected, words());
    }
    // The flag is true for the word column and false for the frequency column. Choosing a column
    // that is not the current order starts ascending; choosing it again flips the direction.
    EXPECT_EQ(S::wsTextAsc, zelvo::NextWordSort(S::wsNone, true));
    EXPECT_EQ(S::wsTextDesc, zelvo::NextWordSort(S::wsTextAsc, true));
    EXPECT_EQ(S::wsTextAsc, zelvo::NextWordSort(S::wsFreqDesc, true));
    EXPECT_EQ(S::wsFreqAsc, zelvo::NextWordSort(S::wsTextAsc, false));
    EXPECT_EQ(S::wsFreqDesc, zelvo::NextWordSort(S::wsFreqAsc, false));
    EXPECT_EQ(S::wsFreqAsc, zelvo::NextWordSort(S::wsFreqDesc, false));

    const zelvo::WordCountTable stats{{u"Statistics", u"Total", u"Selection"}, {{u"Words", u"12", u"3"}}};
    const zelvo::WordCountTable wordTable{{u"Word", u"Frequency", u"Total"}, {{u"a", u"50", u"3"}}};
    const std::string pad15(15, ' ');
    // Cells are padded to 20 characters except the last of a row: "Statistics" takes 10 spaces,
    // "Words" 15. The header row ends with a colon, and two empty lines part the tables.
    EXPECT_EQ("Statistics" + std::string(10, ' ') + "Total" + pad15 + "Selection:\r\n" + "Words" + pad15 +
                  "12" + std::string(18, ' ') + "3\r\n\r\n\r\n" + "Word" + std::string(16, ' ') +
                  "Frequency" + std::string(11, ' ') + "Total:\r\n" + "a" + std::string(19, ' ') + "50" +
                  std::string(18, ' ') + "3\r\n",
              Ascii(zelvo::WordCountCopyText(stats, wordTable)));
}

} // namespace
