// The highlighters dialog's list: which definitions it offers, switching them on and off, and
// the extensions each claims, all kept in the settings at once.
#include "ui/HighlighterList.h"
#include "syntax/QXSyntax.h"
#include "textbuf/MemIni.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zelvo;
using Names = std::vector<std::u16string>;

// Checks switching highlighters on and off against a temporary folder of definitions and an ini
// file. The fixture provides shipped and user-made definitions, with PHP in both places, two
// helpers without extensions and a file of another type. Refresh reads the folder; Activate and
// Deactivate then keep three places in step: the highlighter's own sections, the map from
// extension to owner, and the list of active names with its count. The tests read the settings
// back after such steps to see that these agree.
class HighlighterListTest : public ::testing::Test {
protected:
    HighlighterListTest()
    {
        dir.Write("Syntax/HTML.syx", "[StandardExtensions]\nExt=.html|.htm|\n[Keywords]\nA=a\n");
        dir.Write("Syntax/Cpp.syx", "[StandardExtensions]\nExt=.cpp|.h|\n[Keywords]\nA=a\n");
        dir.Write("Syntax/PHP.syx", "[StandardExtensions]\nExt=.php|\n[Keywords]\nA=a\n");
        dir.Write("Syntax/Default.syx", "[Keywords]\nA=a\n");
        dir.Write("Syntax/FastScriptJS.syx", "[Keywords]\nA=a\n");
        dir.Write("Syntax/notes.txt", "not a definition");
        dir.Write("Syntax/User defined/PHP.syx", "[StandardExtensions]\nExt=.php|.phtml|\n[Keywords]\nA=a\n");
        dir.Write("Syntax/User defined/Mine.syx", "[StandardExtensions]\nExt=.mine|\n[Keywords]\nA=a\n");
    }

    std::u16string Folder() const
    {
        const std::u16string f = dir.File16("");
        return f.substr(0, f.size() - 1);
    }
    std::u16string Read(std::u16string_view section, std::u16string_view key)
    {
        return settings.ReadString(section, key, u"");
    }

    // The order matters: the settings file lies in the folder, and the list is built on the
    // settings and the loader, so they must be constructed before it.
    test::TempDir dir;
    TMemIniFileW settings{dir.File16("Zelvo.ini")};
    TQXSyntax loader;
    HighlighterList list{settings, Folder(), loader};
};

TEST_F(HighlighterListTest, ListsEachDefinitionOnceAFolderUserOnesMarkedAndHelpersLeftOut)
{
    settings.WriteString(u"Syntaxlist", u"List", u"PHP|Cpp|");
    Names captions;
    for (const HighlighterLine& line : list.Refresh()) {
        captions.push_back(line.caption);
        // The check mark goes by name, not caption, so both "PHP" and "PHP*" are checked when PHP
        // is on.
        EXPECT_EQ(line.checked, line.name == u"PHP" || line.name == u"Cpp")
            << std::string(line.name.begin(), line.name.end());
    }
    // Sorted so that only the set of captions is compared; the one rule about order is checked
    // separately below.
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions, (Names{u"Cpp", u"HTML", u"Mine*", u"PHP", u"PHP*"}));
    // User definitions come first.
    EXPECT_EQ(list.Lines().front().caption.back(), u'*');
}

TEST_F(HighlighterListTest, SwitchingOnClaimsTheStandardExtensionsFromTheirOwner)
{
    list.Refresh();
    EXPECT_EQ(list.Activate(u"Cpp"), (Names{u".cpp", u".h"}));
    // ".htm" belonged to another highlighter.
    settings.WriteString(u"FileExt", u".htm", u"Old");
    // Ownership is kept on both sides, in the extension map and in the owner's own list, so the
    // old owner is set up in both.
    settings.WriteString(u"Old", u"Ext", u".htm|.old|");
    EXPECT_EQ(list.Activate(u"HTML"), (Names{u".html", u".htm"}));
    EXPECT_EQ(Read(u"FileExt", u".htm"), u"HTML");
    // The claimed extension has left the old owner's list, while its other one stays.
    EXPECT_EQ(Read(u"Old", u"Ext"), u".old");
    EXPECT_EQ(Read(u"HTML", u"Ext"), u".html|.htm");
    EXPECT_EQ(Read(u"HTML", u"File"), u"HTML.syx");
    EXPECT_EQ(Read(u"HTML", u"Theme"), u"Theme_Default");
    EXPECT_EQ(Read(u"HTML Gutter", u"ThemeColorStyle"), u"1");
    // Switching on appends the name and ends the list with a bar; the count is kept beside it.
    EXPECT_EQ(Read(u"Syntaxlist", u"List"), u"Cpp|HTML|");
    EXPECT_EQ(settings.ReadInteger(u"Syntaxlist", u"Count", 0), 2);
    // The user's copy is the one loaded.
    EXPECT_EQ(list.Activate(u"PHP"), (Names{u".php", u".phtml"}));
    // And the settings are on disk at once.
    TMemIniFileW disk(dir.File16("Zelvo.ini"));
    // A second reader on the same path sees only what was written to the file, not what the first
    // holds in memory.
    EXPECT_EQ(disk.ReadString(u"FileExt", u".phtml", u""), u"PHP");
}

TEST_F(HighlighterListTest, SwitchingOffErasesItsSectionsAndMappingAndRewritesTheList)
{
    list.Refresh();
    list.Activate(u"Cpp");
    list.Activate(u"HTML");
    // This section is written by hand, so that switching off has a further section of Cpp to
    // erase.
    settings.WriteString(u"Cpp FontAndTabs", u"FontName", u"Mono");
    list.Deactivate(u"Cpp", list.Extensions(u"Cpp"));
    EXPECT_FALSE(list.IsActive(u"Cpp"));
    EXPECT_FALSE(settings.SectionExists(u"Cpp"));
    EXPECT_FALSE(settings.SectionExists(u"Cpp Gutter"));
    EXPECT_FALSE(settings.SectionExists(u"Cpp FontAndTabs"));
    EXPECT_FALSE(settings.ValueExists(u"FileExt", u".cpp"));
    // The list rewritten by switching off has no closing bar, unlike the one written by switching
    // on.
    EXPECT_EQ(Read(u"Syntaxlist", u"List"), u"HTML");
    list.Deactivate(u"HTML", list.Extensions(u"HTML"));
    EXPECT_EQ(Read(u"Syntaxlist", u"List"), u"");
    // The default of -1 tells a stored 0 from a missing count.
    EXPECT_EQ(settings.ReadInteger(u"Syntaxlist", u"Count", -1), 0);
    // On again from nothing: a one-name list, and the defaults written anew.
    list.Activate(u"Cpp");
    EXPECT_EQ(Read(u"Syntaxlist", u"List"), u"Cpp|");
    EXPECT_EQ(settings.ReadInteger(u"Syntaxlist", u"Count", 0), 1);
    EXPECT_EQ(Read(u"Cpp", u"ThemeColorStyle"), u"1");
}

TEST_F(HighlighterListTest, TypedExtensionsGetTheirDotAndOneCharacterIsNone)
{
    const struct {
        std::u16string_view typed;
        // Two characters are the least that counts, dot included: "js" becomes ".js" and ".c"
        // stays, but a lone "c" is refused instead of becoming ".c".
        std::optional<std::u16string> stored;
    } cases[] = {{u"js", u".js"}, {u"c", std::nullopt}, {u".c", u".c"}, {u"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(HighlighterList::ExtensionFromText(c.typed), c.stored)
            << std::string(c.typed.begin(), c.typed.end());
}

TEST_F(HighlighterListTest, ExtensionsChangeOnlyForAHighlighterThatIsOn)
{
    list.Refresh();
    // Cpp is still off, so this call must not create its section.
    list.DeleteExtension(u"Cpp", u".cpp", {});
    EXPECT_FALSE(settings.SectionExists(u"Cpp"));
    list.Activate(u"Cpp");
    // The full new list is passed, and the added ".hpp" gets its owner in the map.
    list.StoreExtensions(u"Cpp", {u".cpp", u".h", u".hpp"});
    EXPECT_EQ(Read(u"FileExt", u".hpp"), u"Cpp");
    // The last argument holds the extensions that remain; they become the stored list, while the
    // removed one loses its entry in the map.
    list.DeleteExtension(u"Cpp", u".h", {u".cpp", u".hpp"});
    EXPECT_FALSE(settings.ValueExists(u"FileExt", u".h"));
    EXPECT_EQ(Read(u"Cpp", u"Ext"), u".cpp|.hpp");
}

TEST_F(HighlighterListTest, ADefinitionThatCannotBeReadStaysOffAndWritesNothing)
{
    // One byte more than the loader accepts. The failed switch-on must leave neither a section nor
    // a name in the list.
    dir.Write("Syntax/Broken.syx", std::string(TQXSyntax::kMaxFileBytes + 1, 'x'));
    list.Refresh();
    EXPECT_ANY_THROW(list.Activate(u"Broken"));
    EXPECT_FALSE(list.IsActive(u"Broken"));
    EXPECT_FALSE(settings.SectionExists(u"Broken"));
    EXPECT_EQ(Read(u"Syntaxlist", u"List"), u"");
}

} // namespace
