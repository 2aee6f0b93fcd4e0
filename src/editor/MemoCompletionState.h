#pragma once
// The editor control's side of autocompletion: its settings, the popup it drives, the filter
// typed since the popup opened and the flags of an opening in progress. The control inherits
// this part; callers read it through TQXCustomMemo::CompletionState().
#include "editor/AutoCompletion.h"

#include <memory>
#include <string>

struct MemoCompletionState {
    MemoCompletionState();
    ~MemoCompletionState();
    MemoCompletionState(const MemoCompletionState&) = delete;
    MemoCompletionState& operator=(const MemoCompletionState&) = delete;

    std::unique_ptr<TAutoCompletion> FAutoCompletion;
    // The popup; null until the host gives one (the editor then never opens a list).
    std::unique_ptr<zelvo::CompletionPopup> FormAutoCompletion;
    std::u16string FAutoCompleteString;  // the current filter text
    std::u16string FAutoCompletionToken; // the expression left of a dot for member completion
    std::u16string FUserMenuListString;  // filter typed while the user menu is shown over a selection
    std::u16string FAutoSyntaxName;      // the syntax the popup was filled for ("css", "html", ...)
    std::u16string FHelpInsightString;   // text of the last item hint
    bool FWordComplete = false;          // a word-completion opening is in progress
    bool FSpaceComplete = false;         // an explicit opening is in progress
    bool FWordCompleteActive = false;    // typed letters open word completion
    bool FFuzzyAutoCompleteSearch = false;
    bool FCompletionListEvents = false; // the popup's keys and clicks come to the editor
};
