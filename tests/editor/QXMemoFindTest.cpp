// The editor's own text search and what is built on it: the windows of the caret row, lines
// of the search text that must match whole rows, hits across a soft break, the whole-word,
// tag, string and comment tests, folds opened by a hit, the find bar's events with their
// wrap-round question and beeps, the next and previous occurrence of the word at the caret,
// and the entries that show a hit the search side found.
#include "CSyntax.h"
#include "MarkedMemo.h"

#include "editor/CharClasses.h"
#include "search/QFind.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/HashedStringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One entry of a table that Check runs. In the pictures | is the caret and the brackets are the
// selection, so x[abc|] states the text, the selected part and the end of it the caret stands on,
// all in one string.
struct FindCase {
    const char* name;
    std::u16string before;
    std::u16string text;
    TQXFindOptions options;
    std::u16string after; // the caret where it was, with no selection, for a miss
    bool found;
};

// The helpers load a fresh picture into the one editor for every search, so the cases of a table
// do not see each other's text, caret or selection. Settings made on the memo beforehand, such as
// the style set or the user's delimiters, stay in force across those loads.
class FindTest : public MarkedMemo {
protected:
    // The picture after one search, and whether it found.
    std::pair<std::u16string, bool> Find(std::u16string_view picture, const std::u16string& text,
                                         TQXFindOptions options)
    {
        Load(picture);
        // The four -1 stand where a range's start column and row and its end column and row would
        // go: with them no range bounds the search. ARangeBoundsTheSearch passes real ones.
        const bool found = memo->FindText(text, options, -1, -1, -1, -1, false);
        // The search has run in its own statement before this. A braced list is evaluated from
        // left to right, so a search written inside it after Picture() would give the picture from
        // before the search.
        return {Picture(), found};
    }

    // Picture and return value are checked apart, since a search could select the right text and
    // still report a miss, or the reverse. The checks are expectations, not assertions, so one
    // failing case does not hide those after it; its name tells which one it was.
    void Check(const std::vector<FindCase>& cases)
    {
        for (const FindCase& c : cases) {
            const auto [picture, found] = Find(c.before, c.text, c.options);
            EXPECT_EQ(picture, c.after) << c.name;
            EXPECT_EQ(found, c.found) << c.name;
        }
    }

    // Call it before loading the text, as the string and comment cases do, so that the rows are
    // read with C's strings and comments in force. The editor is given the address of the
    // fixture's set, once for each of its two style slots.
    void UseCSyntax()
    {
        zelvo::test::SetCLexicalRules(set);
        memo->Options().FStyles = &set;
        memo->Options().FStylesThread = &set;
    }

    TQXCustomMemoStyles set;
};

TEST_F(FindTest, PlainTextWindowsLinesAndOptions)
{
    // On the caret's row a downward search sees the text from the caret on: in b|ab it starts at
    // column 1 and hits at column 2, while in b|a the only b lies behind it. A text ending in a
    // line break must end its row as well: abc and a break passes over abcd on row 0, hits abc on
    // row 1, and the selection runs to column 0 of row 2. That is why the last row, with no row
    // below it, gives a miss.
    const std::vector<FindCase> cases = {
        {"from the document's start the caret's own column counts", u"|bab", u"b", frDownward, u"[b|]ab",
         true},
        {"from column 1 the b before the caret is not found", u"b|a\nx", u"b", frDownward, u"b|a\nx", false},
        {"downward from inside a row", u"b|ab", u"b", frDownward, u"ba[b|]", true},
        {"upward from column 0 starts on the row above", u"xabc\n|abc", u"abc", frUpward, u"x[abc|]\nabc",
         true},
        {"upward on the caret row ends before the selection", u"abc [abc|]", u"abc", frUpward, u"[abc|] abc",
         true},
        {"downward after a selection that reaches the row end", u"ab[c|]\nc", u"c", frDownward, u"abc\n[c|]",
         true},
        {"the search does not wrap round", u"abc|\nx", u"abc", frDownward, u"abc|\nx", false},
        {"no direction searches downward", u"|xx\nyxy", u"y", 0, u"xx\n[y|]xy", true},
        {"case matters only with frCase", u"|abc ABC", u"ABC", frDownward | frCase, u"abc [ABC|]", true},
        {"without frCase any case", u"|xx ABC", u"abc", frDownward, u"xx [ABC|]", true},
        {"frRegExp text is searched literally", u"|abc a.c", u"a.c", frDownward | frRegExp, u"abc [a.c|]",
         true},
        {"a trailing line break needs a following row", u"|xabc\nabc", u"abc\r\n", frDownward,
         u"x[abc\n|]abc", true},
        {"the row must end with the text", u"|abcd\nabc\ny", u"abc\r\n", frDownward, u"abcd\n[abc\n|]y",
         true},
        {"the last row has no row after it", u"|abc", u"abc\r\n", frDownward, u"|abc", false},
        {"a bare LF ends the text too", u"|xabc\nq", u"abc\n", frDownward, u"x[abc\n|]q", true},
        {"middle lines match whole rows", u"|xab\ncd\nefg", u"ab\r\ncd\r\nef", frDownward, u"x[ab\ncd\nef|]g",
         true},
        {"a middle line that is only part of its row", u"|xab\ncdz\nef", u"ab\r\ncd\r\nef", frDownward,
         u"|xab\ncdz\nef", false},
        {"lines compare without case", u"|xAB\nCD", u"ab\ncd", frDownward, u"x[AB\nCD|]", true},
        {"lines compare with case under frCase", u"|xAB\nCD", u"ab\ncd", frDownward | frCase, u"|xAB\nCD",
         false},
        {"an empty first line is the row's end", u"|ab\ncd", u"\r\ncd", frDownward, u"ab[\ncd|]", true},
        {"whole word: not inside foobar", u"|foobar", u"bar", frDownward | frWord, u"|foobar", false},
        {"whole word: not with the caret between foo and bar", u"foo|bar", u"bar", frDownward | frWord,
         u"foo|bar", false},
        {"whole word: at a row's start", u"|foobar\nbar x", u"bar", frDownward | frWord, u"foobar\n[bar|] x",
         true},
        {"whole word: the underscore is a word character", u"|a_bar bar", u"bar", frDownward | frWord,
         u"a_bar [bar|]", true},
        {"whole word: a no-break space ends a word", u"|x\u00A0bar", u"bar", frDownward | frWord,
         u"x\u00A0[bar|]", true},
        {"whole word: after a dot", u"|foo.bar", u"bar", frDownward | frWord, u"foo.[bar|]", true},
        {"whole word upward: the character after the window counts", u"foobar|", u"foo", frUpward | frWord,
         u"foobar|", false},
        // With frSkipTags: the nearest tag-scan delimiter at or before the candidate is not "<".
        {"a tag's name", u"|<div class=x>div", u"div", frDownward | frSkipTags, u"<div class=x>[div|]", true},
        {"a text starting with <", u"|<div>", u"<div", frDownward | frSkipTags, u"|<div>", false},
        {"an attribute value", u"|<div class=x>", u"x", frDownward | frSkipTags, u"<div class=[x|]>", true},
        {"an attribute name", u"|<div class=x>", u"class", frDownward | frSkipTags, u"<div [class|]=x>",
         true},
    };
    Check(cases);
}

TEST_F(FindTest, TheFindWordEdgesAreTheFiftyFourCharacters)
{
    // The size is pinned as well as samples, so a character added to the set or dropped from it
    // fails here even when neither loop below names it.
    EXPECT_EQ(zelvo::kFindWordEdges.size(), 54u);
    // Word characters: a hit of frWord that touches one of these on either side is refused. The
    // accented letter shows that a word does not end where ASCII does.
    for (const char16_t c : {u'a', u'Z', u'5', u'_', u'\u00E9'})
        EXPECT_FALSE(memo->IsFindWordDelimiter(c)) << static_cast<int>(c);
    // Besides the visible signs the edges include characters that show little or nothing: the
    // figure space, the zero-width space, the byte order mark and the ideographic space.
    for (const char16_t c : {u'\t', u'#', u'|', u'\u2007', u'\u200B', u'\uFEFF', u'\u3000'})
        EXPECT_TRUE(memo->IsFindWordDelimiter(c)) << static_cast<int>(c);
    // The user's delimiters come on top of the fixed set. The underscore was a word character in
    // the first loop; now bar in a_bar has an edge at its left and the row's end at its right, so
    // it is a whole word at column 2.
    memo->SetUserDelimiters(u"_");
    EXPECT_EQ(Find(u"|a_bar", u"bar", frDownward | frWord),
              std::make_pair(std::u16string(u"a_[bar|]"), true));
}

TEST_F(FindTest, StringsAndCommentsAreSkippedByTheLexersVerdict)
{
    UseCSyntax();
    // Each option passes over its own kind only, and the two can be combined. In the first case
    // the candidate at column 5 lies inside the quotes and is dropped, and the search goes on
    // along the same row to column 11.
    const std::vector<FindCase> cases = {
        {"a string is skipped", u"|s = \"foo\"; foo", u"foo", frDownward | frSkipStrings,
         u"s = \"foo\"; [foo|]", true},
        {"without the option the string is found", u"|s = \"foo\"; foo", u"foo", frDownward,
         u"s = \"[foo|]\"; foo", true},
        {"a comment is not a string", u"|// foo\nfoo", u"foo", frDownward | frSkipStrings, u"// [foo|]\nfoo",
         true},
        {"a line comment is skipped", u"|// foo\nfoo", u"foo", frDownward | frSkipComments, u"// foo\n[foo|]",
         true},
        {"a block comment over rows is skipped", u"|/* a\nfoo */ foo", u"foo", frDownward | frSkipComments,
         u"/* a\nfoo */ [foo|]", true},
        {"a string is not a comment", u"|\"foo\"", u"foo", frDownward | frSkipComments, u"\"[foo|]\"", true},
        {"both skipped", u"|\"foo\" // foo\nfoo", u"foo", frDownward | frSkipStrings | frSkipComments,
         u"\"foo\" // foo\n[foo|]", true},
    };
    Check(cases);
    Load(u"a // b \"c\"");
    // The verdict is a number: 0 for plain code, 1 inside a comment, 2 inside a string. The last
    // check stands behind the closing quote, where the string's verdict must have ended.
    EXPECT_EQ(memo->IsInCommentOrStringAt(0, 1), 0);
    EXPECT_EQ(memo->IsInCommentOrStringAt(0, 6), 1);
    Load(u"x = \"a b\" + c");
    EXPECT_EQ(memo->IsInCommentOrStringAt(0, 6), 2);
    EXPECT_EQ(memo->IsInCommentOrStringAt(0, 13), 0);
}

// Rows 1 and 3 continue the lines above them.
class WrappedFindTest : public FindTest {
protected:
    // Does what Find does, with the soft breaks set in between: after the load, which brings in
    // the rows to be marked, and before the search, which joins the marked rows to the ones above
    // them.
    std::pair<std::u16string, bool> FindWrapped(std::u16string_view picture, const std::u16string& text,
                                                TQXFindOptions options, std::vector<int> continuations)
    {
        Load(picture);
        for (int row : continuations)
            memo->SetWrapped(row, true);
        const bool found = memo->FindText(text, options, -1, -1, -1, -1, false);
        return {Picture(), found};
    }
};

TEST_F(WrappedFindTest, HitsAcrossASoftBreak)
{
    struct Case {
        const char* name;
        std::u16string before, text;
        TQXFindOptions options;
        std::vector<int> continuations;
        std::u16string after;
        bool found;
    };
    // With row 1 marked, abcde and fgh are one line abcdefgh, and def runs from column 3 of row 0
    // to column 1 of row 1; unmarked, the same rows give a miss. The joined line also decides the
    // tests around a hit: foo and bar read as foobar, so neither is a whole word, and cd is still
    // behind the < of the row above. A line break in the search text matches only where a line
    // really ends.
    const std::vector<Case> cases = {
        {"a hit runs into the continuation row",
         u"|abcde\nfgh",
         u"def",
         frDownward,
         {1},
         u"abc[de\nf|]gh",
         true},
        {"upward too", u"abcde\nfgh|", u"def", frUpward, {1}, u"abc[de\nf|]gh", true},
        {"a hit that starts in the continuation is that row's",
         u"|abcde\nfgh",
         u"fg",
         frDownward,
         {1},
         u"abcde\n[fg|]h",
         true},
        {"without the soft break the rows are lines",
         u"|abcde\nfgh",
         u"def",
         frDownward,
         {},
         u"|abcde\nfgh",
         false},
        {"a whole word cannot start at a soft break",
         u"|foo\nbar",
         u"bar",
         frDownward | frWord,
         {1},
         u"|foo\nbar",
         false},
        {"nor end at one", u"|foo\nbar", u"foo", frDownward | frWord, {1}, u"|foo\nbar", false},
        {"a soft break is no line break of the text",
         u"|xab\ncd",
         u"ab\r\ncd",
         frDownward,
         {1},
         u"|xab\ncd",
         false},
        {"a tag opened on the row the line wraps from",
         u"|<ab\ncd>",
         u"cd",
         frDownward | frSkipTags,
         {1},
         u"|<ab\ncd>",
         false},
        {"the same rows as two lines",
         u"|<ab\ncd>",
         u"cd",
         frDownward | frSkipTags,
         {},
         u"<ab\n[cd|]>",
         true},
    };
    for (const Case& c : cases) {
        const auto [picture, found] = FindWrapped(c.before, c.text, c.options, c.continuations);
        EXPECT_EQ(picture, c.after) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
    }
}

// Rows that hold no occurrence are passed over where they lie; every other row is searched
// as the caret's own row always is. So the first hit of one search over a whole document
// is the first row whose own search, from its start (or upward from its end), finds a hit
// starting there. Random documents of loaded rows (one byte a char where they can be, else
// two), a few rows of chars of their own with lone surrogates, soft-wrap continuations,
// case variants and word edges, searched with every mix of case, word and direction. (A text
// that starts with a line break is left out: its hit lies at a row's end, an empty row's too,
// where a row's own search looks at nothing; such a text is searched on every row as before.)
TEST_F(FindTest, PassingOverRowsFindsWhatTheRowsOwnSearchesFind)
{
    struct Piece {
        std::u16string chars;
        std::string utf8;
    };
    // The letters are chosen for how rows are stored and cases compared. Those up to U+00FF fit
    // one byte, the rest do not. U+0178 is the capital of U+00FF and U+017F has S as its capital,
    // so two forms of one letter can lie on both sides of that limit. The last piece takes two
    // UTF-16 units.
    const std::vector<Piece> pieces = {
        {u"a", "a"},
        {u"A", "A"},
        {u"b", "b"},
        {u"s", "s"},
        {u"S", "S"},
        {u" ", " "},
        {u".", "."},
        {u"_", "_"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u00C9", "\xC3\x89"},
        {u"\u00FF", "\xC3\xBF"},
        {u"\u0178", "\xC5\xB8"},
        {u"\u017F", "\xC5\xBF"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
    };
    // Among them are a lone low surrogate, which is also the second half of the emoji in the
    // pieces, a text over a line break, and eleven times a, which random rows hardly ever hold, so
    // that searches that find nothing are compared too.
    const std::vector<std::u16string> patterns = {
        u"a",      u"ab",      u"A b",        u"s",      u"S.",          u"\u00E9",  u"\u00FFa",
        u"\u017F", u"a\u0178", u"\U0001F600", u"\xDE00", u"aaaaaaaaaaa", u"b\u00C9", u"a\nS"};
    const TQXFindOptions options[] = {
        frDownward, frDownward | frCase, frDownward | frWord, frDownward | frWord | frCase,
        frUpward,   frUpward | frCase,   frUpward | frWord};
    // The seed is fixed and the standard lays down the generator's sequence, so a round that fails
    // comes out the same when it is run again.
    std::mt19937 random(23);
    for (int round = 0; round < 60; ++round) {
        std::string file;
        const int rows = 40 + static_cast<int>(random() % 40);
        for (int row = 0; row < rows; ++row) {
            // The length is drawn once, in the loop's start, and gives 0 to 29 pieces: empty rows
            // occur as well.
            for (int k = static_cast<int>(random() % 30); k > 0; --k)
                file += pieces[random() % pieces.size()].utf8;
            file += "\n";
        }
        std::istringstream stream(file);
        memo->Lines()->LoadFromFile("", true, &stream);
        // Lone surrogates have no valid UTF-8 form, so this row is set directly instead of coming
        // from the loaded text. The literal is in two parts because a hex escape takes every hex
        // digit that follows: joined, the letter a would become part of the number.
        memo->Lines()->SetLineString(static_cast<int>(random() % rows), u"x\xDE00"
                                                                        u"a\xD83D");
        // Rows are drawn from 1 up, as row 0 has no row above it to continue. The same row may be
        // drawn twice, so a document has one to four continuations.
        for (int k = 0; k < 4; ++k)
            memo->SetWrapped(1 + static_cast<int>(random() % (rows - 1)), true);
        // Asked of the editor and not taken from rows: the text ends with a line break, and what
        // follows it may count as a row of its own.
        const int count = memo->Lines()->Count();
        for (const std::u16string& pattern : patterns) {
            for (const TQXFindOptions option : options) {
                const bool up = (option & frUpward) != 0;
                auto hit = [&] {
                    const auto& caret = memo->CaretState();
                    return std::vector<int>{caret.FSelStartX, caret.FSelStartY, caret.FSelEndX,
                                            caret.FSelEndY};
                };
                // Places the caret so that the search has the whole row before it: at column 0
                // going down, at the row's end going up. The selection left by the search before
                // must go, because a search starts from the edge of a selection, not from the
                // caret alone.
                auto startAt = [&](int row) {
                    memo->SetTextCursorValues(up ? memo->Lines()->GetLineLength(row) : 0, row);
                    memo->ClearSelection(false);
                };
                std::vector<int> expected;
                // The slow way to the answer: each row in the direction of the search gets a
                // search of its own, until one finds a hit that starts there. One condition checks
                // both ends of the document, so the loop serves both directions.
                for (int row = up ? count - 1 : 0; row >= 0 && row < count && expected.empty();
                     row += up ? -1 : 1) {
                    startAt(row);
                    // A search does not stop at its own row: begun on row 5 it may come back with
                    // a hit on row 9. Such a hit is left aside here and is counted when the loop
                    // reaches row 9, so expected rests on what each row's own search finds.
                    if (memo->FindText(pattern, option, -1, -1, -1, -1, false) &&
                        memo->CaretState().FSelStartY == row)
                        expected = hit();
                }
                // The search under test: a single one from the document's edge, which may pass
                // over rows without looking into them closely.
                startAt(up ? count - 1 : 0);
                const bool found = memo->FindText(pattern, option, -1, -1, -1, -1, false);
                // An assertion, since one wrong search would otherwise be repeated over many
                // rounds. The message gives the text's index, taken from its address in the
                // vector, because some of the texts hold characters that do not print well.
                ASSERT_EQ(found, !expected.empty())
                    << "round " << round << " option " << option << " text " << (&pattern - patterns.data())
                    << " hit " << hit()[0] << "," << hit()[1] << "-" << hit()[2] << "," << hit()[3];
                // The hit is compared only when there is one; after a miss the selection's fields
                // say nothing about the search.
                if (found) {
                    ASSERT_EQ(hit(), expected) << "round " << round << " option " << option;
                }
            }
        }
    }
}

TEST_F(FindTest, AHitInAClosedFoldOpensIt)
{
    Load(u"|head\na\nb\nneedle\nc\ntail");
    memo->SetAllowNodes(true);
    memo->Options().FRegionNodes = true;
    // Columns come before rows here: from column 0 of row 2 to column 1 of row 4, so the fold made
    // of the selection takes in b, needle and c.
    memo->SetSelection2(0, 2, 1, 4, false, false);
    memo->acnAddSelectionFold();
    // Without this the test could pass for nothing: were the row never hidden, the check after the
    // search would hold whether or not the hit opened the fold.
    ASSERT_TRUE(memo->IsLineHidden(3));
    // Back above the fold and with no selection, so that the downward search has to come to the
    // hidden row from outside.
    memo->SetCursor(0, 0, false);
    EXPECT_TRUE(memo->FindText(u"needle", frDownward, -1, -1, -1, -1, false));
    EXPECT_FALSE(memo->IsLineHidden(3));
    EXPECT_EQ(Picture(), u"head\na\nb\n[needle|]\nc\ntail");
}

TEST_F(FindTest, ARangeBoundsTheSearch)
{
    struct Case {
        const char* name;
        std::u16string before;
        TQXFindOptions options;
        int sx, sy, ex, ey;
        bool column;
        std::u16string after;
        bool found;
    };
    // The range is given as start column, start row, end column, end row. In the first case it
    // starts on row 1, yet the hit is on row 0: going down, the search begins at the caret and the
    // range's end is what stops it. In the third the hit would cover columns 1 to 3 and the range
    // ends at 2, so it is refused whole. In column mode the columns bound every row, so the hit at
    // column 0 is passed over for the one at 3.
    const std::vector<Case> cases = {
        {.name = "a hit inside the range",
         .before = u"|ab\nab\nab",
         .options = frDownward,
         .sx = 0,
         .sy = 1,
         .ex = 2,
         .ey = 1,
         .column = false,
         .after = u"[ab|]\nab\nab",
         .found = true},
        {.name = "rows past the range's end are not searched",
         .before = u"a|x\nxx\nab",
         .options = frDownward,
         .sx = 0,
         .sy = 0,
         .ex = 2,
         .ey = 1,
         .column = false,
         .after = u"a|x\nxx\nab",
         .found = false},
        {.name = "a hit ending after the range's last column",
         .before = u"x|ab",
         .options = frDownward,
         .sx = 0,
         .sy = 0,
         .ex = 2,
         .ey = 0,
         .column = false,
         .after = u"x|ab",
         .found = false},
        {.name = "upward, a hit before the range's first column",
         .before = u"ab ab|",
         .options = frUpward,
         .sx = 1,
         .sy = 0,
         .ex = 5,
         .ey = 0,
         .column = false,
         .after = u"ab [ab|]",
         .found = true},
        {.name = "upward, and no further",
         .before = u"ab [ab|]",
         .options = frUpward,
         .sx = 1,
         .sy = 0,
         .ex = 5,
         .ey = 0,
         .column = false,
         .after = u"ab ab|",
         .found = false},
        {.name = "a block passes over hits left of it on the same row",
         .before = u"|ab ab\nab ab",
         .options = frDownward,
         .sx = 2,
         .sy = 0,
         .ex = 5,
         .ey = 1,
         .column = true,
         .after = u"ab [ab|]\nab ab",
         .found = true},
        {.name = "and hits right of it from the next row",
         .before = u"|abab\nxab",
         .options = frDownward,
         .sx = 0,
         .sy = 0,
         .ex = 1,
         .ey = 1,
         .column = true,
         .after = u"|abab\nxab",
         .found = false},
    };
    for (const Case& c : cases) {
        Load(c.before);
        // Column mode is on for the search alone. It goes off before the picture is taken and
        // before the next case is loaded, so both deal with an ordinary selection.
        memo->SetColumnMode(c.column);
        const bool found = memo->FindText(u"ab", c.options, c.sx, c.sy, c.ex, c.ey, false);
        memo->SetColumnMode(false);
        EXPECT_EQ(Picture(), c.after) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
    }
}

// --- the find bar ---------------------------------------------------------------------------------

class FindBarTest : public FindTest {
protected:
    // Opens the bar, or hands the text to one already open. The bar belongs to the memo, so a test
    // that calls Recreate has to open it again and use the new reference.
    TQFindForm& OpenBar(const std::u16string& text = {})
    {
        memo->acnIncrementalSearch(text);
        return *memo->FindForm();
    }
    // The colour of the bar's edit box after a miss. After a hit, or with an empty text, it is
    // clWindow.
    static constexpr TColor kSalmon = RGBColor(255, 220, 200);
};

TEST_F(FindBarTest, TypingSearchesFromTheDocumentStartOrTheCaret)
{
    // The caret stands on row 1, but typing finds the ab on row 0: unless the bar is told to start
    // from the cursor, a typed text is searched from the document's start.
    Load(u"abc abd\nab|x abd");
    TQFindForm& bar = OpenBar();
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.FMemo, memo.get());
    EXPECT_TRUE(bar.TextChanged(u"ab"));
    EXPECT_EQ(Picture(), u"[ab|]c abd\nabx abd");
    // Typing on keeps the hit when it still matches, else moves on.
    EXPECT_TRUE(bar.TextChanged(u"abd"));
    EXPECT_EQ(Picture(), u"abc [abd|]\nabx abd");

    Load(u"abc abd\nab|x abd");
    // Now the same text is searched from the caret at column 2 of row 1, so both occurrences on
    // row 0 are passed over in favour of the one at column 4.
    bar.SetStartFromCursorChecked(true);
    EXPECT_TRUE(bar.TextChanged(u"abd"));
    EXPECT_EQ(Picture(), u"abc abd\nabx [abd|]");
    EXPECT_EQ(bar.FindEditColor(), clWindow);

    // The host's count runs on through the test, so the beep of the miss is measured as a
    // difference.
    const int beeps = host.Beeps();
    EXPECT_FALSE(bar.TextChanged(u"abz"));
    EXPECT_EQ(host.Beeps(), beeps + 1);
    EXPECT_EQ(bar.FindEditColor(), kSalmon);
    // A typed miss drops the selection and leaves the caret at column 4, where the last hit began,
    // not at its end: the longer text was tried from the hit's start, as it might have matched
    // there.
    EXPECT_EQ(Picture(), u"abc abd\nabx |abd");
    // An empty text takes the selection and the colour away.
    EXPECT_FALSE(bar.TextChanged(u""));
    EXPECT_EQ(bar.FindEditColor(), clWindow);
}

TEST_F(FindBarTest, OptionsOfTheBarReachTheSearch)
{
    Load(u"|Foo foo xfoo <foo>foo");
    TQFindForm& bar = OpenBar(u"foo");
    // Setting the button does not search; OptionsChanged does. With case counting, Foo at column 0
    // no longer matches and the hit is at column 4.
    bar.SetCaseDown(true);
    EXPECT_TRUE(bar.OptionsChanged());
    EXPECT_EQ(Picture(), u"Foo [foo|] xfoo <foo>foo");
    bar.SetWordDown(true);
    bar.SetSkipTagsChecked(true);
    // From column 4 on, xfoo fails as a whole word and the foo in <foo> is a tag's name, so the
    // next hit is the one at column 18. Going back passes over the same two.
    EXPECT_TRUE(bar.FindNextRequested(true));
    EXPECT_EQ(Picture(), u"Foo foo xfoo <foo>[foo|]");
    EXPECT_TRUE(bar.FindNextRequested(false));
    EXPECT_EQ(Picture(), u"Foo [foo|] xfoo <foo>foo");
}

TEST_F(FindBarTest, AMissAtTheEndWrapsRoundAsTheHostSays)
{
    struct Case {
        const char* name;
        bool cont, beep;
        std::u16string message;
        bool answer;
        bool down;
        std::u16string after;
        bool found;
        int beeps; // beeps of the call
        int questions;
    };
    // Without wrapping, the miss beeps once and the old hit stays selected. With it the search
    // goes on from the other end, silently or with one beep. A message puts a question first: yes
    // wraps without a beep, no ends as a miss does, with the beep and the miss colour.
    const std::vector<Case> cases = {
        {"no wrap", false, false, u"", false, true, u"x ab x [ab|] x", false, 1, 0},
        {"a silent wrap", true, false, u"", false, true, u"x [ab|] x ab x", true, 0, 0},
        {"a wrap with a beep", true, true, u"", false, true, u"x [ab|] x ab x", true, 1, 0},
        {"upward from the document's end", true, true, u"", false, false, u"x ab x [ab|] x", true, 1, 0},
        {"yes to the question", true, false, u"Go on from the start?", true, true, u"x [ab|] x ab x", true, 0,
         1},
        {"no to the question keeps the selection", true, false, u"Go on from the start?", false, true,
         u"x ab x [ab|] x", false, 1, 1},
    };
    for (const Case& c : cases) {
        // A new editor for each case, so that neither the wrap settings nor the bar's colour from
        // the case before can carry over.
        Recreate();
        // Down from the last hit, up from the first.
        Load(c.down ? u"x ab x [ab|] x" : u"x [ab|] x ab x");
        memo->SetSearchContinue(c.cont);
        memo->SetSearchContinueBeep(c.beep);
        memo->SetSearchContinueMessage(c.message);
        host.SetAnswerYes(c.answer);
        // Both counts are taken before the bar opens, so a beep or question caused merely by
        // opening it would show up in the differences as well.
        const int beeps = host.Beeps();
        const auto questions = host.Questions().size();
        TQFindForm& bar = OpenBar(u"ab");
        EXPECT_EQ(bar.FindNextRequested(c.down), c.found) << c.name;
        EXPECT_EQ(Picture(), c.after) << c.name;
        EXPECT_EQ(host.Beeps() - beeps, c.beeps) << c.name;
        EXPECT_EQ(static_cast<int>(host.Questions().size() - questions), c.questions) << c.name;
        EXPECT_EQ(bar.FindEditColor(), c.found ? clWindow : kSalmon) << c.name;
        // Guarded because back() of an empty list is undefined, and most cases ask nothing.
        if (c.questions) {
            EXPECT_EQ(host.Questions().back(), c.message) << c.name;
        }
    }
}

// The wrap round repaints the old hit's row, which else kept its selection colour.
TEST_F(FindBarTest, AWrapRoundRepaintsTheOldHitsRow)
{
    for (const bool down : {true, false}) {
        SCOPED_TRACE(down ? "down" : "up");
        Recreate();
        Load(down ? u"ab\nx\nx\nx [ab|]" : u"x [ab|]\nx\nx\nab");
        memo->SetSearchContinue(true);
        memo->SetSearchContinueMessage(u"Go on from the start?");
        host.SetAnswerYes(true);
        TQFindForm& bar = OpenBar(u"ab");
        // Where the old hit's row stands before the search (no scroll follows in so short a
        // text).
        const int oldRow = down ? 3 : 0;
        // The top pixel of the old hit's row: the text area's top plus the rows scrolled into view
        // above it, each one cell high. With the first row on top, row 3 lies three cell heights
        // down.
        const int top = memo->EditorRect(true, -1).Top + (oldRow - memo->TopLine()) * memo->CellSize().H;
        // Cleared after the bar is open, so that only what the search itself repaints is looked
        // at.
        host.ClearInvalidated();
        EXPECT_TRUE(bar.FindNextRequested(down));
        EXPECT_EQ(Picture(), down ? u"[ab|]\nx\nx\nx ab" : u"x ab\nx\nx\n[ab|]");
        // It is enough that one repainted rectangle covers the row's top pixel. Bottom is
        // exclusive, so a rectangle that ends where the row begins does not count.
        const bool repainted = std::any_of(host.Invalidated().begin(), host.Invalidated().end(),
                                           [&](const TRect& r) { return r.Top <= top && r.Bottom > top; });
        EXPECT_TRUE(repainted);
    }
}

TEST_F(FindBarTest, ATextFoundNowhereAfterTheWrapKeepsSelectionAndCaret)
{
    Load(u"x [ab|] x");
    memo->SetSearchContinue(true);
    TQFindForm& bar = OpenBar(u"zz");
    EXPECT_FALSE(bar.FindNextRequested(true));
    // Unlike a miss while typing, which drops the selection, a miss of find next leaves selection
    // and caret as they were, even after the search has been round the whole document.
    EXPECT_EQ(Picture(), u"x [ab|] x");
    EXPECT_EQ(bar.FindEditColor(), kSalmon);
}

TEST_F(FindBarTest, OpeningAgainClosingReplacingAndTheSettingsEvents)
{
    Load(u"one two");
    std::vector<std::u16string> asked;
    // Set before the bar is opened: the list checked below holds the one key asked for by hand,
    // which shows that opening the bar asked for none. The bar's own event is passed on to the
    // memo's, with the bar as sender.
    memo->Events().OnMemoReadBooleanSetting = [&](TObject* Sender, const std::u16string&,
                                                  const std::u16string& key, bool& value, bool) {
        EXPECT_EQ(Sender, memo->FindForm());
        asked.push_back(key);
        value = true;
    };
    TQFindForm& bar = OpenBar(u"two");
    EXPECT_EQ(bar.FFindText, u"two");
    bool value = false;
    bar.FOnReadBooleanSetting(&bar, u"QuickFind", u"Word", value);
    EXPECT_TRUE(value);
    EXPECT_EQ(asked, std::vector<std::u16string>{u"Word"});

    // Open and given a text: the edit box shows it; with none it keeps its own.
    memo->acnIncrementalSearch(u"one");
    EXPECT_EQ(bar.FindEditText(), u"one");
    memo->acnIncrementalSearch(u"");
    EXPECT_EQ(bar.FFindText, u"one");
    EXPECT_EQ(memo->FindForm(), &bar);

    // Gives closing something to clear: the bar takes the highlights away with it and asks for the
    // focus once.
    memo->HighlightFinds()->Add(u"one");
    const int focus = host.FocusRequests();
    bar.CloseRequested();
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(memo->GetHighlightFindRows(), 0);
    EXPECT_EQ(host.FocusRequests(), focus + 1);
    // Hidden, it opens again with the new text.
    memo->acnIncrementalSearch(u"two");
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.FFindText, u"two");

    // The replacement goes over a selection only.
    bar.ReplaceRequested(u"2");
    // Opening the bar with a text does not search for it, so nothing is selected yet and the
    // replacement has nothing to go over. TextChanged then selects two, and the same call replaces
    // it.
    EXPECT_EQ(memo->Lines()->Get(0), u"one two");
    EXPECT_TRUE(bar.TextChanged(u"two"));
    bar.ReplaceRequested(u"2");
    EXPECT_EQ(memo->Lines()->Get(0), u"one 2");
}

// --- next and previous occurrence ------------------------------------------------------------------

TEST_F(FindTest, NextAndPreviousOccurrenceOfTheWordAtTheCaret)
{
    struct Case {
        const char* name;
        std::u16string before;
        bool next;
        std::u16string word; // given; empty: taken from the text
        std::u16string after;
        std::u16string taken;
        bool found;
    };
    // The word is both input and output: when empty it is taken from the selection or from the
    // word at the caret, and handed back. Case does not count (foo finds FOO), nor do word edges
    // (bar is found in foobar). Going back from inside a word skips that word itself: from column
    // 9 the hit is the foo at column 0. With nothing to take, the word stays empty and the caret
    // does not move.
    const std::vector<Case> cases = {
        {"the word under the caret", u"f|oo bar FOO", true, u"", u"foo bar [FOO|]", u"foo", true},
        {"just after a word, the word to its left", u"foo| bar foo", true, u"", u"foo bar [foo|]", u"foo",
         true},
        {"the selection", u"[o b|]ar foo bar", true, u"", u"o bar fo[o b|]ar", u"o b", true},
        {"a given word", u"|foo bar foo", true, u"bar", u"foo [bar|] foo", u"bar", true},
        {"previous", u"foo bar f|oo", false, u"", u"[foo|] bar foo", u"foo", true},
        {"nothing at the caret", u"foo  | bar", true, u"", u"foo  | bar", u"", false},
        {"not whole words", u"b|ar foobar", true, u"bar", u"bar foo[bar|]", u"bar", true},
    };
    for (const Case& c : cases) {
        Load(c.before);
        // A copy, since the call writes the word it took into its argument and the table is
        // constant.
        std::u16string w = c.word;
        const bool found = c.next ? memo->acnNextOccurrence(w) : memo->acnPreviousOccurrence(w);
        EXPECT_EQ(Picture(), c.after) << c.name;
        EXPECT_EQ(w, c.taken) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
    }
}

TEST_F(FindTest, TokensAtAPosition)
{
    // The token must lie under the column itself: the dot at column 5 gives nothing although foo
    // ends right before it, where the occurrence search would take the word to the left. Columns
    // before the row or at its length, 14, and rows past the document give an empty text too.
    Load(u"  foo.bar(x)  ");
    EXPECT_EQ(memo->TokenAtXY(3, 0, false), u"foo");
    EXPECT_EQ(memo->TokenAtXY(7, 0, false), u"bar");
    EXPECT_EQ(memo->TokenAtXY(5, 0, false), u"");
    EXPECT_EQ(memo->TokenAtXY(1, 0, false), u"");
    EXPECT_EQ(memo->TokenAtXY(14, 0, false), u"");
    EXPECT_EQ(memo->TokenAtXY(-1, 0, false), u"");
    EXPECT_EQ(memo->TokenAtXY(0, 3, false), u"");
}

// --- highlights and shown hits -----------------------------------------------------------------------

TEST_F(FindTest, RemovingTheFindHighlights)
{
    Load(u"a\nb\nc");
    // The marks are put on by hand: an id and a length on row 1, only a position on row 2. Removal
    // therefore has to look at all three fields, not just at the id.
    memo->Lines()->GetLineAttribute(1)->FindId = 3;
    memo->Lines()->GetLineAttribute(1)->FindWrapLen = 2;
    memo->Lines()->GetLineAttribute(2)->FindWrapPos = 1;
    // Without listed finds the marks stay (nothing was highlighted through the list).
    memo->RemoveHighlightFindsFromList();
    EXPECT_EQ(memo->Lines()->ReadLineAttribute(1).FindId, 3);

    // With one entry in the list the removal does its work. It clears the rows and the list but
    // repaints nothing, which is left to the caller.
    memo->HighlightFinds()->Add(u"b");
    EXPECT_EQ(memo->GetHighlightFindRows(), 1);
    host.ClearInvalidated();
    memo->RemoveHighlightFindsFromList();
    EXPECT_TRUE(host.Invalidated().empty());
    EXPECT_EQ(memo->GetHighlightFindRows(), 0);
    for (int row : {1, 2}) {
        const TAttribute& a = memo->Lines()->ReadLineAttribute(row);
        EXPECT_EQ(a.FindId, 0);
        EXPECT_EQ(a.FindWrapLen, 0);
        EXPECT_EQ(a.FindWrapPos, 0);
    }
    EXPECT_FALSE(memo->Lines()->HasOwnAttribute(0)) << "no attribute is made for a row without marks";

    // The removal above emptied the list, so it needs an entry again. This way of removing the
    // highlights does repaint.
    memo->HighlightFinds()->Add(u"b");
    memo->acnUnHighlightFoundText();
    EXPECT_FALSE(host.Invalidated().empty());
    EXPECT_EQ(memo->GetHighlightFindRows(), 0);
}

TEST_F(FindTest, ShowFindSelectionWalksRowsAndBreaks)
{
    struct Case {
        const char* name;
        std::u16string before;
        std::vector<int> continuations;
        int line, x, len;
        std::u16string after;
    };
    const std::vector<Case> cases = {
        {"on one row", u"|abc\ndef", {}, 1, 1, 2, u"abc\nd[ef|]"},
        {"over a line break, which counts 2", u"|abc\ndef", {}, 0, 1, 5, u"a[bc\nd|]ef"},
        {"a line after a wrapped one", u"|abc\ndef\nghi", {1}, 1, 0, 2, u"abc\ndef\n[gh|]i"},
        {"over a soft break, which counts nothing", u"|abc\ndef\nghi", {1}, 0, 2, 3, u"ab[c\nde|]f\nghi"},
    };
    for (const Case& c : cases) {
        Load(c.before);
        // Word wrap is switched on only for the cases with continuation rows, and before those
        // rows are marked.
        memo->SetWordwrapField(!c.continuations.empty());
        for (int row : c.continuations)
            memo->SetWrapped(row, true);
        memo->ShowFindSelection(c.line, c.x, c.len);
        EXPECT_EQ(Picture(), c.after) << c.name;
    }
}

TEST_F(FindTest, TheThreadsCaretResult)
{
    Load(u"a[b|]c\nd\ne");
    // Column 1 of row 2; moving there also drops the selection.
    memo->SetThreadResult(1, 2);
    memo->MoveToThreadResult();
    EXPECT_EQ(Picture(), u"abc\nd\ne|");
    // Row 7 does not exist in a document of three rows, so the caret stays where the first result
    // put it.
    memo->SetThreadResult(0, 7);
    memo->MoveToThreadResult();
    EXPECT_EQ(Picture(), u"abc\nd\ne|");
}

} // namespace
