// The style-sheet and page reference data: entries and hints made from the JSON files beside a
// definition, and the documents kept for the process.
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/ReferenceData.h"

#include "CompletionEntries.h"
#include "TempDir.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zelvo::test;

const std::string kReferenceFixtures = std::string(ZELVO_TEST_DATA) + "/completion/";

const TQXBitmap* ItemOf(TElWideStringList& list, std::u16string_view text)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.View(i) == text)
            return dynamic_cast<const TQXBitmap*>(list.Objects(i));
    return nullptr;
}

// Each test starts without kept documents.
class ReferenceData : public ::testing::Test {
protected:
    void SetUp() override { zelvo::ForgetReferenceDocuments(); }
    void TearDown() override { zelvo::ForgetReferenceDocuments(); }

    // The style sheet's set: Sheet.syx has no Sheet.Json, so css.json beside it is read.
    static std::unique_ptr<TQXCustomMemoStyles> Sheet(std::u16string_view Name = u"CSS")
    {
        auto set = std::make_unique<TQXCustomMemoStyles>(U16(kReferenceFixtures + "Sheet.syx"));
        set->FSyntaxName = Name;
        return set;
    }
    static std::unique_ptr<TQXCustomMemoStyles> Page()
    {
        auto set = std::make_unique<TQXCustomMemoStyles>(U16(kReferenceFixtures + "Page.syx"));
        set->FSyntaxName = u"HTML";
        return set;
    }
};

TEST_F(ReferenceData, PropertiesWithStatusBrowsersAndSyntax)
{
    auto set = Sheet();
    TElWideStringList items;
    items.Add(u"replaced");
    set->LoadCSSUserMenu(items, u"");
    EXPECT_TRUE(items.Sorted());
    EXPECT_EQ(dupIgnore, items.FDuplicates);
    // The user menu and one entry per named property, sorted together.
    EXPECT_EQ((std::vector<std::string>{"\u00BBcolor", "codes", "color", "gap", "width"}), Texts(items));
    const TQXBitmap* color = ItemOf(items, u"color");
    ASSERT_TRUE(color);
    EXPECT_EQ(24, color->nr);
    EXPECT_EQ(u"color", color->sValue);
    EXPECT_EQ(u"color", color->sLabel);
    EXPECT_EQ(u"Experimental! D\\n\\n(Edge 79, Firefox 3)", color->sDetails);
    EXPECT_EQ(u"<color> of color, not $(name)", color->sDocumentation);
    EXPECT_TRUE(color->Resolved);
    EXPECT_EQ(u"G\\n\\n()", ItemOf(items, u"gap")->sDetails);
    EXPECT_EQ(u"W", ItemOf(items, u"width")->sDetails);
    // Every code by its prefix; an unknown one leaves its place empty.
    EXPECT_EQ(u"(Edge 1, Firefox 2, Safari 3, Chrome 4, IE 5, Opera 6, )", ItemOf(items, u"codes")->sDetails);
}

TEST_F(ReferenceData, ValuesOfAProperty)
{
    const struct Row {
        const char16_t* key;
        std::vector<Shown> expected;
    } rows[] = {
        // The global list, the restriction lists and the values; the list sorts them, and the
        // restriction list's "currentcolor" comes before the value of that name.
        {u"color:",
         {{"currentcolor", 1, "currentcolor", "The value of the color property."},
          {"inherit", 1, "inherit", "Takes the parent's value."},
          {"initial", 1, "initial", "The property's initial value."},
          {"plain", 19, "plain", ""},
          {"red", 19, "red", "Pure red."},
          {"revert", 1, "revert", "Rolls back the cascade."},
          {"rgb()", 5, "rgb()", "A colour from red, green and blue."},
          {"unset", 1, "unset", "Inherits or resets."}}},
        {u"color", {}},
        // Names compare with their letter case.
        {u"Color:", {}},
        {u"nosuch:", {}},
        // A restriction without a list adds nothing; the name is trimmed.
        {u" width:",
         {{"auto", 19, "auto", "A"},
          {"em", 19, "em", "Relative to the font size."},
          {"inherit", 1, "inherit", "Takes the parent's value."},
          {"initial", 1, "initial", "The property's initial value."},
          {"revert", 1, "revert", "Rolls back the cascade."},
          {"unset", 1, "unset", "Inherits or resets."}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(U8(row.key));
        auto set = Sheet();
        TElWideStringList items;
        set->LoadCSSUserMenu(items, row.key);
        if (std::u16string_view(row.key) == u"color")
            EXPECT_EQ(8, items.Count()); // a name without its colon is found as well
        else
            EXPECT_EQ(row.expected, Entries(items, false));
    }
}

TEST_F(ReferenceData, ValuesAreAppendedToTheList)
{
    auto set = Sheet();
    TElWideStringList items;
    items.Add(u"kept");
    set->LoadCSSUserMenu(items, u"gap:");
    EXPECT_EQ((std::vector<std::string>{"inherit", "initial", "kept", "revert", "unset"}), Texts(items));
}

TEST_F(ReferenceData, StyleSheetHints)
{
    const struct Row {
        const char16_t *section, *key;
        const char *hint, *syntax;
    } rows[] = {
        // A value found in the global list is described by that list.
        {u"color:", u"inherit", "Takes the parent's value.", "unchanged"},
        {u" color: ", u"INHERIT", "Takes the parent's value.", "unchanged"},
        // The restriction lists, also by the name with "()".
        {u"color", u"rgb", "A colour from red, green and blue.", "unchanged"},
        {u"color", u"currentcolor", "The value of the color property.", "unchanged"},
        // Otherwise the values of the property.
        {u"color", u"red", "Pure red.", "unchanged"},
        {u"color", u"plain", "", "unchanged"},
        {u"color", u"blue", "unchanged", "unchanged"},
        {u"Color", u"red", "unchanged", "unchanged"},
        // A property: its description and syntax.
        {u"", u"color", "D", "<color> of $(name), not $(name)"},
        {u"", u"gap", "G", ""},
        {u"", u"nosuch", "unchanged", "unchanged"},
        {u"color", u"", "unchanged", "unchanged"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(U8(row.section) + "/" + U8(row.key));
        auto set = Sheet();
        std::u16string hint = u"unchanged", syntax = u"unchanged";
        set->LoadCSSHint(row.section, row.key, hint, syntax);
        EXPECT_EQ(row.hint, U8(hint));
        EXPECT_EQ(row.syntax, U8(syntax));
    }
}

TEST_F(ReferenceData, WithoutADataFileNothingHappens)
{
    TempDir dir;
    TQXCustomMemoStyles set(dir.File16("CSS.syx"));
    set.FSyntaxName = u"CSS";
    TElWideStringList items;
    items.Add(u"kept");
    set.LoadCSSUserMenu(items, u"");
    EXPECT_EQ(1, items.Count());
    EXPECT_FALSE(items.Sorted());
    std::u16string hint = u"unchanged", syntax;
    set.LoadCSSHint(u"", u"color", hint, syntax);
    EXPECT_EQ(u"unchanged", hint);
    set.LoadHTMLUserMenu(items, u"", u"", false, false, false);
    set.LoadTagList(items);
    EXPECT_EQ(0, items.Count()); // the copy of an empty tag list
}

TEST_F(ReferenceData, TheDataFileBesideTheDefinitionComesFirst)
{
    TempDir dir;
    dir.Write("Sheet.Json", R"({"properties": [{"name": "own"}]})");
    dir.Write("css.json", R"({"properties": [{"name": "shared"}]})");
    TQXCustomMemoStyles set(dir.File16("Sheet.syx"));
    TElWideStringList items;
    set.LoadCSSUserMenu(items, u"");
    EXPECT_EQ((std::vector<std::string>{"own"}), Texts(items));
}

// The documents were told apart by their write time alone: a second file with the same time
// (files copied together into a settings folder) answered from the first one's data.
TEST_F(ReferenceData, TwoFilesWithTheSameWriteTimeAnswerEachFromItsOwnData)
{
    TempDir one, two;
    one.Write("css.json", R"({"properties": [{"name": "first"}]})");
    two.Write("css.json", R"({"properties": [{"name": "second"}]})");
    const auto time = fs::last_write_time(one.File("css.json"));
    fs::last_write_time(two.File("css.json"), time);
    for (int round = 0; round < 2; ++round) {
        for (const auto& [dir, name] : {std::pair{&one, "first"}, std::pair{&two, "second"}}) {
            TQXCustomMemoStyles set(dir->File16("CSS.syx"));
            TElWideStringList items;
            set.LoadCSSUserMenu(items, u"");
            EXPECT_EQ(std::vector<std::string>{name}, Texts(items));
        }
    }
    // One path rewritten within the same write time, in another size.
    one.Write("css.json", R"({"properties": [{"name": "third"}, {"name": "fourth"}]})");
    fs::last_write_time(one.File("css.json"), time);
    TQXCustomMemoStyles set(one.File16("CSS.syx"));
    TElWideStringList items;
    set.LoadCSSUserMenu(items, u"");
    EXPECT_EQ((std::vector<std::string>{"fourth", "third"}), Texts(items));
}

TEST_F(ReferenceData, InvalidJsonCountsAsMissingAndIsReportedOncePerWriteTime)
{
    TempDir dir;
    dir.Write("css.json", "{\"properties\": [{\"name\": \"a\"},]}");
    std::vector<std::u16string> reports;
    TQXCustomMemoStyles set(dir.File16("CSS.syx"));
    set.OnLoadError = [&](const std::u16string& message) { reports.push_back(message); };
    TElWideStringList items;
    for (int i = 0; i < 2; ++i)
        set.LoadCSSUserMenu(items, u"");
    std::u16string hint = u"unchanged", syntax;
    set.LoadCSSHint(u"", u"a", hint, syntax);
    EXPECT_EQ(0, items.Count());
    EXPECT_EQ(u"unchanged", hint);
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(std::u16string::npos, reports[0].find(dir.File16("css.json")));
    EXPECT_NE(std::u16string::npos, reports[0].find(u"at byte 31")) << U8(reports[0]);

    // Another data file in between, then the bad one again at the same time: no second report.
    TempDir other;
    other.Write("css.json", R"({"properties": [{"name": "b"}]})");
    TQXCustomMemoStyles good(other.File16("CSS.syx"));
    good.LoadCSSUserMenu(items, u"");
    set.LoadCSSUserMenu(items, u"");
    EXPECT_EQ(1u, reports.size());

    // Mended, with a new write time.
    dir.Write("css.json", R"({"properties": [{"name": "a"}]})");
    fs::last_write_time(dir.File("css.json"),
                        fs::last_write_time(dir.File("css.json")) + std::chrono::seconds(5));
    items.Clear();
    set.LoadCSSUserMenu(items, u"");
    EXPECT_EQ((std::vector<std::string>{"a"}), Texts(items));
    EXPECT_EQ(1u, reports.size());
}

TEST_F(ReferenceData, EncodingsOfTheDataFile)
{
    const std::string json = "{\"properties\": [{\"name\": \"caf\xC3\xA9\"}]}";
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : U16(json)) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {{"UTF-8", json}, {"UTF-8 with its mark", "\xEF\xBB\xBF" + json}, {"UTF-16 LE", utf16}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.Write("css.json", row.bytes);
        TQXCustomMemoStyles set(dir.File16("CSS.syx"));
        TElWideStringList items;
        set.LoadCSSUserMenu(items, u"");
        EXPECT_EQ((std::vector<std::string>{"caf\xC3\xA9"}), Texts(items));
    }
}

TEST_F(ReferenceData, OpeningAndClosingTagLists)
{
    auto set = Page();
    TElWideStringList open, close;
    set->LoadTagList(open);
    set->LoadStopTagList(close);
    EXPECT_EQ((std::vector<Shown>{{"a", 20, "a", "Link"},
                                  {"b", 20, "b", ""},
                                  {"br", 20, "br", "Break"},
                                  {"img", 20, "img", ""},
                                  {"p", 20, "p", "Obsolete! Paragraph"}}),
              Entries(open, false));
    EXPECT_EQ((std::vector<Shown>{
                  {"a", 20, "a>", "Link"}, {"b", 20, "b>", ""}, {"p", 20, "p>", "Obsolete! Paragraph"}}),
              Entries(close, false));
    EXPECT_GE(open.Capacity(), 64);
    const TQXBitmap* p = ItemOf(open, u"p");
    ASSERT_TRUE(p);
    EXPECT_EQ(u"<p>...</$(name)>", p->sDocumentation);
    EXPECT_EQ(u"p", p->sLabel);
    EXPECT_TRUE(p->Resolved);
    // The caches are filled once per set; each copy owns its items.
    EXPECT_EQ(5, set->TagList->Count());
    TElWideStringList again;
    set->LoadTagList(again);
    EXPECT_NE(open.Objects(0), again.Objects(0));
    EXPECT_EQ(Entries(open, false), Entries(again, false));
}

TEST_F(ReferenceData, PageLists)
{
    const std::string entity =
        "Entity names or entity numbers can be used to display reserved HTML characters.\\n\\n";
    // The tags' entries outside a tag, and the global attributes.
    const std::vector<Shown> kTags = {{"a", 20, "<a>?</a>", "Link"},
                                      {"b", 20, "<b>?</b>", ""},
                                      {"br", 20, "<br? />", "Break"},
                                      {"img", 20, "<img? />", ""},
                                      {"p", 20, "<p>?</p>", "Obsolete! Paragraph"}};
    const std::vector<Shown> kGlobals = {{"dir", 23, "dir=\"\"", "Direction"},
                                         {"id", 23, "id=\"\"", "Unique id"},
                                         {"onclick", 3, "onclick=\"\"", "Click"}};
    const struct Row {
        const char* name;
        const char16_t *tag, *key;
        bool tagComplete;
        std::vector<Shown> expected;
    } rows[] = {
        {"tags and the user menu",
         u"",
         u"",
         false,
         {{"&amp;", 3, "&amp;", entity + "Ampersand & = &amp;"},
          {"a", 20, "<a>?</a>", "Link"},
          {"b", 20, "<b>?</b>", ""},
          {"br", 20, "<br>", ""}, // the user menu's entry came first
          {"img", 20, "<img? />", ""},
          {"p", 20, "<p>?</p>", "Obsolete! Paragraph"}}},
        {"tags without the user menu", u"", u"", true, kTags},
        // Global attributes first: an attribute both global and own is the global one.
        {"attributes",
         u" a ",
         u"",
         false,
         {{"dir", 23, "dir=\"\"", "Direction"},
          {"href", 24, "href=\"\"", "Target"},
          {"id", 23, "id=\"\"", "Unique id"},
          {"onclick", 3, "onclick=\"\"", "Click"},
          {"onfoo", 3, "onfoo=\"\"", "Own handler"},
          {"rel", 24, "rel=\"\"", "Relation"},
          {"target", 24, "target=\"\"", "Where"}}},
        {"attributes of a tag without any", u"p", u"", false, kGlobals},
        {"values of an own attribute",
         u"a",
         u"target",
         false,
         {{"_blank", 19, "", "Where"}, {"_self", 19, "", "Where"}}},
        {"values of a global attribute",
         u"a",
         u"dir",
         false,
         {{"ltr", 19, "", "Direction"}, {"rtl", 19, "", "Direction"}}},
        // No such value set: the [AutoComplete] list named after the attribute.
        {"values from the companion",
         u"a",
         u"rel",
         false,
         {{"icon", 19, "icon", ""}, {"stylesheet", 19, "stylesheet", ""}}},
        {"an attribute without values", u"a", u"href", false, {}},
        // Without a tag the attribute is not looked at.
        {"an attribute without a tag", u"", u"target", true, kTags},
        {"an unknown tag", u"nosuch", u"", false, kGlobals},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto set = Page();
        TElWideStringList items;
        set->LoadHTMLUserMenu(items, row.tag, row.key, row.tagComplete, false, false);
        EXPECT_EQ(row.expected, Entries(items, false));
    }
}

TEST_F(ReferenceData, PageHints)
{
    const struct Row {
        const char16_t *tag, *attribute;
        const char* hint;
    } rows[] = {
        {u"a", u"", "Link"},
        {u" a\t", u" ", "Link"},
        {u"p", u"", "Paragraph"},
        {u"a", u"href", "Target"},
        // A global attribute wins over the tag's own.
        {u"a", u"id", "Unique id"},
        {u"nosuch", u"id", "Unique id"},
        {u"a", u"nosuch", "unchanged"},
        {u"nosuch", u"", "unchanged"},
        {u"", u"id", "unchanged"},
        {u"A", u"", "unchanged"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(U8(row.tag) + "/" + U8(row.attribute));
        auto set = Page();
        std::u16string hint = u"unchanged";
        set->LoadHTMLHint(row.tag, row.attribute, hint, u"ignored");
        EXPECT_EQ(row.hint, U8(hint));
    }
}

} // namespace
