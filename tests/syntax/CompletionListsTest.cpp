// The completion lists a style set reads from its companion file: the [AutoComplete] and
// [TagComplete] lists with their includes and fallbacks, the user menu and the hints.
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"

#include "CompletionEntries.h"
#include "TempDir.h"
#include "platform/Utf8.h"
#include "textbuf/MemIni.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace zelvo::test;

const std::string kFixtures = std::string(ZELVO_TEST_DATA) + "/completion/";

// A set of the fixture definition Name (which need not exist: only its companion is read).
std::unique_ptr<TQXCustomMemoStyles> SetOf(const std::string& Name, std::u16string_view SyntaxName = u"Lists")
{
    auto set = std::make_unique<TQXCustomMemoStyles>(U16(kFixtures + Name + ".syx"));
    set->FSyntaxName = SyntaxName;
    return set;
}

TEST(CompletionLists, KindLettersChooseTheImage)
{
    const struct {
        char16_t ch;
        int nr;
    } rows[] = {{u'l', 0},  {u'v', 1},  {u'p', 2},  {u'e', 3},  {u'm', 4},  {u'f', 5},
                {u'o', 6},  {u't', 7},  {u'n', 8},  {u'c', 9},  {u'0', 10}, {u'5', 15},
                {u'9', 19}, {u'x', 20}, {u'a', 21}, {u'b', 22}, {u'g', 23}, {u'h', 24},
                {u'i', 25}, {u'u', 26}, {u'w', 27}, {u'q', -1}, {u'L', -1}, {u'+', -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<char>(row.ch));
        const std::unique_ptr<TQXBitmap> item = TQXCustomMemoStyles::CreateBitmap(row.ch);
        ASSERT_TRUE(item);
        EXPECT_EQ(row.nr, item->nr);
        EXPECT_EQ(row.ch, item->ch);
    }
    EXPECT_FALSE(TQXCustomMemoStyles::CreateBitmap(0));
    EXPECT_FALSE(TQXCustomMemoStyles::CreateBitmap(u'-'));
}

TEST(CompletionLists, KeyListsOfTheCompanion)
{
    const struct Row {
        const char* section;
        const char* key;
        const char16_t* syntaxName;
        std::vector<Shown> expected;
    } rows[] = {
        // Caption, value and kind; a second item without "+" takes kind "0".
        {"AutoComplete", "two", u"Lists", {{"f1", 5, "v1", "", u'f'}, {"f2", 10, "v2", "", u'0'}}},
        // An include is expanded where it stands; the text after its "|" is ignored.
        {"AutoComplete", "order", u"Lists", {{"a", 1, "b", "", u'v'}, {"x", 4, "y", "", u'm'}}},
        // In a style sheet an included entry inserts its caption and describes it by its value.
        {"AutoComplete", "@ci", u"CSS", {{"cap", 1, "cap", "val", u'v'}}},
        {"AutoComplete", "viaInclude", u"css", {{"cap", 1, "cap", "val", u'v'}}},
        {"AutoComplete", "@ci", u"PHP", {{"cap", 1, "val", "", u'v'}}},
        {"AutoComplete", "@inc", u"css", {{"a", 1, "a", "b", u'v'}}},
        {"AutoComplete", "viaInclude", u"PHP", {{"cap", 1, "val", "", u'v'}}},
        // [AutoComplete] keeps the file's order.
        {"AutoComplete",
         "same",
         u"Lists",
         {{"b", 20, "1", "", u'x'}, {"B", 20, "2", "", u'x'}, {"a", 20, "3", "", u'x'}}},
        // [TagComplete] comes out in ordinal order.
        {"TagComplete",
         "same",
         u"Lists",
         {{"B", 20, "2", "", u'x'}, {"a", 20, "3", "", u'x'}, {"b", 20, "1", "", u'x'}}},
        // A missing tag key falls back to key + "+", then key + "*".
        {"TagComplete", "k", u"Lists", {{"plus", 20, "p", "", u'x'}}},
        {"TagComplete", "j", u"Lists", {{"onlyStar", 20, "s", "", u'x'}}},
        // A missing member call: without its arguments, then from its last ".", then after it.
        {"AutoComplete", "obj.items(1).get", u"Lists", {{"whole", 4, "w", "", u'm'}}},
        {"AutoComplete", "arr[3].len", u"Lists", {{"indexed", 4, "i", "", u'm'}}},
        {"AutoComplete", "xyz.items(1).get", u"Lists", {{"fromDot", 4, "d", "", u'm'}}},
        {"AutoComplete", "xyz.put", u"Lists", {{"afterDot", 4, "p", "", u'm'}}},
        {"AutoComplete", "nothing", u"Lists", {}},
        // Lists that include each other are each expanded once.
        {"AutoComplete",
         "@a",
         u"Lists",
         {{"one", 1, "1", "", u'v'}, {"three", 1, "3", "", u'v'}, {"two", 1, "2", "", u'v'}}},
        // Kind "-" gives no item.
        {"AutoComplete", "dash", u"Lists", {{"none"}, {"kept", 4, "k", "", u'm'}}},
        // The kind is the last letter of the trimmed text after "+"; none gives "0"; an item
        // without "|" has no caption.
        {"AutoComplete",
         "kinds",
         u"Lists",
         {{"trimmed", 27, "t", "", u'w'}, {"empty", 10, "e", "", u'0'}, {"", 10, "noBar", "", u'0'}}},
        // An empty item between separators counts; a "#" at the end ends the list.
        {"AutoComplete",
         "empty",
         u"Lists",
         {{"a", 4, "1", "", u'm'}, {"", 10, "", "", u'0'}, {"b", 4, "2", "", u'm'}}},
        {"AutoComplete", "end", u"Lists", {{"a", 4, "1", "", u'm'}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.section) + " " + row.key + " in " + U8(row.syntaxName));
        auto set = SetOf("Lists", row.syntaxName);
        TElWideStringList items;
        set->LoadKeyList(U16(row.section), U16(row.key), items);
        EXPECT_EQ(row.expected, Entries(items));
        EXPECT_GE(items.Capacity(), 64);
    }
}

TEST(CompletionLists, KeyListAppendsAndNeedsASectionAndAKey)
{
    auto set = SetOf("Lists");
    TElWideStringList items;
    items.Add(u"before");
    set->LoadKeyList(u"AutoComplete", u"@inc", items);
    EXPECT_EQ((std::vector<std::string>{"before", "a"}), Texts(items));
    set->LoadKeyList(u"", u"@inc", items);
    set->LoadKeyList(u"AutoComplete", u"", items);
    EXPECT_EQ(2, items.Count());
    // A set built in code has no companion.
    TQXCustomMemoStyles plain;
    plain.LoadKeyList(u"AutoComplete", u"@inc", items);
    EXPECT_EQ(2, items.Count());
}

TEST(CompletionLists, UserMenu)
{
    const std::string comment = "The comment tag is used to insert comments in the source code. Comments are "
                                "not displayed in the browsers.";
    const std::string nbsp = "Entity names or entity numbers can be used to display reserved HTML "
                             "characters.\\n\\nNon-breaking space = &nbsp;";
    const struct Row {
        bool tagComplete;
        std::vector<Shown> expected;
    } rows[] = {
        {false,
         {{"tr", 20, "<tr>|x|?", "", u'x'},
          {"&nbsp;", 3, "&nbsp;", nbsp, u'e'},
          {"\u00BBcolor", 9, "color", "Open a color dialog to select a color value.", u'c'},
          {"caption alone"},
          {"!-- comment --", -1, "<!-- ? -->", comment, u'+'},
          {"sum", 4, "a+b", "", u'm'}}},
        // Tag completion leaves out the entities and dialogs, and the first char of the value.
        {true,
         {{"tr", 20, "tr>|x|?", "", u'x'},
          {"caption alone"},
          {"!-- comment --", -1, "!-- ? -->", comment, u'+'},
          {"sum", 4, "+b", "", u'm'}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tagComplete);
        auto set = SetOf("Lists");
        TElWideStringList items;
        items.Add(u"cleared");
        set->LoadUserMenu(items, row.tagComplete, false, false);
        EXPECT_EQ(row.expected, Entries(items));
    }
}

TEST(CompletionLists, FixedDetailsOfMenuCaptions)
{
    TempDir dir;
    dir.Write("Menu.ini", "[UserMenu]\n"
                          "1=&amp;|&amp;+e\n2=&gt;|&gt;+e\n3=&lt;|&lt;+e\n4=&quot;|&quot;+e\n"
                          "5=\xC2\xBB"
                          "file|f+c\n6=\xC2\xBB"
                          "font|f+c\n7=\xC2\xBB"
                          "image|i+c\n"
                          "8=\xC2\xBB"
                          "url|u+c\n9=other|o+c\n");
    TQXCustomMemoStyles set(dir.File16("Menu.syx"));
    TElWideStringList items;
    set.LoadUserMenu(items, false, false, false);
    const std::string entity =
        "Entity names or entity numbers can be used to display reserved HTML characters.\\n\\n";
    const std::vector<std::string> expected = {
        entity + "Ampersand & = &amp;",
        entity + "Greater than > = &gt;",
        entity + "Less than < = &lt;",
        entity + "Double quot \" = &quot;",
        "Open a file dialog to select a file path.",
        "Open a font dialog to select a font.",
        "Open an image dialog to select an image.",
        "Open an URL dialog to select a path.",
        "",
    };
    std::vector<std::string> details;
    for (const Shown& s : Entries(items))
        details.push_back(s.details);
    EXPECT_EQ(expected, details);
}

TEST(CompletionLists, UserMenuIsReadOncePerSet)
{
    TempDir dir;
    dir.Write("Menu.ini", "[UserMenu]\n1=first|1+x\n");
    TQXCustomMemoStyles set(dir.File16("Menu.syx"));
    TElWideStringList items;
    set.LoadUserMenu(items, false, false, false);
    dir.Write("Menu.ini", "[UserMenu]\n1=second|2+x\n2=third|3+x\n");
    set.LoadUserMenu(items, false, false, false);
    EXPECT_EQ((std::vector<std::string>{"first"}), Texts(items));
    TQXCustomMemoStyles fresh(dir.File16("Menu.syx"));
    fresh.LoadUserMenu(items, false, false, false);
    EXPECT_EQ((std::vector<std::string>{"second", "third"}), Texts(items));
}

TEST(CompletionLists, SectionKeysAndHints)
{
    auto set = SetOf("Lists");
    TElWideStringList keys;
    set->LoadSection(u"TagComplete", keys);
    EXPECT_EQ((std::vector<std::string>{"same", "k+", "k*", "j*"}), Texts(keys));
    EXPECT_GE(keys.Capacity(), 64);

    set->FHintParameter.Parameters().Add(u"old=gone");
    set->LoadHintList();
    EXPECT_EQ((std::vector<std::string>{"IntToStr=IntToStr(Value: Integer): string",
                                        "Copy=Copy(S: string; Index, Count: Integer): string"}),
              Texts(set->FHintParameter.Parameters()));

    // Without a companion the hints stay.
    TQXCustomMemoStyles plain;
    plain.FHintParameter.Parameters().Add(u"kept=1");
    plain.LoadHintList();
    EXPECT_EQ(1, plain.FHintParameter.Parameters().Count());
}

TEST(CompletionLists, ASortedListWithoutDuplicatesKeepsTheFirstItem)
{
    auto set = SetOf("Lists");
    TElWideStringList items;
    items.FDuplicates = dupIgnore;
    items.SetSorted(true);
    set->LoadKeyList(u"AutoComplete", u"same", items);
    // "b" and "B" are one entry to a list that ignores letter case; the first one's item stays.
    EXPECT_EQ((std::vector<Shown>{{"a", 20, "3", "", u'x'}, {"b", 20, "1", "", u'x'}}), Entries(items));
}

} // namespace
