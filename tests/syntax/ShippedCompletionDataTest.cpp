// The completion data the program ships beside its definitions: every companion file's lists,
// menu and hints load, the style-sheet and page reference data load without a report, and
// the three agree with each other and with the HTML definition.
#include "CompletionEntries.h"
#include "editor/MemoOptions.h"
#include "editor/MemoSettingsRole.h"
#include "platform/HeadlessControlHost.h"
#include "platform/Utf8.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "syntax/ReferenceData.h"
#include "textbuf/MemIni.h"

#include "EditorProbe.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zelvo::test::U16;
using zelvo::test::U8;

// The build defines ZELVO_PROGRAM_DATA. The tests read the real data files below it, so an edit of
// those files can fail them.
const fs::path kSyntaxFolder = fs::path(ZELVO_PROGRAM_DATA) / "Syntax";

// A file that is missing or is not valid JSON makes the parse throw, which fails the test that
// asked for it.
nlohmann::json ReadJson(const char* leaf)
{
    std::ifstream in(kSyntaxFolder / leaf);
    return nlohmann::json::parse(in);
}

// The reference documents are forgotten before and after each test, so what one test has loaded
// does not carry over to the next, or to tests outside this fixture.
struct Shipped : ::testing::Test {
    void SetUp() override { zelvo::ForgetReferenceDocuments(); }
    void TearDown() override { zelvo::ForgetReferenceDocuments(); }

    // A set as the loader makes it for the shipped definition Name, reports collected.
    std::unique_ptr<TQXCustomMemoStyles> SetOf(const std::string& Name)
    {
        auto set = std::make_unique<TQXCustomMemoStyles>(U16((kSyntaxFolder / (Name + ".syx")).string()));
        set->FSyntaxName = U16(Name);
        // The handler keeps a pointer to the fixture, so a set must not outlive the test that made
        // it.
        set->OnLoadError = [this](const std::u16string& message) { reports.push_back(U8(message)); };
        return set;
    }
    // What the sets from SetOf complain about. The tests that use them end by expecting this to be
    // empty, since a load that fails with a report need not fail another check.
    std::vector<std::string> reports;
};

TEST_F(Shipped, EveryCompanionLoads)
{
    for (const char* name : {"HTML", "CSS", "JavaScript", "PHP", "Python"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(kSyntaxFolder / (std::string(name) + ".ini")));
        auto set = SetOf(name);
        // Both sections are walked in the same way: first the keys, then the items under each key.
        // Only AutoComplete must have keys; a companion without any TagComplete key passes.
        for (const char16_t* section : {u"AutoComplete", u"TagComplete"}) {
            TElWideStringList keys;
            set->LoadSection(section, keys);
            if (std::u16string_view(section) == u"AutoComplete") {
                EXPECT_GT(keys.Count(), 0);
            }
            for (int k = 0; k < keys.Count(); ++k) {
                SCOPED_TRACE(U8(keys.Strings(k)));
                TElWideStringList items;
                set->LoadKeyList(section, keys.Strings(k), items);
                EXPECT_GT(items.Count(), 0);
                for (int i = 0; i < items.Count(); ++i) {
                    // The object beside each caption must be a TQXBitmap. The assertion stops the
                    // test before a null result of the cast is used.
                    const auto* item = dynamic_cast<const TQXBitmap*>(items.Objects(i));
                    ASSERT_TRUE(item) << U8(items.Strings(i));
                    EXPECT_GE(item->nr, 0) << U8(items.Strings(i));
                    EXPECT_FALSE(items.Strings(i).empty());
                }
            }
        }
        TElWideStringList menu;
        set->LoadUserMenu(menu, false, false, false);
        EXPECT_GT(menu.Count(), 0);
        for (int i = 0; i < menu.Count(); ++i) {
            const auto* item = dynamic_cast<const TQXBitmap*>(menu.Objects(i));
            ASSERT_TRUE(item) << U8(menu.Strings(i));
            EXPECT_GE(item->nr, 0) << U8(menu.Strings(i));
            EXPECT_FALSE(item->sValue.empty()) << U8(menu.Strings(i));
        }
        // Every hint line is kept, also under a key that other lines use too, and holds a
        // signature and its description.
        set->LoadHintList();
        const TElWideStringList& hints = set->FHintParameter.Parameters();
        // The file is read a second time, as plain text, to have a count that does not depend on
        // the loader. Of the lines under "[Hints]", those that are empty or begin with ";" are
        // left out, so two hints and one ";" line count as 2.
        std::ifstream file(kSyntaxFolder / (std::string(name) + ".ini"));
        int lines = 0;
        bool inHints = false;
        for (std::string line; std::getline(file, line);) {
            // Any other section header ends the counting, so the hints may stand anywhere in the
            // file.
            if (line.starts_with('['))
                inHints = line == "[Hints]";
            else if (inHints && !line.empty() && !line.starts_with(';'))
                ++lines;
        }
        // Without this, a file with no hints would pass the next check as 0 equal to 0.
        EXPECT_GT(lines, 0);
        EXPECT_EQ(lines, hints.Count());
        for (int i = 0; i < hints.Count(); ++i)
            EXPECT_NE(std::u16string::npos, hints.Strings(i).find(u'\u00A6')) << U8(hints.Strings(i));
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(Shipped, PageMenuHasTheDialogsAndEntities)
{
    auto set = SetOf("HTML");
    TElWideStringList menu;
    set->LoadUserMenu(menu, false, false, false);
    std::set<std::string> details;
    // The bytes C2 BB are U+00BB in UTF-8. The literal is split after them because a hex escape
    // takes in every hex digit that follows, and the "c" of "color" or the "f" of "file" would
    // become part of it.
    for (const char* caption : {"\xC2\xBB"
                                "color",
                                "\xC2\xBB"
                                "file",
                                "\xC2\xBB"
                                "font",
                                "\xC2\xBB"
                                "image",
                                "\xC2\xBB"
                                "url",
                                "&amp;", "&gt;", "&lt;", "&nbsp;", "&quot;"}) {
        SCOPED_TRACE(caption);
        const int at = menu.IndexOf(U16(caption));
        ASSERT_GE(at, 0);
        const auto* item = dynamic_cast<const TQXBitmap*>(menu.Objects(at));
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->sDetails.empty());
        details.insert(U8(item->sDetails));
    }
    // Ten captions went in, and a set keeps equal texts once, so 10 means that no two entries
    // share their details.
    EXPECT_EQ(10u, details.size());
    // Tag completion leaves them out.
    set->LoadUserMenu(menu, true, false, false);
    // The list still held the entries of the first load when it was passed in again, so this also
    // shows that they do not remain after the second.
    for (int i = 0; i < menu.Count(); ++i) {
        EXPECT_FALSE(menu.Strings(i).starts_with(u"&"));
        EXPECT_FALSE(menu.Strings(i).starts_with(u"\u00BB"));
    }
}

TEST_F(Shipped, StyleSheetReference)
{
    const nlohmann::json reference = ReadJson("css.json");
    auto set = SetOf("CSS");
    std::set<std::string> names;
    // A key read with at() has to be there, or the test fails with an exception. Keys read with
    // value() or asked for with contains() may be missing.
    for (const auto& property : reference.at("properties")) {
        const std::string name = property.at("name").get<std::string>();
        SCOPED_TRACE(name);
        names.insert(name);
        EXPECT_FALSE(property.at("description").get<std::string>().empty());
        EXPECT_FALSE(property.at("syntax").get<std::string>().empty());
        EXPECT_FALSE(property.contains("browsers"));
        if (property.contains("status")) {
            const std::string status = property.at("status").get<std::string>();
            EXPECT_TRUE(status == "experimental" || status == "obsolete") << status;
        }
        // Both keys name the same lists, and CSS.ini has each of them.
        EXPECT_EQ(property.value("restrictions", nlohmann::json::array()),
                  property.value("restriction", nlohmann::json::array()));
        // A restriction names a list in the AutoComplete section, whose key is the same name with
        // "@" before it: one called "x" is looked up as "@x".
        for (const char* key : {"restrictions", "restriction"}) {
            for (const auto& r : property.value(key, nlohmann::json::array())) {
                EXPECT_TRUE(set->SynIni->ValueExists(u"AutoComplete", u"@" + U16(r.get<std::string>())))
                    << r.get<std::string>();
            }
        }
        std::set<std::string> values;
        for (const auto& value : property.value("values", nlohmann::json::array())) {
            EXPECT_FALSE(value.at("description").get<std::string>().empty());
            // The insertion fails for a name already in the set, so a value listed twice under one
            // property is caught here.
            EXPECT_TRUE(values.insert(value.at("name").get<std::string>()).second);
        }
        // The list of a property holds the global values, its restriction lists and its own.
        TElWideStringList items;
        // With the colon after the name the list holds the values of that property. The call with
        // an empty text after this loop gives the property names instead.
        set->LoadCSSUserMenu(items, U16(name + ":"));
        for (const char16_t* global : {u"inherit", u"initial", u"unset", u"revert"})
            EXPECT_GE(items.IndexOf(global), 0);
        for (const std::string& value : values)
            EXPECT_GE(items.IndexOf(U16(value)), 0) << value;
        std::u16string hint, syntax;
        set->LoadCSSHint(u"", U16(name), hint, syntax);
        // The texts must come through the loader unchanged, so they are compared whole with those
        // in the JSON file.
        EXPECT_EQ(property.at("description").get<std::string>(), U8(hint));
        EXPECT_EQ(property.at("syntax").get<std::string>(), U8(syntax));
    }
    // Counted over distinct names, so a property that is listed twice adds nothing. Adding a
    // property to css.json or removing one means changing this number too.
    EXPECT_EQ(182u, names.size());
    TElWideStringList all;
    set->LoadCSSUserMenu(all, u"");
    for (const std::string& name : names)
        EXPECT_GE(all.IndexOf(U16(name)), 0) << name;
    EXPECT_TRUE(reports.empty());
}

TEST_F(Shipped, PageReferenceHasEveryElementOfTheDefinition)
{
    std::ifstream definition(kSyntaxFolder / "HTML.syx");
    std::string text((std::istreambuf_iterator<char>(definition)), {});
    std::smatch match;
    // The line break before "Elements=" ties the match to the start of a line, and the group stops
    // at a carriage return or line feed, so the list comes without its line ending.
    ASSERT_TRUE(std::regex_search(text, match, std::regex("\nElements=([^\r\n]*)")));
    std::vector<std::string> elements;
    const std::string list = match[1];
    // Splits at each bar. For "a|b" the first bar is at 1, which gives "a" and goes on from 2; no
    // further bar is found, so the end, 3, is taken instead, which gives "b", and 4 ends the loop.
    for (size_t from = 0; from < list.size();) {
        const size_t bar = std::min(list.find('|', from), list.size());
        elements.push_back(list.substr(from, bar - from));
        from = bar + 1;
    }
    // Guards the loop over the elements below, which would check little or nothing if the list had
    // been read wrongly.
    ASSERT_GT(elements.size(), 100u);

    const nlohmann::json reference = ReadJson("HTML.Json");
    std::set<std::string> sets;
    for (const auto& set : reference.at("valueSets"))
        sets.insert(set.at("name").get<std::string>());
    for (const char* needed : {"inputtype", "rel", "target", "method", "autocomplete", "dir", "loading"})
        EXPECT_TRUE(sets.count(needed)) << needed;
    // Each call starts with an empty set of names, so an attribute may appear under several tags
    // but only once within one list. A value set that an attribute refers to must be one of those
    // collected above, hence the order.
    auto checkAttributes = [&](const nlohmann::json& attributes) {
        std::set<std::string> seen;
        for (const auto& attribute : attributes) {
            const std::string name = attribute.at("name").get<std::string>();
            EXPECT_TRUE(seen.insert(name).second) << name;
            EXPECT_FALSE(attribute.at("description").get<std::string>().empty()) << name;
            if (attribute.contains("valueSet")) {
                EXPECT_TRUE(sets.count(attribute.at("valueSet").get<std::string>())) << name;
            }
        }
    };
    checkAttributes(reference.at("globalAttributes"));
    std::set<std::string> tags;
    for (const auto& tag : reference.at("tags")) {
        tags.insert(tag.at("name").get<std::string>());
        EXPECT_FALSE(tag.at("description").get<std::string>().empty());
        // A tag without attributes of its own has no such key and is checked as an empty list.
        checkAttributes(tag.value("attributes", nlohmann::json::array()));
    }

    auto set = SetOf("HTML");
    TElWideStringList open, close;
    set->LoadTagList(open);
    set->LoadStopTagList(close);
    // Goes from the definition to the data: each element needs a tag in the JSON file, an entry in
    // the list of opening tags and a hint.
    for (const std::string& element : elements) {
        SCOPED_TRACE(element);
        EXPECT_TRUE(tags.count(element));
        EXPECT_GE(open.IndexOf(U16(element)), 0);
        std::u16string hint;
        set->LoadHTMLHint(U16(element), u"", hint, u"");
        EXPECT_FALSE(hint.empty());
    }
    // The list of opening tags has as many entries as the JSON file has distinct tags, so none is
    // dropped or added on the way.
    EXPECT_EQ(static_cast<int>(tags.size()), open.Count());
    EXPECT_LT(close.Count(), open.Count()); // the void elements have no closing tag
    // The values of a few attributes.
    TElWideStringList values;
    set->LoadHTMLUserMenu(values, u"input", u"type", false, false, false);
    EXPECT_GE(values.IndexOf(u"checkbox"), 0);
    // Emptied between the two loads, so that what is found next can only come from the second.
    values.Clear();
    set->LoadHTMLUserMenu(values, u"html", u"lang", false, false, false);
    EXPECT_GE(values.IndexOf(u"en"), 0); // from the companion's list
    EXPECT_TRUE(reports.empty());
}

// A page's definition brings the style-sheet definition for its style elements; that set
// finds the shared style-sheet data, and the page's own set its element data.
TEST_F(Shipped, PageSetsFindTheirDataThroughTheLoader)
{
    // The host is declared before the editor that is built on it, so it is destroyed after it.
    zelvo::HeadlessControlHost host;
    zelvo::test::HeadlessEditor editor(host);
    zelvo::MemoSettingsRole& memo = editor->Settings();
    // Switched on before the definition is loaded. The load is then expected to leave a
    // style-sheet set beside the page's own, which is asked for below.
    memo.Options().FHtmlMultiSyntax = true;
    TQXSyntax syntax;
    // The sets are made by the loader here and not by SetOf, so the fixture's own list would stay
    // empty whatever happened. Reports are collected in this one.
    std::vector<std::u16string> loaderReports;
    syntax.OnLoadError = [&](const std::u16string& message) { loaderReports.push_back(message); };
    syntax.LoadStyleFromFile(&memo, U16((kSyntaxFolder / "HTML.syx").string()), u"HTML", 1, u"");
    TQXCustomMemoStyles* css = memo.HtmlStyle(scCSS);
    ASSERT_NE(css, nullptr);
    // The loader must also have given the inner set a handler, or an error in its data would go
    // unreported and the empty list at the end would prove nothing.
    ASSERT_TRUE(css->OnLoadError);
    TElWideStringList items;
    css->LoadCSSUserMenu(items, u"display:");
    EXPECT_GE(items.IndexOf(u"flex"), 0);
    const TQXBitmap* revert = dynamic_cast<const TQXBitmap*>(items.Objects(items.IndexOf(u"revert")));
    ASSERT_TRUE(revert);
    EXPECT_EQ(u"revert", revert->sValue); // a style sheet inserts the caption
    TQXCustomMemoStyles* page = memo.SyntaxStyles();
    ASSERT_NE(page, nullptr);
    TElWideStringList tags;
    page->LoadTagList(tags);
    EXPECT_GE(tags.IndexOf(u"section"), 0);
    EXPECT_TRUE(loaderReports.empty());
}

} // namespace
