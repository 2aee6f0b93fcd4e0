// The definitions the program ships, with their catalogue and the settings that map file
// extensions to them: every one loads, has words to colour, and the three lists agree.
#include "editor/MemoOptions.h"
#include "editor/MemoSettingsRole.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "textbuf/MemIni.h"

#include "EditorProbe.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kDataFolder = fs::path(ZELVO_TEST_DATA) / ".." / ".." / ".." / "data";
const fs::path kSyntaxFiles = kDataFolder / "Syntax";

using zelvo::test::Wide;

using zelvo::test::Ascii;

// The highlighter names: the base names of the shipped definition files.
std::vector<std::string> ShippedNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kSyntaxFiles))
        if (entry.path().extension() == ".syx")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Split(const std::string& list)
{
    std::vector<std::string> items;
    size_t from = 0;
    while (from < list.size()) {
        const size_t bar = std::min(list.find('|', from), list.size());
        items.push_back(list.substr(from, bar - from));
        from = bar + 1;
    }
    return items;
}

std::vector<std::string> Keys(TMemIniFileW& ini, std::u16string_view section)
{
    TElWideStringList keys;
    ini.ReadSection(section, &keys);
    std::vector<std::string> out;
    for (int i = 0; i < keys.Count(); ++i)
        out.push_back(Ascii(keys.Strings(i)));
    return out;
}

TEST(ShippedSyntax, EveryDefinitionLoadsWithWordsInEveryGroup)
{
    const std::vector<std::string> names = ShippedNames();
    ASSERT_GE(names.size(), 13u);
    zelvo::HeadlessControlHost host;
    zelvo::test::HeadlessEditor editor(host);
    zelvo::MemoSettingsRole& memo = editor->Settings();
    TQXSyntax syntax;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        memo.FreeSyntaxStyles();
        try {
            syntax.LoadStyleFromFile(&memo, Wide((kSyntaxFiles / (name + ".syx")).string()), Wide(name), 1,
                                     u"");
        } catch (const ESyntaxError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        const TQXCustomMemoStyles* set = memo.SyntaxStyles();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(Ascii(set->FSyntaxName), name);
        ASSERT_FALSE(set->FKeyWords.empty());
        EXPECT_EQ(syntax.KeyWords.Count(), static_cast<int>(set->FKeyWords.size()));
        for (const auto& group : set->FKeyWords) {
            SCOPED_TRACE(Ascii(group->Name));
            if (group->RegEx) {
                EXPECT_FALSE(group->sRegEx.empty());
                continue;
            }
            EXPECT_GT(group->KeyWords.Count(), 0);
            // No group carries an empty word: a stray "||" or a "|" in front.
            EXPECT_LT(group->KeyWords.IndexOf(u""), 0);
        }
        EXPECT_FALSE(syntax.FStandardFileExtensions.empty());
        // Only JavaScript reads slashes as pattern literals: elsewhere ("a/b" in CSS, C's
        // division) a slash is a symbol.
        EXPECT_EQ(set->FRegexLiterals, name == "JavaScript");
        // A block opener is a keyword, as "begin" is: a markup char there would open a block
        // of three rows at every tag typed.
        for (const char16_t c : set->FAutoCloseBlockStart)
            EXPECT_TRUE((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_')
                << Ascii(set->FAutoCloseBlockStart);
    }
}

TEST(ShippedSyntax, HtmlBringsItsStyleSheetsScriptsAndPhp)
{
    zelvo::HeadlessControlHost host;
    zelvo::test::HeadlessEditor editor(host);
    zelvo::MemoSettingsRole& memo = editor->Settings();
    memo.Options().FHtmlMultiSyntax = true;
    TQXSyntax syntax;
    syntax.LoadStyleFromFile(&memo, Wide((kSyntaxFiles / "HTML.syx").string()), u"HTML", 1, u"");
    ASSERT_NE(memo.SyntaxStyles(), nullptr);
    EXPECT_TRUE(memo.Options().FHtml);
    EXPECT_EQ(memo.HtmlStyle(scHtml), memo.SyntaxStyles());
    struct {
        TScriptType slot;
        const char* file;
    } embedded[] = {{scPHP, "PHP.syx"},
                    {scJS, "JavaScript.syx"},
                    {scCSS, "CSS.syx"},
                    {scSVG, "SVG.syx"},
                    {scHyperscript, "Hyperscript.syx"}};
    for (const auto& e : embedded) {
        SCOPED_TRACE(e.file);
        const TQXCustomMemoStyles* set = memo.HtmlStyle(e.slot);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(Ascii(set->FSyntaxName), e.file);
        EXPECT_EQ(set->ScriptType, e.slot);
    }
    EXPECT_EQ(memo.HtmlStyle(scASP), nullptr);
    // The drawing's elements are tags inside <svg> only: the page's own list has none of them.
    for (const char16_t* name : {u"path", u"g", u"circle", u"linearGradient", u"feGaussianBlur"}) {
        SCOPED_TRACE(Ascii(name));
        const auto lists = [name](const TQXCustomMemoStyles* set) {
            return std::any_of(set->FTags.begin(), set->FTags.end(),
                               [name](const auto& group) { return group->KeyWords.IndexOf(name) >= 0; });
        };
        EXPECT_TRUE(lists(memo.HtmlStyle(scSVG)));
        EXPECT_FALSE(lists(memo.HtmlStyle(scHtml)));
    }
}

// The catalogue names every definition with its extensions as the definition itself states
// them, and the settings of a new settings folder map each of those extensions to it.
TEST(ShippedSyntax, CatalogueAndSettingsAgreeWithTheDefinitions)
{
    TMemIniFileW catalogue(Wide((kSyntaxFiles / "_list.ver").string()));
    TMemIniFileW settings(Wide((kDataFolder / "Zelvo.ini").string()));
    TQXSyntax syntax;
    std::set<std::string> mapped;
    for (const std::string& name : ShippedNames()) {
        SCOPED_TRACE(name);
        const std::u16string section = Wide(name);
        EXPECT_FALSE(catalogue.ReadString(section, u"Name", u"").empty());
        syntax.LoadStyleFromFile(nullptr, Wide((kSyntaxFiles / (name + ".syx")).string()), section, 1, u"");
        const std::string extensions = Ascii(catalogue.ReadString(section, u"Extensions", u""));
        EXPECT_EQ(extensions, Ascii(syntax.FStandardFileExtensions));
        EXPECT_EQ(Ascii(settings.ReadString(section, u"File", u"")), name + ".syx");
        std::string ext = extensions.substr(0, extensions.empty() ? 0 : extensions.size() - 1);
        EXPECT_EQ(Ascii(settings.ReadString(section, u"Ext", u"")), ext);
        for (const std::string& e : Split(extensions)) {
            EXPECT_EQ(e[0], '.') << e;
            EXPECT_EQ(Ascii(settings.ReadString(u"FileExt", Wide(e), u"")), name) << e;
            EXPECT_TRUE(mapped.insert(e).second) << e << " is claimed twice";
        }
    }
    // Nothing else is mapped, and every highlighter but plain text is switched on.
    EXPECT_EQ(Keys(settings, u"FileExt").size(), mapped.size());
    std::vector<std::string> enabled = Split(Ascii(settings.ReadString(u"Syntaxlist", u"List", u"")));
    std::vector<std::string> expected = ShippedNames();
    std::erase(expected, "PlainText");
    auto caseless = [](std::string a, std::string b) {
        std::transform(a.begin(), a.end(), a.begin(), ::tolower);
        std::transform(b.begin(), b.end(), b.begin(), ::tolower);
        return a < b;
    };
    std::sort(expected.begin(), expected.end(), caseless);
    EXPECT_EQ(enabled, expected);
    EXPECT_EQ(Ascii(settings.ReadString(u"Syntaxlist", u"Count", u"")), std::to_string(expected.size()));
}

} // namespace
