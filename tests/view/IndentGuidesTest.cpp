// Indent guides on the recording surface (cells 8 x 16, tab size 4: a tab stop every 32
// pixels): the tab-stop guides of a row's indent by level, the guides of blank rows, and the
// highlighted guide of the fold around the caret.
#include "ViewMemoFixture.h"

#include "syntax/QXMemoStyles.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The fold around the caret comes from the caret jobs; the test sets what they leave.
class GuideMemo : public ViewTestMemo {
public:
    using ViewTestMemo::ViewTestMemo;
    void MarkCurrentFold(int head, int end, int headIndent)
    {
        FCurFoldStart = head;
        FCurFoldEnd = end;
        FLines->GetLineAttribute(head)->Indent = headIndent;
    }
};

class IndentGuidesTest : public ViewMemoTest {
protected:
    IndentGuidesTest()
    {
        memo.reset();
        host = std::make_unique<zelvo::HeadlessControlHost>(nullptr);
        guide = new GuideMemo(*host);
        memo.reset(guide);
        memo->FontChanged();
        memo->SetHasLoaded(true);
        SetPlainPaintArea(400, 200);
        memo->SetTabSize(4);
        memo->Options().FStyles = &set;
        memo->Options().FShowIndentLinesDotted = false;
        memo->Options().FIndentLineColor1 = 0x000011;
        memo->Options().FIndentLineColor2 = 0x000022;
        memo->Options().FIndentLineColor3 = 0x000033;
        memo->ChangeColors([](MemoViewState& vs) { vs.FShowIndentLines = true; });
        memo->SetHighlightCurrentNode(false);
    }
    ~IndentGuidesTest() override { memo->Options().FStyles = nullptr; }

    std::vector<std::string> Log(int line)
    {
        zelvo::RecordingSurface canvas(400, 200);
        TStyle state;
        memo->DrawLine(canvas, line, state, dmScreen);
        return canvas.Log();
    }
    struct Stroke {
        int x1, y1, x2, y2;
        std::string pen;
    };
    // The lines drawn on a row, y within the row and x from the text's column 0.
    std::vector<Stroke> Strokes(int line)
    {
        std::vector<Stroke> out;
        for (const std::string& l : Log(line)) {
            if (l.rfind("LineTo ", 0) != 0)
                continue;
            Stroke st{};
            char c = 0;
            std::istringstream in(l.substr(7));
            in >> st.x1 >> c >> st.y1 >> c >> st.x2 >> c >> st.y2;
            st.x1 -= Left();
            st.x2 -= Left();
            st.y1 -= line * 16;
            st.y2 -= line * 16;
            st.pen = l.substr(l.find("pen=") + 4, 7);
            out.push_back(st);
        }
        return out;
    }
    // The vertical lines of a row as "x:colour", left to right.
    std::vector<std::string> Guides(int line)
    {
        std::vector<std::string> out;
        for (const Stroke& st : Strokes(line))
            if (st.x1 == st.x2 && st.y1 == 0 && st.y2 == 16)
                out.push_back(std::to_string(st.x1) + ":" + st.pen);
        return out;
    }
    // The horizontal lines of a row as "x1-x2@y".
    std::vector<std::string> Across(int line)
    {
        std::vector<std::string> out;
        for (const Stroke& st : Strokes(line))
            if (st.y1 == st.y2 && st.x1 != st.x2)
                out.push_back(std::to_string(st.x1) + "-" + std::to_string(st.x2) + "@" +
                              std::to_string(st.y1));
        return out;
    }
    // The row rectangle's left edge: guide x = left + offset.
    int Left() const { return memo->EditorRect(false, 0).Left < 2 ? 0 : memo->EditorRect(false, 0).Left; }

    TQXCustomMemoStyles set;
    GuideMemo* guide = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(IndentGuidesTest, AGuideAtEveryTabStopInsideTheIndentColouredByLevel)
{
    SetRows({u"\t\tx", u"\t\t\t\t\tx", u"        x", u"x", u"      x"});
    EXPECT_EQ(Guides(0), (Lines{"32:$000033"})) << "two stops: one guide, none at the indent itself";
    EXPECT_EQ(Guides(1), (Lines{"32:$000033", "64:$000011", "96:$000022", "128:$000033"}))
        << "levels 0, 1, 2, 3";
    EXPECT_EQ(Guides(2), (Lines{"32:$000033"})) << "spaces count as the tabs do";
    EXPECT_EQ(Guides(3), Lines{});
    EXPECT_EQ(Guides(4), (Lines{"32:$000033"})) << "inside a stop: the stops before it";
}

TEST_F(IndentGuidesTest, ABlankRowContinuesTheGuidesAroundIt)
{
    SetRows({u"\t\tx", u"", u"\t\tx", u"  ", u"\t\t\tx", u"", u"x"});
    EXPECT_EQ(Guides(1), (Lines{"32:$000033"})) << "between two 2T rows: one level less";
    EXPECT_EQ(Guides(3), (Lines{"32:$000033", "64:$000011"})) << "between 2T and 3T: the smaller indent's";
    EXPECT_EQ(Guides(5), Lines{}) << "before a row without indent";
}

TEST_F(IndentGuidesTest, NoGuidesWithAProportionalFontOrWithoutAStyleSet)
{
    SetRows({u"\t\t\tx", u"x"});
    ASSERT_EQ(Guides(0).size(), 2U);
    memo->SetMonospacedFont(false);
    EXPECT_EQ(Guides(0), Lines{});
    memo->SetMonospacedFont(true);
    memo->Options().FStyles = nullptr;
    EXPECT_EQ(Guides(0), Lines{});
}

TEST_F(IndentGuidesTest, DottedGuidesDrawEverySecondPixelRow)
{
    SetRows({u"\t\tx", u"\t\tx", u"x"});
    memo->Options().FShowIndentLinesDotted = true;
    for (const int line : {0, 1}) {
        const Lines strokes = Across(line);
        ASSERT_EQ(strokes.size(), 8U) << line;
        for (std::size_t i = 0; i < strokes.size(); ++i)
            EXPECT_EQ(strokes[i], "30-31@" + std::to_string(2 * i)) << line;
        EXPECT_EQ(Guides(line), Lines{});
    }
}

TEST_F(IndentGuidesTest, TheCurrentFoldsGuideTurnsUnderItsHeadOnlyWithItsEndsShown)
{
    SetRows({u"\tif (x) {", u"\t\ty();", u"\t\tz();", u"\t}", u"x"});
    memo->SetHighlightCurrentNode(true);
    guide->MarkCurrentFold(0, 3, 4);
    memo->Options().FIndentGuideWidth = 2;
    memo->Options().FHighlightCurrentNodeAll = false;
    EXPECT_EQ(Across(0), Lines{}) << "without its ends the head row gets nothing";
    EXPECT_EQ(Guides(0), Lines{});
    // The guide at the head's indent (32, level 0), drawn one pixel left of its column.
    EXPECT_EQ(Guides(1), (Lines{"32:$228B22"}));

    memo->Options().FHighlightCurrentNodeAll = true;
    EXPECT_EQ(Across(0), (Lines{"32-95@15"})) << "a line under the head's text";
    EXPECT_EQ(Guides(0), Lines{});
    EXPECT_EQ(Guides(1), (Lines{"32:$228B22"}));
    EXPECT_EQ(Across(3), (Lines{"32-39@15"})) << "the stub at its end";
}

} // namespace
