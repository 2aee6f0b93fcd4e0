/*
 * Counts words, characters and lines of a text in one pass over its rows, tallies the same figures
 * for a selection, and turns the collected words into sortable, copyable tables. CountWords cuts
 * each row into words and hands them to AddWordToList, which normalises them before counting them
 * in the list's map. WordRowsOf then turns that map into rows with a formatted share, and
 * SortWordRows reorders these, reading the shares back from their text. WordCountCopyText formats
 * finished tables and does not depend on the counting.
 */
#include "commands/WordCount.h"

#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zelvo {
namespace {

constexpr std::u16string_view kPunctuation = u"()[]{},.;:=<>+/\\?!|_&^*#$%`\"'\u00A8\u00A4\u00B4";
constexpr std::u16string_view kBlanks = u"\t \u00A0\u180E\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007"
                                        u"\u2008\u2009\u200A\u200B\u202F\u205F\u3000\uFEFF";

// Characters stripped from both ends of a word before it is listed. Letters, digits, "@", the
// backquote and everything beyond ASCII stay.
bool IsTrimmed(char16_t c)
{
    return c == u'\t' || (c >= u' ' && c <= u'/') || (c >= u':' && c <= u'?') || (c >= u'[' && c <= u'_') ||
           (c >= u'{' && c <= 0x7F);
}

// Looked up once per character of the document: a table over all UTF-16 units.
struct CharSets {
    // Each table has 0x10000 entries, so any char16_t is a valid index and lookups need no range
    // check. Punctuation is also entered as a separator, while blanks are separators only.
    explicit CharSets(std::u16string_view UserDelimiters) : punctuation(0x10000), separator(0x10000)
    {
        for (const std::u16string_view set : {kPunctuation, UserDelimiters})
            for (const char16_t c : set)
                punctuation[c] = separator[c] = true;
        for (const char16_t c : kBlanks)
            separator[c] = true;
    }
    std::vector<bool> punctuation;
    std::vector<bool> separator;
    bool IsPunctuation(char16_t c) const { return punctuation[c]; }
    bool IsSeparator(char16_t c) const { return separator[c]; }
};

} // namespace

void AddWordToList(std::u16string_view Word, WordList& List)
{
    std::size_t first = 0;
    std::size_t last = Word.size();
    while (first < last && IsTrimmed(Word[first]))
        ++first;
    while (last > first && IsTrimmed(Word[last - 1]))
        --last;
    // A word made up wholly of trimmed characters is kept whole here and left to the checks below:
    // "==" is cut to nothing at its first "=" and then dropped.
    std::u16string word(first < last ? Word.substr(first, last - first) : Word);
    if (const std::size_t eq = word.find(u'='); eq != std::u16string::npos)
        word.resize(eq);
    if (!List.bCase)
        word = TQXUniUtils::QXWideLowercase(word);
    // A single character up to "@" is listed only if it is a digit: "7" stays, "@" goes.
    // CountWords has counted the word by then, so the list's counts can add up to less than
    // nWords.
    if (word.empty() || (word.size() == 1 && word[0] <= u'@' && !(word[0] >= u'0' && word[0] <= u'9')))
        return;
    ++List.words[word];
}

void CountWords(const WordCountRows& Rows, const WordCountSelection& Sel, std::u16string_view UserDelimiters,
                TWordCountData& Data, WordList* List)
{
    // Data starts from zero on each call, but List does not: words are added to whatever it
    // already holds.
    Data = TWordCountData{};
    const CharSets sets(UserDelimiters);
    const bool selMode = Sel.active;
    if (selMode)
        Data.nsLines = Sel.endLine - Sel.startLine + (Sel.endCol == 0 ? 0 : 1);

    int line = 0;
    int lineOffset = 0; // the columns of the logical line before this row
    bool inSelection = false;
    for (int r = 0; r < Rows.count; ++r) {
        const std::u16string row = Rows.row(r);
        const int len = static_cast<int>(row.size());
        // Only blank rows read inSelection, having no characters to test. A row with text sets it
        // again at each character, and the value of its last one carries over to a blank row
        // below.
        if (selMode) {
            if (line == Sel.startLine && Sel.startCol == 0)
                inSelection = true;
            if ((line == Sel.endLine && Sel.endCol == 0) || line > Sel.endLine)
                inSelection = false;
        }
        if (len == 0) {
            ++Data.nBlank;
            if (inSelection)
                ++Data.nsBlank;
        } else {
            Data.nLongest = std::max(Data.nLongest, len);
            const bool rowInSelection = selMode && line >= Sel.startLine && line <= Sel.endLine;
            if (rowInSelection) {
                // Selection columns count within the logical line, so lineOffset converts them to
                // this row. With lineOffset 80, startCol 100 and a row of 60 on the start line
                // only, the selected piece runs from 20 to 60, which is 40 long. When the
                // selection misses the row the difference is not positive and the maximum ignores
                // it.
                const int from = line == Sel.startLine ? std::max(0, Sel.startCol - lineOffset) : 0;
                const int to = line == Sel.endLine ? std::min(len, Sel.endCol - lineOffset) : len;
                Data.nsLongest = std::max(Data.nsLongest, to - from);
            }
            int wordStart = 0;
            bool inWord = false;
            for (int k = 0; k < len; ++k) {
                const char16_t c = row[k];
                const int col = lineOffset + k;
                const bool selected = rowInSelection && (line > Sel.startLine || col >= Sel.startCol) &&
                                      (line < Sel.endLine || col < Sel.endCol);
                inSelection = selected;
                const bool lastInRow = k == len - 1;
                // Closes the open word, if there is one, with end exclusive. The word counts as
                // selected when the character being processed is, which is the one that ended it
                // or the last of the row.
                auto endWord = [&](int end) {
                    if (inWord) {
                        ++Data.nWords;
                        if (selected)
                            ++Data.nsWords;
                        if (List)
                            AddWordToList(std::u16string_view(row).substr(wordStart, end - wordStart), *List);
                        inWord = false;
                    }
                    wordStart = end + 1;
                };
                ++Data.nCharacters;
                if (selected)
                    ++Data.nsCharacters;
                if (c == u' ' || c == 0x00A0 || c == u'\t') {
                    if (c == u'\t') {
                        ++Data.nTabs;
                        Data.nsTabs += selected ? 1 : 0;
                    } else {
                        ++Data.nSpaces;
                        Data.nsSpaces += selected ? 1 : 0;
                    }
                    endWord(k);
                } else if (c == u'-' && (lastInRow || sets.IsSeparator(row[k + 1]) || row[k + 1] == u'-')) {
                    endWord(k);
                } else if (sets.IsPunctuation(c) &&
                           !(c == u'\'' && !lastInRow && !sets.IsSeparator(row[k + 1]))) {
                    endWord(k);
                } else if (!inWord) {
                    inWord = true;
                    wordStart = k;
                }
                // Comes after the branches above so that a word starting on the row's last
                // character is counted too.
                if (inWord && lastInRow)
                    endWord(len);
                // A selection that stops inside a word still counts it, since the character that
                // ends the word lies outside. In "one two" with columns 0 to 5 selected, "one"
                // counts at its space and "two" here, giving 2. A word closed at the row's end has
                // cleared inWord and is not counted twice.
                if (selMode && inWord && line == Sel.endLine && col + 1 == Sel.endCol)
                    ++Data.nsWords;
            }
        }
        // The last row always closes its line, and continued is never asked about a row past the
        // end. Soft-wrapped pieces therefore add to lineOffset but not to nLines.
        const bool nextContinues = r + 1 < Rows.count && Rows.continued(r + 1);
        if (nextContinues) {
            lineOffset += len;
        } else {
            ++line;
            lineOffset = 0;
        }
    }
    Data.nLines = line;
}

std::u16string WordSharePercent(int Count, int Total, char16_t DecimalSeparator)
{
    // A Total of 0 gives "0" instead of a division by zero.
    const double share = Total > 0 ? static_cast<double>(Count) / Total * 100.0 : 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", share);
    std::string s(buf);
    // Zeros go first, then a bare point: "12.50" becomes "12.5" and "100.00" becomes "100",
    // because the point stops the loop. The separator is replaced last, as the trimming looks for
    // ".".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    std::u16string out(s.begin(), s.end());
    std::replace(out.begin(), out.end(), u'.', DecimalSeparator);
    return out;
}

std::vector<WordRow> WordRowsOf(const WordList& List, int TotalWords, char16_t DecimalSeparator)
{
    std::vector<WordRow> rows;
    rows.reserve(List.words.size());
    for (const auto& [word, count] : List.words)
        rows.push_back({word, WordSharePercent(count, TotalWords, DecimalSeparator), count});
    // The map yields the words in ordinal order and the sort is stable, so words with equal counts
    // stay alphabetical.
    SortWordRows(rows, TWordSortType::wsFreqDesc);
    return rows;
}

void SortWordRows(std::vector<WordRow>& Rows, TWordSortType Order)
{
    // Shares carry the caller's decimal separator, so any non-digit is read as the point: "33,33"
    // compares as 33.33. Shares that are equal after rounding keep their present order.
    auto number = [](const std::u16string& s) {
        std::string n;
        for (char16_t c : s)
            n += (c >= u'0' && c <= u'9') ? static_cast<char>(c) : '.';
        return std::strtod(n.c_str(), nullptr);
    };
    switch (Order) {
    case TWordSortType::wsTextAsc:
        std::stable_sort(Rows.begin(), Rows.end(),
                         [](const WordRow& a, const WordRow& b) { return a.word < b.word; });
        break;
    case TWordSortType::wsTextDesc:
        std::stable_sort(Rows.begin(), Rows.end(),
                         [](const WordRow& a, const WordRow& b) { return a.word > b.word; });
        break;
    case TWordSortType::wsFreqAsc:
        std::stable_sort(Rows.begin(), Rows.end(), [&](const WordRow& a, const WordRow& b) {
            return number(a.share) < number(b.share);
        });
        break;
    case TWordSortType::wsFreqDesc:
    case TWordSortType::wsNone:
        std::stable_sort(Rows.begin(), Rows.end(),
                         [](const WordRow& a, const WordRow& b) { return a.count > b.count; });
        break;
    }
}

TWordSortType NextWordSort(TWordSortType Current, bool bWordColumn)
{
    if (bWordColumn)
        return Current == TWordSortType::wsTextAsc ? TWordSortType::wsTextDesc : TWordSortType::wsTextAsc;
    return Current == TWordSortType::wsFreqAsc ? TWordSortType::wsFreqDesc : TWordSortType::wsFreqAsc;
}

namespace {

// Text of 20 characters or more is left whole, so it pushes the following cells to the right.
std::u16string Padded(const std::u16string& s)
{
    std::u16string out = s;
    if (out.size() < 20)
        out.append(20 - out.size(), u' ');
    return out;
}

void AppendTable(std::u16string& out, const WordCountTable& t)
{
    // The last cell of a line is not padded. Testing i + 1 rather than size() - 1 keeps the
    // unsigned arithmetic from wrapping.
    for (std::size_t i = 0; i < t.captions.size(); ++i)
        out += i + 1 < t.captions.size() ? Padded(t.captions[i]) : t.captions[i];
    out += u":\r\n";
    for (const auto& row : t.rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            out += i + 1 < row.size() ? Padded(row[i]) : row[i];
        out += u"\r\n";
    }
}

} // namespace

std::u16string WordCountCopyText(const WordCountTable& Statistics, const WordCountTable& Words)
{
    std::u16string out;
    AppendTable(out, Statistics);
    // The first table already ends its last line, so this leaves two empty lines between the
    // tables.
    out += u"\r\n\r\n";
    AppendTable(out, Words);
    return out;
}

} // namespace zelvo
