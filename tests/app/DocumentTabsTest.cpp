// The rules behind the document tabs: rule colours, markers and their place, the hint, the
// caption order and the names of clones.
#include "app/DocumentTabs.h"

#include "app/DocumentOpening.h"
#include "app/WindowCustomize.h"
#include "platform/FileIO.h"
#include "textbuf/MemIni.h"

#include "IniText.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace zelvo;

// Feeds small rule sets, tab states and captions to the functions behind the tabs and compares the
// colours, rectangles, texts and orders they return. No window is needed, because settings come
// from an ini text and the hint gets its wording and number format from callbacks. The colour
// cases share this fallback, which differs from the small numbers used as rule colours, so a
// result shows at once whether a rule supplied it.
constexpr TColor kInactive = 0xEEEEEE;

TEST(DocumentTabs, RulesColourByExtensionOrDirectFolder)
{
    // Rules are tried in order of their number, so "/x/A.TXT" takes colours 1 and 2 from rule 0,
    // and rule 1 is not needed. Entries end with ";", and a folder is written with a leading dot.
    // Rule 3 has no clBottom3, so only the top colour changes.
    auto ini = test::IniFrom(
        u"[TabColors]\n0=.txt;.log;\nclTop0=1\nclBottom0=2\n1=.txt\nclTop1=3\nclBottom1=4\n"
        u"2=.c:\\work;\nclTop2=5\nclBottom2=6\n3=./home/me/src;\nclTop3=7\nOverrideActive3=1\n");
    struct Case {
        const char16_t* path;
        bool enabled;
        TColor top, bottom;
    } const cases[] = {
        {u"/x/A.TXT", true, 1, 2},
        {u"/x/b.log", true, 1, 2},
        {u"/x/b.log", false, kInactive, kInactive}, // colours off
        {u"/x/c.tx", true, kInactive, kInactive},   // ".txt" without ";" names nothing
        {u"c:\\work\\a.c", true, 5, 6},             // directly in the folder
        {u"C:\\Work\\a.c", true, 5, 6},
        {u"c:\\work\\sub\\a.c", true, kInactive, kInactive},    // not in its subfolders
        {u"/home/me/src/m.cpp", true, 7, kInactive},            // a missing colour keeps its value
        {u"/home/me/src/Makefile", true, kInactive, kInactive}, // no extension
        {u"/home/me/src/odd.", true, kInactive, kInactive},     // only "."
    };
    for (const Case& c : cases) {
        const std::u16string path = c.path;
        const TabColors colors = GetTabColors(*ini, c.enabled, LowerExtension(path), path, kInactive);
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        EXPECT_EQ(colors.top, c.top);
        EXPECT_EQ(colors.bottom, c.bottom);
    }
    // The flag comes from the rule that matched, here OverrideActive3 by way of the folder.
    EXPECT_TRUE(GetTabColors(*ini, true, u".cpp", u"/home/me/src/m.cpp", kInactive).overrideActive);
}

TEST(DocumentTabs, RulesEndAtTheFirstEmptyOne)
{
    // Number 1 is missing, so the search stops there and rule 2 is not reached although it names
    // ".txt". Rules therefore have to be numbered without gaps.
    auto ini = test::IniFrom(u"[TabColors]\n0=.c;\nclTop0=1\n2=.txt;\nclTop2=9\n");
    EXPECT_EQ(GetTabColors(*ini, true, u".txt", u"/a/b.txt", kInactive).top, kInactive);
}

TEST(DocumentTabs, FolderRuleNeedsExactlyOneMoreCharacter)
{
    // The rule is the folder plus its closing ";". A second ";" makes it too long, and ".c:\wor;"
    // is too short. An empty folder matches nothing, even though ";" is exactly one character
    // longer.
    EXPECT_TRUE(MatchesFolderRule(u".c:\\work;", u".c:\\work"));
    EXPECT_FALSE(MatchesFolderRule(u".c:\\work;;", u".c:\\work"));
    EXPECT_FALSE(MatchesFolderRule(u".c:\\wor;", u".c:\\work"));
    EXPECT_FALSE(MatchesFolderRule(u";", u""));
}

TEST(DocumentTabs, MarkerTakesTheFirstStateThatApplies)
{
    // The order is monitored, read-only, modified, saved. A state whose indicator is off still
    // ends the search: a modified tab with showChanged off gets clNone and does not fall through
    // to the saved colour.
    struct Case {
        TabState state;
        bool showChanged, showSaved;
        TColor want;
    } const cases[] = {
        {{true, true, true, true}, true, true, kMarkerMonitored}, // read-only and monitored: red
        {{false, true, true, false}, true, true, kMarkerReadOnly},
        {{false, false, true, false}, true, true, kMarkerModified},
        {{false, false, true, true},
         false,
         true,
         clNone}, // modified, indicator off: none, though saved before
        {{false, false, false, true}, true, true, kMarkerSaved},
        {{false, false, false, true}, true, false, clNone},
        {{}, true, true, clNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TabMarkerColor(c.state, c.showChanged, c.showSaved), c.want);
}

TEST(DocumentTabs, MarkerSitsBesideTheCloseButtonOrInTheCorner)
{
    // Beside a close button the marker is 10 wide and 5 high, ending 4 short of the right edge.
    // Without a button it is 8 by 8 and ends 2 short of it. For tabs at the bottom the flat marker
    // is mirrored, from 16-21 to 3-8 in a height of 24.
    const TRect tab{100, 0, 200, 24}; // s = 10
    struct Case {
        TabCloseButtons mode;
        bool active, bottom;
        TRect want;
    } const cases[] = {
        {TabCloseButtons::AllTabs, false, false, {186, 16, 196, 21}},
        {TabCloseButtons::AllTabs, true, true, {186, 3, 196, 8}},
        {TabCloseButtons::ActiveTab, true, false, {186, 16, 196, 21}},
        {TabCloseButtons::ActiveTab, false, false, {190, 3, 198, 11}},
        {TabCloseButtons::None, true, false, {190, 2, 198, 10}},
        {TabCloseButtons::None, false, true, {190, 13, 198, 21}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TabMarkerRect(tab, c.mode, c.active, c.bottom), c.want);
}

TEST(DocumentTabs, HintHasSevenLines)
{
    // Returns the key in brackets and ignores the default wording, so the expected texts show
    // which message stands on which line, whatever the language.
    auto text = [](std::u16string_view key, std::u16string_view) {
        return u"<" + std::u16string(key) + u">";
    };
    auto number = [](std::int64_t n) {
        const std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    };
    // Fields not set here keep their defaults. The seven lines include the empty one before the
    // file size.
    TabHintData fresh;
    fresh.path = u"New1.txt";
    fresh.lines = 1;
    EXPECT_EQ(TabHintText(fresh, text, number),
              u"<427>:  New1.txt\n<322>  \n<323>  0\n<324>  1\n\n<325>  0 <329>\n<326>  0");
    TabHintData bytes;
    bytes.path = u"/a/b.bin";
    // Bytes have no lines to count: key 331 replaces 323 for the length, and the line of key 324
    // stays without a number.
    bytes.binary = true;
    bytes.modified = true;
    bytes.modifiedAndSaved = true;
    bytes.characters = 1234;
    bytes.fileSize = 99;
    bytes.fileTime = u"1/2/26 10:00";
    EXPECT_EQ(TabHintText(bytes, text, number),
              u"<427>:  /a/b.bin\n<322>  <327>\n<331>  1234\n<324>\n\n<325>  99 <329>\n<326>  1/2/26 10:00");
    // Both flags were set before, and modified won with key 327. Only once it is cleared does the
    // saved state show, with key 328.
    bytes.modified = false;
    EXPECT_NE(TabHintText(bytes, text, number).find(u"<322>  <328>\n"), std::u16string::npos);
}

TEST(DocumentTabs, SortIgnoresCaseOfLettersAndKeepsEqualCaptionsInOrder)
{
    // "b", "B" and "b" are equal without case, so they keep their places 0, 1 and 3 between "a"
    // and "C". This needs a stable sort.
    EXPECT_EQ(SortedTabOrder({u"b", u"B", u"a", u"b", u"C"}), (std::vector<int>{2, 0, 1, 3, 4}));
    // "X" equals the start of "x=1", and the shorter caption goes first.
    EXPECT_EQ(SortedTabOrder({u"x=1", u"X", u"w"}), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(SortedTabOrder({}), std::vector<int>{});
    EXPECT_LT(CompareCaptions(u"abc", u"ABD"), 0);
    EXPECT_EQ(CompareCaptions(u"ABC", u"abc"), 0);
}

TEST(DocumentTabs, CloneNamesSkipTakenNames)
{
    // The number goes before the extension, or at the end if there is none, and the folder is kept
    // with either kind of slash.
    EXPECT_EQ(CloneName(u"/doc/a.txt", 1), u"/doc/a (1).txt");
    EXPECT_EQ(CloneName(u"C:\\Doc\\a.txt", 2), u"C:\\Doc\\a (2).txt");
    EXPECT_EQ(CloneName(u"/doc/Makefile", 3), u"/doc/Makefile (3)");
    EXPECT_EQ(CloneName(u"New1.txt", 1), u"New1 (1).txt");
    const std::set<std::u16string> taken{u"/doc/a (1).txt", u"/doc/a (2).txt"};
    // Serves as both start and result: 1 and 2 are taken, so the search stops at 3 and leaves it
    // here for the caller.
    int nr = 1;
    EXPECT_EQ(FreeCloneName(u"/doc/a.txt", nr, [&](const std::u16string& n) { return taken.count(n) > 0; }),
              u"/doc/a (3).txt");
    EXPECT_EQ(nr, 3);
}

} // namespace
