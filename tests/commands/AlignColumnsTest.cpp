// Lining delimited text up in columns, measured in the fixed cells of the test surface: the
// padding, the delimiter forms, indentation, the removal of the delimiter and the record.
#include "LineCommandFixture.h"
#include "MessageDriver.h"

#include "editor/QXMemo.h"
#include "platform/RecordingSurface.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using zelvo::fuzz::Narrow;

class AlignColumns : public zelvo::test::LineCommandFixture {};

TEST_F(AlignColumns, LinesUpEveryColumnAndUndoesAsOneStep)
{
    struct Case {
        const char* name;
        const char16_t* text;
        const char16_t* del;
        bool tabs;
        bool remove;
        int size;
        const char16_t* after;
    };
    const Case cases[] = {
        {"tabs: the shorter row gets more of them", u"a,b\nabcdefghi,d", u",", true, false, 0,
         u"a,\t\t\tb\nabcdefghi,\td"},
        {"spaces to multiples of the size", u"a,b\nabcdef,g", u",", false, false, 4, u"a,      b\nabcdef, g"},
        {"a size below one pads one space at a time", u"a,b\nabc,d", u",", false, false, 0,
         u"a,   b\nabc, d"},
        {"a run of spaces is one delimiter, trailing ones none", u"ab   cd x\nabcdef g  ", u" ", false, false,
         1, u"ab      cd  x\nabcdef  g  "},
        {"a delimiter in the first column is no boundary", u",a,b\nxx,c", u",", true, false, 0,
         u",a,\tb\nxx,\tc"},
        {"the delimiter taken out", u"a|b\naaa|b", u"|", true, true, 0, u"a\tb\naaa\tb"},
        {"taking the delimiter out keeps characters of the text", u"a\uFFFF|b\n\uE000|c", u"|", true, true, 0,
         u"a\uFFFF\tb\n\uE000\tc"},
        {"indented rows take the first row's indentation", u"\ta,b\n    c,d\ne,f", u",", true, false, 0,
         u"\ta,\tb\n\tc,\td\ne,\t\tf"},
        {"spaces: the changed rows lose their tabs", u"\tx,y\nab,c", u",", false, false, 4,
         u"    x,  y\nab,     c"},
        {"several columns", u"a,b,c\naa,bb,c", u",", true, false, 0, u"a,\tb,\tc\naa,\tbb,\tc"},
        // Padding made of the delimiter starts no column of its own: the columns are those the
        // text had before padding.
        {"a TAB padded with TABs", u"a\tb\nabcdef\tc", u"\t", true, false, 0, u"a\t\t\tb\nabcdef\t\tc"},
        {"a run of TABs starts one column", u"a\t\tb\tc\nabcdef\tg\th", u"\t", true, false, 0,
         u"a\t\t\tb\t\tc\nabcdef\t\tg\t\th"},
        {"two spaces padded with spaces", u"a  b\nabcd  e", u"  ", false, false, 1, u"a      b\nabcd   e"},
        {"two spaces padded with TABs", u"a  b\nabcd  e", u"  ", true, false, 0, u"a  \t\tb\nabcd  \te"},
        {"a comma padded with spaces, the delimiter taken out", u"a,b\nabc,d", u",", false, true, 1,
         u"a   b\nabc d"},
        // An emoji takes two code units and one cell: padded to multiples of the size in code
        // units, the rows end the first column one cell apart whatever they are given, and
        // stay so (padding each other past in turn, they ran away to the right); the second
        // column they reach together.
        {"emoji and spaces, rows that cannot meet", u"\U0001F600 a b\naa \U0001F600 c", u" ", false, false, 4,
         u"\U0001F600      a   b\naa      \U0001F600  c"},
        {"emoji and spaces, one row", u"\U0001F600 \U0001F600 \U0001F600 \U0001F600", u" ", false, false, 4,
         u"\U0001F600  \U0001F600  \U0001F600  \U0001F600"},
        {"emoji and TABs meet at a tab stop", u"\U0001F600 a b\naa \U0001F600 c", u" ", true, false, 0,
         u"\U0001F600 \ta \tb\naa \t\U0001F600 \tc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        memo.SetTabSize(4);
        memo.acnColumnAlignText(c.del, c.tabs, c.remove, c.size);
        EXPECT_EQ(d.Check(), "");
        ASSERT_EQ(Text(), Narrow(c.after));
        EXPECT_FALSE(memo.SelectionExists());
        ASSERT_EQ(Records(), 1);
        RoundTrip(Narrow(c.text), Narrow(c.after));
    }
}

TEST_F(AlignColumns, ASizePastEveryLineIsCutAndANegativeOneRefused)
{
    // The size is cut to the longest line plus the right margin: 5 + 10 columns.
    Load(u"a,b\nabc,d");
    memo.SetTabSize(4);
    memo.SetRightMargin(10);
    memo.acnColumnAlignText(u",", false, false, INT_MAX);
    const std::string after = "a," + std::string(13, ' ') + "b\nabc," + std::string(11, ' ') + "d";
    ASSERT_EQ(Text(), after);
    RoundTrip("a,b\nabc,d", after);

    Load(u"a,b\nabc,d");
    for (const int size : {-1, INT_MIN}) {
        memo.acnColumnAlignText(u",", false, false, size);
        EXPECT_EQ(Text(), "a,b\nabc,d") << size;
        EXPECT_EQ(Records(), 0) << size;
    }
}

TEST_F(AlignColumns, OnlyTheSelectedLinesAndOnlyChangedOnesRecorded)
{
    Load(u"a,1\nbbb,2\ncc,3\nz,9");
    memo.SetTabSize(4);
    memo.SelectLinePositions(1, 0, 1, 2);
    memo.acnColumnAlignText(u",", false, false, 1);
    const std::string after = "a,   1\nbbb, 2\ncc,  3\nz,9";
    ASSERT_EQ(Text(), after);
    const auto* record = dynamic_cast<const TAlignColumnsUndo*>(memo.GetInternalUndoList()->Get(0));
    ASSERT_NE(record, nullptr);
    // Plain cells padded with spaces: the record keeps the padding, not the old lines.
    EXPECT_EQ(record->ChangedLines(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(record->PaddedLines(), 3u);
    EXPECT_EQ(record->FZipText, u"");
    RoundTrip("a,1\nbbb,2\ncc,3\nz,9", after);
}

TEST_F(AlignColumns, NothingToAlignAddsNoStepAndEditsStillNotify)
{
    // A TAB padded with spaces: the rows are read with their TABs as spaces, so there is no
    // column, and rows without one keep their TABs.
    Load(u"a\tb\nabcdef\tc");
    memo.acnColumnAlignText(u"\t", false, false, 1);
    EXPECT_EQ(Text(), Narrow(u"a\tb\nabcdef\tc"));
    EXPECT_EQ(Records(), 0);

    Load(u"a b\nc");
    memo.acnColumnAlignText(u";", true, false, 4);
    EXPECT_EQ(Text(), "a b\nc");
    EXPECT_EQ(Records(), 0);
    d.Type(u"x");
    EXPECT_EQ(Text(), "xa b\nc");
    EXPECT_EQ(Records(), 1);
    EXPECT_EQ(d.Check(), "");
}

TEST_F(AlignColumns, GuardedDocumentsStayAndColumnModeAndCaretsSurvive)
{
    Load(u"a,b\nabc,d");
    memo.SetReadOnly(true);
    memo.acnColumnAlignText(u",", true, false, 4);
    EXPECT_EQ(Text(), "a,b\nabc,d");
    EXPECT_EQ(Records(), 0);
    memo.SetReadOnly(false);
    // An open sync-edit block records its change only on leaving.
    memo.SetSyncEdit(true);
    memo.acnColumnAlignText(u",", true, false, 4);
    EXPECT_EQ(Text(), "a,b\nabc,d");
    EXPECT_EQ(Records(), 0);
    memo.SetSyncEdit(false);

    memo.SetColumnMode(true);
    TMultiCursorPos extra;
    extra.aCurY = 1;
    memo.SetMultiCursorList({extra});
    memo.SetMultiEditMode(true);
    memo.acnColumnAlignText(u",", true, false, 4);
    EXPECT_EQ(Text(), Narrow(u"a,\t\tb\nabc,\td"));
    EXPECT_TRUE(memo.ColumnMode());
    EXPECT_TRUE(memo.CaretState().FMultiEditMode);
    const auto* record = dynamic_cast<const TAlignColumnsUndo*>(memo.GetInternalUndoList()->Get(0));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->FColMode);
}

// Counts the code units every run measured on its surfaces analyses: the work of measuring.
class CountingSurface final : public zelvo::RecordingSurface {
public:
    CountingSurface(int width, int height, std::size_t& analysed)
        : zelvo::RecordingSurface(width, height), analysed_(analysed)
    {
    }
    std::unique_ptr<zelvo::ShapedRun> AnalyseRun(std::u16string_view text,
                                                 const zelvo::RunOptions& options) override
    {
        analysed_ += text.size();
        return zelvo::RecordingSurface::AnalyseRun(text, options);
    }

private:
    std::size_t& analysed_;
};

class CountingSurfaces final : public zelvo::SurfaceFactory {
public:
    std::unique_ptr<zelvo::ImageSurface> CreateImage(int width, int height, int) override
    {
        return std::make_unique<CountingSurface>(width, height, analysed);
    }
    int MonitorDpi() const override { return 96; }
    int SystemPpi() const override { return 96; }
    bool HasFontFamily(std::u16string_view) const override { return true; }
    std::size_t analysed = 0;
};

// Rows of plain cells (printable Latin-1 in a fixed-pitch face) are padded by counting, not
// measured; a table lines up as it does when one row holds a char outside Latin-1, which sends
// every row through the measured padding. Random tables, delimiters, sizes and indentation.
TEST(AlignColumnsCells, RowsOfPlainCellsLineUpAsMeasuredRowsDo)
{
    const char16_t* const delimiters[] = {u",", u" ", u"  ", u";"};
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 rng(seed);
        const std::u16string del = delimiters[rng() % 4];
        std::u16string table;
        const unsigned rows = 1 + rng() % 8;
        for (unsigned r = 0; r < rows; ++r) {
            if (rng() % 4 == 0)
                table.append(rng() % 3 + 1, rng() % 2 ? u' ' : u'\t');
            const unsigned fields = rng() % 5;
            for (unsigned f = 0; f <= fields; ++f) {
                if (f > 0)
                    table += del;
                for (unsigned n = rng() % 10; n > 0; --n)
                    table += static_cast<char16_t>(u'a' + rng() % 26);
            }
            table += u'\n';
        }
        const int size = static_cast<int>(rng() % 9);
        std::size_t analysed = 0;
        const auto align = [&](char16_t first) {
            CountingSurfaces surfaces;
            zelvo::fuzz::MessageDriver d(&surfaces);
            d.Load(table + first + del + u"y" + del + u"zz");
            d.Memo().SetTabSize(4);
            surfaces.analysed = 0;
            d.Memo().acnColumnAlignText(del, false, false, size);
            analysed = surfaces.analysed;
            EXPECT_EQ(d.Check(), "");
            std::u16string after = d.Memo().MemoTextLF();
            std::replace(after.begin(), after.end(), first, u'x');
            return after;
        };
        const std::u16string counted = align(u'x');
        EXPECT_EQ(analysed, 0u) << "seed " << seed;
        const std::u16string measured = align(u'\u0101');
        EXPECT_GT(analysed, 0u) << "seed " << seed;
        EXPECT_EQ(Narrow(counted), Narrow(measured)) << "seed " << seed << ": " << Narrow(table);
    }
}

// The measuring grows in proportion to the text: rows of many columns, rows padded far to
// reach a long one, rows that never meet. Each input is aligned at a size and at twice, four
// and eight times it; the units analysed may not grow faster than the text, where a row was
// measured again from its start for every unit of padding and every column.
TEST(AlignColumnsGrowth, MeasuringGrowsInProportionToTheText)
{
    struct Case {
        const char* name;
        const char16_t* del;
        bool tabs;
        bool remove;
        std::function<std::u16string(int)> text; // grows with its argument
    };
    const auto repeat = [](std::u16string piece, int n) {
        std::u16string s;
        for (int i = 0; i < n; ++i)
            s += piece;
        return s;
    };
    const Case cases[] = {
        {"a long row of emoji and spaces", u" ", false, false,
         [&](int n) { return repeat(u"\U0001F600 ", n) + u"x"; }},
        {"rows of emoji and spaces that never meet", u" ", false, false,
         [&](int n) {
             return repeat(u"\U0001F600 a ", n) + u"x\n" + repeat(u"aa \U0001F600 ", n) + u"x\n" +
                    repeat(u"a \U0001F600\U0001F600 ", n) + u"x";
         }},
        {"rows of emoji and TABs", u"\t", true, false,
         [&](int n) { return repeat(u"\U0001F600\t", n) + u"x\n" + repeat(u"ab\t", n) + u"x"; }},
        {"a short column padded up to a long one", u",", false, false,
         [&](int n) { return u"a,b\n" + repeat(u"c", n) + u",d"; }},
        {"the same with TABs", u",", true, false, [&](int n) { return u"a,b\n" + repeat(u"c", n) + u",d"; }},
        {"the delimiter taken out", u",", true, true,
         [&](int n) { return repeat(u"\U0001F600,", n) + u"x\n" + repeat(u"a,", n) + u"x"; }},
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> work;
        // Rows stay below the length at which a row is broken in two.
        for (int n = 100; n <= 800; n *= 2) {
            CountingSurfaces surfaces;
            zelvo::fuzz::MessageDriver d(&surfaces);
            d.Load(c.text(n));
            d.Memo().SetTabSize(4);
            surfaces.analysed = 0;
            d.Memo().acnColumnAlignText(c.del, c.tabs, c.remove, 4);
            work.push_back(surfaces.analysed);
            EXPECT_EQ(d.Check(), "") << c.name;
        }
        for (std::size_t i = 1; i < work.size(); ++i)
            EXPECT_LE(work[i], 5 * work[i - 1] / 2)
                << c.name << ": units analysed at 1, 2, 4 and 8 times the text: " << work[0] << " " << work[1]
                << " " << work[2] << " " << work[3];
    }
}

// A loaded document's rows hold one byte a char (two on a line with a char above U+00FF): the
// command reads them where they lie, and a table of plain cells is recorded by its padding
// alone. The aligned text is what the command makes of the same text typed in; undo gives the
// loaded text back and redo the aligned one exactly, twice over, for every form of the
// delimiter's options, with word wrap on and off, and a bookmarked line keeps its bookmark.
TEST(AlignColumnsLoaded, UndoAndRedoGiveBackExactlyTheLoadedAndTheAlignedText)
{
    enum class Rows { Plain, IndentedAlike, WithTabs, WithWideChars, IndentedOtherwise };
    std::mt19937 rng(20261215);
    for (const Rows kind :
         {Rows::Plain, Rows::IndentedAlike, Rows::WithTabs, Rows::WithWideChars, Rows::IndentedOtherwise}) {
        for (const bool tabs : {false, true}) {
            for (const bool remove : {false, true}) {
                for (const bool wrap : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << "rows " << static_cast<int>(kind) << " tabs " << tabs
                                                      << " remove " << remove << " wrap " << wrap);
                    // More lines than are copied rather than lent, among them lines without a
                    // comma, empty ones and ones that end in one.
                    std::u16string text;
                    for (int line = 0; line < 1500; ++line) {
                        const bool first = line == 0;
                        if ((kind == Rows::IndentedAlike && (first || rng() % 3 == 0)) ||
                            (kind == Rows::IndentedOtherwise && (first || rng() % 3 == 0)))
                            text += first || kind == Rows::IndentedAlike ? u"  " : u" ";
                        if (rng() % 20 == 0) {
                            text += u"\n";
                            continue;
                        }
                        for (unsigned field = 0, fields = rng() % 5; field <= fields; ++field) {
                            if (field > 0)
                                text += u",";
                            for (unsigned n = rng() % 9; n > 0; --n)
                                text += static_cast<char16_t>(u'a' + rng() % 26);
                            if (rng() % 7 == 0)
                                text += u'\u00e9';
                            if (kind == Rows::WithTabs && rng() % 5 == 0)
                                text += u'\t';
                            if (kind == Rows::WithWideChars && rng() % 50 == 0)
                                text += u'\u20ac';
                        }
                        text += u"\n";
                    }
                    text += u"last,x";
                    zelvo::fuzz::MessageDriver typed, loaded;
                    typed.Load(text);
                    loaded.LoadFile(text);
                    TQXMemo& memo = loaded.Memo();
                    memo.GetInternalUndoList()->Clear();
                    int narrow = 0;
                    for (int row = 0; row < memo.Lines()->Count(); ++row)
                        narrow += memo.Lines()->BorrowsChars(row) && !memo.Lines()->SharesChars(row) ? 1 : 0;
                    ASSERT_GT(narrow, 1000);
                    for (zelvo::fuzz::MessageDriver* d : {&typed, &loaded}) {
                        d->Memo().SetTabSize(4);
                        if (wrap) {
                            d->Memo().SetWrapAtColumn(true);
                            d->Memo().SetWrapAtColumnValue(30);
                            d->Memo().SetWordWrap(true);
                        }
                    }
                    constexpr int kMarked = 700;
                    memo.SetBookmark(memo.Lines()->GetWrapIndex(kMarked), 3);
                    const std::u16string before = memo.MemoTextLF();
                    typed.Memo().acnColumnAlignText(u",", tabs, remove, 4);
                    memo.acnColumnAlignText(u",", tabs, remove, 4);
                    const std::u16string after = memo.MemoTextLF();
                    ASSERT_EQ(Narrow(after), Narrow(typed.Memo().MemoTextLF()));
                    ASSERT_NE(after, before);
                    EXPECT_EQ(loaded.Check(), "");
                    ASSERT_EQ(memo.GetInternalUndoList()->Count(), 1);
                    const auto* record =
                        dynamic_cast<const TAlignColumnsUndo*>(memo.GetInternalUndoList()->Get(0));
                    ASSERT_NE(record, nullptr);
                    const bool padded =
                        !tabs && !remove && (kind == Rows::Plain || kind == Rows::IndentedAlike);
                    EXPECT_EQ(record->PaddedLines() > 0, padded);
                    EXPECT_EQ(record->FZipText.empty(), padded);
                    for (int round = 0; round < 2; ++round) {
                        EXPECT_EQ(memo.GetBookmark(memo.Lines()->GetWrapIndex(kMarked)), 3)
                            << "round " << round;
                        memo.Undo();
                        ASSERT_EQ(memo.MemoTextLF(), before) << "undo, round " << round;
                        EXPECT_EQ(loaded.Check(), "");
                        memo.Redo();
                        ASSERT_EQ(memo.MemoTextLF(), after) << "redo, round " << round;
                        EXPECT_EQ(loaded.Check(), "");
                    }
                }
            }
        }
    }
}

} // namespace
