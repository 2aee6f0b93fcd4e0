#include "markdown/MarkdownCommonMark.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(CommonMarkLargeTest, TenMegabytesOfOneLineParagraphs)
{
    const std::u16string paragraph = u"A paragraph of one line, followed by a blank one.\n\n";
    std::u16string source;
    std::size_t count = 0;
    while (source.size() * sizeof(char16_t) < 10 * 1024 * 1024) {
        source += paragraph;
        ++count;
    }
    std::unique_ptr<TCommonMarkDocument> document = TCommonMarkEngine::parse(source, true);
    ASSERT_EQ(document->FBlocks.size(), count);
    const auto& last = dynamic_cast<const TCMParagraphBlock&>(*document->FBlocks.back());
    EXPECT_EQ(last.text().FText, paragraph.substr(0, paragraph.size() - 2));
    EXPECT_EQ(last.FLine, static_cast<int>(2 * count - 2));
    document.reset();
}

// Freeing walks the tree with a work list: a nesting far deeper than any stack could
// follow by nested destructor calls is released.
TEST(CommonMarkLargeTest, DeepTreeIsFreedWithoutRecursion)
{
    auto document = std::make_unique<TCommonMarkDocument>();
    TCMContainerBlock* container = document.get();
    for (int depth = 0; depth < 1'000'000; ++depth)
        container = &container->add(std::make_unique<TCMQuoteBlock>(depth));
    container->add(std::make_unique<TCMTextBlock>(0, u"deep"));
    document.reset();
    SUCCEED();
}

// Nested containers are a stack walked in a loop, and the blank line that ends them all
// ends each once rather than handing the line back level by level.
TEST(CommonMarkLargeTest, DeeplyNestedContainers)
{
    struct Case {
        std::u16string marker;
        bool quote;
    };
    for (const Case& c : {Case{u">", true}, Case{u"- ", false}, Case{u"1. ", false}}) {
        const int depth = 50'000;
        std::u16string source;
        for (int level = 0; level < depth; ++level)
            source += c.marker;
        source += u" x\n\nafter\n";
        const std::unique_ptr<TCommonMarkDocument> document = TCommonMarkEngine::parse(source, true);
        ASSERT_EQ(document->FBlocks.size(), 2u);
        const TCMContainerBlock* container = document.get();
        for (int level = 0; level < depth; ++level) {
            if (!c.quote) { // the list around the item
                container = dynamic_cast<const TCMListBlock*>(container->FBlocks.front().get());
                ASSERT_NE(container, nullptr) << level;
            }
            container = dynamic_cast<const TCMParagraphBlock*>(container->FBlocks.front().get());
            ASSERT_NE(container, nullptr) << level;
            ASSERT_EQ(container->FBlocks.size(), 1u) << level;
        }
        EXPECT_EQ(dynamic_cast<const TCMParagraphBlock&>(*container->FBlocks.front()).text().FText, u"x");
        EXPECT_EQ(dynamic_cast<const TCMParagraphBlock&>(*document->FBlocks.back()).text().FText, u"after");
    }
}

// A conversion handed out a piece at a time gives the same HTML as the whole one, in pieces
// of whole blocks at least 64 Ki units long but the last.
TEST(CommonMarkLargeTest, HtmlHandedOutInPiecesIsTheWholeHtml)
{
    const std::u16string blocks =
        u"# Heading *one*\n\nA paragraph with `code`, a [link](u) and **strong** text.\n"
        u"\n- an item\n- another\n\n  > a quote\n\n```c\nint i = 1 < 2;\n```\n\n"
        u"    indented\tcode\n\n| a | b |\n|---|:-:|\n| 1 | 2 |\n\n"
        u"\xD83D\xDE00 & done\n\n";
    std::u16string source;
    while (source.size() < 400'000)
        source += blocks;
    std::vector<std::u16string> pieces;
    TCommonMarkEngine::process(source, true, false,
                               [&pieces](std::u16string_view piece) { pieces.emplace_back(piece); });
    ASSERT_GT(pieces.size(), 2u);
    std::u16string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i + 1 < pieces.size()) {
            EXPECT_GE(pieces[i].size(), 65'536u) << i;
        }
        EXPECT_TRUE(pieces[i].ends_with(u'\n')) << i;
        joined += pieces[i];
    }
    EXPECT_EQ(joined, TCommonMarkEngine::process(source, true));
}

} // namespace
