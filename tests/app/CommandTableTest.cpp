// The command table: every command with its category and built-in shortcuts, and the rules
// that enable the commands in each state of the window.
#include "app/CommandTable.h"

#include "editor/EditorMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

using namespace zelvo;

// One row of the expected table, kept as plain char text so that the list stays readable. The test
// widens the names with U and turns the keys into codes with ShortcutOf. An empty primary or
// secondary is compared with kNoShortCut and never parsed.
struct Expected {
    const char* name;
    const char* category;
    const char* primary; // as the list of commands writes them: Ctrl+190 is the key's code
    const char* secondary;
};

// The whole list, in its order.
constexpr Expected kExpected[] = {
    {"ExitAction", "File", "", ""},
    {"SaveAction", "File", "Ctrl+S", ""},
    {"SaveAsAction", "File", "Ctrl+Alt+S", ""},
    {"NewAction", "File", "Ctrl+N", ""},
    {"OpenAction", "File", "Ctrl+O", ""},
    {"SaveAllAction", "File", "Shift+Ctrl+S", ""},
    {"CloseAction", "File", "Ctrl+W", ""},
    {"CloseAllAction", "File", "Shift+Ctrl+W", ""},
    {"PrintAction", "File", "", ""},
    {"PrintPreviewAction", "File", "", ""},
    {"ExportHTMLAction", "File", "", ""},
    {"ExportXHTMLAction", "File", "", ""},
    {"ExportRTFAction", "File", "", ""},
    {"UndoAction", "Edit", "Ctrl+Z", ""},
    {"RedoAction", "Edit", "Shift+Ctrl+Z", ""},
    {"CutAction", "Edit", "Ctrl+X", "Shift+Del"},
    {"CopyAction", "Edit", "Ctrl+C", "Ctrl+Ins"},
    {"PasteAction", "Edit", "Ctrl+V", "Shift+Ins"},
    {"SmartPasteAction", "Edit", "Shift+Ctrl+V", ""},
    {"DeleteAction", "Edit", "Del", ""},
    {"DupLineAction", "Edit", "Ctrl+L", ""},
    {"DelLineAction", "Edit", "Shift+Ctrl+L", ""},
    {"SplitLinesAction", "Edit", "Ctrl+I", ""},
    {"JoinLinesAction", "Edit", "Ctrl+J", ""},
    {"CompressLinesAction", "Edit", "", ""},
    {"MoveLineUpAction", "Edit", "Shift+F11", ""},
    {"MoveLineDownAction", "Edit", "Shift+F12", ""},
    {"DeleteBlankLinesAction", "Edit", "", ""},
    {"DeleteDuplicateLinesAction", "Edit", "", ""},
    {"DeleteRedundantBlankLinesAction", "Edit", "", ""},
    {"SelectAllAction", "Edit", "Ctrl+A", ""},
    {"SelectWordAction", "Edit", "Shift+Alt+W", ""},
    {"SelectBraceEnclosedAction", "Edit", "Shift+Alt+B", ""},
    {"SelectBraceEnclosed2Action", "Edit", "Shift+Alt+X", ""},
    {"SelectLineAction", "Edit", "Shift+Alt+L", ""},
    {"SelectParagraphAction", "Edit", "", ""},
    {"SelectTagAction", "Edit", "", ""},
    {"SelectToBeginOfLineAction", "Edit", "Shift+Home", ""},
    {"SelectToEndOfLineAction", "Edit", "Shift+End", ""},
    {"SelectAllAboveAction", "Edit", "", ""},
    {"SelectAllBelowAction", "Edit", "", ""},
    {"SelectToBeginOfRowAction", "Edit", "", ""},
    {"SelectToEndOfRowAction", "Edit", "", ""},
    {"SelectToBeginOfSentenceAction", "Edit", "", ""},
    {"SelectToEndOfSentenceAction", "Edit", "", ""},
    {"SelectSentenceAction", "Edit", "", ""},
    {"MultiAddAndFindNextAction", "Edit", "Ctrl+D", ""},
    {"MultiSkipAndFindNextAction", "Edit", "Ctrl+F3", ""},
    {"MultiUndoSelectionAction", "Edit", "Shift+Ctrl+D", ""},
    {"InsertDateTimeAction", "Edit", "F5", ""},
    {"InsertAscNumbersAction", "Edit", "", ""},
    {"InsertFileAction", "Edit", "", ""},
    {"SyncEditModeAction", "Edit", "", ""},
    {"ColumnsInsertAction", "Edit", "", ""},
    {"ColumnsClearAction", "Edit", "", ""},
    {"ColumnsStatisticsAction", "Edit", "", ""},
    {"ColumnModeAction", "Edit", "Alt+C", ""},
    {"InsertModeAction", "Edit", "Ins", ""},
    {"ReadOnlyAction", "Edit", "", ""},
    {"RefreshMemoAction", "Edit", "", ""},
    {"DeleteWordAction", "Edit", "Ctrl+Del", ""},
    {"DeletePreviousWordAction", "Edit", "Ctrl+BkSp", ""},
    {"ShowIndentLinesAction", "View", "", ""},
    {"ShowDocumentMapAction", "View", "", ""},
    {"ShowAnnotationBarAction", "View", "", ""},
    {"ShowRulerAction", "View", "", ""},
    {"HexadecimalViewAction", "View", "", ""},
    {"ShowWhiteSpacesAction", "View", "", ""},
    {"ShowLineBreaksAction", "View", "", ""},
    {"WordwrapModeAction", "View", "", ""},
    {"ToggleHexViewAction", "View", "", ""},
    {"ShowCursorLineAction", "View", "", ""},
    {"ShowLineNumbersAction", "View", "", ""},
    {"ZoomInAction", "View", "", ""},
    {"ZoomOutAction", "View", "", ""},
    {"ZoomResetAction", "View", "", ""},
    {"UseAltFontAction", "View", "Ctrl+187", ""},
    {"QuickFindAction", "Search", "Ctrl+E", ""},
    {"FindAction", "Search", "Ctrl+F", ""},
    {"ReplaceAction", "Search", "Ctrl+R", ""},
    {"FindNextAction", "Search", "F3", ""},
    {"FindPreviousAction", "Search", "Shift+F3", ""},
    {"HighlightWordAction", "Search", "", ""},
    {"HighlightSelectionAction", "Search", "", ""},
    {"UnhighlightWordAction", "Search", "", ""},
    {"UnhighlightSelectionAction", "Search", "", ""},
    {"UnhighlightSearchAction", "Search", "", ""},
    {"UnhighlightAllAction", "Search", "", ""},
    {"GotoAction", "Search", "Ctrl+G", ""},
    {"MatchingBracketAction", "Search", "Ctrl+190", ""},
    {"ToggleBookmarkAction", "Search", "Ctrl+F2", ""},
    {"NextBookmarkAction", "Search", "F2", ""},
    {"PreviousBookmarkAction", "Search", "Shift+F2", ""},
    {"ClearAllBookmarksAction", "Search", "", ""},
    {"BookmarksDuplicatedLinesAction", "Search", "", ""},
    {"CutBookmarkedLinesAction", "Search", "", ""},
    {"CopyBookmarkedLinesAction", "Search", "", ""},
    {"DeleteBookmarkedLinesAction", "Search", "", ""},
    {"WordCountAction", "Search", "", ""},
    {"NextOccurenceAction", "Search", "", ""},
    {"PreviousOccurenceAction", "Search", "", ""},
    {"NextNodeAction", "Search", "", ""},
    {"PreviousNodeAction", "Search", "", ""},
    {"NextChangeAction", "Search", "", ""},
    {"PreviousChangeAction", "Search", "", ""},
    {"FindInFilesAction", "Search", "Shift+Ctrl+F", ""},
    {"ReformatParagraphAction", "Format", "", ""},
    {"ReformatParagraphIndentAction", "Format", "", ""},
    {"ReformatParagraphIndent2Action", "Format", "", ""},
    {"ReformatBlockAction", "Format", "", ""},
    {"ReformatBlockIndentAction", "Format", "", ""},
    {"ReformatLeftAlignAction", "Format", "", ""},
    {"ReformatRightAlignAction", "Format", "", ""},
    {"ReformatCenterAlignAction", "Format", "", ""},
    {"IndentAction", "Format", "Shift+Ctrl+I", ""},
    {"UnindentAction", "Format", "Shift+Ctrl+U", ""},
    {"IndentByFoldAction", "Format", "", ""},
    {"AlignedColumnsAction", "Format", "", ""},
    {"ToggleCommentsAction", "Format", "Ctrl+191", ""},
    {"CapitalizeAction", "Format", "", ""},
    {"UppercaseAction", "Format", "", ""},
    {"LowercaseAction", "Format", "", ""},
    {"InvertCaseAction", "Format", "", ""},
    {"ConvertTabsToSpacesAction", "Format", "", ""},
    {"ConvertSpacesToTabsAction", "Format", "", ""},
    {"ConvertLeadingSpacesToTabsAction", "Format", "", ""},
    {"RemoveTrailingSpacesAction", "Format", "", ""},
    {"SortAction", "Format", "", ""},
    {"SortAscAction", "Format", "", ""},
    {"SortDescAction", "Format", "", ""},
    {"SortAscNumAction", "Format", "", ""},
    {"SortDescNumAction", "Format", "", ""},
    {"WrapLinesAtMarginAction", "Format", "", ""},
    {"UnwrapLinesAction", "Format", "", ""},
    {"SortUniqueAscAction", "Format", "", ""},
    {"SortUniqueDescAction", "Format", "", ""},
    {"ExpandAbbreviationAction", "Tools", "Ctrl+188", ""},
    {"WrapWithAbbreviationAction", "Tools", "Shift+Ctrl+188", ""},
    {"ExpandAbbrevAtCursorAction", "Tools", "Shift+Enter", ""},
    {"DisplayAbbrevListAction", "Tools", "Alt+Enter", ""},
    {"DisplayAbbrevHintAction", "Tools", "Shift+Ctrl+Enter", ""},
    {"EvaluateAndPasteAction", "Tools", "", ""},
    {"EvaluateAndReplaceAction", "Tools", "", ""},
    {"EvaluateAction", "Tools", "", ""},
    {"OpenColorDlgAction", "Tools", "", ""},
    {"OpenCmdPromptAction", "Tools", "", ""},
    {"MacroQuickRecAction", "Macro", "Shift+Ctrl+R", ""},
    {"MacroStopAction", "Macro", "Shift+Ctrl+R", ""}, // the key that started a quick recording stops it
    {"MacroPlayAction", "Macro", "Ctrl+M", ""},
    {"OpenHelpAction", "Help", "F1", ""},
    {"CursorHomeAction", "Cursor", "Home", ""},
    {"CursorEndAction", "Cursor", "End", ""},
    {"CursorDocHomeAction", "Cursor", "Ctrl+Home", ""},
    {"CursorDocEndAction", "Cursor", "Ctrl+End", ""},
    {"NextWordAction", "Cursor", "Ctrl+Right", ""},
    {"PreviousWordAction", "Cursor", "Ctrl+Left", ""},
    {"SelectNextWordAction", "Cursor", "Shift+Ctrl+Right", ""},
    {"SelectPreviousWordAction", "Cursor", "Shift+Ctrl+Left", ""},
    {"FoldNearestAction", "Folding", "", ""},
    {"FoldNearestRegionAction", "Folding", "", ""},
    {"FoldNestedAction", "Folding", "", ""},
    {"FoldNestedRegionsAction", "Folding", "", ""},
    {"FoldFromSelectionAction", "Folding", "", ""},
    {"RemoveSelectionFoldAction", "Folding", "", ""},
    {"FoldAllAction", "Folding", "", ""},
    {"UnfoldNearestAction", "Folding", "", ""},
    {"UnfoldNearestRegionAction", "Folding", "", ""},
    {"UnfoldAllAction", "Folding", "", ""},
    {"ShowAbbreviationListAction", "", "", ""},
    {"ShowAbbreviationHintAction", "", "", ""},
    {"ExpandAbbreviationAtCursorAction", "", "", ""},
    {"CompareWithAction", "Tools", "", ""},
    {"NextDifferenceAction", "Tools", "", ""},
    {"PreviousDifferenceAction", "Tools", "", ""},
    {"CopyDifferenceToOtherAction", "Tools", "", ""},
    {"CopyDifferenceLineToOtherAction", "Tools", "", ""},
    {"CopyDifferenceAction", "Tools", "", ""},
    {"CopyDifferenceReportAction", "Tools", "", ""},
    {"EndCompareAction", "Tools", "", ""},
    {"EmmetNextEditPointAction", "Tools", "", ""},
    {"EmmetPreviousEditPointAction", "Tools", "", ""},
};

// Widens char by char, which is right for ASCII only. The names, categories and key texts of the
// list are ASCII; text beyond that would need a real conversion.
std::u16string U(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// "Ctrl+190" names the key by its code; every other text is a shortcut's own text.
TShortCut ShortcutOf(const char* text)
{
    std::u16string s = U(text);
    // The last plus, since a text may have several modifiers: "Shift+Ctrl+188" must split into
    // "Shift+Ctrl+" and "188".
    const size_t plus = s.rfind(u'+');
    const std::u16string key = plus == std::u16string::npos ? s : s.substr(plus + 1);
    // Three characters beginning with 1 mean a key code from 100 to 199. Names of the same length,
    // such as "Del", "End" or "F11", begin with a letter and go to the parser as they are. For
    // "Ctrl+190" the text "Ctrl+A" is parsed to get the modifier bits, then 'A' (65) is taken off
    // and 190 put on, which leaves Ctrl with key 190. If there is no plus, npos + 1 wraps to 0 and
    // the prefix is empty.
    if (key.size() == 3 && key[0] == u'1')
        return static_cast<TShortCut>(TextToShortCutEx(s.substr(0, plus + 1) + u"A") - 'A' +
                                      std::stoi(std::string(key.begin(), key.end())));
    return TextToShortCutEx(s);
}

// A state in which every command that can ever run does, but for what recording a macro
// switches.
CommandState EverythingOn(bool recording)
{
    // The hex view, binary and sync edit flags are left at their defaults, because each of them
    // switches text commands off. A new flag that enables a command must be set here, or that
    // command shows up among the never enabled ones below.
    CommandState s;
    s.editor = s.canUndo = s.canRedo = s.canCopy = s.canPaste = true;
    s.editorFocused = s.columnMode = s.modified = s.anyModified = true;
    s.tabs = 3;
    s.macroToPlay = s.findText = s.comparing = true;
    // The one thing that cannot simply be on: some commands run only while recording and others
    // only while not, so callers choose or try both.
    s.macroRecording = recording;
    return s;
}

// Two commands may share a key only when they never run at the same time.
bool NeverBothEnabled(const CommandEntry& a, const CommandEntry& b)
{
    // Everything else is on in both rounds, so only recording can keep two commands apart.
    // MacroQuickRecAction and MacroStopAction pass: the first is off in the recording round, the
    // second in the other. A pair kept apart by some other flag, such as the hex view, would be
    // found enabled together and refused.
    for (bool recording : {false, true}) {
        const CommandState s = EverythingOn(recording);
        if (CommandEnabled(a.rule, s) && CommandEnabled(b.rule, s))
            return false;
    }
    return true;
}

TEST(CommandTable, NamesCategoriesAndBuiltInShortcutsInListOrder)
{
    // The addresses of these entries are compared with what FindCommand returns, so the table must
    // be a view of the entries that FindCommand searches, not a copy of them.
    const auto table = CommandTable();
    // Stops the test on a difference, as the loop below uses one index for both lists and would
    // run past the end of kExpected if the table were longer.
    ASSERT_EQ(table.size(), std::size(kExpected));
    std::set<std::u16string_view> names;
    // The first command found on each key. The set below collects the names of all commands that
    // take part in sharing one.
    std::map<TShortCut, const CommandEntry*> owners;
    std::set<std::u16string_view> sharing;
    for (size_t i = 0; i < table.size(); ++i) {
        const Expected& e = kExpected[i];
        // Puts the command's name into each failure message of this round; the index alone would
        // say little in so long a list.
        SCOPED_TRACE(e.name);
        EXPECT_EQ(table[i].name, U(e.name));
        EXPECT_EQ(table[i].category, U(e.category));
        // The test for an empty text comes first, so that ShortcutOf gets real shortcuts only and
        // a missing one must be exactly kNoShortCut.
        EXPECT_EQ(table[i].primary, *e.primary ? ShortcutOf(e.primary) : kNoShortCut);
        EXPECT_EQ(table[i].secondary, *e.secondary ? ShortcutOf(e.secondary) : kNoShortCut);
        EXPECT_TRUE(names.insert(table[i].name).second) << "a name twice";
        // Two commands on one key that could both run would leave the key to neither.
        for (TShortCut s : {table[i].primary, table[i].secondary}) {
            // Many commands have no shortcut. Without this skip they would all count as sharing
            // the same key.
            if (s == kNoShortCut)
                continue;
            // emplace leaves an entry that is already there alone, so the owner stays the first
            // command with that key and later ones are checked against it. Primary and secondary
            // keys go into one map, so a clash between the two kinds is found as well, even within
            // one command.
            const auto [owner, fresh] = owners.emplace(s, &table[i]);
            if (!fresh) {
                EXPECT_TRUE(NeverBothEnabled(*owner->second, table[i])) << "a shortcut twice";
                sharing.insert(owner->second->name);
                sharing.insert(table[i].name);
            }
        }
        // Compares addresses, not contents: the lookup by name has to lead to this very entry.
        EXPECT_EQ(FindCommand(table[i].name), &table[i]);
    }
    // The key that starts a quick recording stops it.
    EXPECT_EQ(sharing, (std::set<std::u16string_view>{u"MacroQuickRecAction", u"MacroStopAction"}));
    // An unknown name gives null instead of some default entry, so a caller must check the result
    // unless the name is known to be in the table.
    EXPECT_EQ(FindCommand(u"NoSuchAction"), nullptr);
    // The key codes behind the numbers of the list.
    EXPECT_EQ(FindCommand(u"MatchingBracketAction")->primary, scCtrl | VK_OEM_PERIOD);
    // The numbers in the list are Windows virtual key codes: 187 is the plus key, 188 the comma,
    // 190 the period and 191 is VK_OEM_2. Comparing with the constants checks the arithmetic of
    // ShortcutOf independently, since the loop above relies on it for its expected values.
    EXPECT_EQ(FindCommand(u"UseAltFontAction")->primary, scCtrl | VK_OEM_PLUS);
    EXPECT_EQ(FindCommand(u"WrapWithAbbreviationAction")->primary, scShift | scCtrl | VK_OEM_COMMA);
    EXPECT_EQ(FindCommand(u"ToggleCommentsAction")->primary, scCtrl | VK_OEM_2);
}

TEST(CommandTable, CommandsWithoutHandlersAreNeverEnabled)
{
    // Recording is off here, which is why MacroStopAction is in the expected set although it does
    // run during a recording. The other names there stay off with every enabling flag set.
    const CommandState everything = EverythingOn(false);
    std::set<std::u16string_view> never;
    for (const CommandEntry& c : CommandTable())
        if (!CommandEnabled(c.rule, everything))
            never.insert(c.name);
    // The whole set is compared, so the test fails both when another command can no longer be
    // enabled and when one of these becomes available. In either case the list has to be changed
    // along with the rule.
    EXPECT_EQ(never, (std::set<std::u16string_view>{u"SelectAllAboveAction", u"SelectAllBelowAction",
                                                    u"SelectToBeginOfRowAction", u"SelectToEndOfRowAction",
                                                    u"HexadecimalViewAction", u"MacroStopAction"}));
}

// The commands a state enables, by name.
std::set<std::u16string_view> EnabledIn(const CommandState& state)
{
    // Holds views, not copies of the names, so the text behind the table's names must outlive the
    // result.
    std::set<std::u16string_view> on;
    for (const CommandEntry& c : CommandTable())
        if (CommandEnabled(c.rule, state))
            on.insert(c.name);
    return on;
}

TEST(CommandTable, WithoutADocumentOnlyTheCursorCommandsAndWindowCommandsRun)
{
    // Compared as a whole set: a rule loosened by mistake adds a name and one made too strict
    // removes a name, and both fail. A new command that should run without a document has to be
    // added here.
    const std::set<std::u16string_view> expected = {
        // the cursor commands and one folding command, which do nothing without an editor
        u"CursorHomeAction", u"CursorEndAction", u"CursorDocHomeAction", u"CursorDocEndAction",
        u"NextWordAction", u"PreviousWordAction", u"SelectNextWordAction", u"SelectPreviousWordAction",
        u"FoldNestedRegionsAction",
        // what the window does without a document
        u"ExitAction", u"NewAction", u"OpenAction", u"FindInFilesAction", u"OpenCmdPromptAction",
        u"OpenHelpAction"};
    EXPECT_EQ(EnabledIn(CommandState{}), expected);
}

CommandState TextDocument()
{
    // The common starting point of the tests below: one unmodified document with the focus, where
    // copy, paste, undo and redo are possible. Flags not set here, such as modified, columnMode,
    // findText and comparing, keep their defaults, so a test can change a single flag and see its
    // effect alone.
    CommandState s;
    s.editor = true;
    s.tabs = 1;
    s.canCopy = s.canPaste = s.canUndo = s.canRedo = true;
    s.editorFocused = true;
    return s;
}

TEST(CommandTable, ClipboardCommandsNeedTheEditorToHaveTheFocus)
{
    CommandState s = TextDocument();
    // Only the focus differs between the two rounds; copy and paste stay possible, so a change in
    // the result can come from nothing else.
    for (const bool focused : {true, false}) {
        s.editorFocused = focused;
        SCOPED_TRACE(focused);
        const auto on = EnabledIn(s);
        for (auto name : {u"CutAction", u"CopyAction", u"PasteAction"})
            EXPECT_EQ(on.count(name), focused ? 1u : 0u);
        // Smart paste and delete do not ask for the focus.
        EXPECT_EQ(on.count(u"SmartPasteAction"), 1u);
        // Delete must stay enabled in the round without the focus too, unlike cut, although both
        // act on the text.
        EXPECT_EQ(on.count(u"DeleteAction"), 1u);
    }
    s.canCopy = false;
    // The loop ended with the focus off. It is put back so that the missing selection alone
    // explains why copying is disabled; otherwise the check would pass for the wrong reason.
    s.editorFocused = true;
    EXPECT_EQ(EnabledIn(s).count(u"CopyAction"), 0u);
}

TEST(CommandTable, TheCompareCommandsWaitForCompareModeAndText)
{
    const std::set<std::u16string_view> compare = {u"NextDifferenceAction",
                                                   u"PreviousDifferenceAction",
                                                   u"CopyDifferenceToOtherAction",
                                                   u"CopyDifferenceLineToOtherAction",
                                                   u"CopyDifferenceAction",
                                                   u"CopyDifferenceReportAction",
                                                   u"EndCompareAction"};
    // Gives how many of the compare commands are enabled, so 0 means none and the size of the set
    // means all of them. A rule that differs for just one command gives a number in between and
    // fails.
    const auto count = [&](const CommandState& s) {
        const auto on = EnabledIn(s);
        return std::count_if(compare.begin(), compare.end(), [&](auto name) { return on.count(name) > 0; });
    };
    CommandState s = TextDocument();
    EXPECT_EQ(count(s), 0);
    // Starting a comparison must be possible before compare mode is on, so this command is kept
    // out of the set above.
    EXPECT_EQ(EnabledIn(s).count(u"CompareWithAction"), 1u);
    s.comparing = true;
    EXPECT_EQ(count(s), static_cast<long>(compare.size()));
    // Comparing stays on, so this shows that compare mode is not enough: the hex view takes the
    // commands away again.
    s.hexView = true;
    EXPECT_EQ(count(s), 0);
}

TEST(CommandTable, HexViewBinaryAndSyncEditDisableTheTextCommands)
{
    // The plain document's commands, kept for the size comparison at the end of each round.
    const auto text = EnabledIn(TextDocument());
    struct Mode {
        const char* what;
        // A pointer to a member, so one loop can set a different flag of the state in each round.
        bool CommandState::*flag;
    };
    for (const Mode mode : {Mode{"hex view", &CommandState::hexView}, Mode{"binary", &CommandState::binary},
                            Mode{"sync edit", &CommandState::syncEdit}}) {
        SCOPED_TRACE(mode.what);
        // A fresh state for each mode; otherwise the flags would add up and a later mode could
        // pass because of an earlier one.
        CommandState s = TextDocument();
        s.*mode.flag = true;
        const auto on = EnabledIn(s);
        for (const CommandEntry& c : CommandTable()) {
            // Picks the commands by their rule and not by name, so a command added later with one
            // of these two rules is covered without a change here.
            if (c.rule == CommandRule::TextEditor || c.rule == CommandRule::ColumnTools) {
                EXPECT_EQ(on.count(c.name), 0u) << std::string(c.name.begin(), c.name.end());
            }
        }
        // What does not need the text stays.
        for (auto name : {u"CloseAction", u"SaveAsAction", u"ToggleHexViewAction", u"UndoAction",
                          u"CursorHomeAction", u"FoldNestedRegionsAction", u"ZoomInAction"})
            EXPECT_EQ(on.count(name), 1u)
                << std::string(name, name + std::char_traits<char16_t>::length(name));
        // A binary cannot have its read-only state switched, while the hex view and sync edit
        // leave that command available.
        EXPECT_EQ(on.count(u"ReadOnlyAction"), mode.flag == &CommandState::binary ? 0u : 1u);
        // Makes sure that the mode took something away in total, as the checks above look at
        // chosen commands only.
        EXPECT_LT(on.size(), text.size());
    }
}

TEST(CommandTable, RulesOfTheWindowsOwnCommands)
{
    struct Case {
        const char* what;
        // A plain function pointer: the lambdas in the table must not capture anything, or they
        // would not convert to it.
        void (*change)(CommandState&);
        const char16_t* command;
        bool enabled;
    };
    // Each row changes a fresh TextDocument and asks about one command, so a row must set all that
    // differs from that state. An empty change tests the starting state itself: "unmodified"
    // expects SaveAction to be off because modified was never set.
    const Case cases[] = {
        {"unmodified", [](CommandState&) {}, u"SaveAction", false},
        {"modified", [](CommandState& s) { s.modified = true; }, u"SaveAction", true},
        {"another modified", [](CommandState& s) { s.anyModified = true; }, u"SaveAllAction", true},
        {"column mode", [](CommandState& s) { s.columnMode = true; }, u"ColumnsClearAction", true},
        {"no column mode", [](CommandState&) {}, u"ColumnsClearAction", false},
        {"recording", [](CommandState& s) { s.macroRecording = true; }, u"CloseAction", false},
        {"recording", [](CommandState& s) { s.macroRecording = true; }, u"OpenAction", false},
        {"recording", [](CommandState& s) { s.macroRecording = true; }, u"MacroStopAction", true},
        {"recording",
         [](CommandState& s) {
             // A macro to play is set as well, so that the refusal comes from the recording and
             // not from having nothing to play. The next row shows the same command enabled once
             // recording is off.
             s.macroRecording = true;
             s.macroToPlay = true;
         },
         u"MacroPlayAction", false},
        {"a macro", [](CommandState& s) { s.macroToPlay = true; }, u"MacroPlayAction", true},
        // Insert and overwrite serve the hex view too: a binary is patched in place there.
        {"hex view", [](CommandState& s) { s.hexView = true; }, u"InsertModeAction", true},
        {"binary in hex", [](CommandState& s) { s.hexView = s.binary = true; }, u"InsertModeAction", true},
        {"sync edit", [](CommandState& s) { s.syncEdit = true; }, u"InsertModeAction", false},
        {"no editor", [](CommandState& s) { s.editor = false; }, u"InsertModeAction", false},
        {"no find text", [](CommandState&) {}, u"FindNextAction", false},
        {"a find text", [](CommandState& s) { s.findText = true; }, u"FindPreviousAction", true},
        {"nothing selected", [](CommandState& s) { s.canCopy = false; }, u"SyncEditModeAction", false},
        {"in sync edit",
         [](CommandState& s) {
             // Same missing selection as in the row before, but with the mode on. Entering sync
             // edit needs a selection; leaving it must not, or the user could be stuck in the
             // mode.
             s.canCopy = false;
             s.syncEdit = true;
         },
         u"SyncEditModeAction", true},
        {"nothing to undo", [](CommandState& s) { s.canUndo = false; }, u"UndoAction", false},
        {"nothing to redo", [](CommandState& s) { s.canRedo = false; }, u"RedoAction", false},
    };
    for (const Case& c : cases) {
        // Several rows share the text "recording", so the command's name is added to tell them
        // apart in a failure.
        SCOPED_TRACE(std::string(c.what) + " " +
                     std::string(c.command, c.command + std::char_traits<char16_t>::length(c.command)));
        CommandState s = TextDocument();
        c.change(s);
        // The result of FindCommand is used without a check, so each command named in the rows
        // must be in the table; a misspelt one would crash the test instead of failing it.
        EXPECT_EQ(CommandEnabled(FindCommand(c.command)->rule, s), c.enabled);
    }
}

} // namespace
