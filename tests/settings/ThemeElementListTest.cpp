// The theme manager's element rows: which rows, their captions and resolved attributes, and
// when a row's background is offered and when it belongs to the highlighter.
#include "settings/ThemeElementList.h"

#include "textbuf/MemIni.h"

#include "IniText.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace zelvo;

// Cuts each UTF-16 unit down to one char. That is enough for the ASCII names in the messages;
// other characters would be garbled.
std::string Narrow(std::u16string_view s)
{
    return std::string(s.begin(), s.end());
}

// Translates key 011 alone, so a test can tell a looked-up caption from a default. Other keys give
// their default, or the key itself when the default is empty.
std::u16string Caption(std::u16string_view key, std::u16string_view def)
{
    return key == u"011" ? std::u16string(u"Kommentar") : std::u16string(def.empty() ? key : def);
}

// The program folder does not exist, so no syntax file adds groups and the rows are the built-in
// ones. An empty highlighter means all languages.
std::vector<TListItemEx> Rows(std::u16string text, std::u16string_view highlighter)
{
    const auto ini = test::IniFrom(text);
    return ElementItems(*ini, ThemeCatalogue(u"/nonexistent", highlighter), u"Theme_T", highlighter, Caption);
}

// The kind is needed beside the name because GutterLine has two rows. A missing row throws and so
// fails the test. The result points into rows, which must outlive it.
const TListItemEx& Row(const std::vector<TListItemEx>& rows, std::u16string_view name, TElementType kind)
{
    for (const TListItemEx& r : rows)
        if (r.Name == name && r.ElementType == kind)
            return r;
    throw std::runtime_error("no row " + Narrow(name));
}

TEST(ElementItems, RowsCarryTheCaptionAndTheResolvedAttributesOfEveryKind)
{
    // Keys left out are as much a part of the test as those given: they show the defaults, such as
    // the comment's colour and the selection's window edge.
    const std::vector<TListItemEx> rows = Rows(u"[Theme_T]\n"
                                               u"CommentBold=1\n"
                                               u"SearchColorEnabled=0\n"
                                               u"BraceHighlightFramed=1\n"
                                               u"BraceHighlightUnderlined=0\n"
                                               u"SelectionColorTransparent=0\n"
                                               u"SelectionColorBkT=255\n"
                                               u"SymbolColorBraces=0\n"
                                               u"GutterColorGradient=1\n"
                                               u"GutterLineType=2\n"
                                               u"GutterLineNodeType=7\n"
                                               u"CursorLineType=2\n",
                                               u"");
    const TListItemEx& comment = Row(rows, u"Comment", elmSyntax);
    EXPECT_EQ(comment.Caption, u"Kommentar");
    EXPECT_EQ(comment.Color, 0x008000);
    EXPECT_EQ(comment.ColorBk, clNone);
    EXPECT_TRUE(comment.FontBold);
    EXPECT_FALSE(comment.FontItalic);
    EXPECT_EQ(Row(rows, u"CursorLine", elmCursorLine).Caption, u"Cursor guide") << "the catalogue's default";
    EXPECT_EQ(Row(rows, u"Keyword3", elmSyntax).Caption, u"Keyword3") << "a numbered group caption";
    // This kind keeps its enabled flag in ColorGradient, so SearchColorEnabled=0 arrives there as
    // false.
    EXPECT_FALSE(Row(rows, u"Search", elmColorXX).ColorGradient);
    // The brace row reuses the font flags: FontItalic carries the Framed key and FontUnderline the
    // Underlined key. Code that reads these fields has to look at the kind first.
    const TListItemEx& brace = Row(rows, u"BraceHighlight", elmBraceHighlight);
    EXPECT_FALSE(brace.FontBold);
    EXPECT_TRUE(brace.FontItalic) << "framed";
    EXPECT_FALSE(brace.FontUnderline);
    const TListItemEx& selection = Row(rows, u"Selection", elmColorSelection);
    EXPECT_FALSE(selection.ColorTransparent);
    // Neither WindowEdge nor CtrlChars has a key above, so true is the default of both.
    EXPECT_TRUE(selection.WindowEdge);
    EXPECT_TRUE(selection.CtrlChars);
    EXPECT_EQ(selection.ColorBkT, 255);
    EXPECT_FALSE(Row(rows, u"Symbol", elmColorStyleCheckbox).ColorBraces);
    EXPECT_TRUE(Row(rows, u"Gutter", elmGutter).ColorGradient);
    EXPECT_EQ(Row(rows, u"GutterLine", elmGutterLine).LineStyle, 2);
    // The line type and the node type share the GutterLine name but are shown by different rows,
    // so each is checked on the row of its own kind.
    EXPECT_EQ(Row(rows, u"GutterLine", elmGutterFold).NodeStyle, 7);
    // No key is given for the margin line, so 1 is the default type.
    EXPECT_EQ(Row(rows, u"RightMarginLine", elmMarginLine).LineStyle, 1);
    EXPECT_EQ(Row(rows, u"CursorLine", elmCursorLine).LineStyle, 2);
    for (const TListItemEx& r : rows)
        EXPECT_FALSE(r.Individual) << "all languages: " << Narrow(r.Name);
}

TEST(ElementItems, TheBackgroundIsOfferedForFixedRowsAndOtherwiseWhenItHoldsAColour)
{
    // 536870911 is 0x1FFFFFFF, the VCL's clNone. It shows that Default, a fixed row, keeps its
    // background on offer even without a colour.
    const std::vector<TListItemEx> rows = Rows(u"[Theme_T]\n"
                                               u"CommentColorBk=255\n"
                                               u"DefaultColorBk=536870911\n"
                                               u"GutterLineColorBk=255\n",
                                               u"");
    // Comment is on through its key, while String, of the same kind, has none and is off. Both
    // GutterLine rows stay off although GutterLineColorBk is set: a line has no background to
    // offer.
    const struct {
        std::u16string_view name;
        TElementType kind;
        bool enabled;
    } cases[] = {
        {u"Comment", elmSyntax, true},         {u"String", elmSyntax, false},
        {u"Default", elmBackground, true},     {u"Search", elmColorXX, true},
        {u"HighlightHTMLTag", elmColor, true}, {u"ControlChar", elmColorX, false},
        {u"LineHighlight", elmColor, true},    {u"Bookmark", elmBackground, true},
        {u"GutterLine", elmGutterLine, false}, {u"GutterLine", elmGutterFold, false},
        {u"CursorLine", elmCursorLine, false}, {u"RightMarginLine", elmMarginLine, false},
        {u"HexViewANSI", elmFrontColor, true}, {u"DiagnosticHints", elmBackground, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Row(rows, c.name, c.kind).EnableColorBk, c.enabled) << Narrow(c.name);
}

TEST(ElementItems, ARowIsIndividualWhenTheHighlighterHoldsItsTestedKey)
{
    // The tested key differs by kind. Comment counts by ColorBk, so StringColor alone does not
    // mark String; GutterLine counts by Color, so the margin line's ColorBk does not mark it.
    const std::vector<TListItemEx> rows = Rows(u"[Theme_T]\n"
                                               u"Text_CommentColorBk=255\n"
                                               u"Text_StringColor=255\n"
                                               u"Text_GutterLineColor=255\n"
                                               u"Text_RightMarginLineColorBk=255\n"
                                               u"Text_HexViewANSIColor=255\n"
                                               u"Text_HexViewGutterColorBk=255\n"
                                               u"Text_HexViewGutterColor=255\n"
                                               u"Cpp_NumberColorBk=255\n",
                                               u"Text");
    // Number has a key, but under Cpp_, and the rows were built for Text. HexViewGutter stays
    // unmarked although both of its colours are there with the Text_ prefix.
    const struct {
        std::u16string_view name;
        TElementType kind;
        bool individual;
    } cases[] = {
        {u"Comment", elmSyntax, true},         {u"String", elmSyntax, false},
        {u"Number", elmSyntax, false},         {u"GutterLine", elmGutterLine, true},
        {u"GutterLine", elmGutterFold, true},  {u"RightMarginLine", elmMarginLine, false},
        {u"HexViewANSI", elmFrontColor, true}, {u"HexViewGutter", elmColor, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Row(rows, c.name, c.kind).Individual, c.individual) << Narrow(c.name);
    // The highlighter's value is taken over as well as marked, whereas the hex gutter below keeps
    // its default in spite of Text_HexViewGutterColorBk.
    EXPECT_EQ(Row(rows, u"Comment", elmSyntax).ColorBk, 255);
    EXPECT_EQ(Row(rows, u"HexViewGutter", elmColor).ColorBk, clWindow)
        << "the hex view reads theme-wide keys";
}

} // namespace
