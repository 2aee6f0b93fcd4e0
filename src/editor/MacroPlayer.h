#pragma once
// Replays an editor's recorded macro as one undo step. The editor runs its own commands;
// what belongs to the main window (its find state and search, replace-all, dialogs and the
// column fill) goes through MacroPlayerHost, which the main window implements.
#include "search/FindOptions.h"

#include <string>

class TQXMemo;

namespace zelvo {

// A replace-all step: what to find and put in, and where.
struct MacroReplaceAll {
    bool bCase = false, bMatchWord = false, bRegular = false, bSkipTags = false;
    bool bFromCursor = false, bFromSelection = false;
    std::u16string sFind, sReplace;
};

class MacroPlayerHost {
public:
    virtual ~MacroPlayerHost() = default;
    // The main window's find text and options.
    virtual std::u16string FindText() const = 0;
    virtual void SetFindText(const std::u16string& Text) = 0;
    virtual TQXFindOptions FindOptions() const = 0;
    virtual void SetFindOptions(TQXFindOptions Options) = 0;
    // The next (bUp: previous) match of the find text in the editor, quietly, not halting
    // at the document's end.
    virtual void FindNextInMemo(bool bUp) = 0;
    // Replaces in the current editor; one find, replace or count over the document.
    virtual void ReplaceAll(const MacroReplaceAll& Request) = 0;
    // The Go To dialog, the colour dialog, and the column fill (asks for a text and fills the
    // column block with it).
    virtual void ShowGotoDialog() = 0;
    virtual void ShowColorDialog() = 0;
    virtual void FillColumns() = 0;
};

// The find options a recorded find line stores in its number: bit 0 case, 1 whole word,
// 2 skip tags, 3 regular expression, 4 skip strings, 5 skip comments.
TQXFindOptions FindOptionsFromMacroNumber(int Nr);
// A replace-all line: the number's options (case $1, word $10, regular $100, skip tags
// $1000, from the caret $10000, in the selection $100000) and the text split at its first
// no-break space into find and replace.
MacroReplaceAll ReplaceAllFromMacroLine(int Nr, const std::u16string& Value);

// Plays the lines of Memo's macro holder from the first; comments and empty lines are
// passed over, _exitMacro ends the playback. The replay is one undo step, also when a
// command raises an error, which then goes on to the caller.
void PlayMacro(TQXMemo& Memo, MacroPlayerHost& Host);

} // namespace zelvo
