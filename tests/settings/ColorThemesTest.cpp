// Theme XML files: the import into a theme section, the export of one, and the files the
// program ships.
#include "settings/ColorThemes.h"
#include "settings/ThemeSettings.h"

#include "platform/FileIO.h"
#include "platform/Utf8.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXUnicodeStrings.h"

#include "IniText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace zelvo;

// Cuts each UTF-16 unit down to one char, for failure messages and for searching error texts. The
// names and values searched for here are ASCII, so they come through unchanged.
std::string Narrow(std::u16string_view s)
{
    return std::string(s.begin(), s.end());
}

using Keys = std::map<std::u16string, std::u16string>;

// Collects a section as a sorted map, so that two sections compare equal whatever the order of
// their keys. The names come from ReadSection, so a key with an empty value still gets its entry,
// although ReadString alone could not tell it from an absent one.
Keys SectionKeys(TCustomIniFile& ini, std::u16string_view section)
{
    TElWideStringList names;
    ini.ReadSection(section, &names);
    Keys keys;
    for (int i = 0; i < names.Count(); ++i)
        keys[std::u16string(names.View(i))] = ini.ReadString(section, names.View(i), u"");
    return keys;
}

// A settings folder with theme files, and a settings store whose file lies in it.
class ThemeFiles : public ::testing::Test {
protected:
    ThemeFiles() : ini(Folder() + u"/Zelvo.ini") {}

    std::u16string Folder() const
    {
        // The folder is found by asking for the path of a file x in it and cutting off the last
        // two characters, the separator and the x.
        const std::u16string f = dir.File16("x");
        return f.substr(0, f.size() - 2);
    }
    // Writes a file where the importer looks for a theme by its name. A second call with the same
    // name replaces the first text, which the table tests rely on.
    void Theme(std::string_view name, std::string_view xml) const
    {
        dir.Write("Syntax color themes/" + std::string(name) + ".xml", xml);
    }
    // Imports with the fixture's store and folder. By default no highlighter prefix, no other
    // target theme, no save and no explicit path are given, so a test names only what it is about.
    ThemeFileResult Import(std::u16string_view theme, std::u16string_view syntax = {},
                           std::u16string_view to = {}, bool save = false, std::u16string_view path = {})
    {
        return ImportSyntaxColors(ini, Folder(), theme, syntax, to, save, path);
    }

    // Must stay declared before ini: members are initialised in this order, and the initialiser of
    // ini calls Folder(), which reads dir.
    test::TempDir dir;
    TMemIniFileW ini;
};

TEST_F(ThemeFiles, ALoneCommentWritesItsFiveKeysWithTheReadersDefaultsAndEmptyTexts)
{
    Theme("A", "<ColorTheme><Comment color=\"#00FF00\"/></ColorTheme>");
    const ThemeFileResult r = Import(u"A");
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.error, u"");
    // Colours are stored as decimal numbers with red in the lowest byte: #00FF00 is 0x00FF00, or
    // 65280. The absent background becomes 16777215, which is white, and the absent font switches
    // become 0.
    const Keys expected = {{u"Author", u""},
                           {u"Desc", u""},
                           {u"Modified", u""},
                           {u"CommentColor", u"65280"},
                           {u"CommentColorBk", u"16777215"},
                           {u"CommentBold", u"0"},
                           {u"CommentItalic", u"0"},
                           {u"CommentUnderline", u"0"}};
    // The store reads an empty value as absent; the keys are there all the same.
    EXPECT_EQ(SectionKeys(ini, u"Theme_A").size(), expected.size());
    for (const auto& [key, value] : expected) {
        // ReadString returns its default for an empty value and for an absent key alike, so the
        // existence needs a check of its own.
        EXPECT_TRUE(ini.ValueExists(u"Theme_A", key)) << Narrow(key);
        EXPECT_EQ(ini.ReadString(u"Theme_A", key, u""), value) << Narrow(key);
    }
    EXPECT_FALSE(FileExists(Folder() + u"/Zelvo.ini")) << "no save asked";
}

TEST_F(ThemeFiles, CasesOfTheFileFormat)
{
    // Each row is one file and the whole set of element keys it must produce. Groups count from 0
    // in the file and from 1 in the keys, so Keyword0 becomes Keyword1Color, and Keyword3 is
    // dropped because there is no Keyword2. Colours with # swap their bytes on the way in: #336699
    // becomes 0x996633, or 10053171.
    const struct {
        const char* name;
        std::string xml;
        std::u16string syntax;
        Keys expected; // keys of the section besides Author, Desc and Modified
    } cases[] = {
        {"numbered groups stop at the first gap",
         "<ColorTheme><Keyword0 color='1'/><Keyword1 color='2'/><Keyword3 color='4'/><Block0 bold='true'/>"
         "</ColorTheme>",
         u"",
         {{u"Keyword1Color", u"1"},
          {u"Keyword1ColorBk", u"16777215"},
          {u"Keyword1Bold", u"0"},
          {u"Keyword1Italic", u"0"},
          {u"Keyword1Underline", u"0"},
          {u"Keyword2Color", u"2"},
          {u"Keyword2ColorBk", u"16777215"},
          {u"Keyword2Bold", u"0"},
          {u"Keyword2Italic", u"0"},
          {u"Keyword2Underline", u"0"},
          {u"Block1Color", u"0"},
          {u"Block1ColorBk", u"16777215"},
          {u"Block1Bold", u"1"},
          {u"Block1Italic", u"0"},
          {u"Block1Underline", u"0"}}},
        {"a transparent background of none takes the selection's background",
         "<ColorTheme><Selection backgroundcolort='#-1' backgroundcolor='#336699'/></ColorTheme>",
         u"",
         {{u"SelectionColor", u"0"},
          {u"SelectionColorBk", u"10053171"},
          {u"SelectionColorBkT", u"10053171"},
          {u"SelectionColorTransparent", u"1"},
          {u"SelectionWindowEdge", u"1"},
          {u"SelectionCtrlChars", u"1"}}},
        {"the brace switch of Symbol is on when absent",
         "<ColorTheme><Symbol color='$FF' bold='yes'/></ColorTheme>",
         u"",
         {{u"SymbolColor", u"255"},
          {u"SymbolColorBk", u"16777215"},
          {u"SymbolBold", u"0"},
          {u"SymbolItalic", u"0"},
          {u"SymbolUnderline", u"0"},
          {u"SymbolColorBraces", u"1"}}},
        {"a system colour comes back as itself, other negative numbers as none",
         "<ColorTheme><Default backgroundcolor='-16777211' color='-5'/></ColorTheme>",
         u"",
         {{u"DefaultColor", u"536870911"},
          {u"DefaultColorBk", u"-16777211"},
          {u"DefaultBold", u"0"},
          {u"DefaultItalic", u"0"},
          {u"DefaultUnderline", u"0"}}},
        {"for one highlighter every element key takes its prefix; other names are ignored",
         "<ColorTheme><RightMarginLine style='2'/><Unknown color='x'/></ColorTheme>",
         u"PHP",
         {{u"PHP_RightMarginLineType", u"2"}, {u"PHP_RightMarginLineColor", u"0"}}},
        {"the gutter's element carries the bookmark's colour into a key of its own",
         "<ColorTheme><LeftMarginColor text='1' bookmark='#0000FF'/></ColorTheme>",
         u"",
         {{u"GutterColor", u"1"},
          {u"GutterColorBk", u"16777215"},
          {u"GutterColorGradient", u"1"},
          {u"BookmarkColor", u"16711680"},
          {u"LineChangedColor", u"0"},
          {u"LineChangedColorBk", u"0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row writes to the same section, so keys left from the row before would break the
        // exact comparison below.
        ini.Clear();
        Theme("C", c.xml);
        const ThemeFileResult r = Import(u"C", c.syntax);
        EXPECT_EQ(r.error, u"");
        Keys keys = SectionKeys(ini, u"Theme_C");
        // erase returns 1 only if the key was there, so this checks the three text keys and
        // removes them in one step. Their names carry no prefix even when the import is for one
        // highlighter, as in the PHP row.
        for (std::u16string_view text : {u"Author", u"Desc", u"Modified"})
            EXPECT_EQ(keys.erase(std::u16string(text)), 1u) << Narrow(text);
        // Whole maps are compared, so a surplus key fails just as a missing one does.
        EXPECT_EQ(keys, c.expected);
    }
}

TEST_F(ThemeFiles, ARootWithAttributesButNoChildImportsNothing)
{
    Theme("Empty", "<ColorTheme author='me' description='d'><!-- none --></ColorTheme>");
    // Saving is asked for, so the missing settings file below shows that an import without
    // elements does not save either.
    const ThemeFileResult r = Import(u"Empty", {}, {}, true);
    EXPECT_FALSE(r.done);
    // Nothing to import is not an error: done is false while the message stays empty. A caller has
    // to look at both to tell this from a failure.
    EXPECT_EQ(r.error, u"");
    EXPECT_FALSE(ini.SectionExists(u"Theme_Empty"));
    EXPECT_FALSE(FileExists(Folder() + u"/Zelvo.ini"));
}

TEST_F(ThemeFiles, AMissingFileFallsBackToWindowsAndWithoutThatNothingIsImportedOrWritten)
{
    // There is neither a Foo.xml nor a Windows.xml yet, so the fallback finds nothing as well.
    ThemeFileResult r = Import(u"Foo", {}, {}, true);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.error, u"");
    EXPECT_FALSE(ini.SectionExists(u"Theme_Foo"));
    EXPECT_FALSE(FileExists(Folder() + u"/Zelvo.ini"));

    Theme("Windows", "<ColorTheme author='w'><Comment color='#010203'/></ColorTheme>");
    // This asks only for the theme's own file. Foo stays false although an import of it now
    // succeeds through the fallback.
    EXPECT_TRUE(ThemeHasOwnFile(Folder(), u"Windows"));
    EXPECT_FALSE(ThemeHasOwnFile(Folder(), u"Foo"));
    r = Import(u"Foo", {}, {}, true);
    EXPECT_TRUE(r.done);
    // The result names the file that was really read, while the keys go to the section of the
    // theme that was asked for.
    EXPECT_EQ(r.file, ThemeFilePath(Folder(), u"Windows"));
    EXPECT_EQ(ini.ReadString(u"Theme_Foo", u"Author", u""), u"w");
    // Red 01 lands in the lowest byte, so #010203 is stored as 0x030201.
    EXPECT_EQ(ini.ReadInteger(u"Theme_Foo", u"CommentColor", 0), 0x030201);
    EXPECT_TRUE(FileExists(Folder() + u"/Zelvo.ini"));
    // A named file that is missing falls back alike; the target theme names the section.
    r = Import(u"Foo", {}, u"Bar #2", false, Folder() + u"/missing.xml");
    EXPECT_TRUE(r.done);
    EXPECT_TRUE(ini.SectionExists(u"Theme_Bar #2"));
}

TEST_F(ThemeFiles, ABadValueAnywhereWritesNothingAndNamesFileElementAttributeAndText)
{
    // The first row puts a valid Comment before the bad style. An importer that wrote while it
    // read would already have replaced the comment colour by then, so all values have to be read
    // before the first key is written.
    const struct {
        std::string xml;
        std::vector<std::string> named; // what the message must name
    } cases[] = {
        {"<ColorTheme author='a'><Comment color='#00FF00'/><RightMarginLine style='thick'/></ColorTheme>",
         {"RightMarginLine", "style", "thick", "Bad.xml"}},
        {"<ColorTheme><Keyword0 color='red'/></ColorTheme>", {"Keyword0", "color", "red"}},
        {"<ColorTheme><Search color=''/></ColorTheme>", {"Search", "color", "''"}},
        {"<ColorTheme><Comment color='1'/>", {"Bad.xml", "XML"}},
        {"<Theme><Comment color='1'/></Theme>", {"Bad.xml", "ColorTheme"}},
    };
    // A key from before the import, which has to survive each failed attempt.
    ini.WriteString(u"Theme_Bad", u"CommentColor", u"7");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        Theme("Bad", c.xml);
        const ThemeFileResult r = Import(u"Bad", {}, {}, true);
        EXPECT_FALSE(r.done);
        for (const std::string& n : c.named)
            EXPECT_NE(Narrow(r.error).find(n), std::string::npos) << Narrow(r.error) << " lacks " << n;
        // Exact equality rules out both a changed colour and an added Author, Desc or Modified
        // key.
        EXPECT_EQ(SectionKeys(ini, u"Theme_Bad"), (Keys{{u"CommentColor", u"7"}}));
        EXPECT_FALSE(FileExists(Folder() + u"/Zelvo.ini"));
    }
}

TEST_F(ThemeFiles, ExportWritesSystemColoursAsNegativeNumbersAndTheImportKeepsThem)
{
    // The ampersand and the line break below must be escaped in the file. A bare ampersand is
    // malformed XML, and a parser turns a raw line break in an attribute into a space.
    ini.WriteString(u"Theme_T", u"Author", u"Ann & Bob");
    ini.WriteString(u"Theme_T", u"Desc", u"two\nlines");
    const std::u16string path = Folder() + u"/out.xml";
    const ThemeFileResult r = ExportTheme(ini, u"Theme_T", u"", path, u"2024-05-01T14:03:00");
    // Must hold before the file is read, because the optional result of ReadFileBytes is
    // dereferenced unchecked.
    ASSERT_TRUE(r.done) << Narrow(r.error);
    const std::string text = *ReadFileBytes(path);
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.substr(0, 60);
    // The section has no Default keys, so the export writes the defaults: 536870911 for no colour,
    // and the system's window colour as the negative number -16777211.
    EXPECT_NE(text.find("<Default color=\"536870911\" backgroundcolor=\"-16777211\" bold=\"false\""),
              std::string::npos);
    EXPECT_NE(text.find("modified=\"2024-05-01T14:03:00\""), std::string::npos);
    EXPECT_EQ(text.find("colorbraces"), std::string::npos);
    EXPECT_EQ(text.find("<Keyword"), std::string::npos);
    // No theme x exists in the folder; the explicit path supplies the file and Back names the
    // section it goes to.
    ASSERT_TRUE(Import(u"x", {}, u"Back", false, path).done);
    EXPECT_EQ(ini.ReadInteger(u"Theme_Back", u"DefaultColorBk", 0), clWindow);
    EXPECT_EQ(ini.ReadString(u"Theme_Back", u"Author", u""), u"Ann & Bob");
    EXPECT_EQ(ini.ReadString(u"Theme_Back", u"Desc", u""), u"two\nlines");
    EXPECT_EQ(ini.ReadString(u"Theme_Back", u"Modified", u""), u"2024-05-01T14:03:00");
}

TEST_F(ThemeFiles, ExportForAHighlighterWritesOnlyItsOwnKeywordGroupsAndResolvesItsKeys)
{
    ini.WriteString(u"Theme_T", u"Keyword1Color", u"11");
    ini.WriteString(u"Theme_T", u"Keyword2Color", u"22");
    ini.WriteString(u"Theme_T", u"CommentColor", u"5");
    // The prefixed key competes with the plain CommentColor above: an export for PHP must take 6,
    // one without a highlighter 5.
    ini.WriteString(u"Theme_T", u"PHP_CommentColor", u"6");
    ini.WriteString(u"Theme_T", u"PHP_Block1Color", u"7");
    // The keyword groups in the section carry no prefix, so they belong to no single highlighter
    // and are left out for CSS.
    EXPECT_EQ(ThemeFileText(ini, u"Theme_T", u"CSS", u"").find("<Keyword"), std::string::npos);
    const std::string all = ThemeFileText(ini, u"Theme_T", u"", u"");
    // The numbers shift back on the way out: Keyword1Color is written as Keyword0. With two groups
    // in the section, Keyword2 must not appear.
    EXPECT_NE(all.find("<Keyword0 color=\"11\""), std::string::npos);
    EXPECT_NE(all.find("<Keyword1 color=\"22\""), std::string::npos);
    EXPECT_EQ(all.find("<Keyword2"), std::string::npos);
    EXPECT_NE(all.find("<Comment color=\"5\""), std::string::npos);
    const std::string php = ThemeFileText(ini, u"Theme_T", u"PHP", u"");
    EXPECT_EQ(php.find("<Keyword"), std::string::npos);
    EXPECT_NE(php.find("<Block0 color=\"7\""), std::string::npos);
    EXPECT_NE(php.find("<Comment color=\"6\""), std::string::npos);
}

TEST_F(ThemeFiles, AnExportThatCannotBeWrittenSaysWhereAndChangesNoKey)
{
    ini.WriteString(u"Theme_T", u"CommentColor", u"5");
    // The folders in this path do not exist, so the file cannot be created.
    const ThemeFileResult r = ExportTheme(ini, u"Theme_T", u"", Folder() + u"/no/such/folder/x.xml", u"");
    EXPECT_FALSE(r.done);
    EXPECT_NE(Narrow(r.error).find("x.xml"), std::string::npos) << Narrow(r.error);
    EXPECT_EQ(SectionKeys(ini, u"Theme_T"), (Keys{{u"CommentColor", u"5"}}));
}

TEST(ThemeFilesShipped, EachShippedThemeSurvivesImportExportAndImportKeyForKey)
{
    const std::filesystem::path shipped = std::filesystem::path(ZELVO_PROGRAM_DATA) / "Syntax color themes";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        names.push_back(entry.path().stem().string());
    // A directory iterator gives its entries in no defined order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    // The list is exact: a theme added to the shipped folder has to be added here too.
    EXPECT_EQ(names, (std::vector<std::string>{"Windows", "Zelvo Dark", "Zelvo Light"}));
    test::TempDir dir;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // A fresh store for each theme, so that no key of the previous one remains in the sections
        // A and B.
        TMemIniFileW ini;
        const std::u16string file = Utf8ToUtf16((shipped / (name + ".xml")).string());
        // A named file that is missing falls back to the Windows theme of the given folder. With a
        // folder that does not exist there is nothing to fall back to, so a wrong path fails here
        // instead of testing another theme.
        const ThemeFileResult a = ImportSyntaxColors(ini, u"/nonexistent", u"x", u"", u"A", false, file);
        ASSERT_TRUE(a.done) << Narrow(a.error);
        EXPECT_EQ(a.error, u"");
        // The export takes its time stamp as an argument. Handing it the imported Modified text
        // keeps that key equal in both sections.
        const std::u16string out = dir.File16(name + ".xml");
        ASSERT_TRUE(
            ExportTheme(ini, u"Theme_A", u"", out, ini.ReadString(u"Theme_A", u"Modified", u"")).done);
        const ThemeFileResult b = ImportSyntaxColors(ini, u"/nonexistent", u"x", u"", u"B", false, out);
        ASSERT_TRUE(b.done) << Narrow(b.error);
        EXPECT_EQ(SectionKeys(ini, u"Theme_A"), SectionKeys(ini, u"Theme_B"));
        // Two nearly empty sections would be equal as well; the lower bound makes sure that the
        // comparison covered a full theme.
        EXPECT_GT(SectionKeys(ini, u"Theme_A").size(), 150u);
    }
}

} // namespace
