#include "markdown/MarkdownCommonMark.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

// The HTML of the conversion from UTF-8, in the pieces it hands out, joined.
std::string ThroughUtf8(std::string_view source, bool unsafe = false)
{
    std::string html;
    TCommonMarkEngine::processUtf8(source, true, unsafe, [&html](std::string_view piece) {
        EXPECT_FALSE(piece.empty());
        html += piece;
    });
    return html;
}

// The HTML of the UTF-16 engine, the source and the result converted whole.
std::string ThroughUtf16(std::string_view source, bool unsafe = false)
{
    return zelvo::Utf16ToUtf8(TCommonMarkEngine::process(zelvo::Utf8ToUtf16(source), true, unsafe));
}

std::string Times(std::string_view piece, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Kept in UTF-8, the conversion writes what the UTF-16 engine writes: code taken from the
// source's bytes after container markers and partly taken tabs, text made UTF-16 a line at a
// time, bytes that are no UTF-8, every kind of line end, and HTML longer than one piece.
TEST(CommonMarkUtf8Test, WritesWhatTheUtf16EngineWrites)
{
    const std::string cases[] = {
        "",
        "a",
        "\n\n\n",
        "    code & <b> \"q\"\n    more\n",
        "\tcode after a tab\n",
        "> \tcode in a quote after a tab\n>     more\n",
        "- item\n\n      code in an item\n  \ttab\n",
        ">>     deep\n>> \t\ttabs\n",
        "```py\nfenced <x>\n  & kept\n```\n",
        "~~~\nunclosed fence\n",
        "    caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E\n",
        "    \xFF\xFE bad \xC3( \xED\xA0\x80 \xE2\x82\n    \xC0\xAF\n",
        "p\xC3\xA4r *\xC3\xB6* \xFF **x**\n\n    \xC3\xA4 code\n",
        "crlf\r\n\r\n    code\r\n    more\r\nend\r\n",
        "cr\r\r    code\r    more\rend",
        std::string("a\0b\n\n    c\0d\n"sv),
        "# heading *e*\n\n    code\n\n| a | b |\n|---|---|\n| *c* | d |\n",
        "    last line without an end",
        "- a\n  - b\n\n        code in b\n\n  c\n",
        Times("    line of code & <more>\n", 20'000),
        Times("text *em* and `code`\n\n    code <x>\n\n", 5'000),
        Times("> quoted\n>\n>     quoted code\n\n", 3'000),
        // Fenced code outside containers, read straight from the bytes: lines that start with
        // the fence's character but do not close it, indented fences and closers, every kind
        // of line end inside the code, and code longer than one piece.
        "```\n" + Times("fenced & <code> \"q\"\n", 10'000) + "```\nafter\n",
        "  ~~~~ info\n   three\n one\nnone\n\ttab\n  ~~~ short\n ~~~~~ x\n  ~~~~~~ \nafter\n",
        "```\na\r\nb\rc\n\n\nd\r\n\r\n   ```  \r\n",
        "```\n   `x`\n    ```\n`` ` ``\n```\n",
        "~~~\n```\n~~~\n",
        "```\nlast line without an end",
        "```\n\xFF\xC3\n\xE2\x82\xAC\n```\n",
        Times("```\ncode <x>\n```\n\ntext *em*\n\n", 3'000),
        Times("```\n" + Times("x\n", 40'000) + "```\n", 2),
        // Blocks are written once later ones follow them; the last keeps taking lines.
        Times("para *e*\n\n", 40) + "- a\n\n- b\n\n  c\n" + Times("- d\n\n", 40) + "after\n",
        Times("para\n\n", 40) + "text\n===\n" + Times("# h\n", 40) + "> q\nlazy\n",
        Times("1. one\n   ```\n   code\n   ```\n", 40) + Times("    code\n\n", 40),
    };
    for (const std::string& source : cases) {
        EXPECT_EQ(ThroughUtf8(source), ThroughUtf16(source)) << "source of " << source.size() << " bytes:\n"
                                                             << source.substr(0, 200);
        EXPECT_EQ(ThroughUtf8(source, true), ThroughUtf16(source, true))
            << "unsafe, " << source.size() << " bytes";
    }
}

// Documents made at random of pieces that open and close containers and code in every order,
// with bytes that are no UTF-8 among them.
TEST(CommonMarkUtf8Test, RandomDocumentsWriteWhatTheUtf16EngineWrites)
{
    const std::vector<std::string_view> pieces = {
        "    ",     "\t",
        "> ",       "- ",
        "1. ",      "  ",
        "```",      "~~~",
        "\n",       "\n\n",
        "\r\n",     "\r",
        "code",     "a & b",
        "<x>",      "\xC3\xA9",
        "\xFF",     "*",
        "_",        "`",
        "[a]",      "(u)",
        "|",        "---",
        "#",        "\xF0\x9D\x84\x9E",
        "\xE2\x82", "\"",
        "\0"sv,
    };
    std::mt19937 random(20261217);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 400);
    for (int document = 0; document < 400; ++document) {
        std::string source;
        for (int n = length(random); n > 0; --n)
            source += pieces[pick(random)];
        ASSERT_EQ(ThroughUtf8(source), ThroughUtf16(source)) << "document " << document;
    }
}

} // namespace
