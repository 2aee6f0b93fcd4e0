#pragma once
// The main window's commands: every command of the menus, the tool bar and the keyboard,
// by name (the name is also its key in the shortcut file), with its category, its built-in
// shortcuts and the rule that enables it. The window makes one action of each.
#include "app/Shortcuts.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace zelvo {

// When a command can run, given the window's state (see CommandEnabled).
enum class CommandRule : std::uint8_t {
    TextEditor,      // a document shown as text: not bytes, not the hex view, not sync edit
    Undo,            // an editor that can undo
    Redo,            // an editor that can redo
    ClipboardSource, // an editor with the focus and something to copy
    ClipboardTarget, // an editor with the focus and something to paste
    ColumnTools,     // text editor in column selection
    AnyDocument,     // at least one tab
    EditorExists,    // the tab in front holds an editor, whatever it shows
    TypingMode,      // an editor, shown as text or in hex, not in sync edit
    Delete,          // text editor with something to copy
    SmartPaste,      // an editor and something to paste, the focus anywhere
    SyncEdit,        // an editor with something to copy, or in sync edit already
    Save,            // the document shown is modified
    SaveAll,         // some document is modified
    CloseDocument,   // a tab, and no macro recording holds it
    NoRecording,     // no macro recording runs
    ReadOnly,        // an editor not showing bytes
    MacroRecord,     // text editor, not recording
    MacroStop,       // text editor, recording
    MacroPlay,       // text editor, not recording, a macro to play
    FindAgain,       // a text to find
    Comparing,       // text editor in compare mode
    Always,
    Never, // a command without a handler
};

struct CommandEntry {
    std::u16string_view name;
    std::u16string_view category; // empty for the few without one
    TShortCut primary;
    TShortCut secondary;
    CommandRule rule;
};

// In the order of the window's action list, which is also the order of the shortcut file.
std::span<const CommandEntry> CommandTable();
// The command of a name; null for none.
const CommandEntry* FindCommand(std::u16string_view name);

// What the enabling rules look at, gathered once per update.
struct CommandState {
    bool editor = false; // the tab in front holds an editor
    bool binary = false;
    bool hexView = false;
    bool syncEdit = false;
    bool canUndo = false;
    bool canRedo = false;
    bool canCopy = false;
    bool canPaste = false;
    bool editorFocused = false;
    bool columnMode = false;
    bool modified = false;
    bool anyModified = false;
    int tabs = 0;
    bool macroRecording = false;
    bool macroToPlay = false;
    bool findText = false;
    bool comparing = false;
};

bool CommandEnabled(CommandRule rule, const CommandState& state);

} // namespace zelvo
