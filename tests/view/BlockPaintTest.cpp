// Blocks, heredocs, "$" variables and server marks painted with the shipped definitions: each
// in its own colour, and the painter's state after each row the row scan's.
#include "ShippedSyntaxPaint.h"

#include <string>
#include <vector>

namespace {

// BlockIds gives the row scan's view of a text and Paint the painter's, so a test can hold the two
// against each other row by row. The definition sets are loaded by each test and may be altered
// there.
class BlockPaintTest : public ShippedSyntaxPaintTest {
protected:
    // The block state the row scan leaves after each row.
    std::vector<int> BlockIds(const std::vector<std::u16string>& rows)
    {
        // Replaces the memo's text, which the scan then reads; whatever rows a test had set before
        // are gone afterwards.
        SetRows(rows);
        std::vector<int> out;
        for (const TStyle& s : ScannedStates())
            out.push_back(s.Block.Id);
        return out;
    }
    // A block's colour is kBlock plus its index in FBlocks: in the Markdown set index 0 is fenced
    // code and index 1 inline code.
    static constexpr TColor kFenced = kHtml | kBlock, kInline = kHtml | (kBlock + 1);
};

TEST_F(BlockPaintTest, MarkdownCodeTakesTheColoursOfItsBlocks)
{
    Load("Markdown");
    // An entry is the state after its row, so the closing fence already gives -1, no block open,
    // while the opening row and the one inside give 1.
    EXPECT_EQ((std::vector<int>{1, 1, -1}), BlockIds({u"```c", u"x = `y`", u"```"}));
    EXPECT_EQ((std::vector<int>{-1}), BlockIds({u"a `b` c"}));
    EXPECT_EQ((std::vector<int>{-1, -1}), BlockIds({u"a `b c", u"d"})) << "inline code ends with its row";

    const std::vector<Segments> painted = Paint({u"a `b` c", u"```c", u"x = `y` 1", u"```", u"e"});
    // Blanks between segments outside a block are not expected as segments; inside a block they
    // stay part of its text, as in the fenced row below.
    EXPECT_EQ((Segments{Seg("a", kHtml | kText), Seg("`", kInline), Seg("b", kInline), Seg("`", kInline),
                        Seg("c", kHtml | kText)}),
              painted[0]);
    EXPECT_EQ((Segments{Seg("```", kFenced), Seg("c", kFenced)}), painted[1]);
    EXPECT_EQ((Segments{Seg("x = `y` 1", kFenced)}), painted[2]) << "nothing inside fenced code is read";
    EXPECT_EQ((Segments{Seg("```", kFenced)}), painted[3]);
    EXPECT_EQ((Segments{Seg("e", kHtml | kText)}), painted[4]);
}

// The painter counts a first-on-line block after leading blanks; the row scan only at the
// row's first char.
TEST_F(BlockPaintTest, AFirstOnLineBlockAfterLeadingBlanksPaintsAsABlock)
{
    Load("Markdown");
    memo->SyntaxStyles()->FBlocks[0]->FirstOnLine = true;
    EXPECT_EQ((std::vector<int>{-1}), BlockIds({u"  ```c"}));
    EXPECT_EQ((std::vector<int>{1}), BlockIds({u"```c"}));
    // The last BlockIds call left the row without blanks in the memo, so the indented one has to
    // be set again before it is tokenized.
    SetRows({u"  ```c"});
    const TStyle painted = Tokenized(0, zelvo::StyleRef::Cleared(), memo->SyntaxStyles());
    EXPECT_EQ(1, painted.Block.Id);
    EXPECT_EQ((Segments{Seg("```", kFenced), Seg("c", kFenced)}), Paint({u"  ```c"})[0]);
}

TEST_F(BlockPaintTest, AHeredocsTerminatorRowPaintsTheTerminatorAsADelimiter)
{
    Load("PHP");
    const std::vector<std::u16string> rows = {u"<?php $a = <<<'EOT'", u"say EOT now $b", u"  EOT;", u"$c"};
    // The EOT in the middle of the second row does not end the heredoc, which stays open with -2;
    // the third row does, although blanks stand before its EOT.
    EXPECT_EQ((std::vector<int>{-2, -2, -1, -1}), BlockIds(rows));
    const std::vector<Segments> painted = Paint(rows);
    const TColor server = kHtml | kServerMark, variable = kHtml | kBlock, number = kHtml | kNumber;
    EXPECT_EQ((Segments{Seg("<?php", server), Seg("$a", variable), Seg("=", kHtml | kSymbol),
                        Seg("<<<'EOT'", number)}),
              painted[0]);
    // The opening quotes EOT in apostrophes, a form in which PHP expands no variables, so $b keeps
    // the string colour here while $c after the end takes the variable colour.
    EXPECT_EQ((Segments{Seg("say", kHtml | kString), Seg("EOT", kHtml | kString), Seg("now", kHtml | kString),
                        Seg("$b", kHtml | kString)}),
              painted[1]);
    // The semicolon behind the terminator comes in the text colour, not in the symbol colour it
    // has after ordinary code in the tests below.
    EXPECT_EQ((Segments{Seg("EOT", number), Seg(";", kHtml | kText)}), painted[2]);
    EXPECT_EQ((Segments{Seg("$c", variable)}), painted[3]);
}

TEST_F(BlockPaintTest, VariablesInADoubleQuotedStringTakeTheDollarBlocksColour)
{
    Load("PHP");
    const TColor string = kHtml | kString, variable = kHtml | kBlock;
    memo->Options().FAllowSyntaxInStrings = true;
    // The escaped dollar sign starts no variable, so the backslash, the sign and the c stay in the
    // string segment that follows $name.
    EXPECT_EQ((Segments{Seg("$x", variable), Seg("=", kHtml | kSymbol), Seg("\"", string), Seg("a ", string),
                        Seg("$name", variable), Seg(" b \\$c", string), Seg("\"", string),
                        Seg(";", kHtml | kSymbol)}),
              Paint({u"$x = \"a $name b \\$c\";"})[0]);
    memo->Options().FAllowSyntaxInStrings = false;
    EXPECT_EQ((Segments{Seg("\"", string), Seg("a $name b", string), Seg("\"", string)}),
              Paint({u"\"a $name b\""})[0]);
    // Without the "$" block the string is one string segment.
    memo->Options().FAllowSyntaxInStrings = true;
    // With the option on again, only the missing block can account for the undivided string.
    memo->SyntaxStyles()->FBlocks.clear();
    EXPECT_EQ((Segments{Seg("\"", string), Seg("a $name b", string), Seg("\"", string)}),
              Paint({u"\"a $name b\""})[0]);
}

TEST_F(BlockPaintTest, ServerMarksOfAPhpDocumentPaintAsTagSymbols)
{
    Load("PHP");
    const TColor server = kHtml | kServerMark;
    EXPECT_EQ((Segments{Seg("<?php", server), Seg("echo", kHtml | kGroup), Seg("1", kHtml | kNumber),
                        Seg(";", kHtml | kSymbol), Seg("?>", server)}),
              Paint({u"<?php echo 1; ?>"})[0]);
    EXPECT_EQ((Segments{Seg("<?=", server), Seg("$a", kHtml | kBlock), Seg("?>", server)}),
              Paint({u"<?= $a ?>"})[0]);
}

TEST_F(BlockPaintTest, AFailingPatternBlockIsToldOnceAndNeverTriedAgain)
{
    Load("Markdown");
    memo->SyntaxStyles()->FBlocks[1]->Name = u"#Broken";
    // The unclosed group cannot compile as a pattern. The block at index 1 is the inline code one,
    // so with it failing the backticks and the b become one text segment.
    memo->SyntaxStyles()->FBlocks[1]->Start = u"(`";
    std::vector<std::u16string> told;
    memo->Events().OnDebugWrite = [&](TObject*, const std::u16string& text, bool) { told.push_back(text); };
    // Painting three times would bring up a second message if the pattern were tried again.
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ((Segments{Seg("a", kHtml | kText), Seg("`b`", kHtml | kText), Seg("c", kHtml | kText)}),
                  Paint({u"a `b` c"})[0]);
    std::size_t painter = 0;
    // Counts only messages that begin with the painter's prefix, since others may arrive through
    // the same event.
    for (const std::u16string& text : told)
        painter += text.rfind(u"DrawSegments.IsBlockRegEx() 1 - ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(1u, painter);
    EXPECT_EQ(u"(`", memo->SyntaxStyles()->FBlocks[1]->Start) << "the set is not written";
}

} // namespace
