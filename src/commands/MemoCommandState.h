#pragma once
// What the editor's commands read beside the caret, options and document parts: the compare
// mode that blocks most of them and the clean-ups a save runs. TQXMemo inherits this part.
#include "commands/MemoRTLEntry.h"
#include "platform/Timer.h"

#include <memory>
#include <string>

#include <memory>

namespace zelvo {
class LineCommandRunner;
}
class TQXMemo;
class TDiffModeUndo;

struct MemoCommandState {
    // Two documents are being compared: this one and its partner.
    bool FTextDiffMode = false;
    TQXMemo* FTextDiffMemo = nullptr;
    // The document's state when the comparison began; the text changed since.
    std::shared_ptr<TDiffModeUndo> FDiffUndo;
    bool FDiffModeModified = false;
    // The clean-ups a save the user asked for runs before writing.
    bool FSaveTabsAsSpaces = false;
    bool FSaveWithoutTrailingSpaces = false;
    bool FSaveWithoutTrailingBlankLines = false;
    // The ";"-separated character codes a save removes.
    bool FSaveAndRemoveCharacters = false;
    std::u16string FRemoveCharsString;
    // One empty last line (the break after the last text line) survives that clean-up.
    bool FAllowTrailingBlankLineAtSave = false;
    // A multi-caret wrapper runs a line command once per caret: the carets stay.
    bool FPerCaretRun = false;
    // How many backup copies of one file a save leaves.
    int FMaxBackupFiles = 3;
    // The effective insert_final_newline; no save acts on it.
    bool FInsertFinalNewline = false;
    // The commands that undo records run again; installed by the command set (not owned).
    zelvo::LineCommandRunner* FLineCommands = nullptr;
    // Clipboard capture is on: what the clipboard gets is pasted here. The timer (100 ms, off
    // until a change) lets a burst of changes paste once.
    bool FCaptureClipboard = false;
    std::unique_ptr<zelvo::Timer> FClipboardCaptureTimer;
    // The text whose occurrences the multi-selection commands collect.
    std::u16string FHighlightSelectionWord;
    // Shows the right-to-left entry dialog; the host's (none: the command does nothing).
    TRTLDialog FRTLDialog;
};
