/*
 * Checks which blocks the CommonMark parser builds, by comparing text dumps of the tree. Blocks
 * takes separate lines and BlocksOfText a whole text; both return one dump line per block, with
 * children indented by two spaces and text in quotes. ExpectTrees runs tables of such cases, while
 * tests that need computed or very short expectations compare the dumps directly. Inline marks are
 * left in the text, as only the block structure is looked at.
 */
#include "BlockDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::vector<std::string> lines;
    std::string tree; // starts with a line end, for the raw literal's sake
};

void ExpectTrees(const std::vector<Case>& cases, bool gfm = true)
{
    for (const Case& c : cases) {
        std::string source;
        // The brackets make empty lines and spaces at the line ends visible in a failure message.
        for (const std::string& line : c.lines)
            source += "[" + line + "] ";
        // Drops the line end that follows the opening of the raw literal. An empty tree would make
        // substr throw, so even a case without blocks needs that first line end.
        EXPECT_EQ(Blocks(c.lines, gfm), c.tree.substr(1)) << source;
    }
}

// Indented code is used because its dump shows each line by itself. CR LF, a lone CR and LF each
// end one line, and a line end at the close of the text adds no empty line.
TEST(CommonMarkBlocksTest, LineSplitting)
{
    EXPECT_EQ(BlocksOfText("    a\r\n    b\r    c"), "code indented\n  \"a\"\n  \"b\"\n  \"c\"\n");
    EXPECT_EQ(BlocksOfText("a\n"), "paragraph\n  \"a\"\n");
    EXPECT_EQ(BlocksOfText("    a\n\n    b\n"), "code indented\n  \"a\"\n  \"\"\n  \"b\"\n");
    EXPECT_EQ(BlocksOfText(""), "");
    EXPECT_EQ(BlocksOfText("\n\n"), "");
}

// An open paragraph takes in a line indented by four spaces, which therefore starts no code, and
// keeps its spaces. A link definition is still plain paragraph text in this tree.
TEST(CommonMarkBlocksTest, Paragraphs)
{
    ExpectTrees({
        {{"a", "  b"}, R"~(
paragraph
  "a\n  b"
)~"},
        {{"a", "", "b"}, R"~(
paragraph
  "a"
paragraph
  "b"
)~"},
        {{"a", "    b"}, R"~(
paragraph
  "a\n    b"
)~"},
        {{"[id]: /url", "<div>"}, R"~(
paragraph
  "[id]: /url\n<div>"
)~"},
    });
}

// An underline turns the open paragraph into a heading, hence "paragraph h1" and not "heading 1".
// With no paragraph open, "===" is text. "---" below text is an underline before it is a break,
// while "- - -" can only be a break, as an underline allows no spaces inside.
TEST(CommonMarkBlocksTest, SetextHeadingsAndBreaks)
{
    ExpectTrees({
        {{"Title", "==="}, R"~(
paragraph h1
  "Title"
)~"},
        {{"Title", "= ="}, R"~(
paragraph
  "Title\n= ="
)~"},
        {{"Title", "  ---  "}, R"~(
paragraph h2
  "Title"
)~"},
        {{"Title", "    ---"}, R"~(
paragraph
  "Title\n    ---"
)~"},
        {{"===", "a"}, R"~(
paragraph
  "===\na"
)~"},
        {{"Title", "===", "more"}, R"~(
paragraph h1
  "Title"
paragraph
  "more"
)~"},
        {{"* * *"}, R"~(
break
)~"},
        {{"a", "---"}, R"~(
paragraph h2
  "a"
)~"},
        {{"a", "- - -"}, R"~(
paragraph
  "a"
break
)~"},
        {{"___", "**", "-_-"}, R"~(
break
paragraph
  "**\n-_-"
)~"},
        {{"    ***"}, R"~(
code indented
  "***"
)~"},
    });
}

// Closing marks are removed only after a space, so "Heading#" keeps its mark. A space, a tab or
// the line end must follow the opening marks, and seven of them make no heading.
TEST(CommonMarkBlocksTest, AtxHeadings)
{
    ExpectTrees({
        {{"# Heading ##"}, R"~(
heading 1
  "Heading"
)~"},
        {{"# Heading#"}, R"~(
heading 1
  "Heading#"
)~"},
        {{"####### seven"}, R"~(
paragraph
  "####### seven"
)~"},
        {{"#"}, R"~(
heading 1
  ""
)~"},
        {{"###### six", "## ##", "#\tTab", "#no"}, R"~(
heading 6
  "six"
heading 2
  ""
heading 1
  "Tab"
paragraph
  "#no"
)~"},
        {{"a", "## b", "c"}, R"~(
paragraph
  "a"
heading 2
  "b"
paragraph
  "c"
)~"},
    });
}

// Another bullet or delimiter starts a new list. A blank line makes a list loose only when more of
// that same list follows, so an outer list can be loose around a tight one. A number has at most
// nine digits, and "007" starts at 7. In the last case six spaces follow the bullet: one belongs
// to the marker, four make the code, and one is left in its text.
TEST(CommonMarkBlocksTest, Lists)
{
    ExpectTrees({
        {{"- a", "- b"}, R"~(
list bullet "-" tight
  item
    paragraph
      "a"
  item
    paragraph
      "b"
)~"},
        {{"- a", "", "- b"}, R"~(
list bullet "-" loose
  item
    paragraph
      "a"
  item
    paragraph
      "b"
)~"},
        {{"- a", "-   b"}, R"~(
list bullet "-" tight
  item
    paragraph
      "a"
list bullet "-" tight
  item
    paragraph
      "b"
)~"},
        {{"1. a", "1) b"}, R"~(
list ordered start=1 "." tight
  item
    paragraph
      "a"
list ordered start=1 ")" tight
  item
    paragraph
      "b"
)~"},
        {{"- a", "+ b", "* c"}, R"~(
list bullet "-" tight
  item
    paragraph
      "a"
list bullet "+" tight
  item
    paragraph
      "b"
list bullet "*" tight
  item
    paragraph
      "c"
)~"},
        {{"10. a"}, R"~(
list ordered start=10 "." tight
  item
    paragraph
      "a"
)~"},
        {{"007. a", "8. b"}, R"~(
list ordered start=7 "." tight
  item
    paragraph
      "a"
  item
    paragraph
      "b"
)~"},
        {{"000) a"}, R"~(
list ordered start=0 ")" tight
  item
    paragraph
      "a"
)~"},
        {{"-foo", "1.foo", "1234567890. ten digits"}, R"~(
paragraph
  "-foo\n1.foo\n1234567890. ten digits"
)~"},
        {{"- a", "  b", "", "  c"}, R"~(
list bullet "-" loose
  item
    paragraph
      "a\nb"
    paragraph
      "c"
)~"},
        {{"- a", "", "b"}, R"~(
list bullet "-" tight
  item
    paragraph
      "a"
paragraph
  "b"
)~"},
        {{"- a", "lazy"}, R"~(
list bullet "-" tight
  item
    paragraph
      "a\nlazy"
)~"},
        {{"- a", "  - b", "", "  c"}, R"~(
list bullet "-" loose
  item
    paragraph
      "a"
    list bullet "-" tight
      item
        paragraph
          "b"
    paragraph
      "c"
)~"},
        {{"- - a"}, R"~(
list bullet "-" tight
  item
    list bullet "-" tight
      item
        paragraph
          "a"
)~"},
        {{"-", "  a"}, R"~(
list bullet "-" tight
  item
    paragraph
      "a"
)~"},
        {{"-", "", "  a"}, R"~(
list bullet "-" tight
  item
paragraph
  "  a"
)~"},
        {{"-      code"}, R"~(
list bullet "-" tight
  item
    code indented
      " code"
)~"},
    });
}

// Only a non-empty item, and if ordered only one numbered 1, may break into a paragraph; otherwise
// a wrapped line that happens to begin with "2." would become a list. "====" reaches into an item
// without indentation, although it does not reach into a quote.
TEST(CommonMarkBlocksTest, ListItemsAfterParagraphs)
{
    ExpectTrees({
        {{"a", "- b"}, R"~(
paragraph
  "a"
list bullet "-" tight
  item
    paragraph
      "b"
)~"},
        {{"a", "1. b"}, R"~(
paragraph
  "a"
list ordered start=1 "." tight
  item
    paragraph
      "b"
)~"},
        {{"a", "2. b"}, R"~(
paragraph
  "a\n2. b"
)~"},
        {{"a", "*"}, R"~(
paragraph
  "a\n*"
)~"},
        {{"- a", "===="}, R"~(
list bullet "-" tight
  item
    paragraph h1
      "a"
)~"},
    });
}

// An item that took a line lazily is asked again once the line has started a list inside
// it; the list now stands after the paragraph, so the item gives the line up, and the
// enclosing quote starts the list in its stead.
TEST(CommonMarkBlocksTest, LazyLineThatStartsAList)
{
    // The list begun inside the item is not taken back, which is why the tree shows one with an
    // empty item before the list that holds y.
    ExpectTrees({
        {{"> 2) x", "> \t- y"}, R"~(
quote
  list ordered start=2 ")" tight
    item
      paragraph
        "x"
      list bullet "-" tight
        item
  list bullet "-" tight
    item
      paragraph
        "y"
)~"},
    });
}

// Up to three spaces may stand before the ">". In the last case the tab covers columns 1 to 3; the
// marker uses one of them, and the two left are too few for code, so they remain as spaces in the
// paragraph.
TEST(CommonMarkBlocksTest, BlockQuotes)
{
    ExpectTrees({
        {{"> a", "b"}, R"~(
quote
  paragraph
    "a\nb"
)~"},
        {{"> a", "", "> b"}, R"~(
quote
  paragraph
    "a"
quote
  paragraph
    "b"
)~"},
        {{">a", "   > b", "    > c"}, R"~(
quote
  paragraph
    "a\nb\n    > c"
)~"},
        {{"> a", "==="}, R"~(
quote
  paragraph
    "a\n==="
)~"},
        {{"> a", "> ==="}, R"~(
quote
  paragraph h1
    "a"
)~"},
        {{"> > a", "> b", "c"}, R"~(
quote
  quote
    paragraph
      "a\nb\nc"
)~"},
        {{"> # h", "x"}, R"~(
quote
  heading 1
    "h"
paragraph
  "x"
)~"},
        {{"> \t> a", ">\t>b", " \t>c"}, R"~(
quote
  quote
    paragraph
      "a\nb\n \t>c"
)~"},
        {{">\tcode"}, R"~(
quote
  paragraph
    "  code"
)~"},
    });
}

// The expected tree is the quote followed by the dump of the line parsed alone, so no row needs a
// tree of its own. Several lines, such as "-b" or "#b", start no special block and still do not
// continue the quoted paragraph.
TEST(CommonMarkBlocksTest, LinesThatAreNeverLazy)
{
    for (const std::string line : {"*b*", "-b", "+b", "#b", "~b", "`b", "___b", "  *b", "1. b", "1)"}) {
        const std::string expected = "quote\n  paragraph\n    \"a\"\n";
        const std::string after = Blocks({line});
        EXPECT_EQ(Blocks({"> a", line}), expected + after) << line;
    }
    // Digits other than 1 may go on a paragraph, as they could not start a list there.
    EXPECT_EQ(Blocks({"> a", "2. b"}), "quote\n  paragraph\n    \"a\\n2. b\"\n");
    EXPECT_EQ(Blocks({"- a", "2. b"}),
              "list bullet \"-\" tight\n  item\n    paragraph\n      \"a\\n2. b\"\n");
}

// Blank lines are kept between code lines but dropped at the end. In "  \tmore" the tab only fills
// columns 2 and 3, so the indentation is exactly four and nothing of it stays.
TEST(CommonMarkBlocksTest, IndentedCode)
{
    ExpectTrees({
        {{"    code", "", "    more", ""}, R"~(
code indented
  "code"
  ""
  "more"
)~"},
        {{"    code", "  ", "", "text"}, R"~(
code indented
  "code"
paragraph
  "text"
)~"},
        {{"\tcode", "  \tmore", "      six"}, R"~(
code indented
  "code"
  "more"
  "  six"
)~"},
        {{"    a", "  b"}, R"~(
code indented
  "a"
paragraph
  "  b"
)~"},
        {{">     a", ">     b", "      c"}, R"~(
quote
  code indented
    "a"
    "b"
code indented
  "  c"
)~"},
    });
}

// A closing fence needs the same character, at least as many of them as the opening, and fewer
// than four spaces before it. Content loses as much indentation as the opening had: after "  ```"
// the line "    a" keeps two spaces and " b" none. An unclosed fence ends with its container, and
// a line outside the quote cannot continue it.
TEST(CommonMarkBlocksTest, FencedCode)
{
    ExpectTrees({
        {{"```c++ x", "int i;", "```"}, R"~(
code fenced lang="c++"
  "int i;"
)~"},
        {{"``` a`b", "x"}, R"~(
paragraph
  "``` a`b\nx"
)~"},
        {{"~~~ a`b"}, R"~(
paragraph
  "~~~ a`b"
)~"},
        {{"~~~ a~b", "~~~"}, R"~(
paragraph
  "~~~ a~b"
code fenced lang=""
)~"},
        {{"```", "a", "", "b"}, R"~(
code fenced lang=""
  "a"
  ""
  "b"
)~"},
        {{"~~~~", "~~~", "```", "~~~~~ "}, R"~(
code fenced lang=""
  "~~~"
  "```"
)~"},
        {{"  ```", "    a", " b", "c", "  ```", "after"}, R"~(
code fenced lang=""
  "  a"
  "b"
  "c"
paragraph
  "after"
)~"},
        {{"> ```", "> a", "b"}, R"~(
quote
  code fenced lang=""
    "a"
paragraph
  "b"
)~"},
        {{"- ```", "  a", "", "  b", "c"}, R"~(
list bullet "-" tight
  item
    code fenced lang=""
      "a"
      ""
      "b"
paragraph
  "c"
)~"},
        {{"```", "a", "    ```", "```"}, R"~(
code fenced lang=""
  "a"
  "    ```"
)~"},
    });
}

TEST(CommonMarkBlocksTest, FenceInfoStrings)
{
    struct InfoCase {
        std::string fence;
        std::string lang;
    };
    // The language is the first word, with references and escapes resolved. An unknown name such
    // as "&nosuch;" vanishes, "&#0;" becomes the replacement character U+FFFD, and "&#xyz;" stays
    // because no hexadecimal digit follows the x.
    const std::vector<InfoCase> cases = {
        {"``` c&#43;&#43; more", "c++"},
        {"```a&amp;b", "a&b"},
        {"```x&nosuch;y", "xy"},
        {"```a\\_b", "a_b"},
        {"~~~ py", "py"},
        {"```&#x41;&#0;", "A\xEF\xBF\xBD"},
        {"```a&b", "a&b"},
        {"```&#xyz;", "&#xyz;"},
    };
    // The first three characters of the opening line serve as the closing fence, so rows with
    // tildes and rows with grave accents both work.
    for (const InfoCase& c : cases)
        EXPECT_EQ(Blocks({c.fence, c.fence.substr(0, 3)}), "code fenced lang=\"" + c.lang + "\"\n")
            << c.fence;
    // An escaped grave accent is no fence breaker, but a fence character stays forbidden.
    EXPECT_EQ(Blocks({"~~~ a\\`b", "~~~"}), "code fenced lang=\"a`b\"\n");
    EXPECT_EQ(Blocks({"``` a\\`b"}), "paragraph\n  \"``` a\\\\`b\"\n");
}

// Two header cells over a delimiter row with three columns make no table, yet body rows may have
// fewer or more cells than the header. An escaped "|" is cell text and separates nothing, so "a \|
// b" is a single cell and does not fit two columns. A line without any "|" still makes a row; a
// blank line or a quote ends the table.
TEST(CommonMarkBlocksTest, Tables)
{
    ExpectTrees({
        {{"a | b", "--- | :---:", "c | d"}, R"~(
table left center
  row
    "a"
    "b"
  row
    "c"
    "d"
)~"},
        {{"a | b", "--- | :---:", "c | d | e"}, R"~(
table left center
  row
    "a"
    "b"
  row
    "c"
    "d"
    "e"
)~"},
        {{"a | b", "-|-|-", "c"}, R"~(
paragraph
  "a | b\n-|-|-\nc"
)~"},
        {{"| a | b |", "|:-|-:|", "| c \\| d |", "x", "", "after"}, R"~(
table left right
  row
    "a"
    "b"
  row
    "c | d"
  row
    "x"
paragraph
  "after"
)~"},
        {{" | a | b", "|-|-", "c |", "> quote"}, R"~(
table left left
  row
    ""
    "a"
    "b"
  row
    "c"
quote
  paragraph
    "quote"
)~"},
        {{"a | b", "-|-", "   c | d"}, R"~(
table left left
  row
    "a"
    "b"
paragraph
  "   c | d"
)~"},
        {{"a \\| b", "-|-"}, R"~(
paragraph
  "a \\| b\n-|-"
)~"},
    });
    // Without the extensions there are no tables.
    EXPECT_EQ(Blocks({"a | b", "-|-"}, false), "paragraph\n  \"a | b\\n-|-\"\n");
}

} // namespace
