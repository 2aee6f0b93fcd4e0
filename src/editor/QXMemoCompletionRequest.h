#pragma once
// What the collectors of one opening of the completion list share (editor/QXMemoCompletionList.cpp
// and editor/QXMemoCompletionCollect.cpp): the style set at the caret, the word the collector
// works on, the text typed of the item, and the request's flags as they stood at its start.
#include "editor/QXMemo.h"

#include <string>

struct TQXCustomMemo::CompletionRequest {
    TQXCustomMemoStyles* set = nullptr;
    std::u16string word;          // a tag name, a property, an object expression
    std::u16string typed;         // what the user typed of the item: the list's filter
    bool explicitRequest = false; // Ctrl+Space or a command
    bool wordRequest = false;     // word completion was asked
    bool includeEmmet = false;
    bool keepList = false; // the list came filled; the collectors load nothing
    bool member = false;   // completion of what follows a trigger character or a property

    // The end of an explicit request for the user menu (a page's, or another language's):
    // the inserted item replaces the typed text only for an entity, the document's words
    // join the list, the word is forgotten.
    void FinishUserMenu(TQXCustomMemo& m);
    // A command's opening of the list: an explicit request (bSpace), with the user menu or
    // Emmet abbreviations, keeping a list handed over.
    static void OpenOnRequest(TQXCustomMemo& m, bool bSpace, bool bUserMenu, bool bAbbreviations,
                              bool bKeepList);
};
