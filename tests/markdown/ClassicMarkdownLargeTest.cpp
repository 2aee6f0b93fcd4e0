#include "markdown/MarkdownDaringFireball.h"
#include "platform/Utf8.h"
#include "Repeat.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::u16string ReadData(const std::string& name)
{
    std::ifstream file(std::string(ZELVO_TEST_DATA) + "/" + name, std::ios::binary);
    return zelvo::Utf8ToUtf16(std::string(std::istreambuf_iterator<char>(file), {}));
}

// The sample document repeated to 10 MB converts to its HTML repeated: the line and block
// chains are as long as the document and are built, walked and freed without recursion.
TEST(ClassicMarkdownLargeTest, TenMegabyteDocument)
{
    const std::u16string sample = ReadData("classic-sample.md");
    const std::u16string html = ReadData("classic-sample.html");
    ASSERT_FALSE(sample.empty());
    const std::size_t copies = 10 * 1024 * 1024 / sample.size() + 1;
    TMarkdownDaringFireball processor;
    const std::u16string out = processor.process(Repeat(sample, copies));
    ASSERT_EQ(out.size(), html.size() * copies);
    EXPECT_TRUE(out == Repeat(html, copies));
}

TEST(ClassicMarkdownLargeTest, FiftyThousandNestedQuotes)
{
    constexpr std::size_t depth = 50'000;
    TMarkdownDaringFireball processor;
    const std::u16string out = processor.process(std::u16string(depth, u'>') + u" deep\n");
    EXPECT_TRUE(out == Repeat(u"<blockquote>", depth) + u"<p>deep</p>\n" + Repeat(u"</blockquote>\n", depth));
}

TEST(ClassicMarkdownLargeTest, DeeplyNestedEmphasis)
{
    constexpr std::size_t depth = 100'000;
    TMarkdownDaringFireball processor;
    const std::u16string out = processor.process(Repeat(u"*_", depth) + u"x" + Repeat(u"_*", depth) + u"\n");
    EXPECT_TRUE(out == u"<p>" + Repeat(u"<em>", 2 * depth) + u"x" + Repeat(u"</em>", 2 * depth) + u"</p>\n");
}

// Unclosed openers: each failed span gives its character back, and each "[" finds out at
// once that no "]" matches it.
TEST(ClassicMarkdownLargeTest, ManyUnclosedOpeners)
{
    constexpr std::size_t count = 200'000;
    TMarkdownDaringFireball processor;
    for (std::u16string_view opener : {u"[a ", u"`a ", u"&a ", u"<http: ", u"<!-- "}) {
        const std::u16string text = Repeat(opener, count);
        const std::u16string out = processor.process(text + u"\n");
        EXPECT_GT(out.size(), text.size()) << zelvo::Utf16ToUtf8(std::u16string(opener));
    }
}

// Lines of block tags that never close: every line asks whether an HTML block starts on it.
TEST(ClassicMarkdownLargeTest, ManyUnclosedBlockTags)
{
    constexpr std::size_t count = 100'000;
    TMarkdownDaringFireball processor;
    const std::u16string out = processor.process(Repeat(u"<div>\n", count) + Repeat(u"<!--\n", count));
    EXPECT_TRUE(out.starts_with(u"<p><div>\n<div>\n"));
    EXPECT_TRUE(out.ends_with(u"<!--\n<!--</p>\n"));
}

} // namespace
