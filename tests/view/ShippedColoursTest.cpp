// The colours a user sees first in each shipped language: a few rows written with the token
// kinds that matter (keywords, types, the number forms, strings with escapes, comments, the
// preprocessor, tags and attributes), each segment checked through the painter's colours.
// Every kind has a colour of its own (ShippedSyntaxPaint.h), so a segment's colour names the
// kind that painted it.
#include "ShippedSyntaxPaint.h"

#include <string>
#include <vector>

namespace {

// A language's rows and, for each, its segments; HTML with its embedded languages.
struct Sample {
    const char* definition;
    std::vector<std::u16string> rows;
    std::vector<Segments> segments;
    bool multiSyntax = false;
};

class ShippedColoursTest : public ShippedSyntaxPaintTest {
protected:
    void Check(const Sample& sample)
    {
        SCOPED_TRACE(sample.definition);
        Load(sample.definition, kHtml, sample.multiSyntax);
        const std::vector<Segments> painted = Paint(sample.rows);
        ASSERT_EQ(painted.size(), sample.segments.size());
        for (std::size_t i = 0; i < painted.size(); ++i)
            EXPECT_EQ(painted[i], sample.segments[i])
                << std::string(sample.rows[i].begin(), sample.rows[i].end());
    }
};

constexpr TColor kWord = kHtml | kText, kSym = kHtml | kSymbol, kStr = kHtml | kString,
                 kNum = kHtml | kNumber, kHex = kHtml | kHexNumber, kRem = kHtml | kComment;
constexpr TColor Group(int i)
{
    return kHtml | (kGroup + static_cast<TColor>(i));
}
constexpr TColor TagGroup(int i)
{
    return kHtml | (kTagGroup + static_cast<TColor>(i));
}
constexpr TColor kAttr = kHtml | kAttribute;

TEST_F(ShippedColoursTest, C)
{
    // Groups: statements, types, constants, preprocessor.
    Check(
        {"Cpp",
         {
             u"#include <stdio.h>",
             u"#define MAX 0x1F",
             u"static const unsigned long n = 1'000'000 + 1e-3 + 3.14e-2;",
             u"char c = '\\n'; printf(\"a\\t\\\"b\\\"\", n); // done",
             u"/* open",
             u"still */ size_t s; bool b = true;",
         },
         {
             {Seg("#include", Group(3)), Seg("<", kSym), Seg("stdio", kWord), Seg(".", kSym), Seg("h", kWord),
              Seg(">", kSym)},
             {Seg("#define", Group(3)), Seg("MAX", kWord), Seg("0x1F", kHex)},
             {Seg("static", Group(0)), Seg("const", Group(0)), Seg("unsigned", Group(1)),
              Seg("long", Group(1)), Seg("n", kWord), Seg("=", kSym), Seg("1'000'000", kNum), Seg("+", kSym),
              Seg("1e-3", kNum), Seg("+", kSym), Seg("3.14e-2", kNum), Seg(";", kSym)},
             {Seg("char", Group(1)), Seg("c", kWord), Seg("=", kSym), Seg("'", kStr), Seg("\\n", kStr),
              Seg("'", kStr), Seg(";", kSym), Seg("printf", kWord), Seg("(", kSym), Seg("\"", kStr),
              Seg("a\\t\\\"b\\\"", kStr), Seg("\"", kStr), Seg(",", kSym), Seg("n", kWord), Seg(")", kSym),
              Seg(";", kSym), Seg("// done", kRem)},
             {Seg("/*", kRem), Seg("open", kRem)},
             {Seg("still ", kRem), Seg("*/", kRem), Seg("size_t", Group(1)), Seg("s", kWord), Seg(";", kSym),
              Seg("bool", Group(1)), Seg("b", kWord), Seg("=", kSym), Seg("true", Group(2)), Seg(";", kSym)},
         }});
}

TEST_F(ShippedColoursTest, Python)
{
    // Groups: keywords, constants, built-ins, exceptions, decorators.
    Check({"Python",
           {
               u"x = 0x1F + 1e-3 + 3.14e-2 + 1_000 + 2.5E+10",
               u"y = 0o17 + 0B101 + 3j + .5 + 1.5e-3J + 0xFF_FF + 1_000.5 + 1.",
               u"bar = obj or jar.b",
               u"@property",
               u"def f(a: int) -> str:",
               u"    return \"t\\t\\\"q\\\"\" + 'c'  # note",
               u"class A(Exception): pass",
               u"s = \"\"\"doc",
               u"more\"\"\" if None else True",
           },
           {
               {Seg("x", kWord), Seg("=", kSym), Seg("0x1F", kHex), Seg("+", kSym), Seg("1e-3", kNum),
                Seg("+", kSym), Seg("3.14e-2", kNum), Seg("+", kSym), Seg("1_000", kNum), Seg("+", kSym),
                Seg("2.5E+10", kNum)},
               {Seg("y", kWord), Seg("=", kSym), Seg("0o17", kNum), Seg("+", kSym), Seg("0B101", kNum),
                Seg("+", kSym), Seg("3j", kNum), Seg("+", kSym), Seg(".5", kNum), Seg("+", kSym),
                Seg("1.5e-3J", kNum), Seg("+", kSym), Seg("0xFF_FF", kHex), Seg("+", kSym),
                Seg("1_000.5", kNum), Seg("+", kSym), Seg("1.", kNum)},
               {Seg("bar", kWord), Seg("=", kSym), Seg("obj", kWord), Seg("or", Group(0)), Seg("jar", kWord),
                Seg(".", kSym), Seg("b", kWord)},
               {Seg("@property", Group(4))},
               {Seg("def", Group(0)), Seg("f", kWord), Seg("(", kSym), Seg("a", kWord), Seg(":", kSym),
                Seg("int", Group(2)), Seg(")", kSym), Seg("->", kSym), Seg("str", Group(2)), Seg(":", kSym)},
               {Seg("return", Group(0)), Seg("\"", kStr), Seg("t\\t\\\"q\\\"", kStr), Seg("\"", kStr),
                Seg("+", kSym), Seg("'", kStr), Seg("c", kStr), Seg("'", kStr), Seg("# note", kRem)},
               {Seg("class", Group(0)), Seg("A", kWord), Seg("(", kSym), Seg("Exception", Group(3)),
                Seg(")", kSym), Seg(":", kSym), Seg("pass", Group(0))},
               {Seg("s", kWord), Seg("=", kSym), Seg("\"\"\"", kRem), Seg("doc", kRem)},
               {Seg("more", kRem), Seg("\"\"\"", kRem), Seg("if", Group(0)), Seg("None", Group(1)),
                Seg("else", Group(0)), Seg("True", Group(1))},
           }});
}

TEST_F(ShippedColoursTest, Shell)
{
    // Groups: reserved words, built-ins, variables.
    Check({"Shell",
           {
               u"#!/bin/sh",
               u"for f in *.txt; do",
               u"  echo \"file: $f\\n\" 'x' $((1 + 0x1F)) # note",
               u"done",
           },
           {
               {Seg("#!/bin/sh", kRem)},
               {Seg("for", Group(0)), Seg("f", kWord), Seg("in", Group(0)), Seg("*.", kSym),
                Seg("txt", kWord), Seg(";", kSym), Seg("do", Group(0))},
               {Seg("echo", Group(1)), Seg("\"", kStr), Seg("file: $f\\n", kStr), Seg("\"", kStr),
                Seg("'", kStr), Seg("x", kStr), Seg("'", kStr), Seg("$", kWord), Seg("(", kSym),
                Seg("(", kSym), Seg("1", kNum), Seg("+", kSym), Seg("0x1F", kHex), Seg(")", kSym),
                Seg(")", kSym), Seg("# note", kRem)},
               {Seg("done", Group(0))},
           }});
}

// A shell's "#" begins a comment only where a word begins: "$#", "${#a[@]}" and "${x##*/}" are
// parameters, "a#b" is one word.
TEST_F(ShippedColoursTest, ShellHashInAWord)
{
    // Groups: reserved words, built-ins, variables.
    Check({"Shell",
           {
               u"[ $# -gt 0 ] && echo ${#arr[@]} # count",
               u"echo a#b ${x##*/} ${x#pre} 'q' # c",
           },
           {
               {Seg("[", kSym), Seg("$#", Group(2)), Seg("-", kSym), Seg("gt", kWord), Seg("0", kNum),
                Seg("]", kSym), Seg("&&", kSym), Seg("echo", Group(1)), Seg("${#arr[@]}", Group(2)),
                Seg("# count", kRem)},
               {Seg("echo", Group(1)), Seg("a#b", kWord), Seg("${x##*/}", Group(2)),
                Seg("${x#pre}", Group(2)), Seg("'", kStr), Seg("q", kStr), Seg("'", kStr), Seg("# c", kRem)},
           }});
}

// Which "#" of a shell row begins its comment: the text painted as a comment, and the string a
// quote after a "#" that begins none leaves open for the rows below.
TEST_F(ShippedColoursTest, ShellCommentsBeginWhereAWordDoes)
{
    struct Case {
        std::u16string row;
        std::string comment; // the text painted in the comment colour
        int bracket;         // the kind of string open after the row, -1 none
    };
    const Case cases[] = {
        {u"#!/bin/sh", "#!/bin/sh", -1}, {u"echo a # c \"x", "# c \"x", -1},
        {u"x=1 #c", "#c", -1},           {u"\techo a\t# c", "# c", -1},
        {u"echo $#;# c", "# c", -1},     {u"(# c)", "# c)", -1},
        {u"true&# c", "# c", -1},        {u"echo \"a # b\" # c", "# c", -1},
        {u"echo a#b \"s", "", 1},        {u"n=${#arr[@]} \"s", "", 1},
        {u"[ $# -gt 0 ] \"s", "", 1},    {u"f=${x##*/} 's", "", 0},
        {u"p=${x#pre} \"s", "", 1},      {u"x=a\\#b \"s", "", 1},
    };
    Load("Shell");
    for (const Case& c : cases) {
        const std::vector<Segments> painted = Paint({c.row});
        EXPECT_EQ(TextIn(painted.front(), kRem), c.comment) << ::testing::PrintToString(c.row);
        EXPECT_EQ(ScannedStates().front().Properties.BracketId, c.bracket) << ::testing::PrintToString(c.row);
    }
}

// A shell's single quotes escape nothing: "'\'" is a whole string holding one backslash, and
// what follows it is code, comments included; a backslash outside quotes still escapes a quote.
// The text painted as strings and as a comment on the last row, and the string left open.
TEST_F(ShippedColoursTest, ShellSingleQuotesEscapeNothing)
{
    struct Case {
        std::vector<std::u16string> rows;
        std::string strings; // the last row's string text
        std::string comment; // the last row's comment text
        int bracket;         // the kind of string open after the last row, -1 none
    };
    const Case cases[] = {
        {{u"case $i in *'\\'* | *'|'*) # c"}, "'\\''|'", "# c", -1},
        {{u"x='\\' # c"}, "'\\'", "# c", -1},
        {{u"echo 'a\\' \"b\""}, "'a\\'\"b\"", "", -1},
        {{u"echo 'it'\\''s' # c"}, "'it''s'", "# c", -1},
        {{u"echo '\\\\' 'q"}, "'\\\\''q", "", 0},
        // Outside quotes a backslash escapes the quote: no string opens.
        {{u"echo \\' # c"}, "", "# c", -1},
        {{u"echo \\'a' \"b"}, "'\"b", "", 0}, // the blank between paints apart
        // A string open from the row above escapes nothing either.
        {{u"x='a", u"b\\' # c"}, "b\\'", "# c", -1},
        // Double quotes still escape their quote.
        {{u"echo \"a\\\"b\" # c"}, "\"a\\\"b\"", "# c", -1},
    };
    Load("Shell");
    for (const Case& c : cases) {
        const std::vector<Segments> painted = Paint(c.rows);
        const std::u16string& row = c.rows.back();
        EXPECT_EQ(TextIn(painted.back(), kStr), c.strings) << ::testing::PrintToString(row);
        EXPECT_EQ(TextIn(painted.back(), kRem), c.comment) << ::testing::PrintToString(row);
        EXPECT_EQ(ScannedStates().back().Properties.BracketId, c.bracket) << ::testing::PrintToString(row);
    }
}

// In a style sheet "#fade" is an id where a selector stands and a colour in a declaration's
// value, on the rows a value goes on over too; an id follows an element's name in a selector.
TEST_F(ShippedColoursTest, CssIdsAndColours)
{
    // Groups: at-rules, properties, values, functions, ids.
    Check({"CSS",
           {
               u"#fade, div#main > p:hover #bad {",
               u"  color: #fade; background: #ff8000;",
               u"  border: 1px solid #FFF;",
               u"  box-shadow: 0 0 1px #abc,",
               u"    0 0 2px #000;",
               u"}",
               u"@media print { #fade .x { color: #123 } }",
           },
           {
               {Seg("#fade", Group(4)), Seg(",", kSym), Seg("div", kWord), Seg("#main", Group(4)),
                Seg(">", kSym), Seg("p", kWord), Seg(":", kSym), Seg("hover", kWord), Seg("#bad", Group(4)),
                Seg("{", kSym)},
               {Seg("color", Group(1)), Seg(":", kSym), Seg("#fade", kHex), Seg(";", kSym),
                Seg("background", Group(1)), Seg(":", kSym), Seg("#ff8000", kHex), Seg(";", kSym)},
               {Seg("border", Group(1)), Seg(":", kSym), Seg("1", kNum), Seg("px", kWord),
                Seg("solid", Group(2)), Seg("#FFF", kHex), Seg(";", kSym)},
               {Seg("box-shadow", Group(1)), Seg(":", kSym), Seg("0", kNum), Seg("0", kNum), Seg("1", kNum),
                Seg("px", kWord), Seg("#abc", kHex), Seg(",", kSym)},
               {Seg("0", kNum), Seg("0", kNum), Seg("2", kNum), Seg("px", kWord), Seg("#000", kHex),
                Seg(";", kSym)},
               {Seg("}", kSym)},
               {Seg("@media", Group(0)), Seg("print", kWord), Seg("{", kSym), Seg("#fade", Group(4)),
                Seg(".", kSym), Seg("x", kWord), Seg("{", kSym), Seg("color", Group(1)), Seg(":", kSym),
                Seg("#123", kHex), Seg("}", kSym), Seg("}", kSym)},
           }});
}

TEST_F(ShippedColoursTest, Xml)
{
    // Every name is a tag, in the first tag group's colour (declarations); keyword groups:
    // entities, namespaces.
    const TColor tag = TagGroup(0);
    Check({"XML",
           {
               u"<?xml version=\"1.0\"?>",
               u"<config xmlns:xsi=\"http://x\">",
               u"  <dir prefix='xdg'>fonts &amp; more</dir>",
               u"  <!-- <note> -->",
               u"  <empty/><a",
               u"     b=\"1\">it's</a>",
           },
           {
               {Seg("<?xml", tag), Seg("version=", kAttr), Seg("\"", kStr), Seg("1.0", kStr), Seg("\"", kStr),
                Seg("?", kAttr), Seg(">", tag)},
               {Seg("<config", tag), Seg("xmlns:xsi=", kAttr), Seg("\"", kStr), Seg("http://x", kStr),
                Seg("\"", kStr), Seg(">", tag)},
               {Seg("<dir", tag), Seg("prefix=", kAttr), Seg("'", kStr), Seg("xdg", kStr), Seg("'", kStr),
                Seg(">", tag), Seg("fonts ", kWord), Seg("&amp;", Group(0)), Seg(" more", kWord),
                Seg("</dir", tag), Seg(">", tag)},
               {Seg("<!--", kRem), Seg("<note> ", kRem), Seg("-->", kRem)},
               {Seg("<empty", tag), Seg("/", kAttr), Seg(">", tag), Seg("<a", tag)},
               {Seg("b=", kAttr), Seg("\"", kStr), Seg("1", kStr), Seg("\"", kStr), Seg(">", tag),
                Seg("it's", kWord), Seg("</a", tag), Seg(">", tag)},
           }});
}

TEST_F(ShippedColoursTest, Html)
{
    // Tag groups: elements, attributes, declarations; keyword groups: references, doctype.
    // The script and the style sheet take their own languages' colours.
    const TColor tag = TagGroup(0);
    Check({"HTML",
           {
               u"<!DOCTYPE html>",
               u"<body class=\"main\" onload='go()'>",
               u"  <div id=x>Caf&eacute; &amp; more</div>",
               u"  <!-- <p> -->",
               u"  <script>if (a < 0x1F) x = \"s\\n\";",
               u"</script><style>p { color: #fff; }</style>",
           },
           {
               {Seg("<!DOCTYPE", TagGroup(2)), Seg("html", kAttr), Seg(">", TagGroup(2))},
               {Seg("<body", tag), Seg("class=", kAttr), Seg("\"", kStr), Seg("main", kStr), Seg("\"", kStr),
                Seg("onload=", kAttr), Seg("'", kStr), Seg("go()", kStr), Seg("'", kStr), Seg(">", tag)},
               {Seg("<div", tag), Seg("id=x", kAttr), Seg(">", tag), Seg("Caf", kWord),
                Seg("&eacute;", Group(0)), Seg("&amp;", Group(0)), Seg(" more", kWord), Seg("</div", tag),
                Seg(">", tag)},
               {Seg("<!--", kRem), Seg("<p> ", kRem), Seg("-->", kRem)},
               {Seg("<script", tag), Seg(">", tag), Seg("if", kJs | kGroup), Seg("(", kJs | kSymbol),
                Seg("a", kJs | kText), Seg("<", kJs | kSymbol), Seg("0x1F", kJs | kHexNumber),
                Seg(")", kJs | kSymbol), Seg("x", kJs | kText), Seg("=", kJs | kSymbol),
                Seg("\"", kJs | kString), Seg("s\\n", kJs | kString), Seg("\"", kJs | kString),
                Seg(";", kJs | kSymbol)},
               {Seg("</script", tag), Seg(">", tag), Seg("<style", tag), Seg(">", tag),
                Seg("p", kCss | kText), Seg("{", kCss | kSymbol), Seg("color", kCss | (kGroup + 1)),
                Seg(":", kCss | kSymbol), Seg("#fff", kCss | kHexNumber), Seg(";", kCss | kSymbol),
                Seg("}", kCss | kSymbol), Seg("</style", tag), Seg(">", tag)},
           },
           true});
}

TEST_F(ShippedColoursTest, Markdown)
{
    // Headings and quotes are its line comments; keyword groups: strong, emphasis, links,
    // list markers, tasks. Code spans and fences are blocks (MarkdownCode).
    Check({"Markdown",
           {
               u"# Title",
               u"Some **bold** and *em* text, a [link](https://example.org) and 12 items.",
               u"> A quote",
               u"1. [x] done",
               u"<!-- note -->",
           },
           {
               {Seg("# Title", kRem)},
               {Seg("Some", kWord), Seg("**bold**", Group(0)), Seg("and", kWord), Seg("*em*", Group(1)),
                Seg("text", kWord), Seg(",", kSym), Seg("a", kWord),
                Seg("[link](https://example.org)", Group(2)), Seg("and", kWord), Seg("12", kNum),
                Seg("items.", kWord)},
               {Seg("> A quote", kRem)},
               {Seg("1.", Group(3)), Seg("[x]", Group(4)), Seg("done", kWord)},
               {Seg("<!--", kRem), Seg("note ", kRem), Seg("-->", kRem)},
           }});
}

// Blocks take their own colours: the first block's, the second's, and so on.
constexpr TColor Block(int i)
{
    return kHtml | (kBlock + static_cast<TColor>(i));
}

TEST_F(ShippedColoursTest, MarkdownCode)
{
    // Blocks: fenced code, inline code. Nothing inside either is read.
    Check({"Markdown",
           {
               u"Run `make -j3` now, then `**x**`.",
               u"```sh",
               u"# not a heading: **x** 12",
               u"```",
               u"# Title `t`",
           },
           {
               {Seg("Run", kWord), Seg("`", Block(1)), Seg("make -j3", Block(1)), Seg("`", Block(1)),
                Seg("now", kWord), Seg(",", kSym), Seg("then", kWord), Seg("`", Block(1)),
                Seg("**x**", Block(1)), Seg("`", Block(1)), Seg(".", kWord)},
               {Seg("```", Block(0)), Seg("sh", Block(0))},
               {Seg("# not a heading: **x** 12", Block(0))},
               {Seg("```", Block(0))},
               {Seg("# Title `t`", kRem)},
           }});
}

TEST_F(ShippedColoursTest, XmlCdata)
{
    const TColor tag = TagGroup(0);
    Check(
        {"XML",
         {
             u"<k><![CDATA[['<Super>Home']]]></k>",
             u"<![CDATA[ a <b>",
             u"&amp; ]]> <c/>",
         },
         {
             {Seg("<k", tag), Seg(">", tag), Seg("<![CDATA[", Block(0)), Seg("['<Super>Home']", Block(0)),
              Seg("]]>", Block(0)), Seg("</k", tag), Seg(">", tag)},
             {Seg("<![CDATA[", Block(0)), Seg(" a <b>", Block(0))},
             {Seg("&amp; ", Block(0)), Seg("]]>", Block(0)), Seg("<c", tag), Seg("/", kAttr), Seg(">", tag)},
         }});
}

// A comment in a declaration's internal subset is a comment: read as the declaration's
// attribute text, its apostrophe opened a value that took in every row below.
TEST_F(ShippedColoursTest, XmlCommentInADeclarationsSubset)
{
    const TColor tag = TagGroup(0);
    Check({"XML",
           {
               u"<!DOCTYPE d [",
               u"<!-- it doesn't matter",
               u"-->",
               u"]>",
               u"<a x='1'>b</a>",
           },
           {
               {Seg("<!DOCTYPE", tag), Seg("d [", kAttr)},
               {Seg("<!--", kRem), Seg("it doesn't matter", kRem)},
               {Seg("-->", kRem)},
               {Seg("]", kAttr), Seg(">", tag)},
               {Seg("<a", tag), Seg("x=", kAttr), Seg("'", kStr), Seg("1", kStr), Seg("'", kStr),
                Seg(">", tag), Seg("b", kWord), Seg("</a", tag), Seg(">", tag)},
           }});
}

TEST_F(ShippedColoursTest, ShellHeredoc)
{
    // The body is text, in the string colour; the symbol with its terminator and the closing
    // terminator are delimiters (numbers). "1 << 2" is a shift. ("cat" is no built-in.)
    Check({"Shell",
           {
               u"cat <<-'EOF' > out",
               u"  $HOME \"q\" # EOF here",
               u"EOF",
               u"echo $((1 << 2)) # c",
           },
           {
               {Seg("cat", kWord), Seg("<<-'EOF' > out", kNum)},
               {Seg("$HOME", kStr), Seg("\"q", kStr), Seg("\"", kStr), Seg("#", kStr), Seg("EOF", kStr),
                Seg("here", kStr)},
               {Seg("EOF", kNum)},
               {Seg("echo", Group(1)), Seg("$", kWord), Seg("(", kSym), Seg("(", kSym), Seg("1", kNum),
                Seg("<<", kSym), Seg("2", kNum), Seg(")", kSym), Seg(")", kSym), Seg("# c", kRem)},
           }});
}

TEST_F(ShippedColoursTest, Php)
{
    // Groups: keywords, constants, types, functions; blocks: variables. A heredoc's body is text
    // (its symbols stay symbols) up to the row that begins with its terminator.
    Check({"PHP",
           {
               u"<?php $q = <<<SQL",
               u"WHERE note = 'SQL injection'",
               u"SQL;",
               u"echo strlen($q) + 0x1F; // done ?>",
           },
           {
               {Seg("<?php", kHtml | kServerMark), Seg("$q", Block(0)), Seg("=", kSym), Seg("<<<SQL", kNum)},
               {Seg("WHERE", kStr), Seg("note", kStr), Seg("=", kSym), Seg("'SQL", kStr),
                Seg("injection", kStr), Seg("'", kStr)},
               {Seg("SQL", kNum), Seg(";", kWord)},
               {Seg("echo", Group(0)), Seg("strlen", Group(3)), Seg("(", kSym), Seg("$q", Block(0)),
                Seg(")", kSym), Seg("+", kSym), Seg("0x1F", kHex), Seg(";", kSym), Seg("// done ?>", kRem)},
           }});
}

// A quoted string ends with its line unless the line ends in a backslash, so the string being
// typed leaves the rows below it as code; a template literal runs on, in the string colour.
TEST_F(ShippedColoursTest, StringsEndWithTheirLineUnlessABackslashCarriesThem)
{
    const Sample samples[] = {
        {"JavaScript",
         {u"let s = 'open", u"let t = 1;", u"let u = \"a\\", u"b\" + x;"},
         {{Seg("let", Group(0)), Seg("s", kWord), Seg("=", kSym), Seg("'", kStr), Seg("open", kStr)},
          {Seg("let", Group(0)), Seg("t", kWord), Seg("=", kSym), Seg("1", kNum), Seg(";", kSym)},
          {Seg("let", Group(0)), Seg("u", kWord), Seg("=", kSym), Seg("\"", kStr), Seg("a\\", kStr)},
          {Seg("b", kStr), Seg("\"", kStr), Seg("+", kSym), Seg("x", kWord), Seg(";", kSym)}}},
        {"JavaScript",
         {u"let t = `a", u"b ${x}", u"c`;"},
         {{Seg("let", Group(0)), Seg("t", kWord), Seg("=", kSym), Seg("`", kStr), Seg("a", kStr)},
          {Seg("b ${x}", kStr)},
          {Seg("c", kStr), Seg("`", kStr), Seg(";", kSym)}}},
        {"CSS",
         {u"a { content: \"z", u"b: 1; }"},
         {{Seg("a", kWord), Seg("{", kSym), Seg("content", Group(1)), Seg(":", kSym), Seg("\"", kStr),
           Seg("z", kStr)},
          {Seg("b", kWord), Seg(":", kSym), Seg("1", kNum), Seg(";", kSym), Seg("}", kSym)}}},
        {"Cpp",
         {u"s = \"open;", u"x = 1;", u"#define M \"a\\", u"b\" x"},
         {{Seg("s", kWord), Seg("=", kSym), Seg("\"", kStr), Seg("open;", kStr)},
          {Seg("x", kWord), Seg("=", kSym), Seg("1", kNum), Seg(";", kSym)},
          {Seg("#define", Group(3)), Seg("M", kWord), Seg("\"", kStr), Seg("a\\", kStr)},
          {Seg("b", kStr), Seg("\"", kStr), Seg("x", kWord)}}},
        // A raw string runs over rows as C++ lets it, and escapes nothing.
        {"Cpp",
         {u"s = R\"(a\\", u"b)\";", u"x = 1;"},
         {{Seg("s", kWord), Seg("=", kSym), Seg("R", kWord), Seg("\"", kStr), Seg("(a\\", kStr)},
          {Seg("b)", kStr), Seg("\"", kStr), Seg(";", kSym)},
          {Seg("x", kWord), Seg("=", kSym), Seg("1", kNum), Seg(";", kSym)}}},
        {"Python",
         {u"s = 'open", u"x = 1", u"t = \"a\\", u"b\" + x"},
         {{Seg("s", kWord), Seg("=", kSym), Seg("'", kStr), Seg("open", kStr)},
          {Seg("x", kWord), Seg("=", kSym), Seg("1", kNum)},
          {Seg("t", kWord), Seg("=", kSym), Seg("\"", kStr), Seg("a\\", kStr)},
          {Seg("b", kStr), Seg("\"", kStr), Seg("+", kSym), Seg("x", kWord)}}},
        {"JSON",
         {u"{\"a", u"\"b\": 1}"},
         {{Seg("{", kSym), Seg("\"", kStr), Seg("a", kStr)},
          {Seg("\"", kStr), Seg("b", kStr), Seg("\"", kStr), Seg(":", kSym), Seg("1", kNum),
           Seg("}", kSym)}}},
    };
    for (const Sample& sample : samples)
        Check(sample);
}

// In a page the closing tag of a script or style element ends it, whatever string or comment
// of its language is open there: the rows after it paint as the page.
TEST_F(ShippedColoursTest, AClosingScriptOrStyleTagEndsAnOpenStringOrComment)
{
    const TColor tag = TagGroup(0);
    const Segments script = {Seg("<script", tag), Seg(">", tag)}, style = {Seg("<style", tag), Seg(">", tag)},
                   scriptEnd = {Seg("</script", tag), Seg(">", tag)},
                   styleEnd = {Seg("</style", tag), Seg(">", tag)},
                   page = {Seg("<p", tag), Seg(">", tag), Seg("x", kWord), Seg("</p", tag), Seg(">", tag)};
    auto row = [](std::initializer_list<Segments> parts) {
        Segments out;
        for (const Segments& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    const Segments jsVar = {Seg("var", kJs | kGroup), Seg("t", kJs | kText), Seg("=", kJs | kSymbol)};
    const Sample samples[] = {
        {"HTML",
         {u"<script>var t = 'open</script>", u"<p>x</p>"},
         {row({script, jsVar, {Seg("'", kJs | kString), Seg("open", kJs | kString)}, scriptEnd}), page},
         true},
        {"HTML",
         {u"<script>var t = `open", u"</script>", u"<p>x</p>"},
         {row({script, jsVar, {Seg("`", kJs | kString), Seg("open", kJs | kString)}}), scriptEnd, page},
         true},
        {"HTML",
         {u"<style>a { content: \"z</style>", u"<p>x</p>"},
         {row({style,
               {Seg("a", kCss | kText), Seg("{", kCss | kSymbol), Seg("content", kCss | (kGroup + 1)),
                Seg(":", kCss | kSymbol), Seg("\"", kCss | kString), Seg("z", kCss | kString)},
               styleEnd}),
          page},
         true},
        {"HTML",
         {u"<style>/* open", u"</style>", u"<p>x</p>"},
         {row({style, {Seg("/*", kCss | kComment), Seg("open", kCss | kComment)}}), styleEnd, page},
         true},
        {"HTML",
         {u"<script>/* c", u"x </script><b>y</b>"},
         {row({script, {Seg("/*", kJs | kComment), Seg("c", kJs | kComment)}}),
          row({{Seg("x ", kJs | kComment)},
               scriptEnd,
               {Seg("<b", tag), Seg(">", tag), Seg("y", kWord), Seg("</b", tag), Seg(">", tag)}})},
         true},
    };
    for (const Sample& sample : samples)
        Check(sample);
}

} // namespace
