// The theme's colours into style sets and editors, and the colour arithmetic beside them.
#include "ui/ThemeColors.h"

#include "editor/MemoOptions.h"
#include "editor/MemoSettingsRole.h"
#include "editor/MemoSyntaxState.h"
#include "editor/MemoThreadState.h"
#include "platform/HeadlessControlHost.h"
#include "platform/RecordingSurface.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/MemIni.h"
#include "view/MemoGutterState.h"
#include "view/MemoViewState.h"

#include "EditorProbe.h"
#include "IniText.h"
#include "TempDir.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace zelvo;

using zelvo::test::Ascii;

// A set with the given numbers of keyword groups, tag groups and blocks.
std::unique_ptr<TQXCustomMemoStyles> SetWith(int keywords, int tags, int blocks)
{
    // The entries are blank. Their position is what matters: ReadSyntaxStyles numbers the groups
    // from 1, so the element at index 11 is Keyword12.
    auto set = std::make_unique<TQXCustomMemoStyles>();
    for (int i = 0; i < keywords; ++i)
        set->FKeyWords.push_back(std::make_unique<TKeyWord>());
    for (int i = 0; i < tags; ++i)
        set->FTags.push_back(std::make_unique<TKeyWord>());
    for (int i = 0; i < blocks; ++i)
        set->FBlocks.push_back(std::make_unique<TBlock>());
    return set;
}

// Colours are 0xBBGGRR, so 0x0000FF is red. The percentage becomes a weight out of 255, halves
// going to the even number, and each channel is second + floor((first - second) * weight / 256).
// At 90 percent the weight is 230: red gives floor(229.1) = 229 = 0xE5, and blue gives 255 +
// floor(-229.1) = 25 = 0x19. The division by 256 is why 100 percent ends at 0xFE and not at 0xFF.
TEST(ColorHelpers, MixColorsWeighsTheFirstColourByPercent)
{
    const struct {
        TColor first, second;
        std::uint8_t percent;
        TColor expected;
    } cases[] = {
        {0x0000FF, 0xFF0000, 100, 0x0000FE}, // within one step of the first
        {0x0000FF, 0xFF0000, 0, 0xFF0000},
        {0x0000FF, 0xFF0000, 50, 0x7F007F}, // weight 128; a negative share rounds towards minus infinity
        {0x0000FF, 0xFF0000, 90, 0x1900E5}, // weight 230: 229.5 rounds to the even neighbour
        {clWindow, 0xA4A0A0, 80, 0xECEBEB}, // a system colour is resolved first
    };
    for (const auto& c : cases)
        EXPECT_EQ(MixColors(c.first, c.second, c.percent), c.expected) << c.percent;
}

// Hue, saturation and lightness run on a scale to 240. For 0xCC6633 the channels are red 51, green
// 102 and blue 204: lightness is half of the scale, 120, saturation 0.6 * 240 = 144, and hue
// 0.6111 * 240, rounded to 147. The way back divides the hue by 239, which turns it slightly too
// far, so coloured values may return a few steps off. Greys have no saturation and come back
// exactly.
TEST(ColorHelpers, HSL240ConvertsBothWaysWithTheDivisorOf239OnTheWayBack)
{
    const struct {
        TColor color;
        int h, s, l;
        TColor back; // the colour the HSL values give again
    } cases[] = {
        {0x0000FF, 0, 240, 120, 0x0000FF},
        {0x808080, 0, 0, 120, 0x808080},
        {0xFFFFFF, 0, 0, 240, 0xFFFFFF},
        {0x000000, 0, 0, 0, 0x000000},
        {0x008000, 80, 240, 60, 0x018000},
        {0xFF0000, 160, 240, 120, 0xFF0004}, // hue 160 of 239 is a little past pure blue
        {0xCC6633, 147, 144, 120, 0xCC6233},
    };
    for (const auto& c : cases) {
        std::uint8_t h = 0, s = 0, l = 0;
        ColorToHSL240(c.color, h, s, l);
        EXPECT_EQ(h, c.h) << std::hex << c.color;
        EXPECT_EQ(s, c.s) << std::hex << c.color;
        EXPECT_EQ(l, c.l) << std::hex << c.color;
        // The rounded values just computed are fed back, not the table's, so the round trip is
        // that of real callers.
        EXPECT_EQ(HSL240ToColor(h, s, l), c.back) << std::hex << c.color;
    }
}

// Pure red has lightness 120. Taking 60 away leaves 60, which is 0x000080. Taking or adding 200
// leaves the scale on either side, at -80 and 320, and must stop at black and white; 320 cut down
// to a byte would be 64, a dark red.
TEST(ColorHelpers, DarkenAndLightenMoveTheLightnessAndLightenSaturatesToWhite)
{
    EXPECT_EQ(DarkenColor(0x0000FF, 60), 0x000080);
    EXPECT_EQ(DarkenColor(0x0000FF, 200), 0x000000);
    EXPECT_EQ(LightenColor(0x0000FF, 200), 0xFFFFFF);
}

// Six digits after "#" are red, green, blue and are swapped into the 0xBBGGRR order, so "#123456"
// becomes 0x563412. A shorter text such as "#12" is read as a plain hexadecimal number without the
// swap, as is one after "$". Negative numbers mean no colour, and text that is not a number throws
// instead of yielding a default.
TEST(ColorHelpers, ColorTextToColorReadsHashColoursNoColourAndNumbers)
{
    const struct {
        std::u16string_view text;
        TColor expected;
    } cases[] = {
        {u"#FF0000", 0x0000FF}, {u"#123456", 0x563412}, {u"#12", 0x12},     {u"#-1", clNone},
        {u"-5", clNone},        {u"255", 255},          {u"$FF00", 0xFF00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorTextToColor(c.text), c.expected) << Ascii(c.text);
    for (std::u16string_view bad : {u"red", u"", u"#GG0000"})
        EXPECT_THROW(ColorTextToColor(bad), std::invalid_argument) << Ascii(bad);
}

// Forty pixels in four bands give steps of ten, and each rectangle reaches one pixel past its
// band, under the next one. Band i has the red value 255 * i / 4, that is 0, 0x40, 0x80 and 0xBF,
// so the end colour itself is not painted.
TEST(ColorHelpers, DrawGradientPaintsOneBandPerStep)
{
    RecordingSurface canvas(100, 20);
    DrawGradient(canvas, 0x000000, 0x0000FF, true, {0, 0, 40, 10}, 4);
    const std::vector<std::string> expected = {
        "Rectangle 0,0,11,10 pen=$000000 brush=$000000", "Rectangle 10,0,21,10 pen=$000040 brush=$000040",
        "Rectangle 20,0,31,10 pen=$000080 brush=$000080", "Rectangle 30,0,41,10 pen=$0000BF brush=$0000BF"};
    EXPECT_EQ(canvas.LogOf("Rectangle"), expected);
    canvas.ClearLog();
    // Here the bands run from top to bottom, so the extra pixel is at the lower edge: 11 instead
    // of 10.
    DrawGradient(canvas, 0x000000, 0x0000FF, false, {0, 0, 40, 10}, 0); // no bands counts as one
    EXPECT_EQ(canvas.LogOf("Rectangle"),
              std::vector<std::string>{"Rectangle 0,0,40,11 pen=$000000 brush=$000000"});
}

// Only the section named exactly "Theme_Windows" has the light green selection; even its own
// second scheme gets the blue that the other names share.
TEST(ThemeDefaults, TransparentSelectionAndFoldHighlightDefaults)
{
    const struct {
        std::u16string_view section;
        TColor expected;
    } transparent[] = {
        {u"Theme_Windows", RGBColor(203, 245, 188)},
        {u"Theme_Windows #2", RGBColor(61, 89, 141)},
        // Style themes of other programs have no colour of their own here.
        {u"Theme_SmokeyQuartz Plenk", RGBColor(61, 89, 141)},
        {u"Theme_Windows 11 Light", RGBColor(61, 89, 141)},
        {u"Theme_Glossy", RGBColor(61, 89, 141)},
    };
    for (const auto& c : transparent)
        EXPECT_EQ(DefaultTransparent(c.section), c.expected) << Ascii(c.section);
    // The fold colours must stand out from the background, so it is judged dark or light: grey 127
    // still counts as dark and gets white and silver, grey 128 gets black and grey. clWindow has
    // to be resolved before it is judged, and comes out light.
    const struct {
        TColor background;
        TColor first, second;
    } folds[] = {
        {RGBColor(127, 127, 127), 0xFFFFFF, 0xC0C0C0},
        {RGBColor(128, 128, 128), 0x000000, 0x808080},
        {clWindow, 0x000000, 0x808080},
    };
    for (const auto& c : folds) {
        EXPECT_EQ(GetDefaultThemeColor(u"", u"FoldHighlighting1", c.background), c.first);
        EXPECT_EQ(GetDefaultThemeColor(u"", u"FoldHighlighting2", c.background), c.second);
    }
    // A key without a built-in theme default gives clNone, which leaves the choice to the caller.
    EXPECT_EQ(GetDefaultThemeColor(u"", u"Comment", 0), clNone);
}

// The section name is "Theme_" and the active theme, with " #2" added for the second scheme. In
// the row with that scheme no section of the full name exists, yet nothing is imported, because
// [Theme_Windows] is there. The import is asked for by the bare theme name.
TEST(ThemeSection, TheActiveThemeAndSchemeNameTheSectionAndAMissingOneIsImportedOnce)
{
    const struct {
        std::u16string ini;
        std::u16string section;
        std::u16string imported; // empty: no import asked
    } cases[] = {
        {u"", u"Theme_Windows", u"Windows"},
        {u"[VisualThemes]\nActiveTheme=Windows\nActiveColorScheme=2\n[Theme_Windows]\nAuthor=x\n",
         u"Theme_Windows #2", u""},
        {u"[VisualThemes]\nActiveTheme=Glossy\n", u"Theme_Glossy", u"Glossy"},
        // The active theme's own section is filled (from its file, else the fallback's); the
        // fallback theme's section is never the one written.
        {u"[VisualThemes]\nActiveTheme=Mine\n[Theme_Windows]\nCommentColor=255\n", u"Theme_Mine", u"Mine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Ascii(c.ini));
        const auto ini = test::IniFrom(c.ini);
        EXPECT_EQ(ThemeSectionName(*ini), c.section);
        std::vector<std::u16string> imports;
        // This import only records the request and fills nothing, so the settings stay as the row
        // gives them.
        EnsureThemeSection({*ini, [&](std::u16string_view theme) { imports.emplace_back(theme); }});
        EXPECT_EQ(imports, c.imported.empty() ? std::vector<std::u16string>{} : std::vector{c.imported});
    }
}

// The active theme Foo has no file, so the colours come from Windows.xml but are stored under
// Theme_Foo. The value of 255 put into Theme_Windows beforehand is the tripwire: the file's
// comment colour is another one, so an import into the wrong section would change it.
TEST(ThemeSection, AMissingActiveSectionIsFilledOnceFromTheFallbackFileAndTheFallbacksSectionIsLeftAlone)
{
    test::TempDir folder;
    folder.Write("Syntax color themes/Windows.xml",
                 "<ColorTheme author='w'><Comment color='#0000FF'/><Default backgroundcolor='-16777211'/>"
                 "</ColorTheme>");
    const std::u16string settings = folder.File16("Zelvo.ini");
    TMemIniFileW ini(settings);
    ini.WriteString(u"VisualThemes", u"ActiveTheme", u"Foo");
    ini.WriteString(u"Theme_Windows", u"CommentColor", u"255");
    int imports = 0;
    // The ten characters cut off are the separator and "Zelvo.ini", which leaves the settings
    // folder.
    const ImportSyntaxColorsFn fill = ThemeFileImport(ini, settings.substr(0, settings.size() - 10));
    const ThemeSource source{ini, [&](std::u16string_view theme) {
                                 ++imports;
                                 fill(theme);
                             }};
    // The second round finds the section filled and must read the same colours without another
    // import.
    for (int colouring = 0; colouring < 2; ++colouring) {
        auto set = SetWith(0, 0, 0);
        ReadSyntaxStyles(source, u"Cpp", *set, nullptr);
        // The file's "#0000FF" is blue in web order, which is 0xFF0000 as a TColor.
        EXPECT_EQ(set->FCommentStyle.TextColor, 0xFF0000) << colouring;
        // The system colour of the file's background comes back as itself, not as black.
        EXPECT_EQ(set->FBkColor, clWindow) << colouring;
    }
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(ini.ReadInteger(u"Theme_Windows", u"CommentColor", 0), 255);
    EXPECT_EQ(ini.ReadString(u"Theme_Foo", u"Author", u""), u"w");
    // A second reader on the same path sees what is on disk, so the import has saved the settings
    // and not just changed them in memory.
    TMemIniFileW written(settings);
    EXPECT_EQ(written.ReadInteger(u"Theme_Foo", u"CommentColor", 0), 0xFF0000);
    EXPECT_EQ(written.ReadInteger(u"Theme_Windows", u"CommentColor", 0), 255);
}

// WriteString changes the settings in memory only, so a file on disk could come from nothing but
// an import that saved them. With no section to read, the comment colour is the built-in green.
TEST(ThemeSection, WithoutAnyThemeFileNothingIsImportedOrWritten)
{
    test::TempDir folder;
    const std::u16string settings = folder.File16("Zelvo.ini");
    TMemIniFileW ini(settings);
    ini.WriteString(u"VisualThemes", u"ActiveTheme", u"Foo");
    auto set = SetWith(0, 0, 0);
    ReadSyntaxStyles({ini, ThemeFileImport(ini, settings.substr(0, settings.size() - 10))}, u"Cpp", *set,
                     nullptr);
    EXPECT_FALSE(ini.SectionExists(u"Theme_Foo"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("Zelvo.ini")));
    EXPECT_EQ(set->FCommentStyle.TextColor, 0x008000);
}

// The value 536870911 is clNone. Absent and none are different answers here: without the key the
// text background is white whatever the page's colour, and with clNone it follows DefaultColorBk.
TEST(ReadSyntaxStyles, TheTextBackgroundIsWhiteWhenAbsentAndThePagesWhenNone)
{
    const struct {
        std::u16string ini;
        TColor expected;
    } cases[] = {
        {u"[Theme_Windows]\nDefaultColorBk=2367003\n", 0xFFFFFF},
        {u"[Theme_Windows]\nDefaultColorBk=2367003\nTextColorBk=536870911\n", 2367003},
        {u"[Theme_Windows]\nDefaultColorBk=2367003\nTextColorBk=5\n", 5},
    };
    for (const auto& c : cases) {
        const auto ini = test::IniFrom(c.ini);
        auto set = SetWith(0, 0, 0);
        ReadSyntaxStyles({*ini, {}}, u"Cpp", *set, nullptr);
        EXPECT_EQ(set->FTextColorBK, c.expected) << Ascii(c.ini);
    }
}

// The theme has no Keyword12Color, so the group is painted with Keyword3Color, the element at
// index 11 standing for group 12.
TEST(ReadSyntaxStyles, KeywordGroupTwelveTakesGroupThreesColourAsTheThemeManagerShowsIt)
{
    const auto ini = test::IniFrom(u"[Theme_Windows]\nKeyword3Color=255\n");
    auto set = SetWith(12, 0, 0);
    ReadSyntaxStyles({*ini, {}}, u"Cpp", *set, nullptr);
    EXPECT_EQ(set->FKeyWords[11]->Color, 255);
}

// A key with the highlighter's name and an underscore in front wins over the plain one, attribute
// by attribute. PHP thus gets colour 200 and bold, while CSS, which has no such keys, falls back
// to 100 and no bold.
TEST(ReadSyntaxStyles, AHighlighterKeyOverridesTheThemeKeyForThatHighlighterOnly)
{
    const auto ini =
        test::IniFrom(u"[Theme_Windows]\nCommentColor=100\nPHP_CommentColor=200\nPHP_CommentBold=1\n"
                      u"StringColorBk=536870911\nDefaultColorBk=1234\n");
    for (const auto& [name, colour, bold] : {std::tuple{u"PHP", 200, true}, std::tuple{u"CSS", 100, false}}) {
        auto set = SetWith(0, 0, 0);
        ReadSyntaxStyles({*ini, {}}, name, *set, nullptr);
        EXPECT_EQ(set->FSyntaxName, name);
        EXPECT_EQ(set->FCommentStyle.TextColor, colour);
        EXPECT_EQ(set->FCommentStyle.Style.Contains(fsBold), bold);
        // No colour of its own is the background; a missing colour the built-in one.
        EXPECT_EQ(set->FStringStyle.BkColor, 1234);
        EXPECT_EQ(set->FStringStyle.TextColor, 0x800080);
        EXPECT_EQ(set->FLineCommentStyle.TextColor, 0x008000);
    }
}

// Whether a group borrows depends on its colour key alone. Keyword11 has a background of 99 but no
// colour, so that background is ignored, and group 11 takes 22, 23 and italic from Keyword2. Group
// 12 takes Keyword3's 33, and the page background 7 because Keyword3 has none. Group 10 does not
// borrow and shows its built-in colour.
TEST(ReadSyntaxStyles, LaterKeywordGroupsWithoutColoursBorrowAnEarlierGroupsKeys)
{
    const auto ini = test::IniFrom(
        u"[Theme_Windows]\nDefaultColorBk=7\nKeyword2Color=22\nKeyword2ColorBk=23\nKeyword2Italic=1\n"
        u"Keyword3Color=33\nKeyword11ColorBk=99\n");
    auto set = SetWith(12, 0, 0);
    ReadSyntaxStyles({*ini, {}}, u"Cpp", *set, nullptr);
    const struct {
        int group; // from 1
        TColor color, colorBk;
        bool italic;
    } cases[] = {
        {1, 0xFF0000, 7, false},
        {2, 22, 23, true},
        {3, 33, 7, false},
        {10, 0xFF6600, 7, false},
        // Group 11 has no colour of its own: Keyword2's keys serve for all of it.
        {11, 22, 23, true},
        {12, 33, 7, false},
    };
    for (const auto& c : cases) {
        const TKeyWord& g = *set->FKeyWords[static_cast<size_t>(c.group - 1)];
        EXPECT_EQ(g.Color, c.color) << c.group;
        EXPECT_EQ(g.ColorBk, c.colorBk) << c.group;
        EXPECT_EQ(g.Style.Contains(fsItalic), c.italic) << c.group;
    }
}

// With three keyword groups the first tag group reads Keyword4, so the second one reads Keyword5
// and gets 55. Changing the number of keyword groups therefore moves the colours of all tag
// groups. Block 7 has no keys and takes those of Block3, its underline included, while block 6
// keeps the built-in colour.
TEST(ReadSyntaxStyles, TagGroupsNumberOnAfterTheKeywordGroupsAndBlocksBorrowFromBlockFive)
{
    const auto ini = test::IniFrom(u"[Theme_Windows]\nKeyword2Color=22\nKeyword5Color=55\nBlock3Color=33\n"
                                   u"Block3Underline=1\n");
    auto set = SetWith(3, 7, 7);
    ReadSyntaxStyles({*ini, {}}, u"HTML", *set, nullptr);
    // Tag groups read Keyword4 to Keyword10 with the default colours of positions 1 to 7;
    // tag group 6 (Keyword9) has none of its own and takes Keyword2's (9 mod 8 + 1).
    const TColor tags[] = {0xFF0000, 55, 0xFF6600, 0x993300, 0x008000, 22, 0xFF00FF};
    for (size_t i = 0; i < std::size(tags); ++i)
        EXPECT_EQ(set->FTags[i]->Color, tags[i]) << "tag group " << i + 1;
    const TColor blocks[] = {0xFF0000, 0x3366FF, 33, 0x993300, 0x008000, 0x800080, 33};
    for (size_t j = 0; j < std::size(blocks); ++j)
        EXPECT_EQ(set->FBlocks[j]->Color, blocks[j]) << "block " << j + 1;
    EXPECT_TRUE(set->FBlocks[6]->Style.Contains(fsUnderline));
    EXPECT_FALSE(set->FBlocks[5]->Style.Contains(fsUnderline));
}

// The second scheme of the Windows theme does not count as plain: its fold mark gets the green
// background and the dark text like that of any other theme. A FoldMarkColorBk in the theme
// replaces the background alone and leaves the text colour at its default.
TEST(ReadSyntaxStyles, TheFoldMarkHasNoBackgroundOnlyUnderThePlainWindowsTheme)
{
    const struct {
        std::u16string ini;
        TColor bk, text;
    } cases[] = {
        {u"", clNone, 0x009933},
        {u"[VisualThemes]\nActiveColorScheme=2\n", 0x66CC66, 0x333333},
        {u"[VisualThemes]\nActiveTheme=Glossy\n", 0x66CC66, 0x333333},
        {u"[Theme_Windows]\nFoldMarkColorBk=5\n", 5, 0x009933},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Ascii(c.ini));
        const auto ini = test::IniFrom(c.ini);
        auto set = SetWith(0, 0, 0);
        ReadSyntaxStyles({*ini, {}}, u"Cpp", *set, nullptr);
        EXPECT_EQ(set->FFoldMarkStyle.BkColor, c.bk);
        EXPECT_EQ(set->FFoldMarkStyle.TextColor, c.text);
    }
}

// Two plain keys serve this one field. ASP reads ASPTagColor, here in its prefixed form, so 3 wins
// over 1; PHP and a highlighter without server tags, such as Cpp, read PHPTagColor.
TEST(ReadSyntaxStyles, TheServerTagKeysFollowTheHighlighter)
{
    const auto ini = test::IniFrom(u"[Theme_Windows]\nASPTagColor=1\nPHPTagColor=2\nASP_ASPTagColor=3\n");
    for (const auto& [name, colour] : {std::pair{u"ASP", 3}, std::pair{u"PHP", 2}, std::pair{u"Cpp", 2}}) {
        auto set = SetWith(0, 0, 0);
        ReadSyntaxStyles({*ini, {}}, name, *set, nullptr);
        EXPECT_EQ(set->FTagColor, colour) << Ascii(name);
    }
}

// An editor over an empty settings folder, for the tests that push theme colours through to the
// view, the gutter and the options instead of looking at a style set alone.
class ThemeEditorTest : public ::testing::Test {
protected:
    ThemeEditorTest() { editor->FontChanged(); }

    static std::u16string Folder(const test::TempDir& dir)
    {
        // Each byte becomes one UTF-16 unit, which keeps an ASCII path as it is.
        const std::string folder = dir.Path().string();
        return std::u16string(folder.begin(), folder.end());
    }

    // Hands the set over to the editor, which owns it from then on. The pointer returned is only
    // for looking at it and for installing it, and must not be deleted.
    TQXCustomMemoStyles* Adopt(std::unique_ptr<TQXCustomMemoStyles> set)
    {
        return memo->AdoptStyles(std::move(set));
    }

    // The order of these members matters: the editor is built from the folder and the host, and
    // memo is taken from the editor, so each has to be declared after what it uses.
    test::TempDir dir;
    HeadlessControlHost host;
    test::HeadlessEditor editor{host, Folder(dir)};
    MemoSettingsRole* memo = &editor->Settings();
};

TEST_F(ThemeEditorTest, AHighlightedEditorTakesTheThemesColoursOverTheBaseColours)
{
    // No DefaultColorBk: the base BkColor applied first gives way to the theme's default.
    const auto ini = test::IniFrom(
        u"[VisualThemes]\nActiveTheme=Windows\n[Theme_Windows]\nBkColor=5\n"
        u"GutterColorBk=77\nGutterColorGradient=1\n"
        u"[Cpp]\nThemeColorStyle=1\nLineHighlightEnabled=0\n[Default]\nBraceHighlightEnabled=0\n");
    TQXCustomMemoStyles* set = Adopt(SetWith(2, 0, 0));
    // The set has to be installed before the settings are applied, since the colours are written
    // into the sets the editor holds at that moment.
    memo->SetSyntaxStyles(set);
    ApplySyntaxSettings({*ini, {}}, u"Cpp", u"Cpp", *memo);
    EXPECT_EQ(memo->ViewState().FBkColor, clWindow);
    // The selection is transparent by default, over the Windows theme's own colour.
    EXPECT_EQ(memo->ViewState().FSelBkColor, RGBColor(203, 245, 188));
    EXPECT_EQ(set->FSelBkColor, RGBColor(203, 245, 188));
    // The gutter gets the theme's 77, and the gradient, switched on without an end colour in the
    // theme, runs to clWindow.
    EXPECT_EQ(memo->ViewState().FGutterColor, 77);
    EXPECT_EQ(memo->GutterState().FGutterColorTo, clWindow);
    EXPECT_EQ(memo->ViewState().FCursorLineType, mDotted);
    // The [Cpp] flag is read because that section carries ThemeColorStyle=1. The brace flag is
    // found in [Default].
    EXPECT_FALSE(memo->ViewState().FHighlightLine);
    EXPECT_FALSE(memo->Options().FHighlightBraces);
    EXPECT_TRUE(memo->ThreadState().FHighlightWordInsideMethod);
    // The theme says nothing about Keyword2, so the second group shows the built-in colour. This
    // proves that the style set was coloured too and not just the editor.
    EXPECT_EQ(set->FKeyWords[1]->Color, 0x3366FF);
}

// Each embedded language reads the theme under the highlighter its extension is mapped to: ".css"
// leads to CSS, so CSS_CommentColor gives 2. The HTML set has no prefixed key and takes the plain
// 1. Were the sets coloured under the document's own name, all of them would come out as 1.
TEST_F(ThemeEditorTest, EmbeddedLanguageSetsTakeTheirOwnHighlightersColoursAndLeaveTheEditorAlone)
{
    const auto ini =
        test::IniFrom(u"[Theme_Windows]\nCommentColor=1\nCSS_CommentColor=2\nJavaScript_CommentColor=3\n"
                      u"Hyperscript_CommentColor=5\nHyperscript_TextColor=6\n"
                      u"[FileExt]\n.css=CSS\n.js=JavaScript\n._hs=Hyperscript\n[HTML]\nTags=4\n");
    TQXCustomMemoStyles* html = Adopt(SetWith(0, 4, 0));
    TQXCustomMemoStyles* css = Adopt(SetWith(0, 0, 0));
    TQXCustomMemoStyles* js = Adopt(SetWith(0, 0, 0));
    TQXCustomMemoStyles* php = Adopt(SetWith(0, 0, 0));
    TQXCustomMemoStyles* hyperscript = Adopt(SetWith(0, 0, 0));
    memo->SetSyntaxStyles(html);
    memo->SetHtmlStyle(scHyperscript, hyperscript);
    memo->SetHtmlStyle(scCSS, css);
    memo->SetHtmlStyle(scJS, js);
    memo->SetHtmlStyle(scPHP, php);
    ApplySyntaxSettings({*ini, {}}, u"HTML", u"HTML", *memo);
    // The test installed this set only as the main one; applying the settings is what also enters
    // it as the HTML style.
    EXPECT_EQ(memo->HtmlStyle(scHtml), html);
    EXPECT_TRUE(memo->Options().FHtml);
    EXPECT_EQ(html->FCommentStyle.TextColor, 1);
    EXPECT_EQ(css->FCommentStyle.TextColor, 2);
    EXPECT_EQ(css->FSyntaxName, u"CSS");
    EXPECT_EQ(js->FCommentStyle.TextColor, 3);
    // Without a [FileExt] entry the fall-back name is the set's.
    EXPECT_EQ(php->FSyntaxName, u"PHP");
    EXPECT_EQ(hyperscript->FCommentStyle.TextColor, 5);
    EXPECT_EQ(hyperscript->FTextColor, 6);
    EXPECT_EQ(memo->SyntaxState().FASPXLanguage, -1);
}

// With no style set installed, the colours depend on the file name. A ".txt" file reads keys
// prefixed "Text_", while ".nfo" and ".diz", in either case, read "Terminal_". TextColor and
// TextBold have no prefixed form here, so both kinds of document share them.
TEST_F(ThemeEditorTest, PlainTextAndTerminalEditorsReadTheirOwnPrefixAndSwitchSection)
{
    const auto ini = test::IniFrom(u"[Theme_Windows]\nDefaultColorBk=1\nText_DefaultColorBk=2\n"
                                   u"Terminal_DefaultColorBk=3\nTextColor=9\nTextBold=1\n[Terminal]\n"
                                   u"ThemeColorStyle=1\nLineHighlightEnabled=0\n"
                                   // Flags of a section without the marker are not read.
                                   u"[Text]\nLineHighlightEnabled=0\n");
    const struct {
        std::u16string file;
        TColor bk;
        bool lineHighlight;
    } cases[] = {{u"/tmp/a.txt", 2, true}, {u"/tmp/art.nfo", 3, false}, {u"/tmp/info.DIZ", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Ascii(c.file));
        // The path decides the prefix, so it has to be set before the colours are applied. The
        // editor is reused, so each row must also overwrite what the one before left behind.
        editor->SetFilePath(c.file);
        ApplyThemeColors({*ini, {}}, *memo);
        EXPECT_EQ(memo->ViewState().FBkColor, c.bk);
        EXPECT_EQ(memo->ViewState().FHighlightLine, c.lineHighlight);
        EXPECT_EQ(memo->ViewState().FFontColor, 9);
        // The settings' font keeps the theme's style.
        EXPECT_TRUE(memo->ViewState().FFont.Bold());
        EXPECT_TRUE(memo->ViewState().FAltFont.Bold());
    }
}

} // namespace
