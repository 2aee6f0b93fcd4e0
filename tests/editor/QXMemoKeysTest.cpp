// Keyboard input through the control's messages: the key-down table, the key-command
// dispatcher, typed characters, Alt+number-pad codes and the abbreviation hook of Tab.
#include "HtmlLanguages.h"
#include "MemoEditFixture.h"

#include "editor/AltCode.h"
#include "editor/EditorClipboard.h"
#include "editor/EditorMessages.h"
#include "editor/Macro.h"
#include "platform/Timer.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/HashedStringList.h"

#include <array>
#include <cstring>

namespace {

class KeysTest : public EditTest {
protected:
    KeysTest()
    {
        memo->Options().FProcessShortcuts = true;
        memo->SetClipboard(&clipboard);
    }

    void Send(std::uint32_t msg, std::uintptr_t w, std::intptr_t l = 0)
    {
        TMessage m{msg, w, l, 0};
        memo->WndProc(m);
    }
    // Presses (or releases) the modifier keys of a shift state.
    void Hold(TShiftState shift, bool down = true)
    {
        const std::pair<TShiftState, int> keys[] = {
            {ssShift, VK_SHIFT}, {ssCtrl, VK_CONTROL}, {ssAlt, VK_MENU}};
        for (const auto& [bit, vk] : keys)
            if (shift & bit)
                down ? host.PressKey(vk) : host.ReleaseKey(vk);
    }
    void Release(TShiftState shift) { Hold(shift, false); }
    // A key as the keyboard sends it: key-down, the character it types (if any), key-up.
    void Key(int vk, TShiftState shift = 0, char16_t ch = 0)
    {
        Hold(shift);
        const bool alt = shift & ssAlt;
        const std::intptr_t flags = alt ? KF_ALTDOWN_LPARAM : 0;
        Send(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, flags);
        if (ch != 0)
            Send(alt ? WM_SYSCHAR : WM_CHAR, ch, flags);
        Send(alt ? WM_SYSKEYUP : WM_KEYUP, vk, flags);
        Release(shift);
    }
    void Type(std::u16string_view s)
    {
        for (char16_t c : s)
            Send(WM_CHAR, c);
    }
    // Alt held, the digits typed on the number pad (each with the character the system
    // makes of it), Alt released, then the system's own character for the code.
    void AltCode(std::u16string_view digits, char16_t systemChar = u'?')
    {
        Hold(ssAlt);
        Send(WM_SYSKEYDOWN, VK_MENU, KF_ALTDOWN_LPARAM);
        for (char16_t d : digits) {
            Send(WM_SYSKEYDOWN, VK_NUMPAD0 + (d - u'0'), KF_ALTDOWN_LPARAM);
            Send(WM_SYSCHAR, d, KF_ALTDOWN_LPARAM);
            Send(WM_SYSKEYUP, VK_NUMPAD0 + (d - u'0'), KF_ALTDOWN_LPARAM);
        }
        Release(ssAlt);
        Send(WM_KEYUP, VK_MENU);
        Send(WM_CHAR, systemChar);
    }

    FakeClipboard clipboard;
};

// --- the key tables -------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    std::u16string_view before;
    int vk;
    TShiftState shift;
    char16_t ch;
    std::u16string_view after;
};

TEST_F(KeysTest, KeyDownAndDispatcherTable)
{
    const KeyCase cases[] = {
        {"Ctrl+A selects all", u"ab|c\nde", 'A', ssCtrl, 1, u"[abc\nde|]"},
        {"Ctrl+X cuts the selection", u"a[bc|]d", 'X', ssCtrl, 24, u"a|d"},
        {"Ctrl+L duplicates the line", u"a|b\nc", 'L', ssCtrl, 12, u"ab\na|b\nc"},
        {"Ctrl+Shift+L deletes the line", u"ab\nc|d\ne", 'L', ssCtrl | ssShift, 12, u"ab\n|e"},
        {"Home", u"ab|c", VK_HOME, 0, 0, u"|abc"},
        {"End", u"a|bc\nd", VK_END, 0, 0, u"abc|\nd"},
        {"Shift+End selects", u"a|bc", VK_END, ssShift, 0, u"a[bc|]"},
        {"Delete", u"a|bc", VK_DELETE, 0, 0x7F, u"a|c"},
        {"Delete with a selection", u"[ab|]c", VK_DELETE, 0, 0x7F, u"|c"},
        {"Ctrl+Delete deletes the word right", u"|ab cd", VK_DELETE, ssCtrl, 0, u"|cd"},
        {"Backspace", u"ab|c", VK_BACK, 0, 8, u"a|c"},
        {"Backspace with a selection", u"a[bc|]", VK_BACK, 0, 8, u"a|"},
        {"Enter", u"ab|c", VK_RETURN, 0, 13, u"ab\n|c"},
        {"Left", u"ab|c", VK_LEFT, 0, 0, u"a|bc"},
        {"Shift+Left selects", u"ab|c", VK_LEFT, ssShift, 0, u"a|[b]c"},
        {"Up on the first row goes home", u"ab|c\nd", VK_UP, 0, 0, u"|abc\nd"},
        {"Shift+Down on the last row selects to the end", u"a\nb|cd", VK_DOWN, ssShift, 0, u"a\nb[cd|]"},
        {"Down", u"a|bc\nde", VK_DOWN, 0, 0, u"abc\nd|e"},
        {"PageDown", u"a|\nb\nc", VK_NEXT, 0, 0, u"a\nb\nc|"},
        {"Tab inside one row's selection replaces it", u"a[bc|]d", VK_TAB, 0, 9, u"a   |d"},
        {"Shift+Tab at column 0 changes nothing", u"|  ab", VK_TAB, ssShift, 9, u"|  ab"},
        {"Shift+Tab after 6 spaces removes 4", u"      |ab", VK_TAB, ssShift, 9, u"  |ab"},
    };
    for (const KeyCase& c : cases) {
        Load(c.before);
        Key(c.vk, c.shift, c.ch);
        EXPECT_EQ(Narrow(std::u16string(c.after)), Narrow(Picture())) << c.name;
    }
}

TEST_F(KeysTest, CopyAndCutReachTheClipboardOnlyWithShortcutsOn)
{
    Load(u"a[bc|]d");
    Key('C', ssCtrl, 3);
    EXPECT_EQ(Narrow(u"bc"), Narrow(clipboard.text));

    clipboard.text.clear();
    memo->Options().FProcessShortcuts = false;
    Key('C', ssCtrl, 3);
    Key('X', ssCtrl, 24);
    EXPECT_EQ("", Narrow(clipboard.text));
    EXPECT_EQ(Narrow(u"a[bc|]d"), Narrow(Picture()));
    // Plain and Shift arrows still move and select; Home is a shortcut and does nothing.
    Key(VK_LEFT, ssShift);
    EXPECT_EQ(Narrow(u"a[b|]cd"), Narrow(Picture()));
    Key(VK_RIGHT);
    Key(VK_HOME);
    EXPECT_EQ(Narrow(u"abc|d"), Narrow(Picture()));
}

TEST_F(KeysTest, UndoAndRedoKeys)
{
    Load(u"|");
    Type(u"ab"); // one typing step
    Key('Z', ssCtrl, 26);
    EXPECT_EQ(Narrow(u"|"), Narrow(Picture()));
    Key('Z', ssCtrl | ssShift, 26); // Shift held: redo
    EXPECT_EQ(Narrow(u"ab|"), Narrow(Picture()));
    Key('Z', ssCtrl, 26);
    Key('Y', ssCtrl, 25);
    EXPECT_EQ("ab", Narrow(Text()));
    Key(VK_BACK, ssAlt);
    EXPECT_EQ("", Narrow(Text()));
    Key(VK_BACK, ssAlt | ssShift);
    EXPECT_EQ("ab", Narrow(Text()));

    memo->Options().FProcessShortcuts = false;
    Key('Z', ssCtrl, 26);
    Key(VK_BACK, ssAlt);
    EXPECT_EQ("ab", Narrow(Text()));
}

TEST_F(KeysTest, InsertTogglesOverwriteAndTheEventMayOverrule)
{
    Load(u"a|bc");
    std::vector<bool> seen;
    memo->Events().OnOverwriteToggle = [&](TObject*, bool& Allow) { seen.push_back(Allow); };
    Key(VK_INSERT);
    EXPECT_TRUE(memo->Overwrite());
    Type(u"x");
    EXPECT_EQ(Narrow(u"ax|c"), Narrow(Picture()));
    Key(VK_INSERT);
    EXPECT_FALSE(memo->Overwrite());
    EXPECT_EQ(std::vector<bool>({true, false}), seen);

    memo->Events().OnOverwriteToggle = [](TObject*, bool& Allow) { Allow = false; };
    Key(VK_INSERT);
    EXPECT_FALSE(memo->Overwrite());
    // Shift+Insert pastes, Ctrl+Insert copies: neither toggles.
    memo->Events().OnOverwriteToggle = nullptr;
    Load(u"[ab|]");
    Key(VK_INSERT, ssCtrl);
    EXPECT_EQ("ab", Narrow(clipboard.text));
    EXPECT_FALSE(memo->Overwrite());
}

TEST_F(KeysTest, DeleteErasesTheSelectionOnlyWithDelErase)
{
    memo->Options().FDelErase = false;
    Load(u"a[bc|]d");
    Key(VK_DELETE);
    EXPECT_EQ("abc", Narrow(Text()));
    Load(u"a[bc|]d");
    Key(VK_BACK, 0, 8);
    EXPECT_EQ("abd", Narrow(Text()));
}

TEST_F(KeysTest, ReadOnlyIgnoresTypingAndEnterButMoves)
{
    Load(u"a|b");
    memo->SetReadOnly(true);
    Type(u"x");
    Key(VK_RETURN, 0, 13);
    Key(VK_DELETE);
    Key(VK_BACK, 0, 8);
    Key(VK_TAB, 0, 9);
    Key('V', ssCtrl, 22);
    EXPECT_EQ("ab", Narrow(Text()));
    Key(VK_RIGHT);
    EXPECT_EQ(Narrow(u"ab|"), Narrow(Picture()));
}

TEST_F(KeysTest, AHandlerThatZeroesTheKeySuppressesTheControlsHandling)
{
    Load(u"ab|c");
    memo->Events().OnKeyDown = [](TObject*, std::uint16_t& Key, TShiftState) {
        if (Key == VK_LEFT)
            Key = 0;
    };
    Key(VK_LEFT);
    Key(VK_RIGHT);
    EXPECT_EQ(Narrow(u"abc|"), Narrow(Picture()));
}

TEST_F(KeysTest, ShiftAltArrowsSwitchOnATemporaryColumnModeThatTheNextMoveLeaves)
{
    Load(u"ab|cd\nefgh");
    std::vector<bool> modes;
    memo->Events().OnColumnModeChange = [&](TObject*, bool Value) { modes.push_back(Value); };
    Key(VK_RIGHT, ssShift | ssAlt);
    EXPECT_TRUE(memo->ColumnMode());
    Key(VK_DOWN, ssShift | ssAlt);
    // One step per key: the block spans a column and two rows, its mode stays on.
    EXPECT_EQ(Narrow(u"ab[cd\nefg|]h"), Narrow(Picture()));
    EXPECT_TRUE(memo->ColumnMode());
    Key(VK_DOWN);
    EXPECT_FALSE(memo->ColumnMode());
    EXPECT_EQ(std::vector<bool>({true, false}), modes);
    // A column mode switched on otherwise stays.
    memo->SetColumnMode(true);
    Key(VK_LEFT);
    Key(VK_RETURN, 0, 13);
    EXPECT_TRUE(memo->ColumnMode());
    memo->SetColumnMode(false);
    // Without the shortcuts Shift+Alt moves nothing.
    memo->Options().FProcessShortcuts = false;
    Load(u"ab|cd");
    Key(VK_RIGHT, ssShift | ssAlt);
    EXPECT_FALSE(memo->ColumnMode());
    EXPECT_EQ(Narrow(u"ab|cd"), Narrow(Picture()));
}

// Ctrl+A right after a Shift+Alt block (two rows down, three columns right, typed over)
// selects the whole text as a stream, and so it does in a column mode the user switched on,
// which ends there as the temporary one does.
TEST_F(KeysTest, CtrlAAfterAShiftAltBlockSelectsTheWholeTextAsAStream)
{
    struct Case {
        const char* name;
        bool deliberate;                // column mode switched on before the block
        int startX, startY, endX, endY; // the selection
        std::u16string_view copied;
    };
    const Case cases[] = {
        {"temporary block", false, 0, 0, 4, 3, u"Xd\r\nXh\r\nXl\r\nmnop"},
        {"chosen column mode", true, 0, 0, 4, 3, u"Xd\r\nXh\r\nXl\r\nmnop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"|abcd\nefgh\nijkl\nmnop");
        if (c.deliberate)
            memo->SetColumnMode(true);
        Key(VK_DOWN, ssShift | ssAlt);
        Key(VK_DOWN, ssShift | ssAlt);
        for (int i = 0; i < 3; ++i)
            Key(VK_RIGHT, ssShift | ssAlt);
        Type(u"X");
        ASSERT_EQ("Xd\nXh\nXl\nmnop", Narrow(Text()));
        ASSERT_TRUE(memo->ColumnMode());
        Key('A', ssCtrl, 1);
        Key('C', ssCtrl, 3);
        EXPECT_FALSE(memo->ColumnMode());
        EXPECT_EQ((std::array{c.startX, c.startY, c.endX, c.endY}),
                  (std::array{memo->SelStartX(), memo->SelStartY(), memo->SelEndX(), memo->SelEndY()}));
        EXPECT_EQ(Narrow(std::u16string(c.copied)), Narrow(clipboard.text));
        memo->SetColumnMode(false);
    }
}

TEST_F(KeysTest, EscapeRemovesTheFindHighlights)
{
    Load(u"ab|c");
    memo->HighlightFinds()->Add(u"1=2");
    Key(VK_ESCAPE, 0, 27);
    EXPECT_EQ(0, memo->HighlightFinds()->Count());
}

TEST_F(KeysTest, TypingAndKeysAreRecordedInAMacro)
{
    Load(u"|");
    memo->SetRecordMacro(true);
    Type(u"a");
    Key(VK_RETURN, 0, 13);
    Key(VK_TAB, 0, 9);
    Key(VK_LEFT);
    Key(VK_BACK, 0, 8);
    memo->SetRecordMacro(false);
    const TMacroHolder& macro = *memo->MacroHolder();
    const std::vector<std::pair<TMacroCmd, int>> expected = {
        {cmdInsertChar, 0}, {cmdNewLine, 0}, {cmdInsertTab, 0}, {cmdCaretMoveX, -1}, {cmdDeleteChar, -1}};
    ASSERT_EQ(static_cast<int>(expected.size()), macro.ItemCount());
    for (int i = 0; i < macro.ItemCount(); ++i) {
        TMacroCmd cmd;
        std::int32_t nr = 0;
        std::u16string value;
        ASSERT_TRUE(macro.ReadItem(i, cmd, nr, value));
        EXPECT_EQ(expected[i].first, cmd) << i;
        EXPECT_EQ(expected[i].second, nr) << i;
    }
}

// A control that notes the block indent commands instead of running them.
class IndentRecordingMemo : public TQXMemo {
public:
    using TQXMemo::TQXMemo;
    ~IndentRecordingMemo() override { StopTimersAndThreads(true); }
    void IndentSelectedBlock(bool bFullLines) override { calls.push_back(bFullLines ? "indent" : "indent?"); }
    void UnIndentSelectedBlock(bool bFullLines) override
    {
        calls.push_back(bFullLines ? "unindent" : "unindent?");
    }
    std::vector<std::string> calls;
};

TEST(KeysIndent, TabOverSeveralRowsIndentsTheBlockExceptInColumnMode)
{
    zelvo::HeadlessControlHost host;
    IndentRecordingMemo memo(host);
    memo.FontChanged();
    memo.SetMemoText(u"ab\ncd");
    memo.PlaceCaretAndSelection(memo.CurX(), memo.CurY(), 1, 0, 1, 1);
    auto key = [&](TShiftState shift) {
        if (shift & ssShift)
            host.PressKey(VK_SHIFT);
        TMessage m{WM_KEYDOWN, VK_TAB, 0, 0};
        memo.WndProc(m);
        host.ReleaseKey(VK_SHIFT);
    };
    key(0);
    key(ssShift);
    EXPECT_EQ(std::vector<std::string>({"indent", "unindent"}), memo.calls);
    memo.SetColumnMode(true);
    memo.Options().FTabAsSpaces = false;
    key(0);
    EXPECT_EQ(2u, memo.calls.size());
}

// --- Alt + number pad -------------------------------------------------------------------------

TEST_F(KeysTest, AltCodeTypesItsCharacterOnceWhenAltIsReleased)
{
    Load(u"x|");
    AltCode(u"65", u'A');
    EXPECT_EQ(Narrow(u"xA|"), Narrow(Picture()));
    // The next key-down ends the code: typing goes on normally.
    Key(VK_SHIFT);
    Type(u"b");
    EXPECT_EQ(Narrow(u"xAb|"), Narrow(Picture()));
    // An invalid code types nothing, and its system character is swallowed too.
    Key(VK_SHIFT);
    AltCode(u"55296");
    EXPECT_EQ("xAb", Narrow(Text()));
}

TEST_F(KeysTest, AltCodeReplacesTheSelectionAndIsOneUndoStep)
{
    Load(u"a[bc|]d");
    AltCode(u"0128");
    EXPECT_EQ(Narrow(u"a\u20AC|d"), Narrow(Picture()));
    memo->Undo();
    EXPECT_EQ("abcd", Narrow(Text()));
}

TEST(AltCodeText, CodesAndTheirCharacters)
{
    struct Case {
        std::u16string_view digits;
        bool binary, oem;
        std::u16string expected;
    } const cases[] = {
        {u"65", false, false, u"A"},
        {u"321", false, false, u"A"},       // three digits: the low byte
        {u"0128", false, false, u"\u20AC"}, // four digits: Windows-1252 for 128..159
        {u"0129", false, false, u"\u0081"}, // an unassigned Windows-1252 byte stays
        {u"0128", false, true, u"\u0080"},  // OEM text: the code itself
        {u"128", false, false, u"\u00C7"},  // code page 437
        {u"1", false, false, u"\u263A"},    // 437's picture of the control byte
        {u"0001", false, false, u"\u263A"}, // below 32 always a byte
        {u"127", false, false, u"\u2302"},
        {u"128", true, false, u"\u0080"}, // binary: the byte itself
        {u"128", false, true, u"\u0080"},
        {u"0233", false, false, u"\u00E9"},
        {u"8364", false, false, u"\u20AC"},
        {u"128512", false, false, u"\U0001F600"}, // a surrogate pair
        {u"1114111", false, false, u"\U0010FFFF"},
        {u"1114112", false, false, u""}, // past the last code point
        {u"99999999999999999999", false, false, u""},
        {u"55296", false, false, u""}, // a lone surrogate
        {u"57343", false, false, u""},
        {u"0", false, false, u""}, // NUL is no text
        {u"0", true, false, std::u16string(1, u'\0')},
        {u"", false, false, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Narrow(c.expected) + std::to_string(c.expected.size()),
                  Narrow(zelvo::AltCodeText(c.digits, c.binary, c.oem)) +
                      std::to_string(zelvo::AltCodeText(c.digits, c.binary, c.oem).size()))
            << Narrow(std::u16string(c.digits)) << " binary " << c.binary << " oem " << c.oem;
    // Narrow hides non-ASCII: compare the units too.
    EXPECT_EQ(u"\u20AC", zelvo::AltCodeText(u"0128", false, false));
    EXPECT_EQ(u"\u00C7", zelvo::AltCodeText(u"128", false, false));
    EXPECT_EQ(u"\U0001F600", zelvo::AltCodeText(u"128512", false, false));
}

// --- the JSON check --------------------------------------------------------------------------

// A JSON document is checked a while after a key is released, whatever the key; no other
// document starts the check.
TEST_F(KeysTest, AKeyReleaseInAJsonDocumentStartsItsCheck)
{
    zelvo::Timer& check = *memo->Timers().FJSONTimer;
    const struct {
        const char* syntax;
        bool checks;
    } documents[] = {{"JSON", true}, {"JavaScript", false}};
    for (const auto& d : documents) {
        SCOPED_TRACE(d.syntax);
        TQXCustomMemoStyles set;
        set.FSyntaxName = std::u16string(d.syntax, d.syntax + std::strlen(d.syntax));
        memo->Options().FStyles = &set;
        Load(u"{|}");
        const struct {
            const char* name;
            int vk;
            char16_t ch;
        } keys[] = {{"a letter", 'A', u'a'}, {"Left", VK_LEFT, 0}};
        for (const auto& k : keys) {
            SCOPED_TRACE(k.name);
            check.SetEnabled(false);
            Key(k.vk, 0, k.ch);
            EXPECT_EQ(check.Enabled(), d.checks);
        }
        memo->Options().FStyles = nullptr;
    }
}

// --- abbreviations ------------------------------------------------------------------------------

TEST_F(KeysTest, TabOffersAnAbbreviationOnlyAtAWordEnd)
{
    int asked = 0;
    bool expand = true;
    memo->Events().OnExpandAbbreviationAtCursor = [&](TObject*, bool& bExpanded) {
        ++asked;
        bExpanded = expand;
    };
    memo->Options().FTabAsSpaces = false;
    Load(u"fn| x");
    Key(VK_TAB, 0, 9);
    EXPECT_EQ(1, asked);
    EXPECT_EQ("fn x", Narrow(Text())); // the expansion took the key
    expand = false;
    Load(u"fn|");
    Key(VK_TAB, 0, 9);
    EXPECT_EQ(2, asked);
    EXPECT_EQ("fn\t", Narrow(Text())); // not expanded: Tab types
    Load(u"f|n");
    Key(VK_TAB, 0, 9);
    Load(u"fn |");
    Key(VK_TAB, 0, 9);
    EXPECT_EQ(2, asked);
    // Space asks only when it is allowed to expand.
    Load(u"fn|");
    Key(VK_SPACE, 0, u' ');
    EXPECT_EQ(2, asked);
    memo->Options().FSpaceShouldExpandAbbreviations = true;
    expand = true;
    Load(u"fn|");
    Key(VK_SPACE, 0, u' ');
    EXPECT_EQ(3, asked);
    EXPECT_EQ("fn ", Narrow(Text())); // the space itself is still typed after the expansion
}

// In a page Tab asks for an expansion only where the text left of the caret is neither a
// comment, a tag nor an open string; in a style sheet it asks with Tab's option off too.
// Where it does not ask, or nothing expands, Tab types a TAB.
TEST_F(KeysTest, TabExpandsAbbreviationsOnlyInCodeAndText)
{
    zelvo::test::HtmlLanguagesFolder pages;
    int asked = 0;
    memo->Events().OnExpandAbbreviationAtCursor = [&](TObject*, bool& bExpanded) {
        ++asked;
        bExpanded = false;
    };
    memo->Options().FTabAsSpaces = false;
    const struct {
        const char* name;
        bool tabExpands; // the option
        std::u16string_view before;
        int asked;
        std::u16string_view after;
        const char* definition = "HTML";
    } cases[] = {
        {"the page's text", true, u"<p>x</p>\ndiv|", 1, u"<p>x</p>\ndiv\t"},
        {"a comment", true, u"<p>x</p>\n<!-- div|\n-->", 0, u"<p>x</p>\n<!-- div\t\n-->"},
        {"a tag", true, u"<p class| >", 0, u"<p class\t >"},
        {"a script's open string", true, u"<script>\nvar s = \"div| \";\n</script>", 0,
         u"<script>\nvar s = \"div\t \";\n</script>"},
        {"a script's code", true, u"<script>\nvar s = div|\n</script>", 1,
         u"<script>\nvar s = div\t\n</script>"},
        {"text after the caret", true, u"<pre>ul>li*3|</pre>", 0, u"<pre>ul>li*3\t</pre>"},
        {"a style sheet, the option off", false, u"<style>\nm10|\n</style>", 1, u"<style>\nm10\t\n</style>"},
        {"a declaration, the option off", false, u"<style>\np { m10| }\n</style>", 1,
         u"<style>\np { m10\t }\n</style>"},
        {"the page's text, the option off", false, u"<p>x</p>\ndiv|", 0, u"<p>x</p>\ndiv\t"},
        {"a style attribute", true, u"<p style=\"m10|\">", 1, u"<p style=\"m10\t\">"},
        {"a style sheet document, the option off", false, u"p {\nm10|\n}", 1, u"p {\nm10\t\n}", "CSS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pages.LoadAs(*memo, c.definition);
        memo->Options().FTabShouldExpandAbbreviations = c.tabExpands;
        asked = 0;
        Load(c.before);
        Key(VK_TAB, 0, 9);
        EXPECT_EQ(c.asked, asked);
        EXPECT_EQ(Narrow(std::u16string(c.after)), Narrow(Text()));
    }
}

// The balloon that offers the abbreviation at the caret: Enter takes its expansion instead of
// breaking the row; any other key, and a click, put it away.
TEST_F(KeysTest, TheAbbreviationBalloonExpandsOnEnterAndGoesOnAnyOtherKey)
{
    int asked = 0;
    memo->Events().OnExpandAbbreviationAtCursor = [&](TObject*, bool& bExpanded) {
        ++asked;
        bExpanded = true;
    };
    Load(u"div|");
    memo->ShowAbbreviationHint(u"Press [ENTER] to expand", u"<div></div>");
    ASSERT_TRUE(host.BalloonHintVisible());
    Key(VK_RETURN, 0, u'\r');
    EXPECT_EQ(1, asked);
    EXPECT_EQ("div", Narrow(Text())) << "no line break";
    EXPECT_FALSE(host.BalloonHintVisible());
    Key(VK_RETURN, 0, u'\r');
    EXPECT_EQ(1, asked) << "without the balloon Enter breaks the row";
    EXPECT_EQ("div\n", Narrow(Text()));

    const struct {
        const char* name;
        int vk;
        char16_t ch;
    } keys[] = {{"a letter", 'A', u'a'}, {"Esc", VK_ESCAPE, 0x1b}, {"Left", VK_LEFT, 0}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        Load(u"div|");
        memo->ShowAbbreviationHint(u"", u"<div></div>");
        Key(k.vk, 0, k.ch);
        EXPECT_FALSE(host.BalloonHintVisible());
    }
    EXPECT_EQ(1, asked);
    Load(u"div|");
    memo->ShowAbbreviationHint(u"", u"<div></div>");
    TMessage down{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 5), 0},
        up{WM_LBUTTONUP, 0, MAKELPARAM(60, 5), 0};
    memo->WndProc(down);
    memo->WndProc(up);
    EXPECT_FALSE(host.BalloonHintVisible()) << "after a click";
}

TEST_F(KeysTest, TextBeforeCaretIs)
{
    Load(u"a</|b");
    EXPECT_TRUE(memo->TextBeforeCaretIs(u"</"));
    EXPECT_TRUE(memo->TextBeforeCaretIs(u"a</"));
    EXPECT_FALSE(memo->TextBeforeCaretIs(u"x</"));
    EXPECT_FALSE(memo->TextBeforeCaretIs(u""));
    Load(u"|ab");
    EXPECT_FALSE(memo->TextBeforeCaretIs(u"a"));
}

} // namespace
