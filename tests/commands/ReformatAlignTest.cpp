// Reformatting paragraphs and blocks, aligning lines to the margin, and the case and indent
// commands: the text after, one undo step each (undone and redone), guards and macro items.
#include "TextToolsMemo.h"

#include "editor/Macro.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>

namespace {

// Runs the reformat, align, case and indent commands over tables of cases, each a picture to load,
// a command, the expected text and the number of undo records. Check does the common work: it
// loads the picture, runs the command, compares text and record count, then undoes and redoes
// once. Paragraph, Block and InColumnMode build the commands for the tables. Tests that look at
// macro items, repeated runs or line lengths drive the memo directly. The tab size of 8 set in the
// constructor enters the expected widths.
class ReformatAlign : public TextToolsMemo {
protected:
    ReformatAlign() { memo->SetTabSize(8); }

    struct Case {
        const char* name;
        std::u16string_view picture;
        std::function<void(TQXMemo&)> run;
        // Not owned. A text built at run time has to live in a string declared before the table.
        const char* after; // rows joined by LF
        // Check undoes a single time, so a case fits it with 0 or 1; a command leaving two records
        // would not get back to the old text.
        int records = 1;   // undo records the run adds
    };

    void Check(const Case& c)
    {
        SCOPED_TRACE(c.name);
        Load(c.picture);
        const std::string before = Text();
        // Counted after the load and compared as a difference, so records the load itself may
        // leave do not matter.
        const int records = Records();
        c.run(*memo);
        EXPECT_EQ(Text(), c.after);
        // Stops the case on a wrong count, since the undo below would then take back something
        // other than this command.
        ASSERT_EQ(Records(), records + c.records);
        if (c.records == 0)
            return;
        memo->Undo();
        EXPECT_EQ(Text(), before) << "undo";
        memo->Redo();
        EXPECT_EQ(Text(), c.after) << "redo";
    }
};

auto Paragraph(int right, bool first = false, bool following = false)
{
    // Captures by value, because the parameters are gone by the time Check calls the function. The
    // 0 is the left margin.
    return [=](TQXMemo& m) { m.acnReformatParagraph(0, right, first, following); };
}

auto Block(int right, bool indent = false)
{
    return [=](TQXMemo& m) { m.acnReformatBlock(0, right, indent); };
}

TEST_F(ReformatAlign, ParagraphsAreRefilledToTheMargin)
{
    // With following lines indented, a margin of 20 leaves 20 - 8 = 12 columns after the TAB:
    // "eeee ffff" fits, while adding "gggg" would need 14. The word of 30 characters loses 6 and
    // then 6 more, until the remaining 18 fit into 20. A paragraph whose text comes out unchanged,
    // as with width 0, still adds an undo record; blank lines alone add none.
    const Case cases[] = {
        {"three short lines become one, the empty lines around stay", u"x\n\none\nt|wo\nthree\n\ny",
         Paragraph(80), "x\n\none two three\n\ny"},
        {"runs of blanks become one space", u"|one  \t two\n  three", Paragraph(80), "one two three"},
        {"the first line starts with a TAB", u"|one\ntwo", Paragraph(80, true), "\tone two"},
        {"the following lines start with a TAB and are a tab narrower",
         u"|aaaa bbbb cccc dddd eeee ffff gggg", Paragraph(20, false, true),
         "aaaa bbbb cccc dddd \n\teeee ffff \n\tgggg"},
        {"the same without the indent", u"|aaaa bbbb cccc dddd eeee ffff gggg", Paragraph(20),
         "aaaa bbbb cccc dddd \neeee ffff gggg"},
        {"two paragraphs keep the two empty lines between them", u"[a\nb\n\n\nc\nd|]", Paragraph(80),
         "a b\n\n\nc d"},
        {"a word longer than the width is cut 15 before the measured end", u"|abcdefghijklmnopqrstuvwxyz0123",
         Paragraph(20), "abcdef\nghijkl\nmnopqrstuvwxyz0123"},
        {"the document's empty last line stays", u"x\n\nab|c\ndef\n", Paragraph(80), "x\n\nabc def\n"},
        {"a line keeps the blank after its break character", u"|aaaaa, bbbbbbbb", Paragraph(8),
         "aaaaa, \nbbbbbbbb"},
        {"a break after a hyphen", u"|aaaa-bbbb-cccc", Paragraph(8), "aaaa-\nbbbb-\ncccc"},
        {"the selection's leading blank rows are passed over", u"a\n[\n  \nb\nc|]", Paragraph(80),
         "a\n\n  \nb c"},
        {"a selection ending on an empty row keeps that row", u"[a\nb\n|]\nc", Paragraph(80), "a b\n\nc"},
        {"a width of 0 takes the right margin", u"|aaaa bbbb", Paragraph(0), "aaaa bbbb"},
        {"blank lines only: nothing", u"x\n\n  |\n\t\ny", Paragraph(80), "x\n\n  \n\t\ny", 0},
        {"read-only: nothing", u"|a\nb",
         [](TQXMemo& m) {
             // Set inside the run, after Check has loaded the picture. Check does not switch it
             // back, and the case stands last in its table.
             m.SetReadOnly(true);
             m.acnReformatParagraph(0, 80, false, false);
         },
         "a\nb", 0},
    };
    for (const Case& c : cases)
        Check(c);
}

// No refilled line reaches past the margin unless a single word is longer than the width:
// a break char just past the width stays off the line, and a width too narrow to cut a long
// word back puts that word alone on its line.
TEST_F(ReformatAlign, NoLineIsLongerThanTheMargin)
{
    // 70 letters, a blank and nine more letters fill exactly 80 columns, so the comma is the 81st;
    // with 69 letters the full stop is the 80th against a margin of 79. In both the whole second
    // word must move down, not just its punctuation.
    const std::u16string a70(70, u'a'), a69(69, u'a');
    const std::string after80 = std::string(70, 'a') + " \nbbbbbbbbb, cc";
    const std::string after79 = std::string(69, 'a') + " \nbbbbbbbbb. cc";
    const std::u16string t80 = u"|" + a70 + u" bbbbbbbbb, cc";
    const std::u16string t79 = u"|" + a69 + u" bbbbbbbbb. cc";
    // Margins 1 and 2 are raised to a width of 8. "one two " fills those 8 columns exactly, "aaa
    // bbbbb" needs 9 and is broken, and the word of 16 letters stays whole because cutting it back
    // would pass its start.
    const Case cases[] = {
        {"a comma just past 80 columns", t80, Paragraph(80), after80.c_str()},
        {"a full stop just past 79 columns", t79, Paragraph(79), after79.c_str()},
        {"margin 1: a long word alone on its line", u"|abcdefghijklmnop qr st", Paragraph(1),
         "abcdefghijklmnop \nqr st"},
        {"margin 2: the width is 8 columns", u"|one two three", Paragraph(2), "one two \nthree"},
        {"margin 2: a comma just past the width", u"|abcdefgh, ij", Paragraph(2), "abcdefgh, \nij"},
        {"a rest one longer than the width", u"|aaa bbbbb", Paragraph(1), "aaa \nbbbbb"},
    };
    for (const Case& c : cases)
        Check(c);
    // Words with break chars everywhere: every line within the margin, no char lost.
    std::u16string words;
    const std::u16string_view pieces[] = {u"lorem",         u"ipsum,", u"dolor.", u"sit-amet", u"x",
                                          u"(consectetur)", u"a=b",    u"c;d",    u"e:f",      u"gh",
                                          u"ijklmnopq"};
    // 7 and 11 share no factor, so each run of 11 steps uses every piece once, in a mixed order:
    // 0, 7, 3, 10 and so on.
    for (int i = 0; i < 400; ++i)
        words += std::u16string(pieces[static_cast<std::size_t>(i * 7 % 11)]) + u' ';
    // Refilling may move or merge blanks and line breaks, so only the other characters are
    // compared, in their order.
    auto noBlanks = [](std::string s) {
        s.erase(std::remove_if(s.begin(), s.end(), [](char ch) { return ch == ' ' || ch == '\n'; }), s.end());
        return s;
    };
    for (const int margin : {1, 2, 79, 80}) {
        SCOPED_TRACE(margin);
        // The same lower limit of 8 columns the refill keeps, so margins 1 and 2 are both measured
        // against 8.
        const std::size_t width = static_cast<std::size_t>(std::max(margin, 8));
        Load(u"|" + words);
        const std::string before = Text();
        memo->acnReformatParagraph(0, margin, false, false);
        const std::string after = Text();
        EXPECT_EQ(noBlanks(after), noBlanks(before));
        std::size_t start = 0;
        // The comparison includes the size itself, so an empty row after a final line break is
        // visited too. On the last row end becomes the size, start goes one past it and the loop
        // ends.
        while (start <= after.size()) {
            std::size_t end = after.find('\n', start);
            if (end == std::string::npos)
                end = after.size();
            std::string line = after.substr(start, end - start);
            // The blank after a break stays at the end of the line and does not count towards its
            // width. It also has to go before the search below, or a single long word would look
            // like two.
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            // Only a single word may be longer than the width.
            if (line.find(' ') != std::string::npos) {
                EXPECT_LE(line.size(), width) << line;
            }
            start = end + 1;
        }
    }
}

TEST_F(ReformatAlign, BlocksAreRefilledAsOneStreamOfWords)
{
    // Unlike the paragraph command, a block drops the empty rows inside the selection and does
    // nothing without one. In the indented case the TAB and the blank of the first row count as
    // two columns, so each resulting line starts with two spaces.
    const Case cases[] = {
        {"the selected lines become one", u"[a\n\nb|]\nc", Block(80), "a b\nc"},
        {"a selection ending at column 0 leaves that row out", u"[a\nb\n|]c", Block(80), "a b\nc"},
        {"the first line's indentation as spaces on every line, a TAB as one column",
         u"[\t aaaa bbbb\n  cccc dddd\neeee ffff gggg hhhh|]", Block(20, true),
         "  aaaa bbbb cccc dddd eeee ffff \n  gggg hhhh"},
        {"without a selection: nothing", u"a|b\nc", Block(80), "ab\nc", 0},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_F(ReformatAlign, ReformattingRecordsNoMacroItem)
{
    Load(u"[a\nb|]");
    memo->SetRecordMacro(true);
    // Read once recording is on, so the comparison covers the three commands alone.
    const int items = memo->MacroHolder()->ItemCount();
    memo->acnReformatParagraph(0, 80, false, false);
    memo->acnReformatBlock(0, 80, false);
    memo->acnBlockAlignCenter(0, 20);
    EXPECT_EQ(memo->MacroHolder()->ItemCount(), items);
    memo->SetRecordMacro(false);
}

TEST_F(ReformatAlign, LinesAreAlignedWithinTheMargin)
{
    // A function that makes the command, as the left margin differs between cases; the right
    // margin stays 20.
    auto left = [](int m) { return [=](TQXMemo& memo) { memo.acnBlockAlignLeft(m, 20); }; };
    auto center = [](TQXMemo& memo) { memo.acnBlockAlignCenter(0, 20); };
    auto right = [](TQXMemo& memo) { memo.acnBlockAlignRight(0, 20); };
    // Centring puts half the free columns in front, rounded down: (20 - 3) / 2 = 8 for "abc", and
    // 9 for both "ab" and "c". Aligning right puts all of them there, 17 for "abc". Aligning left
    // strips leading spaces and no-break spaces but stops at a TAB, and leaves the blanks at the
    // line's end alone.
    const Case cases[] = {
        {"centred", u"[abc|]", center, "        abc"},
        {"right", u"[abc|]", right, "                 abc"},
        {"a longer line is only trimmed", u"[ \t abcdefghijklmnopqrstuvwxyz \t|]", right,
         "abcdefghijklmnopqrstuvwxyz"},
        {"left keeps a leading TAB", u"[ \u00A0\tabc |]", left(0), "\tabc "},
        {"left to a margin of 2", u"[   abc\n\u00A0def|]", left(2), "  abc\n  def"},
        {"without a selection the whole document, the empty last line left out", u"a|b\n  c\n", center,
         "         ab\n         c\n"},
        {"a selection ending at column 0 leaves that row out", u"[ab\n|]cd", right,
         "                  ab\ncd"},
        {"the lines of a partial selection are whole", u"a[b\nc|]d\ne", right,
         "                  ab\n                  cd\ne"},
        {"read-only: nothing", u"a|b",
         [](TQXMemo& m) {
             m.SetReadOnly(true);
             m.acnBlockAlignRight(0, 20);
         },
         "ab", 0},
    };
    for (const Case& c : cases)
        Check(c);
}

// A command run with column mode on.
auto InColumnMode(const std::function<void(TQXMemo&)>& run)
{
    // Copies the function: run refers to a temporary made from the caller's lambda, which is gone
    // before Check makes the call.
    return [=](TQXMemo& m) {
        m.SetColumnMode(true);
        run(m);
    };
}

TEST_F(ReformatAlign, InColumnModeTheLinesAreAlignedNotCopiedBesideThemselves)
{
    // Each expected text holds every line just once. Without a selection all rows are aligned, so
    // "d" gets 19 spaces beside the 17 of "abc".
    const Case cases[] = {
        {"centred", u"a|bc", InColumnMode([](TQXMemo& m) { m.acnBlockAlignCenter(0, 20); }), "        abc"},
        {"right", u"a|bc\nd", InColumnMode([](TQXMemo& m) { m.acnBlockAlignRight(0, 20); }),
         "                 abc\n                   d"},
        {"left", u"  a|bc", InColumnMode([](TQXMemo& m) { m.acnBlockAlignLeft(1, 20); }), " abc"},
    };
    for (const Case& c : cases)
        Check(c);
    // Aligned again, the line stays as it is.
    Load(u"a|bc");
    memo->SetColumnMode(true);
    // Each further pass has to strip the 8 spaces of the one before and put the same 8 back;
    // otherwise the line would wander to the right or be doubled.
    for (int i = 0; i < 3; ++i)
        memo->acnBlockAlignCenter(0, 20);
    EXPECT_EQ(Text(), "        abc");
    // The command may not leave column mode switched off behind it.
    EXPECT_TRUE(memo->ColumnMode());
}

TEST_F(ReformatAlign, InColumnModeParagraphsAndBlocksAreRefilledNotCopiedBesideThemselves)
{
    // Equal margins of 4 leave no room between them, so the width is raised to 8. "alpha beta"
    // needs 10 columns and is broken, and each line gets the 4 spaces of the left margin.
    const Case cases[] = {
        {"paragraph", u"one t|wo\nthree", InColumnMode(Paragraph(80)), "one two three"},
        {"paragraph with margins", u"alpha b|eta",
         InColumnMode([](TQXMemo& m) { m.acnReformatParagraph(4, 4, false, false); }),
         "    alpha \n    beta"},
        {"block", u"[one two\nthree|]", InColumnMode(Block(80)), "one two three"},
    };
    for (const Case& c : cases)
        Check(c);
    // Refilled again, the paragraph stays as it is.
    Load(u"alpha b|eta\ngamma");
    memo->SetColumnMode(true);
    for (int i = 0; i < 3; ++i)
        memo->acnReformatParagraph(40, 40, true, true);
    // Holds the text after three passes, despite its name. The fourth pass must give the same, so
    // indents and margins may not pile up.
    const std::string once = Text();
    memo->acnReformatParagraph(40, 40, true, true);
    EXPECT_EQ(Text(), once);
    EXPECT_TRUE(memo->ColumnMode());
}

TEST_F(ReformatAlign, MarginsPastEveryLineAreCutAndNegativeOnesRefused)
{
    // Cut to the longest line plus the right margin: 3 + 10 columns.
    const auto margin10 = [](const std::function<void(TQXMemo&)>& run) {
        return [=](TQXMemo& m) {
            // Belongs to the run that Check measures, so the expected single record also shows
            // that setting the margin adds none.
            m.SetRightMargin(10);
            run(m);
        };
    };
    // "abc" is 3 columns, so huge margins become 13: left puts 13 spaces in front, centring (13 -
    // 3) / 2 = 5, right 13 - 3 = 10. "aa b" is 4 columns and gets 14. A negative margin is not
    // raised to 0; the command leaves the text alone and adds no undo record.
    const Case cases[] = {
        {"left", u"[abc|]", margin10([](TQXMemo& m) { m.acnBlockAlignLeft(INT_MAX, 0); }),
         "             abc"},
        {"centred", u"[abc|]", margin10([](TQXMemo& m) { m.acnBlockAlignCenter(INT_MAX, INT_MAX); }),
         "     abc"},
        {"right", u"[abc|]", margin10([](TQXMemo& m) { m.acnBlockAlignRight(0, INT_MAX); }), "          abc"},
        {"a paragraph", u"a|a b",
         margin10([](TQXMemo& m) { m.acnReformatParagraph(INT_MAX, INT_MAX, false, false); }),
         "              aa b"},
        {"a block", u"[aa b|]", margin10([](TQXMemo& m) { m.acnReformatBlock(INT_MAX, INT_MAX, false); }),
         "              aa b"},
        {"a negative left margin", u"[abc|]", [](TQXMemo& m) { m.acnBlockAlignLeft(-1, 20); }, "abc", 0},
        {"a negative right margin", u"[abc|]", [](TQXMemo& m) { m.acnBlockAlignRight(0, INT_MIN); }, "abc",
         0},
        {"centred, negative", u"[abc|]", [](TQXMemo& m) { m.acnBlockAlignCenter(INT_MIN, 20); }, "abc", 0},
        {"a paragraph, negative", u"a|a b",
         [](TQXMemo& m) { m.acnReformatParagraph(INT_MIN, 80, false, false); }, "aa b", 0},
        {"a block, negative", u"[aa b|]", [](TQXMemo& m) { m.acnReformatBlock(0, -5, false); }, "aa b", 0},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_F(ReformatAlign, CaseAndIndentCommandsOnOneCaret)
{
    // Capitalising also lowers the rest of a word, so "WORLD" becomes "World". At a line end there
    // is no character to change, and the line break is not taken for one.
    const Case cases[] = {
        {"upper case without a selection: the character at the caret", u"a|bc",
         [](TQXMemo& m) { m.acnUpperCase(); }, "aBc"},
        {"upper case at a line end: nothing", u"abc|\nd", [](TQXMemo& m) { m.acnUpperCase(); }, "abc\nd", 0},
        {"capitalised", u"[hello WORLD|]", [](TQXMemo& m) { m.acnCapitalize(); }, "Hello World"},
        {"indent in a read-only document: nothing", u"|ab",
         [](TQXMemo& m) {
             m.SetReadOnly(true);
             m.acnIndent();
         },
         "ab", 0},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_F(ReformatAlign, CaseCommandsRecordTheirItemOnceAfterTheWork)
{
    struct Item {
        // A pointer to the member function, so one loop can run the four commands on the same
        // text.
        void (TQXMemo::*command)();
        TMacroCmd code;
    };
    const Item items[] = {{&TQXMemo::acnUpperCase, cmdUpperCase},
                          {&TQXMemo::acnLowerCase, cmdLowerCase},
                          {&TQXMemo::acnInvertCase, cmdInvertCase},
                          {&TQXMemo::acnCapitalize, cmdCapitalize}};
    for (const Item& item : items) {
        // Mixed case on purpose: each of the four commands changes this text, so none is left
        // without work.
        Load(u"[hello World|]");
        memo->SetRecordMacro(true);
        const int before = memo->MacroHolder()->ItemCount();
        (memo.get()->*item.command)();
        // One item for the command as a whole, not one for each changed character.
        ASSERT_EQ(memo->MacroHolder()->ItemCount(), before + 1);
        TMacroCmd cmd{};
        int32_t nr = 0;
        std::u16string value;
        // Items count from 0, so the old count is the index of the new item.
        ASSERT_TRUE(memo->MacroHolder()->ReadItem(before, cmd, nr, value));
        EXPECT_EQ(cmd, item.code);
        // Ends the recording before the next round loads its text.
        memo->SetRecordMacro(false);
    }
}

TEST_F(ReformatAlign, IndentInColumnModeTypesATabAtTheBlock)
{
    Load(u"abc\nabc");
    // Makes the command type a real TAB, which the expected text needs.
    memo->Options().FTabAsSpaces = false;
    memo->SetColumnMode(true);
    // Caret at column 1 of row 1, selection from column 1 of row 0 to column 1 of row 1: a block
    // without width across both rows. The TAB therefore goes in after the "a" of each row, not at
    // the row's start.
    memo->PlaceCaretAndSelection(1, 1, 1, 0, 1, 1);
    memo->acnIndent();
    EXPECT_EQ(Text(), "a\tbc\na\tbc");
}

} // namespace
