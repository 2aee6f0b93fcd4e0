#pragma once
// What the editor control needs of autocompletion: the completion settings it reads, and the
// popup it drives through a narrow interface. The popup fills and filters its own list (the
// completion window); the editor opens it when the user pauses after typing, hands it the
// keys while it is shown and inserts the chosen item.
#include <string>

class TObject;

// The completion settings of one editor.
struct TAutoCompletion {
    bool FActive = true;         // completion opens on its own after typing
    bool FWordComplete = false;  // the next opening is a word completion (the document's words)
    bool FUserMenu = false;      // the list is the syntax's user menu
    bool FAbbreviations = false; // the list holds abbreviations
    bool FStopTag = false;       // the list holds closing tags
    int FDelay = 500;            // ms from the last key to the opening, once the host applies it
};

namespace zelvo {

class CompletionPopup {
public:
    virtual ~CompletionPopup() = default;
    // Fills the list for the text at the caret and shows it when it has items: a completion
    // at the caret (members after a trigger character, tags, attributes ...), or one of the
    // document's words.
    virtual void ShowFilled(bool WordCompletion) = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    // The selected item's text and object (null for a word of the document); False when no
    // item is selected.
    virtual bool Selected(std::u16string& Text, TObject*& Object) const = 0;
    // Narrows the shown items to those that match Filter.
    virtual void Filter(const std::u16string& Filter) = 0;
    virtual int Height() const = 0;
    virtual void SetHeight(int Value) = 0;
    // The list shows items as method signatures; otherwise an item "name=value" inserts the name.
    virtual bool HighlightMethods() const { return true; }
};

} // namespace zelvo
