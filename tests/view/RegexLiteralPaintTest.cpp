// JavaScript's pattern literals paint as strings and open nothing: a quote, "//" or "/*" in one
// once opened a string or comment that ran over the rows below it (and, in a page's script,
// over its closing tag). A slash after an operand stays a division. Each row is painted from
// the state the row scan left above it, so a literal misread by either shows.
#include "ShippedSyntaxPaint.h"

#include <string>
#include <vector>

namespace {

constexpr TColor kStringColour = kHtml | kString, kCommentColour = kHtml | kComment,
                 kScriptStringColour = kJs | kString;

class RegexLiteralPaintTest : public ShippedSyntaxPaintTest {
protected:
    // The segments of each row painted in one of the colours given; the others are left out.
    std::vector<Segments> PaintedIn(const std::vector<std::u16string>& rows, std::vector<TColor> colours)
    {
        std::vector<Segments> out;
        for (const Segments& row : Paint(rows)) {
            Segments kept;
            for (const std::string& segment : row)
                for (TColor c : colours)
                    if (segment.size() > 8 && segment.compare(segment.size() - 7, 7, Hex(c)) == 0)
                        kept.push_back(segment);
            out.push_back(kept);
        }
        return out;
    }
};

TEST_F(RegexLiteralPaintTest, ALiteralPaintsAsAStringAndTheRowsAfterItAsCode)
{
    struct Case {
        std::vector<std::u16string> rows;
        std::vector<Segments> strings; // each row's segments in the string or comment colour
    };
    const std::vector<Case> cases = {
        {{u"x = /'/g;", u"y = 1;"}, {{Seg("/'/g", kStringColour)}, {}}},
        {{u"s = s.replace(/\"/g, '&quot;');", u"t = 2;"},
         {{Seg("/\"/g", kStringColour), Seg("'", kStringColour), Seg("&quot;", kStringColour),
           Seg("'", kStringColour)},
          {}}},
        // A literal holding "//": the code after it on its row is code.
        {{u"s = s.replace(/\\/\\//g, \"/\"); f(x);", u"g(y);"},
         {{Seg("/\\/\\//g", kStringColour), Seg("\"", kStringColour), Seg("/", kStringColour),
           Seg("\"", kStringColour)},
          {}}},
        {{u"if (/[/*]/.test(s)) y = 1;", u"z = 3;"}, {{Seg("/[/*]/", kStringColour)}, {}}},
        {{u"if (/a\\/b'/i.test(s)) y = '1';"},
         {{Seg("/a\\/b'/i", kStringColour), Seg("'", kStringColour), Seg("1", kStringColour),
           Seg("'", kStringColour)}}},
        {{u"parts = s.split(/=+/);"}, {{Seg("/=+/", kStringColour)}}},
        {{u"  return /^\\s*$/.test(line) // blank"},
         {{Seg("/^\\s*$/", kStringColour), Seg("// blank", kCommentColour)}}},
        {{u"    /'/.exec(s);", u"n = 1;"}, {{Seg("/'/", kStringColour)}, {}}},
        // Division stays division, and a line comment after it is one.
        {{u"r = a / b / c;", u"q = x[1] / 2 / f() / 3;", u"total / count // per item"},
         {{}, {}, {Seg("// per item", kCommentColour)}}},
        {{u"n = a / b; m = 'q/';"},
         {{Seg("'", kStringColour), Seg("q/", kStringColour), Seg("'", kStringColour)}}},
    };
    Load("JavaScript");
    for (const Case& c : cases)
        EXPECT_EQ(PaintedIn(c.rows, {kStringColour, kCommentColour}), c.strings)
            << std::string(c.rows[0].begin(), c.rows[0].end());
}

// In a page's script the same: the section ends at its closing tag and the page goes on.
TEST_F(RegexLiteralPaintTest, ALiteralInAPagesScriptLetsItsClosingTagEndTheSection)
{
    Load("HTML", kHtml, true);
    const TColor tag = kHtml | kTagGroup;
    const std::vector<Segments> painted =
        Paint({u"<script>var r = /'/; x = /\"/g;</script><p>it's</p>", u"<b>x</b>"});
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[0],
              (Segments{Seg("<script", tag), Seg(">", tag), Seg("var", kJs | kGroup), Seg("r", kJs | kText),
                        Seg("=", kJs | kSymbol), Seg("/'/", kScriptStringColour), Seg(";", kJs | kSymbol),
                        Seg("x", kJs | kText), Seg("=", kJs | kSymbol), Seg("/\"/g", kScriptStringColour),
                        Seg(";", kJs | kSymbol), Seg("</script", tag), Seg(">", tag), Seg("<p", tag),
                        Seg(">", tag), Seg("it's", kHtml | kText), Seg("</p", tag), Seg(">", tag)}));
    EXPECT_EQ(painted[1], (Segments{Seg("<b", tag), Seg(">", tag), Seg("x", kHtml | kText), Seg("</b", tag),
                                    Seg(">", tag)}));
}

// A literal cut by a shown tab paints whole across the runs the tab makes.
TEST_F(RegexLiteralPaintTest, ALiteralRunsOnAcrossATabThatEndsARun)
{
    Load("JavaScript");
    memo->SetShowTabs(true);
    EXPECT_EQ(PaintedIn({u"x = /a\t'/; y = 1;", u"z = 2;"}, {kStringColour, kCommentColour}),
              (std::vector<Segments>{{Seg("/a", kStringColour), Seg("'/", kStringColour)}, {}}));
}

} // namespace
