#pragma once
// Counting words, characters, spaces, tabs, lines, blank lines and the longest row of a text
// and of its selection, and the list of its words with their frequencies.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct TWordCountData {
    int nWords = 0;
    int nCharacters = 0;
    int nSpaces = 0;
    int nTabs = 0;
    int nLines = 0;
    int nBlank = 0;
    int nLongest = 0;
    int nsWords = 0;
    int nsCharacters = 0;
    int nsSpaces = 0;
    int nsTabs = 0;
    int nsLines = 0;
    int nsBlank = 0;
    int nsLongest = 0;
};

namespace zelvo {

// The words found, each with its number of occurrences; without bCase the words are kept in
// lower case, so differently cased spellings are one entry.
struct WordList {
    bool bCase = false;
    std::map<std::u16string, int> words;
};

// The rows of a text: their number, each row, and whether a row continues the logical line of
// the row before (a soft-wrapped piece).
struct WordCountRows {
    int count = 0;
    std::function<std::u16string(int)> row;
    std::function<bool(int)> continued;
};

// A selection in logical lines, columns counted from 0 in the logical line; start before end.
struct WordCountSelection {
    bool active = false;
    int startLine = 0;
    int startCol = 0;
    int endLine = 0;
    int endCol = 0;
};

// Fills Data from the rows; with a list given the words are added to it too. UserDelimiters
// are treated as punctuation.
void CountWords(const WordCountRows& Rows, const WordCountSelection& Sel, std::u16string_view UserDelimiters,
                TWordCountData& Data, WordList* List);

// Adds a word as it was cut from the text: its surrounding punctuation trimmed, cut at its
// first "=", cased per the list; lone punctuation and empty words are not listed.
void AddWordToList(std::u16string_view Word, WordList& List);

// The share of Count in Total as a percentage with at most two decimals ("33.33", "50").
std::u16string WordSharePercent(int Count, int Total, char16_t DecimalSeparator);

// One row of the word view: the word, its share as shown, its count.
struct WordRow {
    std::u16string word;
    std::u16string share;
    int count = 0;
};

enum class TWordSortType { wsTextAsc, wsTextDesc, wsFreqAsc, wsFreqDesc, wsNone };

// The words of the list as rows of the view, by count descending.
std::vector<WordRow> WordRowsOf(const WordList& List, int TotalWords, char16_t DecimalSeparator);

// Sorts rows: text orders compare the words ordinally, frequency ascending compares the shares
// as numbers, frequency descending and no order compare the counts, larger first.
void SortWordRows(std::vector<WordRow>& Rows, TWordSortType Order);

// The order after a click on the header: on the word column text ascending and descending
// alternate, on another column frequency ascending and descending; from any other order the
// click gives the ascending one.
TWordSortType NextWordSort(TWordSortType Current, bool bWordColumn);

// The text copied: both views, captions and cells padded to 20 characters, CR LF line ends.
struct WordCountTable {
    std::vector<std::u16string> captions;          // three
    std::vector<std::vector<std::u16string>> rows; // three cells each
};
std::u16string WordCountCopyText(const WordCountTable& Statistics, const WordCountTable& Words);

} // namespace zelvo
