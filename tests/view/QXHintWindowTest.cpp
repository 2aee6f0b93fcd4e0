// The hint window's paint on the recording surface (every character one 8-pixel cell, rows 16
// pixels): the signature with its bold part, the overloads under separator lines, the frame and
// the backgrounds; and its showing through the host.
#include "view/QXHintWindow.h"

#include "platform/HeadlessControlHost.h"
#include "platform/RecordingSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HintWindowTest : public ::testing::Test {
protected:
    HintWindowTest()
    {
        hint.SetBounds(0, 0, 120, 41);
        hint.FColorHeaderBk = RGBColor(200, 200, 255);
        hint.FColorBodyBk = RGBColor(255, 255, 230);
        hint.FColorBodyText = RGBColor(0, 0, 10);
        hint.list = {u"x, y, z"};
    }
    // The texts drawn, each as "x,y "text" weight" (bold ones marked).
    std::vector<std::string> Texts()
    {
        zelvo::RecordingSurface canvas(120, 41);
        hint.Paint(canvas);
        log = canvas.Log();
        std::vector<std::string> texts;
        for (const std::string& line : canvas.LogOf("TextOut")) {
            const std::size_t color = line.find(" color=");
            std::string text = line.substr(8, color - 8);
            if (line.find("weight=700") != std::string::npos)
                text += " bold";
            texts.push_back(text);
        }
        return texts;
    }
    zelvo::HeadlessControlHost host;
    TQXHintWindow hint{host};
    std::vector<std::string> log;
};

TEST_F(HintWindowTest, TheBoldPartAndTheGapsBetweenTheParts)
{
    struct Case {
        const char* name;
        std::u16string part1, part2, part3;
        int active;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"the second parameter bold",
         u"x,",
         u" y,",
         u" z",
         2,
         {"3,3 \"x,\"", "21,3 \" y,\" bold", "47,3 \" z\""}},
        {"an empty first part adds no gap", u"", u"x,", u" y, z", 2, {"3,3 \"x,\" bold", "21,3 \" y, z\""}},
        {"the first part bold", u"x,", u" y,", u" z", 1, {"3,3 \"x,\" bold", "21,3 \" y, z\""}},
        {"the last part bold", u"x,", u" y,", u" z", 3, {"3,3 \"x, y,\"", "45,3 \" z\" bold"}},
        {"all of it bold", u"x,", u" y,", u" z", 0, {"3,3 \"x, y, z\" bold"}},
        {"past the last parameter", u"x, y, z", u"", u"", 4, {"3,3 \"x, y, z\""}},
    };
    for (const Case& c : cases) {
        hint.part1 = c.part1;
        hint.part2 = c.part2;
        hint.part3 = c.part3;
        hint.Active = static_cast<std::uint8_t>(c.active);
        EXPECT_EQ(Texts(), c.texts) << c.name;
    }
}

TEST_F(HintWindowTest, OverloadsShowTheirParametersInGreyUnderASeparator)
{
    hint.list = {u"p", u"g(p, q) const", u"r"};
    hint.part2 = u"p";
    hint.Active = 2;
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    // One row is 16 pixels: the overloads start 20 pixels down.
    EXPECT_EQ(texts[1], "3,22 \"p, q)\"");
    EXPECT_EQ(texts[2], "3,42 \"r\"");
    std::vector<std::string> lines, greys;
    for (const std::string& line : log) {
        if (line.rfind("LineTo", 0) == 0)
            lines.push_back(line.substr(0, line.find(" width")));
        if (line.rfind("TextOut 3,22", 0) == 0 || line.rfind("TextOut 3,42", 0) == 0)
            greys.push_back(line.substr(line.find("color="), 13));
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"LineTo 0,20-120,20 pen=$FFC8C8", "LineTo 0,40-120,40 pen=$FFC8C8"}));
    EXPECT_EQ(greys, (std::vector<std::string>{"color=$505050", "color=$505050"}));
}

TEST_F(HintWindowTest, BackgroundAndFrame)
{
    hint.part2 = u"x";
    hint.Active = 2;
    Texts();
    std::vector<std::string> shapes;
    for (const std::string& line : log)
        if (line.rfind("FillRect", 0) == 0 || line.rfind("FrameRect", 0) == 0)
            shapes.push_back(line);
    EXPECT_EQ(shapes, (std::vector<std::string>{"FillRect 0,0,120,41 brush=$E6FFFF",
                                                "FrameRect 0,0,120,41 brush=$FFC8C8"}));

    // A header and body of lines: the header band in its colour, the body's below it.
    hint.Active = 10;
    hint.FHeaderNr = 3;
    hint.list = {u"a", u"b"};
    Texts();
    EXPECT_EQ(hint.FHeaderNr, 1) << "one line less than the list has";
    std::vector<std::string> fills;
    for (const std::string& line : log)
        if (line.rfind("FillRect", 0) == 0)
            fills.push_back(line);
    EXPECT_EQ(fills, (std::vector<std::string>{"FillRect 0,0,120,20 brush=$FFC8C8",
                                               "FillRect 0,21,120,41 brush=$E6FFFF"}));
    hint.list = {u"a"};
    hint.FHeaderNr = 3;
    Texts();
    EXPECT_EQ(hint.FHeaderNr, 1) << "a single line is the header";
}

// Mode 10: header lines in the header colour, body lines below, and from FCodeStart on the
// code colours on a band that reaches the window's bottom.
TEST_F(HintWindowTest, HeaderBodyAndCodeBandOfALineList)
{
    hint.Active = 10;
    hint.FColorHeaderText = RGBColor(1, 1, 1);
    hint.FColorCodeText = RGBColor(3, 3, 3);
    hint.FColorCodeBk = RGBColor(9, 9, 9);
    hint.list = {u"Head", u"body", u"code", u""};
    hint.FHeaderNr = 1;
    hint.FCodeStart = 2;
    struct Case {
        const char* name;
        bool text;
        std::vector<std::string> texts;
        std::string band;
    };
    const std::vector<Case> cases = {
        // Lines 16 pixels high and 4 apart; the empty last line draws nothing.
        {"lines with gaps",
         false,
         {"3,3 \"Head\"", "3,23 \"body\"", "3,43 \"code\""},
         "FillRect 3,43,120,41"},
        // Running text: no gaps, 2 pixels after the header.
        {"running text", true, {"3,3 \"Head\"", "3,21 \"body\"", "3,37 \"code\""}, "FillRect 3,37,120,41"},
    };
    for (const Case& c : cases) {
        hint.FTextHint = c.text;
        EXPECT_EQ(Texts(), c.texts) << c.name;
        std::vector<std::string> fills, colors;
        for (const std::string& line : log) {
            if (line.rfind("FillRect", 0) == 0)
                fills.push_back(line);
            if (line.rfind("TextOut", 0) == 0)
                colors.push_back(line.substr(line.find("color="), 13));
        }
        ASSERT_EQ(fills.size(), 3u) << c.name;
        EXPECT_EQ(fills[2], c.band + " brush=$090909") << c.name;
        EXPECT_EQ(colors, (std::vector<std::string>{"color=$010101", "color=$0A0000", "color=$030303"}))
            << c.name;
    }

    // A single line with three header lines asked for is one header line.
    hint.list = {u"only"};
    hint.FHeaderNr = 3;
    hint.FCodeStart = -1;
    EXPECT_EQ(Texts(), std::vector<std::string>{"3,3 \"only\""});
    EXPECT_EQ(hint.FHeaderNr, 1);
}

TEST_F(HintWindowTest, ShownMovedAndHiddenThroughTheHost)
{
    EXPECT_FALSE(hint.Visible());
    hint.Show();
    EXPECT_TRUE(host.HintWindowVisible());
    EXPECT_EQ(host.HintWindowBounds(), (TRect{0, 0, 120, 41}));
    hint.SetBounds(10, 20, 50, 30);
    EXPECT_EQ(host.HintWindowBounds(), (TRect{10, 20, 60, 50})) << "a shown window moves at once";
    hint.Invalidate();
    EXPECT_EQ(host.HintWindowPaints(), 1);
    hint.Hide();
    EXPECT_FALSE(hint.Visible());
}

} // namespace
