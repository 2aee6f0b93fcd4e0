#include "app/NewFileMenu.h"

#include "textbuf/MemIni.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvo {
namespace {

TEST(NewFileMenu, HighlightersSortedOnceWithTheirExtensions)
{
    TMemIniFileW settings;
    settings.WriteString(u"Syntaxlist", u"List", u"Python|C|Default||FastScriptJS|C|CSS|Python");
    settings.WriteString(u"Python", u"Ext", u".py|.pyw");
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

TEST(NewFileMenu, NoListNoHighlighters)
{
    TMemIniFileW settings;
    EXPECT_TRUE(HighlighterNewFileEntries(settings).empty());
}

} // namespace
} // namespace zelvo
