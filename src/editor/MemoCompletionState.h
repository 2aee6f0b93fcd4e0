#pragma once
// The editor control's side of autocompletion: its settings, the completion window, what the
// collectors gathered for the list, the filter typed since the list opened and the flags of
// an opening in progress. The control inherits this part; callers read it through
// TQXCustomMemo::CompletionState().
#include "editor/AutoCompletion.h"
#include "textbuf/QXUnicodeStrings.h"

#include <memory>
#include <string>

struct MemoCompletionState {
    MemoCompletionState();
    ~MemoCompletionState();
    MemoCompletionState(const MemoCompletionState&) = delete;
    MemoCompletionState& operator=(const MemoCompletionState&) = delete;

    std::unique_ptr<TAutoCompletion> FAutoCompletion;
    // The completion window; made with the editor.
    std::unique_ptr<TAutoForm> FormAutoCompletion;
    // Everything the collectors gathered for the current opening; the list shows it in order.
    // Once a style sheet's or a page's loader made it sorted it stays sorted.
    std::unique_ptr<TElWideStringList> FAutoCompleteList;
    std::u16string FAutoCompleteString;  // the current filter text
    std::u16string FAutoCompletionToken; // the expression left of a dot for member completion
    std::u16string FUserMenuListString;  // filter typed while the user menu is shown over a selection
    std::u16string FAutoSyntaxName;      // the syntax the popup was filled for ("css", "html", ...)
    std::u16string FHelpInsightString;   // text of the last item hint
    std::u16string FHintString;          // signatures for the parameter hint ("¦" between them)
    bool FWordComplete = false;          // a word-completion opening is in progress
    bool FSpaceComplete = false;         // an explicit opening is in progress
    bool FWordCompleteActive = false;    // typed letters open word completion
    bool FFuzzyAutoCompleteSearch = false;
    bool FAutoCompleteIncludeEmmet = false; // Emmet items join the ordinary lists
    int FAutoCompletionHeight = 220;        // the window's height the host gave at creation
    bool FCompletionListEvents = false;     // the popup's keys and clicks come to the editor
};
