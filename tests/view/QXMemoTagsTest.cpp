// The tag pair at the caret in pages and XML documents: the opening tag with its closing tag
// and back, elements a page never closes, server sections; the pair kept while the caret
// moves inside its opening tag and shifted while the user types there; the repaint of the
// pair's rows; the jump to the partner and the selection of a tag or an element.
#include "ViewMemoFixture.h"

#include "HtmlLanguages.h"
#include "MarkedText.h"

#include "syntax/QXSyntax.h"

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zelvo::test::PictureForLog;

std::string Show(const TTagPosData& t)
{
    std::ostringstream out;
    out << "start " << t.StartX << "," << t.StartY << " len " << t.StartLen << "; start end " << t.StartEndX
        << "," << t.StartEndY << " len " << t.StartEndLen << "; end " << t.EndX << "," << t.EndY << " len "
        << t.EndLen;
    return out.str();
}

TTagPosData Pair(int startX, int startY, int startLen, int startEndX, int startEndY, int startEndLen,
                 int endX, int endY, int endLen)
{
    return {startY, startX, startLen, startEndY, startEndX, startEndLen, endY, endX, endLen};
}

class TagMatchTest : public ViewMemoTest {
protected:
    TagMatchTest()
    {
        SetClientSize(600, 300);
        LoadPage();
    }

    void LoadPage()
    {
        pages.Load(*memo);
        memo->Options().FHighlightHTMLTags = true;
        memo->Options().FHighlightXMLTags = false;
    }
    void LoadXml()
    {
        memo->FreeSyntaxStyles();
        memo->SetIsHtml(false);
        TQXSyntax loader;
        loader.LoadStyleFromFile(memo.get(), u"" ZELVO_PROGRAM_DATA "/Syntax/XML.syx", u"XML", 1, u"");
        memo->Options().FHighlightHTMLTags = false;
        memo->Options().FHighlightXMLTags = true;
    }
    // The rows and caret of a picture, placed without the setters so that nothing is searched
    // before the test asks; no pair remembered.
    void Put(std::u16string_view picture)
    {
        const auto marked = zelvo::test::MarkedText::Parse(picture);
        SetRows(marked.rows);
        memo->ClearLineStylesFrom(0);
        if (marked.carets.empty())
            memo->SetTextCursorValues(0, 0);
        else
            memo->SetTextCursorValues(marked.carets.front().col, marked.carets.front().row);
        memo->FindMatchingTags(-1, -1, false); // whatever it finds is forgotten below
        ForgetPair();
    }
    // A picture with the caret, and the pair found from there.
    struct PairCase {
        const char16_t* picture;
        TTagPosData pair;
    };
    void ExpectPairs(const std::vector<PairCase>& cases)
    {
        for (const PairCase& c : cases) {
            Put(c.picture);
            EXPECT_EQ(memo->FindMatchingTags(-1, -1, false), c.pair.StartY >= 0) << PictureForLog(c.picture);
            EXPECT_EQ(Show(Tags()), Show(c.pair)) << PictureForLog(c.picture);
        }
    }
    void ForgetPair()
    {
        const bool html = memo->Options().FHighlightHTMLTags, xml = memo->Options().FHighlightXMLTags;
        memo->Options().FHighlightHTMLTags = memo->Options().FHighlightXMLTags = false;
        memo->FindMatchingTags(-1, -1, false);
        memo->Options().FHighlightHTMLTags = html;
        memo->Options().FHighlightXMLTags = xml;
    }
    const TTagPosData& Tags() const { return memo->CaretState().FTagPosData; }

    zelvo::test::HtmlLanguagesFolder pages;
};

TEST_F(TagMatchTest, TheTagAtTheCaretAndItsPartner)
{
    const std::vector<PairCase> cases = {
        // The inner pair is passed by the depth count.
        {u"<div><div>x</div>|</div>", Pair(1, 0, 3, 5, 0, 1, 18, 0, 6)},
        {u"<div><div>x</div></div|>", Pair(1, 0, 3, 5, 0, 1, 18, 0, 6)},
        {u"<d|iv><div>x</div></div>", Pair(1, 0, 3, 5, 0, 1, 18, 0, 6)},
        {u"<div>|<div>x</div></div>", Pair(6, 0, 3, 10, 0, 1, 12, 0, 6)},
        // A page never closes br: it pairs with itself.
        {u"<p>a<b|r>b</p>", Pair(5, 0, 2, 8, 0, 1, 8, 0, 1)},
        {u"<im|g src=\"a\"/>", Pair(1, 0, 3, 13, 0, 2, 13, 0, 2)},
        {u"<sp|an/>", Pair(1, 0, 4, 6, 0, 2, 6, 0, 2)},
        // A comment and a "<" in an attribute's value leave the depth alone.
        {u"<di|v><!-- <div --><p title=\"a<b\">x</p></div>", Pair(1, 0, 3, 5, 0, 1, 39, 0, 6)},
        // Across rows, an opening tag spanning two.
        {u"<ul\n  class=\"m\">\n  <li>One</li>\n</u|l>", Pair(1, 0, 2, 12, 1, 1, 1, 3, 5)},
        {u"<u|l\n  class=\"m\">\n  <li>One</li>\n</ul>", Pair(1, 0, 2, 12, 1, 1, 1, 3, 5)},
        // Server sections: the start token and its end.
        {u"<?p|hp echo 1; ?>", Pair(1, 0, 4, -1, -1, 0, 15, 0, 2)},
        {u"<?php echo 1; ?|>", Pair(1, 0, 4, -1, -1, 0, 15, 0, 2)},
        {u"<% a %> <% b %|>", Pair(9, 0, 1, -1, -1, 0, 14, 0, 2)},
        {u"<|%= a %>", Pair(1, 0, 2, -1, -1, 0, 7, 0, 2)},
        // No tag: text after a finished tag, a comment, an unclosed element.
        {u"<p>te|xt</p>", TTagPosData{}},
        {u"<!-- <d|iv> -->", TTagPosData{}},
        {u"<d|iv>x", Pair(1, 0, 3, 5, 0, 1, -1, -1, 0)},
    };
    ExpectPairs(cases);
}

// Character data is text up to "]]>": its "<" and ">" neither end the tag before it, nor open,
// close or pair tags of their own.
TEST_F(TagMatchTest, CharacterDataHoldsNoTags)
{
    LoadXml();
    const std::vector<PairCase> cases = {
        {u"<d|iv><!\\[CDATA\\[ a > b </div> <div> \\]\\]></div>", Pair(1, 0, 3, 5, 0, 1, 38, 0, 6)},
        {u"<div><!\\[CDATA\\[ a > b </div> <div> \\]\\]></d|iv>", Pair(1, 0, 3, 5, 0, 1, 38, 0, 6)},
        {u"<d|iv><!\\[CDATA\\[\n</div> > <div>\n\\]\\]></div>", Pair(1, 0, 3, 5, 0, 1, 4, 2, 6)},
        {u"<div><!\\[CDATA\\[\n</div> > <div>\n\\]\\]></di|v>", Pair(1, 0, 3, 5, 0, 1, 4, 2, 6)},
        {u"<div><!\\[CD|ATA\\[ a > b \\]\\]></div>", TTagPosData{}},
        {u"<div><!\\[CDATA\\[ <d|iv> \\]\\]></div>", TTagPosData{}},
    };
    ExpectPairs(cases);
}

TEST_F(TagMatchTest, EachKindOfDocumentPairsItsTagsOnlyWithItsOwnSwitch)
{
    struct Case {
        bool xml, htmlOn, xmlOn, paired;
    };
    for (const Case& c : std::vector<Case>{{false, true, false, true},
                                           {false, false, true, false},
                                           {true, false, true, true},
                                           {true, true, false, false}}) {
        if (c.xml)
            LoadXml();
        else
            LoadPage();
        Put(u"<a><|b>x</b></a>");
        memo->Options().FHighlightHTMLTags = c.htmlOn;
        memo->Options().FHighlightXMLTags = c.xmlOn;
        memo->FindMatchingTags(-1, -1, false);
        EXPECT_EQ(Tags().EndX, c.paired ? 8 : -1) << c.xml << c.htmlOn << c.xmlOn;
        // The selection commands search whatever the switches say.
        memo->FindMatchingTags(-1, -1, true);
        EXPECT_EQ(Tags().EndX, 8) << c.xml << c.htmlOn << c.xmlOn;
        ForgetPair();
    }
}

TEST_F(TagMatchTest, WhileTheCaretStaysInsideTheOpeningTagNothingIsSearched)
{
    Put(u"<d|iv id=\"a\">x</div>");
    ASSERT_TRUE(memo->FindMatchingTags(-1, -1, false));
    ASSERT_EQ(Tags().EndX, 14);
    // The closing tag gone: a search would find none.
    memo->Lines()->Put(0, u"<div id=\"a\">x");
    memo->SetTextCursorValues(8, 0);
    EXPECT_FALSE(memo->FindMatchingTags(-1, -1, false));
    EXPECT_EQ(Tags().EndX, 14) << "the pair is kept";
    memo->SetTextCursorValues(0, 0); // before the "<": searched again
    memo->FindMatchingTags(-1, -1, false);
    EXPECT_EQ(Tags().EndX, -1);
}

TEST_F(TagMatchTest, TypingInsideTheOpeningTagShiftsItsEndAndTheClosingTag)
{
    Put(u"<div i|d=\"a\">x</div>");
    ASSERT_TRUE(memo->FindMatchingTags(-1, -1, false));
    ASSERT_EQ(Show(Tags()), Show(Pair(1, 0, 3, 12, 0, 1, 14, 0, 6)));
    for (char16_t c : std::u16string(u"bc"))
        memo->KeyPress(c);
    EXPECT_EQ(memo->Lines()->Get(0), u"<div ibcd=\"a\">x</div>");
    EXPECT_EQ(Tags().StartEndX, 14);
    EXPECT_EQ(Tags().EndX, 16);
    std::uint16_t back = VK_BACK;
    memo->KeyDown(back, {});
    EXPECT_EQ(Tags().StartEndX, 13);
    EXPECT_EQ(Tags().EndX, 15);
}

TEST_F(TagMatchTest, TheJumpGoesFromATagToItsPartner)
{
    Put(u"<ul>\n  <li>One</li>\n</ul>");
    memo->SetTextCursorValues(2, 0); // on the opening tag's name
    memo->FindMatchingTags(-1, -1, false);
    memo->JumpToMatch();
    EXPECT_EQ(memo->CaretState().FCurY, 2);
    EXPECT_EQ(memo->CaretState().FCurX, 1);
    memo->FindMatchingTags(-1, -1, false);
    memo->JumpToMatch();
    EXPECT_EQ(memo->CaretState().FCurY, 0);
    EXPECT_EQ(memo->CaretState().FCurX, 1);
}

TEST_F(TagMatchTest, TheCheckRepaintsTheRowsOfTheOldAndTheNewPair)
{
    Put(u"<ul>\n  <li>One</li>\n  <li>Two</li>\n</ul>");
    memo->SetTextCursorValues(2, 0);
    host->ClearInvalidated();
    memo->CheckTagsToHighlight();
    EXPECT_EQ(RepaintedRows(), (std::set<int>{0, 3}));
    EXPECT_EQ(memo->CaretState().FTaglines[0], 0);
    EXPECT_EQ(memo->CaretState().FTaglines[1], 3);
    EXPECT_EQ(memo->CaretState().FTaglines[2], -1);
    EXPECT_FALSE(memo->ThreadState().FUpdateCheckTagsToHighlight);
    // To the second item: the list's rows go, its own come.
    memo->SetTextCursorValues(4, 2);
    host->ClearInvalidated();
    memo->CheckTagsToHighlight();
    EXPECT_EQ(RepaintedRows(), (std::set<int>{0, 2, 3}));
    EXPECT_EQ(memo->CaretState().FTaglines[0], 2);
    EXPECT_EQ(memo->CaretState().FTaglines[1], -1);
}

// The commands that select markup: the element or its content (Edit > Select > Tag), and the
// bracket commands, which in markup take the tag under the caret or the element around it.
TEST_F(TagMatchTest, SelectingATagAnElementOrItsContent)
{
    enum Command { Element, Content, Inside, WithBrackets };
    struct Case {
        const char16_t* picture;
        Command command;
        std::u16string selected;
    };
    const std::vector<Case> cases = {
        // An indented block: from its first non-blank character to its last.
        {u"<div>\n  <p>a</p>\n  |<p>b</p>  \n</div>", Content, u"<p>a</p>\r\n  <p>b</p>"},
        {u"<div>\n  <p>a</p>\n  |<p>b</p>\n</div>", Element, u"<div>\r\n  <p>a</p>\r\n  <p>b</p>\r\n</div>"},
        {u"<ul><li>o|ne</li></ul>", Content, u"one"},
        {u"<ul><li>o|ne</li></ul>", Element, u"<li>one</li>"},
        // After a closing tag's ">" the caret stands outside its element.
        {u"<ul><li>one</li>|</ul>", Content, u"<li>one</li>"},
        {u"<ul><li>one</li><br>|</ul>", Element, u"<ul><li>one</li><br></ul>"},
        {u"text| only", Element, u""},
        // A server section has no opening tag's ">": its content starts after its "<?php".
        {u"<div><?php echo |1; ?></div>", Content, u"echo 1;"},
        {u"<div><?php echo |1; ?></div>", Element, u"<?php echo 1; ?>"},
        {u"<div><?php\n  echo |1;\n?></div>", Content, u"echo 1;"},
        // The bracket commands: the tag holding the caret, else the element around it.
        {u"<div i|d=\"a\">x</div>", Inside, u"div id=\"a\""},
        {u"<div i|d=\"a\">x</div>", WithBrackets, u"<div id=\"a\">"},
        {u"<div id=\"a\">x</d|iv>", Inside, u"/div"},
        {u"<div id=\"a\">x</d|iv>", WithBrackets, u"</div>"},
        // In an element's content no tag holds the caret: the element is taken.
        {u"<div id=\"a\">x|y</div>", Inside, u"xy"},
        {u"<div id=\"a\">x|y</div>", WithBrackets, u"<div id=\"a\">xy</div>"},
        {u"<br cl|ass=\"x\">", WithBrackets, u"<br class=\"x\">"},
    };
    for (const Case& c : cases) {
        Put(c.picture);
        memo->CheckTagsToHighlight(); // as the thread asks for it after the caret's move
        if (c.command == Element || c.command == Content)
            memo->AcnSelectTag(c.command == Element);
        else
            memo->AcnSelectBraceEnclosed(c.command == WithBrackets);
        EXPECT_EQ(memo->Selection(), c.selected) << PictureForLog(c.picture) << " " << c.command;
        EXPECT_EQ(memo->CaretState().FTagPosData.StartY, -1) << PictureForLog(c.picture);
        memo->ClearSelection(false);
    }
}

} // namespace
