// The help page shipped with the program: its shortcut table says what the command table
// gives, command by command, and the sections the window opens it at are there.
#include "app/CommandTable.h"
#include "app/Shortcuts.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zelvo;

std::string Page()
{
    std::ifstream in(std::string(ZELVO_PROGRAM_DATA) + "/Help/index.html", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using zelvo::test::Ascii;

// A shortcut as the page writes it: the shortcut file's text, with the punctuation keys that
// file writes as key codes shown as their characters.
std::string Shown(TShortCut shortcut)
{
    std::string text = Ascii(ShortCutToTextEx(shortcut));
    static const std::pair<const char*, const char*> keys[] = {
        {"+187", "+="}, {"+188", "+,"}, {"+190", "+."}, {"+191", "+/"}};
    for (const auto& [code, shown] : keys)
        if (text.ends_with(code))
            text.replace(text.size() - 4, 4, shown);
    return text;
}

TEST(HelpPage, TheShortcutTableListsEveryDefaultOfTheCommandTableAsItIs)
{
    const std::string page = Page();
    ASSERT_FALSE(page.empty());
    std::map<std::string, std::vector<std::string>> listed;
    const std::regex row(R"re(<tr data-command="(\w+)"><td>[^<]+</td><td>(.*?)</td></tr>)re");
    const std::regex key(R"re(<kbd>([^<]+)</kbd>)re");
    for (auto r = std::sregex_iterator(page.begin(), page.end(), row); r != std::sregex_iterator(); ++r) {
        const std::string name = (*r)[1], cell = (*r)[2];
        EXPECT_FALSE(listed.contains(name)) << name << " is listed twice";
        std::vector<std::string>& keys = listed[name];
        for (auto k = std::sregex_iterator(cell.begin(), cell.end(), key); k != std::sregex_iterator(); ++k)
            keys.push_back((*k)[1]);
    }
    std::map<std::string, std::vector<std::string>> expected;
    for (const CommandEntry& c : CommandTable()) {
        std::vector<std::string> keys;
        for (const TShortCut s : {c.primary, c.secondary})
            if (s != kNoShortCut)
                keys.push_back(Shown(s));
        if (!keys.empty())
            expected[Ascii(c.name)] = keys;
    }
    EXPECT_EQ(listed, expected);
}

TEST(HelpPage, TheSectionsTheWindowOpensAreThere)
{
    const std::string page = Page();
    for (const char* section : {"context-20", "context-40", "context-41", "context-50"})
        EXPECT_NE(page.find(std::string("id=\"") + section + "\""), std::string::npos) << section;
}

} // namespace
