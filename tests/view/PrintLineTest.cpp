// Printing source lines onto a recorded page (cells 8 x 16): the part of a line each row
// takes, wrapped at word breaks or cut, the paper's colours per syntax kind, black and white
// printing, the hex view's rows, and the screen's state given back after every call.
#include "HexViewFixture.h"
#include "ShippedSyntaxPaint.h"

#include "syntax/QXMemoStyles.h"
#include "textbuf/LexerState.h"
#include "view/PrintStyles.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One run of a printed row: its text and how it was drawn.
struct PrintedRun {
    // Narrow text as the log writes it. The tests compare it with a copy of the source row
    // narrowed character by character, which works because their rows are plain ASCII.
    std::string text;
    std::string color;
    bool bold = false, italic = false, underline = false;
};

// The runs a page's log holds, in order.
std::vector<PrintedRun> RunsOf(const zelvo::RecordingSurface& page)
{
    std::vector<PrintedRun> runs;
    for (const std::string& line : page.LogOf("DrawRun")) {
        // The text runs from the first quote to the last quote followed by rect=, so quotes inside
        // the text, as in a row like y" + 'z, stay part of it.
        const auto open = line.find('"');
        const auto close = line.rfind("\" rect=");
        PrintedRun run;
        run.text = line.substr(open + 1, close - open - 1);
        // The attributes are looked up only after the closing quote, so source text that happens
        // to contain a word like italic or color= cannot pass for one.
        const std::string rest = line.substr(close);
        // The key with its leading space is 7 characters long, and so is the value after it, a $
        // and six hex digits such as $800080.
        run.color = rest.substr(rest.find(" color=") + 7, 7);
        run.bold = rest.find(" weight=700") != std::string::npos;
        run.italic = rest.find(" italic") != std::string::npos;
        run.underline = rest.find(" underline") != std::string::npos;
        EXPECT_NE(rest.find(" back=clear"), std::string::npos) << line; // nothing fills the paper
        runs.push_back(run);
    }
    return runs;
}

std::string TextOf(const std::vector<PrintedRun>& runs)
{
    // Runs are joined with nothing between them, so a character lost or drawn twice at a run's
    // edge shows up in a comparison with the source row.
    std::string text;
    for (const PrintedRun& r : runs)
        text += r.text;
    return text;
}

// A row of the page and where the line goes on after it.
struct PrintedRow {
    std::vector<PrintedRun> runs;
    // With wrapping, the index of the character the next row starts at, or 0 once the line is
    // finished. Without wrapping it stays at the cut.
    int off = 0;
};

// Prints single source lines onto recording pages. The constructor fills the print styles for the
// memo as it starts out. A test that loads a syntax calls InitPrinting again, because the keyword
// and tag lists are sized by the groups of the current style set.
class PrintLineTest : public ShippedSyntaxPaintTest {
protected:
    PrintLineTest() { memo->InitPrinting(); }

    // Every row of source line `line`, each printed `cells` cells wide, from state on.
    std::vector<PrintedRow> PrintRows(int line, TStyle& state, int cells, bool wrap, bool colours = true)
    {
        std::vector<PrintedRow> rows;
        int off = 0;
        // off, state and walk go from one row's call to the next, so each row continues where the
        // one before it stopped. off and walk start afresh for each source line, while state
        // belongs to the caller and can run on into the next line.
        TPoint walk{-1, -1};
        // The body runs once without wrapping, where off may stay above 0. With wrapping it
        // repeats until off is back at 0, and the limit of 100 rows ends the loop if that does not
        // happen.
        do {
            // A new page for each row, so that its log holds the runs of that row alone.
            zelvo::RecordingSurface page(2000, 200);
            // A cell is 8 pixels wide, so 20 cells give a rectangle of 160 pixels. The height of
            // 20 has room for one row of 16.
            const TRect rect{0, 0, cells * 8, 20};
            if (colours)
                memo->PrintLine(page, line, rect, off, state, walk, wrap, styles, false);
            else
                memo->PrintLineBW(page, line, rect, off, state, walk, wrap, false);
            rows.push_back({RunsOf(page), off});
        } while (wrap && off != 0 && rows.size() < 100);
        return rows;
    }

    // Null prints with the memo's own style set; a pointer to another set would print with that
    // one instead.
    TQXCustomMemoStyles* styles = nullptr;
};

// 93 ASCII characters with single spaces and no word longer than 7, so a row of 20 cells can end
// after a word.
const std::u16string kLongLine =
    u"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma";

// Builds the expected offsets by calling FindLineBreak directly, then checks that the printed rows
// break at the same places and together give back the whole line.
TEST_F(PrintLineTest, AWrappedLineEndsEachRowAtAWordBreakAndTheOffsetReturnsToZero)
{
    SetRows({kLongLine});
    TStyle state = zelvo::StyleRef::Cleared();
    const std::vector<PrintedRow> rows = PrintRows(0, state, 20, true);
    ASSERT_GE(rows.size(), 4u);

    // The breaks the wrap search gives with the row's width as margin and a window of 20.
    std::vector<int> expected;
    int pos = 0;
    // A remainder of exactly 20 characters still fits its row and needs no break, hence the strict
    // comparison.
    while (static_cast<int>(kLongLine.size()) - pos > 20) {
        std::u16string rest = kLongLine.substr(static_cast<std::size_t>(pos));
        // The break is counted from the start of the remaining text, so it is added to pos. In the
        // first 20 characters, "alpha beta gamma del", the last space is at index 16, and a break
        // after it starts the second row at 17.
        pos += memo->FindLineBreak(rest, 20, 20);
        expected.push_back(pos);
    }
    // The last row reports 0, the end of the line, and not the line's length.
    expected.push_back(0);
    std::vector<int> offsets;
    std::string printed;
    for (const PrintedRow& row : rows) {
        offsets.push_back(row.off);
        const std::string text = TextOf(row.runs);
        EXPECT_LE(text.size(), 20u) << text;
        if (row.off != 0) {
            EXPECT_EQ(text.back(), ' ') << text; // a row ends after a word
        }
        printed += text;
    }
    EXPECT_EQ(offsets, expected);
    // The space at a break stays at the end of its row, so joining the rows must give the source
    // line with nothing dropped or repeated.
    EXPECT_EQ(printed, std::string(kLongLine.begin(), kLongLine.end()));
}

TEST_F(PrintLineTest, WithoutWrappingALongLinePrintsOneRowAndLeavesTheOffset)
{
    SetRows({kLongLine});
    TStyle state = zelvo::StyleRef::Cleared();
    const std::vector<PrintedRow> rows = PrintRows(0, state, 20, false);
    ASSERT_EQ(rows.size(), 1u);
    // "alpha beta gamma " takes 17 cells and "del" the other 3, so the cut falls inside a word.
    // The offset is left at 20, which is why a caller that does not wrap cannot wait for it to
    // become 0.
    EXPECT_EQ(rows[0].off, 20);
    EXPECT_EQ(TextOf(rows[0].runs), "alpha beta gamma del");
}

// Runs the same loop twice for each wrap mode, once drawing and once calculating, and compares the
// offsets. Page counts worked out in advance are only right if both agree.
TEST_F(PrintLineTest, CalculatingDrawsNothingAndGivesTheSameOffsets)
{
    SetRows({kLongLine});
    for (bool wrap : {true, false}) {
        std::vector<int> drawn, calculated;
        for (bool calculate : {false, true}) {
            TStyle state = zelvo::StyleRef::Cleared();
            TPoint walk{-1, -1};
            int off = 0;
            // Both passes share the code below; this reference decides which list collects their
            // offsets.
            std::vector<int>& offsets = calculate ? calculated : drawn;
            do {
                zelvo::RecordingSurface page(2000, 200);
                memo->PrintLine(page, 0, {0, 0, 160, 20}, off, state, walk, wrap, styles, calculate);
                if (calculate) {
                    EXPECT_TRUE(page.LogOf("DrawRun").empty());
                }
                offsets.push_back(off);
            } while (wrap && off != 0 && offsets.size() < 100);
        }
        EXPECT_EQ(calculated, drawn) << wrap;
    }
}

TEST_F(PrintLineTest, ARowNarrowerThanOneCharacterStillMovesOn)
{
    SetRows({u"abc"});
    TStyle state = zelvo::StyleRef::Cleared();
    // Zero cells make a rectangle of no width, and each row still has to take one character: "abc"
    // gives 1, 2 and then 0. If a row took none, the offset would stay at 0 and the line would
    // count as finished with its text unprinted.
    const std::vector<PrintedRow> rows = PrintRows(0, state, 0, true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].off, 1);
    EXPECT_EQ(rows[1].off, 2);
    EXPECT_EQ(rows[2].off, 0);
}

TEST_F(PrintLineTest, ATabCountsAsTheFillerUpToItsStop)
{
    // The tab-indented row takes as many cells as the same row indented with the spaces up
    // to the stop: it holds tab - 1 characters fewer.
    const int tab = memo->TabSize();
    // 33 characters, so both rows are longer than 16 cells and both get cut; a row that fitted
    // would say nothing about the width of the tab.
    const std::u16string words = u"one two three four five six seven";
    SetRows({u"\t" + words, std::u16string(static_cast<std::size_t>(tab), u' ') + words});
    TStyle a = zelvo::StyleRef::Cleared(), b = zelvo::StyleRef::Cleared();
    const std::vector<PrintedRow> tabbed = PrintRows(0, a, 16, false);
    const std::vector<PrintedRow> spaced = PrintRows(1, b, 16, false);
    // With a tab size of 4, for example, the spaced row is cut at 16. The tabbed row fills the
    // same 16 cells with the tab and 12 letters, so it is cut at 13, which is 16 - (4 - 1).
    EXPECT_EQ(tabbed[0].off, spaced[0].off - (tab - 1));
}

// The kinds of a C line in the paper's colours, and a row printed in black and white.
TEST_F(PrintLineTest, SyntaxKindsTakeThePaperColoursAndBlackAndWhiteClearsTheState)
{
    Load("Cpp");
    memo->InitPrinting();
    SetRows({u"/* open comment", u"still comment */ int x = 42; // done", u"return 0x1F;"});
    const StylesRecord& ps = memo->PrintStyles();
    // One state goes through the three lines in order. The comment opened on the first line
    // reaches the second only through it.
    TStyle state = zelvo::StyleRef::Cleared();
    std::vector<PrintedRun> runs;
    for (int line = 0; line < 3; ++line)
        for (const PrintedRow& row : PrintRows(line, state, 200, true))
            runs.insert(runs.end(), row.runs.begin(), row.runs.end());
    // Gives the first run that contains the text, so a search text must not occur in an earlier
    // run of another kind.
    auto colourOf = [&](const std::string& text) {
        for (const PrintedRun& r : runs)
            if (r.text.find(text) != std::string::npos)
                return r;
        // Reports the missing text and returns an empty run, so the remaining checks still
        // execute.
        ADD_FAILURE() << text;
        return PrintedRun{};
    };
    EXPECT_EQ(colourOf("open comment").color, zelvo::ColorText(ps.CommentStyle.Color));
    EXPECT_EQ(colourOf("still comment").color, zelvo::ColorText(ps.CommentStyle.Color));
    // Which keyword group holds int is up to the syntax, so the check accepts the colour of any of
    // the first 20 entries. The list has at least that many, which keeps begin() + 20 in range.
    const PrintedRun keyword = colourOf("int");
    EXPECT_TRUE(std::any_of(ps.KeywordStyles.begin(), ps.KeywordStyles.begin() + 20,
                            [&](const StyleRecord& r) { return zelvo::ColorText(r.Color) == keyword.color; }))
        << keyword.color;
    EXPECT_EQ(colourOf("42").color, zelvo::ColorText(ps.NumberStyle.Color));
    EXPECT_TRUE(colourOf("42").bold);
    EXPECT_EQ(colourOf("// done").color, zelvo::ColorText(ps.LineCommentStyle.Color));
    EXPECT_EQ(colourOf("0x1F").color, zelvo::ColorText(ps.HexNumberStyle.Color));

    // In black and white the comment's second row is plain: the state is cleared first.
    TStyle inComment = zelvo::StyleRef::Cleared();
    // Printed for its effect on the state alone: afterwards inComment stands inside the open
    // comment, and the next call has something to clear.
    PrintRows(0, inComment, 200, true, true);
    const std::vector<PrintedRow> bw = PrintRows(1, inComment, 200, true, false);
    ASSERT_FALSE(bw[0].runs.empty());
    for (const PrintedRun& r : bw[0].runs) {
        EXPECT_EQ(r.color, "$000000") << r.text;
        EXPECT_FALSE(r.bold || r.italic || r.underline) << r.text;
    }
}

TEST_F(PrintLineTest, ABlockCommentKeepsItsColourOverWrappedRowsAndALineCommentEndsWithItsLine)
{
    Load("Cpp");
    memo->InitPrinting();
    const StylesRecord& ps = memo->PrintStyles();
    SetRows({u"/* a block comment that runs on over three printed rows */ x",
             u"y = 1; // a line comment that wraps onto a second row", u"z = 2;"});
    TStyle state = zelvo::StyleRef::Cleared();
    const std::vector<PrintedRow> block = PrintRows(0, state, 22, true);
    ASSERT_GE(block.size(), 3u);
    // The last row is left out because it holds the x that follows the end of the comment.
    for (std::size_t i = 0; i + 1 < block.size(); ++i)
        for (const PrintedRun& r : block[i].runs)
            EXPECT_EQ(r.color, zelvo::ColorText(ps.CommentStyle.Color)) << i << " " << r.text;

    // The state left by the block comment's line is passed on, so this line also depends on the
    // comment having been closed there.
    const std::vector<PrintedRow> lineComment = PrintRows(1, state, 22, true);
    ASSERT_GE(lineComment.size(), 2u);
    // The line's final run lies well past the //, on a row that starts inside the comment. Its
    // colour shows that the comment carries over the break.
    EXPECT_EQ(lineComment.back().runs.back().color, zelvo::ColorText(ps.LineCommentStyle.Color));
    // A line comment must not outlive its source line, although the same state is handed on: z is
    // back in the text colour.
    const std::vector<PrintedRow> next = PrintRows(2, state, 22, true);
    ASSERT_FALSE(next[0].runs.empty());
    EXPECT_EQ(next[0].runs[0].text, "z");
    EXPECT_EQ(next[0].runs[0].color, zelvo::ColorText(ps.TextStyle.Color));
}

// A print that starts below a page's first row (a selection, a later page) starts from the state
// the row scan stored above it. With the syntax running on in strings, a string a script left
// open is stored as a script string, and the row it runs into holds a server-side section: the
// row prints whole, with the printed state of every row the one the scan stores.
TEST_F(PrintLineTest, APrintFromInsideAScriptStringPrintsTheRowWhole)
{
    Load("HTML", kHtml, true);
    memo->Options().FAllowSyntaxInStrings = true;
    memo->InitPrinting();
    // A template literal runs over rows; a quoted string goes on past a backslash that ends its
    // line, and ends with the line after it.
    const std::vector<std::vector<std::u16string>> pages = {
        {u"<script>", u"var a = `x", u"`<?php echo 1 ?>`;", u"</script>"},
        {u"<script>", u"var a = \"x\\", u"y\" + 'z", u"</script>"},
    };
    for (const std::vector<std::u16string>& page : pages) {
        SetRows(page);
        // Entry i is the state after row i. A print from row n therefore starts with entry n - 1,
        // and its state after row n must match entry n.
        const std::vector<TStyle> scanned = ScannedStates();
        // Without a string left open after the second row the loops below would pass without
        // testing anything of interest, so the test stops here.
        ASSERT_GE(scanned[1].Properties.ScriptStringId, 0); // the case this is about
        for (int from = 1; from < 4; ++from) {
            // A copy, so each starting row begins from the scanned state and not from what an
            // earlier print left behind.
            TStyle state = scanned[static_cast<std::size_t>(from) - 1];
            // Prints on to the end of the page, handing the state along, so a deviation in one row
            // can also show in the rows after it.
            for (int line = from; line < 4; ++line) {
                const std::vector<PrintedRow> rows = PrintRows(line, state, 200, true);
                ASSERT_EQ(rows.size(), 1u);
                const std::u16string& text = page[static_cast<std::size_t>(line)];
                EXPECT_EQ(TextOf(rows[0].runs), std::string(text.begin(), text.end())) << from;
                EXPECT_EQ(state.Properties.BracketId,
                          scanned[static_cast<std::size_t>(line)].Properties.BracketId)
                    << from << " " << line;
                EXPECT_EQ(state.Properties.ScriptStringId,
                          scanned[static_cast<std::size_t>(line)].Properties.ScriptStringId)
                    << from << " " << line;
            }
        }
    }
}

// InitPrinting's table, entry by entry.
struct StyleCase {
    const char* name;
    // A pointer to a member lets one loop check entries of the same type by name; ps.*c.entry
    // picks the entry out of the record.
    StyleRecord StylesRecord::*entry;
    // TColor keeps blue in the high byte and red in the low one: 0xFF0000 is blue and 0x0000FF is
    // red.
    TColor color, bk;
    bool bold, italic, underline;
};

TEST_F(PrintLineTest, InitPrintingFillsThePaperColours)
{
    const StyleCase cases[] = {
        {"DefaultStyle", &StylesRecord::DefaultStyle, 0x000000, 0xFFFFFF, false, false, false},
        {"CharStyle", &StylesRecord::CharStyle, 0x0000FF, 0xFFFFFF, false, false, false},
        {"StringStyle", &StylesRecord::StringStyle, 0x800080, 0xFFFFFF, false, false, false},
        {"SymbolStyle", &StylesRecord::SymbolStyle, 0x808000, 0xFFFFFF, false, false, false},
        {"SymbolStyleA", &StylesRecord::SymbolStyleA, 0x000000, 0xFFFFFF, false, false, false},
        {"CommentStyle", &StylesRecord::CommentStyle, 0x808080, 0xFFFFFF, false, false, false},
        {"LineCommentStyle", &StylesRecord::LineCommentStyle, 0x008000, 0xFFFFFF, false, false, false},
        {"NumberStyle", &StylesRecord::NumberStyle, 0xFF00FF, 0xFFFFFF, true, false, false},
        {"HexNumberStyle", &StylesRecord::HexNumberStyle, 0x003300, 0xFFFFFF, true, false, false},
        {"TextStyle", &StylesRecord::TextStyle, 0x000000, 0xFFFFFF, false, false, false},
        {"URLStyle", &StylesRecord::URLStyle, 0xFF6633, 0xFFFFFF, false, false, true},
        {"AttributeStyle", &StylesRecord::AttributeStyle, 0x5F5FCD, 0xFFFFFF, false, false, false},
        {"AttributeValueStyle", &StylesRecord::AttributeValueStyle, 0xFF0000, 0xFFFFFF, false, false, false},
        {"PHPTagStyle", &StylesRecord::PHPTagStyle, 0xFF0000, 0xFFFFFF, false, false, false},
        {"BraceHighlightStyle", &StylesRecord::BraceHighlightStyle, 0x800000, 0xFFFFFF, true, false, false},
        {"BraceHighlightErrorStyle", &StylesRecord::BraceHighlightErrorStyle, 0x0000FF, 0xFFFFFF, true, false,
         false},
        {"ControlCharStyle", &StylesRecord::ControlCharStyle, 0x808080, 0xFFFFFF, false, false, false},
        {"LineHighlightStyle", &StylesRecord::LineHighlightStyle, 0x000000, 0xF0FBFF, false, false, false},
        {"FoldHighlightStyle", &StylesRecord::FoldHighlightStyle, 0x000000, 0xF8F1E4, false, false, false},
        {"SyncEditStyle", &StylesRecord::SyncEditStyle, 0x000000, 0xFFFCE0, false, false, false},
        {"LeftMarginStyle", &StylesRecord::LeftMarginStyle, 0x000000, 0xF0F0F0, false, false, false},
    };
    const StylesRecord& ps = memo->PrintStyles();
    EXPECT_EQ(ps.Section, u"Default");
    for (const StyleCase& c : cases) {
        const StyleRecord& r = ps.*c.entry;
        EXPECT_EQ(r.Color, c.color) << c.name;
        EXPECT_EQ(r.ColorBk, c.bk) << c.name;
        EXPECT_EQ(r.Bold, c.bold) << c.name;
        EXPECT_EQ(r.Italic, c.italic) << c.name;
        EXPECT_EQ(r.Underline, c.underline) << c.name;
    }
    // The selection takes the system's highlight colours and not fixed values. The checks from
    // here on cover entries and fields the table has no column for.
    EXPECT_EQ(ps.SelectionStyle.Color, clHighlightText);
    EXPECT_EQ(ps.SelectionStyle.ColorBk, clHighlight);
    EXPECT_EQ(ps.HTMLTagHighlightStyle.ColorBkError, 0xAABEFF);
    EXPECT_TRUE(ps.HTMLTagHighlightStyle.Enabled);
    EXPECT_EQ(ps.XMLTagHighlightStyle.Color, 0xFFCC99);
    EXPECT_TRUE(ps.LineHighlightStyle.Border);
    EXPECT_TRUE(ps.LeftMarginStyle.Gradient);
    EXPECT_EQ(ps.BookmarkStyle.ColorBk, 0xFFDCC8);
    EXPECT_EQ(ps.ChangedLineStyle.Color, 0x00FFFF);
    EXPECT_EQ(ps.ChangedSavedLineStyle.Color, 0x00FF00);
    for (const StyleRecord* r : {&ps.LeftMarginLineStyle, &ps.RightMarginLineStyle}) {
        EXPECT_EQ(r->Color, clGray);
        EXPECT_TRUE(r->LineDotted);
        EXPECT_FALSE(r->LineNone || r->LineSolid);
    }
}

TEST_F(PrintLineTest, TheListsHoldAtLeastTwentyEntriesAndGreyPastThePalette)
{
    // One count below the minimum of 20 and one above it: 3 groups still give 20 entries, 25
    // groups give 25.
    for (int groups : {3, 25}) {
        TQXCustomMemoStyles set;
        for (int i = 0; i < groups; ++i) {
            set.FKeyWords.push_back(std::make_unique<TKeyWord>());
            set.FTags.push_back(std::make_unique<TKeyWord>());
        }
        memo->SetSyntaxStyles(&set);
        memo->InitPrinting();
        // The set is local to the loop body, so the memo has to let go of it before it is
        // destroyed. The print styles already filled in stay readable afterwards.
        memo->SetSyntaxStyles(nullptr);
        const StylesRecord& ps = memo->PrintStyles();
        const std::size_t size = static_cast<std::size_t>(std::max(groups, 20));
        EXPECT_EQ(ps.KeywordStyles.size(), size);
        EXPECT_EQ(ps.TagStyles.size(), size);
        // The block styles do not follow the number of groups and stay at 20 in both rounds.
        EXPECT_EQ(ps.BlockStyles.size(), 20u);
        EXPECT_EQ(ps.KeywordStyles[0].Color, 0xFF0000);
        EXPECT_EQ(ps.KeywordStyles[19].Color, 0x663390);
        EXPECT_EQ(ps.TagStyles[1].Color, 0x003390);
        EXPECT_EQ(ps.BlockStyles[1].Color, 0x008000);
        // Runs only in the round with 25 groups, for entries 20 to 24, which have no palette
        // colour left and fall back to grey on white.
        for (std::size_t i = 20; i < size; ++i) {
            EXPECT_EQ(ps.KeywordStyles[i].Color, clGray) << i;
            EXPECT_EQ(ps.KeywordStyles[i].ColorBk, clWhite) << i;
        }
    }
}

// A page that fails in the middle of a row, as a printer running out of memory would.
// It fails at its failAt-th run (0: never).
class FailingPage : public zelvo::RecordingSurface {
public:
    FailingPage(zelvo::RecordingMetrics metrics, int failAt)
        : RecordingSurface(2000, 200, metrics), failAt_(failAt)
    {
    }
    std::unique_ptr<zelvo::ShapedRun> AnalyseRun(std::u16string_view text,
                                                 const zelvo::RunOptions& options) override
    {
        // The count goes up before the comparison, so the first run is number 1 and a failAt of 0
        // can't match.
        if (++runs_ == failAt_)
            throw std::runtime_error("the page failed");
        return RecordingSurface::AnalyseRun(text, options);
    }

private:
    int failAt_;
    // Counts over the page's whole life, so each print that should fail at a given run needs a
    // page of its own.
    int runs_ = 0;
};

// A snapshot of what a print call may change in the memo and has to put back. A field added here
// also needs a place in operator== and in the initializer of the screen lambda, or a change to it
// goes unnoticed.
struct ScreenState {
    TCellSize cell;
    int tabInt;
    TColor bk, hexAnsi, hexGutter, hexGutterText, hexText, hexCurrent;
    // Compared by address. The pages are locals of the test, so a printer pointer left in the memo
    // would outlast the page it points to.
    const zelvo::Surface* printer;
    const TQXCustomMemoStyles* styles;
    bool operator==(const ScreenState& o) const
    {
        return cell.W == o.cell.W && cell.H == o.cell.H && tabInt == o.tabInt && bk == o.bk &&
               hexAnsi == o.hexAnsi && hexGutter == o.hexGutter && hexGutterText == o.hexGutterText &&
               hexText == o.hexText && hexCurrent == o.hexCurrent && printer == o.printer &&
               styles == o.styles;
    }
};

TEST_F(PrintLineTest, TheScreenStateComesBackAfterACallAndAfterACallThatThrew)
{
    Load("Cpp");
    memo->InitPrinting();
    SetRows({u"int x = 42; // a row of several segments"});
    // The initializer is positional and six neighbouring members are TColor, so two of them
    // swapped here would still compile. The order has to follow the struct.
    auto screen = [&] {
        const MemoViewState& v = memo->ViewState();
        return ScreenState{memo->CellSize(),  v.FTabInt,
                           v.FBkColor,        v.FHexAnsiColor,
                           v.FHexGutterColor, v.FHexGutterTextColor,
                           v.FHexTextColor,   v.FHexGutterCurrentLineColor,
                           v.FPrinterCanvas,  memo->SyntaxStyles()};
    };
    const ScreenState before = screen();
    // A printer cell unlike the screen's, so that a cell left behind shows.
    zelvo::RecordingMetrics big;
    // At 30 pixels a cell the 40 characters of the row take 1200 of the 2000 pixels, so the line
    // still prints as one row, and the height of 60 holds a cell of 50.
    big.cellWidth = 30;
    big.cellHeight = 50;
    TQXCustomMemoStyles other;
    // With the document's set the row is several segments and fails at its second; another
    // set carried in (plain, no syntax) and black and white print it as one.
    const struct {
        bool colours;
        TQXCustomMemoStyles* carried;
        int failAt;
    } cases[] = {{true, nullptr, 2}, {true, &other, 1}, {false, nullptr, 1}};
    for (const auto& c : cases) {
        for (bool fail : {false, true}) {
            // The passing round uses 0 and the failing round the case's own run number, so the two
            // differ only in the exception.
            FailingPage page(big, fail ? c.failAt : 0);
            TStyle state = zelvo::StyleRef::Cleared();
            TPoint walk{-1, -1};
            int off = 0;
            // Copied anew for each call, so that a call starts from the case's own pointer.
            TQXCustomMemoStyles* carried = c.carried;
            auto print = [&] {
                if (c.colours)
                    memo->PrintLine(page, 0, {0, 0, 2000, 60}, off, state, walk, true, carried, false);
                else
                    memo->PrintLineBW(page, 0, {0, 0, 2000, 60}, off, state, walk, true, false);
            };
            if (fail)
                EXPECT_THROW(print(), std::runtime_error) << c.failAt;
            else
                EXPECT_NO_THROW(print());
            // Compared with the one snapshot taken before the loops, so something left behind by
            // an earlier case is still caught in later ones.
            EXPECT_TRUE(screen() == before) << c.colours << " " << c.failAt << " " << fail;
        }
    }
}

class PrintHexTest : public HexViewMemoTest {};

TEST_F(PrintHexTest, AHexRowIsPrintedInThePrintHexColours)
{
    // At 16 bytes a row, 40 bytes make two full rows and one of 8. Row 1, printed below, is a full
    // one and starts at address 00000010.
    Bytes(40, true);
    const TColor screenAnsi = memo->ViewState().FHexAnsiColor;
    for (bool colours : {true, false}) {
        zelvo::RecordingSurface page(2000, 200);
        TStyle state = zelvo::StyleRef::Cleared();
        TPoint walk{-1, -1};
        int off = 0;
        TQXCustomMemoStyles* styles = nullptr;
        if (colours)
            memo->PrintLine(page, 1, {0, 0, 2000, 20}, off, state, walk, true, styles, false);
        else
            memo->PrintLineBW(page, 1, {0, 0, 2000, 20}, off, state, walk, true, false);
        const std::string ansi = colours ? "color=$800080" : "color=$3C3C3C";
        const std::string address = colours ? "color=$800000" : "color=$787878";
        int ansiCells = 0;
        bool addressSeen = false;
        // The hex row is logged as TextOut calls and not as DrawRun, so RunsOf would find nothing
        // to check here.
        for (const std::string& line : page.LogOf("TextOut")) {
            // The comparison adds 1 for each call in the character column's colour. That column is
            // drawn one character at a time, hence the 16 expected below.
            ansiCells += line.find(ansi) != std::string::npos;
            // Address and colour must be in the same log entry; found in separate calls they would
            // not prove that the address has that colour.
            addressSeen = addressSeen || (line.find("00000010") != std::string::npos &&
                                          line.find(address) != std::string::npos);
        }
        EXPECT_EQ(ansiCells, 16) << colours; // the character column of the second row
        EXPECT_TRUE(addressSeen) << colours;
        // The print swaps in its own hex colours for the call, and the screen's colour has to be
        // back after either kind of print.
        EXPECT_EQ(memo->ViewState().FHexAnsiColor, screenAnsi);
    }
}

} // namespace
