// The highlight marks drawn over a row on the recording surface (cells 8 x 16): the smart
// word, the highlighted words and selections, the find hits with the rows' find lines, and
// the highlighted expressions, each mark its text on its kind's colour.
#include "ViewMemoFixture.h"

#include "platform/SurfaceTypes.h"
#include "search/RegExSearch.h"
#include "view/HighlightMarks.h"
#include "view/QXMemoColors.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test sets up a real editor and compares the full list of marks a row draws, in drawing
// order, so a missing, extra or misplaced mark fails as surely as a wrong colour. Expected x
// positions are columns times 8.
class HighlightPaintTest : public ViewMemoTest {
protected:
    HighlightPaintTest()
    {
        SetPlainPaintArea(400, 200);
        memo->SetTransparentSelection(false);
    }

    // The marks of one row drawn on its own canvas, as "text@x:background" (x of the mark's
    // left edge, the text's column 0 at x 0).
    std::vector<std::string> Marks(int line)
    {
        // A fresh canvas keeps the log to this one row, but the editor is the same from call to
        // call: line attributes and row widths learned while drawing remain for the next one.
        // Several tests rely on that.
        zelvo::RecordingSurface canvas(400, 200);
        TStyle state;
        memo->DrawLine(canvas, line, state, dmScreen);
        std::vector<std::string> out;
        for (const std::string& l : canvas.Log()) {
            // Marks are the log entries that begin with "TextRect "; everything else drawn for the
            // row is left out.
            if (l.rfind("TextRect ", 0) != 0)
                continue;
            // Nine is the length of "TextRect "; the first number behind it is the left edge.
            std::istringstream in(l.substr(9));
            int left = 0;
            in >> left;
            // The text lies between the first two quotes, so a mark that itself holds a quote
            // would be cut short here.
            const auto q1 = l.find('"'), q2 = l.find('"', q1 + 1);
            const auto back = l.find("back=");
            // The colour runs from behind "back=" to the next space, or to the end of the entry if
            // it is the last field.
            out.push_back(l.substr(q1 + 1, q2 - q1 - 1) + "@" + std::to_string(left) + ":" +
                          l.substr(back + 5, l.find(' ', back) == std::string::npos
                                                 ? std::string::npos
                                                 : l.find(' ', back) - back - 5));
        }
        return out;
    }

    // Writes a colour the way the surface's log does, a dollar sign and six upper-case digits, so
    // that the two can be compared as text.
    std::string Hex(TColor c) const
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "$%06X", static_cast<unsigned>(c));
        return buf;
    }
    // The colour of word or selection entry k on this editor's background.
    std::string Entry(TColor base, int k) const
    {
        // k is the entry's place in its own list, not its order along the row. The background is
        // read at the time of the call, so the expected colour has to be asked for after any
        // change of it.
        return Hex(zelvo::RotatedHighlightColor(base, memo->ViewState().FBkColor, k));
    }
    // Takes the start first and the end second; the caret is put at the end.
    void Select(int x1, int y1, int x2, int y2) { memo->PlaceCaretAndSelection(x2, y2, x1, y1, x2, y2); }
    // Makes text the only find highlighted. The limit function runs after the defaults and can
    // override them, and the settings are in place before the entry is added, as the range, the
    // expression flag and bFindReplace reach the painter only through them.
    void Find(const std::u16string& text, const std::function<void(TFindAllSettings&)>& limit = {})
    {
        TFindAllSettings s;
        s.bFindReplace = true;
        if (limit)
            limit(s);
        memo->RemoveHighlightFindsFromList();
        memo->SetFindAllSettings(s);
        memo->AddHighlightFindToList(text, s.bCase, s.bWord, s.bSkipTags);
    }
    std::string FindMark() const { return Hex(memo->ViewState().FSearchHighlightColor); }

    const TColor words = 0x0000FF, selections = 0x00FF00;
};

using Shown = std::vector<std::string>;

// Marks come entry by entry and not from left to right: both hits of "one", at columns 0 and 8,
// are drawn before "two" at column 4.
TEST_F(HighlightPaintTest, WordsTakeAHueEachAndTheFirstIsTheBaseBlendedHalfWithTheBackground)
{
    SetRows({u"one two one", u"x"});
    memo->SetHighlightWordsColors(words, clNone);
    memo->AddHighlightWordToList(u"one");
    memo->AddHighlightWordToList(u"two");
    const std::string first = Hex(BlendColors(memo->ViewState().FBkColor, words, 50));
    const std::string second = Entry(words, 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(Marks(0), (Shown{"one@0:" + first, "one@64:" + first, "two@32:" + second}));
}

TEST_F(HighlightPaintTest, WhereEachKindMarksItsTexts)
{
    // The row offers "ab" inside a word at column 1, alone at column 5 and capitalised at column
    // 8, that is x 8, 40 and 64. Which of the three are marked tells the rule of each kind.
    SetRows({u"xaby ab Ab", u"x"});
    memo->SetHighlightWordsColors(words, clNone);
    memo->SetHighlightSelectionColors(selections, clNone);
    struct Case {
        const char* name;
        std::function<void()> set;
        Shown marks;
    };
    const Case cases[] = {
        {"a word: whole words as written",
         [&] { memo->AddHighlightWordToList(u"ab"); },
         {"ab@40:" + Entry(words, 0)}},
        {"a selection: inside words and in any case",
         [&] { memo->AddHighlightSelectionToList(u"ab"); },
         {"ab@8:" + Entry(selections, 0), "ab@40:" + Entry(selections, 0), "Ab@64:" + Entry(selections, 0)}},
        {"an instant entry without its mark",
         [&] { memo->AddHighlightWordToList(u"ab\x7F"); },
         {"ab@40:" + Entry(words, 0)}},
        {"a selection with the search's case",
         [&] {
             TFindAllSettings s;
             s.bCase = true;
             memo->SetFindAllSettings(s);
             memo->AddHighlightSelectionToList(u"Ab");
         },
         {"Ab@64:" + Entry(selections, 0)}},
        {"the smart word, whole words, any case",
         [&] {
             // The second flag asks for the case as written and the third for whole words. The
             // word at columns 5 to 7 is selected here and so not marked itself, which leaves only
             // the one at column 8.
             memo->Options().FSmartHighlightOptions = {true, false, true};
             memo->PlaceCaretAndSelection(7, 0, 5, 0, 7, 0);
             memo->ExpandSelection(false, false, false, true);
         },
         {"Ab@64:" + FindMark()}},
        {"the smart word as written, inside words too",
         [&] {
             // The flags the other way round: "Ab" drops out because of its case, and the hit
             // inside "xaby" comes in.
             memo->Options().FSmartHighlightOptions = {true, true, false};
             memo->PlaceCaretAndSelection(7, 0, 5, 0, 7, 0);
             memo->ExpandSelection(false, false, false, true);
         },
         {"ab@8:" + FindMark()}},
        {"an expression in its own colours",
         [&] { memo->AddHighlightExpression(u"ab", false, true, false, 0x123456, 0xFFFFFF); },
         {"ab@40:$123456", "Ab@64:$123456"}},
        {"later kinds over earlier ones",
         [&] {
             // Both kinds hit column 5. The selection's mark comes later in the log and so lies on
             // top of the word's.
             memo->AddHighlightWordToList(u"ab");
             memo->AddHighlightSelectionToList(u"ab");
         },
         {"ab@40:" + Entry(words, 0), "ab@8:" + Entry(selections, 0), "ab@40:" + Entry(selections, 0),
          "Ab@64:" + Entry(selections, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one editor, so each kind of highlight, the search settings, the smart
        // options and the selection are reset before a case sets its own.
        memo->acnUnhighlightAll();
        // Removing an entry changes the list, so its front is read anew each time instead of
        // walking along it.
        while (!memo->HighlightExpressionList().empty())
            memo->RemoveHighlightExpression(memo->HighlightExpressionList().front().Text);
        memo->SetFindAllSettings({});
        memo->Options().FSmartHighlightOptions = {};
        memo->ClearSelection(false);
        c.set();
        EXPECT_EQ(Marks(0), c.marks);
    }
}

// All three words begin with "al", yet each marks only its own whole word: "alpha" at column 0,
// "alp" at 6 and "al" at 10. The selection entry finds both cases of its letter beyond ASCII. The
// expected texts are UTF-8 and split after the escape, because the B or b behind it would be read
// as another hex digit.
TEST_F(HighlightPaintTest, EntriesSharingTheirFirstLettersAndCaselessLettersBeyondAscii)
{
    SetRows({u"alpha alp al \u00C4B \u00E4b", u"x"});
    memo->SetHighlightWordsColors(words, clNone);
    memo->SetHighlightSelectionColors(selections, clNone);
    memo->AddHighlightWordToList(u"alp");
    memo->AddHighlightWordToList(u"al");
    memo->AddHighlightWordToList(u"alpha");
    memo->AddHighlightSelectionToList(u"\u00E4b");
    // Each kind's entries in list order, each entry's hits along the row.
    EXPECT_EQ(Marks(0),
              (Shown{"alp@48:" + Entry(words, 0), "al@80:" + Entry(words, 1), "alpha@0:" + Entry(words, 2),
                     "\xC3\x84"
                     "B@104:" +
                         Entry(selections, 0),
                     "\xC3\xA4"
                     "b@128:" +
                         Entry(selections, 0)}));
}

TEST_F(HighlightPaintTest, TheSelectionIsNeverMarked)
{
    SetRows({u"abcdef x", u"ab", u"ab", u"ab"});
    memo->SetHighlightWordsColors(words, clNone);
    memo->AddHighlightWordToList(u"abcdef");
    memo->AddHighlightWordToList(u"ab");
    // Columns 2 and 3 are selected, so "abcdef" shrinks to "ab" at x 0 and "ef" at x 32. The entry
    // "ab" adds nothing on this row, where it is not a whole word.
    Select(2, 0, 4, 0);
    EXPECT_EQ(Marks(0), (Shown{"ab@0:" + Entry(words, 0), "ef@32:" + Entry(words, 0)}))
        << "a one-row selection splits the mark";
    // From column 1 of row 1 to column 1 of row 3. On row 3 the hit at column 0 begins in the
    // selection, and looking again from column 1 finds no further "ab".
    Select(1, 1, 1, 3);
    EXPECT_EQ(Marks(2), Shown{}) << "the middle row of a three-row selection";
    EXPECT_EQ(Marks(1), (Shown{"a@0:" + Entry(words, 1)})) << "its first row: up to where it begins";
    EXPECT_EQ(Marks(3), Shown{}) << "its last row: a hit begun inside it is passed over";
}

TEST_F(HighlightPaintTest, FindHitsKeepToTheRangeTheSearchWasLimitedTo)
{
    SetRows({u"ab ab ab", u"ab ab ab", u"ab ab ab", u"ab ab ab"});
    const std::string mark = FindMark();
    // Hits are at columns 0, 3 and 6 of each row. On row 2 the one at 3 begins before the limit of
    // 4 and drops out; on row 3 the last one ends exactly at the limit of 8 and still counts.
    Find(u"ab", [](TFindAllSettings& s) {
        s.bSelection = true;
        s.StartX = 4;
        s.StartY = 2;
        s.EndX = 8;
        s.EndY = 3;
    });
    EXPECT_EQ(Marks(0), Shown{});
    EXPECT_EQ(Marks(1), Shown{});
    EXPECT_EQ(Marks(2), (Shown{"ab@48:" + mark})) << "only hits beginning after column 4";
    EXPECT_EQ(Marks(3), (Shown{"ab@0:" + mark, "ab@24:" + mark, "ab@48:" + mark}));

    // Only a start is given, so the hit at column 0 of row 1 falls before column 1 and is left
    // out, and the two behind it are marked.
    Find(u"ab", [](TFindAllSettings& s) {
        s.bCursor = true;
        s.StartX = 1;
        s.StartY = 1;
    });
    EXPECT_EQ(Marks(0), Shown{}) << "from the caret on";
    EXPECT_EQ(Marks(1), (Shown{"ab@24:" + mark, "ab@48:" + mark}));

    // Without bFindReplace the marks take the find colour from the options instead of the search
    // highlight colour.
    Find(u"ab", [](TFindAllSettings& s) { s.bFindReplace = false; });
    EXPECT_EQ(Marks(0).front(), "ab@0:" + Hex(memo->Options().FHighlightFindColor))
        << "a search of its own in the find colour";
}

TEST_F(HighlightPaintTest, AMultiLineFindTextMarksEachLineOnItsRow)
{
    SetRows({u"x ab", u"cd y", u"ab", u"zz cd"});
    const std::string mark = FindMark();
    Find(u"ab\r\ncd");
    // The second row painted first: the rows above are looked up.
    EXPECT_EQ(Marks(1), (Shown{"cd@0:" + mark}));
    // Painting a row notes in FindId which line of the find text it holds: 1 for "ab", 2 for "cd",
    // 0 for none. It is therefore read after the row's marks were drawn.
    EXPECT_EQ(memo->Lines()->ReadLineAttribute(1).FindId, 2);
    EXPECT_EQ(Marks(0), (Shown{"ab@16:" + mark}));
    EXPECT_EQ(memo->Lines()->ReadLineAttribute(0).FindId, 1);
    EXPECT_EQ(Marks(2), (Shown{"ab@0:" + mark}));
    EXPECT_EQ(Marks(3), Shown{}) << "the second line must begin its row";
    EXPECT_EQ(memo->Lines()->ReadLineAttribute(3).FindId, 0);
}

TEST_F(HighlightPaintTest, AHitWrappedOntoAContinuationRowIsMarkedOnBothRows)
{
    TQXMemoStrings* lines = memo->Lines();
    memo->SetLetRefresh(false);
    // Built by hand because the second row must be a continuation of the first, which the true
    // passed to AddQuickLine makes it. Refreshing is off until all rows are there.
    lines->Clear();
    lines->Add(u"xx ab");
    lines->AddQuickLine(u"cd yy", true);
    lines->Add(u"z");
    memo->SetLetRefresh(true);
    // If the row were not a continuation, "abcd" would not occur at all and the checks below would
    // fail for the wrong reason.
    ASSERT_TRUE(lines->GetWrapped(1));
    const std::string mark = FindMark();
    Find(u"abcd");
    EXPECT_EQ(Marks(1), (Shown{"cd@0:" + mark}));
    // Two characters of the hit, "cd", lie on the continuation row. It is painted before the row
    // the hit begins on, so that row has to be looked up.
    EXPECT_EQ(lines->ReadLineAttribute(1).FindWrapLen, 2);
    EXPECT_EQ(Marks(0), (Shown{"ab@24:" + mark}));
    EXPECT_EQ(lines->ReadLineAttribute(0).FindId, 1);
}

TEST_F(HighlightPaintTest, AnOccurrenceLeftOfTheViewLeavesTheLaterOnesMarked)
{
    // The hits are at columns 0, 22 and 25. The tail of 60 characters makes the row 88 columns
    // wide, more than the 50 that fit in 400 px, so there is room to scroll.
    const std::u16string row = u"ab" + std::u16string(20, u' ') + u"ab ab " + std::u16string(60, u'x');
    SetRows({row, u"x"});
    memo->SetHighlightWordsColors(words, clNone);
    memo->AddHighlightWordToList(u"ab");
    Marks(0); // the row's width is known once it was painted
    memo->SetLeftCol(10);
    // Makes sure the scroll position was not cut back, as the expected places depend on it: (22 -
    // 10) * 8 = 96 and (25 - 10) * 8 = 120.
    ASSERT_EQ(memo->LeftCol(), 10);
    EXPECT_EQ(Marks(0), (Shown{"ab@96:" + Entry(words, 0), "ab@120:" + Entry(words, 0)}));
}

// The painter keeps the entries of the word and selection lists from row to row and from one
// paint to the next: a list changed, the search's case switched or the background changed in
// between shows in the next paint.
TEST_F(HighlightPaintTest, WhatChangedBetweenTwoPaintsShowsInTheSecond)
{
    SetRows({u"ab Ab cd", u"x"});
    memo->SetHighlightWordsColors(words, clNone);
    memo->SetHighlightSelectionColors(selections, clNone);
    // The marks' texts with the colour each is written in.
    auto inks = [&] {
        zelvo::RecordingSurface canvas(400, 200);
        TStyle state;
        memo->DrawLine(canvas, 0, state, dmScreen);
        std::vector<std::string> out;
        for (const std::string& l : canvas.Log()) {
            const auto color = l.find(" color=");
            if (l.rfind("TextRect ", 0) == 0 && color != std::string::npos)
                out.push_back(l.substr(l.find('"') + 1, l.find('"', l.find('"') + 1) - l.find('"') - 1) +
                              ":" + l.substr(color + 7, 7));
        }
        return out;
    };
    memo->AddHighlightWordToList(u"ab");
    EXPECT_EQ(Marks(0), (Shown{"ab@0:" + Entry(words, 0)}));
    // The list again holds one entry with the same colour, so the number of entries alone cannot
    // tell the painter that it changed.
    memo->RemoveHighlightWordsFromList(u"ab", false, false);
    memo->AddHighlightWordToList(u"cd");
    EXPECT_EQ(Marks(0), (Shown{"cd@48:" + Entry(words, 0)})) << "one entry as before, of another text";

    memo->acnUnhighlightAll();
    memo->AddHighlightSelectionToList(u"ab");
    EXPECT_EQ(Marks(0), (Shown{"ab@0:" + Entry(selections, 0), "Ab@24:" + Entry(selections, 0)}));
    TFindAllSettings s;
    // The list stays untouched here; only the search's case is switched, and "Ab" must lose its
    // mark.
    s.bCase = true;
    memo->SetFindAllSettings(s);
    EXPECT_EQ(Marks(0), (Shown{"ab@0:" + Entry(selections, 0)}));

    EXPECT_EQ(inks(), (Shown{"ab:$000000"}));
    // Neither list nor search changes now. The mark is half background, so it turns dark with it
    // and its text has to switch from black to white.
    memo->SetColor(0, RGBColor(30, 30, 30));
    EXPECT_EQ(inks(), (Shown{"ab:$FFFFFF"})) << "white on a dark background";
}

// Rows of plain characters are measured in whole cells without analysing them; the marks of
// rows holding tabs, control characters or characters beyond Latin-1 are measured, and every
// mark's text is what the row shows.
TEST_F(HighlightPaintTest, MarksLandOnTheirCharactersWhateverTheRowHolds)
{
    // Selection entries match inside words too, so one entry can be placed behind any kind of
    // character.
    memo->SetHighlightSelectionColors(selections, clNone);
    memo->SetTabSize(4);
    const std::string mark = Entry(selections, 0);
    // With a tab size of 4 the tab after "x" ends at column 4, x 32. A control character takes one
    // cell and is drawn as a symbol, U+0001 as U+263A, and a shown space as U+00B7, so a mark's
    // text may differ from the characters in the row. The accented letter is still Latin-1 and
    // counts as plain.
    const struct {
        const char* name;
        std::u16string row, entry;
        bool showSpaces;
        Shown marks;
    } cases[] = {
        {"plain characters", u"x ab \u00E9ab", u"ab", false, {"ab@16:" + mark, "ab@48:" + mark}},
        {"a shown space in the mark", u"x a b", u"a b", true, {"a\u00B7b@16:" + mark}},
        {"a tab before the mark", u"x\tab", u"ab", false, {"ab@32:" + mark}},
        {"a control character before the mark",
         u"x\x01"
         u"ab",
         u"ab",
         false,
         {"ab@16:" + mark}},
        {"a character beyond Latin-1", u"\u0436 ab", u"ab", false, {"ab@16:" + mark}},
        {"a control character in the mark", u"x a\x01", u"a\x01", false, {"a\u263A@16:" + mark}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows({c.row, u"x"});
        memo->SetShowSpaces(c.showSpaces);
        memo->acnUnhighlightAll();
        memo->AddHighlightSelectionToList(c.entry);
        EXPECT_EQ(Marks(0), c.marks);
    }
}

// Expression hits come one at a time from the buffer's expression handler, which is lent the
// row where it lies; a hit the search's rules refuse is passed over and the next one sought.
TEST_F(HighlightPaintTest, ExpressionHitsAreMarkedOneAfterAnother)
{
    // "valueX" lacks the digit and must not stop the search before "value3" at column 27. In the
    // second row "value4" has a letter in front of it, which matters once whole words are asked
    // for.
    SetRows({u"v1 = value1; value2 valueX value3", u"xvalue4 value5", u"x"});
    zelvo::RegExSearch regex;
    // The handler holds a reference to the local search object, so it can be called only while
    // this test body runs.
    memo->Lines()->Events().FOnRegExFind = [&regex](std::u16string_view sFind, std::u16string_view sBuf,
                                                    int lenBuf, int index, std::u16string& sFindExpr,
                                                    int& nFindPos) {
        regex.FindInLentRow(sFind, sBuf, index, lenBuf, sFindExpr, nFindPos);
    };
    const std::string mark = FindMark();
    Find(u"value[0-9]", [](TFindAllSettings& s) { s.bRegEx = true; });
    EXPECT_EQ(Marks(0), (Shown{"value1@40:" + mark, "value2@104:" + mark, "value3@216:" + mark}));
    EXPECT_EQ(Marks(1), (Shown{"value4@8:" + mark, "value5@64:" + mark}));
    EXPECT_EQ(memo->Lines()->ReadLineAttribute(1).FindId, 1);
    EXPECT_EQ(Marks(2), Shown{});
    EXPECT_EQ(memo->Lines()->ReadLineAttribute(2).FindId, 0);

    Find(u"value[0-9]", [](TFindAllSettings& s) {
        s.bRegEx = true;
        s.bWord = true;
    });
    // "value4" is refused because of the "x" before it, and the search goes on to "value5" instead
    // of ending the row.
    EXPECT_EQ(Marks(1), (Shown{"value5@64:" + mark})) << "whole words only";

    // The find is taken off the list first; otherwise its marks would be drawn along with those of
    // the expression.
    memo->RemoveHighlightFindsFromList();
    memo->AddHighlightExpression(u"value[0-9]", false, true, true, 0x123456, 0xFFFFFF);
    EXPECT_EQ(Marks(1), (Shown{"value5@64:$123456"})) << "a highlighted expression of whole words";
    EXPECT_EQ(Marks(0), (Shown{"value1@40:$123456", "value2@104:$123456", "value3@216:$123456"}));
}

// A handler that answers with a hit before the place it was asked from would be asked again
// and again; the row's marks end there.
TEST_F(HighlightPaintTest, AnAnswerBeforeThePlaceAskedFromEndsTheRowsExpressionHits)
{
    SetRows({u"ab ab ab", u"x"});
    memo->Lines()->Events().FOnRegExFind = [](std::u16string_view, std::u16string_view, int, int,
                                              std::u16string& sFindExpr, int& nFindPos) {
        // Positions count from 1, so this answer means column 0, whatever place was asked from.
        // The first answer gives a mark; the same one again lies before the place asked from and
        // ends the row instead of looping.
        sFindExpr = u"ab";
        nFindPos = 1;
    };
    Find(u"a.", [](TFindAllSettings& s) { s.bRegEx = true; });
    EXPECT_EQ(Marks(0), (Shown{"ab@0:" + FindMark()}));
}

TEST_F(HighlightPaintTest, TheTwentiethEntryTakesAHueOnTheCircle)
{
    SetRows({u"w3 w20", u"x"});
    memo->SetHighlightWordsColors(RGBColor(200, 0, 255), clNone);
    // Entry 20 needs the twenty before it in the list, w0 to w19. Only w3 and w20 occur in the
    // row, so only these two are drawn.
    for (int k = 0; k <= 20; ++k) {
        const std::string w = "w" + std::to_string(k);
        memo->AddHighlightWordToList(std::u16string(w.begin(), w.end()));
    }
    const Shown marks = Marks(0);
    // Stops here if a mark is missing, since both are read by index below.
    ASSERT_EQ(marks.size(), 2U);
    // Marks follow list order, so the first is w3. The base has a hue of about 287 degrees; with
    // 460 added it is 747, which needs two full circles taken off to match the 387 less 360 of
    // entry 3.
    const std::string third = marks[0].substr(marks[0].find(':') + 1);
    EXPECT_EQ(marks[1], "w20@24:" + third) << "460 degrees is 100, the turn of entry 3";
}

} // namespace
