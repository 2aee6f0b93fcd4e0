// Colour values in the text, read with the shipped definitions: the boxes the row painter
// draws behind them (in each syntax's context rules), the reading of the value under a
// position in every notation, and the colour hint with its conversions.
#include "ShippedSyntaxPaint.h"

#include "editor/EditorMessages.h"
#include "settings/ColorValues.h"
#include "settings/HtmlColorNames.h"
#include "view/ColorHintForm.h"
#include "view/QXMemoColors.h"
#include "AsciiText.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A box as the painter drew it: the value's text, the box, its fill and outline, the ink.
struct Box {
    std::string text;
    TRect rect;
    std::string round, pen, fill, ink;
};

std::string Field(const std::string& line, const std::string& key)
{
    const auto at = line.find(key);
    if (at == std::string::npos)
        return {};
    const auto end = line.find(' ', at + key.size());
    return line.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

TRect RectOf(const std::string& text)
{
    TRect r;
    std::sscanf(text.c_str(), "%d,%d,%d,%d", &r.Left, &r.Top, &r.Right, &r.Bottom);
    return r;
}

using zelvo::test::Ascii;

class ColorValuesTest : public ShippedSyntaxPaintTest {
protected:
    ColorValuesTest()
    {
        memo->Events().OnGetHTMLColor = [](TObject*, const std::u16string& name, std::u16string& value) {
            value = zelvo::HtmlColorLookup(name);
        };
        memo->SetHighlightColorValues(true);
    }

    void LoadSet(const std::string& name, bool multiSyntax = false)
    {
        Load(name, kHtml, multiSyntax);
        memo->SetHighlightColorValues(true);
    }

    // The boxes of each row, each row painted from the row scan's state above it.
    std::vector<std::vector<Box>> Boxes(const std::vector<std::u16string>& rows)
    {
        SetRows(rows);
        const std::vector<TStyle> states = ScannedStates();
        std::vector<std::vector<Box>> out;
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            zelvo::RecordingSurface canvas(2000, 200);
            TStyle state = row == 0 ? zelvo::StyleRef::Cleared() : states[static_cast<std::size_t>(row) - 1];
            memo->DrawLine(canvas, row, state, dmScreen);
            std::vector<Box> boxes;
            std::string pen;
            for (const std::string& line : canvas.Log()) {
                if (line.rfind("RoundRect ", 0) == 0) {
                    Box b;
                    const auto parts = line.substr(10);
                    b.rect = RectOf(parts.substr(0, parts.find(' ')));
                    const auto sizeAt = parts.find(' ') + 1;
                    b.round = parts.substr(sizeAt, parts.find(' ', sizeAt) - sizeAt);
                    b.pen = Field(line, "pen=");
                    b.fill = Field(line, "brush=");
                    boxes.push_back(b);
                } else if (line.rfind("TextRect ", 0) == 0 && !boxes.empty() && boxes.back().text.empty() &&
                           line.find(" clipped") != std::string::npos) {
                    const auto open = line.find('"');
                    boxes.back().text = line.substr(open + 1, line.find('"', open + 1) - open - 1);
                    boxes.back().ink = Field(line, "color=");
                }
            }
            out.push_back(boxes);
        }
        return out;
    }

    // The x of a row's column 0 as the painter placed the row's first segment.
    int TextLeft(const std::vector<std::u16string>& rows, int row)
    {
        SetRows(rows);
        zelvo::RecordingSurface canvas(2000, 200);
        TStyle state = zelvo::StyleRef::Cleared();
        memo->DrawLine(canvas, row, state, dmScreen);
        int x = -1;
        std::sscanf(canvas.LogOf("TabbedTextOut").front().c_str(), "TabbedTextOut %d", &x);
        return x;
    }

    // The values the painter reads on a row, as "#rrggbbaa@start-end".
    std::vector<std::string> Values(int row)
    {
        std::vector<std::string> out;
        TStyle state =
            row == 0 ? zelvo::StyleRef::Cleared() : ScannedStates()[static_cast<std::size_t>(row) - 1];
        for (const TColorValueBox& b :
             memo->FindColorValues(row, memo->StylesForState(memo->SyntaxStyles(), state)))
            out.push_back(Ascii(b.Value) + "@" + std::to_string(b.Start) + "-" + std::to_string(b.End));
        return out;
    }
};

// "color: #f00;": one rounded box over the four characters, in red, the value in white.
TEST_F(ColorValuesTest, AHexValueGetsABoxInItsColourWithItsTextInWhite)
{
    LoadSet("CSS");
    const std::vector<std::u16string> rows{u"color: #f00;"};
    const auto boxes = Boxes(rows);
    ASSERT_EQ(boxes[0].size(), 1u);
    const Box& b = boxes[0][0];
    EXPECT_EQ(b.text, "#f00");
    EXPECT_EQ(b.round, "5,5");
    EXPECT_EQ(b.fill, "$0000FF");
    EXPECT_EQ(b.pen, "$0000FF");
    EXPECT_EQ(b.ink, "$FFFFFF");
    // From the cell edge before "#" to two pixels past the one after "0"; the text itself
    // starts a pixel into its cells.
    const int left = TextLeft(rows, 0) - 1;
    EXPECT_EQ(b.rect.Left, left + 7 * 8);
    EXPECT_EQ(b.rect.Right, left + 11 * 8 + 2);
    EXPECT_EQ(b.rect.Top, 1);
    EXPECT_EQ(b.rect.Bottom, 15);
}

TEST_F(ColorValuesTest, TheInkIsBlackOnLightColours)
{
    LoadSet("CSS");
    const auto boxes = Boxes({u"a { color: #ffff00; background: #000080; }"});
    ASSERT_EQ(boxes[0].size(), 2u);
    EXPECT_EQ(boxes[0][0].ink, "$000000");
    EXPECT_EQ(boxes[0][1].ink, "$FFFFFF");
}

// Without ":" on the row, "#" values count only inside a rule's braces.
TEST_F(ColorValuesTest, AValueOnARowWithoutAColonNeedsTheRowToStartInsideBraces)
{
    LoadSet("CSS");
    const auto boxes = Boxes({u"a {", u"  #abcdef", u"}", u"#abcdef"});
    ASSERT_EQ(boxes[1].size(), 1u);
    EXPECT_EQ(boxes[1][0].text, "#abcdef");
    EXPECT_EQ(boxes[1][0].fill, "$EFCDAB");
    EXPECT_TRUE(boxes[3].empty());
}

TEST_F(ColorValuesTest, WhatTheCssRecogniserReads)
{
    LoadSet("CSS");
    struct Case {
        std::u16string row;
        std::vector<std::string> values;
    } cases[] = {
        {u"color: #f00a;", {"#ff0000aa@7-12"}},
        {u"color: #12345;", {}},
        {u"color: #1234567;", {}},
        {u"color: #abcdefab;", {"#abcdefab@7-16"}},
        {u"color: rgb(255, 0, 0);", {"#FF0000@7-21"}},
        {u"color: RGB(0,128,255);", {"#0080FF@7-21"}},
        {u"color: rgba(255, 0, 0, 0.5);", {"#FF000080@7-27"}},
        {u"color: hsl(120, 100%, 50%);", {"#00FF00@7-26"}},
        {u"color: hsla(240, 100%, 50%, 1);", {"#0000FFFF@7-30"}},
        {u"color: hsv(240, 100%, 100%);", {"#0000FF@7-27"}},
        {u"color: hsva(0, 100%, 100%, 0);", {"#FF000000@7-29"}},
        // A hue of a whole turn is red again.
        {u"color: hsv(360, 100%, 100%);", {"#FF0000@7-27"}},
        // Out of range, fractions and missing commas give nothing.
        {u"color: hsv(400, 50%, 50%);", {}},
        {u"color: hsl(0, 101%, 50%);", {}},
        {u"color: rgb(256, 0, 0);", {}},
        {u"color: rgb(1.5, 0, 0);", {}},
        {u"color: rgb(1 2 3);", {}},
        {u"color: rgba(1, 2, 3, 2);", {}},
        {u"color: rgb(1, 2, 3", {}},
        // Empty components default.
        {u"color: rgb(, 255, );", {"#00FF00@7-19"}},
        // Names after the colon; not after a joining character, nor in strings.
        {u"color: red; background: Navy;", {"#ff0000@7-10", "#000080@24-28"}},
        {u"color: x-red; content: \"red\";", {}},
        {u"red: blue;", {"#0000ff@5-9"}},
        // Two values on a row, and one the selector's "#" does not start.
        {u"#main { border: 1px solid #00ff00; }", {"#00ff00@26-33"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ascii(c.row));
        SetRows({c.row});
        EXPECT_EQ(Values(0), c.values);
    }
}

TEST_F(ColorValuesTest, AnOpacityBlendsTheBoxIntoTheRowsBackground)
{
    LoadSet("CSS");
    const auto boxes = Boxes({u"color: rgba(255, 0, 0, 0.5); border: #f00a;"});
    ASSERT_EQ(boxes[0].size(), 2u);
    EXPECT_EQ(boxes[0][0].fill, Hex(BlendColorsAlpha(0x0000FF, clWhite, 128)));
    EXPECT_EQ(boxes[0][0].pen, "$0000FF");
    EXPECT_EQ(boxes[0][1].fill, Hex(BlendColorsAlpha(0x0000FF, clWhite, 0xAA)));
}

// In a page, values count inside tags after "=" or ":", not in quoted attribute values.
TEST_F(ColorValuesTest, APageReadsValuesInItsTagsOnly)
{
    LoadSet("HTML", true);
    struct Case {
        std::u16string row;
        std::vector<std::string> texts;
    } cases[] = {
        {u"<body bgcolor=\"#ff0000\">", {}},
        {u"<body bgcolor=#ff0000>", {"#ff0000"}},
        {u"<p style=\"color:#ff0000\">", {"#ff0000"}},
        {u"<p>color=#ff0000 red</p>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ascii(c.row));
        const auto boxes = Boxes({c.row});
        std::vector<std::string> texts;
        for (const Box& b : boxes[0])
            texts.push_back(b.text);
        EXPECT_EQ(texts, c.texts);
    }
}

// A script's values follow a double quote; apostrophe strings are stepped over.
TEST_F(ColorValuesTest, AScriptsValuesFollowADoubleQuote)
{
    LoadSet("JavaScript");
    SetRows({u"c = \"#00ff00\";", u"c = '#00ff00';", u"c = #00ff00;", u"c = 'rgb(1,2,3)' + rgb(1,2,3);"});
    EXPECT_EQ(Values(0), std::vector<std::string>{"#00ff00@5-12"});
    EXPECT_TRUE(Values(1).empty());
    EXPECT_TRUE(Values(2).empty());
    EXPECT_EQ(Values(3), std::vector<std::string>{"#010203@19-29"});
    const auto boxes = Boxes({u"c = \"#00ff00\";", u"c = '#00ff00';"});
    EXPECT_EQ(boxes[0].size(), 1u);
    EXPECT_TRUE(boxes[1].empty());
}

// Other syntaxes read only the functional notations and "0x" with six digits.
TEST_F(ColorValuesTest, OtherSyntaxesReadFunctionsAndZeroXValues)
{
    LoadSet("PHP");
    SetRows({u"$c = \"#ff0000\"; $d = 0xff0000; $e = 0x12345; $f = rgb(0, 0, 255);"});
    EXPECT_EQ(Values(0), (std::vector<std::string>{"#ff0000@21-29", "#0000FF@50-64"}));
}

TEST_F(ColorValuesTest, NoBoxesWhereTheSelectionReachesIntoAValueOrWhenSwitchedOff)
{
    LoadSet("CSS");
    const std::vector<std::u16string> rows{u"a { color: #f00; border: #00f; }", u"b { color: #0f0; }",
                                           u"c { color: #fff; }"};
    struct Case {
        int sx, sy, ex, ey;
        std::vector<std::size_t> counts;
    } cases[] = {
        {0, 0, 0, 0, {2, 1, 1}},   {12, 0, 14, 0, {1, 1, 1}}, // inside the first value
        {5, 0, 12, 0, {1, 1, 1}},                             // reaching into it
        {11, 0, 15, 0, {1, 1, 1}},                            // covering it
        {0, 0, 11, 0, {2, 1, 1}},                             // up to its start
        {20, 0, 3, 2, {1, 0, 1}},                             // rows inside a longer selection show none
        {26, 0, 12, 2, {1, 0, 0}}, // the first row from inside its second value, the last into its value
        {30, 0, 11, 2, {2, 0, 1}}, // from past the first row's values to the last row's value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sx) + "," + std::to_string(c.sy) + " " + std::to_string(c.ex) + "," +
                     std::to_string(c.ey));
        SetRows(rows);
        memo->SetSelection2(c.sx, c.sy, c.ex, c.ey, false, false);
        const auto boxes = Boxes(rows);
        for (std::size_t r = 0; r < rows.size(); ++r)
            EXPECT_EQ(boxes[r].size(), c.counts[r]) << "row " << r;
    }
    memo->SetSelection2(0, 0, 0, 0, false, false);
    memo->SetHighlightColorValues(false);
    EXPECT_TRUE(Boxes(rows)[0].empty());
}

// A long row full of near-values and unclosed notations is read in one pass.
TEST_F(ColorValuesTest, ALongMalformedRowIsReadQuickly)
{
    LoadSet("CSS");
    std::u16string row = u"a { color: ";
    for (int i = 0; i < 20000; ++i)
        row += u"#12345 rgb(1, 2, #ff ";
    SetRows({row});
    EXPECT_TRUE(Values(0).empty());
    std::u16string hashes(200000, u'#');
    SetRows({hashes});
    EXPECT_TRUE(Values(0).empty());
    std::u16string many = u"x: ";
    for (int i = 0; i < 20000; ++i)
        many += u"#fff ";
    SetRows({many});
    EXPECT_EQ(Values(0).size(), 20000u);
}

// --- the value at a position -------------------------------------------------------------------

TEST_F(ColorValuesTest, AFunctionalNotationIsReadAroundThePosition)
{
    LoadSet("CSS");
    SetRows({u"a { color: rgb(10, 200, 255); }"});
    for (int x : {12, 15, 20, 28}) {
        SCOPED_TRACE(x);
        TColorHintInfo info;
        EXPECT_EQ(memo->GetColorAtXY(x, 0, info), RGBColor(10, 200, 255));
        EXPECT_EQ(info.TypeUnderCursor, clrRGB);
        EXPECT_EQ(info.PosX, 12);
        EXPECT_EQ(info.PosLen, 17);
        EXPECT_EQ(info.PosY, 0);
        EXPECT_TRUE(info.SpaceAfterComma);
        EXPECT_EQ(Ascii(info.HTML_Hex), "#0AC8FF");
        EXPECT_EQ(Ascii(info.HEX_Value), "#0AC8FF");
        EXPECT_EQ(info.RGB_Red, 10);
        EXPECT_EQ(info.Alpha, 255);
    }
    TColorHintInfo info;
    EXPECT_EQ(memo->GetColorAtXY(30, 0, info), clNone);
    EXPECT_EQ(memo->GetColorAtXY(99, 0, info), clNone);
}

TEST_F(ColorValuesTest, WhatTheHintReadsInEachNotation)
{
    LoadSet("CSS");
    struct Case {
        std::u16string row;
        int x;
        TColor colour;
        TColorType type;
        std::string hex, alpha, name;
        int alphaValue;
    } cases[] = {
        {u"color: #f00;", 9, RGBColor(255, 0, 0), clrHTML, "#ff0000", "", "red", 255},
        {u"color: #FF000080;", 10, RGBColor(255, 0, 0), clrHTMLA, "#FF000080", "0.5", "red", 128},
        {u"color: red;", 8, RGBColor(255, 0, 0), clrHTMLName, "#ff0000", "", "red", 255},
        {u"color: Cyan;", 9, RGBColor(0, 255, 255), clrHTMLName, "#00ffff", "", "aqua", 255},
        {u"color: rgba(10,20,30,0.5);", 9, RGBColor(10, 20, 30), clrRGBA, "#0A141E80", "0.5", "", 128},
        {u"color: hsl(0, 100%, 50%);", 9, RGBColor(255, 0, 0), clrHSL, "#FF0000", "", "red", 255},
        {u"color: hsv(240,100,100);", 9, RGBColor(0, 0, 255), clrHSV, "#0000FF", "", "blue", 255},
        {u"color: color(1, 2, 3);", 9, RGBColor(1, 2, 3), clrColor, "#010203", "", "", 255},
        {u"color: #12345;", 9, clNone, clrNone, "", "", "", 255},
        {u"color: hsv(400, 50%, 50%);", 9, clNone, clrNone, "", "", "", 255},
        {u"color: rgb(300, 0, 0);", 9, clNone, clrNone, "", "", "", 255},
        {u"color: rgb(, 0, 0);", 9, clNone, clrNone, "", "", "", 255},
        {u"color: nocolour;", 9, clNone, clrNone, "", "", "", 255},
        // A name before the row's ":" is a property, not a colour.
        {u"red: 1px;", 2, clNone, clrNone, "", "", "", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ascii(c.row));
        SetRows({c.row});
        TColorHintInfo info;
        EXPECT_EQ(memo->GetColorAtXY(c.x, 0, info), c.colour);
        if (c.colour == clNone)
            continue;
        EXPECT_EQ(info.TypeUnderCursor, c.type);
        EXPECT_EQ(Ascii(info.HTML_Hex), c.hex);
        EXPECT_EQ(Ascii(info.RGB_Alpha), c.alpha);
        EXPECT_EQ(Ascii(info.HSL_Alpha), c.alpha);
        EXPECT_EQ(Ascii(info.HTML_Name), c.name);
        EXPECT_EQ(info.Alpha, c.alphaValue);
    }
}

// In a page the "#" values read through the hex prefix, six digits only.
TEST_F(ColorValuesTest, APageReadsSixDigitValuesThroughThePrefix)
{
    LoadSet("HTML");
    SetRows({u"<p bgcolor=\"#0ac8ff\" color=\"#f00\">"});
    TColorHintInfo info;
    EXPECT_EQ(memo->GetColorAtXY(16, 0, info), RGBColor(10, 200, 255));
    EXPECT_EQ(info.TypeUnderCursor, clrRGB);
    EXPECT_EQ(info.PosX, 13);
    EXPECT_EQ(info.PosLen, 7);
    EXPECT_EQ(Ascii(info.HTML_Hex), "#0ac8ff");
    EXPECT_EQ(memo->GetColorAtXY(31, 0, info), clNone);
}

// The hue, saturation and value and lightness of every named colour, against a table that
// Python's colorsys computed (tests/view/data/colour-names-hsv-hsl.txt).
TEST_F(ColorValuesTest, EveryNamedColourReadsItsHsvAndHsl)
{
    LoadSet("CSS");
    std::ifstream file(std::string(ZELVO_TEST_DATA) + "/colour-names-hsv-hsl.txt");
    ASSERT_TRUE(file.good());
    std::map<std::string, std::vector<int>> expected;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string name;
        std::vector<int> v(6);
        in >> name >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5];
        expected[name] = v;
    }
    ASSERT_EQ(expected.size(), 148u);
    for (const zelvo::HtmlColorName& c : zelvo::HtmlColorNames()) {
        const std::string name = Ascii(c.Name);
        SCOPED_TRACE(name);
        SetRows({u"a { color: " + std::u16string(c.Name) + u"; }"});
        TColorHintInfo info;
        ASSERT_NE(memo->GetColorAtXY(13, 0, info), clNone);
        EXPECT_EQ(info.TypeUnderCursor, clrHTMLName);
        EXPECT_EQ(Ascii(info.HTML_Hex), Ascii(c.Value));
        EXPECT_EQ((std::vector<int>{info.HSV_Hue, info.HSV_Sat, info.HSV_Val, info.HSL_Hue, info.HSL_Sat,
                                    info.HSL_Lum}),
                  expected[name]);
    }
}

// --- the hint ---------------------------------------------------------------------------------

class ColorHintTest : public ColorValuesTest {
protected:
    ColorHintTest()
    {
        SetClientSize(800, 300);
        host->SetFocus();
        LoadSet("CSS");
    }

    // The pointer rests on character `column` (0-based) of row `line`; the hint's timer fires.
    void RestOn(int column, int line)
    {
        const TRect cell = memo->CharRect(column, line);
        const int x = cell.Left + 3, y = cell.Top + 5;
        TMessage move{WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0};
        memo->WndProc(move);
        host->SetCursorClientPos({x, y});
        memo->OnColorHintTimer();
    }

    TColorHintForm& Hint()
    {
        EXPECT_NE(memo->ColorHint(), nullptr);
        return *memo->ColorHint();
    }

    void Click(const TColorHintLabel& label) { Hint().MouseUp(label.Bounds.Left + 1, label.Bounds.Top + 1); }

    // The pointer where it rested (RestOn) and the hint's window, in client pixels.
    TPoint Rest() const { return host->CursorClientPos(); }
    TRect HintBounds() const { return host->ColorHintBounds(); }

    // The pointer moves from where it rests towards `to` in steps of 3 pixels, each step a
    // move over the text, until it reaches `to` or the hint's window, which takes the moves
    // over it. The point it stopped at; `shownAll` tells whether the hint stayed after each
    // step.
    TPoint StepTowards(TPoint to, bool& shownAll)
    {
        const TPoint from = Rest();
        const int steps = std::max({std::abs(to.X - from.X), std::abs(to.Y - from.Y), 3}) / 3;
        shownAll = true;
        TPoint p = from;
        for (int i = 1; i <= steps; ++i) {
            p = {from.X + (to.X - from.X) * i / steps, from.Y + (to.Y - from.Y) * i / steps};
            if (host->ColorHintVisible() && HintBounds().Contains(p.X, p.Y))
                return p;
            host->SetCursorClientPos(p);
            TMessage move{WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y), 0};
            memo->WndProc(move);
            shownAll = shownAll && host->ColorHintVisible();
        }
        return p;
    }
};

// A move of the pointer over the text starts the hint's wait anew; a press ends it.
TEST_F(ColorHintTest, ThePointersMovesStartTheHintsTimer)
{
    SetRows({u"color: red;"});
    zelvo::Timer& timer = *memo->Timers().FColorHintTimer;
    EXPECT_EQ(timer.Interval(), 800);
    const TRect cell = memo->CharRect(8, 0);
    TMessage move{WM_MOUSEMOVE, 0, MAKELPARAM(cell.Left + 3, cell.Top + 5), 0};
    memo->WndProc(move);
    EXPECT_TRUE(timer.Enabled());
    host->SetCursorClientPos({cell.Left + 3, cell.Top + 5});
    timer.Fire();
    EXPECT_FALSE(timer.Enabled());
    EXPECT_TRUE(host->ColorHintVisible());
    TMessage press{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.Left + 3, cell.Top + 5), 0};
    memo->WndProc(press);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_FALSE(host->ColorHintVisible());
}

TEST_F(ColorHintTest, TheHintWritesTheColourInTheOtherNotations)
{
    struct Case {
        std::u16string row;
        std::string rgb, hsv, hsl, web, name, dec;
        bool rgbRegular, webRegular, nameRegular;
    } cases[] = {
        {u"color: rgb(10, 20, 30);", "rgb(10, 20, 30)", "hsv(210, 67%, 12%)", "hsl(210, 50%, 8%)", "#0a141e",
         "", std::to_string(RGBColor(10, 20, 30)), true, false, false},
        {u"color: rgb(10,20,30);", "rgb(10,20,30)", "hsv(210,67%,12%)", "hsl(210,50%,8%)", "#0a141e", "",
         std::to_string(RGBColor(10, 20, 30)), true, false, false},
        {u"color: red;", "rgb(255,0,0)", "hsv(0,100%,100%)", "hsl(0,100%,50%)", "#ff0000", "red", "255",
         false, false, true},
        {u"color: #FF0000;", "rgb(255,0,0)", "hsv(0,100%,100%)", "hsl(0,100%,50%)", "#ff0000", "red", "255",
         false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ascii(c.row));
        SetRows({c.row});
        memo->HideColorHint();
        RestOn(9, 0);
        ASSERT_TRUE(host->ColorHintVisible());
        TColorHintForm& h = Hint();
        EXPECT_EQ(Ascii(h.lblRGB.Caption), c.rgb);
        EXPECT_EQ(Ascii(h.lblHSV.Caption), c.hsv);
        EXPECT_EQ(Ascii(h.lblHSL.Caption), c.hsl);
        EXPECT_EQ(Ascii(h.lblWeb.Caption), c.web);
        EXPECT_EQ(Ascii(h.lblHTMLName.Caption), c.name);
        EXPECT_EQ(Ascii(h.lblDec.Caption), c.dec);
        EXPECT_EQ(h.lblRGB.Underlined, !c.rgbRegular);
        EXPECT_EQ(h.lblWeb.Underlined, !c.webRegular);
        EXPECT_EQ(h.lblHTMLName.Underlined, !c.nameRegular);
        EXPECT_TRUE(h.lblHSV.Underlined);
        EXPECT_FALSE(h.lblDec.Underlined);
        EXPECT_EQ(h.SwatchColor, memo->ColorHintInfo().Color);
    }
}

TEST_F(ColorHintTest, AnOpacityBlendsTheSwatchAndTheNotationsCarryIt)
{
    SetRows({u"color: rgba(10, 20, 30, 0.5);"});
    RestOn(9, 0);
    ASSERT_TRUE(host->ColorHintVisible());
    TColorHintForm& h = Hint();
    EXPECT_EQ(h.SwatchColor,
              BlendColorsAlpha(RGBColor(10, 20, 30), ColorToRGB(memo->ViewState().FBkColor), 128));
    EXPECT_EQ(Ascii(h.lblRGB.Caption), "rgba(10, 20, 30, 0.5)");
    EXPECT_EQ(Ascii(h.lblHSV.Caption), "hsva(210, 67%, 12%, 0.5)");
    EXPECT_EQ(Ascii(h.lblHSL.Caption), "hsla(210, 50%, 8%, 0.5)");
    EXPECT_FALSE(h.lblRGB.Underlined);
    // The window is wide enough for its longest notation (8 pixels a character here).
    EXPECT_EQ(host->ColorHintBounds().Width(), 72 + 24 * 8 + 8);

    // Eight digits: every notation stays clickable.
    memo->HideColorHint();
    SetRows({u"color: #ff000080;"});
    RestOn(9, 0);
    ASSERT_TRUE(host->ColorHintVisible());
    for (const TColorHintLabel* l : {&h.lblWeb, &h.lblHTMLName, &h.lblRGB, &h.lblHSV, &h.lblHSL})
        EXPECT_TRUE(l->Underlined);
    EXPECT_EQ(Ascii(h.lblRGB.Caption), "rgba(255,0,0,0.5)");
}

TEST_F(ColorHintTest, NothingShowsWithAButtonHeldOffAValueOrWithTheHintOff)
{
    SetRows({u"color: red; width: 1px;"});
    host->PressKey(VK_LBUTTON);
    RestOn(8, 0);
    EXPECT_FALSE(host->ColorHintVisible());
    host->ReleaseKey(VK_LBUTTON);
    RestOn(15, 0);
    EXPECT_FALSE(host->ColorHintVisible());
    memo->Options().FEnableColorHint = false;
    RestOn(8, 0);
    EXPECT_FALSE(host->ColorHintVisible());
    memo->Options().FEnableColorHint = true;
    RestOn(8, 0);
    EXPECT_TRUE(host->ColorHintVisible());
    // Below the value's row, two pixels down.
    const TRect cell = memo->CharRect(8, 0);
    EXPECT_EQ(host->ColorHintBounds().Top, cell.Bottom + 2);
    EXPECT_EQ(host->ColorHintBounds().Left, cell.Left + 3 - 50);
    EXPECT_EQ(host->ColorHintBounds().Width(), 216);
    EXPECT_EQ(host->ColorHintBounds().Height(), 108);
}

// Below the value's row, as the parameter hint opens, so the row and the one above stay
// readable; a window at the bottom of the screen has it above the row; near a side it keeps
// inside the screen.
TEST_F(ColorHintTest, TheHintStaysOnTheScreen)
{
    SetRows({u"color: red; background: blue;", u"color: green;"});
    const TRect first = memo->CharRect(8, 0), second = memo->CharRect(8, 1);
    struct Case {
        const char* name;
        TRect screen; // in the editor's client coordinates
        int line;
        int top, left;
    };
    const int wide = 4000;
    const std::vector<Case> cases = {
        {"room below", {-wide, -wide, wide, wide}, 1, second.Bottom + 2, second.Left + 3 - 50},
        {"room below the first row",
         {-wide, first.Top - 20, wide, wide},
         0,
         first.Bottom + 2,
         first.Left + 3 - 50},
        {"the screen's bottom below the second row",
         {-wide, -wide, wide, second.Bottom + 50},
         1,
         second.Top - 108 - 2,
         second.Left + 3 - 50},
        {"the screen's left edge", {first.Left, -wide, wide, wide}, 0, first.Bottom + 2, first.Left},
        {"the screen's right edge",
         {-wide, -wide, first.Left + 100, wide},
         0,
         first.Bottom + 2,
         first.Left + 100 - 216},
    };
    for (const Case& c : cases) {
        host->SetScreenWorkArea(c.screen);
        host->HideColorHint();
        RestOn(8, c.line);
        ASSERT_TRUE(host->ColorHintVisible()) << c.name;
        const TRect& b = host->ColorHintBounds();
        EXPECT_EQ(b.Top, c.top) << c.name;
        EXPECT_EQ(b.Left, c.left) << c.name;
        EXPECT_EQ(b.Width(), 216) << c.name;
        EXPECT_EQ(b.Height(), 108) << c.name;
        EXPECT_GE(b.Top, c.screen.Top) << c.name;
        EXPECT_LE(b.Right, c.screen.Right) << c.name;
    }
}

// The hint opens beside the value's row, not over it: the pointer crosses the rest of the row
// and a gap on its way to a notation, at whatever speed, and the hint waits for it there.
TEST_F(ColorHintTest, AMoveFromTheValueToTheHintKeepsItForTheClick)
{
    struct Case {
        const char* name;
        std::u16string row;
        int column;
        bool screenEndsBelow; // no room below the row: the hint stands above it
        TColorHintLabel TColorHintForm::*label;
    };
    const std::vector<Case> cases = {
        {"down and right to the hsl notation", u"a { color: #ff8000; }", 13, false, &TColorHintForm::lblHSL},
        {"down and right to the colour name", u"a { color: #ff0000; }", 17, false,
         &TColorHintForm::lblHTMLName},
        {"down and left to the web notation", u"a { color: rgb(255, 128, 0); }", 13, false,
         &TColorHintForm::lblWeb},
        {"up to the rgb notation of a hint above the row", u"a { color: #ff8000; }", 13, true,
         &TColorHintForm::lblRGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows({u"a { width: 10px; }", u"a { margin: 0; }", u"a { padding: 0; }", u"a { top: 1px; }", c.row,
                 u"a { left: 1px; }", u"a { right: 1px; }", u"a { bottom: 1px; }", u"a { border: 0; }",
                 u"a { outline: 0; }"});
        const TRect value = memo->CharRect(c.column, 4);
        const int wide = 4000;
        host->SetScreenWorkArea({-wide, -wide, wide, c.screenEndsBelow ? value.Bottom + 50 : wide});
        host->HideColorHint();
        RestOn(c.column, 4);
        ASSERT_TRUE(host->ColorHintVisible());
        EXPECT_EQ(HintBounds().Top > value.Top, !c.screenEndsBelow);
        const TColorHintLabel& label = Hint().*c.label;
        ASSERT_TRUE(label.Underlined);
        const std::u16string caption = label.Caption;
        const TPoint target{HintBounds().Left + label.Bounds.Left + 2,
                            HintBounds().Top + label.Bounds.Top + 2};
        bool shownAll = false;
        const TPoint reached = StepTowards(target, shownAll);
        EXPECT_TRUE(shownAll);
        ASSERT_TRUE(host->ColorHintVisible());
        ASSERT_TRUE(HintBounds().Contains(reached.X, reached.Y));
        // On the window the pointer goes on to the label and clicks it.
        Hint().MouseMove(reached.X - HintBounds().Left, reached.Y - HintBounds().Top);
        Hint().MouseMove(label.Bounds.Left + 2, label.Bounds.Top + 2);
        Click(label);
        EXPECT_FALSE(host->ColorHintVisible());
        const std::u16string converted = c.row.substr(0, 11) + caption + c.row.substr(c.row.find(u';'));
        EXPECT_EQ(Ascii(memo->Lines()->View(4)), Ascii(converted));
    }
}

// A move that leaves the value on any other way puts the hint away, so that the text under
// the pointer can be read and a colour there can show its own; so does a rest short of the
// hint, which answers the rest as any other.
TEST_F(ColorHintTest, AMoveAwayFromTheValueOrARestShortOfTheHintPutsItAway)
{
    struct Case {
        const char* name;
        TPoint (*target)(TPoint rest, const TRect& value, const TRect& hint);
        bool rests; // the pointer rests at the target and the hint's timer fires
    };
    const std::vector<Case> cases = {
        {"up to the row above",
         [](TPoint rest, const TRect& value, const TRect&) {
             return TPoint{rest.X, value.Top - 4};
         },
         false},
        {"left along the row",
         [](TPoint rest, const TRect&, const TRect& hint) {
             return TPoint{hint.Left - 10, rest.Y};
         },
         false},
        {"right along the row",
         [](TPoint rest, const TRect&, const TRect& hint) {
             return TPoint{hint.Right + 10, rest.Y};
         },
         false},
        {"a rest in the gap beside the value",
         [](TPoint, const TRect& value, const TRect& hint) {
             return TPoint{value.Right + 20, hint.Top - 1};
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows({u"a { width: 10px; }", u"a { color: #ff8000; }", u"a { left: 1px; }", u"a { right: 1px; }",
                 u"a { bottom: 1px; }", u"a { border: 0; }", u"a { outline: 0; }", u"a { top: 0; }"});
        host->HideColorHint();
        RestOn(13, 1);
        ASSERT_TRUE(host->ColorHintVisible());
        const TRect value = memo->CharRect(11, 1);
        const TRect cells{value.Left, value.Top, memo->CharRect(18, 1).Left, value.Bottom};
        const TPoint target = c.target(Rest(), cells, HintBounds());
        ASSERT_FALSE(HintBounds().Contains(target.X, target.Y));
        bool shownAll = false;
        const TPoint reached = StepTowards(target, shownAll);
        EXPECT_EQ(reached, target);
        if (c.rests) {
            EXPECT_TRUE(shownAll) << "the gap lies on the way to the hint";
            memo->OnColorHintTimer();
        }
        EXPECT_FALSE(host->ColorHintVisible());
    }
}

TEST_F(ColorHintTest, ANotationClickedReplacesTheValueAsOneUndoStep)
{
    SetRows({u"a { color: #ff0000; }"});
    RestOn(13, 0);
    ASSERT_TRUE(host->ColorHintVisible());
    EXPECT_EQ(memo->ColorHintInfo().PosX, 12);
    EXPECT_EQ(memo->ColorHintInfo().PosLen, 7);
    Click(Hint().lblRGB);
    EXPECT_FALSE(host->ColorHintVisible());
    EXPECT_EQ(Ascii(memo->Lines()->View(0)), "a { color: rgb(255,0,0); }");
    memo->Undo();
    EXPECT_EQ(Ascii(memo->Lines()->View(0)), "a { color: #ff0000; }");

    // The notation the value is in, and the decimal number, do nothing.
    RestOn(13, 0);
    Click(Hint().lblWeb);
    Click(Hint().lblDec);
    EXPECT_EQ(Ascii(memo->Lines()->View(0)), "a { color: #ff0000; }");
    EXPECT_TRUE(host->ColorHintVisible());
    Click(Hint().lblHTMLName);
    EXPECT_EQ(Ascii(memo->Lines()->View(0)), "a { color: red; }");
}

// Extra carets and a column block do not take the conversion: only the value changes.
TEST_F(ColorHintTest, AConversionWritesTheValueAloneInAnyMode)
{
    for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode == 0 ? "carets" : "column block");
        SetRows({u"a { color: #ff0000; }", u"b { color: #00ff00; }"});
        if (mode == 0) {
            memo->AddMultiCursorPos(0, 1, 0, 1, 0, 1, false);
            memo->AddMultiCursorPos(0, 0, 0, 0, 0, 0, false);
        } else {
            memo->SetColumnMode(true);
            memo->SetSelection2(0, 0, 2, 1, false, false);
        }
        RestOn(13, 0);
        ASSERT_TRUE(host->ColorHintVisible());
        Click(Hint().lblHSL);
        EXPECT_EQ(Ascii(memo->Lines()->View(0)), "a { color: hsl(0,100%,50%); }");
        EXPECT_EQ(Ascii(memo->Lines()->View(1)), "b { color: #00ff00; }");
        EXPECT_FALSE(memo->ColumnMode());
        EXPECT_FALSE(memo->MultiCaretsActive());
        memo->Undo();
        EXPECT_EQ(Ascii(memo->Lines()->View(0)), "a { color: #ff0000; }");
    }
}

TEST_F(ColorHintTest, TheSwatchSelectsTheValueForTheColourDialog)
{
    SetRows({u"a { color: rgb(1, 2, 3); }"});
    int dialogs = 0;
    memo->Events().OnShowColorDialog = [&](TObject* sender) {
        EXPECT_EQ(sender, memo.get());
        ++dialogs;
    };
    RestOn(14, 0);
    ASSERT_TRUE(host->ColorHintVisible());
    const TRect swatch = Hint().SwatchRect();
    Hint().MouseMove(swatch.Left + 30, swatch.Bottom - 5);
    EXPECT_TRUE(Hint().Image1Visible);
    EXPECT_EQ(Hint().SwatchPenWidth, 2);
    Hint().MouseUp(swatch.Left + 30, swatch.Bottom - 5);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(host->ColorHintVisible());
    EXPECT_EQ(Ascii(memo->Selection()), "rgb(1, 2, 3)");
    EXPECT_EQ(memo->CurX(), 23);
    EXPECT_EQ(memo->CurY(), 0);
}

TEST_F(ColorHintTest, AKeyGoesToTheTextAndClosesTheHint)
{
    SetRows({u"a { color: red; }"});
    memo->SetCursor(0, 0, true);
    RestOn(12, 0);
    ASSERT_TRUE(host->ColorHintVisible());
    Hint().KeyPress(u'x');
    Hint().KeyUp('X');
    EXPECT_FALSE(host->ColorHintVisible());
    EXPECT_EQ(Ascii(memo->Lines()->View(0)), "xa { color: red; }");
    // A key the editor itself receives closes it too.
    RestOn(13, 0);
    ASSERT_TRUE(host->ColorHintVisible());
    TMessage key{WM_KEYDOWN, VK_RIGHT, 0, 0};
    memo->WndProc(key);
    EXPECT_FALSE(host->ColorHintVisible());
}

TEST_F(ColorHintTest, OnlyClickableLabelsLightUpAndLeavingTheWindowHidesIt)
{
    SetRows({u"a { color: red; }"});
    RestOn(12, 0);
    TColorHintForm& h = Hint();
    ASSERT_TRUE(host->ColorHintVisible());
    h.MouseMove(h.lblRGB.Bounds.Left + 1, h.lblRGB.Bounds.Top + 1);
    EXPECT_EQ(h.lblRGB.FontColor, h.FHighlightText);
    h.MouseMove(h.lblHTMLName.Bounds.Left + 1, h.lblHTMLName.Bounds.Top + 1);
    EXPECT_EQ(h.lblRGB.FontColor, h.FText);
    EXPECT_EQ(h.lblHTMLName.FontColor, h.FText); // the notation the value is in
    h.MouseMove(h.lblDec.Bounds.Left + 1, h.lblDec.Bounds.Top + 1);
    EXPECT_EQ(h.lblDec.FontColor, h.FText);
    h.MouseLeave();
    EXPECT_FALSE(host->ColorHintVisible());
}

TEST_F(ColorHintTest, TheWindowPaintsItsSwatchAndLabels)
{
    SetRows({u"a { color: red; }"});
    RestOn(12, 0);
    zelvo::RecordingSurface canvas(216, 108);
    memo->ColorHintPaint(canvas);
    const auto rects = canvas.LogOf("Rectangle");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NE(rects[1].find("brush=$0000FF"), std::string::npos);
    std::vector<std::string> texts;
    for (const std::string& line : canvas.LogOf("TextOut"))
        texts.push_back(line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1));
    EXPECT_EQ(texts, (std::vector<std::string>{"#ff0000", "red", "rgb(255,0,0)", "hsv(0,100%,100%)",
                                               "hsl(0,100%,50%)", "255"}));
}

// A style sheet's value and a smart-highlight mark in a map 200 pixels wide (a 4-pixel map
// font, characters 2 pixels wide) beside a window of pixel-sized cells: row 0 holds
// "color: #ff0000;", row 1 "ab x ab" with its first "ab" selected, so its second one is marked.
class MapOverlaysTest : public ColorValuesTest {
protected:
    MapOverlaysTest()
    {
        static zelvo::RecordingSurfaceFactory pixelCells([] {
            zelvo::RecordingMetrics m;
            m.pixelFonts = true;
            return m;
        }());
        Create(&pixelCells);
        memo->Events().OnGetHTMLColor = [](TObject*, const std::u16string& name, std::u16string& value) {
            value = zelvo::HtmlColorLookup(name);
        };
        SetPlainPaintArea(600, 400);
        LoadSet("CSS");
        memo->SetDocumentMapWidth(200);
        memo->SetShowDocumentMap(true);
        memo->Options().FSmartHighlightOptions = {true, false, false};
        SetRows({u"color: #ff0000;", u"ab x ab"});
        memo->PlaceCaretAndSelection(2, 1, 0, 1, 2, 1);
        memo->ExpandSelection(false, false, false, true);
        zelvo::RecordingSurface screen(600, 400);
        memo->Paint(screen);
    }
    // On a surface that drew both rows with characters cw pixels wide: the value's box and the
    // mark stand over their characters, from one pixel before them as on the screen.
    static void ExpectOverTheirText(const zelvo::RecordingSurface& surface, int cw)
    {
        std::map<int, int> rowLeft; // y -> x where the row's text starts
        for (const std::string& line : surface.LogOf("TabbedTextOut")) {
            int x = 0, y = 0;
            std::sscanf(line.c_str(), "TabbedTextOut %d,%d", &x, &y);
            if (!rowLeft.count(y))
                rowLeft[y] = x;
        }
        ASSERT_EQ(rowLeft.size(), 2u);
        const int row0 = rowLeft.begin()->second, row1 = std::next(rowLeft.begin())->second;
        const std::vector<std::string> boxes = surface.LogOf("RoundRect");
        ASSERT_EQ(boxes.size(), 1u);
        const TRect box = RectOf(boxes[0].substr(10));
        EXPECT_EQ(box.Left, row0 - 1 + 7 * cw) << boxes[0];
        EXPECT_EQ(box.Right, row0 - 1 + 14 * cw + 2) << boxes[0];
        // The mark on the second "ab" of the second row, its text over the row's.
        bool marked = false;
        for (const std::string& line : surface.LogOf("TextRect")) {
            if (line.find("\"ab\"") == std::string::npos)
                continue;
            const TRect mark = RectOf(line.substr(9));
            EXPECT_EQ(mark.Left, row1 - 1 + 5 * cw) << line;
            EXPECT_EQ(mark.Right, row1 - 1 + 7 * cw + 1) << line;
            marked = true;
        }
        EXPECT_TRUE(marked);
    }
};

// The map draws its rows in a font of its own: a value's box and a smart-highlight mark lie
// over their miniature characters, not where the full-size row has them.
TEST_F(MapOverlaysTest, InTheMapBoxesAndMarksLieOverTheirMiniatureText)
{
    ASSERT_EQ(memo->CaretState().FAutoHighlightWordString, u"ab");
    const int cw = memo->ViewState().FDocumentMapInfo.CharWidth;
    ASSERT_EQ(cw, 2);
    ExpectOverTheirText(*static_cast<const zelvo::RecordingSurface*>(memo->DocumentMapImage()), cw);
}

// The map's preview draws its rows in a readable font of its own: a value's box and a
// smart-highlight mark stand over the preview's characters, so that the preview reads as the
// rows do; they were placed from the preview's edge and wrote their text beside the row's
// ("background-color: #00#00ff00").
TEST_F(MapOverlaysTest, InTheMapPreviewBoxesAndMarksLieOverTheirText)
{
    memo->UpdateDocumentMapPreview((memo->DocumentMapLeft() + memo->DocumentMapRight()) / 2,
                                   memo->DocumentMapTop() + 1);
    ASSERT_EQ(memo->DocumentMapPreviewLine(), 0);
    zelvo::RecordingSurface preview(300, 80);
    memo->DocumentMapPreviewPaint(preview, {0, 0, 300, 80});
    preview.SetFont(memo->DocumentMapPreviewFont());
    const int cw = preview.TextWidth(u"W");
    ASSERT_GT(cw, 0);
    ExpectOverTheirText(preview, cw);
}

} // namespace
