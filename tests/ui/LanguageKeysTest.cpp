#include "textbuf/MemIni.h"
#include "ui/MainMenu.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <utility>

namespace {

using Pair = std::pair<std::u16string, std::u16string>;

using zelvo::test::Ascii;
using zelvo::test::Wide;

// The checked-in list of what the code looks up.
std::vector<Pair> LookedUpKeys()
{
    // The stream is not checked here: a list that does not open gives no pairs, which the size
    // check in the first test turns into a failure.
    std::ifstream in(ZELVO_PROGRAM_DATA "/../src/ui/LanguageKeys.txt");
    std::vector<Pair> keys;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // A tab separates the two because section names contain blanks, as in "Options SynFiles".
        const auto tab = line.find('\t');
        if (tab == std::string::npos) {
            // A non-fatal failure, so the remaining lines are still read; a fatal assertion could
            // not be used in a function that returns a value.
            ADD_FAILURE() << "no tab in \"" << line << "\"";
            continue;
        }
        keys.emplace_back(Wide(line.substr(0, tab)), Wide(line.substr(tab + 1)));
    }
    return keys;
}

TEST(LanguageKeys, TheEnglishFileAnswersEveryKeyTheCodeLooksUp)
{
    const auto keys = LookedUpKeys();
    // Without a lower bound an empty list would let the loop below pass without checking a single
    // key.
    ASSERT_GT(keys.size(), 900u);
    TMemIniFileW english(Wide(ZELVO_PROGRAM_DATA "/Language/eng.ini"), zelvo::TextEncoding::Utf8);
    ASSERT_EQ(english.LastError(), "");
    EXPECT_EQ(english.Encoding(), zelvo::TextEncoding::Utf8);
    std::set<Pair> seen;
    for (const auto& [section, key] : keys) {
        EXPECT_TRUE(seen.insert({section, key}).second)
            << "listed twice: " << Ascii(section) << " " << Ascii(key);
        // The default is empty, so a key that is absent and a key with an empty value fail alike.
        EXPECT_NE(english.ReadString(section, key, u""), u"") << "[" << Ascii(section) << "] " << Ascii(key);
    }
}

TEST(LanguageKeys, TheMenusAndToolButtonsAskOnlyListedKeys)
{
    const auto list = LookedUpKeys();
    const std::set<Pair> keys(list.begin(), list.end());
    int captioned = 0;
    for (const zelvo::MainMenuEntry& e : zelvo::MainMenuEntries()) {
        if (e.kind == zelvo::MenuItemKind::Separator)
            continue;
        // An entry without a section is not translated, so it must bring its own caption.
        if (e.section.empty()) {
            EXPECT_NE(e.fixedCaption, u"") << Ascii(std::u16string(e.name));
            continue;
        }
        ++captioned;
        EXPECT_EQ(keys.count({std::u16string(e.section), std::u16string(e.key)}), 1u)
            << Ascii(std::u16string(e.name));
    }
    // Guards against a table whose entries have lost their sections and would slip through the
    // branch above.
    EXPECT_GT(captioned, 180);
    for (const zelvo::ToolButtonEntry& b : zelvo::ToolButtonEntries())
        EXPECT_EQ(keys.count({std::u16string(b.section), std::u16string(b.key)}), 1u)
            << Ascii(std::u16string(b.name));
}

TEST(LanguageKeys, TextsTheirPartsGiveAreTakenAsTheyStand)
{
    TMemIniFileW english(Wide(ZELVO_PROGRAM_DATA "/Language/eng.ini"), zelvo::TextEncoding::Utf8);
    struct Case {
        std::u16string_view section, key, text;
    } cases[] = {
        {u"Messages", u"016", u"Read only"},
        {u"Misc", u"476", u"Press Shift+Enter to expand"},
        {u"Misc", u"477", u"Word found in document"},
        {u"Messages", u"011", u"Could not open the file!"},
        {u"Buttons", u"100", u"OK"},
        {u"Menu", u"m00", u"&File"},
        {u"Menu", u"5011", u"Customize..."},
        {u"Messages", u"088",
         u"No more matches in this direction. Continue from the other end of the document?"},
        {u"Messages", u"021", u"Zelvo"},
        {u"Messages", u"009", u"Finishing..."},
        // The theme manager's four choices of how matching braces are marked.
        {u"Options SynFiles", u"004", u"Bold"},
        {u"Options SynFiles", u"006", u"Underline"},
        {u"Options SynFiles", u"008", u"Frame"},
        {u"Options Text Margin", u"011", u"None"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(english.ReadString(c.section, c.key, u""), c.text) << Ascii(std::u16string(c.key));
}

// A message box shows its text as it stands: a message that is only a stand-in word tells the
// user nothing (the wrap-around question once read "Message" and asked nothing).
TEST(LanguageKeys, NoMessageIsABareStandIn)
{
    std::ifstream in(ZELVO_PROGRAM_DATA "/Language/eng.ini");
    ASSERT_TRUE(in);
    const std::set<std::string> standIns{"Message",  "Text",     "Value", "Caption", "Title",
                                         "Question", "Prompt",   "Label", "Hint",    "String",
                                         "TODO",     "Untitled", "?",     "..."};
    std::string section;
    int messages = 0;
    for (std::string line; std::getline(in, line);) {
        // With CRLF line ends "[Messages]\r" would not equal "[Messages]" below, and no message
        // would be counted.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A UTF-8 byte order mark would hide a section header on the first line.
        if (line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (!line.empty() && line[0] == '[') {
            section = line;
            continue;
        }
        const auto eq = line.find('=');
        if (section != "[Messages]" || eq == std::string::npos)
            continue;
        ++messages;
        // The whole text is compared, so "009=Finishing..." gives "Finishing..." and passes, while
        // a bare "..." fails.
        const std::string text = line.substr(eq + 1);
        EXPECT_FALSE(text.empty()) << line;
        EXPECT_EQ(standIns.count(text), 0u) << line;
    }
    EXPECT_GT(messages, 30);
}

} // namespace
