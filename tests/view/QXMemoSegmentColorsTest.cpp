// The colours of painted segments: each syntax kind from its lexer state, braces by depth and
// the highlighted pair, the collapsed region's head, the matching word, log-monitor rules,
// the brace pair of plain rows and the spelling wave.
#include "ViewMemoFixture.h"

#include "platform/FileIO.h"
#include "settings/ColorThemes.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/LexerState.h"
#include "textbuf/MemIni.h"
#include "ui/ThemeColors.h"
#include "view/LineDrawState.h"
#include "view/QXMemoColors.h"

#include "IniText.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bit = TStyleProperties::Bit;

// Reaches the control's view and caret parts, which only the painter and its setters write.
struct ViewAccess : ViewTestMemo {
    static MemoViewState& View(ViewTestMemo& m) { return m; }
    static MemoCaretState& Caret(ViewTestMemo& m) { return m; }
    static MemoDocumentState& Document(ViewTestMemo& m) { return m; }
};

constexpr TColor kTextColor = 0x101010, kBack = 0xF8F8F8, kRowBk = 0xFFFFFF, kLineBk = 0xEEEEEE;

class SegmentColorsTest : public ViewMemoTest {
protected:
    SegmentColorsTest()
    {
        SetClientSize(400, 200);
        memo->SetRightMargin(0);
        memo->SetHighlightLine(false);
        memo->SetHighlightLineBorder(false);
        set.FSyntaxName = u"C";
        set.FTextColor = kTextColor;
        set.FTextColorBK = kBack;
        set.FBkColor = kRowBk;
        set.FLineHighlightColor = kLineBk;
        set.FCommentStyle = {0, 0x00A000, 0xE0FFE0, {fsItalic}};
        set.FLineCommentStyle = {0, 0x00B000, clNone, {}};
        set.FNumberStyle = {0, 0x0000C0, clNone, {}};
        set.FHexNumberStyle = {0, 0x0000D0, clNone, {}};
        set.FCharStyle = {0, 0x00C0C0, clNone, {}};
        set.FStringStyle = {0, 0x00D0D0, clNone, {}};
        set.FSymbolsStyle = {0, 0x303030, clNone, {}};
        set.FSymbolWordsAStyle = {0, 0xA00000, clNone, {}};
        for (TColor c : {TColor{0xC00000}, TColor{0xD00000}}) {
            set.FKeyWords.push_back(std::make_unique<TKeyWord>());
            set.FKeyWords.back()->Color = c;
            set.FKeyWords.back()->ColorBk = clNone;
            set.FKeyWords.back()->Style = {fsBold};
        }
        set.FBraceHighlightColor = 0x80FF80;
        set.FBraceHighlightTextColor = 0x000080;
        set.FBraceHighlightColorE = 0x8080FF;
        set.FBraceHighlightTextColorE = 0x800000;
        memo->Options().FStyles = &set;
        SetRows({u"int a = (b);", u"second row"});
    }

    // The colours one segment of `text` gets at 0-based column `column` of `line`, in `state`.
    zelvo::LineDrawState Colors(const TStyle& state, const std::u16string& text, int line = 0, int column = 0)
    {
        MemoViewState& v = ViewAccess::View(*memo);
        v.FBuffer = text;
        v.FBufferLength = static_cast<int>(text.size());
        S.Styles = memo->Options().FStyles;
        S.State = const_cast<TStyle*>(&state);
        S.Line = line;
        S.Column = column;
        S.RowBk = kRowBk;
        S.Mode = dmScreen;
        memo->SetSegmentColors(S);
        return S;
    }
    static TStyle Kind(std::initializer_list<int> bits, int index = 0, int bracket = -1)
    {
        TStyle s;
        TQXCustomMemo::ClearStyle(s, true);
        for (int b : bits)
            s.Properties.SetValue(b, true);
        s.Properties.Index = static_cast<std::int8_t>(index);
        s.Properties.BracketId = static_cast<std::int8_t>(bracket);
        return s;
    }
    // The font colours of the braces of a symbol run, painted one by one as the tokenizer
    // emits them, from depth 0.
    std::vector<TColor> BraceColors(const std::u16string& braces)
    {
        S = {};
        std::vector<TColor> out;
        const TStyle symbol = Kind({Bit::SymbolSegment}, 2);
        for (std::size_t i = 0; i < braces.size(); ++i)
            out.push_back(Colors(symbol, braces.substr(i, 1), 0, static_cast<int>(i)).SegColor);
        return out;
    }

    TQXCustomMemoStyles set;
    zelvo::LineDrawState S;
};

TEST_F(SegmentColorsTest, EachKindTakesItsStyleColour)
{
    struct Case {
        const char* what;
        TStyle state;
        std::u16string text;
        TColor color;
        TColor back;
    };
    TStyle forcedBlock = Kind({});
    set.FBlocks.push_back(std::make_unique<TBlock>());
    set.FBlocks.back()->Color = 0x123456;
    set.FBlocks.back()->ColorBk = 0x654321;
    forcedBlock.Block.Force = true;
    forcedBlock.Block.Id = 1;
    TStyle stringInComment = Kind({Bit::InComment});
    stringInComment.Block.Id = -2;
    const Case cases[] = {
        {"plain text", Kind({}), u"abc", kTextColor, kBack},
        {"number", Kind({Bit::NumberSegment}), u"12", 0x0000C0, kBack},
        {"hex number", Kind({Bit::HexNumberSegment}), u"0x1F", 0x0000D0, kBack},
        {"first keyword group", Kind({Bit::KeywordSegment}, 0), u"int", 0xC00000, kBack},
        {"second keyword group", Kind({Bit::KeywordSegment}, 1), u"for", 0xD00000, kBack},
        {"a group past the list keeps the colours so far", Kind({Bit::KeywordSegment}, 7), u"x", kTextColor,
         kBack},
        {"symbols", Kind({Bit::SymbolSegment}, 2), u";;", 0x303030, kBack},
        {"symbol words", Kind({Bit::SymbolSegment}, 10), u"->", 0xA00000, kBack},
        {"string text", Kind({}, 1, 1), u"\"text", 0x00D0D0, kBack},
        {"char text", Kind({}, 0, 0), u"'a", 0x00C0C0, kBack},
        {"block comment", Kind({Bit::InComment}), u"/* x", 0x00A000, 0xE0FFE0},
        {"line comment", Kind({Bit::InComment, Bit::InLineComment}), u"// x", 0x00B000, kBack},
        {"string-like block in a comment", stringInComment, u"s", 0x00D0D0, kBack},
        {"forced block", forcedBlock, u"b", 0x123456, 0x654321},
    };
    for (const Case& c : cases) {
        const zelvo::LineDrawState s = Colors(c.state, c.text);
        EXPECT_EQ(s.SegColor, c.color) << c.what;
        EXPECT_EQ(s.SegBk, c.back) << c.what;
    }
    EXPECT_TRUE(Colors(Kind({Bit::KeywordSegment}, 0), u"int").SegStyle.Contains(fsBold));
    EXPECT_TRUE(Colors(stringInComment, u"s").SegStyle.Contains(fsItalic));
}

TEST_F(SegmentColorsTest, LinksTakeTheLinkStyleWithOrWithoutASyntax)
{
    ViewAccess::View(*memo).FUrlStyle = {0, 0xFF0000, clNone, {fsUnderline}};
    const TStyle link = Kind({Bit::UrlSegment});
    EXPECT_EQ(Colors(link, u"http://x").SegColor, 0xFF0000u);
    set.FSyntaxName.clear();
    const zelvo::LineDrawState s = Colors(link, u"http://x");
    EXPECT_EQ(s.SegColor, 0xFF0000u);
    EXPECT_TRUE(s.SegStyle.Contains(fsUnderline));
}

TEST_F(SegmentColorsTest, StyleBackgroundsGiveWayToTheCurrentLine)
{
    S.CurrentLine = true;
    const zelvo::LineDrawState s = Colors(Kind({Bit::InComment}), u"/* x");
    EXPECT_EQ(s.SegColor, 0x00A000u);
    EXPECT_EQ(s.SegBk, kRowBk); // the row's own (current-line) background
}

TEST_F(SegmentColorsTest, MultiColouredBracesFollowTheirDepth)
{
    ViewAccess::View(*memo).FMultiColorBraces = true;
    // Two nested pairs, then a closing parenthesis without an opener.
    EXPECT_EQ(BraceColors(u"(())))"),
              (std::vector<TColor>{0x008CFF, 0xFFBF00, 0xFFBF00, 0x008CFF, 0x0000FF, 0x303030}));
    // At depth 1 the kinds start one colour apart.
    EXPECT_EQ(BraceColors(u"({["), (std::vector<TColor>{0x008CFF, 0xFFBF00, 0x228B22}));
    EXPECT_EQ(BraceColors(u"{"), (std::vector<TColor>{0xFFBF00}));
    // Without the option every brace is a symbol.
    ViewAccess::View(*memo).FMultiColorBraces = false;
    EXPECT_EQ(BraceColors(u"(("), (std::vector<TColor>{0x303030, 0x303030}));
}

TEST_F(SegmentColorsTest, TheHighlightedPairAndABraceWithoutPartner)
{
    const TStyle symbol = Kind({Bit::SymbolSegment}, 2);
    // "(" at column 9 of row 0 pairs with ")" at column 11 (1-based).
    memo->SetMatchingBraces({{9, 0}, 0}, {{11, 0}, 0});
    zelvo::LineDrawState s = Colors(symbol, u"(", 0, 8);
    EXPECT_EQ(s.SegColor, 0x000080u);
    EXPECT_EQ(s.SegBk, 0x80FF80u);
    s = Colors(symbol, u")", 0, 10);
    EXPECT_EQ(s.SegBk, 0x80FF80u);
    // Other braces keep the row's background.
    s = Colors(symbol, u"(", 0, 3);
    EXPECT_EQ(s.SegColor, 0x303030u);
    EXPECT_EQ(s.SegBk, kRowBk);

    // The partner is missing: the error colours.
    memo->SetMatchingBraces({{9, 0}, 0}, {{-1, -1}, 0});
    s = Colors(symbol, u"(", 0, 8);
    EXPECT_EQ(s.SegColor, 0x800000u);
    EXPECT_EQ(s.SegBk, 0x8080FFu);

    // Frame mode: the brace keeps its colour and is framed in the highlight text colour.
    memo->SetMatchingBraces({{9, 0}, 0}, {{11, 0}, 0});
    ViewAccess::View(*memo).FBraceHighlightRectangle = true;
    s = Colors(symbol, u"(", 0, 8);
    EXPECT_TRUE(s.Framed);
    EXPECT_EQ(s.FrameColor, 0x000080u);
    EXPECT_EQ(s.SegColor, 0x303030u);
    ViewAccess::View(*memo).FBraceHighlightRectangle = false;
    ViewAccess::View(*memo).FBraceHighlightBold = true;
    s = Colors(symbol, u"(", 0, 8);
    EXPECT_TRUE(s.SegStyle.Contains(fsBold));
    EXPECT_FALSE(s.Framed);
}

// Inside the fold around the caret the pair takes the highlighted guide's colour; before any
// guide was drawn there is none, and the pair keeps the highlight rather than the row's
// background, on which its highlight text colour could not be read.
TEST_F(SegmentColorsTest, APairInTheCurrentFoldTakesTheGuidesColourOrKeepsTheHighlight)
{
    SetRows({u"f {", u"  a;", u"  b;", u"}"});
    memo->SetHighlightCurrentNode(true);
    ViewAccess::Caret(*memo).FCurFoldStart = 0;
    ViewAccess::Caret(*memo).FCurFoldEnd = 3;
    memo->SetMatchingBraces({{3, 0}, 0}, {{1, 3}, 0});
    const TStyle symbol = Kind({Bit::SymbolSegment}, 2);
    for (TColor guide : {clNone, TColor{0x228B22}}) {
        ViewAccess::View(*memo).FIndentGuideColor = guide;
        const zelvo::LineDrawState s = Colors(symbol, u"}", 3, 0);
        EXPECT_EQ(s.SegColor, 0x000080u);
        EXPECT_EQ(s.SegBk, guide == clNone ? TColor{0x80FF80} : guide);
    }
}

// The highlight's text colour is chosen against the highlight's background: under a
// transparent selection, which shows its own background, the brace keeps its own colour
// (the default theme's white on a pale selection made the pair vanish).
TEST_F(SegmentColorsTest, AHighlightedBraceInATransparentSelectionKeepsItsOwnColour)
{
    set.FSymbols = u"();=";
    SetRows({u"int a = (b);", u"second row"});
    memo->SetMatchingBraces({{9, 0}, 0}, {{11, 0}, 0});
    memo->SetTransparentSelection(true);
    memo->PlaceCaretAndSelection(0, 0, 8, 0, 11, 0);
    zelvo::RecordingSurface canvas(400, 200);
    TStyle state;
    memo->DrawLine(canvas, 0, state, dmScreen);
    std::vector<std::string> braces;
    for (const std::string& l : canvas.Log())
        if (l.find("TextOut") != std::string::npos &&
            (l.find("\"(\"") != std::string::npos || l.find("\")\"") != std::string::npos))
            braces.push_back(l);
    ASSERT_EQ(braces.size(), 2u) << ::testing::PrintToString(canvas.Log());
    for (const std::string& l : braces) {
        EXPECT_EQ(l.find("color=$000080"), std::string::npos) << l;
        EXPECT_NE(l.find("color=$303030"), std::string::npos) << l;
    }
    // Outside the selection the pair keeps the highlight.
    memo->PlaceCaretAndSelection(0, 0, 0, 0, 0, 0);
    zelvo::RecordingSurface plain(400, 200);
    memo->DrawLine(plain, 0, state, dmScreen);
    std::size_t highlighted = 0;
    for (const std::string& l : plain.Log())
        highlighted += l.find("TextOut") != std::string::npos && l.find("color=$000080") != std::string::npos;
    EXPECT_EQ(highlighted, 2u) << ::testing::PrintToString(plain.Log());
}

TEST_F(SegmentColorsTest, ACollapsedRegionHeadShowsAllItsTextInTheRegionColour)
{
    TAttribute* head = memo->Lines()->GetLineAttribute(0);
    head->SetRgn_Begin(true);
    head->SetRgn_Closed(true);
    S.CollapsedHead = true;
    const TStyle keyword = Kind({Bit::KeywordSegment}, 0);
    const zelvo::LineDrawState s = Colors(keyword, u"int");
    EXPECT_EQ(s.SegColor, 0x808080u);
    EXPECT_TRUE(s.SegStyle.Contains(fsBold)); // the kinds still set their font styles
}

TEST_F(SegmentColorsTest, TheMatchingWordIsMarkedOnlyInItsRowsAndItsCase)
{
    MemoViewState& v = ViewAccess::View(*memo);
    v.FHighlightMatchingWord = u"count";
    v.FHighlightMatchingWordStart = 1;
    v.FHighlightMatchingWordEnd = 3;
    v.FHighlightMatchingWordColor = 0x00FFFF;
    EXPECT_EQ(Colors(Kind({}), u"count", 2).SegBk, 0x00FFFFu);
    EXPECT_EQ(Colors(Kind({}), u"Count", 2).SegBk, kBack);
    EXPECT_EQ(Colors(Kind({}), u"counter", 2).SegBk, kBack);
    EXPECT_EQ(Colors(Kind({}), u"count", 0).SegBk, kBack);
}

TEST_F(SegmentColorsTest, TheTagHighlightColoursTheTagPairAndTheStartTagsRest)
{
    MemoViewState& v = ViewAccess::View(*memo);
    v.FInTagHighlightColor = 0x0000AA;
    v.FInTagHighlightColor2 = 0x0000BB;
    // <div class="x"> on row 0 (name at column 1, ">" at 16), </div> on row 2 at column 3.
    ViewAccess::Caret(*memo).FTagPosData = {0, 1, 4, 0, 16, 1, 2, 3, 6};
    struct Case {
        int row, column; // 0-based column of the segment
        TColor back;
    };
    for (const Case c :
         {Case{0, 0, 0x0000AA}, Case{0, 4, 0x0000AA}, Case{0, 6, 0x0000BB}, Case{0, 15, 0x0000AA},
          Case{0, 16, kBack}, Case{1, 0, kBack}, Case{2, 2, 0x0000AA}, Case{2, 8, kBack}}) {
        const zelvo::LineDrawState s = Colors(Kind({}), u"x", c.row, c.column);
        EXPECT_EQ(s.SegBk, c.back) << c.row << "," << c.column;
        EXPECT_EQ(s.TagHighlight, c.back != kBack) << c.row << "," << c.column;
    }
}

// The tag pair's boxes under each shipped theme: every colour the theme gives the text of a
// tag reads on them. The plain theme's blue tags on its light blue box did not.
TEST_F(SegmentColorsTest, TheTagPairsTextReadsOnItsBoxUnderEveryShippedTheme)
{
    MemoViewState& v = ViewAccess::View(*memo);
    // <div class="x"> on row 0: its name at columns 1 to 4, the rest of it from 5.
    ViewAccess::Caret(*memo).FTagPosData = {0, 1, 4, 0, 16, 1, 2, 3, 6};
    for (const std::u16string theme : {u"Windows", u"Zelvo Light", u"Zelvo Dark"}) {
        SCOPED_TRACE(std::string(theme.begin(), theme.end()));
        const auto ini = zelvo::test::IniFrom(u"[VisualThemes]\nActiveTheme=" + theme + u"\n");
        ASSERT_TRUE(zelvo::ImportSyntaxColors(*ini, zelvo::FileNameFromNative(ZELVO_PROGRAM_DATA), theme, u"",
                                              u"", false, u"")
                        .done);
        // A markup highlighter's groups, coloured by the theme.
        TQXCustomMemoStyles themed;
        themed.FSyntaxName = u"XML";
        for (int i = 0; i < 3; ++i) {
            themed.FKeyWords.push_back(std::make_unique<TKeyWord>());
            themed.FTags.push_back(std::make_unique<TKeyWord>());
        }
        zelvo::ReadSyntaxStyles({*ini, {}}, u"XML", themed, nullptr);
        memo->Options().FStyles = &themed;
        const struct {
            const char* what;
            TStyle kind;
        } kinds[] = {
            {"plain", Kind({})},
            {"symbol", Kind({Bit::SymbolSegment}, 2)},
            {"tag symbol", Kind({Bit::SymbolSegment}, 3)},
            {"tag group 1", Kind({Bit::TagSegment}, 0)},
            {"tag group 2", Kind({Bit::TagSegment}, 1)},
            {"tag group 3", Kind({Bit::TagSegment}, 2)},
        };
        const std::pair<TColor, TColor> boxes[] = {
            {themed.FXMLTagHighlightColor1, themed.FXMLTagHighlightColor2},
            {themed.FHTMLTagHighlightColor1, themed.FHTMLTagHighlightColor2},
        };
        for (const auto& [name, rest] : boxes) {
            v.FInTagHighlightColor = name;
            v.FInTagHighlightColor2 = rest;
            for (const auto& k : kinds)
                for (const auto& [column, box] : {std::pair{1, name}, std::pair{6, rest}}) {
                    const zelvo::LineDrawState s = Colors(k.kind, u"x", 0, column);
                    ASSERT_EQ(s.SegBk, ColorToRGB(box)) << k.what;
                    EXPECT_GE(ContrastRatio(s.SegColor, s.SegBk), kReadableContrast)
                        << k.what << " at " << column << ": " << std::hex << s.SegColor << " on " << s.SegBk;
                }
        }
        memo->Options().FStyles = &set;
    }
}

// A text colour that does not read on the box goes towards black, or white on a dark box, no
// further than it must: its hue stays. One that reads, and text outside the box, keep theirs.
TEST_F(SegmentColorsTest, TextOnTheTagPairsBoxChangesOnlyAsFarAsItMust)
{
    MemoViewState& v = ViewAccess::View(*memo);
    ViewAccess::Caret(*memo).FTagPosData = {0, 1, 4, 0, 16, 1, 2, 3, 6};
    const struct {
        const char* name;
        TColor text, box; // BGR
        bool kept;
    } cases[] = {
        {"blue on light blue", 0xFF6600, 0xFFCC99, false},
        {"grey on light blue", 0x808080, 0xFFCC99, false},
        {"light on dark purple", 0x806040, 0x50283C, false},
        {"black on light blue", 0x000000, 0xFFCC99, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set.FTextColor = c.text;
        v.FInTagHighlightColor = c.box;
        const zelvo::LineDrawState in = Colors(Kind({}), u"x", 0, 1);
        EXPECT_EQ(in.SegBk, c.box);
        const double contrast = ContrastRatio(in.SegColor, in.SegBk);
        EXPECT_GE(contrast, kReadableContrast);
        if (c.kept) {
            EXPECT_EQ(in.SegColor, c.text);
        } else {
            EXPECT_LT(contrast, kReadableContrast + 1) << "no further than it must";
            // The channel that led still leads, unless the text was grey.
            const int channels[] = {GetRValue(c.text), GetGValue(c.text), GetBValue(c.text)};
            const int now[] = {GetRValue(in.SegColor), GetGValue(in.SegColor), GetBValue(in.SegColor)};
            const auto lead =
                std::max_element(std::begin(channels), std::end(channels)) - std::begin(channels);
            EXPECT_EQ(*std::max_element(std::begin(now), std::end(now)), now[lead]);
        }
        EXPECT_EQ(Colors(Kind({}), u"x", 1, 0).SegColor, c.text) << "outside the box";
    }
    set.FTextColor = kTextColor;
}

class SegmentPaintTest : public SegmentColorsTest {
protected:
    std::vector<std::string> DrawRow(int line)
    {
        canvas = std::make_unique<zelvo::RecordingSurface>(400, 200);
        TStyle state;
        TQXCustomMemo::ClearStyle(state, true);
        memo->DrawLine(*canvas, line, state, dmScreen);
        endState = state;
        return canvas->Log();
    }
    static std::vector<std::string> Text(const std::vector<std::string>& log)
    {
        std::vector<std::string> out;
        for (const std::string& l : log)
            if (l.rfind("TabbedTextOut", 0) == 0 || l.rfind("TextOut", 0) == 0)
                out.push_back(l);
        return out;
    }
    std::unique_ptr<zelvo::RecordingSurface> canvas;
    TStyle endState;
};

TEST_F(SegmentPaintTest, ALogKeywordAnywhereInTheRowColoursEveryPart)
{
    set.FSyntaxName.clear(); // one plain segment per row
    MemoDocumentState& d = ViewAccess::Document(*memo);
    d.FMonitorLogFileMode = true;
    d.MonitorLogFileOptions.push_back(
        {u"SECOND", {0x0000EE, 0x00EEEE, {}, false, false, false, false, true, false}});
    d.MonitorLogFileOptions.push_back(
        {u"row", {0x00EE00, 0, {fsBold}, true, false, false, true, false, false}});
    SetRows({u"first line", u"second row"});
    for (const std::string& l : Text(DrawRow(0)))
        EXPECT_NE(l.find("color=$101010"), std::string::npos) << l;
    // Both rules match row 1: the later one wins its colour and style, the earlier keeps
    // its background because the later one is transparent.
    const auto text = Text(DrawRow(1));
    ASSERT_FALSE(text.empty());
    for (const std::string& l : text) {
        EXPECT_NE(l.find("color=$00EE00"), std::string::npos) << l;
        EXPECT_NE(l.find("weight=700"), std::string::npos) << l;
    }
    bool filled = false;
    for (const std::string& l : canvas->LogOf("FillRect"))
        filled = filled || l.find("brush=$00EEEE") != std::string::npos;
    EXPECT_TRUE(filled);
}

TEST_F(SegmentPaintTest, PatternLogRulesMatchAndABrokenOneIsReportedOnce)
{
    set.FSyntaxName.clear();
    MemoDocumentState& d = ViewAccess::Document(*memo);
    d.FMonitorLogFileMode = true;
    d.MonitorLogFileOptions.push_back(
        {u"err(or)?\\b", {0x0000EE, 0, {}, false, false, false, true, true, true}});
    d.MonitorLogFileOptions.push_back({u"([", {0x00EE00, 0, {}, false, false, false, true, false, true}});
    int reports = 0;
    memo->Events().OnDebugWrite = [&](TObject*, const std::u16string&, bool) { ++reports; };
    SetRows({u"an ERROR here", u"no errand"});
    for (const std::string& l : Text(DrawRow(0)))
        EXPECT_NE(l.find("color=$0000EE"), std::string::npos) << l;
    for (const std::string& l : Text(DrawRow(1)))
        EXPECT_NE(l.find("color=$101010"), std::string::npos) << l;
    EXPECT_EQ(reports, 1);
}

// A pattern that backtracks without end gives up on its work limit once; from then on the rule
// is skipped, told once to the host, and the other rules still colour.
TEST_F(SegmentPaintTest, AHopelessLogPatternIsSkippedAfterItsFirstFailure)
{
    set.FSyntaxName.clear();
    const TMonitorLogFileOption pattern{0x0000EE, 0, {}, false, false, false, true, false, true};
    const TMonitorLogFileOption keyword{0x00EE00, 0, {}, false, false, false, true, true, false};
    ViewAccess::Document(*memo).MonitorLogFileOptions = {{u"(\\w+\\w+)+$", pattern}, {u"words", keyword}};
    ViewAccess::Document(*memo).FMonitorLogFileMode = true;
    std::vector<std::u16string> told;
    memo->Events().OnLogOutputEvent = [&](TObject*, const std::u16string& s) { told.push_back(s); };
    SetRows({u"wordsxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx!",
             u"more wordsxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx!"});
    for (int pass = 0; pass < 3; ++pass)
        for (int row = 0; row < 2; ++row)
            for (const std::string& l : Text(DrawRow(row)))
                EXPECT_NE(l.find("color=$00EE00"), std::string::npos) << l;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(u"(\\w+\\w+)+$"), std::u16string::npos);
}

// Monitoring a log: the caret goes to the end, the rules come from the host, the document
// becomes read-only and stays so until monitoring ends, and the keyword rows are coloured.
TEST_F(SegmentPaintTest, MonitoringALogPutsTheCaretAtTheEndAndColoursItsKeywordRows)
{
    set.FSyntaxName.clear();
    SetRows({u"started", u"ERROR: disk full", u"stopped"});
    memo->SetTextCursor(0, 0, true);
    int asked = 0;
    std::vector<bool> reported;
    memo->Events().OnGetFollowTailOptions = [&](TObject*, std::vector<TMonitorLogFileRule>& rules) {
        ++asked;
        rules.push_back({u"error", {0x0000EE, 0x00EEEE, {}, false, false, false, false, true, false}});
    };
    memo->Events().OnFollowTail = [&](TObject*, bool on) { reported.push_back(on); };
    ASSERT_TRUE(memo->SetMonitorLogFileMode(true));
    EXPECT_EQ(memo->CurY(), 2);
    EXPECT_EQ(memo->CurX(), 7);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(memo->ReadOnly());
    memo->SetReadOnly(false);
    EXPECT_TRUE(memo->ReadOnly()) << "a monitored log stays read-only";
    for (const std::string& l : Text(DrawRow(1)))
        EXPECT_NE(l.find("color=$0000EE"), std::string::npos) << l;
    for (const std::string& l : Text(DrawRow(0)))
        EXPECT_EQ(l.find("color=$0000EE"), std::string::npos) << l;

    ASSERT_TRUE(memo->SetMonitorLogFileMode(false));
    EXPECT_FALSE(memo->ReadOnly()) << "the state from before monitoring";
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
}

// A modified document is refused: monitoring would show the file, not the edits, and the
// host asks the user before anything is dropped.
TEST_F(SegmentPaintTest, MonitoringRefusesAModifiedDocument)
{
    SetRows({u"log"});
    memo->SetTextCursor(3, 0, true);
    memo->InsertChar(u'!');
    ASSERT_TRUE(memo->Modified());
    EXPECT_FALSE(memo->SetMonitorLogFileMode(true));
    EXPECT_FALSE(memo->MonitorLogFileMode());
    EXPECT_FALSE(memo->ReadOnly());
    EXPECT_EQ(memo->Lines()->Get(0), u"log!");
}

TEST_F(SegmentPaintTest, TheRowLeavesItsEndStateStoredAndValid)
{
    set.FCommentStartA = u"/*";
    set.FCommentEndA = u"*/";
    SetRows({u"a /* open", u"still */ b"});
    DrawRow(0);
    EXPECT_TRUE(endState.Properties.GetValue(Bit::InComment));
    EXPECT_TRUE(memo->Lines()->LineStyleCached(0));
    // Drawn again from any start state, the stored state comes back.
    DrawRow(0);
    EXPECT_TRUE(endState.Properties.GetValue(Bit::InComment));
}

TEST_F(SegmentPaintTest, ARowPaintedFromAGuessedStartLeavesNoValidState)
{
    set.FCommentStartA = u"/*";
    set.FCommentEndA = u"*/";
    SetRows({u"a /* open", u"still open", u"closed */ b"});
    // Row 1 drawn from the cleared state, with row 0 not yet valid: its end state is only a
    // guess and is not stored as valid.
    DrawRow(1);
    EXPECT_FALSE(memo->Lines()->LineStyleCached(1));
    DrawRow(0);
    TStyle state = memo->Lines()->GetLineStyle(0);
    canvas = std::make_unique<zelvo::RecordingSurface>(400, 200);
    memo->DrawLine(*canvas, 1, state, dmScreen);
    EXPECT_TRUE(memo->Lines()->LineStyleCached(1));
    EXPECT_TRUE(state.Properties.GetValue(Bit::InComment));
}

TEST_F(SegmentPaintTest, APlainRowDrawsTheHighlightedBracePairOverItsText)
{
    memo->Options().FStyles = nullptr;
    SetRows({u"f(x)"});
    memo->SetMatchingBraces({{2, 0}, 0}, {{4, 0}, 0});
    const auto log = DrawRow(0);
    // Each brace cell is filled in the highlight background and the brace drawn again in the
    // highlight text colour.
    std::vector<std::string> braces;
    for (const std::string& l : canvas->LogOf("TextOut"))
        braces.push_back(l);
    ASSERT_EQ(braces.size(), 2u);
    EXPECT_NE(braces[0].find("\"(\""), std::string::npos);
    EXPECT_NE(braces[0].find("color=$FFFFFF"), std::string::npos);
    EXPECT_NE(braces[1].find("\")\""), std::string::npos);
    int fills = 0;
    for (const std::string& l : canvas->LogOf("FillRect"))
        fills += l.find("brush=$CC6734") != std::string::npos;
    EXPECT_EQ(fills, 2);

    // A partner that is missing: the error colours.
    memo->SetMatchingBraces({{2, 0}, 0}, {{-1, -1}, 0});
    DrawRow(0);
    const auto error = canvas->LogOf("TextOut");
    ASSERT_EQ(error.size(), 1u);
    EXPECT_NE(error[0].find("color=$000000"), std::string::npos);
}

// Without a highlight background the brace stands on the row's own, and its highlight text
// colour (white by default) would vanish there: it keeps the text's colour, in every mode.
TEST_F(SegmentPaintTest, APlainRowsBraceWithoutHighlightBackgroundKeepsTheTextColour)
{
    memo->Options().FStyles = nullptr;
    SetRows({u"f(x)"});
    memo->ChangeColors([](MemoViewState& v) {
        v.FBraceHighlightColor = clNone;
        v.FBraceHighlightColorE = clNone;
        v.FFontColor = 0x202020;
    });
    struct Case {
        const char* what;
        bool bold, missing;
    };
    for (const Case& c :
         std::vector<Case>{{"plain", false, false}, {"bold", true, false}, {"no partner", false, true}}) {
        memo->ChangeColors([&](MemoViewState& v) { v.FBraceHighlightBold = c.bold; });
        memo->SetMatchingBraces({{2, 0}, 0}, {{c.missing ? -1 : 4, c.missing ? -1 : 0}, 0});
        DrawRow(0);
        const auto braces = canvas->LogOf("TextOut");
        ASSERT_EQ(braces.size(), c.missing ? 1u : 2u) << c.what;
        for (const std::string& l : braces) {
            EXPECT_NE(l.find("color=$202020"), std::string::npos) << c.what << ": " << l;
            EXPECT_EQ(l.find("color=$FFFFFF"), std::string::npos) << c.what << ": " << l;
        }
        int rowFills = 0;
        for (const std::string& l : canvas->LogOf("FillRect"))
            rowFills += l.find("brush=$CC6734") != std::string::npos;
        EXPECT_EQ(rowFills, 0) << c.what;
    }
}

TEST_F(SegmentPaintTest, AMisspelledWordHalfOutOfViewIsUnderlinedFromTheRowsLeftEdge)
{
    SetRows({u"one tpyo here and more text to scroll past the edge of the view"});
    memo->Lines()->GetLineAttribute(0)->SpellList.push_back(TSpellRec{4, 5, -1, -1});
    DrawRow(0);
    auto waves = canvas->LogOf("Polyline");
    ASSERT_EQ(waves.size(), 1u);
    // Cells are 8 pixels wide: "tpyo" spans columns 4..8, x 32..64 from the row's left.
    EXPECT_EQ(waves[0].rfind("Polyline 32,14 ", 0), 0u) << waves[0];

    memo->SetLeftCol(6);
    DrawRow(0);
    waves = canvas->LogOf("Polyline");
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0].rfind("Polyline 0,14 ", 0), 0u) << waves[0];
    // The offsets were measured once and kept with the row.
    TSpellList kept;
    memo->Lines()->GetSpellList(0, kept);
    EXPECT_GE(kept[0].x1, 0);

    // Scrolled past it entirely: no wave.
    memo->SetLeftCol(20);
    DrawRow(0);
    EXPECT_TRUE(canvas->LogOf("Polyline").empty());
}

} // namespace
