// Shortcut texts and the shortcut file: the names of the number-pad keys, the modifier
// order, and lines of the file read and written back.
#include "app/Shortcuts.h"

#include "editor/EditorMessages.h"

#include "TempDir.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace zelvo;

using zelvo::test::Ascii;

TEST(ShortcutText, TextsAndShortcutsBothWays)
{
    struct Case {
        TShortCut shortcut;
        const char16_t* text;
    };
    const Case cases[] = {
        {scCtrl | 'X', u"Ctrl+X"},
        {scShift | VK_DELETE, u"Shift+Del"},
        {scShift | scCtrl | 'Z', u"Shift+Ctrl+Z"},
        {scShift | scCtrl | scAlt | (VK_F1 + 11), u"Shift+Ctrl+Alt+F12"},
        {scCtrl | scAlt | 'S', u"Ctrl+Alt+S"},
        {(VK_F1 + 2), u"F3"},
        {scCtrl | VK_BACK, u"Ctrl+BkSp"},
        {scShift | VK_RETURN, u"Shift+Enter"},
        {VK_INSERT, u"Ins"},
        {scCtrl | VK_PRIOR, u"Ctrl+PgUp"},
        {scCtrl | VK_NEXT, u"Ctrl+PgDn"},
        {VK_ESCAPE, u"Esc"},
        {scCtrl | VK_SPACE, u"Ctrl+Space"},
        {scCtrl | '5', u"Ctrl+5"},
        // the number pad's own names
        {VK_NUMPAD0 + 5, u"Num 5"},
        {scCtrl | (VK_NUMPAD0 + 5), u"Ctrl+Num 5"},
        {scCtrl | VK_MULTIPLY, u"Ctrl+Num *"},
        {scCtrl | VK_ADD, u"Ctrl+Num +"},
        {scCtrl | VK_SUBTRACT, u"Ctrl+Num -"},
        {scAlt | VK_DIVIDE, u"Alt+Num /"},
        {VK_DECIMAL, u"Num ,"},
        // the main keyboard's signs
        {scCtrl | VK_OEM_MINUS, u"Ctrl+-"},
        {scCtrl | VK_OEM_2, u"Ctrl+/"},
        {scShift | scCtrl | VK_OEM_2, u"Shift+Ctrl+/"},
        {scCtrl | VK_OEM_PERIOD, u"Ctrl+."},
        {scCtrl | VK_OEM_PLUS, u"Ctrl+="},
        {scShift | scCtrl | VK_OEM_COMMA, u"Shift+Ctrl+,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ascii(c.text));
        EXPECT_EQ(ShortCutToTextEx(c.shortcut), c.text);
        EXPECT_EQ(TextToShortCutEx(c.text), c.shortcut);
    }
}

TEST(ShortcutText, ReadingTakesAnyOrderAndCaseAndRefusesWhatItCannotRead)
{
    struct Case {
        const char16_t* text;
        TShortCut shortcut;
    };
    const Case cases[] = {
        {u"ctrl+shift+z", scShift | scCtrl | 'Z'},
        {u"Alt+Ctrl+s", scCtrl | scAlt | 'S'},
        {u"Ctrl+NUM *", scCtrl | VK_MULTIPLY},
        {u"ctrl+num 9", scCtrl | (VK_NUMPAD0 + 9)},
        {u"Num 5", VK_NUMPAD0 + 5},
        {u"-", VK_OEM_MINUS},
        {u"", kNoShortCut},
        {u"Ctrl+", kNoShortCut},
        {u"Ctrl+Nothing", kNoShortCut},
        {u"Hyper+X", kNoShortCut},
        {u"Ctrl+XY", kNoShortCut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ascii(c.text));
        EXPECT_EQ(TextToShortCutEx(c.text), c.shortcut);
    }
    // A key without a name has no text, so it is never written as something else.
    EXPECT_EQ(ShortCutToTextEx(scCtrl | VK_PAUSE), u"");
    EXPECT_EQ(ShortCutToTextEx(kNoShortCut), u"");
}

TEST(ShortcutFile, ValuesOfALine)
{
    struct Case {
        const char16_t* value;
        CommandShortcuts read;
        const char16_t* written; // the value written back
    };
    const Case cases[] = {
        {u"", {}, u""},
        {u"Ctrl+X Shift+Del", {scCtrl | 'X', scShift | VK_DELETE}, u"Ctrl+X Shift+Del"},
        {u"Shift+Ctrl+Z", {scShift | scCtrl | 'Z', kNoShortCut}, u"Shift+Ctrl+Z"},
        // a number-pad name written by hand with its blank
        {u"Num 5 Ctrl+Q", {VK_NUMPAD0 + 5, scCtrl | 'Q'}, u"Num_5 Ctrl+Q"},
        {u"Num 5", {VK_NUMPAD0 + 5, kNoShortCut}, u"Num_5"},
        {u"Ctrl+Num_* Ctrl+Num_-", {scCtrl | VK_MULTIPLY, scCtrl | VK_SUBTRACT}, u"Ctrl+Num_* Ctrl+Num_-"},
        {u"Ctrl+Num_5", {scCtrl | (VK_NUMPAD0 + 5), kNoShortCut}, u"Ctrl+Num_5"},
        // two keys the editor came to use itself move to F3
        {u"Shift+Alt+Up", {scShift | scAlt | (VK_F1 + 2), kNoShortCut}, u"Shift+Alt+F3"},
        {u"Shift+Alt+Down", {scAlt | (VK_F1 + 2), kNoShortCut}, u"Alt+F3"},
        {u"Shift+Alt+Up Ctrl+U", {scShift | scAlt | (VK_F1 + 2), scCtrl | 'U'}, u"Shift+Alt+F3 Ctrl+U"},
        // in any spelling the reader takes, else the key would move only at the second read
        {u"ShIft+alt+UP Ctrl+U", {scShift | scAlt | (VK_F1 + 2), scCtrl | 'U'}, u"Shift+Alt+F3 Ctrl+U"},
        {u"alt+shift+down", {scAlt | (VK_F1 + 2), kNoShortCut}, u"Alt+F3"},
        // hand-written number-pad names in any letter case, one in each place
        {u"num - ctrl+num +", {VK_SUBTRACT, scCtrl | VK_ADD}, u"Num_- Ctrl+Num_+"},
        {u"Ctrl+NUM , Num 7", {scCtrl | VK_DECIMAL, VK_NUMPAD0 + 7}, u"Ctrl+Num_, Num_7"},
        // a written number-pad name ends before the blank: a sign or digit after it is the
        // second shortcut
        {u"Num_/ -", {VK_DIVIDE, VK_OEM_MINUS}, u"Num_/ -"},
        {u"Ctrl+Num_5 5", {scCtrl | (VK_NUMPAD0 + 5), '5'}, u"Ctrl+Num_5 5"},
        {u"Ctrl+X -", {scCtrl | 'X', VK_OEM_MINUS}, u"Ctrl+X -"},
        {u"Ctrl+X Num_*", {scCtrl | 'X', VK_MULTIPLY}, u"Ctrl+X Num_*"},
        {u"- Ctrl+/", {VK_OEM_MINUS, scCtrl | VK_OEM_2}, u"- Ctrl+/"},
        // what cannot be read gives no shortcut, the other one stays
        {u"Nonsense Ctrl+Q", {kNoShortCut, scCtrl | 'Q'}, u"Ctrl+Q"},
        {u"Ctrl+Q Nonsense", {scCtrl | 'Q', kNoShortCut}, u"Ctrl+Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ascii(c.value));
        const CommandShortcuts read = ParseShortcutFileValue(c.value);
        EXPECT_EQ(read.primary, c.read.primary);
        EXPECT_EQ(read.secondary, c.read.secondary);
        EXPECT_EQ(ShortcutFileValue(read), c.written);
    }
    // A secondary shortcut alone is written alone, and comes back as the primary one.
    EXPECT_EQ(ShortcutFileValue({kNoShortCut, scShift | VK_INSERT}), u"Shift+Ins");
    EXPECT_EQ(ParseShortcutFileValue(u"Shift+Ins"), (CommandShortcuts{scShift | VK_INSERT, kNoShortCut}));
}

// Whatever two shortcuts a command has, the value written for them reads back as them: every
// key with a name under every set of modifiers, beside partners whose texts end or begin with
// the number pad's names, signs and digits. A secondary shortcut alone comes back as the
// primary one, and the two old keys the editor took for itself move to F3 as primary ones.
TEST(ShortcutFile, EveryWrittenPairReadsBackAsWritten)
{
    std::vector<TShortCut> every;
    for (int vk = 1; vk <= 0xFF; ++vk)
        if (!KeyName(vk).empty())
            for (int m = 0; m < 8; ++m)
                every.push_back(static_cast<TShortCut>(((m & 1) ? scShift : 0) | ((m & 2) ? scCtrl : 0) |
                                                       ((m & 4) ? scAlt : 0) | vk));
    const TShortCut partners[] = {kNoShortCut,     scCtrl | 'X', VK_OEM_MINUS,          scCtrl | VK_OEM_MINUS,
                                  VK_DIVIDE,       VK_SUBTRACT,  VK_NUMPAD0 + 5,        scShift | VK_MULTIPLY,
                                  scCtrl | VK_ADD, VK_DECIMAL,   scCtrl | VK_OEM_2,     '5',
                                  VK_OEM_COMMA,    VK_OEM_PLUS,  scAlt | VK_OEM_PERIOD, VK_SPACE};
    auto moved = [](TShortCut s) -> TShortCut {
        if (s == (scShift | scAlt | VK_UP))
            return scShift | scAlt | (VK_F1 + 2);
        if (s == (scShift | scAlt | VK_DOWN))
            return scAlt | (VK_F1 + 2);
        return s;
    };
    int failures = 0;
    for (const TShortCut one : every)
        for (const TShortCut other : partners)
            for (const CommandShortcuts written :
                 {CommandShortcuts{one, other}, CommandShortcuts{other, one}}) {
                const CommandShortcuts expected =
                    written.primary != kNoShortCut
                        ? CommandShortcuts{moved(written.primary), written.secondary}
                        : CommandShortcuts{moved(written.secondary), kNoShortCut};
                const std::u16string value = ShortcutFileValue(written);
                const CommandShortcuts read = ParseShortcutFileValue(value);
                if (read == expected || ++failures > 10)
                    continue;
                ADD_FAILURE() << "\"" << Ascii(value) << "\" read as " << read.primary << ", "
                              << read.secondary << " instead of " << expected.primary << ", "
                              << expected.secondary;
            }
    EXPECT_EQ(failures, 0);
}

std::map<std::u16string, CommandShortcuts> Load(const std::u16string& file)
{
    std::map<std::u16string, CommandShortcuts> read;
    std::string error;
    EXPECT_TRUE(LoadShortcuts(
        file, [&](std::u16string_view name, const CommandShortcuts& s) { read[std::u16string(name)] = s; },
        &error))
        << error;
    return read;
}

TEST(ShortcutFile, WrittenWithAMarkInListOrderAndReadBack)
{
    test::TempDir dir;
    // The folder is made when missing.
    const std::u16string file = dir.File16("Data/Zelvo.kb");
    const std::vector<NamedShortcuts> commands = {
        {u"UndoAction", {scCtrl | 'Z', kNoShortCut}},
        {u"CutAction", {scCtrl | 'X', scShift | VK_DELETE}},
        {u"CompressLinesAction", {}},
        {u"ZoomResetAction", {scCtrl | VK_MULTIPLY, kNoShortCut}},
        {u"SecondOnlyAction", {kNoShortCut, scCtrl | (VK_NUMPAD0 + 5)}},
    };
    std::string error;
    ASSERT_TRUE(SaveShortcuts(file, commands, &error)) << error;
    EXPECT_EQ(dir.Read("Data/Zelvo.kb"), "\xEF\xBB\xBF[DEFAULT]\r\n"
                                         "UndoAction=Ctrl+Z\r\n"
                                         "CutAction=Ctrl+X Shift+Del\r\n"
                                         "CompressLinesAction=\r\n"
                                         "ZoomResetAction=Ctrl+Num_*\r\n"
                                         "SecondOnlyAction=Ctrl+Num_5\r\n");
    const auto read = Load(file);
    ASSERT_EQ(read.size(), commands.size());
    for (size_t i = 0; i + 1 < commands.size(); ++i)
        EXPECT_EQ(read.at(commands[i].name), commands[i].shortcuts) << Ascii(commands[i].name);
    EXPECT_EQ(read.at(u"SecondOnlyAction"), (CommandShortcuts{scCtrl | (VK_NUMPAD0 + 5), kNoShortCut}));
}

TEST(ShortcutFile, HandWrittenFileWithoutMarkAndItsFailures)
{
    test::TempDir dir;
    dir.Write("Zelvo.kb",
              "; my keys\n[DEFAULT]\nUndoAction=\nCopyAction = Num 5 Ctrl+Q\n[Other]\nRedoAction=Ctrl+R\n");
    const auto read = Load(dir.File16("Zelvo.kb"));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at(u"UndoAction"), CommandShortcuts{});
    EXPECT_EQ(read.at(u"CopyAction"), (CommandShortcuts{VK_NUMPAD0 + 5, scCtrl | 'Q'}));
    std::string error;
    EXPECT_FALSE(LoadShortcuts(
        dir.File16("missing.kb"), [](std::u16string_view, const CommandShortcuts&) {}, &error));
    EXPECT_NE(error.find("missing.kb"), std::string::npos) << error;
    // A folder where the file should go: the write fails and says so.
    dir.Write("Blocked/Zelvo.kb/x", "");
    EXPECT_FALSE(SaveShortcuts(dir.File16("Blocked/Zelvo.kb"), {{u"UndoAction", {}}}, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
