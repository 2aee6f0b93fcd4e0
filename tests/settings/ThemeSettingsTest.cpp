// The colour-theme keys of the settings file and the catalogue of a theme's elements.
#include "settings/ColorHelpers.h"
#include "settings/ThemeCatalogue.h"
#include "settings/ThemeSettings.h"
#include "textbuf/MemIni.h"

#include "IniText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace zelvo;

// Used for failure messages, where names are ASCII; a unit above 0xFF would lose its upper half.
std::string Narrow(std::u16string_view s)
{
    return std::string(s.begin(), s.end());
}

// Keeps order and duplicates, so a comparison checks the sequence of the rows and a count can
// reveal a repeated one.
std::vector<std::u16string> Names(const std::vector<ThemeElement>& rows)
{
    std::vector<std::u16string> names;
    for (const ThemeElement& e : rows)
        names.push_back(e.name);
    return names;
}

// Returns the first row of that name, which for GutterLine is the elmGutterLine one. The reference
// points into rows, so a temporary catalogue must not be passed if the result is kept.
const ThemeElement& Find(const std::vector<ThemeElement>& rows, std::u16string_view name)
{
    for (const ThemeElement& e : rows)
        if (e.name == name)
            return e;
    throw std::runtime_error("no element " + Narrow(name));
}

TEST(VisualThemes, ASettingsFileWithoutTheSectionGivesTheShippedThemesAndTheWindowsLook)
{
    // With no key at all, everything below is a built-in default.
    const auto ini = test::IniFrom(u"");
    EXPECT_EQ(ReadThemeList(*ini), (std::vector<std::u16string>{u"Windows", u"Zelvo Light", u"Zelvo Dark"}));
    EXPECT_EQ(ActiveThemeName(*ini), u"Windows");
    const ThemeStyles styles = ReadThemeStyles(*ini, u"Windows");
    EXPECT_EQ(styles.style, u"Windows");
    EXPECT_EQ(styles.panelStyle, u"VCLStyle");
    EXPECT_EQ(ActiveColorScheme(*ini), 0);
    // Colour scheme 0 adds no suffix to the section name; other numbers do.
    EXPECT_EQ(ThemeSectionName(*ini), u"Theme_Windows");
}

TEST(VisualThemes, TheListSplitsAtCommasAloneAndDropsOneTrailingComma)
{
    // Just one comma is dropped from the end: "a,," becomes "a,", which still splits into "a" and
    // an empty name. The blank in "Zelvo Dark" does not separate.
    const struct {
        std::u16string value;
        std::vector<std::u16string> themes;
    } cases[] = {
        {u"a,b", {u"a", u"b"}},
        {u"Beta,Alpha,", {u"Beta", u"Alpha"}},
        {u"Zelvo Dark", {u"Zelvo Dark"}},
        {u"a,,", {u"a", u""}},
        {u"", {}}, // emptied by the user: no theme, not the shipped ones
    };
    for (const auto& c : cases) {
        // The key is written even for the empty value. A present but empty key gives no themes,
        // while a missing one gives the shipped list.
        const auto ini = test::IniFrom(u"[VisualThemes]\nThemes=" + c.value + u"\n");
        EXPECT_EQ(ReadThemeList(*ini), c.themes) << Narrow(c.value);
    }
    const auto ini = test::IniFrom(u"");
    WriteThemeList(*ini, {u"Beta", u"Alpha"});
    // The writer adds no trailing comma; the reader accepts the list with or without one.
    EXPECT_EQ(ini->ReadString(u"VisualThemes", u"Themes", u""), u"Beta,Alpha");
}

TEST(VisualThemes, ThemeStylesProfilesAndSections)
{
    // A theme's value holds the style, a comma and the panel style. The three entries have two
    // fields, three and one.
    const auto ini = test::IniFrom(u"[VisualThemes]\nActiveTheme=Zelvo Dark\nActiveColorScheme=2\n"
                                   u"Zelvo Dark=Carbon,VS2012Dark\nOld=Glow,VS2010,Standard\nBare=Glow\n");
    // The section name is built from both active keys: the theme's name, then " #2" for colour
    // scheme 2.
    EXPECT_EQ(ThemeSectionName(*ini), u"Theme_Zelvo Dark #2");
    EXPECT_EQ(ThemeSectionOf(u"a", 0), u"Theme_a");
    EXPECT_EQ(ReadThemeStyles(*ini, u"Zelvo Dark"), (ThemeStyles{u"Carbon", u"VS2012Dark"}));
    // The third field, Standard, is ignored.
    EXPECT_EQ(ReadThemeStyles(*ini, u"Old"), (ThemeStyles{u"Glow", u"VS2010"}));
    // A present key without a second field gives an empty panel style, not the VCLStyle that a
    // missing key gives.
    EXPECT_EQ(ReadThemeStyles(*ini, u"Bare"), (ThemeStyles{u"Glow", u""}));
    WriteThemeStyles(*ini, u"New", {u"Windows", u"VS2005"});
    EXPECT_EQ(ini->ReadString(u"VisualThemes", u"New", u""), u"Windows,VS2005");
}

TEST(VisualThemes, TheSevenTabKeysLiveInTheThemesOwnSection)
{
    // EditorTabFontColor stands in the section of scheme 1 alone. It must not be picked up for T,
    // so the font colour in the expected keys stays at its default.
    const auto ini = test::IniFrom(u"[Theme_T]\nActiveEditorTabColor=1\nCaptureClipboardTabColor=6\n"
                                   u"CaptureClipboardTabColorTo=7\nBoldFontActiveTab=1\n[Theme_T #1]\n"
                                   u"EditorTabFontColor=9\n");
    ThemeTabKeys expected;
    expected.activeTab = 1;
    expected.boldActive = true;
    expected.captureTab = 6;
    expected.captureTabTo = 7;
    EXPECT_EQ(ReadThemeTabKeys(*ini, u"T"), expected);
    // Adds the three keys not set so far, so all seven hold a value of their own and a key that
    // the writer or the reader forgot would break the round trip.
    ThemeTabKeys all = expected;
    all.activeTabTo = 2;
    all.activeFont = 3;
    all.font = 4;
    WriteThemeTabKeys(*ini, u"U", all);
    EXPECT_EQ(ReadThemeTabKeys(*ini, u"U"), all);
    // Writing goes to the plain theme section and must not create one for a colour scheme.
    EXPECT_FALSE(ini->SectionExists(u"Theme_U #1"));
}

TEST(VisualThemes, BraceMarksAreThemeWideAndAHighlighterKeyComesFirst)
{
    // The first flag is the bold text and the last the frame, as the expected values below show.
    const auto ini = test::IniFrom(u"[Theme_T]\nBraceHighlightFramed=1\nPHP_BraceHighlightFramed=0\n"
                                   u"PHP_BraceHighlightBoldText=1\n");
    EXPECT_EQ(ReadBraceMarkFlags(*ini, u"Theme_T", u""), (BraceMarkFlags{false, false, true}));
    // The presence of a highlighter's key decides, not its value: PHP_BraceHighlightFramed=0
    // switches off the frame that the theme switches on. The prefix is passed with its underscore
    // here.
    EXPECT_EQ(ReadBraceMarkFlags(*ini, u"Theme_T", u"PHP_"), (BraceMarkFlags{true, false, false}));
    // CSS_ has no key of its own and falls back to the theme's frame.
    EXPECT_EQ(ReadBraceMarkFlags(*ini, u"Theme_T", u"CSS_"), (BraceMarkFlags{false, false, true}));
}

TEST(VisualThemes, ATransparentSelectionDefaultsToTheWindowsColourOnlyUnderTheWindowsTheme)
{
    // The section name has to match in full. Scheme 2 of the Windows theme already gets the other
    // colour, as the loop below checks.
    EXPECT_EQ(DefaultTransparent(u"Theme_Windows"), RGBColor(203, 245, 188));
    for (std::u16string_view section :
         {u"Theme_Windows #2", u"Theme_Zelvo Dark", u"Theme_SmokeyQuartz Plenk"})
        EXPECT_EQ(DefaultTransparent(section), RGBColor(61, 89, 141)) << Narrow(section);
}

TEST(ColorText, SystemColoursWrittenAsNegativeNumbersReadBackAsThemselves)
{
    // System colours are 0xFF000000 plus an index, read as a signed number: -16777211 is index 5,
    // the window colour. Index 30 (0x1E) is the last one accepted, so -16777185, index 31, gives
    // clNone, as does -16777217, one below the range.
    const struct {
        std::u16string_view text;
        TColor expected;
    } cases[] = {
        {u"-16777211", clWindow},
        {u"-16777216", clSystemColor},
        {u"-16777186", clSystemColor | 0x1E},
        {u"-16777185", clNone}, // past the system colours
        {u"-16777217", clNone},
        {u"-1", clNone},
        {u"#-1", clNone},
        {u"-x", clNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorTextToColor(c.text), c.expected) << Narrow(c.text);
}

TEST(ThemeCatalogue, AllLanguagesListTheFixedRowsTenKeywordsAndFiveBlocksInOrder)
{
    // With no program folder there is no syntax file to read, so the keyword and block rows come
    // from fixed counts of ten and five.
    const std::vector<ThemeElement> rows = ThemeCatalogue(u"/nonexistent", u"");
    std::vector<std::u16string> expected = {u"Default", u"Selection", u"Search",  u"Char",
                                            u"String",  u"Symbol",    u"Comment", u"LineComment",
                                            u"Number",  u"HexNumber", u"Text",    u"URL"};
    // Adding to '0' yields a digit only up to 9, so the tenth name is spelled out.
    for (int i = 1; i <= 10; ++i)
        expected.push_back(u"Keyword" + std::u16string(i == 10 ? u"10" : std::u16string(1, u'0' + i)));
    for (int j = 1; j <= 5; ++j)
        expected.push_back(u"Block" + std::u16string(1, u'0' + j));
    // GutterLine stands here twice on purpose, once for the line and once for the fold nodes.
    for (std::u16string_view n : {u"HTMLAttribute",
                                  u"HTMLAttributeValue",
                                  u"ASPTag",
                                  u"PHPTag",
                                  u"HighlightHTMLTag",
                                  u"HighlightXMLTag",
                                  u"LineHighlight",
                                  u"BraceHighlight",
                                  u"FoldHighlighting",
                                  u"FoldMark",
                                  u"SyncEdit",
                                  u"ControlChar",
                                  u"Gutter",
                                  u"GutterLine",
                                  u"GutterLine",
                                  u"Bookmark",
                                  u"LineChanged",
                                  u"CursorLine",
                                  u"RightMarginLine",
                                  u"DocMapBackground",
                                  u"DocMapPageArea",
                                  u"DiagnosticErrors",
                                  u"DiagnosticWarnings",
                                  u"DiagnosticInformation",
                                  u"DiagnosticHints",
                                  u"HexViewGutter",
                                  u"HexGutterCurrentLine",
                                  u"HexViewHexadecimals",
                                  u"HexViewANSI"})
        expected.emplace_back(n);
    // Comparing the whole vector pins the order and the number of rows, 56, so a new element has
    // to be added here at its place.
    EXPECT_EQ(Names(rows), expected);
    // Captions of the numbered rows come from the language file's generic keys.
    auto lookup = [](std::u16string_view key, std::u16string_view def) {
        // Key 009 gets the generic word and any other key its default.
        return key == u"009" ? std::u16string(u"Keyword") : std::u16string(def);
    };
    // The row's number is put after the generic word, so one language entry serves all the
    // numbered keyword rows.
    EXPECT_EQ(ElementCaption(Find(rows, u"Keyword3"), lookup), u"Keyword3");
    EXPECT_EQ(ElementCaption(Find(rows, u"Block2"), lookup), u"Block2");
    EXPECT_EQ(ElementCaption(Find(rows, u"CursorLine"), lookup), u"Cursor guide");
    // The kinds follow the fixed order of the theme manager's list.
    EXPECT_EQ(Find(rows, u"Selection").kind, elmColorSelection);
    EXPECT_EQ(Find(rows, u"Symbol").kind, elmColorStyleCheckbox);
    EXPECT_EQ(Find(rows, u"HexViewANSI").kind, elmFrontColor);
    // Pins the number of the last kind. A kind inserted before it would shift the numbers and fail
    // here.
    EXPECT_EQ(static_cast<int>(elmCursorLine), 13);
}

TEST(ThemeCatalogue, GutterLineIsListedTwiceAndEachRowWritesItsOwnAttributes)
{
    const std::vector<ThemeElement> rows = ThemeCatalogue(u"/nonexistent", u"");
    // The pointers lead into rows, which must not change while they are in use.
    std::vector<const ThemeElement*> gutterLines;
    for (const ThemeElement& e : rows)
        if (e.name == u"GutterLine")
            gutterLines.push_back(&e);
    // ASSERT rather than EXPECT, because indexes 0 and 1 are used below.
    ASSERT_EQ(gutterLines.size(), 2u);
    // Lists the attributes that a row saves; the lambda after it lists all that it knows, saved or
    // not.
    auto written = [](const ThemeElement& e) {
        std::vector<std::u16string> names;
        for (const ThemeAttribute& a : e.attributes)
            if (a.written)
                names.emplace_back(a.name);
        return names;
    };
    auto read = [](const ThemeElement& e) {
        std::vector<std::u16string> names;
        for (const ThemeAttribute& a : e.attributes)
            names.emplace_back(a.name);
        return names;
    };
    EXPECT_EQ(gutterLines[0]->kind, elmGutterLine);
    // The two rows share one set of keys but save different ones, so storing one row does not
    // overwrite what was edited in the other.
    EXPECT_EQ(written(*gutterLines[0]), (std::vector<std::u16string>{u"Color", u"Type"}));
    EXPECT_EQ(gutterLines[1]->kind, elmGutterFold);
    EXPECT_EQ(written(*gutterLines[1]), (std::vector<std::u16string>{u"NodeType"}));
    // Both rows still have to know the colour and the node type, whichever of the two saves them.
    for (const ThemeElement* e : gutterLines) {
        const std::vector<std::u16string> r = read(*e);
        EXPECT_NE(std::find(r.begin(), r.end(), u"Color"), r.end());
        EXPECT_NE(std::find(r.begin(), r.end(), u"NodeType"), r.end());
    }
    // Both rows resolve from the same GutterLine keys, so they agree on the values.
    const auto ini = test::IniFrom(u"[Theme_T]\nGutterLineColor=5\nGutterLineNodeType=3\n");
    for (const ThemeElement* e : gutterLines) {
        EXPECT_EQ(ResolveThemeValue(*ini, u"Theme_T", u"", *e, u"Color"), 5);
        EXPECT_EQ(ResolveThemeValue(*ini, u"Theme_T", u"", *e, u"NodeType"), 3);
    }
}

TEST(ThemeCatalogue, KeywordTagAndBlockRowsComeFromTheSyntaxFileUserDefinedFirst)
{
    test::TempDir folder;
    // Five keyword groups and two tag groups give Keyword1 to Keyword7. The block numbers skip 3,
    // so block 4 is not reached. SymbolWordsB is named in Options and SymbolWordsA is not.
    folder.Write("Syntax/Mini.syx", "[Options]\nSymbolWordsB=x\n[Keywords]\nk1=a\nk2=b\nk3=c\nk4=d\nk5=e\n"
                                    "[Tags]\nElements=p\nAttributes=q\n[Block]\n1_Name=Tag\n2_Name=Comment\n"
                                    "4_Name=Skipped\n");
    // The same syntax exists twice, with one group in the user's file and two in the shipped one,
    // so the number of keyword rows tells which was read.
    folder.Write("Syntax/User defined/Cpp.syx", "[Keywords]\nStatements=if\n");
    folder.Write("Syntax/Cpp.syx", "[Keywords]\nA=1\nB=2\n");
    const std::u16string root = folder.File16("");
    // The catalogue takes the folder without its trailing separator, hence the cut of the last
    // character.
    const std::vector<ThemeElement> rows = ThemeCatalogue(root.substr(0, root.size() - 1), u"Mini");
    const struct {
        std::u16string_view name, caption;
        TColor colour;
    } expected[] = {
        {u"Keyword1", u"k1", 0xFF0000},
        {u"Keyword2", u"k2", 0x3366FF},
        {u"Keyword3", u"k3", 0xFF6600},
        {u"Keyword4", u"k4", 0x993300},
        {u"Keyword5", u"k5", 0x008000},
        // Tags number on after the keywords and count their colours from 1 again.
        {u"Keyword6", u"Elements", 0xFF0000},
        {u"Keyword7", u"Attributes", 0x3366FF},
        {u"Block1", u"Tag", 0xFF0000},
        {u"Block2", u"Comment", 0x3366FF},
    };
    // An empty file, so the values resolved below are the defaults of the rows.
    const auto ini = test::IniFrom(u"");
    for (const auto& c : expected) {
        const ThemeElement& e = Find(rows, c.name);
        EXPECT_EQ(e.caption, c.caption) << Narrow(c.name);
        EXPECT_EQ(ResolveThemeValue(*ini, u"Theme_T", u"Mini", e, u"Color"), c.colour) << Narrow(c.name);
        EXPECT_EQ(ResolveThemeValue(*ini, u"Theme_T", u"Mini", e, u"ColorBk"), clNone) << Narrow(c.name);
    }
    const std::vector<std::u16string> names = Names(rows);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"Block3"), 0) << "blocks stop at the first gap";
    EXPECT_EQ(std::count(names.begin(), names.end(), u"Keyword8"), 0);
    // A symbol row appears for the word list that the syntax file names, and for no other.
    EXPECT_EQ(std::count(names.begin(), names.end(), u"SymbolWordsB"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"SymbolWordsA"), 0);
    // Keyword2 would come from the shipped file's second group. Its absence shows that the user's
    // file replaces the shipped one and is not merged with it.
    const std::vector<std::u16string> cpp = Names(ThemeCatalogue(root.substr(0, root.size() - 1), u"Cpp"));
    EXPECT_EQ(std::count(cpp.begin(), cpp.end(), u"Keyword1"), 1);
    EXPECT_EQ(std::count(cpp.begin(), cpp.end(), u"Keyword2"), 0) << "the user's own definition counts";
}

TEST(ThemeCatalogue, HighlighterOnlyRowsCompareTheNameWithoutCase)
{
    // The lower-case html and asp have to behave like the usual spelling. The empty highlighter,
    // all languages, lists all the special rows.
    const struct {
        std::u16string_view highlighter;
        bool attribute, xmlTag, asp, php;
    } cases[] = {
        {u"HTML", true, false, false, false}, {u"html", true, false, false, false},
        {u"Cpp", false, false, false, false}, {u"XML", false, true, false, false},
        {u"asp", false, false, true, false},  {u"PHP", false, false, false, true},
        {u"", true, true, true, true},
    };
    for (const auto& c : cases) {
        const std::vector<std::u16string> names = Names(ThemeCatalogue(u"/nonexistent", c.highlighter));
        // Exactly one match counts, so a row listed twice would fail as well as a missing one.
        auto has = [&](std::u16string_view n) { return std::count(names.begin(), names.end(), n) == 1; };
        EXPECT_EQ(has(u"HTMLAttribute"), c.attribute) << Narrow(c.highlighter);
        EXPECT_EQ(has(u"HighlightHTMLTag"), c.attribute) << Narrow(c.highlighter);
        EXPECT_EQ(has(u"HighlightXMLTag"), c.xmlTag) << Narrow(c.highlighter);
        EXPECT_EQ(has(u"ASPTag"), c.asp) << Narrow(c.highlighter);
        EXPECT_EQ(has(u"PHPTag"), c.php) << Narrow(c.highlighter);
    }
}

TEST(ThemeCatalogue, TheHighlighterKeyBeatsTheThemeKeyWhichBeatsTheDefault)
{
    const std::vector<ThemeElement> rows = ThemeCatalogue(u"/nonexistent", u"");
    const ThemeElement& comment = Find(rows, u"Comment");
    // The three files take away one level at a time: the highlighter's key, then the theme's key,
    // then the built-in green. Other_CommentColor belongs to a different highlighter and must not
    // matter.
    const struct {
        std::u16string ini;
        TColor expected;
    } cases[] = {
        {u"[Theme_T]\nS_CommentColor=1\nCommentColor=2\n", 1},
        {u"[Theme_T]\nCommentColor=2\nOther_CommentColor=3\n", 2},
        {u"[Theme_T]\nOther_CommentColor=3\n", 0x008000},
    };
    for (const auto& c : cases) {
        const auto ini = test::IniFrom(c.ini);
        EXPECT_EQ(ResolveThemeValue(*ini, u"Theme_T", u"S", comment, u"Color"), c.expected) << Narrow(c.ini);
    }
    // The hex view's rows have no highlighter keys.
    const auto ini = test::IniFrom(u"[Theme_T]\nS_HexViewANSIColor=7\nStringColor=9\n");
    // S_HexViewANSIColor=7 is passed over. With no theme-wide key of its own the row follows the
    // String colour, hence 9.
    EXPECT_EQ(ResolveThemeValue(*ini, u"Theme_T", u"S", Find(rows, u"HexViewANSI"), u"Color"), 9);
}

TEST(ThemeCatalogue, DefaultsThatFollowTheSectionAndOtherElements)
{
    const std::vector<ThemeElement> rows = ThemeCatalogue(u"/nonexistent", u"");
    // Theme_Dark has a black default background and a Keyword1 colour, and Theme_Windows a white
    // hex gutter. The defaults that depend on other elements are traced to these three keys.
    const auto ini = test::IniFrom(u"[Theme_Dark]\nDefaultColorBk=0\nKeyword1Color=255\n[Theme_Windows]\n"
                                   u"HexViewGutterColorBk=16777215\n");
    // HexViewGutter in Theme_Dark gets 255 from Keyword1Color and 0 from DefaultColorBk. The
    // current line's gutter in Theme_Windows is half the white gutter set above and half 0x808080.
    // FoldHighlighting turns white on the dark background and black on the window colour.
    const struct {
        std::u16string_view section, element, attribute;
        std::int32_t expected;
    } cases[] = {
        {u"Theme_Windows", u"Default", u"ColorBk", clWindow},
        {u"Theme_Windows", u"Selection", u"ColorBkT", RGBColor(203, 245, 188)},
        {u"Theme_Dark", u"Selection", u"ColorBkT", RGBColor(61, 89, 141)},
        {u"Theme_Windows", u"Selection", u"ColorTransparent", 1},
        {u"Theme_Windows", u"FoldMark", u"Color", 0x009933},
        {u"Theme_Windows", u"FoldMark", u"ColorBk", clNone},
        {u"Theme_Dark", u"FoldMark", u"Color", 0x333333},
        {u"Theme_Dark", u"FoldMark", u"ColorBk", 0x66CC66},
        {u"Theme_Dark", u"FoldHighlighting", u"Color", 0xFFFFFF}, // on a dark background
        {u"Theme_Windows", u"FoldHighlighting", u"Color", 0x000000},
        {u"Theme_Windows", u"DocMapBackground", u"ColorBk", MixColors(clWindow, 0xA4A0A0, 90)},
        {u"Theme_Dark", u"HexViewGutter", u"Color", 255},
        {u"Theme_Dark", u"HexViewGutter", u"ColorBk", 0},
        {u"Theme_Windows", u"HexGutterCurrentLine", u"ColorBk", MixColors(0xFFFFFF, 0x808080, 50)},
        {u"Theme_Windows", u"URL", u"Underline", 1},
        {u"Theme_Windows", u"BraceHighlight", u"Underlined", 1},
        {u"Theme_Windows", u"GutterLine", u"Type", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveThemeValue(*ini, c.section, u"", Find(rows, c.element), c.attribute), c.expected)
            << Narrow(c.section) << " " << Narrow(c.element) << Narrow(c.attribute);
    // The percentage is the share of the first colour, and fractions are cut off: 255 * 90 / 100 =
    // 229.5 gives 229, or 0xE5. Half of 255 is 127.5 and gives 0x7F below.
    EXPECT_EQ(MixColors(0xFFFFFF, 0x000000, 90), 0xE5E5E5);
    EXPECT_EQ(MixColors(0x000000, 0xFFFFFF, 50), 0x7F7F7F);
}

TEST(ThemeCatalogue, AGroupPastTheTenthWithoutAColourTakesAnEarlierGroupsKeys)
{
    test::TempDir folder;
    std::string keywords = "[Keywords]\n";
    // Twelve groups, two more than the ten that stand on their own colours.
    for (int i = 1; i <= 12; ++i)
        keywords += "g" + std::to_string(i) + "=x\n";
    folder.Write("Syntax/Twelve.syx", keywords);
    const std::u16string root = folder.File16("");
    const std::vector<ThemeElement> rows = ThemeCatalogue(root.substr(0, root.size() - 1), u"Twelve");
    // Group 3 gets a colour and a style, so the test shows that both are borrowed.
    const auto ini = test::IniFrom(u"[Theme_T]\nKeyword3Color=255\nKeyword3Bold=1\n");
    // Group 12 takes the keys of group 3, nine back, just as group 11 takes those of group 2.
    EXPECT_EQ(ResolveThemeValue(*ini, u"Theme_T", u"Twelve", Find(rows, u"Keyword12"), u"Color"), 255);
    EXPECT_EQ(ResolveThemeValue(*ini, u"Theme_T", u"Twelve", Find(rows, u"Keyword12"), u"Bold"), 1);
    // Group 11 takes group 2's keys, which have none: its default stays.
    EXPECT_EQ(ResolveThemeValue(*ini, u"Theme_T", u"Twelve", Find(rows, u"Keyword11"), u"Color"), 0xFF6600);
    // Group 10 has no key either and shows its own default, the same colour that group 11 falls
    // back to.
    EXPECT_EQ(ResolveThemeValue(*ini, u"Theme_T", u"Twelve", Find(rows, u"Keyword10"), u"Color"), 0xFF6600);
}

TEST(ThemeCatalogue, TheEnglishLanguageFileCaptionsEveryElement)
{
    // The leading u"" makes the joined literal UTF-16, because the folder macro is a plain string
    // literal.
    TMemIniFileW english(u"" ZELVO_PROGRAM_DATA "/Language/eng.ini", TextEncoding::Utf8);
    // A missing entry reads as the empty default and fails, so a new element needs its caption key
    // in the English file too. The message names the element and the key.
    for (const ThemeElement& e : ThemeCatalogue(u"/nonexistent", u""))
        EXPECT_NE(english.ReadString(u"Options Elements", e.captionKey, u""), u"")
            << Narrow(e.name) << " " << Narrow(e.captionKey);
}

} // namespace
