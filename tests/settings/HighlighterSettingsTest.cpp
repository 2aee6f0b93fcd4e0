/*
 * Checks how HighlighterSettings looks up, falls back on and writes the settings that can differ
 * between highlighters. Tests put raw keys into an ini object held in memory, then read them by
 * three routes: Individual tries the highlighter's section, the global one, then the default;
 * Global leaves out the first step; ForEditor uses the highlighter's section only once it carries
 * the ThemeColorStyle marker. For writing, the tests call Change, ChangeTyped or SetOwnValue and
 * look up the raw text that results. Both directions share one store, so a raw value is seen by
 * the next read.
 */
#include "settings/HighlighterSettings.h"

#include "textbuf/MemIni.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace zelvo;

// Cuts each UTF-16 unit down to one char, so only ASCII text survives. That is enough for the
// trace labels built here.
std::string Narrow(std::u16string_view s)
{
    return std::string(s.begin(), s.end());
}

class HighlighterFile : public ::testing::Test {
protected:
    void Put(std::u16string_view section, std::u16string_view key, std::u16string_view value)
    {
        ini.WriteString(section, key, value);
    }
    // ValueExists is asked first because ReadString gives its default for a key stored with empty
    // text too, which would make that key look absent.
    std::u16string Stored(std::u16string_view section, std::u16string_view key)
    {
        return ini.ValueExists(section, key) ? ini.ReadString(section, key, u"") : u"<absent>";
    }

    TMemIniFileW ini;
    // Built from ini, and members are constructed in the order they are declared, so ini has to
    // stay above it.
    HighlighterSettings hl{ini};
};

TEST(HighlighterSections, NamesFollowTheHighlighterKey)
{
    // The key supplies what follows the highlighter's name: nothing for line highlighting,
    // FontAndTabs or Gutter after a space for the others.
    EXPECT_EQ(u"HTML", HighlighterSettings::SectionOf(u"HTML", kHighlighterLineHighlightEnabled.info));
    EXPECT_EQ(u"HTML FontAndTabs", HighlighterSettings::SectionOf(u"HTML", kFontAndTabsFont.info));
    EXPECT_EQ(u"Default Gutter", HighlighterSettings::SectionOf(kGlobalHighlighter, kGutterEnabled.info));
    // PlainText is the one name here that changes on its way to a section: its settings stand
    // under Text.
    EXPECT_EQ(u"Text", HighlighterSettings::EditorHighlighter(u"PlainText"));
    EXPECT_EQ(u"CSS", HighlighterSettings::EditorHighlighter(u"CSS"));
}

// entry is the index asked for and chosen the index that ends up selected; they differ for the
// separator and for an index out of range.
struct ChooserCase {
    int entry;
    int chosen;
    std::u16string_view highlighter;
    bool global;
    // True only for highlighters taken from the section list. Text and Terminal are not global,
    // yet they show no boxes either.
    bool boxesShown;
    std::u16string_view captionKey;
};

TEST(HighlighterChooser, EntriesMapToTheirSectionsAndTheSeparatorLandsOnTerminal)
{
    // Entries 0 to 3 are fixed, with 3 as the separator that moves to Terminal at 2. The sections
    // follow from 4, so CSS is 4 and HTML 5; 6 is past the end and gives entry 0, as -1 does.
    const std::u16string sections[] = {u"CSS", u"HTML"};
    const ChooserCase cases[] = {
        {0, 0, u"Default", true, false, u"222"},   {1, 1, u"Text", false, false, u"223"},
        {2, 2, u"Terminal", false, false, u"224"}, {3, 2, u"Terminal", false, false, u"224"},
        {4, 4, u"CSS", false, true, u"225"},       {5, 5, u"HTML", false, true, u"225"},
        {6, 0, u"Default", true, false, u"222"},   {-1, 0, u"Default", true, false, u"222"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        auto choice = HighlighterSettings::Choose(c.entry, sections);
        EXPECT_EQ(c.chosen, choice.entry);
        EXPECT_EQ(c.highlighter, choice.highlighter);
        EXPECT_EQ(c.global, choice.global);
        EXPECT_EQ(c.boxesShown, choice.boxesShown);
        EXPECT_EQ(c.captionKey, choice.captionKey);
    }
}

// An empty optional means the key is absent, which is a different state from a stored text that is
// no number, though both fall back.
struct FallbackCase {
    std::optional<std::u16string_view> own;    // [HTML Gutter] RightMarginPosition
    std::optional<std::u16string_view> global; // [Default Gutter] RightMarginPosition
    std::int32_t individual;
    std::int32_t global_value;
};

TEST_F(HighlighterFile, EachKeyFallsBackToTheGlobalSectionThenToTheBuiltInDefault)
{
    // A stored text counts only if it is a number: "abc" over "120" reads 120, and "abc" over
    // "abc" reaches the built-in 80. "-1" is a number, so it is kept.
    const FallbackCase cases[] = {
        {u"100", u"120", 100, 120},      {std::nullopt, u"120", 120, 120},
        {u"100", std::nullopt, 100, 80}, {std::nullopt, std::nullopt, 80, 80},
        {u"abc", u"120", 120, 120},      {u"abc", u"abc", 80, 80},
        {u"-1", u"abc", -1, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.own.value_or(u"<absent>")) + " / " + Narrow(c.global.value_or(u"<absent>")));
        // One store serves the whole loop, so a value left from the row before would stand in for
        // a key meant to be absent.
        ini.EraseSection(u"HTML Gutter");
        ini.EraseSection(u"Default Gutter");
        if (c.own)
            Put(u"HTML Gutter", u"RightMarginPosition", *c.own);
        if (c.global)
            Put(u"Default Gutter", u"RightMarginPosition", *c.global);
        EXPECT_EQ(c.individual, hl.Individual(u"HTML", kGutterRightMarginPosition));
        EXPECT_EQ(c.global_value, hl.Global(kGutterRightMarginPosition));
    }
}

TEST_F(HighlighterFile, EditorUsesAHighlightersSectionOnlyWhenItCarriesTheMarker)
{
    Put(u"Default FontAndTabs", u"Font", u"Global Mono");
    Put(u"HTML FontAndTabs", u"Font", u"Own Mono");
    Put(u"HTML Gutter", u"LineNumbers", u"0");
    // HTML has its own font and LineNumbers=0, but neither of its sections is marked yet. The font
    // therefore comes from the Default section and the line numbers from the built-in true.
    EXPECT_EQ(u"Global Mono", hl.ForEditor(u"HTML", kFontAndTabsFont));
    EXPECT_TRUE(hl.ForEditor(u"HTML", kGutterLineNumbers));

    // Adding the marker is enough to bring the font already stored in this section into effect.
    Put(u"HTML FontAndTabs", u"ThemeColorStyle", u"1");
    EXPECT_EQ(u"Own Mono", hl.ForEditor(u"HTML", kFontAndTabsFont));
    // Keys K lacks come key by key from the global section, then from the built-in value.
    EXPECT_EQ(u"10", hl.ForEditor(u"HTML", kFontAndTabsFontSize));
    Put(u"Default FontAndTabs", u"TabSize", u"8");
    EXPECT_EQ(u"8", hl.ForEditor(u"HTML", kFontAndTabsTabSize));
    // The marker of one section says nothing about the others.
    EXPECT_TRUE(hl.ForEditor(u"HTML", kGutterLineNumbers));
    // LineNumbers=0 has been there since the start; only with the Gutter section marked does it
    // reach the editor.
    Put(u"HTML Gutter", u"ThemeColorStyle", u"1");
    EXPECT_FALSE(hl.ForEditor(u"HTML", kGutterLineNumbers));
}

TEST_F(HighlighterFile, HighlightFlagAbsentEverywhereIsTrueExceptPlainTextHighlighting)
{
    EXPECT_TRUE(hl.Individual(u"HTML", kHighlighterBraceHighlightEnabled));
    EXPECT_TRUE(hl.Global(kHighlighterHighlightXMLEnabled));
    EXPECT_FALSE(hl.Individual(kTextHighlighter, kHighlighterTextHighlightEnabled));
    // A global value is found before the built-in true, so it decides for HTML, which has no key
    // of its own.
    Put(u"Default", u"WordHighlightEnabled", u"0");
    EXPECT_FALSE(hl.Individual(u"HTML", kHighlighterWordHighlightEnabled));
}

TEST_F(HighlighterFile, DefaultsTakenFromOtherKeys)
{
    // Hex-view font: [Hex General], whose own default is the fixed-pitch font.
    EXPECT_EQ(kDefaultFixedFont, hl.Global(kFontAndTabsHexViewFont));
    EXPECT_EQ(u"10", hl.Global(kFontAndTabsHexViewFontSize));
    Put(u"Hex General", u"Font", u"Hex Mono");
    EXPECT_EQ(u"Hex Mono", hl.Individual(u"HTML", kFontAndTabsHexViewFont));
    // Document-map font size: [EditorMisc], else 0 (automatic).
    EXPECT_EQ(0, hl.Global(kFontAndTabsDocumentMapFontSize));
    Put(u"EditorMisc", u"DocumentMapFontSize", u"3");
    EXPECT_EQ(3, hl.Global(kFontAndTabsDocumentMapFontSize));
    // Printer font: the editor font the same highlighter shows.
    Put(u"HTML FontAndTabs", u"Font", u"Own Mono");
    // PrintFont is stored nowhere yet, so HTML goes on to its own editor font. The global read
    // goes on to the global editor font, which is absent too, and ends at the fixed-pitch default.
    EXPECT_EQ(u"Own Mono", hl.Individual(u"HTML", kFontAndTabsPrintFont));
    EXPECT_EQ(kDefaultFixedFont, hl.Global(kFontAndTabsPrintFont));
    // A PrintFont in the global section is found before the editor font is tried as a default, so
    // it wins over Own Mono.
    Put(u"Default FontAndTabs", u"PrintFont", u"Print Serif");
    EXPECT_EQ(u"Print Serif", hl.Individual(u"HTML", kFontAndTabsPrintFont));
}

TEST_F(HighlighterFile, ReaderKeepsItsOwnBuiltInDefault)
{
    EXPECT_EQ(u"Arial", hl.ForEditor(u"HTML", kFontAndTabsAltFont));
    // The caller's Constantia replaces the built-in Arial, but only at the end of the search: a
    // stored global Georgia still comes first.
    EXPECT_EQ(u"Constantia", hl.ForEditor(u"HTML", kFontAndTabsAltFont, std::u16string(u"Constantia")));
    Put(u"Default FontAndTabs", u"AltFont", u"Georgia");
    EXPECT_EQ(u"Georgia", hl.ForEditor(u"HTML", kFontAndTabsAltFont, std::u16string(u"Constantia")));
}

TEST_F(HighlighterFile, IndividualFontBoxCopiesTheGlobalValuesThenDeletesThemAndKeepsTheMarker)
{
    Put(u"Default FontAndTabs", u"Font", u"Global Mono");
    EXPECT_FALSE(hl.HasOwnValue(u"HTML", kFontAndTabsFontSize.info));

    // Ticking the box through one key fills its whole group with the values in effect: Font from
    // the global section, FontSize from its built-in 10. The marker is left out, so ForEditor does
    // not use the copies yet.
    hl.SetOwnValue(u"HTML", kFontAndTabsFont.info, true);
    EXPECT_EQ(u"Global Mono", Stored(u"HTML FontAndTabs", u"Font"));
    EXPECT_EQ(u"10", Stored(u"HTML FontAndTabs", u"FontSize"));
    EXPECT_EQ(u"<absent>", Stored(u"HTML FontAndTabs", u"ThemeColorStyle"));
    EXPECT_TRUE(hl.HasOwnValue(u"HTML", kFontAndTabsFontSize.info));

    hl.Change(u"HTML", kFontAndTabsFont, std::u16string(u"Own Mono"));
    EXPECT_EQ(u"Own Mono", Stored(u"HTML FontAndTabs", u"Font"));
    EXPECT_EQ(u"1", Stored(u"HTML FontAndTabs", u"ThemeColorStyle"));

    // The call names FontSize, yet Font is deleted with it. The marker stays, so ForEditor still
    // enters the HTML section, finds no font there and takes the global one.
    hl.SetOwnValue(u"HTML", kFontAndTabsFontSize.info, false);
    EXPECT_EQ(u"<absent>", Stored(u"HTML FontAndTabs", u"Font"));
    EXPECT_EQ(u"<absent>", Stored(u"HTML FontAndTabs", u"FontSize"));
    EXPECT_EQ(u"1", Stored(u"HTML FontAndTabs", u"ThemeColorStyle"));
    EXPECT_FALSE(hl.HasOwnValue(u"HTML", kFontAndTabsFont.info));
    EXPECT_EQ(u"Global Mono", hl.ForEditor(u"HTML", kFontAndTabsFont));
}

TEST_F(HighlighterFile, OneBoxCoversBothBraceFlagsAndTheGlobalHighlighterHasNoBoxes)
{
    Put(u"Default", u"AlwaysBraceHighlightEnabled", u"0");
    // The two flags of the group get different values, 1 from the built-in default and 0 from the
    // global section, which shows that each is copied on its own.
    hl.SetOwnValue(u"HTML", kHighlighterBraceHighlightEnabled.info, true);
    EXPECT_EQ(u"1", Stored(u"HTML", u"BraceHighlightEnabled"));
    EXPECT_EQ(u"0", Stored(u"HTML", u"AlwaysBraceHighlightEnabled"));
    EXPECT_EQ(u"<absent>", Stored(u"HTML", u"WordHighlightEnabled"));

    // Unticking has to do nothing here: the global section is what the other highlighters fall
    // back to, and deleting its keys would lose that value.
    hl.SetOwnValue(kGlobalHighlighter, kHighlighterBraceHighlightEnabled.info, false);
    EXPECT_EQ(u"0", Stored(u"Default", u"AlwaysBraceHighlightEnabled"));
}

TEST_F(HighlighterFile, RightMarginChangedInGlobalModeGoesToTheDefaultGutter)
{
    hl.ChangeTyped(kGlobalHighlighter, kGutterRightMarginPosition, u"100");
    EXPECT_EQ(u"100", Stored(u"Default Gutter", u"RightMarginPosition"));
    // The marker belongs to the section that holds the changed key, so Default Gutter gets it and
    // Default does not.
    EXPECT_EQ(u"1", Stored(u"Default Gutter", u"ThemeColorStyle"));
    EXPECT_EQ(u"<absent>", Stored(u"Default", u"ThemeColorStyle"));
}

struct TypedMarginCase {
    std::u16string_view highlighter;
    std::u16string_view typed;
    std::u16string_view stored;
};

TEST_F(HighlighterFile, TypedMarginEmptiedIsMinusOneAndNoNumberIsTheValueItFallsBackTo)
{
    Put(u"Default Gutter", u"RightMarginPosition", u"120");
    // Row two follows a stored -1 and still gives 120, so garbage brings back the global value and
    // not the former own one. The global highlighter has nothing above it but the built-in 80. Its
    // rows stand last because they overwrite the 120 that HTML relies on.
    const TypedMarginCase cases[] = {
        {u"HTML", u"", u"-1"},
        {u"HTML", u"abc", u"120"},
        {u"HTML", u"60", u"60"},
        {kGlobalHighlighter, u"abc", u"80"},
        {kGlobalHighlighter, u"", u"-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.highlighter) + " typed " + Narrow(c.typed));
        hl.ChangeTyped(c.highlighter, kGutterRightMarginPosition, c.typed);
        auto section = HighlighterSettings::SectionOf(c.highlighter, kGutterRightMarginPosition.info);
        EXPECT_EQ(c.stored, Stored(section, u"RightMarginPosition"));
        EXPECT_EQ(u"1", Stored(section, u"ThemeColorStyle"));
    }
}

TEST_F(HighlighterFile, EmptiedLineSpaceAndTabSizeBoxes)
{
    // What an emptied box means depends on the key: 0 for FontEx and 4 for TabSize, where the
    // margin takes -1.
    hl.ChangeTyped(u"HTML", kFontAndTabsFontEx, u"");
    hl.ChangeTyped(u"HTML", kFontAndTabsTabSize, u"");
    EXPECT_EQ(u"0", Stored(u"HTML FontAndTabs", u"FontEx"));
    EXPECT_EQ(u"4", Stored(u"HTML FontAndTabs", u"TabSize"));
    hl.ChangeTyped(u"HTML", kFontAndTabsTabSize, u"2");
    EXPECT_EQ(u"2", Stored(u"HTML FontAndTabs", u"TabSize"));
}

TEST_F(HighlighterFile, PlainTextHighlightingChangeMarksTheTextSection)
{
    hl.Change(kTextHighlighter, kHighlighterTextHighlightEnabled, true);
    EXPECT_EQ(u"1", Stored(u"Text", u"ThemeColorStyle"));
    // The marker is needed for this: without it ForEditor would pass over the stored 1 and reach
    // the built-in false.
    EXPECT_TRUE(hl.ForEditor(kTextHighlighter, kHighlighterTextHighlightEnabled));
}

TEST_F(HighlighterFile, GutterOfDocumentsWithoutHighlighter)
{
    EXPECT_EQ(kAnsiHighlighter, hl.GutterHighlighterWithoutSyntax(false));
    EXPECT_EQ(kTerminalHighlighter, hl.GutterHighlighterWithoutSyntax(true));
    // A marked Text Gutter section takes the place of the ANSI one for documents without a
    // highlighter.
    Put(u"Text Gutter", u"ThemeColorStyle", u"1");
    EXPECT_EQ(kTextHighlighter, hl.GutterHighlighterWithoutSyntax(false));
    Put(u"ANSI Gutter", u"NumEveryLine", u"1");
    EXPECT_TRUE(hl.Individual(kAnsiHighlighter, kGutterNumEveryLine));
}

} // namespace
