/*
 * Parses random Markdown and checks the block tree instead of any output. Each round builds a
 * text, counts its lines independently of the parser, and walks the tree depth first, parents
 * before children. The walk shares two variables across its recursion: the line of the block
 * visited last, and a fault message that stays empty while the rules hold. A later fault
 * overwrites an earlier one, so a failing round reports the last one found.
 */
#include "markdown/MarkdownCommonMark.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Empty text counts as blank; a line end does not.
bool IsBlankText(const std::u16string& text)
{
    return text.find_first_not_of(u" \t") == std::u16string::npos;
}

// The shape every tree keeps: what may hold what, and lines that only move forward.
void CheckTree(const TCMContainerBlock& container, int lineCount, int& lastLine, std::string& fault)
{
    for (const auto& child : container.FBlocks) {
        const TCMBlock& block = *child;
        if (block.FLine < lastLine || block.FLine >= lineCount)
            fault = "line " + std::to_string(block.FLine) + " out of order";
        lastLine = block.FLine;
        const bool inList = dynamic_cast<const TCMListBlock*>(&container) != nullptr;
        const bool isItem = dynamic_cast<const TCMListItemBlock*>(&block) != nullptr;
        if (inList != isItem)
            fault = "a list holds items only, and items stand in lists";
        const auto* inner = dynamic_cast<const TCMContainerBlock*>(&block);
        // typeid matches TCMParagraphBlock itself, where a dynamic_cast would also accept classes
        // derived from it.
        const bool textParent = dynamic_cast<const TCMCodeBlock*>(&container) ||
                                dynamic_cast<const TCMTableRowBlock*>(&container) ||
                                dynamic_cast<const TCMHeadingBlock*>(&container) ||
                                typeid(container) == typeid(TCMParagraphBlock);
        if (textParent != (dynamic_cast<const TCMTextBlock*>(&block) != nullptr))
            fault = "text blocks stand in paragraphs, headings, code and rows only";
        // The size is tested first, so text() is called only on a paragraph with exactly one
        // child.
        if (const auto* paragraph = dynamic_cast<const TCMParagraphBlock*>(&block);
            paragraph && typeid(*paragraph) == typeid(TCMParagraphBlock) &&
            (paragraph->FBlocks.size() != 1 || IsBlankText(paragraph->text().FText)))
            fault = "a paragraph holds one text that is not blank";
        if (const auto* code = dynamic_cast<const TCMCodeBlock*>(&block)) {
            const std::u16string* lines =
                code->FBlocks.size() == 1 && dynamic_cast<const TCMTextBlock*>(code->FBlocks.front().get())
                    ? &static_cast<const TCMTextBlock&>(*code->FBlocks.front()).FText
                    : nullptr;
            // Empty text passes here, as a fence may hold nothing; the branch for indented code
            // rejects it.
            if (!lines || (!lines->empty() && !lines->ends_with(u'\n')))
                fault = "code holds one text of lines, each followed by a line end";
            else if (!code->FFenced) {
                // The search starts before the final line end, and when it finds none, npos + 1
                // wraps to 0. For "a\nbc\n" (size 5) it starts at 3, finds 1 and gives 2, so the
                // substring below is "bc".
                const std::size_t lastStart =
                    lines->size() < 2 ? 0 : lines->rfind(u'\n', lines->size() - 2) + 1;
                if (lines->empty() || IsBlankText(lines->substr(lastStart, lines->size() - 1 - lastStart)))
                    fault = "an indented code block ends with a line that is not blank";
            }
        }
        if (const auto* table = dynamic_cast<const TCMTableBlock*>(&block);
            table && (table->FBlocks.empty() || table->FColumns.empty()))
            fault = "a table has a header row and columns";
        if (inner && inner->FBlocks.empty() && !dynamic_cast<const TCMListItemBlock*>(&block) &&
            !dynamic_cast<const TCMQuoteBlock*>(&block) && !dynamic_cast<const TCMCodeBlock*>(&block) &&
            !dynamic_cast<const TCMTableRowBlock*>(&block))
            fault = "only items, quotes, fenced code and table rows (\"|\") may be empty";
        if (inner)
            CheckTree(*inner, lineCount, lastLine, fault);
    }
}

// Seeded random texts from pieces of Markdown: every one parses, and its tree keeps its shape.
TEST(CommonMarkRandomTest, TreesOfArbitraryTextsKeepTheirShape)
{
    const std::vector<std::u16string> pieces = {
        u">",   u"> ",   u"-",    u"- ",   u"* ",     u"+ ",   u"1. ",   u"2) ",   u"007.",   u"\t",
        u" ",   u"  ",   u"    ", u"```",  u"~~~",    u"`",    u"#",     u"## ",   u"===",    u"---",
        u"***", u"___",  u"|",    u"a",    u"b c",    u"\\",   u"&amp;", u":-",    u"\n",     u"\n\n",
        u"\r",  u"\r\n", u"x|y",  u"\n  ", u"\n    ", u"\n> ", u"\n- ",  u"\n1. ", u"\n  - ", u"\n\t"};
    std::mt19937 random(20261212);
    for (int round = 0; round < 20'000; ++round) {
        std::u16string source;
        for (int count = static_cast<int>(random() % 40); count > 0; --count)
            source += pieces[random() % pieces.size()];
        int lineCount = 0;
        // A CR directly before an LF is skipped and the LF counts for both. This runs on the
        // finished text because separate "\r" and "\n" pieces may meet. "a\r\nb" gives 1 here, and
        // the unended last line makes it 2.
        for (std::size_t i = 0; i < source.size(); ++i)
            if (source[i] == u'\n' ||
                (source[i] == u'\r' && (i + 1 == source.size() || source[i + 1] != u'\n')))
                ++lineCount;
        if (!source.empty() && source.back() != u'\n' && source.back() != u'\r')
            ++lineCount;
        const auto document = TCommonMarkEngine::parse(source, random() % 4 != 0);
        int lastLine = 0;
        std::string fault;
        CheckTree(*document, lineCount, lastLine, fault);
        // The pieces are all ASCII, so narrowing each char16_t to char loses nothing.
        ASSERT_EQ(fault, "") << "round " << round << ": " << std::string(source.begin(), source.end());
    }
}

} // namespace
