/*
 * Long lines enter an empty or small buffer through its three entry methods, and the tests check
 * how they are cut into rows. A FakeTextHost carries the wrap settings and is set up before the
 * line goes in, because the cutting happens on entry. Row lengths, Wrapped marks and the rows
 * joined again then show where the cuts fell and that no char was lost. The later tests start from
 * rows already in a buffer without a host and cut them anew from given lengths, one line at a time
 * with RelayLine or in one pass with RelayAllLines, watching which attributes stay with their
 * rows.
 */
#include "textbuf/QXMemoStrings.h"

#include "FakeTextHost.h"

#include "platform/SurfaceScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Lengths = std::vector<int>;

// The three ways a line enters the buffer, each on an empty buffer.
struct Entry {
    const char* name;
    // Leaves the given text as the buffer's sole line, so a test can expect the same rows from
    // each entry.
    std::function<void(TQXMemoStrings&, const std::u16string&)> run;
};

const std::vector<Entry>& Entries()
{
    // Built once and kept for the whole run, so the references handed to the tests stay valid.
    static const std::vector<Entry> entries = {
        {"AddQuickLine", [](TQXMemoStrings& b, const std::u16string& s) { b.AddQuickLine(s, false); }},
        {"InsertQuickLine", [](TQXMemoStrings& b, const std::u16string& s) { b.InsertQuickLine(0, s); }},
        {"PutQuickLine",
         [](TQXMemoStrings& b, const std::u16string& s) {
             // PutQuickLine replaces a line, so there has to be one at row 0. On an empty buffer
             // the call would go past the end and add the line instead.
             b.DoAdd(u"old");
             b.PutQuickLine(0, s);
         }},
    };
    return entries;
}

// Each word takes 6 chars with its closing blank, so Words(40) is 240 chars long. The last letter
// runs from a to z and starts over at the 27th word.
std::u16string Words(int count)
{
    std::u16string s;
    for (int i = 0; i < count; ++i)
        s += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" ";
    return s;
}

// The rows joined again give the line back.
std::u16string Joined(const TQXMemoStrings& b)
{
    std::u16string s;
    for (int i = 0; i < b.Count(); ++i)
        s += b.Get(i);
    return s;
}

TEST(WrapLine, BinaryModeCutsEightyCharRowsAndKeepsTabs)
{
    FakeTextHost host;
    host.binary = true;
    host.FWordWrap = true;
    // Outside binary mode this setting turns a TAB into blanks. Here the TAB at index 5 must still
    // be a TAB afterwards, and the 200 chars stay 200: 80 + 80 + 40.
    host.preserveTabs = false;
    TQXMemoStrings b(&host);
    std::u16string line(200, u'b');
    line[5] = u'\t';
    EXPECT_EQ(3, b.AddQuickLine(line, false));
    EXPECT_EQ((Lengths{80, 80, 40}), RowLengths(b));
    // One sign a row: "-" starts a line, "w" continues the row before it.
    EXPECT_EQ("-ww", WrapMarks(b));
    EXPECT_EQ(u'\t', b.Get(0)[5]);
}

TEST(WrapLine, ForcedWrapCutsFixedRowsInEveryEntry)
{
    for (const Entry& e : Entries()) {
        SCOPED_TRACE(e.name);
        // A new host for each entry: the long line switches FForceWrap on in the host, and a
        // shared one would hand that on to the next entry.
        FakeTextHost host;
        host.FForcewrapLength = 100;
        TQXMemoStrings b(&host);
        e.run(b, std::u16string(250, u'f'));
        EXPECT_EQ((Lengths{100, 100, 50}), RowLengths(b));
        EXPECT_EQ("-ww", WrapMarks(b));
        EXPECT_TRUE(host.FForceWrap); // switched on by the long line
        EXPECT_EQ("", b.CheckInvariants());
    }
}

// Runs check for every entry, with the column method (monospaced) and the pixel method.
void ForEachWordWrap(int visible, const std::function<void(const Entry&, FakeTextHost&)>& check)
{
    for (const Entry& e : Entries()) {
        for (bool monospaced : {true, false}) {
            SCOPED_TRACE(std::string(e.name) + (monospaced ? " column" : " pixel"));
            FakeTextHost host;
            host.FWordWrap = true;
            host.FMonospacedFont = monospaced;
            // The pixel method needs a host that measures text, so this goes opposite to the
            // monospaced flag.
            host.measured = !monospaced;
            host.visible = visible;
            check(e, host);
        }
    }
}

TEST(WrapLine, AShortLineNeverWraps)
{
    // Eight chars are wider than this window and still stay in one row, with either method. Twelve
    // wide glyphs at the same width, further down, do wrap.
    ForEachWordWrap(3, [](const Entry& e, FakeTextHost& host) {
        TQXMemoStrings b(&host);
        e.run(b, u"12345678");
        EXPECT_EQ((Lengths{8}), RowLengths(b));
    });
}

TEST(WrapLine, WordWrapEndsRowsAtWordBoundaries)
{
    ForEachWordWrap(41, [](const Entry& e, FakeTextHost& host) {
        TQXMemoStrings b(&host);
        const std::u16string line = Words(40);
        e.run(b, line);
        // Guards the loop below, which would check nothing if the line had stayed in one row. At
        // 41 chars a row at most, 240 chars need 6 rows or more.
        ASSERT_GT(b.Count(), 4);
        EXPECT_EQ(line, Joined(b));
        // The last row is left out, since it holds whatever remains. The others end after a blank
        // and so hold whole words of 6 chars: between the bounds of 20 and 41 that means 24, 30 or
        // 36. The lower bound catches rows cut far too early.
        for (int i = 0; i + 1 < b.Count(); ++i) {
            const std::u16string row = b.Get(i);
            EXPECT_EQ(u' ', row.back()) << i;
            EXPECT_LE(row.size(), 41u) << i;
            EXPECT_GE(row.size(), 20u) << i;
        }
    });
}

TEST(WrapLine, IndentedContinuationRowsAreCutEarlier)
{
    // Word wrap cut exactly at the width, continuation rows indented like their line.
    auto setUp = [](FakeTextHost& m, int visible) {
        m.FWordWrap = true;
        m.FIndentWrappedLines = true;
        // The run of x or y has no blank to break at, so the rows show the bare width: each full
        // row holds one char more than its columns, 41 for 40 and 34 for 33.
        m.FWrapAtAbsoluteMargin = true;
        m.visible = visible;
    };
    FakeTextHost host;
    setUp(host, 41);
    TQXMemoStrings b(&host);
    b.AddQuickLine(std::u16string(8, u' ') + std::u16string(100, u'x'), false);
    // 40 columns for the first row, 40 - 7 for the others.
    EXPECT_EQ((Lengths{41, 34, 33}), RowLengths(b));
    EXPECT_FALSE(host.FWordWrapHScroll);
    // Asked of a continuation row, the indent is that of the line's first row: row 2 holds nothing
    // but x, yet reports the 8 blanks.
    EXPECT_EQ(b.GetMainLineIndent(0), b.GetMainLineIndent(2));
    EXPECT_EQ(8 * host.FCellSizeW, b.GetMainLineIndent(1));
    EXPECT_EQ(std::u16string(8, u' '), b.GetMainLineIndentString(2));

    // An indent that leaves fewer than 12 columns: 12 are used and the view scrolls.
    FakeTextHost narrow;
    setUp(narrow, 21);
    TQXMemoStrings c(&narrow);
    c.AddQuickLine(std::u16string(16, u' ') + std::u16string(40, u'y'), false);
    // The first row has 20 columns. The indent would leave the others 20 - 15 = 5, so 12 are used,
    // which gives rows of 13, and 21 + 13 + 13 + 9 makes up the 56 chars.
    EXPECT_EQ((Lengths{21, 13, 13, 9}), RowLengths(c));
    EXPECT_TRUE(narrow.FWordWrapHScroll);
}

TEST(WrapLine, EveryRowTakesAtLeastOneChar)
{
    // A deep indent in a narrow window leaves no columns for continuation rows.
    for (const Entry& e : Entries()) {
        SCOPED_TRACE(e.name);
        FakeTextHost host;
        host.FWordWrap = true;
        host.FIndentWrappedLines = true;
        host.visible = 10;
        TQXMemoStrings b(&host);
        const std::u16string line = std::u16string(60, u' ') + u"abcdefghij";
        e.run(b, line);
        // A row without chars would not shorten what is left of the line, so the cutting could not
        // get to its end. The joined rows show that it did, with nothing lost or doubled.
        EXPECT_EQ(line, Joined(b));
        for (int i = 0; i < b.Count(); ++i)
            EXPECT_GT(b.GetLineLength(i), 0) << i;
    }
    // Glyphs wider than the whole pixel width.
    for (const Entry& e : Entries()) {
        SCOPED_TRACE(std::string(e.name) + " wide glyphs");
        FakeTextHost host;
        host.FWordWrap = true;
        host.FMonospacedFont = false;
        host.measured = true;
        host.canvas.wide = u"W";
        host.visible = 3;
        TQXMemoStrings b(&host);
        e.run(b, std::u16string(12, u'W'));
        // The parentheses matter: this is twelve lengths of 1, while braces would make the two
        // lengths 12 and 1.
        EXPECT_EQ(Lengths(12, 1), RowLengths(b));
    }
}

TEST(WrapLine, RowsNeverSplitASurrogatePair)
{
    FakeTextHost host;
    // An odd limit on pairs of two units: a plain cut after 9 units would fall in the middle of
    // the fifth pair.
    host.FForcewrapLength = 9;
    TQXMemoStrings b(&host);
    std::u16string line;
    for (int i = 0; i < 10; ++i)
        line += u"\U0001F600"; // two units each
    b.AddQuickLine(line, false);
    EXPECT_EQ(line, Joined(b));
    for (int i = 0; i < b.Count(); ++i) {
        const std::u16string row = b.Get(i);
        // A row that ends in the first half of a pair has its second half at the start of the next
        // row.
        EXPECT_FALSE(row.back() >= 0xD800 && row.back() <= 0xDBFF) << i;
    }
}

TEST(WrapLine, ComplexScriptsBreakWhereTheirRulesAllow)
{
    // Thai has no spaces between words; its line-break rules find the word ends.
    FakeTextHost host;
    host.FWordWrap = true;
    host.FWrapAtComplexBreakpoints = true;
    host.measured = true;
    host.visible = 21;
    TQXMemoStrings b(&host);
    std::u16string line;
    for (int i = 0; i < 12; ++i)
        line += u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A";
    b.AddQuickLine(line, false);
    // With fewer rows the loop below would have too few row ends to test.
    ASSERT_GT(b.Count(), 2);
    EXPECT_EQ(line, Joined(b));
    const std::vector<zelvo::LogAttr> attrs = zelvo::TextLogAttributes(line);
    std::size_t at = 0;
    for (int i = 0; i + 1 < b.Count(); ++i) {
        // The sum of the row lengths so far is the index, in the whole line, of the next row's
        // first char; a break must be allowed there. The last row is left out because the line
        // itself ends it.
        at += b.Get(i).size();
        EXPECT_TRUE(attrs[at].softBreak) << "row " << i << " ends inside a word";
    }
}

TEST(WrapLine, PixelWrapMeasuresTabsAtTheirStops)
{
    FakeTextHost host;
    host.FWordWrap = true;
    host.FMonospacedFont = false;
    host.measured = true;
    host.FWrapAtAbsoluteMargin = true;
    host.FTabSize = 4;
    host.visible = 13; // 12 cells
    TQXMemoStrings b(&host);
    b.AddQuickLine(u"\t\tabcdefghijklmnop", false);
    // Two TABs fill 8 cells, so 4 letters complete the first row.
    EXPECT_EQ(u"\t\tabcd", b.Get(0));
}

TEST(WrapLine, TabsAreExpandedUnlessKept)
{
    FakeTextHost host;
    host.preserveTabs = false;
    host.FTabSize = 4;
    TQXMemoStrings b(&host);
    b.AddQuickLine(u"a\tb", false);
    b.InsertQuickLine(0, u"\tc");
    // The width of a TAB depends on its column: at column 0 it fills 4 cells, after "a" the 3 that
    // remain up to the stop at 4.
    EXPECT_EQ((std::vector<std::u16string>{u"    c", u"a   b"}), RowTexts(b));
}

TEST(PutQuickLine, ReusesTheRowsOfTheLineItReplaces)
{
    FakeTextHost host;
    host.FForceWrap = true;
    host.FForcewrapLength = 10;
    TQXMemoStrings b(&host);
    b.AddQuickLine(std::u16string(30, u'a'), false);
    b.AddQuickLine(u"next", false);
    EXPECT_EQ("-ww-", WrapMarks(b));

    // PutQuickLine returns the index of the row after the line it wrote, here 0 + 1. The two rows
    // left over from the old line are gone, and "next" moves up to row 1.
    EXPECT_EQ(1, b.PutQuickLine(0, u"abc"));
    EXPECT_EQ((std::vector<std::u16string>{u"abc", u"next"}), RowTexts(b));

    b.PutQuickLine(0, std::u16string(20, u'b'));
    // The numbers tell reused rows from new ones. The old line has two rows and the new one needs
    // four: rows 0 and 1 keep 7 and 8, and two rows are put in after them, ahead of "next".
    b.GetLineAttribute(0)->LineNr = 7;
    b.GetLineAttribute(1)->LineNr = 8;
    EXPECT_EQ(4, b.PutQuickLine(0, std::u16string(40, u'c')));
    EXPECT_EQ((Lengths{10, 10, 10, 10, 4}), RowLengths(b));
    EXPECT_EQ("-www-", WrapMarks(b));
    EXPECT_EQ(7, b.GetLineAttribute(0)->LineNr);
    EXPECT_EQ(8, b.GetLineAttribute(1)->LineNr);
    EXPECT_TRUE(b.GetLineAttribute(3)->SpellCheck());
    EXPECT_EQ(u"next", b.Get(4));
    EXPECT_EQ("", b.CheckInvariants());
}

TEST(PutQuickLine, ReplacingAContinuationFirstRowMakesItALine)
{
    FakeTextHost host;
    TQXMemoStrings b(&host);
    b.DoAdd(u"a");
    b.DoAdd(u"b");
    b.GetLineAttribute(1)->SetWrapped(true);
    // Unlike RelayLine, this replaces from the row it is given, not from the start of the line
    // that row belongs to: "a" stays as it was and becomes a line of its own.
    EXPECT_EQ(2, b.PutQuickLine(1, u"new"));
    EXPECT_EQ("--", WrapMarks(b));
    // Past the end the line is added, empty rows filling the gap.
    EXPECT_EQ(4, b.PutQuickLine(3, u"far"));
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"new", u"", u"far"}), RowTexts(b));
}

TEST(RowWriters, SetTextAndFlagsForTheReWrap)
{
    TQXMemoStrings b;
    for (int i = 0; i < 3; ++i)
        b.DoAdd(u"");
    b.PutWrapped(1, u"cont", true);
    EXPECT_TRUE(b.GetWrapped(1));
    EXPECT_TRUE(b.GetLineAttribute(1)->SpellCheck());

    TAttribute source;
    source.SetLinemark(true);
    b.PutWrappedFirst(0, u"first", &source);
    EXPECT_TRUE(b.GetLineAttribute(0)->Linemark());

    // The start counts from 1: 3 and 4 take the chars at indexes 2 to 5. A start past the end
    // gives an empty row, and a count that runs over the end is cut to what is there.
    b.PutWrappedBuffer(2, u"0123456789", 3, 4);
    EXPECT_EQ(u"2345", b.Get(2));
    EXPECT_TRUE(b.GetWrapped(2));
    b.PutWrappedFirstBuffer(2, u"0123456789", 11, 4);
    EXPECT_EQ(u"", b.Get(2));
    b.PutWrappedFirstBuffer(2, u"0123456789", 9, 4);
    EXPECT_EQ(u"89", b.Get(2));
    // A row outside the buffer is ignored; unlike PutQuickLine, no rows are added to reach it.
    b.PutWrappedBuffer(5, u"ignored", 1, 3);
    EXPECT_EQ(3, b.Count());
}

} // namespace

namespace {

// A buffer of rows with their Wrapped marks: "a|bc|" is two lines of rows "a" and "b", "c".
struct RowsPicture {
    std::vector<std::u16string> rows;
    // Runs in step with rows: the same index is the same row.
    std::vector<bool> wrapped;
};

void FillWrapped(TQXMemoStrings& b, const std::vector<std::pair<std::u16string, bool>>& rows)
{
    for (const auto& [text, wrapped] : rows) {
        const int r = b.DoAdd(text);
        // GetLineAttribute gives a row an attribute of its own, so it is called just for
        // continuation rows. The check that an unchanged row still has none depends on this.
        if (wrapped)
            b.GetLineAttribute(r)->SetWrapped(true);
    }
}

RowsPicture Picture(TQXMemoStrings& b)
{
    RowsPicture p;
    for (int r = 0; r < b.Count(); ++r) {
        p.rows.push_back(b.Get(r));
        p.wrapped.push_back(b.GetWrapped(r));
    }
    return p;
}

// Cuts every line into rows of at most n chars.
TQXMemoStrings::TLineLayout RowsOf(int n)
{
    // Takes n by value, as the layout is used after RowsOf has returned. n must be above 0, or the
    // loop would not move on. For n = 6 a line of 8 chars gives 6 and 2.
    return [n](std::u16string_view line, std::vector<int>& lengths) {
        // The loop does not run for an empty line, which still needs its one row of length 0; an
        // empty list of lengths does not fit any line.
        if (line.empty())
            lengths.push_back(0);
        for (std::size_t at = 0; at < line.size(); at += static_cast<std::size_t>(n))
            lengths.push_back(
                static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), line.size() - at)));
    };
}

TEST(RelayLine, RowsKeepTheirPlaceAndMarksWhereTheLayoutReaches)
{
    TQXMemoStrings b;
    FillWrapped(b, {{u"before", false}, {u"abcd", false}, {u"efgh", true}, {u"ij", true}, {u"after", false}});
    b.GetLineAttribute(2)->Bookmark = 4;
    b.GetLineAttribute(3)->SetLinemark(true);
    b.GetLineAttribute(4)->Bookmark = 7;

    // Fewer rows: the line's last row goes, the rows below move up.
    EXPECT_EQ(b.RelayLine(3, {5, 5}), -1) << "any row of the line names it";
    auto p = Picture(b);
    EXPECT_EQ(p.rows, (std::vector<std::u16string>{u"before", u"abcde", u"fghij", u"after"}));
    EXPECT_EQ(p.wrapped, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(b.GetLineAttribute(2)->Bookmark, 4) << "the second row keeps its bookmark";
    EXPECT_EQ(b.GetLineAttribute(3)->Bookmark, 7);
    EXPECT_TRUE(b.GetLineAttribute(2)->SpellCheck()) << "a rewritten row is checked again";
    EXPECT_FALSE(b.ReadLineAttribute(3).SpellCheck());

    // More rows: new continuation rows after the line's own.
    EXPECT_EQ(b.RelayLine(1, {3, 3, 3, 1}), 2);
    p = Picture(b);
    EXPECT_EQ(p.rows, (std::vector<std::u16string>{u"before", u"abc", u"def", u"ghi", u"j", u"after"}));
    EXPECT_EQ(p.wrapped, (std::vector<bool>{false, false, true, true, true, false}));
    EXPECT_EQ(b.GetLineAttribute(5)->Bookmark, 7);
    EXPECT_EQ(b.CheckInvariants(), "");

    // One row: the line is whole again.
    EXPECT_EQ(b.RelayLine(2, {10}), -3);
    EXPECT_EQ(Picture(b).rows, (std::vector<std::u16string>{u"before", u"abcdefghij", u"after"}));
    EXPECT_FALSE(b.GetWrapped(1));
}

TEST(RelayLine, LengthsThatDoNotFitTheLineChangeNothing)
{
    // The line has 10 chars. No lengths, a sum of 6 and a sum of 11 do not fit it; {5, 0, 5} and
    // {-1, 11} do add up to 10 but hold a length that is not a row.
    for (const std::vector<int>& lengths :
         std::vector<std::vector<int>>{{}, {3, 3}, {5, 0, 5}, {4, 7}, {-1, 11}}) {
        TQXMemoStrings b;
        FillWrapped(b, {{u"abcde", false}, {u"fghij", true}});
        // A layout with as many rows as before gives 0 too, so the rows themselves are compared as
        // well.
        EXPECT_EQ(b.RelayLine(0, lengths), 0);
        EXPECT_EQ(Picture(b).rows, (std::vector<std::u16string>{u"abcde", u"fghij"}));
    }
    TQXMemoStrings b;
    b.DoAdd(u"");
    EXPECT_EQ(b.RelayLine(0, {0}), 0) << "an empty line is one empty row";
    EXPECT_EQ(b.RelayLine(5, {1}), 0) << "a row outside the buffer";
}

TEST(RelayAllLines, GivesWhatRelayingEachLineGivesInOnePass)
{
    const std::vector<std::pair<std::u16string, bool>> rows = {
        {u"a long first line", false},
        {u"", false},
        {u"xy", false},
        {u"zzz", true},
        {u"w", true},
        {u"tail", false},
        {u"exactly6", false},
    };
    TQXMemoStrings whole;
    FillWrapped(whole, rows);
    whole.GetLineAttribute(3)->Bookmark = 2;
    whole.RelayAllLines(RowsOf(6));

    TQXMemoStrings each;
    FillWrapped(each, rows);
    each.GetLineAttribute(3)->Bookmark = 2;
    // The step is taken after the line has been relaid, so it counts the new rows: the first line
    // grows from one row to three, and r goes from 0 to 3, the start of the next line.
    for (int r = 0; r < each.Count(); r += each.GetWrappedLineCount(r)) {
        int n = 0;
        const std::u16string line = each.GetUnwrappedLine(r, n);
        std::vector<int> lengths;
        RowsOf(6)(line, lengths);
        each.RelayLine(r, lengths);
    }
    EXPECT_EQ(Picture(whole).rows, Picture(each).rows);
    EXPECT_EQ(Picture(whole).wrapped, Picture(each).wrapped);
    // The literal rows keep the two ways from agreeing on a wrong result. "xy", "zzz" and "w" join
    // to exactly 6 chars and so become one row.
    EXPECT_EQ(Picture(whole).rows, (std::vector<std::u16string>{u"a long", u" first", u" line", u"",
                                                                u"xyzzzw", u"tail", u"exactl", u"y6"}));
    EXPECT_LT(whole.GetLineAttribute(4)->Bookmark, 0) << "the line's second row went with its bookmark";
    EXPECT_EQ(whole.CheckInvariants(), "");
}

TEST(RelayAllLines, UnchangedLinesKeepTheirRowsAndAttributesUntouched)
{
    TQXMemoStrings b;
    FillWrapped(b, {{u"one", false}, {u"two", false}, {u"three", false}});
    b.GetLineAttribute(1)->SetLinemark(true);
    b.SetHiddenLine(2, true);
    b.RelayAllLines(RowsOf(10));
    EXPECT_EQ(Picture(b).rows, (std::vector<std::u16string>{u"one", u"two", u"three"}));
    // Has to be asked before any GetLineAttribute(0), which would itself give the row an
    // attribute. Picture above reads the rows without doing so.
    EXPECT_FALSE(b.HasOwnAttribute(0)) << "a line that keeps its row gets no attribute";
    EXPECT_TRUE(b.GetLineAttribute(1)->Linemark());
    // The hidden row is still hidden: two of three are visible.
    EXPECT_EQ(b.VisibleCount(), 2);

    // Joining every line back (the unwrap) is a layout of one row each.
    TQXMemoStrings w;
    FillWrapped(w, {{u"ab", false}, {u"cd", true}, {u"ef", false}, {u"gh", true}, {u"ij", true}});
    // Returning the full length as the single row joins "ab" and "cd" into "abcd" and clears the
    // marks; for an empty line it would give the one length 0.
    w.RelayAllLines([](std::u16string_view line, std::vector<int>& lengths) {
        lengths.push_back(static_cast<int>(line.size()));
    });
    EXPECT_EQ(Picture(w).rows, (std::vector<std::u16string>{u"abcd", u"efghij"}));
    EXPECT_EQ(Picture(w).wrapped, (std::vector<bool>{false, false}));
    EXPECT_EQ(w.CheckInvariants(), "");
}

} // namespace
