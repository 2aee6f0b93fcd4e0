/*
 * Checks how HighlighterNewFileEntries turns the "|"-separated highlighter list in the settings
 * into sorted menu entries, each with a caption and extensions. Every case starts from fresh
 * settings, because the call also writes to the settings it is given. A second, optional ini
 * supplies the captions; without it the listed names serve.
 */
#include "app/NewFileMenu.h"

#include "platform/FileIO.h"
#include "textbuf/MemIni.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvo {
namespace {

TEST(NewFileMenu, HighlightersSortedOnceWithTheirExtensions)
{
    TMemIniFileW settings;
    // Eight pieces give three entries: the repeated C and Python collapse, and the empty piece,
    // Default and FastScriptJS yield none.
    settings.WriteString(u"Syntaxlist", u"List", u"Python|C|Default||FastScriptJS|C|CSS|Python");
    settings.WriteString(u"Python", u"Ext", u".py|.pyw");
    // C and CSS have no Ext of their own, so theirs are gathered from the FileExt keys whose value
    // is the whole name; a prefix match would give C ".css" too.
    settings.WriteString(u"FileExt", u".c", u"C");
    settings.WriteString(u"FileExt", u".h", u"C");
    settings.WriteString(u"FileExt", u".css", u"CSS");
    const auto entries = HighlighterNewFileEntries(settings);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].caption, u"C");
    EXPECT_EQ(entries[0].extensions, (std::vector<std::u16string>{u".c", u".h"})) << "not the CSS ones";
    EXPECT_EQ(entries[1].caption, u"CSS");
    EXPECT_EQ(entries[1].extensions, std::vector<std::u16string>{u".css"});
    EXPECT_EQ(entries[2].caption, u"Python");
    EXPECT_EQ(entries[2].extensions, (std::vector<std::u16string>{u".py", u".pyw"}));
    EXPECT_EQ(settings.ReadString(u"C", u"Ext", u""), u".c|.h") << "written back";
    EXPECT_EQ(settings.ReadString(u"Python", u"Ext", u""), u".py|.pyw");
}

// The captions are the catalogue's names; the order is the highlighters' names', letter case
// ignored.
TEST(NewFileMenu, CaptionsAreTheCataloguesNamesInTheOrderOfTheHighlighters)
{
    TMemIniFileW catalogue(FileNameFromNative(ZELVO_PROGRAM_DATA) + u"/Syntax/_list.ver",
                           TextEncoding::Utf16LE);
    struct Case {
        // By character code "SQL" would precede "Shell" and "INI" would precede "apple", so both
        // lists fail if letter case counts.
        std::u16string list;
        std::vector<std::u16string> captions;
    } cases[] = {
        {u"SQL|Cpp|INI|Shell", {u"C/C++", u"INI settings", u"Shell script", u"SQL"}},
        {u"shell|INI|apple", {u"apple", u"INI settings", u"Shell script"}}, // "apple": no entry, its name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list.begin(), c.list.end()));
        TMemIniFileW settings;
        settings.WriteString(u"Syntaxlist", u"List", c.list);
        std::vector<std::u16string> captions;
        for (const NewFileMenuEntry& entry : HighlighterNewFileEntries(settings, &catalogue))
            captions.push_back(entry.caption);
        EXPECT_EQ(captions, c.captions);
    }
}

TEST(NewFileMenu, NoListNoHighlighters)
{
    TMemIniFileW settings;
    EXPECT_TRUE(HighlighterNewFileEntries(settings).empty());
}

} // namespace
} // namespace zelvo
